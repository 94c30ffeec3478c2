#include "backup/copia.h"

#include "common/ansi.h"
#include "common/behaviours.h"
#include "common/recordfile.h"
#include "common/safefile.h"
#include "slips/archivio.h"
#include "registry/archivi.h"
#include "slips/frmselezione.h"

#include <QFile>
#include <QFileInfo>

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

// The bytes a text box can hold: Windows-1252 characters other than the
// controls (the five bytes the code page leaves unassigned read back as
// controls), and the tab, which a paste brings in.
bool byteDiTesto(unsigned char b)
{
    static const std::array<bool, 256> tabella = [] {
        std::array<bool, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const char16_t u = ansi::decodifica(QByteArray(1, char(i))).at(0).unicode();
            t[i] = u == u'\t' || (u >= 0x20 && u != 0x7F && !(u >= 0x80 && u <= 0x9F));
        }
        return t;
    }();
    return tabella[b];
}

// Every field of a registry card holds what its box can hold: the notes
// box also stores its line breaks as CR LF.
bool schedaRegistro(const schede::Tracciato &t, const char *record)
{
    for (int i = 0; i < t.numeroCampi(); ++i) {
        const bool note = t.campo(i).nome == QLatin1String("Not");
        const auto *p = reinterpret_cast<const unsigned char *>(record + t.posizione(i));
        const int larghezza = t.campo(i).larghezza;
        for (int k = 0; k < larghezza; ++k) {
            if (byteDiTesto(p[k]))
                continue;
            if (!note)
                return false;
            // CR LF; a CR that the field's width cut from its LF.
            if (p[k] == '\r' && (k + 1 == larghezza || p[k + 1] == '\n')) {
                ++k;
                continue;
            }
            return false;
        }
    }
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
        if (letto && !(soloCedolarini && cedolarini > 0))
            letto = scorriRecord(f, lunghezza, [&](const char *r) { return !(trovata = schedaRegistro(t, r)); });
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
