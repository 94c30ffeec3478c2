#include "common/recordfile.h"

#include "common/ansi.h"
#include "file/descrittore.h"
#include "file/safefile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace schede {

// ---- Layout ----------------------------------------------------------------

Tracciato::Tracciato(std::initializer_list<Campo> campi)
    : m_campi(campi)
{
    m_posizioni.reserve(m_campi.size());
    for (int i = 0; i < m_campi.size(); ++i) {
        m_posizioni.append(m_lunghezza);
        m_indici.insert(m_campi.at(i).nome, i);
        m_lunghezza += m_campi.at(i).larghezza;
    }
}

// ---- Field codec -----------------------------------------------------------

QString senzaBlank(const QString &testo)
{
    qsizetype inizio = 0;
    qsizetype fine = testo.size();
    while (inizio < fine && testo.at(inizio) == QLatin1Char(' '))
        ++inizio;
    while (fine > inizio && testo.at(fine - 1) == QLatin1Char(' '))
        --fine;
    if (inizio == 0 && fine == testo.size())
        return testo;
    return testo.mid(inizio, fine - inizio);
}

QByteArray campoDaTesto(const QString &testo, int larghezza)
{
    QByteArray byte = ansi::codifica(senzaBlank(testo));
    if (byte.size() > larghezza)
        byte.truncate(larghezza);
    else if (byte.size() < larghezza)
        byte.append(larghezza - byte.size(), ' ');
    return byte;
}

QString testoDaCampo(const QByteArray &byte)
{
    return senzaBlank(ansi::decodifica(byte));
}

// ---- Record ----------------------------------------------------------------

Scheda::Scheda(const Tracciato &tracciato)
    : m_tracciato(&tracciato)
{
    for (int i = 0; i < tracciato.numeroCampi(); ++i)
        m_valori.append(QString());
}

QString Scheda::valore(const QString &nome) const
{
    const int i = m_tracciato->indice(nome);
    return i < 0 ? QString() : m_valori.at(i);
}

void Scheda::imposta(const QString &nome, const QString &testo)
{
    const int i = m_tracciato->indice(nome);
    if (i >= 0)
        m_valori[i] = testo;
}

QByteArray Scheda::codifica() const
{
    QByteArray byte;
    byte.reserve(m_tracciato->lunghezza());
    for (int i = 0; i < m_tracciato->numeroCampi(); ++i)
        byte.append(campoDaTesto(m_valori.at(i), m_tracciato->campo(i).larghezza));
    return byte;
}

bool Scheda::decodifica(const QByteArray &byte)
{
    if (byte.size() != m_tracciato->lunghezza())
        return false;
    for (int i = 0; i < m_tracciato->numeroCampi(); ++i)
        m_valori[i] = testoDaCampo(byte.mid(m_tracciato->posizione(i), m_tracciato->campo(i).larghezza));
    return true;
}

// ---- Record file -----------------------------------------------------------

FileSchede::FileSchede(const QString &percorso, int lunghezzaRecord)
    : m_percorso(percorso)
    , m_lunghezza(lunghezzaRecord)
{
}

FileSchede::~FileSchede()
{
    if (m_file.isOpen())
        m_file.close();
}

