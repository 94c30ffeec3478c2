/*
 * Turns the slips of a year archive into summary lines, counts, totals and name lists. campi finds
 * the field indexes once from the slip layout; Filtro decides per slip whether it belongs,
 * aggiungiRiga appends its fixed-column line to compact rows, and importo reads its amount for the
 * total, which testoTotale formats beside testoConteggio's count. Nomi keeps each name once
 * whatever its case, in an open-addressing table over compact rows, and hands the names back in
 * sorted order.
 */
#include "reports/riepilogo.h"

#include "common/ansi.h"
#include "common/importi.h"

#include "common/elenchi.h"
#include "common/recordfile.h"
#include "slips/archivio.h"

#include <algorithm>
#include <cmath>

namespace riepilogo {

namespace {

struct Campi
{
    int cc, cifre, cent, int01, esecutore, annoImposta, acconto, saldo;
};

const Campi &campi()
{
    // The indexes are looked up on the first call only and kept; the struct's field order matches
    // the order of the initializer.
    static const Campi c = [] {
        const schede::Tracciato &t = SchedaCedolarino::tracciato();
        return Campi{t.indice(QStringLiteral("CC")), t.indice(QStringLiteral("Cifre")),
                     t.indice(QStringLiteral("CentCifra")), t.indice(QStringLiteral("Intestatario01")),
                     t.indice(QStringLiteral("Esecutore")), t.indice(QStringLiteral("AnnoImposta")),
                     t.indice(QStringLiteral("Acconto")), t.indice(QStringLiteral("Saldo"))};
    }();
    return c;
}

} // namespace

namespace {

// The kind of payment from the advance and balance flags (their bytes
// without blanks at the ends); nothing for flags that are neither value.
QByteArrayView tipoAnsi(QByteArrayView acconto, QByteArrayView saldo)
{
    // The flag values are encoded once, as static locals, so each slip compares bytes with no
    // conversion.
    static const QByteArray vero = ansi::codifica(SchedaCedolarino::vero());
    static const QByteArray falso = ansi::codifica(SchedaCedolarino::falso());
    const bool av = acconto == QByteArrayView(vero), af = acconto == QByteArrayView(falso);
    const bool sv = saldo == QByteArrayView(vero), sf = saldo == QByteArrayView(falso);
    // Only the four pairs of exact flag values give a text; any other pair gives an empty view.
    if (av && sv)
        return "Vers. annuale di euro ";
    if (av && sf)
        return "Vers. in acconto di euro ";
    if (af && sv)
        return "Vers. a saldo di euro ";
    if (af && sf)
        return "Vers. non indicato ";
    return QByteArrayView();
}

} // namespace

void aggiungiRiga(Tipo tipo, const elenchi::SchedaLetta &s, elenchi::RigheCompatte &r)
{
    const Campi &c = campi();
    // The field's bytes (a byte a character) followed by blanks, cut to
    // exactly n characters.
    const auto aSinistra = [&s, &r](int indice, int n) {
        const QByteArrayView b = s.campoSenzaBlank(indice);
        // Example: account "1234" with n 8 gives "1234" and four blanks; a 40-byte name with n 34
        // keeps its first 34 bytes, so every column starts at the same place.
        if (b.size() >= n) {
            r.aggiungi(b.data(), n);
        } else {
            r.aggiungi(b);
            r.aggiungiRipetuto(' ', n - b.size());
        }
    };
    switch (tipo) {
    // Each kind leaves out what its title names: Pagatore drops the payer, Beneficiario the
    // holder; Tutti shows both.
    case Tipo::Tutti:
        aSinistra(c.esecutore, 34);
        r.aggiungi("  -  C/C n. ");
        aSinistra(c.cc, 8);
        r.aggiungi("  intestato a  ");
        aSinistra(c.int01, 34);
        r.aggiungi(" - ");
        break;
    case Tipo::Pagatore:
        r.aggiungi("C/C n. ");
        aSinistra(c.cc, 8);
        r.aggiungi("  intestato a  ");
        aSinistra(c.int01, 34);
        r.aggiungi(" - ");
        break;
    case Tipo::Beneficiario:
        aSinistra(c.esecutore, 34);
        r.aggiungi("  -  C/C n. ");
        aSinistra(c.cc, 8);
        r.aggiungi(" - ");
        break;
    }
    // After the columns come the kind, euros, comma, cents and tax year, each without blanks at
    // its ends, and then the line is closed.
    r.aggiungi(tipoAnsi(s.campoSenzaBlank(c.acconto), s.campoSenzaBlank(c.saldo)));
    r.aggiungi(s.campoSenzaBlank(c.cifre));
    r.aggiungi(',');
    r.aggiungi(s.campoSenzaBlank(c.cent));
    r.aggiungi(" (anno d'imposta: ");
    r.aggiungi(s.campoSenzaBlank(c.annoImposta));
    r.aggiungi(')');
    r.chiudiRiga();
}

bool Filtro::compreso(const elenchi::SchedaLetta &s) const
{
    switch (m_tipo) {
    case Tipo::Tutti: return true;
    // The comparison is on exact bytes, so a difference in case or in inner blanks leaves a slip
    // out; with m_valido false every slip is left out.
    case Tipo::Pagatore: return m_valido && s.campoSenzaBlank(campi().esecutore) == QByteArrayView(m_nome);
    case Tipo::Beneficiario: return m_valido && s.campoSenzaBlank(campi().int01) == QByteArrayView(m_nome);
    }
    return false;
}

Filtro::Filtro(Tipo tipo, const QString &nome)
    : m_tipo(tipo)
{
    // The name as the archive holds it; one that Windows-1252 cannot write
    // is in no slip.
    const QString n = schede::senzaBlank(nome);
    m_nome = ansi::codifica(n);
    m_valido = ansi::decodifica(m_nome) == n;
}

namespace {

bool soloCifre(QByteArrayView b)
{
    return std::all_of(b.begin(), b.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool importo(const elenchi::SchedaLetta &s, double *valore)
{
    const QByteArrayView euro = s.campoSenzaBlank(campi().cifre);
    const QByteArrayView cent = s.campoSenzaBlank(campi().cent);
    // Euros and cents of plain digits, as nearly every slip has them: their
    // digits as one whole number over 1, 10 or 100. The number and the power
    // are exact, and the one division rounds as reading the text does.
    if (cent.size() <= 2 && euro.size() + cent.size() > 0 && euro.size() + cent.size() <= 15 && soloCifre(euro)
        && soloCifre(cent)) {
        qint64 n = 0;
        for (char c : euro)
            n = n * 10 + (c - '0');
        for (char c : cent)
            n = n * 10 + (c - '0');
        // Example: euros "123" and cents "45" give 12345 over 100, 123.45; cents "5" give 1235
        // over 10, 123.5; no cents divide by 1. At most 15 digits keep n below 10^15, within a
        // double's exact integers.
        static constexpr double kPotenze[] = {1, 10, 100};
        if (valore)
            *valore = double(n) / kPotenze[cent.size()];
        return true;
    }
    // Anything else, such as cents of three digits or a sign, goes to LeggiDecimale on the two
    // field values joined by a comma.
    return LeggiDecimale(s.valore(campi().cifre) + QLatin1Char(',') + s.valore(campi().cent), valore);
}

QString titolo(Tipo tipo, const QString &anno, const QString &nome, const QString &didascalia)
{
    const QString a = schede::senzaBlank(anno);
    switch (tipo) {
    // For Tutti the caption alone is the title; year and name are not used.
    case Tipo::Tutti: return didascalia.trimmed();
    case Tipo::Pagatore:
        return QStringLiteral("Versamenti eseguiti da ") + schede::senzaBlank(nome)
            + QStringLiteral(" nell'anno solare ") + a;
    case Tipo::Beneficiario:
        return QStringLiteral("Versamenti a favore di ") + schede::senzaBlank(nome) + QStringLiteral(" (anno solare ")
            + a + QLatin1Char(')');
    }
    return QString();
}

QString testoConteggio(qint64 righe)
{
    return QString::number(righe) + QStringLiteral(" versamenti effettuati");
}

QString CompletaTotale(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return QStringLiteral("0,00");
    return ::CompletaDecimali(testo);
}

QString testoTotale(double totale)
{
    const double t = ::Arrotonda(totale, 2);
    // As many decimals as the number has, none for a whole number; the
    // comma whatever the locale, as every amount of the program.
    QString s = QString::number(t, 'f', 2);
    // Example: 12.5 gives "12.50", "12.5", then "12,5"; 100 gives "100.00", then "100" (the loop
    // stops at the point, so whole-part zeros stay). A tiny negative total rounds to "-0.00",
    // which becomes "-0" and then "0".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return CompletaTotale(s);
}

namespace {

// The hash of a name without regard to case (FNV-1a over its small
// letters, as the table gives them).
quint64 hashSenzaCaso(QByteArrayView nome, const unsigned char *minuscole)
{
    quint64 h = 14695981039346656037u;
    for (char c : nome) {
        h ^= minuscole[static_cast<unsigned char>(c)];
        h *= 1099511628211u;
    }
    // The table uses only the low bits of the hash; folding the high bits down lets them reach the
    // slot too.
    return h ^ (h >> 29);
}

bool ugualiSenzaCaso(QByteArrayView a, QByteArrayView b, const unsigned char *minuscole)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Bytes are compared directly first; the table is read only where they differ.
        if (a[i] != b[i]
            && minuscole[static_cast<unsigned char>(a[i])] != minuscole[static_cast<unsigned char>(b[i])])
            return false;
    }
    return true;
}

} // namespace

QStringList nomiUnici(const QStringList &nomi)
{
    qsizetype byte = 0;
    for (const QString &n : nomi)
        byte += n.size();
    // The character count of all names is the byte room reserved.
    Nomi n(nomi.size(), byte);
    for (const QString &nome : nomi)
        n.aggiungi(ansi::codifica(nome));
    return n.unici();
}

Nomi::Nomi(qsizetype nomi, qsizetype byte)
    : m_minuscole(ansi::minuscole())
{
    m_nomi.riserva(nomi, byte);
    // At most half the slots taken.
    size_t posti = 16;
    // Example: 20 names give 16, then 32, then 64 slots; a power of two lets the mask stand for
    // the remainder.
    while (posti < size_t(std::max<qsizetype>(nomi, 0)) * 2)
        posti *= 2;
    m_tavola.assign(posti, 0);
}

void Nomi::aggiungi(QByteArrayView nome)
{
    const size_t maschera = m_tavola.size() - 1;
    size_t i = size_t(hashSenzaCaso(nome, m_minuscole)) & maschera;
    // Linear probing: the chain from the hash slot runs to an empty slot; a name equal but for
    // case ends it with nothing added, so the first name met is kept.
    for (; m_tavola[i] != 0; i = (i + 1) & maschera) {
        if (ugualiSenzaCaso(m_nomi.byte(m_tavola[i] - 1), nome, m_minuscole))
            return;
    }
    m_nomi.aggiungi(nome);
    m_nomi.chiudiRiga();
    // The slot holds the new index plus one, since 0 marks an empty slot.
    m_tavola[i] = quint32(m_nomi.size());
    // Growing as soon as more than half the slots are taken keeps an empty slot on every chain, so
    // the probe loops end.
    if (size_t(m_nomi.size()) * 2 > m_tavola.size())
        ingrandisciTavola();
}

void Nomi::ingrandisciTavola()
{
    // The names are already unique, so each is placed without comparing, in the first empty slot
    // from its hash.
    std::vector<quint32> tavola(m_tavola.size() * 2, 0);
    const size_t maschera = tavola.size() - 1;
    for (qsizetype n = 0; n < m_nomi.size(); ++n) {
        size_t i = size_t(hashSenzaCaso(m_nomi.byte(n), m_minuscole)) & maschera;
        while (tavola[i] != 0)
            i = (i + 1) & maschera;
        tavola[i] = quint32(n + 1);
    }
    m_tavola = std::move(tavola);
}

QStringList Nomi::unici() const
{
    QStringList unici;
    unici.reserve(m_nomi.size());
    for (quint32 i : elenchi::OrdineRighe(m_nomi))
        unici.append(m_nomi.testo(i));
    return unici;
}

Nomi::Ordinati Nomi::ordina()
{
    Ordinati o;
    o.ordine = elenchi::OrdineRighe(m_nomi);
    o.nomi = std::move(m_nomi);
    m_nomi = elenchi::RigheCompatte();
    // Names and table go back to an empty list and 16 empty slots, the constructor's smallest
    // table, so the object can take names again from nothing.
    std::vector<quint32>(16, 0).swap(m_tavola);
    return o;
}

} // namespace riepilogo
