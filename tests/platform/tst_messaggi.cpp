// The program's message box as the user sees it on screens of three sizes:
// a path longer than the box's line is shown whole, over several lines
// that end after one of its slashes, never at a blank, a hyphen or a dot of
// one of its names, in a sentence as in a command; a short one stays on one
// line; no line ends inside another word; the box, with the frame the
// platform draws around it, stays on its screen, also when it is moved to
// another one; and what is copied from it is the text as written.

#include "finestreprova.h"
#include "righebox.h"
#include "file/installazione.h"
#include "file/nomefile.h"
#include "platform/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The test's screens, side by side: a small one (a box as wide as the
// screen), the one of the report (1280 pixels: the box at most 800 wide)
// and a wide one (the box at most 1000 wide).
constexpr char kSchermi[] = R"({"screens": [
    {"name": "piccolo", "x": 0, "y": 0, "width": 800, "height": 600},
    {"name": "medio", "x": 800, "y": 0, "width": 1280, "height": 1024},
    {"name": "grande", "x": 2080, "y": 0, "width": 1920, "height": 1080}]})";

QScreen *schermo(const QString &nome)
{
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == nome)
            return s;
    return nullptr;
}

// A folder of 167 characters, as a shared folder of a firm can be named:
// no stretch between two slashes is wider than the smallest box's line.
const QString kLungo = QStringLiteral(
    "/srv/quorvale/studio-associato-commercialisti-rossi-bianchi/archivio-pratiche-ici/"
    "contribuenti-provincia-di-reggio-emilia/2024/condominio-via-garibaldi-17a-scala-b-sud");
// A folder narrower than the smallest box's line, but wider than what
// "La cartella " leaves of it: it goes whole to the next line.
const QString kBreve = QStringLiteral("/srv/quorvale/studio-rossi/dati-condivisi-anno-2024");
// One folder whose own name is wider than any line.
const QString kNomeOltre = QStringLiteral("/srv/") + QStringLiteral("archivio-contribuenti").repeated(8)
                           + QStringLiteral("/dati");

// A firm's folder of 198 characters whose names hold blanks, hyphens, a
// blank between two hyphens and a full stop before a blank; no name is
// wider than the smallest box's line.
const QString kSpazi = QStringLiteral(
    "/srv/Studio Rossi e Bianchi/archivio delle pratiche ICI 2026/contribuenti della provincia di Reggio Emilia/"
    "condominio via Garibaldi 17a - scala B/copie di sicurezza del sig. Mario Rossi-Bianchi/studio. 2026");
// A folder with blanks narrower than the smallest box's line, but wider
// than what "La cartella " leaves of it: it goes whole to the next line.
const QString kSpaziBreve = QStringLiteral("/srv/Studio Rossi e Bianchi/pratiche ICI. 2026/dati-condivisi anno 2024");
// The same with dashes between its words, where a line could end as well.
const QString kLineetteBreve = QStringLiteral("/srv/Studio–Rossi–e–Bianchi/pratiche–ICI–2026/dati–condivisi–anno–2024");

// The message of a data folder that holds no password store, with the
// folder marked as the program marks it.
QString segnato(const QString &percorso)
{
    return QStringLiteral("La cartella %1, indicata all'avvio come cartella dei dati, non contiene l'archivio delle "
                          "password unins000.dll.")
               .arg(nomefile::inMessaggio(percorso))
           + msg::kParagrafo + QStringLiteral("Il programma verrà ora terminato.");
}

// The message that gives the command preparing a data folder, on a line of
// its own, as the program builds it.
QString comando(const QString &dati)
{
    return QStringLiteral("Una cartella dei dati si prepara con l'installazione di questo programma: chi lo installa "
                          "dà, nella cartella dei sorgenti del programma, il comando:")
           + msg::kParagrafo + installazione::comandoCartellaDati(dati, QStringLiteral("/opt/quorvale"))
           + msg::kParagrafo + QStringLiteral("Il programma verrà ora terminato.");
}

QString messaggio(const QString &percorso)
{
    return QStringLiteral("La cartella %1, indicata all'avvio come cartella dei dati, non contiene l'archivio delle "
                          "password unins000.dll.")
               .arg(percorso)
           + msg::kParagrafo + QStringLiteral("Il programma verrà ora terminato.");
}