bool FileSchede::apri()
{
    if (m_file.isOpen())
        return true;
    m_creato = false;
    m_errore = 0;
    if (m_percorso.isEmpty() || m_lunghezza <= 0)
        return false;
    m_file.setFileName(m_percorso);
    if (!cammino::raggiungi(m_percorso, &m_posto))
        return fallito();
    // A link whose file is missing names an archive kept elsewhere (a disk
    // not mounted, say): an empty file is not created in its place.
    if (m_posto.collegamento()) {
        struct stat st;
        if (::fstatat(m_posto.cartella(), m_posto.nome().constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
    }
    const qint64 massimo = byteMassimi(m_lunghezza);
    if (filesicuro::apri(m_file, m_posto, QIODevice::ReadWrite, &m_creato, massimo))
        return true;
    m_errore = errno;
    // A file that can only be read can still be browsed.
    if (filesicuro::apri(m_file, m_posto, QIODevice::ReadOnly, nullptr, massimo))
        return true;
    return fallito();
}

bool FileSchede::presente() const
{
    if (m_percorso.isEmpty())
        return false;
    cammino::Posto posto;
    struct stat st;
    return cammino::raggiungi(m_percorso, &posto, false)
           && ::fstatat(posto.cartella(), posto.nome().constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool FileSchede::chiudi()
{
    // Every write is flushed and closed by scrivi() or elimina() itself, so
    // nothing is pending here.
    if (m_file.isOpen())
        m_file.close();
    return true;
}

qint64 FileSchede::numeroSchede() const
{
    if (!m_file.isOpen() || m_lunghezza <= 0)
        return 0;
    return qMin(m_file.size() / m_lunghezza, kSchedeMassime);
}

bool FileSchede::leggi(qint64 n, QByteArray *record)
{
    return leggiBlocco(n, 1, record);
}

bool FileSchede::leggi(qint64 n, Scheda *scheda)
{
    QByteArray byte;
    return leggi(n, &byte) && scheda->decodifica(byte);
}

bool FileSchede::leggiBlocco(qint64 da, qint64 quante, QByteArray *byte)
{
    if (!m_file.isOpen() || quante < 0 || da < 1 || da + quante - 1 > numeroSchede())
        return false;
    if (!m_file.seek((da - 1) * m_lunghezza))
        return false;
    const qint64 attesi = quante * m_lunghezza;
    // Into the caller's buffer, which a visit reuses block after block.
    byte->resize(attesi);
    const qint64 letti = attesi > 0 ? m_file.read(byte->data(), attesi) : 0;
    if (letti < 0) {
        byte->clear();
        return false;
    }
    byte->resize(letti);
    return letti == attesi;
}

bool FileSchede::contiene(qint64 n, const QByteArray &record)
{
    QByteArray letto;
    return record.size() == m_lunghezza && leggi(n, &letto) && letto == record;
}

bool FileSchede::ripristina(int fd, qint64 posizione, const QByteArray &vecchi, qint64 lunghezzaVecchia)
{
    bool ok = vecchi.isEmpty() || ::pwrite(fd, vecchi.constData(), size_t(vecchi.size()), posizione) == vecchi.size();
    ok = ::ftruncate(fd, lunghezzaVecchia) == 0 && ok;
    ok = ::fsync(fd) == 0 && ok;
    return ok;
}

bool FileSchede::fallito()
{
    m_errore = errno;
    return false;
}

bool FileSchede::scrivi(qint64 n, const QByteArray &record)
{
    m_errore = 0;
    if (!scrivibile() || record.size() != m_lunghezza)
        return false;
    const qint64 conteggio = numeroSchede();
    if (n < 1 || n > conteggio + 1)
        return false;
    if (n > kSchedeMassime) {
        errno = EFBIG;
        return fallito();
    }
    // Only into the file opened while it has this one name: not once it is
    // another archive's too, nor once it has gone from its folder.
    struct stat st;
    if (::fstat(m_file.handle(), &st) != 0)
        return fallito();
    if (st.st_nlink != 1) {
        errno = st.st_nlink > 1 ? EMLINK : ENOENT;
        return fallito();
    }
    const qint64 posizione = (n - 1) * m_lunghezza;
    const qint64 lunghezzaVecchia = m_file.size();
    // What the write covers, kept to put it back if a step fails: the stored
    // record, or the trailing partial record that an append overwrites.
    QByteArray vecchi;
    if (posizione < lunghezzaVecchia) {
        if (!m_file.seek(posizione))
            return fallito();
        vecchi = m_file.read(qMin<qint64>(m_lunghezza, lunghezzaVecchia - posizione));
    }
    // The file stays within reach to be put back once the write closed it.
    const Descrittore tenuto(::fcntl(m_file.handle(), F_DUPFD_CLOEXEC, 0));
    if (!tenuto.valido())
        return fallito();
    if (filesicuro::scriviA(m_file, posizione, record) && filesicuro::chiudi(m_file)) {
        m_creato = false;
        return true;
    }
    m_errore = errno;
    if (m_file.isOpen())
        m_file.close();
    ripristina(tenuto.fd, posizione, vecchi, lunghezzaVecchia);
    // A file that this opening made, still empty, goes again: a refused
    // first save leaves no empty archive behind.
    struct stat aperto;
    struct stat nome;
    if (m_creato && lunghezzaVecchia == 0 && ::fstat(tenuto.fd, &aperto) == 0 && aperto.st_size == 0
        && ::fstatat(m_posto.cartella(), m_posto.nome().constData(), &nome, AT_SYMLINK_NOFOLLOW) == 0
        && stessoFile(nome, aperto))
        ::unlinkat(m_posto.cartella(), m_posto.nome().constData(), 0);
    errno = m_errore;
    return false;
}

bool FileSchede::elimina(qint64 n)
{
    m_errore = 0;
    m_scompiglio = filesicuro::Scompiglio();
    if (!scrivibile())
        return false;
    const qint64 conteggio = numeroSchede();
    if (n < 1 || n > conteggio)
        return false;

    // When the archive is a link, the file it names is rewritten: the
    // temporary copy goes beside that file and replaces it there.
    filesicuro::FileTemporaneo copia;
    if (!copia.crea(m_posto, m_file.handle()))
        return fallito();

    // The whole records before and after n, copied in blocks.
    const qint64 perBlocco = qMax<qint64>(1, (1 << 20) / m_lunghezza);
    auto copiaTratto = [&](qint64 da, qint64 a) {
        for (qint64 i = da; i <= a; i += perBlocco) {
            QByteArray blocco;
            if (!leggiBlocco(i, qMin(perBlocco, a - i + 1), &blocco))
                return false;
            if (!filesicuro::scrivi(copia.file(), blocco))
                return false;
        }
        return true;
    };
    if (!copiaTratto(1, n - 1) || !copiaTratto(n + 1, conteggio))
        return fallito();
    if (!filesicuro::chiudi(copia.file()))
        return fallito();
    m_file.close();
    if (copia.metti())
        return true;
    m_scompiglio = copia.scompiglio();
    return fallito();
}

} // namespace schede
