#include "backup/copia.h"

#include "common/ansi.h"
#include "file/cammino.h"
#include "file/descrittore.h"
#include "common/behaviours.h"
#include "common/keyfilters.h"
#include "common/recordeditor.h"
#include "common/recordfile.h"
#include "file/safefile.h"
#include "slips/archivio.h"
#include "registry/archivi.h"
#include "shell/temporanei.h"
#include "slips/frmselezione.h"

#include <QBuffer>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>
#include <functional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {

namespace {

// The errno of the file that made the last copy or probe fail.
int g_errore = 0;
// Where the files stood when the last copy failed with names moved under it.
filesicuro::Scompiglio g_scompiglio;
// The pieces a copy reads and writes.
constexpr int kBytePezzo = 1 << 20;

bool erroreLettura(const QIODevice &d)
{
    const auto *f = qobject_cast<const QFileDevice *>(&d);
    return f && f->error() != QFileDevice::NoError;
}

// Visits the whole records of an open file, from the first, while esame
// returns true. False when the file cannot be read to its end.
bool scorriRecord(QIODevice &f, int lunghezza, const std::function<bool(const char *)> &esame)
{
    const qint64 perBlocco = qMax<qint64>(1, (1 << 20) / lunghezza) * lunghezza;
    if (!f.seek(0))
        return false;
    QByteArray resto;
    while (!f.atEnd()) {
        const QByteArray letti = f.read(perBlocco);
        if (letti.isEmpty())
            return !erroreLettura(f);
        resto += letti;
        const qint64 interi = resto.size() / lunghezza;
        for (qint64 i = 0; i < interi; ++i)
            if (!esame(resto.constData() + i * lunghezza))
                return true;
        resto.remove(0, interi * lunghezza);
    }
    return !erroreLettura(f);
}

// The printable bytes of Windows-1252: every character but the controls
// (the five bytes the code page leaves unassigned read back as controls).
bool byteStampabile(unsigned char b)
{
    static const std::array<bool, 256> tabella = [] {
        std::array<bool, 256> t{};
        for (int i = 0; i < 256; ++i) {
            t[i] = ansi::ammesso(ansi::decodifica(QByteArray(1, char(i))).at(0).unicode());
        }
        return t;
    }();
    return tabella[b];
}

// The bytes a tax code keeps: printable, no small "a"-"z", none that its
// mask replaces.
bool byteCodice(unsigned char b)
{
    static const std::array<bool, 256> tabella = [] {
        std::array<bool, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const QString c = ansi::decodifica(QByteArray(1, char(i)));
            t[i] = byteStampabile(i) && !(i >= 'a' && i <= 'z') && FiltroCodFisc(nullptr, c) == c;
        }
        return t;
    }();
    return tabella[b];
}

bool cifra(unsigned char b)
{
    return b >= '0' && b <= '9';
}

bool minuscola(unsigned char b)
{
    return b >= 'a' && b <= 'z';
}

bool soloBlank(const unsigned char *p, const unsigned char *fine)
{
    return std::all_of(p, fine, [](unsigned char b) { return b == ' '; });
}

// What a field may hold, as the program writes it: from its box, typed,
// pasted or dropped under the box's key rule, or from the window that
// writes the box (a pick list, the slip's export into a card, the
// calculators' transfer into the slip). A field name has one meaning in
// every record that holds it.
enum class Contenuto {
    Testo,      // a line of printable text: telephones, e-mail
    Maiuscole,  // printable text with no small "a"-"z": names, places, postcode
    Cifre,      // digits: account, VAT and card numbers, cents, buildings, tax year, amounts
    Importo,    // euros that a calculator may write: digits, after a minus sign when negative
    Codice,     // the tax code: capitals, as its mask leaves it
    Note,       // printable text but the no-break space, tabs, and line breaks as CR LF
    Spunta,     // a check box: "vero " or "falso"
};

Contenuto contenutoCampo(const QString &nome)
{
    static const QHash<QString, Contenuto> contenuti = [] {
        QHash<QString, Contenuto> h;
        for (const char *n : {"Intestatario01", "Intestatario02", "Esecutore", "Comune", "UbiCap"})
            h.insert(QLatin1String(n), Contenuto::Maiuscole);
        for (const char *n : {"CC", "CentCifra", "Terreni", "TerreniCent", "Aree", "AreeCent", "Abitazione",
                              "AbitazioneCent", "Altri", "AltriCent", "DetrazioneCent", "NumFab", "AnnoImposta",
                              "Iva", "Carta"})
            h.insert(QLatin1String(n), Contenuto::Cifre);
        // The single-payment calculator writes a negative tax as it is.
        for (const char *n : {"Cifre", "Detrazione"})
            h.insert(QLatin1String(n), Contenuto::Importo);
        for (const char *n : {"Acconto", "Saldo", "Ravvedimento"})
            h.insert(QLatin1String(n), Contenuto::Spunta);
        h.insert(QStringLiteral("CodFisc"), Contenuto::Codice);
        h.insert(QStringLiteral("Not"), Contenuto::Note);
        return h;
    }();
    return contenuti.value(nome, Contenuto::Testo);
}

