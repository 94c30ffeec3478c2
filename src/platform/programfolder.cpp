#include "platform/programfolder.h"

#include "common/altrui.h"
#include "common/descrittore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace cartella {

namespace {
QString g_dati;
QString g_propri;

QString cartellaEseguibile() { return QDir::cleanPath(QCoreApplication::applicationDirPath()); }

Controllo risposta(Controllo::Esito esito, const QByteArray &dove, int errore = 0)
{
    Controllo c;
    c.esito = esito;
    c.dove = dove;
    c.errore = errore;
    return c;
}

Controllo altriScrivono(const QByteArray &dove, int fd)
{
    Controllo c = risposta(Controllo::Esito::AltriScrivono, dove);
    if (::fstat(fd, &c.stato) != 0)
        return risposta(Controllo::Esito::Illeggibile, dove, errno);
    return c;
}

QByteArray percorsoDi(const QList<QByteArray> &nomi, qsizetype quanti)
{
    QByteArray p;
    for (qsizetype i = 0; i < quanti; ++i)
        p += '/' + nomi.at(i);
    return p.isEmpty() ? QByteArray("/") : p;
}

} // namespace

QString programma()
{
    return g_dati.isEmpty() ? cartellaEseguibile() : g_dati;
}

void impostaProgramma(const QString &percorso)
{
    g_dati = percorso.isEmpty() ? QString() : QDir::cleanPath(percorso);
}

QString propri()
{
    return g_propri.isEmpty() ? cartellaEseguibile() : g_propri;
}

void impostaPropri(const QString &percorso)
{
    g_propri = percorso.isEmpty() ? QString() : QDir::cleanPath(percorso);
}

