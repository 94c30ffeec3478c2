#include "shell/installazione.h"

#include "common/altrui.h"
#include "common/cammino.h"
#include "common/descrittore.h"
#include "common/safefile.h"
#include "platform/programfolder.h"
#include "shell/archiviopassword.h"
#include "shell/disegni.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

QString nomeUtente(uid_t uid)
{
    const struct passwd *p = ::getpwuid(uid);
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

QString nomeGruppo(gid_t gid)
{
    const struct group *g = ::getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

QByteArray nativo(const QString &percorso) { return QFile::encodeName(percorso); }

// What stands at nome in the open folder cartella, when the walk could not
// reach it as a folder (numero: why).
QString descriviNonCartella(int cartella, const QByteArray &nome, const QString &percorso, int numero)
{
    struct stat st;
    if (::fstatat(cartella, nome.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return QStringLiteral("%1: %2").arg(percorso, spiega(errno));
    if (S_ISLNK(st.st_mode)) {
        char destinazione[4096];
        const ssize_t n = ::readlinkat(cartella, nome.constData(), destinazione, sizeof destinazione - 1);
        const QString dove = n > 0 ? QFile::decodeName(QByteArray(destinazione, int(n))) : QStringLiteral("?");
        if (numero == EACCES)
            return QStringLiteral("%1 is a symbolic link of user %2 to %3, which is not followed: only a link of "
                                  "yours, of root or of the owner of what it leads to is")
                .arg(percorso, nomeUtente(st.st_uid), dove);
        if (numero == ENOENT)
            return QStringLiteral("%1 is a symbolic link to %2, which does not exist: remove the link, or make "
                                  "the folder it leads to")
                .arg(percorso, dove);
        return QStringLiteral("%1 is a symbolic link to %2, which is not a folder (%3)").arg(percorso, dove, spiega(numero));
    }
    if (S_ISREG(st.st_mode))
        return QStringLiteral("%1 is a file, not a folder: move it away or choose another folder").arg(percorso);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a folder (a pipe, a socket or a device)").arg(percorso);
    return QStringLiteral("%1: %2").arg(percorso, spiega(numero));
}

// Whether a folder may be made in the open folder sopra (its path).
using Creabile = std::function<bool(int sopra, const QString &percorso, QString *errore)>;

// Reaches the folder percorso names through the walker (a link under its
// rule), making what is missing with the mode modo (under the user's mask),
// one folder at a time, each relative to the folder above it, once creabile
// (when given) allows it. A descriptor (O_PATH), or -1 with *errore.
int raggiungi(const QString &percorso, mode_t modo, QString *errore, const Creabile &creabile = {})
{
    int fd = cammino::apriCartella(percorso);
    if (fd >= 0)
        return fd;
    int numero = errno;
    const QFileInfo fi(percorso);
    const QString padre = fi.path();
    if (padre == percorso || fi.fileName().isEmpty()) {
        *errore = QStringLiteral("%1: %2").arg(percorso, spiega(numero));
        return -1;
    }
    const Descrittore sopra(raggiungi(padre, modo, errore, creabile));
    if (sopra.fd < 0)
        return -1;
    const QByteArray nome = nativo(fi.fileName());
    if (numero == ENOENT) {
        if (creabile && !creabile(sopra.fd, padre, errore))
            return -1;
        if (::mkdirat(sopra.fd, nome.constData(), modo) != 0 && errno != EEXIST) {
            *errore = QStringLiteral("cannot make the folder %1: %2").arg(percorso, spiega(errno));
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
    const QByteArray reale = cartella::percorsoReale(fd);
    if (reale.isEmpty()) {
        *errore = QStringLiteral("%1: cannot tell where %2 lies (/proc is needed)").arg(cosa, percorso);
        return false;
    }
    const cartella::Controllo c = cartella::controllaPercorso(reale, fd, soloIlCammino);
    const QString dove = QFile::decodeName(c.dove);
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
        *errore = QStringLiteral("%1: %2 changed while it was checked: try again").arg(cosa, percorso);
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
            *errore = QStringLiteral("%1: %2").arg(percorso, spiega(errno));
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
                      .arg(cosa, percorso)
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
// the system refuses is an error (the file would not be the group's).
bool gruppoDellaCartella(int fd, int cartella, bool *rifiutato)
{
    struct stat f;
    struct stat c;
    if (::fstat(fd, &f) != 0 || ::fstat(cartella, &c) != 0)
        return false;
    if (f.st_gid == c.st_gid)
        return true;
    if (::fchown(fd, uid_t(-1), c.st_gid) == 0)
        return true;
    *rifiutato = true;
    return false;
}

QString gruppoRifiutato(const QString &file, int cartella)
{
    struct stat c {};
    ::fstat(cartella, &c);
    return QStringLiteral("cannot give %1 the group %2 of its folder: you are not a member of %2 (%3)")
        .arg(file, nomeGruppo(c.st_gid), spiega(errno));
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
    bool rifiutato = false;
    const Descrittore nuovo(filesicuro::creaNuovo(cartella, nomeNuovo, filesicuro::Uso::Dati, [&](int fd) {
        return gruppoDellaCartella(fd, cartella, &rifiutato) && scriviTuttoFd(fd, dati);
    }));
    if (nuovo.fd < 0) {
        if (!sostituisci && errno == EEXIST && esisteva) {
            *esisteva = true;
            return true;
        }
        *errore = rifiutato ? gruppoRifiutato(file, cartella)
                            : QStringLiteral("cannot write %1: %2").arg(file, spiega(errno));
        return false;
    }
    const auto togli = [&] {
        if (sostituisci)
            ::unlinkat(cartella, temporaneo.constData(), 0);
    };
    struct stat st;
    if (::fstat(nuovo.fd, &st) != 0
        || (eseguibile && ::fchmod(nuovo.fd, (st.st_mode & 07777) | ((st.st_mode & 0444) >> 2)) != 0)) {
        *errore = QStringLiteral("cannot set the mode of %1: %2").arg(file, spiega(errno));
        togli();
        return false;
    }
    // A program's file is judged by the outcome: a default ACL of the
    // folder may have opened it to others.
    if (sostituisci && altrui::scrivibileDaAltri(nuovo.fd, cartella)) {
        *errore = QStringLiteral("%1 would be writable by users other than you and root (a default ACL of its "
                                 "folder?): remove the folder's default ACL")
                      .arg(file);
        togli();
        return false;
    }
    if (sostituisci && ::renameat(cartella, temporaneo.constData(), cartella, nativo(nome).constData()) != 0) {
        *errore = QStringLiteral("cannot replace %1: %2").arg(file, spiega(errno));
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
    const int elenco = ::openat(cartella, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (elenco < 0)
        return;
    DIR *d = ::fdopendir(elenco);
    if (!d) {
        ::close(elenco);
        return;
    }
    const time_t ora = std::time(nullptr);
    while (const struct dirent *v = ::readdir(d)) {
        if (!forma.match(QFile::decodeName(v->d_name)).hasMatch())
            continue;
        struct stat st;
        if (::fstatat(cartella, v->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && ora - st.st_mtime >= kEtaRimasti)
            ::unlinkat(cartella, v->d_name, 0);
    }
    ::closedir(d);
}

void sincronizza(int cartella)
{
    const int fd = ::openat(cartella, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QByteArray iconaPng()
{
    const QPixmap pm = disegni::iconaProgramma().pixmap(32, 32);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    pm.save(&b, "PNG");
    return png;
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
    return {QStringLiteral("quorvale"), QStringLiteral("Guida.pdf"), QStringLiteral("F24_ICI_predeterminato.pdf")};
}

QByteArray archivioPasswordNuovo()
{
    // Written by the password change's own code, in a folder of this user's
    // alone, and read back.
    QTemporaryDir d;
    if (!d.isValid())
        return QByteArray();
    const QString file = d.filePath(archiviopassword::kFile);
    QByteArray dati;
    if (!archiviopassword::scrivi(file, archiviopassword::normalizza(archiviopassword::kPredefinita))
        || !filesicuro::leggiTutto(file, &dati, archiviopassword::kByteMassimi))
        return QByteArray();
    return dati;
}

QByteArray voceMenu(const QString &eseguibile, const QString &dati, const QString &icona)
{
    if (!scrivibileInVoce(eseguibile) || !scrivibileInVoce(dati) || !scrivibileInVoce(icona))
        return QByteArray();
    QString exec = argomentoExec(eseguibile);
    if (!dati.isEmpty())
        exec += QLatin1Char(' ') + argomentoExec(dati);
    const QString voce = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Quorvale\n"
                                        "GenericName=Versamenti ICI\n"
                                        "Comment=Bollettini postali, modello F24 e archivi dei versamenti ICI\n"
                                        "Icon=%1\n"
                                        "TryExec=%2\n"
                                        "Exec=%3\n"
                                        "Terminal=false\n"
                                        "Categories=Office;Finance;\n")
                             .arg(valoreStringa(icona), valoreStringa(eseguibile), valoreStringa(exec));
    return voce.toUtf8();
}

bool installa(const Richiesta &r, QString *errore, QStringList *avvisi)
{
    // The build's files, read through the walker: a link there that is not
    // the builder's own leads nowhere.
    QList<QPair<QString, QByteArray>> propri;
    for (const QString &nome : fileDelProgramma()) {
        QByteArray dati;
        const QString file = QDir(r.origine).filePath(nome);
        if (!filesicuro::leggiTutto(file, &dati, kByteFileProgramma)) {
            *errore = errno == ENOENT
                          ? QStringLiteral("%1 is missing: build the program first (scripts/build quorvale)").arg(file)
                          : QStringLiteral("cannot read %1: %2").arg(file, spiega(errno));
            return false;
        }
        propri.append({nome, dati});
    }
    const QByteArray password = archivioPasswordNuovo();
    if (password.isEmpty()) {
        *errore = QStringLiteral("cannot make a password store in the temporary folder %1").arg(QDir::tempPath());
        return false;
    }
    propri.append({kIcona, iconaPng()});
    const mode_t maschera = filesicuro::mascheraCreazione();

    const QString programma = QDir::cleanPath(r.programma);
    const QString fuori = QStringLiteral("the program is not installed into %1").arg(programma);
    const Descrittore cartella(
        raggiungi(programma, 0755 & ~maschera, errore, creabilePrivata(fuori, 0755 & ~maschera)));
    if (cartella.fd < 0 || !soloNostra(cartella.fd, programma, fuori, errore))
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
    // there, never replacing anything.
    const QString dati = r.dati.isEmpty() ? programma : QDir::cleanPath(r.dati);
    const Descrittore cartellaDati(r.dati.isEmpty() ? ::fcntl(cartella.fd, F_DUPFD_CLOEXEC, 0)
                                                     : raggiungi(dati, 0777 & ~maschera, errore));
    if (cartellaDati.fd < 0)
        return false;
    bool esisteva = false;
    if (!scriviFile(cartellaDati.fd, dati, archiviopassword::kFile, password, false, false, errore, &esisteva))
        return false;
    if (!esisteva)
        sincronizza(cartellaDati.fd);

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
    const QByteArray voce = voceMenu(QDir(programma).filePath(fileDelProgramma().constFirst()),
                                     r.dati.isEmpty() ? QString() : dati, QDir(programma).filePath(kIcona));
    if (voce.isEmpty()) {
        avvisi->append(fuoriMenu + QStringLiteral(": a folder's name holds a control character"));
        return true;
    }
    rimuoviRimasti(cartellaMenu.fd, {kVoceMenu});
    if (!scriviFile(cartellaMenu.fd, menu, kVoceMenu, voce, false, true, &motivo)) {
        avvisi->append(fuoriMenu + QStringLiteral(": ") + motivo);
        return true;
    }
    sincronizza(cartellaMenu.fd);
    return true;
}

} // namespace installazione