// One field's bytes as the program can have left them: the box's text
// without blanks at its ends, so either blanks alone or a first byte that
// is not a blank, then only what the field may hold, then the padding
// blanks (a field is cut to its width, so its text may run to the end).
bool campoAmmesso(Contenuto contenuto, const unsigned char *p, int larghezza)
{
    const unsigned char *fine = p + larghezza;
    if (contenuto == Contenuto::Spunta) {
        static const QByteArray vero = schede::campoDaTesto(SchedaCedolarino::vero(), 5);
        static const QByteArray falso = schede::campoDaTesto(SchedaCedolarino::falso(), 5);
        const QByteArrayView campo(p, larghezza);
        return campo == vero || campo == falso;
    }
    if (p[0] == ' ')
        return soloBlank(p, fine);
    switch (contenuto) {
    case Contenuto::Importo:
        if (p[0] == '-')
            ++p;
        [[fallthrough]];
    case Contenuto::Cifre: {
        // Digits, then the padding: no blank between them.
        const unsigned char *q = std::find_if_not(p, fine, cifra);
        return q > p && soloBlank(q, fine);
    }
    case Contenuto::Testo:
        return std::all_of(p, fine, byteStampabile);
    case Contenuto::Maiuscole:
        return std::all_of(p, fine, [](unsigned char b) { return byteStampabile(b) && !minuscola(b); });
    case Contenuto::Codice: {
        // The mask turns every blank into "*": a blank starts the padding.
        const unsigned char *q = std::find(p, fine, ' ');
        return soloBlank(q, fine) && std::all_of(p, q, byteCodice);
    }
    case Contenuto::Note:
        for (; p < fine; ++p) {
            // The notes box keeps a no-break space (0xA0) as a blank.
            if ((byteStampabile(*p) && *p != 0xA0) || *p == '\t')
                continue;
            // CR LF; a CR that the field's width cut from its LF.
            if (*p == '\r' && (p + 1 == fine || p[1] == '\n')) {
                ++p;
                continue;
            }
            return false;
        }
        return true;
    case Contenuto::Spunta:
        break;
    }
    return false;
}

// A record layout as the check sees it: each field's place and content,
// and the fields of which saving wants at least one not blank.
class Modello
{
public:
    Modello(const schede::Tracciato &t, const QStringList &richiesti)
    {
        for (int i = 0; i < t.numeroCampi(); ++i) {
            const Campo c{t.posizione(i), t.campo(i).larghezza, contenutoCampo(t.campo(i).nome)};
            m_campi.append(c);
            if (richiesti.contains(t.campo(i).nome))
                m_richiesti.append(c);
        }
    }

    // A record the program can have written: every field as it may be, and
    // one of the fields that saving wants filled in.
    bool ammesso(const char *record) const
    {
        const auto *r = reinterpret_cast<const unsigned char *>(record);
        for (const Campo &c : m_campi)
            if (!campoAmmesso(c.contenuto, r + c.posizione, c.larghezza))
                return false;
        return std::any_of(m_richiesti.begin(), m_richiesti.end(),
                           [r](const Campo &c) { return r[c.posizione] != ' '; });
    }

    // The start of such a record, cut short after its first byte bytes:
    // each field as far as it goes, and one of the fields that saving wants
    // filled in there whole.
    bool inizioAmmesso(const char *record, int byte) const
    {
        const auto *r = reinterpret_cast<const unsigned char *>(record);
        for (const Campo &c : m_campi) {
            const int presenti = qMin(c.larghezza, byte - c.posizione);
            if (presenti <= 0)
                break;
            const bool ammesso = presenti == c.larghezza || c.contenuto != Contenuto::Spunta
                                     ? campoAmmesso(c.contenuto, r + c.posizione, presenti)
                                     : spuntaIniziata(r + c.posizione, presenti);
            if (!ammesso)
                return false;
        }
        return std::any_of(m_richiesti.begin(), m_richiesti.end(), [r, byte](const Campo &c) {
            return c.posizione + c.larghezza <= byte && r[c.posizione] != ' ';
        });
    }

private:
    // The start of "vero " or "falso".
    static bool spuntaIniziata(const unsigned char *p, int byte)
    {
        static const QByteArray vero = schede::campoDaTesto(SchedaCedolarino::vero(), 5);
        static const QByteArray falso = schede::campoDaTesto(SchedaCedolarino::falso(), 5);
        const QByteArrayView campo(p, byte);
        return vero.startsWith(campo) || falso.startsWith(campo);
    }

