// The program's message box as the user sees it on a real desktop: an X
// server of the test's own with a screen of 800x600 and a window manager
// that frames its windows. A box naming a path wider than the screen is as
// wide as it goes there frame included, its frame wholly on the screen and
// its right border drawn; the path ends its lines only after its slashes;
// a box that fits, and a box laid out once the window manager's frame is
// known (after a first box, or over a window), shows as it first came.

#include "righebox.h"
#include "file/nomefile.h"
#include "platform/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// How long the desktop may take to answer on a busy machine.
constexpr int kAttesaMs = 60000;

// A program started with its standard output and error in log, the
// environment's variables plus those given (NAME=value), and, where
// displayfd is not -1, that descriptor as its descriptor 3. It is killed
// when the test ends, however it ends. -1 if it could not be started.
pid_t avviaProgramma(const QString &programma, const QStringList &argomenti, const QByteArrayList &variabili,
            const QString &log, int displayfd = -1)
{
    // Everything the child needs is made before the fork.
    QByteArrayList argv{QFile::encodeName(programma)};
    for (const QString &a : argomenti)
        argv << a.toLocal8Bit();
    std::vector<char *> pArgv;
    for (QByteArray &a : argv)
        pArgv.push_back(a.data());
    pArgv.push_back(nullptr);
    QByteArrayList ambiente = variabili;
    for (char **e = environ; *e; ++e) {
        const QByteArray v(*e);
        const QByteArray nome = v.left(v.indexOf('=') + 1);
        if (!std::any_of(variabili.cbegin(), variabili.cend(), [&](const QByteArray &d) { return d.startsWith(nome); }))
            ambiente << v;
    }
    std::vector<char *> pAmbiente;
    for (QByteArray &v : ambiente)
        pAmbiente.push_back(v.data());
    pAmbiente.push_back(nullptr);
    const QByteArray fileLog = QFile::encodeName(log);
    const pid_t genitore = getpid();

    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child: only calls that are safe after a fork.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != genitore)
        _exit(127);
    const int l = open(fileLog.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (l >= 0) {
        dup2(l, STDOUT_FILENO);
        dup2(l, STDERR_FILENO);
    }
    if (displayfd >= 0 && dup2(displayfd, 3) < 0)
        _exit(127);
    execve(pArgv[0], pArgv.data(), pAmbiente.data());
    _exit(127);
}

// An X server of the test's own, on a display it chooses itself, with a
// black desktop and the openbox window manager on it. Made before the
// application and gone after it; both programs end with it, and with the
// test if the test dies.
class Desktop
{
public:
    Desktop() { avvia(); }
    ~Desktop()
    {
        if (m_connessione)
            xcb_disconnect(m_connessione);
        for (pid_t pid : {m_openbox, m_xvfb}) {
            if (pid <= 0)
                continue;
            kill(pid, SIGTERM);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    // The program that is not installed, and its Debian package; empty
    // where both are.
    QString mancante;
    QString pacchetto;
    // Why the desktop could not be started; empty once it is running.
    QString errore;
    // Its display (":N").
    QByteArray display;
    // A connection of the test's own, to ask the X server what it shows.
    xcb_connection_t *connessione() const { return m_connessione; }

private:
    void avvia();
    bool attendiGestore();
    QString log(const QString &nome) const
    {
        QFile f(m_cartella.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
    }

    QTemporaryDir m_cartella;
    pid_t m_xvfb = -1;
    pid_t m_openbox = -1;
    xcb_connection_t *m_connessione = nullptr;
};

void Desktop::avvia()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        mancante = xvfb.isEmpty() ? QStringLiteral("Xvfb") : QStringLiteral("openbox");
        pacchetto = xvfb.isEmpty() ? QStringLiteral("xvfb") : QStringLiteral("openbox");
        return;
    }
    if (!m_cartella.isValid()) {
        errore = QStringLiteral("no temporary folder: %1").arg(m_cartella.errorString());
        return;
    }
    // The X server writes its display's number on the pipe once it takes
    // connections.
    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0) {
        errore = QStringLiteral("no pipe for the X server's display");
        return;
    }
    m_xvfb = avviaProgramma(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                                  QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-br"),
                                  QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                           {}, m_cartella.filePath(QStringLiteral("xvfb.log")), tubo[1]);
    close(tubo[1]);
    QByteArray numero;
    for (;;) {
        pollfd p{tubo[0], POLLIN, 0};
        const int n = poll(&p, 1, kAttesaMs);
        if (n < 0 && errno == EINTR)
            continue;
        char c;
        if (n <= 0 || read(tubo[0], &c, 1) != 1 || c == '\n')
            break;
        numero += c;
    }
    close(tubo[0]);
    if (m_xvfb < 0 || numero.isEmpty()) {
        errore = QStringLiteral("Xvfb gave no display within %1 s: %2")
                     .arg(kAttesaMs / 1000)
                     .arg(log(QStringLiteral("xvfb.log")));
        return;
    }
    display = ':' + numero;
    m_connessione = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(m_connessione)) {
        errore = QStringLiteral("no connection to the X server on %1").arg(QString::fromLatin1(display));
        return;
    }
    // Its own settings and cache away from the user's: the theme is the
    // installed default (a border of one pixel, a title bar).
    m_openbox = avviaProgramma(openbox, {QStringLiteral("--sm-disable")},
                              {"DISPLAY=" + display, "XDG_CONFIG_HOME=" + QFile::encodeName(m_cartella.filePath("config")),
                               "XDG_CACHE_HOME=" + QFile::encodeName(m_cartella.filePath("cache"))},
                              m_cartella.filePath(QStringLiteral("openbox.log")));
    if (m_openbox < 0 || !attendiGestore()) {
        errore = QStringLiteral("openbox did not take the display within %1 s: %2")
                     .arg(kAttesaMs / 1000)
                     .arg(log(QStringLiteral("openbox.log")));
        return;
    }
}

