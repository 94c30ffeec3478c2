/*
 * Tests the program's start-up and its sign-in window against the simulated environment that
 * Ambiente sets up. Each test builds an Ambiente, usually writes a password store holding
 * BRAVISSIMOQUEL, starts with avviaProgramma, and drives FrmPassword with keys and clicks. It then
 * checks three records: the boxes recorded in a.messaggi, the windows Finestra reports as loaded,
 * and the termination count in a.applicazione. A missing or unusable store must end the program
 * with one critical box, while the sign-in accepts the default password in any letter case and
 * with blanks at its ends. Further tests cover the change-password round trip, the blinking help
 * marks and their topic, the link's hover colours, and how folder paths are marked in boxes.
 */
#include "ambiente.h"
#include "aiuti.h"

#include "shell/archiviopassword.h"
#include "shell/avvio.h"
#include "shell/frmcambiapw.h"
#include "shell/frmhelpform.h"
#include "shell/frmmenu.h"
#include "shell/frmpassword.h"
#include "shell/scrambler.h"

#include "file/installazione.h"
#include "file/programfolder.h"

#include <QTest>

class TestPassword : public QObject
{
    Q_OBJECT

private slots:
    void senzaPasswordIlProgrammaFinisce_data();
    void senzaPasswordIlProgrammaFinisce();
    void accesso_data();
    void accesso();
    void casellaVuotaOSoloBlank();
    void cambiaPasswordERitorno();
    void lampeggioEGuida();
    void coloriDelCollegamento();
    void percorsiNeiMessaggi();
};

namespace {

// Writes the store at the environment's path with the value BRAVISSIMOQUEL, which the sign-in
// tests then type. A failing QVERIFY here only returns from this helper, so the caller goes on
// running, but QTest still records the failure.
void archivioPredefinito(const Ambiente &a)
{
    QVERIFY(archiviopassword::scrivi(a.percorso(archiviopassword::kFile), QStringLiteral("BRAVISSIMOQUEL")));
}

} // namespace

void TestPassword::senzaPasswordIlProgrammaFinisce_data()
{
    // Each row gives the raw bytes of the store and whether the file is written at all. "file
    // assente" leaves no file, "file vuoto" writes an empty one, and every other row writes a
    // value holding no usable password.
    QTest::addColumn<QByteArray>("archivio");
    QTest::addColumn<bool>("esiste");
    QTest::newRow("file assente") << QByteArray() << false;
    QTest::newRow("valore vuoto") << QByteArray("[Uninstall]\r\nSettings=\r\n") << true;
    QTest::newRow("solo blank") << QByteArray("[Uninstall]\r\nSettings=    \r\n") << true;
    QTest::newRow("virgolette vuote") << QByteArray("[Uninstall]\r\nSettings=\"\"\r\n") << true;
    QTest::newRow("altra sezione") << QByteArray("[Altro]\r\nSettings=abc\r\n") << true;
    QTest::newRow("file vuoto") << QByteArray() << true;
    // Values no scrambled password can be: too long, or characters the
    // scrambler never writes.
    QTest::newRow("oltre 255 caratteri")
        << QByteArray("[Uninstall]\r\nSettings=") + QByteArray(300, 'A') + "\r\n" << true;
    QTest::newRow("carattere di controllo") << QByteArray("[Uninstall]\r\nSettings=AB\x01" "CD\r\n") << true;
    QTest::newRow("carattere accentato") << QByteArray("[Uninstall]\r\nSettings=AB\xe8\r\n") << true;
}