    struct Campo
    {
        int posizione;
        int larghezza;
        Contenuto contenuto;
    };
    QList<Campo> m_campi;
    QList<Campo> m_richiesti;
};

const Modello &modello(Archivio archivio)
{
    // A slip is saved with an account, an amount, a holder, a payer, a
    // municipality or a tax code; a card with its first line.
    static const Modello cedolarino(SchedaCedolarino::tracciato(),
                                    {QStringLiteral("CC"), QStringLiteral("Cifre"), QStringLiteral("Intestatario01"),
                                     QStringLiteral("Intestatario02"), QStringLiteral("Esecutore"),
                                     QStringLiteral("Comune"), QStringLiteral("CodFisc")});
    static const Modello intestatario(SchedaIntestatario::tracciato(), {QStringLiteral("Intestatario01")});
    static const Modello esecutore(SchedaEsecutore::tracciato(), {QStringLiteral("Esecutore")});
    switch (archivio) {
    case Archivio::Anno: return cedolarino;
    case Archivio::Intestatari: return intestatario;
    case Archivio::Esecutori: return esecutore;
    }
    return cedolarino;
}

// The check-box fields of a slip read "vero " or "falso": enough to tell
// a year archive offered for a registry.
bool spunteCedolarino(const char *record)
{
    static const std::array<int, 3> posizioni = [] {
        const schede::Tracciato &t = SchedaCedolarino::tracciato();
        return std::array<int, 3>{t.posizione(t.indice(QStringLiteral("Acconto"))),
                                  t.posizione(t.indice(QStringLiteral("Saldo"))),
                                  t.posizione(t.indice(QStringLiteral("Ravvedimento")))};
    }();
    const auto *r = reinterpret_cast<const unsigned char *>(record);
    return std::all_of(posizioni.begin(), posizioni.end(),
                       [r](int p) { return campoAmmesso(Contenuto::Spunta, r + p, 5); });
}

Riconoscimento riconosciIn(Archivio archivio, QIODevice &f, Danno *danno)
{
    if (archivio != Archivio::Anno) {
        // A year archive is plainly not a registry, whatever its slips
        // would look like cut into cards.
        qint64 cedolarini = 0;
        bool soloCedolarini = true;
        const bool letto = scorriRecord(f, SchedaCedolarino::kLunghezza, [&](const char *r) {
            soloCedolarini = spunteCedolarino(r);
            cedolarini += soloCedolarini;
            return soloCedolarini;
        });
        if (!letto)
            return Riconoscimento::Illeggibile;
        if (soloCedolarini && cedolarini > 0)
            return Riconoscimento::NonCopia;
    }
    // A copy holds the archive's records and nothing else: each whole
    // record is one the program can have written. Another archive's
    // records, read with this layout, put text where only digits go, a
    // blank at the start of a field, a line break outside the notes or
    // something else in a check box's field.
    // Every record is looked at, so that a damaged copy is told from a
    // file that holds no record of the archive at all.
    const Modello &m = modello(archivio);
    qint64 schede = 0;
    Danno d;
    const bool letto = scorriRecord(f, lunghezzaRecord(archivio), [&](const char *r) {
        ++schede;
        if (!m.ammesso(r)) {
            if (d.quanti++ == 0)
                d.primo = schede;
        }
        return true;
    });
    if (!letto)
        return Riconoscimento::Illeggibile;
    d.letti = f.pos();
    if (danno)
        danno->letti = d.letti;
    // A file that ends with a partial record of this archive and is made of
    // whole records of another is that archive's copy (a payer card with
    // its name alone starts like a holder card, a holder card like a cut
    // payer card).
    if (codaIncompleta(archivio, d.letti) > 0) {
        for (Archivio altro : {Archivio::Anno, Archivio::Intestatari, Archivio::Esecutori}) {
            if (altro == archivio || d.letti % lunghezzaRecord(altro) != 0)
                continue;
            const Modello &ma = modello(altro);
            bool tutti = true;
            if (!scorriRecord(f, lunghezzaRecord(altro), [&](const char *r) { return tutti = ma.ammesso(r); }))
                return Riconoscimento::Illeggibile;
            if (tutti)
                return Riconoscimento::NonCopia;
        }
    }
    if (schede == 0 && d.letti > 0) {
        // A single record cut short: a copy when what there is of it is
        // the start of one.
        QByteArray inizio;
        if (f.seek(0))
            inizio = f.read(d.letti);
        if (inizio.size() != d.letti)
            return Riconoscimento::Illeggibile;
        return m.inizioAmmesso(inizio.constData(), int(inizio.size())) ? Riconoscimento::Copia
                                                                       : Riconoscimento::NonCopia;
    }
    if (d.quanti == 0)
        return schede > 0 ? Riconoscimento::Copia : Riconoscimento::NonCopia;
    if (d.quanti == schede)
        return Riconoscimento::NonCopia;
    if (danno)
        *danno = d;
    return Riconoscimento::Danneggiata;
}

} // namespace

