#include "backup/copia.h"

#include "common/ansi.h"
#include "common/behaviours.h"
#include "common/keyfilters.h"
#include "common/recordfile.h"
#include "common/safefile.h"
#include "slips/archivio.h"
#include "registry/archivi.h"
#include "slips/frmselezione.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <functional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {

namespace {

QByteArray nativo(const QString &percorso)
{
    return QFile::encodeName(percorso);
}

// The state of the folder that holds percorso: Riuscito when it is there.
int statoCartella(const QString &percorso)
{
    const QString cartella = QFileInfo(percorso).absolutePath();
    struct stat st;
    if (::stat(nativo(cartella).constData(), &st) != 0)
        return codiceErrore(errno);
    if (!S_ISDIR(st.st_mode))
        return codice::PercorsoInesistente;
    return codice::Riuscito;
}

// Visits the whole records of an open file, from the first, while esame
// returns true. False when the file cannot be read to its end.
bool scorriRecord(QFile &f, int lunghezza, const std::function<bool(const char *)> &esame)
{
    const qint64 perBlocco = qMax<qint64>(1, (1 << 20) / lunghezza) * lunghezza;
    if (!f.seek(0))
        return false;
    QByteArray resto;
    while (!f.atEnd()) {
        const QByteArray letti = f.read(perBlocco);
        if (letti.isEmpty())
            return f.error() == QFileDevice::NoError;
        resto += letti;
        const qint64 interi = resto.size() / lunghezza;
        for (qint64 i = 0; i < interi; ++i)
            if (!esame(resto.constData() + i * lunghezza))
                return true;
        resto.remove(0, interi * lunghezza);
    }
    return f.error() == QFileDevice::NoError;
}

// The check-box fields of a slip read "vero " or "falso".
bool schedaCedolarino(const char *record)
{
    static const std::array<int, 3> posizioni = [] {
        const schede::Tracciato &t = SchedaCedolarino::tracciato();
        return std::array<int, 3>{t.posizione(t.indice(QStringLiteral("Acconto"))),
                                  t.posizione(t.indice(QStringLiteral("Saldo"))),
                                  t.posizione(t.indice(QStringLiteral("Ravvedimento")))};
    }();
    static const QByteArray vero = schede::campoDaTesto(SchedaCedolarino::vero(), 5);
    static const QByteArray falso = schede::campoDaTesto(SchedaCedolarino::falso(), 5);
    for (int p : posizioni) {
        const QByteArrayView campo(record + p, 5);
        if (campo != vero && campo != falso)
            return false;
    }
    return true;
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

// What a registry field may hold, as its box lets it in.
enum class Contenuto {
    Testo,   // a line of printable text
    Cifre,   // a digits-only box: digits (and the padding blanks)
    Codice,  // the tax code: printable text that its mask leaves alone
    Note,    // the notes: printable text, tabs, and line breaks as CR LF
};

Contenuto contenutoCampo(const QString &nome)
{
    static const QStringList cifre = {
        QStringLiteral("CC"),         QStringLiteral("Iva"),           QStringLiteral("Carta"),
        QStringLiteral("Terreni"),    QStringLiteral("TerreniCent"),   QStringLiteral("Aree"),
        QStringLiteral("AreeCent"),   QStringLiteral("Abitazione"),    QStringLiteral("AbitazioneCent"),
        QStringLiteral("Altri"),      QStringLiteral("AltriCent"),     QStringLiteral("Detrazione"),
        QStringLiteral("DetrazioneCent"), QStringLiteral("Cifre"),     QStringLiteral("CentCifra"),
    };
    if (nome == QLatin1String("Not"))
        return Contenuto::Note;
    if (nome == QLatin1String("CodFisc"))
        return Contenuto::Codice;
    return cifre.contains(nome) ? Contenuto::Cifre : Contenuto::Testo;
}

// One field's bytes as its box can have left them: the box's text without
// blanks at its ends, so either blanks alone or a first byte that is not a
// blank, then only what the box lets in, then the padding blanks.
bool campoAmmesso(Contenuto contenuto, const unsigned char *p, int larghezza)
{
    if (p[0] == ' ')
        return std::all_of(p, p + larghezza, [](unsigned char b) { return b == ' '; });
    for (int k = 0; k < larghezza; ++k) {
        const unsigned char b = p[k];
        switch (contenuto) {
        case Contenuto::Cifre:
            if ((b < '0' || b > '9') && b != ' ')
                return false;
            break;
        case Contenuto::Testo:
            if (!byteStampabile(b))
                return false;
            break;
        case Contenuto::Codice:
            // The mask turns every blank into "*": a blank starts the padding.
            if (b == ' ') {
                if (!std::all_of(p + k, p + larghezza, [](unsigned char c) { return c == ' '; }))
                    return false;
                k = larghezza;
            } else if (!byteStampabile(b)) {
                return false;
            }
            break;
        case Contenuto::Note:
            if (byteStampabile(b) || b == '\t')
                break;
            // CR LF; a CR that the field's width cut from its LF.
            if (b == '\r' && (k + 1 == larghezza || p[k + 1] == '\n')) {
                ++k;
                break;
            }
            return false;
        }
    }
    if (contenuto == Contenuto::Codice) {
        const QString testo = schede::testoDaCampo(QByteArray(reinterpret_cast<const char *>(p), larghezza));
        return FiltroCodFisc(nullptr, testo) == testo;
    }
    return true;
}

// A registry card: every field holds what its box can hold.
bool schedaRegistro(const schede::Tracciato &t, const char *record)
{
    struct Campo
    {
        int posizione;
        int larghezza;
        Contenuto contenuto;
    };
    static const auto campiDi = [](const schede::Tracciato &tr) {
        QList<Campo> campi;
        for (int i = 0; i < tr.numeroCampi(); ++i)
            campi.append({tr.posizione(i), tr.campo(i).larghezza, contenutoCampo(tr.campo(i).nome)});
        return campi;
    };
    static const QList<Campo> intestatari = campiDi(SchedaIntestatario::tracciato());
    static const QList<Campo> esecutori = campiDi(SchedaEsecutore::tracciato());
    const QList<Campo> &campi = &t == &SchedaIntestatario::tracciato() ? intestatari : esecutori;
    const auto *r = reinterpret_cast<const unsigned char *>(record);
    for (const Campo &c : campi)
        if (!campoAmmesso(c.contenuto, r + c.posizione, c.larghezza))
            return false;
    return true;
}

} // namespace

Riconoscimento riconosci(Archivio archivio, const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return Riconoscimento::Illeggibile;
    const int lunghezza = lunghezzaRecord(archivio);
    bool trovata = false;
    bool letto = true;
    if (archivio == Archivio::Anno) {
        letto = scorriRecord(f, lunghezza, [&](const char *r) { return !(trovata = schedaCedolarino(r)); });
    } else {
        // A year archive is plainly not a registry, though its text would
        // fit the cards' boxes.
        qint64 cedolarini = 0;
        bool soloCedolarini = true;
        letto = scorriRecord(f, SchedaCedolarino::kLunghezza, [&](const char *r) {
            soloCedolarini = schedaCedolarino(r);
            cedolarini += soloCedolarini;
            return soloCedolarini;
        });
        const schede::Tracciato &t = archivio == Archivio::Intestatari ? SchedaIntestatario::tracciato()
                                                                        : SchedaEsecutore::tracciato();
        // A copy of the registry holds its cards and nothing else: each whole
        // record is one the card editor can have written. The other
        // registry's cards, read with this layout, put text where a box
        // takes only digits, a blank at the start of a field, or a line
        // break outside the notes.
        if (letto && !(soloCedolarini && cedolarini > 0)) {
            bool tutte = true;
            letto = scorriRecord(f, lunghezza, [&](const char *r) {
                trovata = true;
                return tutte = schedaRegistro(t, r);
            });
            trovata = trovata && tutte;
        }
    }
    if (!letto)
        return Riconoscimento::Illeggibile;
    return trovata ? Riconoscimento::Copia : Riconoscimento::NonCopia;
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
    if (percorso.isEmpty())
        return codice::PercorsoInesistente;
    const int cartella = statoCartella(percorso);
    if (cartella != codice::Riuscito)
        return cartella;
    const int fd = ::open(nativo(percorso).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        return e == ENOENT ? codice::FileInesistente : codiceErrore(e);
    }
    struct stat st;
    const bool cartellaAlPosto = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    ::close(fd);
    // A folder where the file should be cannot be read or replaced as a file.
    return cartellaAlPosto ? codice::ErroreAccesso : codice::Riuscito;
}

int copia(const QString &sorgente, const QString &destinazione)
{
    if (destinazione.isEmpty())
        return codice::PercorsoInesistente;

    // The source, whole.
    auto sorgenteGuasta = [](int e) {
        const int c = codiceErrore(e);
        return c == codice::UnitaNonPronta ? c : codice::SorgenteIllegibile;
    };
    if (sorgente.isEmpty())
        return codice::SorgenteIllegibile;
    QFile in(sorgente);
    if (!filesicuro::apri(in, QIODevice::ReadOnly))
        return sorgenteGuasta(errno);
    const qint64 attesi = in.size();
    const QByteArray dati = in.readAll();
    if (in.error() != QFileDevice::NoError || dati.size() != attesi) {
        const int e = errno;
        in.close();
        return sorgenteGuasta(e);
    }
    in.close();

    // The target: its folder must be there; a file already there is
    // replaced only when it may be written.
    const int cartella = statoCartella(destinazione);
    if (cartella != codice::Riuscito)
        return cartella;
    struct stat st;
    if (::stat(nativo(destinazione).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return codice::ErroreAccesso;
        if (::access(nativo(destinazione).constData(), W_OK) != 0)
            return codiceErrore(errno);
    }

    errno = 0;
    if (!filesicuro::scriviTutto(destinazione, dati))
        return codiceErrore(errno);
    return codice::Riuscito;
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
    QFile f(percorso);
    if (f.open(QIODevice::ReadOnly)) {
        m.byte = f.size();
        f.close();
    }
    schede::FileSchede file(percorso, lunghezzaRecord);
    if (file.apri())
        m.schede = QString::number(file.numeroSchede());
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
    return c == codice::UnitaNonPronta || c == codice::ErroreAccesso || c == codice::PercorsoInesistente;
}

} // namespace backup
