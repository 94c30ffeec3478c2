#include "reports/riepilogo.h"

#include "common/ansi.h"
#include "common/importi.h"

#include "common/elenchi.h"
#include "common/recordfile.h"
#include "slips/archivio.h"

#include <QSet>

#include <cmath>

namespace riepilogo {

namespace {

struct Campi
{
    int cc, cifre, cent, int01, esecutore, annoImposta, acconto, saldo;
};

const Campi &campi()
{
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
    static const QByteArray vero = ansi::codifica(SchedaCedolarino::vero());
    static const QByteArray falso = ansi::codifica(SchedaCedolarino::falso());
    const bool av = acconto == QByteArrayView(vero), af = acconto == QByteArrayView(falso);
    const bool sv = saldo == QByteArrayView(vero), sf = saldo == QByteArrayView(falso);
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
        if (b.size() >= n) {
            r.aggiungi(b.data(), n);
        } else {
            r.aggiungi(b);
            for (qsizetype k = b.size(); k < n; ++k)
                r.aggiungi(' ');
        }
    };
    switch (tipo) {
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

bool importo(const elenchi::SchedaLetta &s, double *valore)
{
    return LeggiDecimale(s.valore(campi().cifre) + QLatin1Char(',') + s.valore(campi().cent), valore);
}

QString titolo(Tipo tipo, const QString &anno, const QString &nome, const QString &didascalia)
{
    const QString a = schede::senzaBlank(anno);
    switch (tipo) {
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

// The names kept once each, sorted, of the names that differ only in case
// the first in the sorted order.
QStringList unici(const elenchi::RigheCompatte &diversi)
{
    const std::vector<quint32> ordine = elenchi::OrdineRighe(diversi);
    QStringList unici;
    QSet<QString> visti;
    visti.reserve(diversi.size());
    for (quint32 i : ordine) {
        QString n = diversi.testo(i);
        const QString minuscolo = n.toLower();
        if (visti.contains(minuscolo))
            continue;
        visti.insert(minuscolo);
        unici.append(std::move(n));
    }
    return unici;
}

} // namespace

QStringList nomiUnici(const QStringList &nomi)
{
    qsizetype byte = 0;
    for (const QString &n : nomi)
        byte += n.size();
    Nomi n(nomi.size(), byte);
    for (const QString &nome : nomi)
        n.aggiungi(ansi::codifica(nome));
    return n.unici();
}

void Nomi::aggiungi(QByteArrayView nome)
{
    if (m_visti.contains(nome))
        return;
    if (m_nomi.capienza() - m_nomi.byteTotali() < nome.size()) {
        // More names than the room made for them: the block moves, the set
        // is made again over it.
        m_nomi.riserva(m_nomi.size() * 2 + 16, (m_nomi.capienza() + nome.size()) * 2);
        m_visti.clear();
        for (qsizetype i = 0; i < m_nomi.size(); ++i)
            m_visti.insert(m_nomi.byte(i));
    }
    m_nomi.aggiungi(nome);
    m_nomi.chiudiRiga();
    // The set points into the block: its room is reserved up front.
    m_visti.insert(m_nomi.byte(m_nomi.size() - 1));
}

Nomi::Nomi(qsizetype nomi, qsizetype byte)
{
    m_nomi.riserva(nomi, byte);
    m_visti.reserve(nomi);
}

QStringList Nomi::unici() const
{
    return riepilogo::unici(m_nomi);
}

} // namespace riepilogo
