#include "file/programfolder.h"

#include "file/altrui.h"
#include "file/descrittore.h"
#include "file/nomefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>

#include <fcntl.h>
#include <unistd.h>

namespace cartella {

namespace {
QString g_dati;
QString g_propri;
// The working folder the program was started in (empty: not known), once
// it has been left.
QString g_lavoro;
bool g_lavoroLasciato = false;

// The folder of the executable, as the system knows it, its name as the
// bytes are (the toolkit's own would read a byte that is no UTF-8 as
// another character); empty when it cannot tell.
QString cartellaEseguibile()
{
    const QByteArray eseguibile = percorsoEseguibile();
    const qsizetype barra = eseguibile.lastIndexOf('/');
    if (barra < 0)
        return QString();
    return QDir::cleanPath(nomefile::daSistema(barra == 0 ? QByteArray("/") : eseguibile.left(barra)));
}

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
    if (::fstat(fd, &c.stato) != 0) {
        const int errore = errno;
        return risposta(Controllo::Esito::Illeggibile, dove, errore);
    }
    return c;
}

QByteArray percorsoDi(const QList<QByteArray> &nomi, qsizetype quanti)
{
    QByteArray p;
    for (qsizetype i = 0; i < quanti; ++i)
        p += '/' + nomi.at(i);
    return p.isEmpty() ? QByteArray("/") : p;
}

// The working folder as the system knows it; empty when it cannot tell.
QByteArray cartellaDiLavoroAttuale()
{
    for (size_t dimensione = 4096; dimensione <= (size_t(1) << 20); dimensione *= 2) {
        QByteArray b(qsizetype(dimensione), '\0');
        if (::getcwd(b.data(), dimensione)) {
            b.truncate(qsizetype(std::strlen(b.constData())));
            // Anything but an absolute path (a folder out of reach) is no
            // base for a name.
            return b.startsWith('/') ? b : QByteArray();
        }
        if (errno != ERANGE)
            break;
    }
    return QByteArray();
}

// The working folder the program moves to: the user's home folder, as the
// user database gives it, when nobody but the user and the superuser may
// have written it or a folder above it.
bool vaiACasa()
{
    const QByteArray casa = altrui::casaUtente(::geteuid());
    if (!casa.startsWith('/'))
        return false;
    Descrittore fd(::open(casa.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return fd.fd >= 0 && controllaPercorso(casa, fd.fd).sicuro() && ::fchdir(fd.fd) == 0;
}

} // namespace

QString dati()
{
    return g_dati.isEmpty() ? cartellaEseguibile() : g_dati;
}

void impostaDati(const QString &percorso)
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

bool datiConIlProgramma()
{
    return QDir::cleanPath(dati()) == QDir::cleanPath(propri());
}

QByteArray percorsoEseguibile()
{
    struct Letto
    {
        QByteArray percorso;
        int errore = 0;
    };
    static const Letto letto = [] {
        Letto l;
        l.percorso = destinazioneCollegamento(AT_FDCWD, "/proc/self/exe");
        l.errore = l.percorso.isEmpty() ? errno : 0;
        return l;
    }();
    errno = letto.errore;
    return letto.percorso;
}

QString lasciaCartellaDiLavoro(int argc, char **argv)
{
    const QByteArray lavoro = cartellaDiLavoroAttuale();
    g_lavoro = nomefile::daSistema(lavoro);
    g_lavoroLasciato = true;
    // The root folder can always be entered.
    const bool altrove = vaiACasa() || ::chdir("/") == 0;
    Q_UNUSED(altrove)
    if (argv && !lavoro.isEmpty()) {
        // The rewritten arguments live as long as the process.
        static std::list<QByteArray> assoluti;
        for (int i = 1; i < argc; ++i) {
            const QByteArray a(argv[i]);
            if (a.isEmpty() || a.startsWith('-') || a.startsWith('/'))
                continue;
            assoluti.push_back(nomefile::perSistema(daCartellaDiLavoro(nomefile::daSistema(a))));
            argv[i] = assoluti.back().data();
        }
    }
    return g_lavoro;
}

QString daCartellaDiLavoro(const QString &nome)
{
    if (QDir::isAbsolutePath(nome))
        return nome;
    const QString lavoro = g_lavoroLasciato ? g_lavoro : nomefile::daSistema(cartellaDiLavoroAttuale());
    if (lavoro.isEmpty())
        return QString();
    return QDir::cleanPath(lavoro + QLatin1Char('/') + nome);
}

namespace {

Controllo controllaOgniPasso(const QByteArray &percorso, int atteso, bool soloIlCammino)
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
    if (cartella.fd < 0) {
        const int errore = errno;
        return risposta(Controllo::Esito::Illeggibile, "/", errore);
    }
    if (altrui::scrivibileDaAltri(cartella.fd))
        return altriScrivono("/", cartella.fd);
    Descrittore contenitore; // the folder holding the current component
    for (qsizetype i = 0; i < nomi.size(); ++i) {
        const QByteArray qui = percorsoDi(nomi, i + 1);
        Descrittore passo(::openat(cartella.fd, nomi.at(i).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (passo.fd < 0) {
            const int errore = errno;
            return risposta(Controllo::Esito::Illeggibile, qui, errore);
        }
        struct stat st;
        if (::fstat(passo.fd, &st) != 0) {
            const int errore = errno;
            return risposta(Controllo::Esito::Illeggibile, qui, errore);
        }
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
    if (::fstat(cartella.fd, &fine) != 0) {
        const int errore = errno;
        return risposta(Controllo::Esito::Illeggibile, percorso, errore);
    }
    if (atteso >= 0) {
        struct stat a;
        if (::fstat(atteso, &a) != 0) {
            const int errore = errno;
            return risposta(Controllo::Esito::Illeggibile, percorso, errore);
        }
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

} // namespace

Controllo controllaPercorso(const QByteArray &percorso, int atteso, bool soloIlCammino)
{
    Controllo c = controllaOgniPasso(percorso, atteso, soloIlCammino);
    c.percorso = percorso;
    return c;
}

Controllo controllaEseguibile()
{
    const QByteArray percorso = percorsoEseguibile();
    if (percorso.isEmpty()) {
        const int errore = errno;
        return risposta(Controllo::Esito::Illeggibile, "/proc/self/exe", errore);
    }
    // The file itself, even when its name has gone meanwhile.
    Descrittore eseguibile(::open("/proc/self/exe", O_PATH | O_CLOEXEC));
    if (eseguibile.fd < 0) {
        const int errore = errno;
        return risposta(Controllo::Esito::Illeggibile, "/proc/self/exe", errore);
    }
    return controllaPercorso(percorso, eseguibile.fd);
}

QByteArray rifiutoAvvio(const Controllo &c)
{
    const QByteArray inizio = "Quorvale non viene avviato: ";
    // What a colleague does, and whoever has the sources.
    const QByteArray cheFare
        = " Avviare la copia di Quorvale installata dall'amministratore (nel menu delle applicazioni, la voce "
          "\"Quorvale\" seguita dalla cartella dei dati tra parentesi) o rivolgersi all'amministratore. Chi ha i "
          "sorgenti del programma lo installi con scripts/install in una cartella in cui possono scrivere soltanto "
          "chi lo installa e l'amministratore, e lo avvii da lì.";
    const QByteArray riprovare = " Avviarlo di nuovo; se il messaggio si ripete, rivolgersi all'amministratore.";
    const bool ilProgramma = c.dove == c.percorso;
    // Each path as a message shows it, marked as a path.
    const QByteArray dove = nomefile::inMessaggio(c.dove).toUtf8();
    const QByteArray percorso = nomefile::inMessaggio(c.percorso).toUtf8();
    switch (c.esito) {
    case Controllo::Esito::Sicuro:
        return QByteArray();
    case Controllo::Esito::AltriScrivono:
        return inizio
               + (S_ISDIR(c.stato.st_mode) ? "la cartella " + dove + " può essere modificata"
                                           : "il programma " + dove + " può essere modificato")
               + " da utenti diversi da chi avvia il programma e dall'amministratore, che potrebbero aver sostituito "
                 "il programma."
               + cheFare;
    case Controllo::Esito::Collegamento:
        return inizio
               + (ilProgramma ? "al posto del programma " + dove + " ora c'è un collegamento simbolico"
                              : "al posto della cartella " + dove + ", sul percorso del programma " + percorso
                                    + ", ora c'è un collegamento simbolico")
               + ": il programma è stato spostato o sostituito durante l'avvio." + riprovare;
    case Controllo::Esito::Cambiato:
        return inizio + "il programma " + dove + " è stato spostato o sostituito durante l'avvio." + riprovare;
    case Controllo::Esito::Illeggibile:
        break;
    }
    return inizio + "impossibile verificare " + dove + " (" + std::strerror(c.errore)
           + "), da cui dipende che nessun altro utente abbia potuto modificare il programma." + cheFare;
}

QString titoloRifiutoAvvio()
{
    return QStringLiteral("Quorvale non avviato");
}

void escludiCartellaEseguibile()
{
    // The toolkit adds the executable's folder to the plugin folders when
    // the application object is made, unless a list set beforehand took
    // that folder out of the defaults: so it is made one of the defaults
    // (through the variable the defaults are read from, put back at once)
    // and then removed. The start-time test watches that no plugin folder
    // beside the executable is ever opened.
    const QByteArray eseguibile = percorsoEseguibile();
    if (eseguibile.isEmpty())
        return;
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
    // Named as the toolkit named it when it read the variable.
    QCoreApplication::removeLibraryPath(QFile::decodeName(sua));
}

} // namespace cartella