// Waits until the window manager has taken the screen: it names its own
// window on the root window (_NET_SUPPORTING_WM_CHECK), and the change of
// that property is the event waited for.
bool Desktop::attendiGestore()
{
    const xcb_window_t radice = xcb_setup_roots_iterator(xcb_get_setup(m_connessione)).data->root;
    static const char nome[] = "_NET_SUPPORTING_WM_CHECK";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atomo(
        xcb_intern_atom_reply(m_connessione, xcb_intern_atom(m_connessione, 0, sizeof nome - 1, nome), nullptr),
        &free);
    if (!atomo)
        return false;
    const uint32_t maschera = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connessione, radice, XCB_CW_EVENT_MASK, &maschera);
    const auto impostata = [&] {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> r(
            xcb_get_property_reply(m_connessione,
                                   xcb_get_property(m_connessione, 0, radice, atomo->atom, XCB_ATOM_WINDOW, 0, 1),
                                   nullptr),
            &free);
        return r && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r.get()) == 4;
    };
    QElapsedTimer tempo;
    tempo.start();
    while (!impostata()) {
        // Every event of the root window that came meanwhile, then a wait
        // for the next one.
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_connessione))
            free(e);
        if (impostata())
            break;
        pollfd p{xcb_get_file_descriptor(m_connessione), POLLIN, 0};
        const qint64 resta = kAttesaMs - tempo.elapsed();
        if (resta <= 0 || (poll(&p, 1, int(resta)) < 0 && errno != EINTR) || xcb_connection_has_error(m_connessione))
            return false;
    }
    const uint32_t nessuno = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_connessione, radice, XCB_CW_EVENT_MASK, &nessuno);
    xcb_flush(m_connessione);
    return true;
}

Desktop *g_desktop = nullptr;

// The frame the user sees around a window, as the X server holds it: the
// window's ancestor that is a child of the root window (the window itself
// where nobody framed it).
QRect corniceSulServer(xcb_connection_t *c, xcb_window_t finestra)
{
    for (;;) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> albero(
            xcb_query_tree_reply(c, xcb_query_tree(c, finestra), nullptr), &free);
        if (!albero)
            return QRect();
        if (albero->parent == albero->root)
            break;
        finestra = albero->parent;
    }
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> g(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, finestra), nullptr), &free);
    if (!g)
        return QRect();
    return QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
}