Riconoscimento riconosci(Archivio archivio, const QString &percorso, Danno *danno)
{
    g_errore = 0;
    Descrittore fd(filesicuro::apriInLettura(percorso, byteMassimi(archivio)));
    QFile f;
    if (!fd.valido() || !f.open(fd.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        g_errore = fd.valido() ? EIO : errno;
        return Riconoscimento::Illeggibile;
    }
    fd.lascia(); // the file's now
    return riconosciIn(archivio, f, danno);
}

Riconoscimento riconosci(Archivio archivio, const QByteArray &dati, Danno *danno)
{
    QBuffer b;
    b.setData(dati);
    b.open(QIODevice::ReadOnly);
    return riconosciIn(archivio, b, danno);
}

Riconoscimento riconosci(Archivio archivio, QIODevice &dati, Danno *danno)
{
    return riconosciIn(archivio, dati, danno);
}

int codiceErrore(int numeroErrore)
{
    switch (numeroErrore) {
    case 0:
        return codice::ErroreDispositivo;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return codice::PercorsoInesistente;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
        return codice::ErroreAccesso;
    case ENOMEDIUM:
    case ENODEV:
    case ENXIO:
    case ENOTCONN:
    case ESTALE:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
        return codice::UnitaNonPronta;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return codice::DiscoPieno;
    default:
        return codice::ErroreDispositivo;
    }
}

int sonda(const QString &percorso)
{
    g_errore = 0;
    if (percorso.isEmpty())
        return codice::PercorsoInesistente;
    cammino::Posto posto;
    if (!cammino::raggiungi(percorso, &posto))
        return codiceErrore(g_errore = errno);
    const Descrittore fd(filesicuro::apriInLettura(posto));
    if (!fd.valido()) {
        const int e = g_errore = errno;
        return e == ENOENT ? codice::FileInesistente : codiceErrore(e);
    }
    return codice::Riuscito;
}

int copia(Archivio archivio, const QString &sorgente, const QString &destinazione,
          const std::function<bool(QIODevice &)> &accetta)
{
    g_errore = 0;
    g_scompiglio = filesicuro::Scompiglio();
    if (destinazione.isEmpty())
        return codice::PercorsoInesistente;

    // The source, opened once: what is copied is the file opened, as it is
    // while it is read.
    auto sorgenteGuasta = [](int e) {
        g_errore = e;
        const int c = codiceErrore(e);
        return c == codice::UnitaNonPronta ? c : codice::SorgenteIllegibile;
    };
    if (sorgente.isEmpty())
        return codice::SorgenteIllegibile;
    const qint64 massimo = byteMassimi(archivio);
    QFile origine;
    {
        cammino::Posto posto;
        if (!cammino::raggiungi(sorgente, &posto)
            || !filesicuro::apri(origine, posto, QIODevice::ReadOnly, nullptr, massimo))
            return sorgenteGuasta(errno);
    }

    // The target: its folder must be there; a file already there is
    // replaced only when it may be written. A copy without the program
    // folder's lock neither writes nor removes anything there.
    auto guasta = [](int e) { return codiceErrore(g_errore = e); };
    cammino::Posto posto;
    if (!cammino::raggiungi(destinazione, &posto))
        return guasta(errno);
    if (filesicuro::scritturaVietata(posto))
        return guasta(EACCES);
    struct stat st;
    if (::fstatat(posto.cartella(), posto.nome().constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode) || !posto.proprietarioAmmesso(st.st_uid))
            return codice::ErroreAccesso;
        if (::faccessat(posto.cartella(), posto.nome().constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
            return guasta(errno);
    } else if (errno == ENOENT && !posto.creabile()) {
        return codice::ErroreAccesso; // another user's link to a file still to be made
    }

    // What an earlier backup or restore, killed half-way, left beside the
    // target goes first.
    temporanei::rimuoviRimasti(posto.cartella());
    // Piece by piece: the memory a copy takes does not grow with the file.
    bool sorgenteRotta = false;
    bool rifiutata = false;
    const bool copiata = filesicuro::riscrivi(posto, [&](QFile &f) {
        QByteArray pezzo(kBytePezzo, Qt::Uninitialized);
        qint64 totale = 0;
        for (;;) {
            const qint64 letti = origine.read(pezzo.data(), pezzo.size());
            if (letti < 0 || (letti > 0 && (totale += letti) > massimo)) {
                // Unreadable, or grown past the bound since it was opened.
                sorgenteRotta = true;
                errno = letti < 0 ? EIO : EFBIG;
                return false;
            }
            if (letti == 0)
                break;
            if (!filesicuro::scrivi(f, QByteArray::fromRawData(pezzo.constData(), letti)))
                return false;
        }
        if (!accetta)
            return true;
        // What the check reads is what takes the target's place.
        QFile scritto;
        if (!f.flush() || !scritto.open(f.handle(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            errno = EIO;
            return false;
        }
        rifiutata = !accetta(scritto);
        return !rifiutata;
    }, nullptr, &g_scompiglio);
    if (copiata)
        return codice::Riuscito;
    if (rifiutata)
        return codice::NonCopia;
    if (errno == ENOTRECOVERABLE) {
        g_errore = errno;
        return codice::NomiSpostati;
    }
    return sorgenteRotta ? sorgenteGuasta(errno) : guasta(errno);
}

QString motivo()
{
    return g_errore == ENOTRECOVERABLE ? motivoDelloScompiglio(g_scompiglio) : motivoDelFile(g_errore);
}

bool maiLeggibile()
{
    return g_errore == EMLINK || g_errore == EFBIG;
}

qint64 codaIncompleta(Archivio archivio, qint64 lunghezza)
{
    return lunghezza > 0 ? lunghezza % lunghezzaRecord(archivio) : 0;
}

qint64 byteMassimi(Archivio archivio)
{
    return schede::byteMassimi(lunghezzaRecord(archivio));
}

int lunghezzaRecord(Archivio archivio)
{
    switch (archivio) {
    case Archivio::Anno: return SchedaCedolarino::kLunghezza;
    case Archivio::Intestatari: return 849;
    case Archivio::Esecutori: return 980;
    }
    return 0;
}

QString percorsoArchivio(Archivio archivio, const QString &anno)
{
    switch (archivio) {
    case Archivio::Anno: return ArchivioAnnuale::percorsoArchivio(anno);
    case Archivio::Intestatari: return PercorsoProgramma(QStringLiteral("Intestatari.idb"));
    case Archivio::Esecutori: return PercorsoProgramma(QStringLiteral("Esecutori.edb"));
    }
    return QString();
}

QString nomeCopia(Archivio archivio, const QString &anno, const QDate &giorno)
{
    const QString data = QString::number(giorno.day()) + QLatin1Char('_') + QString::number(giorno.month())
                         + QLatin1Char('_') + QString::number(giorno.year());
    switch (archivio) {
    case Archivio::Anno:
        return QStringLiteral("Cedolarini_ICI_anno_") + anno + QStringLiteral(".bkb");
    case Archivio::Intestatari:
        return QStringLiteral("Backup_intestatari_") + data + QStringLiteral(".bki");
    case Archivio::Esecutori:
        return QStringLiteral("Backup_esecutori_") + data + QStringLiteral(".bke");
    }
    return QString();
}

QString percorsoCopia(const QString &cartella, const QString &nome)
{
    if (cartella.endsWith(QLatin1Char('/')))
        return cartella + nome;
    return cartella + QLatin1Char('/') + nome;
}

Misura misura(const QString &percorso, int lunghezzaRecord)
{
    Misura m;
    if (percorso.isEmpty())
        return m;
    schede::FileSchede file(percorso, lunghezzaRecord);
    if (file.apri()) {
        m.byte = file.dimensione();
        m.schede = QString::number(file.numeroSchede());
    }
    file.chiudi();
    return m;
}

QString annoScelto()
{
    if (!Finestra::esiste<FrmSelezione>())
        return QString();
    return schede::senzaBlank(frmSelezione()->txtAnno->text());
}

bool haMessaggio(int c)
{
    return c == codice::UnitaNonPronta || c == codice::ErroreAccesso || c == codice::PercorsoInesistente
           || c == codice::NomiSpostati;
}

} // namespace backup