// The width Qt gives a message box of its own on the screen when the box's
// text holds a word wider than any box there: as wide as a box goes.
int larghezzaPiena(QScreen *schermo)
{
    QMessageBox box;
    box.setText(QString(500, QLatin1Char('x')));
    box.move(schermo->availableGeometry().topLeft());
    box.show();
    return box.screen() == schermo ? box.width() : -1;
}

// Selects the shown text from the first character of [da, a) of the text as
// written to its last, copies it as the user does and reads the clipboard.
QString copia(QMessageBox *box, qsizetype da, qsizetype a)
{
    auto *etichetta = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const QList<qsizetype> pos = posizioniScritte(etichetta->text());
    const qsizetype inizio = pos.indexOf(da);
    qsizetype fine = pos.lastIndexOf(a - 1) + 1;
    QGuiApplication::clipboard()->clear();
    etichetta->setSelection(int(inizio), int(fine - inizio));
    etichetta->setFocus();
    QTest::keySequence(etichetta, QKeySequence::Copy);
    return QGuiApplication::clipboard()->text();
}

} // namespace

class TstMessaggi : public QObject
{
    Q_OBJECT

private slots:
    void percorsoIntero_data();
    void percorsoIntero();
};

void TstMessaggi::percorsoIntero_data()
{
    QTest::addColumn<QString>("messaggio");  // as the program gives it to the box
    QTest::addColumn<QString>("percorso");   // as written in it
    QTest::addColumn<QString>("schermo");
    QTest::addColumn<QString>("poi");  // the screen the box is moved to
    QTest::addColumn<bool>("suUnaRiga");
    QTest::addColumn<bool>("soloDopoBarre");  // lines end in it only after a slash

    QTest::newRow("lungo, schermo medio") << messaggio(kLungo) << kLungo << "medio" << "piccolo" << false << true;
    QTest::newRow("lungo, schermo piccolo") << messaggio(kLungo) << kLungo << "piccolo" << "grande" << false << true;
    QTest::newRow("lungo, schermo grande") << messaggio(kLungo) << kLungo << "grande" << "piccolo" << false << true;
    QTest::newRow("breve, schermo piccolo") << messaggio(kBreve) << kBreve << "piccolo" << "medio" << true << true;
    QTest::newRow("nome più largo della riga")
        << messaggio(kNomeOltre) << kNomeOltre << "piccolo" << "grande" << false << false;
    // Paths marked as the program marks them, their blanks part of them.
    QTest::newRow("con spazi, schermo piccolo") << segnato(kSpazi) << kSpazi << "piccolo" << "grande" << false << true;
    QTest::newRow("con spazi, schermo grande") << segnato(kSpazi) << kSpazi << "grande" << "medio" << false << true;
    QTest::newRow("con spazi, breve") << segnato(kSpaziBreve) << kSpaziBreve << "piccolo" << "grande" << true << true;
    QTest::newRow("con lineette, breve")
        << segnato(kLineetteBreve) << kLineetteBreve << "piccolo" << "medio" << true << true;
    QTest::newRow("nome più largo della riga, segnato")
        << segnato(kNomeOltre) << kNomeOltre << "piccolo" << "medio" << false << false;
    // The folder in the shell's quotes, beside the program's folder.
    QTest::newRow("comando, schermo piccolo")
        << comando(kSpazi) << QStringLiteral("'%1'").arg(kSpazi) << "piccolo" << "grande" << false << true;
    QTest::newRow("comando, schermo medio")
        << comando(kSpazi) << QStringLiteral("'%1'").arg(kSpazi) << "medio" << "piccolo" << false << true;
}