// Whatever the row, start-up must fail with exactly one critical box with an Ok button and the
// installation-error text, one termination, no sign-in window and no window loaded.
void TestPassword::senzaPasswordIlProgrammaFinisce()
{
    QFETCH(QByteArray, archivio);
    QFETCH(bool, esiste);
    Ambiente a;
    // Only rows with esiste write the file, so the final existence check against esiste proves
    // start-up neither creates nor deletes the store.
    if (esiste)
        a.scrivi(archiviopassword::kFile, archivio);

    QVERIFY(!avviaProgramma());
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    const msg::Richiesta &m = a.messaggi.ultimo();
    QCOMPARE(m.titolo, QStringLiteral("Programma non installato correttamente"));
    QCOMPARE(m.icona, msg::Icona::Critica);
    QCOMPARE(m.pulsanti, msg::Pulsanti::Ok);
    QCOMPARE(m.testo,
             QStringLiteral("Alcuni file necessari al funzionamento del software risultano danneggiati o mancanti."
                            "\r\n\r\nSi consiglia di disinstallare il software e procedere nuovamente alla sua "
                            "installazione.\r\n\r\nSe il problema persiste, contattare l'autore.\r\n\r\nIl programma "
                            "verrà ora terminato."));
    QCOMPARE(a.applicazione.terminazioni, 1);
    QVERIFY(!Finestra::esiste<FrmPassword>());
    QVERIFY(Finestra::caricate().isEmpty());
    // Nothing is created: the program never makes its own store.
    QCOMPARE(QFileInfo::exists(a.percorso(archiviopassword::kFile)), esiste);
}

void TestPassword::accesso_data()
{
    // digitata is typed into the box, conInvio chooses Return over a click on cmdAccedi, and
    // accettata says whether the menu must follow. The rows show that letter case and blanks at
    // the ends are ignored, while an inner blank, an extra or missing letter, or an accented
    // letter is refused.
    QTest::addColumn<QString>("digitata");
    QTest::addColumn<bool>("conInvio");
    QTest::addColumn<bool>("accettata");
    QTest::newRow("minuscolo") << "bravissimoquel" << false << true;
    QTest::newRow("maiuscolo con Invio") << "BRAVISSIMOQUEL" << true << true;
    QTest::newRow("misto") << "BraVissimoQuel" << false << true;
    QTest::newRow("blank intorno") << "   bravissimoquel  " << true << true;
    QTest::newRow("sbagliata") << "bravissimo" << false << false;
    QTest::newRow("sbagliata con Invio") << "bravissimoquelx" << true << false;
    QTest::newRow("blank in mezzo") << "bravissimo quel" << false << false;
    QTest::newRow("accentata") << QString::fromUtf8("bravissimoquelè") << false << false;
}

void TestPassword::accesso()
{
    QFETCH(QString, digitata);
    QFETCH(bool, conInvio);
    QFETCH(bool, accettata);
    Ambiente a;
    archivioPredefinito(a);
    QVERIFY(avviaProgramma());
    FrmPassword *f = frmPassword();
    QVERIFY(f->isVisible());
    // The button starts disabled and is enabled once the box holds the typed text, which in every
    // row has non-blank characters.
    QVERIFY(!f->cmdAccedi->isEnabled());

    digita(f->txtPW, digitata);
    QVERIFY(f->cmdAccedi->isEnabled());
    if (conInvio)
        QTest::keyClick(f->txtPW, Qt::Key_Return);
    else
        QTest::mouseClick(f->cmdAccedi, Qt::LeftButton);
    lasciaScorrere();

    // On success no box appears, the menu replaces the sign-in window and the program keeps
    // running.
    if (accettata) {
        QVERIFY(a.messaggi.mostrati.isEmpty());
        QVERIFY(Finestra::esiste<FrmMenu>());
        QVERIFY(frmMenu()->isVisible());
        QVERIFY(!Finestra::esiste<FrmPassword>());
        QCOMPARE(a.applicazione.terminazioni, 0);
    } else {
        // A wrong password shows one information box, keeps the sign-in window, empties the box
        // and disables the button again. The correct password with Return then still opens the
        // menu, so a failed attempt leaves nothing behind that blocks the next.
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Password errata."));
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Accesso negato"));
        QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Informazione);
        QVERIFY(Finestra::esiste<FrmPassword>());
        QVERIFY(!Finestra::esiste<FrmMenu>());
        QVERIFY(f->txtPW->text().isEmpty());
        QVERIFY(!f->cmdAccedi->isEnabled());
        // The next attempt works normally.
        QTest::keyClicks(f->txtPW, QStringLiteral("bravissimoquel"));
        QTest::keyClick(f->txtPW, Qt::Key_Return);
        lasciaScorrere();
        QVERIFY(Finestra::esiste<FrmMenu>());
    }
}