Controllo controllaPercorso(const QByteArray &percorso, int atteso, bool soloIlCammino)
{
    if (!percorso.startsWith('/'))
        return risposta(Controllo::Esito::Illeggibile, percorso, EINVAL);
    QList<QByteArray> nomi;
    for (const QByteArray &n : percorso.split('/')) {
        if (n.isEmpty() || n == ".")
            continue;
        // A path read from the system never holds "..": one that does is
        // not the object's own.
        if (n == "..")
            return risposta(Controllo::Esito::Collegamento, percorso);
        nomi.append(n);
    }

    Descrittore cartella(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (cartella.fd < 0)
        return risposta(Controllo::Esito::Illeggibile, "/", errno);
    if (altrui::scrivibileDaAltri(cartella.fd))
        return altriScrivono("/", cartella.fd);
    Descrittore contenitore; // the folder holding the current component
    for (qsizetype i = 0; i < nomi.size(); ++i) {
        const QByteArray qui = percorsoDi(nomi, i + 1);
        Descrittore passo(::openat(cartella.fd, nomi.at(i).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (passo.fd < 0)
            return risposta(Controllo::Esito::Illeggibile, qui, errno);
        struct stat st;
        if (::fstat(passo.fd, &st) != 0)
            return risposta(Controllo::Esito::Illeggibile, qui, errno);
        if (S_ISLNK(st.st_mode))
            return risposta(Controllo::Esito::Collegamento, qui);
        if (i + 1 < nomi.size() && !S_ISDIR(st.st_mode))
            return risposta(Controllo::Esito::Illeggibile, qui, ENOTDIR);
        if (altrui::scrivibileDaAltri(passo.fd, cartella.fd)) {
            // Whose doing: the component itself (another owner, or bits
            // open to others), or else its folder, which lets others
            // replace the name.
            if (altrui::scrivibileDaAltri(passo.fd))
                return altriScrivono(qui, passo.fd);
            return altriScrivono(percorsoDi(nomi, i), cartella.fd);
        }
        contenitore.prendi(cartella.lascia());
        cartella.prendi(passo.lascia());
    }
    // cartella now holds the path's end.
    struct stat fine;
    if (::fstat(cartella.fd, &fine) != 0)
        return risposta(Controllo::Esito::Illeggibile, percorso, errno);
    if (atteso >= 0) {
        struct stat a;
        if (::fstat(atteso, &a) != 0)
            return risposta(Controllo::Esito::Illeggibile, percorso, errno);
        if (!stessoFile(a, fine))
            return risposta(Controllo::Esito::Cambiato, percorso);
    }
    // The folder of the program's files, alone: what it holds.
    if (soloIlCammino) {
    } else if (S_ISDIR(fine.st_mode)) {
        if (altrui::scrivibileDaAltri(cartella.fd))
            return altriScrivono(percorsoDi(nomi, nomi.size()), cartella.fd);
    } else if (contenitore.fd >= 0 && altrui::scrivibileDaAltri(contenitore.fd)) {
        return altriScrivono(percorsoDi(nomi, nomi.size() - 1), contenitore.fd);
    }
    return risposta(Controllo::Esito::Sicuro, percorso);
}

Controllo controllaEseguibile()
{
    char percorso[4096];
    const ssize_t n = ::readlink("/proc/self/exe", percorso, sizeof percorso);
    if (n <= 0 || size_t(n) >= sizeof percorso)
        return risposta(Controllo::Esito::Illeggibile, "/proc/self/exe", n < 0 ? errno : ENAMETOOLONG);
    // The file itself, even when its name has gone meanwhile.
    Descrittore eseguibile(::open("/proc/self/exe", O_PATH | O_CLOEXEC));
    if (eseguibile.fd < 0)
        return risposta(Controllo::Esito::Illeggibile, "/proc/self/exe", errno);
    return controllaPercorso(QByteArray(percorso, int(n)), eseguibile.fd);
}

QByteArray rifiutoAvvio(const Controllo &c)
{
    const QByteArray inizio = "Quorvale non viene avviato: ";
    const bool file = c.esito == Controllo::Esito::AltriScrivono && !S_ISDIR(c.stato.st_mode);
    switch (c.esito) {
    case Controllo::Esito::Sicuro:
        return QByteArray();
    case Controllo::Esito::AltriScrivono:
        return inizio + (file ? "il file " : "la cartella ") + c.dove + (file ? " può essere modificato" : " può essere modificata")
               + " da utenti diversi da chi avvia il programma e dall'amministratore, che potrebbero aver sostituito il "
                 "programma. Installarlo con scripts/install in una cartella in cui possono scrivere soltanto chi lo "
                 "installa e l'amministratore, e avviarlo da lì.";
    case Controllo::Esito::Collegamento:
    case Controllo::Esito::Cambiato:
        return inizio + "il programma " + c.dove + " è stato spostato o sostituito durante l'avvio: avviarlo di nuovo.";
    case Controllo::Esito::Illeggibile:
        break;
    }
    return inizio + "impossibile verificare " + c.dove + " (" + std::strerror(c.errore)
           + "), da cui dipende che nessun altro utente abbia potuto modificare il programma.";
}

void escludiCartellaEseguibile()
{
    // The toolkit adds the executable's folder to the plugin folders when
    // the application object is made, unless a list set beforehand took
    // that folder out of the defaults: so it is made one of the defaults
    // (through the variable the defaults are read from, put back at once)
    // and then removed. The start-time test watches that no plugin folder
    // beside the executable is ever opened.
    char percorso[4096];
    const ssize_t n = ::readlink("/proc/self/exe", percorso, sizeof percorso);
    if (n <= 0 || size_t(n) >= sizeof percorso)
        return;
    const QByteArray eseguibile(percorso, int(n));
    const QByteArray sua = eseguibile.left(std::max<qsizetype>(eseguibile.lastIndexOf('/'), 1));
    const char *const variabile = "QT_PLUGIN_PATH";
    const bool data = qEnvironmentVariableIsSet(variabile);
    const QByteArray utente = qgetenv(variabile);
    qputenv(variabile, utente.isEmpty() ? sua : sua + ':' + utente);
    QCoreApplication::libraryPaths();
    if (data)
        qputenv(variabile, utente);
    else
        qunsetenv(variabile);
    QCoreApplication::removeLibraryPath(QFile::decodeName(sua));
}

} // namespace cartella
