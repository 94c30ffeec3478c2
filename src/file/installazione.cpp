#include "file/installazione.h"

#include "file/altrui.h"
#include "file/cammino.h"
#include "file/archiviofile.h"
#include "file/descrittore.h"
#include "file/nomefile.h"
#include "file/programfolder.h"
#include "file/safefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>

#include <acl/libacl.h>
#include <sys/acl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace installazione {

namespace {

const QString kPrefissoInstallazione = QStringLiteral(".quorvale-install.");
// What an install killed half-way left is removed by a later one, once it
// is this old.
constexpr time_t kEtaRimasti = 10 * 60;
// The longest of the build's files that is read: far beyond the program's
// executable, its guide and its form.
constexpr qint64 kByteFileProgramma = qint64(1) << 30;

QString spiega(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

using altrui::nomeGruppo;
using altrui::nomeUtente;

// A path's bytes, and the path as a message shows it.
QByteArray nativo(const QString &percorso) { return nomefile::perSistema(percorso); }
QString mostrato(const QString &percorso) { return nomefile::mostrato(percorso); }

// Where the symbolic link nome of the open folder cartella leads, as a
// message shows it ("?" when it cannot be read).
QString destinazioneMostrata(int cartella, const QByteArray &nome)
{
    const QByteArray d = destinazioneCollegamento(cartella, nome.constData());
    return d.isEmpty() ? QStringLiteral("?") : nomefile::mostrato(d);
}

// What stands at nome in the open folder cartella, when the walk could not
// reach it as a folder (numero: why).
QString descriviNonCartella(int cartella, const QByteArray &nome, const QString &percorso, int numero)
{
    struct stat st;
    if (::fstatat(cartella, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return QStringLiteral("%1: %2").arg(mostrato(percorso), spiega(errno));
    if (S_ISLNK(st.st_mode)) {
        const QString dove = destinazioneMostrata(cartella, nome);
        if (numero == EACCES)
            return QStringLiteral("%1 is a symbolic link of user %2 to %3, which is not followed: only a link of "
                                  "yours, of root or of the owner of what it leads to is")
                .arg(mostrato(percorso), nomeUtente(st.st_uid), dove);
        if (numero == ENOENT)
            return QStringLiteral("%1 is a symbolic link to %2, which does not exist: remove the link, or make "
                                  "the folder it leads to")
                .arg(mostrato(percorso), dove);
        return QStringLiteral("%1 is a symbolic link to %2, which is not a folder (%3)")
            .arg(mostrato(percorso), dove, spiega(numero));
    }
    if (S_ISREG(st.st_mode))
        return QStringLiteral("%1 is a file, not a folder: move it away or choose another folder")
            .arg(mostrato(percorso));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a folder (a pipe, a socket or a device)").arg(mostrato(percorso));
    return QStringLiteral("%1: %2").arg(mostrato(percorso), spiega(numero));
}

// Whether a folder may be made in the open folder sopra (its path).
using Creabile = std::function<bool(int sopra, const QString &percorso, QString *errore)>;

// What raggiungi hands back, judging only, for a folder that is missing and
// would be made.
constexpr int kDaFare = -2;

// Reaches the folder percorso names through the walker (a link under its
// rule), making what is missing with the mode modo (under the user's mask),
// one folder at a time, each relative to the folder above it, once creabile
// (when given) allows it. A descriptor (O_PATH), or -1 with *errore. With
// soloGiudica, nothing is made: a missing folder that would be made (the
// first of them allowed by creabile) gives kDaFare.
int raggiungi(const QString &percorso, mode_t modo, QString *errore, const Creabile &creabile = {},
              bool soloGiudica = false)
{
    int fd = cammino::apriCartella(percorso);
    if (fd >= 0)
        return fd;
    int numero = errno;
    const QFileInfo fi(percorso);
    const QString padre = fi.path();
    if (padre == percorso || fi.fileName().isEmpty()) {
        *errore = QStringLiteral("%1: %2").arg(mostrato(percorso), spiega(numero));
        return -1;
    }
    const int su = raggiungi(padre, modo, errore, creabile, soloGiudica);
    if (su == kDaFare)
        return kDaFare; // made inside a folder of the install's own
    const Descrittore sopra(su);
    if (sopra.fd < 0)
        return -1;
    const QByteArray nome = nativo(fi.fileName());
    if (numero == ENOENT) {
        // The rule is asked before anything is made.
        if (creabile && !creabile(sopra.fd, padre, errore))
            return -1;
        struct stat st;
        if (soloGiudica && ::fstatat(sopra.fd, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
            && errno == ENOENT)
            return kDaFare;
        if (!soloGiudica && ::mkdirat(sopra.fd, nome.constData(), modo) != 0 && errno != EEXIST) {
            *errore = QStringLiteral("cannot make the folder %1: %2").arg(mostrato(percorso), spiega(errno));
            return -1;
        }
    }
    fd = cammino::apriCartella(percorso);
    if (fd >= 0)
        return fd;
    numero = errno;
    *errore = descriviNonCartella(sopra.fd, nome, percorso, numero);
    return -1;
}

// Whether the open folder, as the system reaches it, and every folder
// above it, are written by nobody but this user and the superuser; else
// *errore says which and why, after cosa (what is refused). With
// soloIlCammino, only its name is asked about, not what it holds.
bool soloNostra(int fd, const QString &percorso, const QString &cosa, QString *errore, bool soloIlCammino = false)
{
    const QByteArray reale = percorsoReale(fd);
    if (reale.isEmpty()) {
        *errore = QStringLiteral("%1: cannot tell where %2 lies (/proc is needed)").arg(cosa, mostrato(percorso));
        return false;
    }
    const cartella::Controllo c = cartella::controllaPercorso(reale, fd, soloIlCammino);
    const QString dove = nomefile::mostrato(c.dove);
    switch (c.esito) {
    case cartella::Controllo::Esito::Sicuro:
        return true;
    case cartella::Controllo::Esito::AltriScrivono: {
        const uid_t io = altrui::esecutore();
        QString perche;
        if (c.stato.st_uid != io && c.stato.st_uid != 0)
            perche = QStringLiteral("belongs to user %1").arg(nomeUtente(c.stato.st_uid));
        else
            perche = QStringLiteral("may be written by users other than you and root (mode %1, group %2%3)")
                         .arg(c.stato.st_mode & 07777, 4, 8, QLatin1Char('0'))
                         .arg(nomeGruppo(c.stato.st_gid),
                              S_ISDIR(c.stato.st_mode) ? QStringLiteral(", or an ACL") : QString());
        *errore = QStringLiteral("%1: %2 %3, so another user could replace what is put there. Choose a folder "
                                 "that only you may write, with only folders of yours or of root above it")
                      .arg(cosa, dove, perche);
        return false;
    }
    case cartella::Controllo::Esito::Collegamento:
    case cartella::Controllo::Esito::Cambiato:
        *errore = QStringLiteral("%1: %2 changed while it was checked: try again").arg(cosa, mostrato(percorso));
        return false;
    case cartella::Controllo::Esito::Illeggibile:
        break;
    }
    *errore = QStringLiteral("%1: cannot check %2: %3").arg(cosa, dove, spiega(c.errore));
    return false;
}

// The rule for making a folder of the program (or of the menu): the folder
// above must be safe on its way, and let no one else replace the new
// folder's name (the sticky bit protecting it counts), so that nothing is
// made where the install would then refuse to go on.
Creabile creabilePrivata(const QString &cosa, mode_t modo)
{
    return [cosa, modo](int sopra, const QString &percorso, QString *errore) {
        if (!soloNostra(sopra, percorso, cosa, errore, true))
            return false;
        struct stat cartella;
        if (::fstat(sopra, &cartella) != 0) {
            *errore = QStringLiteral("%1: %2").arg(mostrato(percorso), spiega(errno));
            return false;
        }
        struct stat nuova {};
        nuova.st_uid = altrui::esecutore();
        nuova.st_gid = cartella.st_gid;
        nuova.st_mode = S_IFDIR | modo;
        if (!altrui::scrivibileDaAltri(nuova, &cartella))
            return true;
        *errore = QStringLiteral("%1: a folder made in %2 could be replaced by other users (%2 has mode %3, group "
                                 "%4). Choose a folder that only you may write, with only folders of yours or of "
                                 "root above it")
                      .arg(cosa, mostrato(percorso))
                      .arg(cartella.st_mode & 07777, 4, 8, QLatin1Char('0'))
                      .arg(nomeGruppo(cartella.st_gid));
        return false;
    };
}

bool scriviTuttoFd(int fd, const QByteArray &dati)
{
    qsizetype fatto = 0;
    while (fatto < dati.size()) {
        const ssize_t n = ::write(fd, dati.constData() + fatto, size_t(dati.size() - fatto));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        fatto += n;
    }
    return ::fsync(fd) == 0;
}

// Gives the new file fd the group of the open folder cartella: a change
// the system refuses is an error (the file would not be the group's), and
// *rifiuto is then its errno.
bool gruppoDellaCartella(int fd, int cartella, int *rifiuto)
{
    struct stat f;
    struct stat c;
    if (::fstat(fd, &f) != 0 || ::fstat(cartella, &c) != 0)
        return false;
    if (f.st_gid == c.st_gid)
        return true;
    if (::fchown(fd, uid_t(-1), c.st_gid) == 0)
        return true;
    *rifiuto = errno;
    return false;
}

QString gruppoRifiutato(const QString &file, int cartella, int numero)
{
    struct stat c {};
    ::fstat(cartella, &c);
    return QStringLiteral("cannot give %1 the group %2 of its folder: you are not a member of %2 (%3)")
        .arg(mostrato(file), nomeGruppo(c.st_gid), spiega(numero));
}

// What stands at nome in the open folder cartella, which the install did
// not make, when it is not a file the program can use there: a password
// store the walker reaches (a link under its rule, to a plain file with one
// name, no larger than a store). Empty when it is one.
QString nonUnArchivio(int cartella, const QString &percorsoCartella, const QString &nome)
{
    const QString file = QDir(percorsoCartella).filePath(nome);
    const QByteArray n = nativo(nome);
    // From the folder held, never looked up again by its path, under the
    // walker's rule for a link there.
    cammino::Posto posto;
    const Descrittore fd(cammino::raggiungi(cartella, n, &posto)
                             ? filesicuro::apriInLettura(posto, archiviopassword::kByteMassimi)
                             : -1);
    if (fd.fd >= 0)
        return QString();
    const int numero = errno;
    struct stat st;
    QString cosa;
    if (::fstatat(cartella, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        cosa = spiega(errno);
    else if (S_ISLNK(st.st_mode)) {
        cosa = QStringLiteral("a symbolic link of user %1 to %2 (%3)")
                   .arg(nomeUtente(st.st_uid), destinazioneMostrata(cartella, n), spiega(numero));
    } else if (S_ISDIR(st.st_mode))
        cosa = QStringLiteral("a folder");
    else if (!S_ISREG(st.st_mode))
        cosa = QStringLiteral("a pipe, a socket or a device");
    else
        cosa = spiega(numero);
    return QStringLiteral("no password store was made in %1: %2 is there already and is not one the program can "
                          "use (%3). The program will not start on %1 until it is removed: have it removed, then "
                          "install again")
        .arg(mostrato(percorsoCartella), mostrato(file), cosa);
}

QString apertoDallAcl(const QString &file)
{
    return QStringLiteral("%1 would be writable by users other than you and root (a default ACL of its folder?): "
                          "remove the folder's default ACL (setfacl -k FOLDER)")
        .arg(mostrato(file));
}

// Whether a file the install makes in the open folder cartella would be
// writable by others through the folder's default ACL: foreseen, for a
// judgement that makes nothing, from the entries a new file takes (read
// and write; the mask, where there is one, is the group's class).
bool aclApreINuovi(int cartella)
{
    struct stat c;
    if (::fstat(cartella, &c) != 0)
        return true;
    acl_t a = acl_get_file(percorsoDescrittore(cartella).constData(), ACL_TYPE_DEFAULT);
    if (!a)
        return false;
    mode_t bit = 0;
    mode_t gruppo = 0;
    mode_t maschera = 0;
    bool conMaschera = false;
    bool esteso = false;
    acl_entry_t voce;
    for (int quale = ACL_FIRST_ENTRY; acl_get_entry(a, quale, &voce) == 1; quale = ACL_NEXT_ENTRY) {
        acl_tag_t tipo;
        acl_permset_t permessi;
        if (acl_get_tag_type(voce, &tipo) != 0 || acl_get_permset(voce, &permessi) != 0)
            continue;
        const mode_t rw = (acl_get_perm(permessi, ACL_READ) == 1 ? 4 : 0) | (acl_get_perm(permessi, ACL_WRITE) == 1 ? 2 : 0);
        switch (tipo) {
        case ACL_USER_OBJ:
            bit |= rw << 6;
            break;
        case ACL_GROUP_OBJ:
            gruppo = rw;
            break;
        case ACL_MASK:
            maschera = rw;
            conMaschera = true;
            break;
        case ACL_OTHER:
            bit |= rw;
            break;
        default:
            esteso = true;
        }
    }
    acl_free(a);
    struct stat nuovo {};
    nuovo.st_uid = altrui::esecutore();
    nuovo.st_gid = c.st_gid;
    nuovo.st_mode = S_IFREG | bit | ((conMaschera ? maschera : gruppo) << 3);
    return altrui::scrivibileDaAltri(nuovo, nullptr, esteso);
}

// Makes the file nome in the open folder cartella (named percorsoCartella)
// new, as the program makes its files, with dati in it; with eseguibile,
// runnable by every class that may read it. With sostituisci (a file of
// the program, in the installer's own folder), it replaces what stands at
// nome in one rename, and must be writable by nobody else; without, a file
// already there stays and *esisteva says so.
bool scriviFile(int cartella, const QString &percorsoCartella, const QString &nome, const QByteArray &dati,
                bool eseguibile, bool sostituisci, QString *errore, bool *esisteva = nullptr)
{
    const QString file = QDir(percorsoCartella).filePath(nome);
    QByteArray temporaneo;
    if (sostituisci)
        temporaneo = nativo(kPrefissoInstallazione + nome + QLatin1Char('.') + filesicuro::parteCasuale());
    const QByteArray nomeNuovo = sostituisci ? temporaneo : nativo(nome);
    int rifiuto = 0;
    const Descrittore nuovo(filesicuro::creaNuovo(cartella, nomeNuovo, filesicuro::Uso::Dati, [&](int fd) {
        return gruppoDellaCartella(fd, cartella, &rifiuto) && scriviTuttoFd(fd, dati);
    }));
    if (nuovo.fd < 0) {
        const int numero = errno;
        if (!sostituisci && numero == EEXIST && esisteva) {
            *esisteva = true;
            return true;
        }
        *errore = rifiuto ? gruppoRifiutato(file, cartella, rifiuto)
                          : QStringLiteral("cannot write %1: %2").arg(mostrato(file), spiega(numero));
        return false;
    }
    const auto togli = [&] {
        if (sostituisci)
            ::unlinkat(cartella, temporaneo.constData(), 0);
    };
    struct stat st;
    if (::fstat(nuovo.fd, &st) != 0
        || (eseguibile && ::fchmod(nuovo.fd, (st.st_mode & 07777) | ((st.st_mode & 0444) >> 2)) != 0)) {
        *errore = QStringLiteral("cannot set the mode of %1: %2").arg(mostrato(file), spiega(errno));
        togli();
        return false;
    }
    // A program's file is judged by the outcome: a default ACL of the
    // folder may have opened it to others.
    if (sostituisci && altrui::scrivibileDaAltri(nuovo.fd, cartella)) {
        *errore = apertoDallAcl(file);
        togli();
        return false;
    }
    if (sostituisci && ::renameat(cartella, temporaneo.constData(), cartella, nativo(nome).constData()) != 0) {
        *errore = QStringLiteral("cannot replace %1: %2").arg(mostrato(file), spiega(errno));
        togli();
        return false;
    }
    if (esisteva)
        *esisteva = false;
    return true;
}

// Removes what installs killed half-way left in the installer's own
// folder: plain files named exactly as scriviFile names its temporary
// files, for the files it installs, old enough not to be another install's
// at work.
void rimuoviRimasti(int cartella, const QStringList &nomi)
{
    QStringList alternative;
    for (const QString &n : nomi)
        alternative << QRegularExpression::escape(n);
    const QRegularExpression forma(QStringLiteral("^%1(%2)\\.[A-Za-z0-9]{6}$")
                                       .arg(QRegularExpression::escape(kPrefissoInstallazione),
                                            alternative.join(QLatin1Char('|'))));
    const time_t ora = std::time(nullptr);
    for (const QByteArray &nome : filesicuro::nomiNellaCartella(cartella)) {
        if (!forma.match(nomefile::daSistema(nome)).hasMatch())
            continue;
        struct stat st;
        if (::fstatat(cartella, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && ora - st.st_mtime >= kEtaRimasti)
            ::unlinkat(cartella, nome.constData(), 0);
    }
}

void sincronizza(int cartella)
{
    const int fd = ::openat(cartella, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// An argument of a desktop entry's Exec key, quoted as the freedesktop.org
// Desktop Entry format asks, then escaped as every string value is.
QString argomentoExec(const QString &a)
{
    static const QString riservati = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString r;
    bool cita = false;
    for (QChar c : a) {
        if (riservati.contains(c))
            cita = true;
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            r += QLatin1Char('\\');
        r += c;
    }
    if (cita)
        r = QLatin1Char('"') + r + QLatin1Char('"');
    else
        r = a;
    return r.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

QString valoreStringa(const QString &v)
{
    return QString(v).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

bool scrivibileInVoce(const QString &v)
{
    for (QChar c : v)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

} // namespace

QStringList fileDelProgramma()
{
    return {QStringLiteral("quorvale"), QStringLiteral("Guida.pdf"), QStringLiteral("F24_ICI_predeterminato.pdf"),
            kIcona};
}

namespace {

// The data folder as the entry's title shows it: the home folder as ~.
QString mostrata(const QString &dati, const QString &casa)
{
    const QString c = QDir::cleanPath(casa);
    if (!casa.isEmpty() && c != QLatin1String("/") && dati.startsWith(c + QLatin1Char('/')))
        return QStringLiteral("~") + dati.mid(c.size());
    return dati;
}

bool propriaDelSingolo(const QString &dati, const QString &casa)
{
    return !casa.isEmpty() && dati == QDir::cleanPath(casa) + QStringLiteral("/Quorvale");
}

} // namespace

QString nomeVoceMenu(const QString &dati, const QString &casa)
{
    const QString d = QDir::cleanPath(dati);
    if (propriaDelSingolo(d, casa))
        return kVoceMenu;
    // The path, one name per folder level: letters and digits stay, a
    // slash is "-", every other byte "_" and its hex digits, so that two
    // folders never share a name. A path too long for a file name is cut,
    // and the digest of the whole tells it apart.
    QByteArray nome = "quorvale";
    for (const char c : nativo(d)) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            nome += c;
        else if (c == '/')
            nome += '-';
        else
            nome += '_' + QByteArray(1, c).toHex();
    }
    constexpr qsizetype kLunghezza = 200;
    if (nome.size() > kLunghezza)
        nome = nome.left(kLunghezza) + '_'
               + QCryptographicHash::hash(nativo(d), QCryptographicHash::Sha256).toHex().left(16);
    return QString::fromLatin1(nome) + QStringLiteral(".desktop");
}

QString titoloVoceMenu(const QString &dati, const QString &casa)
{
    const QString d = QDir::cleanPath(dati);
    if (propriaDelSingolo(d, casa))
        return QStringLiteral("Quorvale");
    return QStringLiteral("Quorvale (%1)").arg(mostrata(d, casa));
}

QByteArray voceMenu(const QString &eseguibile, const QString &dati, const QString &icona, const QString &titolo)
{
    if (!scrivibileInVoce(eseguibile) || !scrivibileInVoce(dati) || !scrivibileInVoce(icona)
        || !scrivibileInVoce(titolo))
        return QByteArray();
    QString exec = argomentoExec(eseguibile);
    if (!dati.isEmpty())
        exec += QLatin1Char(' ') + argomentoExec(dati);
    const QString voce = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "GenericName=Versamenti ICI\n"
                                        "Comment=Bollettini postali, modello F24 e archivi dei versamenti ICI\n"
                                        "Icon=%2\n"
                                        "TryExec=%3\n"
                                        "Exec=%4\n"
                                        "Terminal=false\n"
                                        "Categories=Office;Finance;\n")
                             .arg(valoreStringa(titolo), valoreStringa(icona), valoreStringa(eseguibile),
                                  valoreStringa(exec));
    return voce.toUtf8();
}

namespace {

// The data files a folder of the program holds as its users work: such a
// folder given as the program folder is an earlier version's shared one.
bool tieneDati(int cartella)
{
    static const QRegularExpression dati(
        QStringLiteral("^([0-9]{4}\\.ccp|Intestatari\\.idb|Esecutori\\.edb|Cedolarini\\.ini|unins000\\.dll|\\.quorvale\\.lock)$"));
    const QList<QByteArray> nomi = filesicuro::nomiNellaCartella(cartella);
    return std::any_of(nomi.cbegin(), nomi.cend(),
                       [](const QByteArray &nome) { return dati.match(nomefile::daSistema(nome)).hasMatch(); });
}

// Judges the program folder, open: soloNostra, and for a folder that holds
// data (a folder an earlier version shared with the program inside), where
// the program belongs instead.
bool programmaQui(int cartella, const QString &programma, const QString &fuori, QString *errore)
{
    if (soloNostra(cartella, programma, fuori, errore))
        return true;
    if (tieneDati(cartella))
        *errore += QStringLiteral(".\n%1 holds the data of an earlier install that shared the program with them: "
                                  "move it as the README's \"Moving from an earlier shared folder\" says. It "
                                  "becomes the data folder of a program installed apart, where only root writes "
                                  "(for instance sudo scripts/install --data %1 /opt/quorvale); then the old "
                                  "program's files are removed from it and it is closed to users outside its group")
                       .arg(mostrato(programma));
    return false;
}

QString fuoriDa(const QString &programma)
{
    return QStringLiteral("the program is not installed into %1").arg(mostrato(programma));
}

// The entry formerly written as quorvale.desktop for this very install
// (the same Exec line), replaced by its own: removed, so that it neither
// shows twice nor hides another install's entry of that name.
void togliVoceVecchia(int cartellaMenu, const QByteArray &voce)
{
    QByteArray exec;
    for (const QByteArray &riga : voce.split('\n'))
        if (riga.startsWith("Exec="))
            exec = riga;
    const QByteArray nome = nativo(kVoceMenu);
    struct stat st;
    const Descrittore fd(filesicuro::apriRegolare(cartellaMenu, nome, O_RDONLY, &st));
    if (fd.fd < 0 || exec.isEmpty() || st.st_size > 65536)
        return;
    QByteArray vecchia(qsizetype(st.st_size), '\0');
    if (::pread(fd.fd, vecchia.data(), size_t(vecchia.size()), 0) != st.st_size)
        return;
    if (vecchia.split('\n').contains(exec))
        ::unlinkat(cartellaMenu, nome.constData(), 0);
}

// Whether the menu entry of r can name its folders: an entry is UTF-8, so
// an install that writes one is refused, before anything is made, for a
// folder whose name is not (a Latin-1 name from an old disk, say), rather
// than name another folder.
bool nominabileNelMenu(const Richiesta &r, QString *errore)
{
    if (r.menu.isEmpty())
        return true;
    const auto nominabile = [&](const QString &cartella, const char *cosa, const char *altrimenti) {
        if (nomefile::inUtf8(cartella))
            return true;
        *errore = QStringLiteral("%1, the %2, has a name that is not valid UTF-8 (a byte of another encoding, as names "
                                 "from old disks and archives have), and the menu entry that the install writes, "
                                 "which is UTF-8, cannot name it: nothing was installed. Rename it to a name in UTF-8 "
                                 "(with mv) and install naming it so%3")
                      .arg(mostrato(cartella), QLatin1String(cosa), QLatin1String(altrimenti));
        return false;
    };
    return nominabile(QDir::cleanPath(r.programma), "program folder", ", or choose another program folder")
           && (r.dati.isEmpty() || nominabile(QDir::cleanPath(r.dati), "data folder", ""));
}

} // namespace

bool verifica(const Richiesta &r, QString *errore)
{
    if (!nominabileNelMenu(r, errore))
        return false;
    const mode_t maschera = filesicuro::mascheraCreazione();
    const QString programma = QDir::cleanPath(r.programma);
    const QString fuori = fuoriDa(programma);
    const int fd = raggiungi(programma, 0755 & ~maschera, errore, creabilePrivata(fuori, 0755 & ~maschera), true);
    if (fd == -1)
        return false;
    if (fd >= 0) {
        const Descrittore cartella(fd);
        if (!programmaQui(cartella.fd, programma, fuori, errore))
            return false;
        if (aclApreINuovi(cartella.fd)) {
            *errore = apertoDallAcl(QDir(programma).filePath(fileDelProgramma().constFirst()));
            return false;
        }
    }
    if (r.dati.isEmpty())
        return true;
    const Descrittore dati(raggiungi(QDir::cleanPath(r.dati), 0777 & ~maschera, errore, {}, true));
    return dati.fd != -1;
}

bool installa(const Richiesta &r, QString *errore, QStringList *avvisi)
{
    if (!nominabileNelMenu(r, errore))
        return false;
    // The build's files, read through the walker: a link there that is not
    // the builder's own leads nowhere.
    QList<QPair<QString, QByteArray>> propri;
    const auto leggiDellaBuild = [&](const QString &file, QByteArray *dati, qint64 massimo) {
        if (filesicuro::leggiTutto(file, dati, massimo))
            return true;
        *errore = errno == ENOENT
                      ? QStringLiteral("%1 is missing: build the program first (scripts/build quorvale)")
                            .arg(mostrato(file))
                      : QStringLiteral("cannot read %1: %2").arg(mostrato(file), spiega(errno));
        return false;
    };
    for (const QString &nome : fileDelProgramma()) {
        QByteArray dati;
        if (!leggiDellaBuild(QDir(r.origine).filePath(nome), &dati, kByteFileProgramma))
            return false;
        propri.append({nome, dati});
    }
    QByteArray password;
    if (!leggiDellaBuild(r.archivio, &password, archiviopassword::kByteMassimi))
        return false;
    const mode_t maschera = filesicuro::mascheraCreazione();

    const QString programma = QDir::cleanPath(r.programma);
    const QString fuori = fuoriDa(programma);
    const Descrittore cartella(
        raggiungi(programma, 0755 & ~maschera, errore, creabilePrivata(fuori, 0755 & ~maschera)));
    if (cartella.fd < 0 || !programmaQui(cartella.fd, programma, fuori, errore))
        return false;
    QStringList nomi;
    for (const auto &p : std::as_const(propri))
        nomi << p.first;
    rimuoviRimasti(cartella.fd, nomi + QStringList{kVoceMenu});
    for (const auto &[nome, dati] : std::as_const(propri))
        if (!scriviFile(cartella.fd, programma, nome, dati, nome == fileDelProgramma().constFirst(), true, errore))
            return false;
    sincronizza(cartella.fd);

    // The password store, only where the data folder has none: made new
    // there, never replacing anything. What stands at its name must be a
    // store the program can use.
    const QString dati = r.dati.isEmpty() ? programma : QDir::cleanPath(r.dati);
    const Descrittore cartellaDati(r.dati.isEmpty() ? ::fcntl(cartella.fd, F_DUPFD_CLOEXEC, 0)
                                                     : raggiungi(dati, 0777 & ~maschera, errore));
    if (cartellaDati.fd < 0)
        return false;
    bool esisteva = false;
    if (!scriviFile(cartellaDati.fd, dati, archiviopassword::kFile, password, false, false, errore, &esisteva))
        return false;
    if (esisteva) {
        const QString motivo = nonUnArchivio(cartellaDati.fd, dati, archiviopassword::kFile);
        if (!motivo.isEmpty()) {
            *errore = motivo;
            return false;
        }
    } else {
        sincronizza(cartellaDati.fd);
    }
    // A data folder of a group is the group's alone: others may not even
    // read its slips.
    struct stat st;
    if (!r.dati.isEmpty() && ::fstat(cartellaDati.fd, &st) == 0 && (st.st_mode & S_IRWXO))
        avvisi->append(QStringLiteral("%1 may be read by users outside its group %2 (mode %3): close it to them "
                                      "with chmod o= %1, and its files with chmod -R o= %1")
                           .arg(mostrato(dati), nomeGruppo(st.st_gid))
                           .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')));

    if (r.menu.isEmpty())
        return true;
    const QString menu = QDir::cleanPath(r.menu);
    const QString fuoriMenu = QStringLiteral("the program has no entry in the applications menu");
    QString motivo;
    const Descrittore cartellaMenu(raggiungi(menu, 0755 & ~maschera, &motivo, creabilePrivata(fuoriMenu, 0755 & ~maschera)));
    if (cartellaMenu.fd < 0 || !soloNostra(cartellaMenu.fd, menu, fuoriMenu, &motivo)) {
        avvisi->append(motivo.startsWith(fuoriMenu) ? motivo : fuoriMenu + QStringLiteral(": ") + motivo);
        return true;
    }
    const QString titolo = titoloVoceMenu(dati, r.casa);
    const QString nomeVoce = nomeVoceMenu(dati, r.casa);
    const QByteArray voce = voceMenu(QDir(programma).filePath(fileDelProgramma().constFirst()),
                                     r.dati.isEmpty() ? QString() : dati, QDir(programma).filePath(kIcona), titolo);
    if (voce.isEmpty()) {
        avvisi->append(fuoriMenu + QStringLiteral(": a folder's name holds a control character"));
        return true;
    }
    rimuoviRimasti(cartellaMenu.fd, {nomeVoce});
    if (!scriviFile(cartellaMenu.fd, menu, nomeVoce, voce, false, true, &motivo)) {
        avvisi->append(fuoriMenu + QStringLiteral(": ") + motivo);
        return true;
    }
    if (nomeVoce != kVoceMenu)
        togliVoceVecchia(cartellaMenu.fd, voce);
    sincronizza(cartellaMenu.fd);
    avvisi->append(QStringLiteral("the applications menu has the entry \"%1\" (%2)")
                       .arg(titolo, mostrato(QDir(menu).filePath(nomeVoce))));
    return true;
}

} // namespace installazione
