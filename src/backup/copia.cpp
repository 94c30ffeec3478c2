#include "backup/copia.h"

#include "common/behaviours.h"
#include "common/recordfile.h"
#include "common/safefile.h"
#include "slips/archivio.h"
#include "slips/frmselezione.h"

#include <QFile>
#include <QFileInfo>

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

} // namespace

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