void TestPassword::casellaVuotaOSoloBlank()
{
    Ambiente a;
    archivioPredefinito(a);
    QVERIFY(avviaProgramma());
    FrmPassword *f = frmPassword();
    // Four blanks leave the button disabled, and Return then does nothing: no box appears and the
    // window stays.
    QTest::keyClicks(f->txtPW, QStringLiteral("    "));
    QVERIFY(!f->cmdAccedi->isEnabled());
    QTest::keyClick(f->txtPW, Qt::Key_Return);
    lasciaScorrere();
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QVERIFY(Finestra::esiste<FrmPassword>());

    // Reached anyway, the attempt refuses a blank password.
    f->accedi();
    // Calling accedi directly gets past the disabled button; the refusal uses the same title as a
    // wrong password and opens no menu.
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Non è stata immessa nessuna password."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Accesso negato"));
    QVERIFY(!Finestra::esiste<FrmMenu>());
}

void TestPassword::cambiaPasswordERitorno()
{
    Ambiente a;
    archivioPredefinito(a);
    QVERIFY(avviaProgramma());
    // A QPointer is needed because the first sign-in window is destroyed when the change window
    // opens; it then reads as null instead of dangling, which the check after the click relies on.
    QPointer<FrmPassword> primo = frmPassword();
    QTest::keyClicks(primo->txtPW, QStringLiteral("abc"));

    // A right-button press and release on the lblCambia link opens the change window, and the
    // "abc" typed before is lost with the old window.
    premiERilascia(primo->lblCambia, Qt::RightButton);
    lasciaScorrere();
    QVERIFY(!primo);
    QVERIFY(Finestra::esiste<FrmCambiaPW>());
    QVERIFY(frmCambiaPW()->isVisible());
    QCOMPARE(frmCambiaPW()->windowTitle(), QStringLiteral(" Cambia password"));

    // The sign-in window comes back new: its blinking starts again, and
    // goes on by its own ticks while the other window goes.
    frmCambiaPW()->close();
    QVERIFY(Finestra::esiste<FrmPassword>());
    FrmPassword *f = frmPassword();
    QVERIFY(f->Timer1->isActive());
    QCOMPARE(f->lblConta->text(), QStringLiteral("0"));
    // Counts the timer's ticks from here so the expected counter can be derived. lblConta shows
    // the ticks capped at 10, and the timer stays active only while at most 10 have passed: 3
    // ticks give "3" and an active timer, 11 give "10" and a stopped one.
    int scatti = 0;
    connect(f->Timer1, &QTimer::timeout, this, [&scatti] { ++scatti; });
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmCambiaPW>());
    QVERIFY(f->isVisible());
    QVERIFY(f->txtPW->text().isEmpty());
    QVERIFY(!f->cmdAccedi->isEnabled());
    QCOMPARE(f->lblConta->text(), QString::number(qMin(scatti, 10)));
    QCOMPARE(f->Timer1->isActive(), scatti <= 10);
    // Both window titles begin with a blank.
    QCOMPARE(f->windowTitle(), QStringLiteral(" Bravissimoquel"));
    QCOMPARE(a.applicazione.terminazioni, 0);
}