// The box over a window on the given screen, then moved to another one.
void TstMessaggi::percorsoIntero()
{
    QFETCH(QString, messaggio);
    QFETCH(QString, percorso);
    QFETCH(QString, schermo);
    QFETCH(QString, poi);
    QFETCH(bool, suUnaRiga);
    QFETCH(bool, soloDopoBarre);
    QScreen *primo = ::schermo(schermo);
    QScreen *secondo = ::schermo(poi);
    QVERIFY2(primo && secondo, "the test's screens are set (QT_QPA_PLATFORM=offscreen:configfile=...)");
    msg::installa(nullptr);

    const int pienaPrimo = larghezzaPiena(primo);
    const int pienaSecondo = larghezzaPiena(secondo);
    QVERIFY(pienaPrimo > 0 && pienaSecondo > 0);

    QWidget finestra;
    finestra.setGeometry(QRect(primo->availableGeometry().center() - QPoint(150, 100), QSize(300, 200)));
    finestra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&finestra));
    QApplication::setActiveWindow(&finestra);
    QTRY_COMPARE(QApplication::activeWindow(), &finestra);

    QString testo = nomefile::senzaSegni(messaggio);
    testo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const qsizetype da = testo.indexOf(percorso);
    const qsizetype a = da + percorso.size();

    const auto guarda = [&](QMessageBox *box, QScreen *dove, int piena) {
        QCOMPARE(box->screen(), dove);
        const QList<qsizetype> inizi = righeMostrate(box, testo);
        if (QTest::currentTestFailed())
            return;
        for (qsizetype inizio : inizi) {
            // Outside the path a line ends at a blank, never inside a word.
            if (inizio <= da || inizio >= a) {
                QVERIFY2(testo.at(inizio - 1).isSpace(),
                         qPrintable(QStringLiteral("a line ends inside a word, after \"%1\"")
                                        .arg(testo.mid(qMax<qsizetype>(0, inizio - 20), 20))));
                continue;
            }
            QVERIFY2(!suUnaRiga, qPrintable(QStringLiteral("%1 over two lines, from \"%2\"")
                                               .arg(percorso, testo.mid(inizio, 20))));
            if (soloDopoBarre)
                QVERIFY2(testo.at(inizio - 1) == QLatin1Char('/'),
                         qPrintable(QStringLiteral("a line ends in %1 after \"%2\"")
                                        .arg(percorso, testo.mid(da, inizio - da))));
        }
        // A short path goes whole to the next line (on the first screen,
        // where what comes before it leaves too little room for it); a path
        // over several lines has the box as wide as it goes, as Qt's own
        // box, or less where the frame would stick out of the screen (the
        // platform draws a frame of its own around each window).
        if (suUnaRiga && dove == primo)
            QVERIFY2(inizi.contains(da), qPrintable(QStringLiteral("%1 not at the start of a line").arg(percorso)));
        if (!suUnaRiga) {
            QVERIFY(std::any_of(inizi.cbegin(), inizi.cend(), [&](qsizetype i) { return i > da && i < a; }));
            const QMargins cornice = box->windowHandle()->frameMargins();
            QCOMPARE(box->width(), qMin(piena, dove->availableGeometry().width() - cornice.left() - cornice.right()));
        }
    };

    QVERIFY(guardaBox([&] { msg::mostra(messaggio, QString(), msg::Icona::Critica); },
              [&](QMessageBox *box) {
                  guarda(box, primo, pienaPrimo);
                  if (QTest::currentTestFailed())
                      return;
                  // What is copied is the text as written, the whole of it
                  // or the path alone.
                  QCOMPARE(copia(box, 0, testo.size()), testo);
                  QCOMPARE(copia(box, da, a), percorso);
                  // What another program puts on the clipboard meanwhile
                  // stays as it is, as long as the path is selected.
                  const auto *etichetta = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                  const QString altrui(etichetta->selectedText().size(), QLatin1Char('x'));
                  QGuiApplication::clipboard()->setText(altrui);
                  QCOMPARE(QGuiApplication::clipboard()->text(), altrui);
                  // The box taken to another screen, as with the mouse.
                  box->move(secondo->availableGeometry().topLeft());
                  QTRY_COMPARE(box->screen(), secondo);
                  guarda(box, secondo, pienaSecondo);
              }));
}

int main(int argc, char **argv)
{
    // The screens are the platform's own, set before the application starts.
    QTemporaryDir cartella;
    QFile configurazione(cartella.filePath(QStringLiteral("schermi.json")));
    if (!cartella.isValid() || !configurazione.open(QIODevice::WriteOnly)
        || configurazione.write(kSchermi) != qint64(sizeof kSchermi - 1) || !configurazione.flush()) {
        std::fprintf(stderr, "tst_messaggi: the screens' file could not be written in %s\n", qPrintable(cartella.path()));
        return 1;
    }
    configurazione.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(configurazione.fileName()));
    QApplication app(argc, argv);
    TstMessaggi prova;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prova, argc, argv);
}

#include "tst_messaggi.moc"