QString testoRect(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The message of a data folder that holds no password store, with the
// folder marked as the program marks it.
QString messaggio(const QString &percorso)
{
    return QStringLiteral("La cartella %1, indicata all'avvio come cartella dei dati, non contiene l'archivio delle "
                          "password unins000.dll.")
               .arg(nomefile::inMessaggio(percorso))
           + msg::kParagrafo + QStringLiteral("Il programma verrà ora terminato.");
}

// A firm's folder far wider than the screen, its names with blanks.
const QString kLungo = QStringLiteral(
    "/srv/studio associato Rossi e Bianchi/archivi dei versamenti/anno 2026/contribuenti della provincia di "
    "Reggio Emilia/condominio via Garibaldi 17a - scala B/copie di sicurezza del sig. Mario Rossi-Bianchi");
const QString kBreve = QStringLiteral("/srv/studio associato Rossi e Bianchi/anno 2026");

// A message box as it was when the user first saw it: its size and its
// text, at the first exposure of its window.
class PrimaVista : public QObject
{
public:
    bool vista = false;
    QSize dimensioni;
    QString testo;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (vista || evento->type() != QEvent::Expose)
            return false;
        auto *finestra = qobject_cast<QWindow *>(oggetto);
        if (!finestra || !finestra->isExposed())
            return false;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && box->windowHandle() == finestra) {
                vista = true;
                dimensioni = box->size();
                testo = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text();
            }
        }
        return false;
    }
};

} // namespace

class TstMessaggiCornice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dentroLoSchermo_data();
    void dentroLoSchermo();

private:
    QImage m_sfondo;        // the desktop without a window
    bool m_corniceVista = false;  // a box of this process was framed
};

void TstMessaggiCornice::initTestCase()
{
    if (!g_desktop->mancante.isEmpty())
        QSKIP(qPrintable(QStringLiteral("%1 is not installed: the Debian package %2 has it (scripts/setup --test "
                                        "installs it)")
                             .arg(g_desktop->mancante, g_desktop->pacchetto)));
    QVERIFY2(g_desktop->errore.isEmpty(), qPrintable(g_desktop->errore));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QScreen *schermo = QGuiApplication::primaryScreen();
    QCOMPARE(schermo->geometry(), QRect(0, 0, 800, 600));
    m_sfondo = schermo->grabWindow(0).toImage();
    QCOMPARE(m_sfondo.size(), QSize(800, 600));
}

void TstMessaggiCornice::dentroLoSchermo_data()
{
    QTest::addColumn<QString>("percorso");
    QTest::addColumn<bool>("sopraFinestra");  // the box over a window of the program
    QTest::addColumn<bool>("suUnaRiga");      // the path fits on a line

    // The first box of the program: the frame is known only once the box
    // is on screen.
    QTest::newRow("percorso lungo") << kLungo << false << false;
    QTest::newRow("percorso che ci sta") << kBreve << false << true;
    // Its frame known from the boxes before it.
    QTest::newRow("percorso lungo, di nuovo") << kLungo << false << false;
    QTest::newRow("percorso lungo, sopra una finestra") << kLungo << true << false;
    QTest::newRow("percorso che ci sta, sopra una finestra") << kBreve << true << true;
}

