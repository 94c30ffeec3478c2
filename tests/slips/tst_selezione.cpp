/*
 * Tests for the year chooser (FrmSelezione), each run under a fresh Ambiente whose message double
 * records every message shown and whose temporary folder starts empty. apriScelta opens and
 * activates the chooser. Each test then sets or types text in txtAnno, presses Enter or clicks a
 * button, and lets events run with lasciaScorrere. It then checks which window exists, which modal
 * tool window opened, which messages appeared and which files the folder holds. A modal window is
 * caught by a zero-delay timer queued before the click, which notes the window's name and unloads
 * it.
 */
#include "ambiente.h"

#include "common/lookup.h"
#include "schede_prova.h"

#include "shell/frmmenu.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Waits for activation because later checks compare QApplication::focusWidget() with the year box;
// a failure only warns, so the test goes on and fails at its own check.
FrmSelezione *apriScelta()
{
    FrmSelezione *w = frmSelezione();
    w->mostra();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the year chooser did not become active");
    return w;
}

// Every rejected year must bring exactly this text and this title, compared verbatim.
const QString kMessaggio = QStringLiteral("Indicare l'anno solare utilizzando quattro cifre.");
const QString kTitolo = QStringLiteral("Attenzione: formato anno solare non valido");

} // namespace

class TestSelezione : public QObject
{
    Q_OBJECT

private slots:
    void apreSullAnnoCorrente();
    void controlloAnno_data();
    void controlloAnno();
    void tastiRifiutati();
    void senzaControllo();
    void chiudiTornaAlMenu();
};

// The box opens on the current year in four digits, and Enter accepts it: the chooser goes and
// FrmCedolarini shows that year, for example "2009" gives txtAnnoImposta "09" through right(2).
void TestSelezione::apreSullAnnoCorrente()
{
    Ambiente a;
    FrmSelezione *w = apriScelta();
    const QString anno = QDate::currentDate().toString(QStringLiteral("yyyy"));
    QCOMPARE(controllo<QLineEdit>(w, "txtAnno")->text(), anno);
    QVERIFY(controllo(w, "cmdAnno")->isEnabled());
    QCOMPARE(w->windowTitle(), QStringLiteral(" Quorvale - Selezione archivio annuale"));
    // Without the close button hint the window can be left only through its own commands.
    QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));

    QTest::keyClick(controllo(w, "txtAnno"), Qt::Key_Return);
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmSelezione>());
    QVERIFY(Finestra::esiste<FrmCedolarini>());
    FrmCedolarini *c = frmCedolarini();
    QVERIFY(c->isVisible());
    QCOMPARE(c->lblFile->text(), anno);
    QCOMPARE(c->lblArchivio->text(), QStringLiteral("Archivio anno ") + anno);
    QCOMPARE(c->txtAnnoImposta->text(), anno.right(2));
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

// A text is accepted only when it is four ASCII digits once the blanks at its sides go: "0999"
// passes, "209" and "20091" do not, and full-width digits are refused although they are digits.
void TestSelezione::controlloAnno_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("accettato");
    QTest::newRow("vuoto") << "" << false;
    QTest::newRow("tre cifre") << "209" << false;
    QTest::newRow("zeri iniziali") << "0999" << true;
    QTest::newRow("blank ai lati") << " 2009 " << true;
    // Text that reaches the box without the key filter (pasted, written).
    QTest::newRow("lettera incollata") << "20a9" << false;
    QTest::newRow("cinque cifre incollate") << "20091" << false;
    QTest::newRow("cifre non ASCII") << QString::fromUtf8("２００９") << false;
    QTest::newRow("percorso") << "../x" << false;
}