void TestPassword::lampeggioEGuida()
{
    Ambiente a;
    archivioPredefinito(a);
    QVERIFY(avviaProgramma());
    FrmPassword *f = frmPassword();
    QVERIFY(f->Timer1->isActive());
    QCOMPARE(f->Timer1->interval(), 100);

    // Ticks 1, 3, ... show the light-yellow mark, 2, 4, ... the purple one.
    f->Timer1->stop();
    // Each call adds one to lblConta and swaps which mark is hidden. Odd ticks hide picGuida and
    // show picGuida2; even ticks do the reverse.
    for (int tick = 1; tick <= 10; ++tick) {
        f->lampeggia();
        QCOMPARE(f->picGuida2->isHidden(), tick % 2 == 0);
        QCOMPARE(f->picGuida->isHidden(), tick % 2 == 1);
        QCOMPARE(f->lblConta->text(), QString::number(tick));
    }
    // Restarted only so that the eleventh call can be seen to stop it.
    f->Timer1->start();
    f->lampeggia(); // the eleventh stops the blinking, purple showing
    QVERIFY(!f->Timer1->isActive());
    QVERIFY(!f->picGuida->isHidden());
    QVERIFY(f->picGuida2->isHidden());

    // Either question mark opens the same topic.
    for (QWidget *icona : {static_cast<QWidget *>(f->picGuida2), static_cast<QWidget *>(f->picGuida)}) {
        bool vista = false;
        // The lambda handed to quandoAperta checks three things: the help title, that the text
        // splits into four paragraphs at msg::kParagrafo, and that it names the default password.
        // It then closes the help with its button, and QTRY_VERIFY waits until vista is set.
        quandoAperta([&vista] {
            FrmHelpForm *h = frmHelpForm();
            vista = h->isVisible() && h->lblTitolo->text() == QStringLiteral("Gestione della password di accesso")
                    && h->txtTesto->testo().split(msg::kParagrafo).size() == 4
                    && h->txtTesto->testo().contains(QStringLiteral("\"bravissimoquel\" (senza virgolette)."));
            h->cmdChiudi->click();
        });
        // A release alone, at a point inside the icon, is enough to open the help.
        QTest::mouseRelease(icona, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(vista);
        lasciaScorrere();
        QVERIFY(!Finestra::esiste<FrmHelpForm>());
    }
}

void TestPassword::coloriDelCollegamento()
{
    Ambiente a;
    archivioPredefinito(a);
    QVERIFY(avviaProgramma());
    FrmPassword *f = frmPassword();
    // The link is navy at rest and dark red once the mouse is over it. Moving onto txtPW keeps the
    // red, while moving onto picContainer or onto the window itself brings back navy.
    const QColor navy(0, 0, 128), rossoScuro(192, 0, 0);
    QCOMPARE(coloreTesto(f->lblCambia), navy);
    muoviSopra(f->lblCambia);
    QCOMPARE(coloreTesto(f->lblCambia), rossoScuro);
    muoviSopra(f->txtPW); // another control: stays dark red
    QCOMPARE(coloreTesto(f->lblCambia), rossoScuro);
    muoviSopra(f->picContainer);
    QCOMPARE(coloreTesto(f->lblCambia), navy);
    muoviSopra(f->lblCambia);
    muoviSopra(f);
    QCOMPARE(coloreTesto(f->lblCambia), navy);
}

// The folders a window names, in its text and in the command it gives,
// are marked as paths, so that the box keeps each whole, never breaking it
// at a blank: the data folder of a damaged store or of one that holds
// none, and the program's folder.
void TestPassword::percorsiNeiMessaggi()
{
    Ambiente a;
    // Every folder name holds a blank, so a path broken at a blank would show up as a wrong entry
    // in segnati.
    const QString programma = a.percorso(QStringLiteral("Studio Rossi/programma"));
    const QString dati = a.percorso(QStringLiteral("dati dello studio"));
    const QString vuota = a.percorso(QStringLiteral("cartella senza archivio"));
    for (const QString &c : {programma, dati, vuota})
        QVERIFY(QDir().mkpath(c));
    // A store holding only blanks in the data folder is the damaged case.
    a.scrivi(QStringLiteral("dati dello studio/") + archiviopassword::kFile, "[Uninstall]\r\nSettings=   \r\n");
    cartella::impostaPropri(programma);
    cartella::impostaDati(dati);
    // Returns the pieces of the last box's text covered by its percorsi spans, each taken from da
    // for lunghezza characters, in order.
    const auto segnati = [&a] {
        const msg::Richiesta &m = a.messaggi.ultimo();
        QStringList v;
        for (const msg::Tratto &t : m.percorsi)
            v << m.testo.mid(t.da, t.lunghezza);
        return v;
    };
    const QString comeParola = QStringLiteral("'%1'");
    // The damaged-store box marks three paths: the data folder bare, then the data folder and the
    // program folder each in single quotes.
    archiviopassword::mostraArchivioNonValido();
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Archivio delle password danneggiato"));
    QCOMPARE(segnati(), (QStringList{dati, comeParola.arg(dati), comeParola.arg(programma)}));
    // Naming a folder with no store as data folder is refused, and its box marks the same three
    // kinds of span for that folder.
    QVERIFY(!impostaCartellaDati(vuota));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Cartella dei dati non valida"));
    QCOMPARE(segnati(), (QStringList{vuota, comeParola.arg(vuota), comeParola.arg(programma)}));
}

// QTEST_MAIN creates a full application object, which the widget tests need.
QTEST_MAIN(TestPassword)
#include "tst_password.moc"