void TstMessaggiCornice::dentroLoSchermo()
{
    QFETCH(QString, percorso);
    QFETCH(bool, sopraFinestra);
    QFETCH(bool, suUnaRiga);
    msg::installa(nullptr);

    std::unique_ptr<QWidget> finestra;
    if (sopraFinestra) {
        finestra = std::make_unique<QWidget>();
        finestra->resize(400, 300);
        finestra->show();
        QVERIFY(QTest::qWaitForWindowExposed(finestra.get(), kAttesaMs));
        QApplication::setActiveWindow(finestra.get());
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), finestra.get(), kAttesaMs);
    }
    // The frame is known before the box is laid out: from a box shown
    // before, or from the window it stands over.
    const bool corniceNota = m_corniceVista || sopraFinestra;

    const QString scritto = messaggio(percorso);
    QString testo = nomefile::senzaSegni(scritto);
    testo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const qsizetype da = testo.indexOf(percorso);
    const qsizetype a = da + percorso.size();

    PrimaVista primaVista;
    qApp->installEventFilter(&primaVista);
    bool risposto = false;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        [&] {
            QVERIFY2(box, "the message box is on screen");
            QWindow *finestraBox = box->windowHandle();
            const QRect area = box->screen()->availableGeometry();
            // The frame as the X server has it, once the window manager has
            // framed the box and the box has done with it what it does (what
            // the box's own events left for later done first), and the
            // window manager with that.
            QRect cornice;
            const auto sistemata = [&] {
                QCoreApplication::sendPostedEvents();
                cornice = corniceSulServer(g_desktop->connessione(), xcb_window_t(box->winId()));
                return finestraBox->isExposed() && !finestraBox->frameMargins().isNull()
                       && cornice == finestraBox->frameGeometry();
            };
            QTRY_VERIFY2_WITH_TIMEOUT(sistemata(),
                                      qPrintable(QStringLiteral("the frame at %1 on the X server, %2 for the program")
                                                     .arg(testoRect(cornice), testoRect(finestraBox->frameGeometry()))),
                                      kAttesaMs);
            QVERIFY2(area.contains(cornice),
                     qPrintable(QStringLiteral("the frame at %1, the box at %2, on a screen whose available area is %3")
                                    .arg(testoRect(cornice), testoRect(box->geometry()), testoRect(area))));
            m_corniceVista = true;
            // A path wider than the screen: the box as wide as it goes,
            // frame included.
            if (!suUnaRiga)
                QCOMPARE(cornice.width(), area.width());
            // Laid out for its frame from the start, it shows as it came.
            QVERIFY(primaVista.vista);
            auto *etichetta = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            if (suUnaRiga || corniceNota) {
                QCOMPARE(box->size(), primaVista.dimensioni);
                QCOMPARE(etichetta->text(), primaVista.testo);
            }

            // The path ends a line only after one of its slashes.
            const QList<qsizetype> inizi = righeMostrate(box, testo);
            if (QTest::currentTestFailed())
                return;
            bool spezzato = false;
            for (qsizetype inizio : inizi) {
                if (inizio <= da || inizio >= a)
                    continue;
                spezzato = true;
                QVERIFY2(testo.at(inizio - 1) == QLatin1Char('/'),
                         qPrintable(QStringLiteral("a line ends in the path after \"%1\"")
                                        .arg(testo.mid(da, inizio - da))));
            }
            QCOMPARE(spezzato, !suUnaRiga);

            // The frame's right border is drawn on the screen: its column
            // is not the desktop's.
            QImage schermata;
            const auto bordoVisibile = [&] {
                schermata = box->screen()->grabWindow(0).toImage();
                const int x = cornice.right();
                if (x >= schermata.width() || cornice.bottom() >= schermata.height())
                    return false;
                for (int y = cornice.top(); y <= cornice.bottom(); ++y)
                    if (schermata.pixel(x, y) == m_sfondo.pixel(x, y))
                        return false;
                return true;
            };
            QTRY_VERIFY2_WITH_TIMEOUT(bordoVisibile(),
                                      qPrintable(QStringLiteral("the frame's right border, column %1, is not drawn")
                                                     .arg(cornice.right())),
                                      kAttesaMs);
            // QUORVALE_SCHERMATE names a folder that keeps what the screen
            // showed, to look at.
            const QString cartella = qEnvironmentVariable("QUORVALE_SCHERMATE");
            if (!cartella.isEmpty())
                schermata.save(QDir(cartella).filePath(QStringLiteral("%1.png").arg(QString::fromUtf8(
                                   QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')))));
        }();
        risposto = true;
        if (box)
            box->buttons().constFirst()->click();
    });
    msg::mostra(scritto, QString(), msg::Icona::Critica);
    qApp->removeEventFilter(&primaVista);
    QVERIFY(risposto);
}

int main(int argc, char **argv)
{
    // The desktop before the application, which connects to it, and gone
    // after it. ctest runs every test on the offscreen platform: this one
    // runs on its X server, whatever the user's session and settings.
    Desktop desktop;
    g_desktop = &desktop;
    for (const char *v : {"WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI",
                          "QT_ENABLE_HIGHDPI_SCALING", "QT_QPA_PLATFORMTHEME"})
        qunsetenv(v);
    if (desktop.errore.isEmpty() && desktop.mancante.isEmpty()) {
        qputenv("DISPLAY", desktop.display);
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        // Without it, the test says why on the offscreen platform.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    TstMessaggiCornice prova;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prova, argc, argv);
}

#include "tst_messaggicornice.moc"