// Each data row runs three times, once per command, and each pass gets its own Ambiente so
// messages, windows and folder start empty.
void TestSelezione::controlloAnno()
{
    QFETCH(QString, testo);
    QFETCH(bool, accettato);
    for (const char *comando : {"cmdBackup", "cmdExcel", "cmdAnno"}) {
        Ambiente a;
        FrmSelezione *w = apriScelta();
        auto *anno = controllo<QLineEdit>(w, "txtAnno");
        anno->setText(testo);
        // Focus moves off the box so that a rejection can be seen putting it back there.
        controllo(w, "cmdMargini")->setFocus();
        // An accepted year opens the tool's window modal: note it and close it.
        QString aperta;
        // Queued before the click, so it fires once the command's window is up; only modal windows
        // are noted.
        QTimer::singleShot(0, [&] {
            for (Finestra *f : Finestra::caricate())
                if (f->modale()) {
                    aperta = f->objectName();
                    f->scarica();
                }
        });
        if (QByteArray(comando) == "cmdAnno")
            QTest::keyClick(anno, Qt::Key_Return); // runs "Apri archivio", enabled or not
        else
            clic(w, comando);
        lasciaScorrere();
        // Expected modal window: none when rejected, and none for cmdAnno, whose result is
        // FrmCedolarini; " 2009 " with cmdExcel expects "frmToExcel".
        const QString attesa = !accettato ? QString()
            : QByteArray(comando) == "cmdBackup" ? QStringLiteral("frmBakFatt00")
            : QByteArray(comando) == "cmdExcel" ? QStringLiteral("frmToExcel") : QString();
        QCOMPARE(aperta, attesa);
        if (accettato) {
            QVERIFY2(a.messaggi.mostrati.isEmpty(), comando);
        } else {
            QCOMPARE(a.messaggi.mostrati.size(), 1);
            QCOMPARE(a.messaggi.ultimo().testo, kMessaggio);
            QCOMPARE(a.messaggi.ultimo().titolo, kTitolo);
            QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Informazione);
            QCOMPARE(QApplication::focusWidget(), anno);
        }
        // Only an accepted year through cmdAnno swaps the chooser for FrmCedolarini.
        const bool aperto = accettato && QByteArray(comando) == "cmdAnno";
        QCOMPARE(Finestra::esiste<FrmCedolarini>(), aperto);
        QCOMPARE(Finestra::esiste<FrmSelezione>(), !aperto);
        if (aperto)
            QCOMPARE(frmCedolarini()->lblFile->text(), schede::senzaBlank(testo));
        // Nothing but a four-digit year ever names a file; the export opens
        // (and so creates) the archive of an accepted year.
        const QStringList attesi = attesa == QLatin1String("frmToExcel")
            ? QStringList{schede::senzaBlank(testo) + QStringLiteral(".ccp")} : QStringList();
        // Only the export leaves a file: for " 2009 " through cmdExcel, the name is
        // schede::senzaBlank(testo) followed by ".ccp"; every other case expects an empty folder.
        QCOMPARE(QDir(a.cartella()).entryList(QDir::Files), attesi);
    }
}

// An empty or blank box disables cmdAnno, and each refused key brings one message.
void TestSelezione::tastiRifiutati()
{
    Ambiente a;
    FrmSelezione *w = apriScelta();
    auto *anno = controllo<QLineEdit>(w, "txtAnno");
    anno->clear();
    QVERIFY(!controllo(w, "cmdAnno")->isEnabled());
    anno->setText(QStringLiteral("   "));
    QVERIFY(!controllo(w, "cmdAnno")->isEnabled());
    anno->clear();

    QTest::keyClicks(anno, QStringLiteral("2a0 9,"));
    QTest::keyClick(anno, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(anno->text(), QStringLiteral("209"));
    // Four refused keys: 'a', space, comma and Ctrl+V; only the digits 2, 0 and 9 reach the box.
    QCOMPARE(a.messaggi.mostrati.size(), 4);
    QTest::keyClicks(anno, QStringLiteral("99"));
    // A fifth digit would be dropped, so "99" after "209" leaves "2099".
    QCOMPARE(anno->text(), QStringLiteral("2099")); // at most four typed
    QVERIFY(controllo(w, "cmdAnno")->isEnabled());

    // Enter in an empty box runs the command and brings the message.
    anno->clear();
    // Clears the recorded messages so the count below holds only what Enter brought.
    a.messaggi.azzera();
    QTest::keyClick(anno, Qt::Key_Return);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, kMessaggio);
    QVERIFY(Finestra::esiste<FrmSelezione>());
}

// The year "1" is invalid, yet each tool opens without a message and the chooser stays.
void TestSelezione::senzaControllo()
{
    Ambiente a;
    FrmSelezione *w = apriScelta();
    controllo<QLineEdit>(w, "txtAnno")->setText(QStringLiteral("1"));
    const QList<QPair<const char *, QString>> strumenti = {
        {"cmdMargini", QStringLiteral("frmImposta")},
        {"picSettings", QStringLiteral("frmSetNumPreven")},
        {"cmdGuida", QStringLiteral("frmHelpForm")},
    };
    for (const auto &[strumento, finestra] : strumenti) {
        // Each tool opens its window modal over the chooser, whatever the year.
        QString aperta;
        // Looks the tool window up by name through controlli::finestra and unloads it, so the
        // click can return.
        QTimer::singleShot(0, [&aperta, finestra = finestra] {
            for (Finestra *f : Finestra::caricate())
                if (f->modale())
                    aperta = f->objectName();
            if (Finestra *f = qobject_cast<Finestra *>(controlli::finestra(finestra)))
                f->scarica();
        });
        clic(w, strumento);
        // Retries until the timer has run and noted the modal window.
        QTRY_COMPARE(aperta, finestra);
    }
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QVERIFY(Finestra::esiste<FrmSelezione>());
    QCOMPARE(FrmSelezione::paragrafiGuida().size(), 7);
}

// Closing with "1999" typed returns to the menu; a new chooser does not keep that year.
void TestSelezione::chiudiTornaAlMenu()
{
    Ambiente a;
    FrmSelezione *w = apriScelta();
    controllo<QLineEdit>(w, "txtAnno")->setText(QStringLiteral("1999"));
    clic(w, "cmdChiudi");
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmSelezione>());
    QVERIFY(frmMenu()->isVisible());
    // A new chooser opens on the current year again.
    QCOMPARE(frmSelezione()->txtAnno->text(), QDate::currentDate().toString(QStringLiteral("yyyy")));
}

QTEST_MAIN(TestSelezione)
#include "tst_selezione.moc"
