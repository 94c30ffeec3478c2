// The F24 window: the copy from the slip window, the keys and the amount
// rules of its boxes, the pages, the links and the blank form it offers.

#include "ambiente.h"
#include "desktopprova.h"

#include "f24/frmf24_01.h"
#include "f24/frmimpostaf24.h"
#include "shell/frmhelpform.h"
#include "slips/frmcedolarini.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// Shows the window, brings it forward and waits until it is active; a window that never activates
// only gives a warning, so the test goes on instead of stopping here.
FrmF24_01 *mostraAttiva(FrmF24_01 *w)
{
    w->mostra();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the F24 window did not become active");
    return w;
}

// The window on its data page, as the user reaches it.
FrmF24_01 *paginaDati()
{
    FrmF24_01 *w = mostraAttiva(frmF24_01());
    // The window opens on its welcome page; cmdAvanti moves it to the data page and puts the focus
    // in txtCodFisc, as pagineEChiusura checks.
    QTest::mouseClick(w->cmdAvanti, Qt::LeftButton);
    return w;
}

// A press and a release on their own: moduloPdf shows the label turning yellow on the press, and
// it is the release that asks for the blank form.
void rilascia(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

// A check box value as the slip window knows it: 0 unticked, 1 ticked, 2 grey.
Qt::CheckState statoSpunta(int valore)
{
    // Any value other than 1 or 2, such as 5, reads as unticked.
    return valore == 1 ? Qt::Checked : valore == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// Turns each message shown through the test environment into 'title|text', the form the messaggi
// columns use, so whole lists compare in one QCOMPARE.
QStringList testiMostrati(const msg::ServizioRegistrato &m)
{
    QStringList out;
    for (const msg::Richiesta &r : m.mostrati)
        out << r.titolo + QLatin1Char('|') + r.testo;
    return out;
}

} // namespace

// Each _data slot feeds the slot of the same name row by row through QFETCH; every slot except
// moduloNellaCartellaProgramma builds an Ambiente before it opens any window.
class TstF24 : public QObject
{
    Q_OBJECT

private slots:
    void importaDalCedolarino_data();
    void importaDalCedolarino();
    void tasti_data();
    void tasti();
    void codiceTributo();
    void anelloInvio();
    void uscitaImporti_data();
    void uscitaImporti();
    void importoNonUscitoAllaStampa();
    void pagineEChiusura();
    void moduloPdf();
    void moduloPdfSulDesktop();
    void guida();
    void moduloNellaCartellaProgramma();
    void nomiDegliElementi();
};

void TstF24::importaDalCedolarino_data()
{
    QTest::addColumn<QStringList>("cedolarino");   // name=value
    QTest::addColumn<QStringList>("attesi");       // name=value of the F24 window

    // An empty slip still gives the amount due as 0,00 while the deduction stays empty, and
    // cmdControlla stays off when there is no tax code.
    QTest::newRow("vuoto") << QStringList{"txtAnnoImposta="}
                           << QStringList{"txtCodFisc=", "txtAnagrafici=", "txtNumImm=", "txtAnno=",
                                          "txtDetrazione=", "txtDebito=0,00", "chkRavvedimento=0",
                                          "chkAcconto=0", "chkSaldo=0", "cmdControlla=0"};
    // txtNumFab 1234 arrives as 234, its last three digits; the two deduction fields join as
    // 120,05; and the executor's text lands whole in txtAnagrafici.
    QTest::newRow("completo")
        << QStringList{"txtCodFisc=RSSMRA80A01H501U", "txtEsecutore=ROSSI MARIO VIA ROMA 1",
                       "txtNumFab=1234", "txtAnnoImposta=09", "txtDetrazione=120", "txtDetrazioneCent=05",
                       "txtCifre=1500", "txtCentCifra=75", "chkRavvedimento=1", "chkAcconto=1", "chkSaldo=1"}
        << QStringList{"txtCodFisc=RSSMRA80A01H501U", "txtAnagrafici=ROSSI MARIO VIA ROMA 1",
                       "txtNumImm=234", "txtAnno=09", "txtDetrazione=120,05", "txtDebito=1500,00",
                       "chkRavvedimento=1", "chkAcconto=1", "chkSaldo=1", "cmdControlla=1"};
    // A 15-character code is copied as it is but leaves cmdControlla off, which needs all 16
    // characters; euro without cents keep a trailing comma; and a grey chkSaldo (2) arrives
    // unticked.
    QTest::newRow("codice corto, euro senza centesimi")
        << QStringList{"txtCodFisc=RSSMRA80A01H501", "txtNumFab=7", "txtDetrazione=120", "chkSaldo=2"}
        << QStringList{"txtCodFisc=RSSMRA80A01H501", "txtNumImm=7", "txtDetrazione=120,", "chkSaldo=0",
                       "cmdControlla=0"};
    // Cents with no euro give no deduction at all, and a negative amount keeps its sign and gets
    // two decimals.
    QTest::newRow("centesimi senza euro, importo negativo")
        << QStringList{"txtDetrazioneCent=50", "txtCifre=-12"}
        << QStringList{"txtDetrazione=", "txtDebito=-12,00"};
}

void TstF24::importaDalCedolarino()
{
    QFETCH(QStringList, cedolarino);
    QFETCH(QStringList, attesi);
    Ambiente amb;
    FrmCedolarini *c = frmCedolarini();
    for (const QString &v : cedolarino) {
        // section with start 1 keeps everything after the first '=', so a value that holds an '='
        // stays whole. A name that matches a check box sets that box's state; any other name is
        // taken as a line edit.
        const QString nome = v.section(QLatin1Char('='), 0, 0), valore = v.section(QLatin1Char('='), 1);
        if (auto *chk = c->findChild<QCheckBox *>(nome))
            chk->setCheckState(statoSpunta(valore.toInt()));
        else
            c->findChild<QLineEdit *>(nome)->setText(valore);
    }

    // Created only after the slip is filled, because the rows expect the slip's values to be in
    // place with no further call.
    FrmF24_01 *w = frmF24_01();
    for (const QString &v : attesi) {
        const QString nome = v.section(QLatin1Char('='), 0, 0), valore = v.section(QLatin1Char('='), 1);
        // cmdControlla is neither a check box nor a line edit, so it is handled first and tested
        // on its enabled state.
        if (nome == QLatin1String("cmdControlla"))
            QCOMPARE(w->cmdControlla->isEnabled(), valore == QLatin1String("1"));
        else if (auto *chk = w->findChild<QCheckBox *>(nome))
            QCOMPARE(chk->checkState(), statoSpunta(valore.toInt()));
        else
            QCOMPARE(w->findChild<QLineEdit *>(nome)->text(), valore);
    }
    // Never copied.
    QCOMPARE(w->txtCodice->text(), QString());
    QCOMPARE(w->txtCodTrib->currentText(), QString());
    QVERIFY(!w->chkVariati->isChecked());
    QVERIFY(!w->chkVersamento->isChecked());
    // No row raises a message during the copy, not even the short code or the negative amount.
    QVERIFY(amb.messaggi.mostrati.isEmpty());
}

void TstF24::tasti_data()
{
    QTest::addColumn<QString>("casella");
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("atteso");
    QTest::addColumn<QStringList>("messaggi");   // title|text

    // Each expected message is written as 'title|text', matching what testiMostrati builds.
    const QString numeri = QStringLiteral("Attenzione:|Digitare solo caratteri numerici.");
    const QString punto = QStringLiteral("Attenzione:|Utilizzare la virgola (e NON il punto) per esprimere i centesimi di euro.");
    const QString virgola = QStringLiteral("Attenzione:|La virgola \u00e8 gi\u00e0 stata utilizzata.");

    // Typed in lower case and one character too long: each letter comes out in upper case, and the
    // 17th character is dropped without a message.
    QTest::newRow("codice fiscale in maiuscole, fino a 16")
        << "txtCodFisc" << "rssmra80a01h501u7" << "RSSMRA80A01H501U" << QStringList{};
    // The dot and the dash are each replaced by '*', also without a message.
    QTest::newRow("codice fiscale, caratteri vietati") << "txtCodFisc" << "ab.c-d" << "AB*C*D" << QStringList{};
    QTest::newRow("dati anagrafici come digitati") << "txtAnagrafici" << "Rossi mario, 3" << "Rossi mario, 3"
                                                   << QStringList{};
    QTest::newRow("codice comune") << "txtCodice" << "h501x" << "H501" << QStringList{};
    QTest::newRow("numero immobili con virgola") << "txtNumImm" << "1,5" << "1,5" << QStringList{};
    // The letter is refused with one warning; after 1, 2 and 3 the box is full, so 4 and 5 are
    // dropped with no message.
    QTest::newRow("numero immobili, lettera e limite") << "txtNumImm" << "1a2345" << "123" << QStringList{numeri};
    // In the year the dot is just a non-digit, so it gives the digits-only warning and not the one
    // about the comma.
    QTest::newRow("anno") << "txtAnno" << "20.09" << "2009" << QStringList{numeri};
    // In the amount boxes the dot is refused with its own hint to use the comma.
    QTest::newRow("detrazione, punto") << "txtDetrazione" << "12.5" << "125" << QStringList{punto};
    // A comma right after another comma is refused. The next row, ',1,5,', shows that a comma
    // after a digit is accepted even when the box already holds one.
    QTest::newRow("detrazione, seconda virgola di fila") << "txtDetrazione" << "1,,5" << "1,5" << QStringList{virgola};
    QTest::newRow("detrazione, virgola dopo una cifra") << "txtDetrazione" << ",1,5," << ",1,5," << QStringList{};
    // The letter and the blank each give the digits-only warning, so there are two messages.
    QTest::newRow("debito, lettera e spazio") << "txtDebito" << "1a 2" << "12" << QStringList{numeri, numeri};
    // Eleven digits fit; the twelfth is dropped without a message.
    QTest::newRow("debito, limite") << "txtDebito" << "123456789012" << "12345678901" << QStringList{};
}

void TstF24::tasti()
{
    QFETCH(QString, casella);
    QFETCH(QString, digitato);
    QFETCH(QString, atteso);
    QFETCH(QStringList, messaggi);
    Ambiente amb;
    FrmF24_01 *w = paginaDati();
    auto *t = w->findChild<QLineEdit *>(casella);
    // Cleared first, because the window can open with text already copied from the slip, such as
    // 0,00 in txtDebito.
    t->setText(QString());
    t->setFocus();
    QTest::keyClicks(t, digitato);
    QCOMPARE(t->text(), atteso);
    QCOMPARE(testiMostrati(amb.messaggi), messaggi);
    for (const msg::Richiesta &r : amb.messaggi.mostrati) {
        // Every warning raised while typing uses the exclamation icon and no beep.
        QCOMPARE(r.icona, msg::Icona::Esclamazione);
        QVERIFY(!r.beep);
    }
    if (casella == QLatin1String("txtCodFisc"))
        QCOMPARE(w->cmdControlla->isEnabled(), atteso.size() == 16);
}

void TstF24::codiceTributo()
{
    Ambiente amb;
    FrmF24_01 *w = paginaDati();
    QComboBox *c = w->txtCodTrib;
    // Seven preset codes, of which the sixth is 3906.
    QCOMPARE(c->count(), 7);
    QCOMPARE(c->itemText(5), QStringLiteral("3906"));
    c->setFocus();
    // Four characters fill the box, so the 'a' after 3900 is dropped. After Backspace a letter is
    // accepted and shown in upper case, as in 390A. None of this raises a message.
    QTest::keyClicks(c, "3900a");
    QCOMPARE(c->currentText(), QStringLiteral("3900"));
    QTest::keyClick(c, Qt::Key_Backspace);
    QTest::keyClicks(c, "a");
    QCOMPARE(c->currentText(), QStringLiteral("390A"));
    // With the whole text selected, typing replaces it instead of being cut off at four
    // characters.
    c->lineEdit()->selectAll();
    QTest::keyClicks(c, "3901");
    QCOMPARE(c->currentText(), QStringLiteral("3901"));
    // Picking an entry from the list sets the text just as typing does.
    c->setCurrentIndex(c->findText(QStringLiteral("3906")));
    QCOMPARE(c->currentText(), QStringLiteral("3906"));
    QVERIFY(amb.messaggi.mostrati.isEmpty());
}

void TstF24::anelloInvio()
{
    Ambiente amb;
    FrmF24_01 *w = paginaDati();
    // paginaDati leaves the focus in txtCodFisc, where the ring starts and where it ends after
    // eight presses of Enter.
    QCOMPARE(QApplication::focusWidget(), w->txtCodFisc);
    const QList<QWidget *> anello = {w->txtAnagrafici, w->txtCodice, w->txtNumImm, w->txtCodTrib,
                                     w->txtAnno, w->txtDetrazione, w->txtDebito, w->txtCodFisc};
    for (QWidget *dopo : anello) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QWidget *f = QApplication::focusWidget();
        // The combo box can pass the focus to its inner line edit, so a focus proxy or a parent
        // that matches the expected box also counts.
        QVERIFY2(f == dopo || f->focusProxy() == dopo || (f && f->parentWidget() == dopo),
                 qPrintable(dopo->objectName()));
    }
    // Enter left the amount boxes: the amount shows its two decimals.
    QCOMPARE(w->txtDebito->text(), QStringLiteral("0,00"));
    QVERIFY(amb.messaggi.mostrati.isEmpty());
}

void TstF24::uscitaImporti_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("vuoto") << "" << "";
    QTest::newRow("intero") << "12" << "12,00";
    QTest::newRow("un decimale") << "12,5" << "12,50";
    // Rounded to two decimals, halves going up: 3,456 gives 3,46 and 0,125 gives 0,13.
    QTest::newRow("tre decimali") << "3,456" << "3,46";
    QTest::newRow("meta' verso l'alto") << "0,125" << "0,13";
    // A leading comma gets a 0 in front of it, and leading zeros are removed, so 007 gives 7,00.
    QTest::newRow("virgola iniziale") << ",5" << "0,50";
    QTest::newRow("zeri iniziali") << "007" << "7,00";
    // Two commas make no number, so the box shows 0,00, and no message is raised.
    QTest::newRow("due virgole") << "1,2,3" << "0,00";
    QTest::newRow("virgola finale") << "250," << "250,00";
    QTest::newRow("undici cifre") << "12345678901" << "12345678901,00";
}

void TstF24::uscitaImporti()
{
    QFETCH(QString, testo);
    QFETCH(QString, atteso);
    Ambiente amb;
    FrmF24_01 *w = paginaDati();
    // setText goes around the key rules, so only the formatting done on leaving the box is tested,
    // in both amount boxes.
    for (CasellaTesto *t : {w->txtDetrazione, w->txtDebito}) {
        t->setFocus();
        t->setText(testo);
        // Leaving the box with Tab is what formats the amount.
        QTest::keyClick(t, Qt::Key_Tab);
        QVERIFY(!t->hasFocus());
        QCOMPARE(t->text(), atteso);
    }
    QVERIFY(amb.messaggi.mostrati.isEmpty());

    // A lone comma: the warning, an empty box and the focus back in it.
    w->txtDebito->setFocus();
    // Blanks around the comma still count as a lone comma.
    w->txtDebito->setText(QStringLiteral(" , "));
    QTest::keyClick(w->txtDebito, Qt::Key_Tab);
    // QTRY_ keeps the event loop running, so the warning may come after keyClick has returned; the
    // focus comes back the same way.
    QTRY_COMPARE(amb.messaggi.mostrati.size(), 1);
    QCOMPARE(amb.messaggi.ultimo().testo, QStringLiteral("E' stata digitata solo una virgola."));
    QCOMPARE(amb.messaggi.ultimo().titolo, QStringLiteral("Attenzione: importo non valido"));
    QCOMPARE(amb.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    QCOMPARE(w->txtDebito->text(), QString());
    QTRY_VERIFY(w->txtDebito->hasFocus());
}

void TstF24::importoNonUscitoAllaStampa()
{
    // Another window coming up over the F24 window is no leaving of the box.
    Ambiente amb;
    FrmF24_01 *w = paginaDati();
    w->txtDebito->setFocus();
    w->txtDebito->setText(QString());
    // Typed rather than set, so the text is exactly what the key rules let through.
    QTest::keyClicks(w->txtDebito, "12,5");
    FrmImpostaF24 *sopra = frmImpostaF24();
    sopra->mostra();
    sopra->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sopra));
    // Still 12,5 and not 12,50: a window coming on top did not cause the formatting that Tab
    // causes in uscitaImporti.
    QCOMPARE(w->txtDebito->text(), QStringLiteral("12,5"));
}

void TstF24::pagineEChiusura()
{
    Ambiente amb;
    // Set on the slip before the F24 window exists, with blanks around it, so the copy can be seen
    // to trim them.
    frmCedolarini()->txtEsecutore->setText(QStringLiteral("  BIANCHI ANNA "));
    FrmF24_01 *w = mostraAttiva(frmF24_01());
    QVERIFY(w->picQuadro01->isVisible());
    QVERIFY(!w->picQuadro02->isVisible());
    QCOMPARE(w->txtAnagrafici->text(), QStringLiteral("BIANCHI ANNA"));
    QCOMPARE(w->lblInfo.value(6)->text(),
             QStringLiteral("Se si \u00e8 provveduto a compilare i campi del cedolarino postale, i dati saranno"
                            " esportati in automatico nelle"));

    QTest::mouseClick(w->cmdAvanti, Qt::LeftButton);
    QVERIFY(!w->picQuadro01->isVisible());
    QVERIFY(w->picQuadro02->isVisible());
    QVERIFY(!w->cmdAvanti->isEnabled());
    QVERIFY(w->txtCodFisc->hasFocus());

    QTest::keyClicks(w->txtAnagrafici, "X");
    w->txtCodice->setText(QStringLiteral("H501"));
    // Cancel destroys the window along with the text typed in it, and it leaves the slip's own
    // text untrimmed.
    QTest::mouseClick(w->cmdAnnulla, Qt::LeftButton);
    QVERIFY(!Finestra::esiste<FrmF24_01>());
    QCOMPARE(frmCedolarini()->txtEsecutore->text(), QStringLiteral("  BIANCHI ANNA "));

    // Opened again: the welcome page and the slip's data, not what was typed.
    w = frmF24_01();
    // isHidden rather than isVisible: the reopened window is not shown, so isVisible would be
    // false for every child, while isHidden reads each widget's own flag.
    QVERIFY(!w->picQuadro01->isHidden());
    QVERIFY(w->picQuadro02->isHidden());
    QCOMPARE(w->txtAnagrafici->text(), QStringLiteral("BIANCHI ANNA"));
    QCOMPARE(w->txtCodice->text(), QString());
}

void TstF24::moduloPdf()
{
    Ambiente amb;
    FrmF24_01 *w = mostraAttiva(frmF24_01());
    // The open is asked of the shell even though the file is missing; the not-found warning comes
    // afterwards, so QTRY waits for it.
    rilascia(w->lblPDF);
    QCOMPARE(amb.shell.documenti, QList<QString>{amb.percorso(QStringLiteral("F24_ICI_predeterminato.pdf"))});
    QTRY_COMPARE(amb.messaggi.mostrati.size(), 1);
    QCOMPARE(amb.messaggi.ultimo().testo, QStringLiteral("File PDF non trovato."));
    QCOMPARE(amb.messaggi.ultimo().titolo, QStringLiteral("Attenzione: impossibile aprire il file"));
    QCOMPARE(amb.messaggi.ultimo().icona, msg::Icona::Esclamazione);

    amb.scrivi(QStringLiteral("F24_ICI_predeterminato.pdf"), "%PDF-1.4\n");
    // The image works like the label: the press turns the label yellow, and the release turns it
    // back to dark red and asks for the document a second time.
    QTest::mousePress(w->imgPDF, Qt::LeftButton);
    QCOMPARE(w->lblPDF->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    QTest::mouseRelease(w->imgPDF, Qt::LeftButton);
    QCOMPARE(w->lblPDF->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    QCOMPARE(amb.shell.documenti.size(), 2);
    // Lets pending events run so that a late warning would show up; with the file now present,
    // none does.
    lasciaScorrere();
    QCOMPARE(amb.messaggi.mostrati.size(), 1);
}

// The blank form as the desktop takes it: a viewer that cannot start is
// told as none; a desktop that does not name one in time is said so. While
// the desktop is at it the window takes no second click and no close, and
// shows the wait cursor.
void TstF24::moduloPdfSulDesktop()
{
    Ambiente amb;
    FrmF24_01 *w = mostraAttiva(frmF24_01());
    amb.scrivi(QStringLiteral("F24_ICI_predeterminato.pdf"), "%PDF-1.4\n%%EOF\n");
    const QString modulo = amb.percorso(QStringLiteral("F24_ICI_predeterminato.pdf"));
    const QString nessuno = QStringLiteral("Su questo computer non è installato un programma predefinito per la "
                                           "visualizzazione dei file PDF.");

    // The shell holds back its reply until rispondi, so the window stays in its waiting state for
    // the checks that follow.
    amb.shell.trattieni = true;
    amb.shell.esito = false; // a viewer is there and cannot start
    rilascia(w->lblPDF);
    // A second request and a close made while waiting are both ignored: only one document was
    // asked for, and the window is still visible.
    rilascia(w->imgPDF);
    w->close();
    lasciaScorrere();
    QVERIFY(w->isVisible());
    QCOMPARE(amb.shell.documenti, QList<QString>{modulo});
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QVERIFY(amb.messaggi.mostrati.isEmpty());
    // On the reply the wait cursor goes away, and the failed start is reported as if no viewer
    // were installed.
    amb.shell.rispondi();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(amb.messaggi.mostrati.size(), 1);
    QCOMPARE(amb.messaggi.ultimo().testo, nessuno);
    QCOMPARE(amb.messaggi.ultimo().titolo, QStringLiteral("Attenzione: impossibile aprire il file"));
    QCOMPARE(amb.messaggi.ultimo().icona, msg::Icona::Esclamazione);

    amb.shell.esito = true;
    // A shell that does not answer in time gives the timeout warning; the request was still made,
    // so there are two documents in all.
    amb.shell.risponde = false;
    rilascia(w->lblPDF);
    amb.shell.rispondi();
    QCOMPARE(amb.messaggi.mostrati.size(), 2);
    QCOMPARE(amb.messaggi.ultimo().testo, QStringLiteral("Il desktop non ha indicato in tempo quale programma "
                                                         "usare per i file PDF: riprovare tra qualche istante."));
    QCOMPARE(amb.messaggi.ultimo().titolo, QStringLiteral("Attenzione: impossibile aprire il file"));
    QCOMPARE(amb.shell.documenti.size(), 2);

    // The desktop's own tools: no viewer, a viewer whose program was
    // uninstalled (its desktop entry left behind), one that starts. Nothing
    // reaches the terminal.
    shell::installa(nullptr);
    DesktopProva desktop;
    TerminaleCatturato terminale;
    const std::pair<QString, QString> visori[] = {
        {QString(), nessuno},
        {QStringLiteral("/usr/lib/quorvale-prova/disinstallato %f"), nessuno},
        {desktop.programmaCheRegistra() + QStringLiteral(" %f"), QString()},
    };
    // Each pass registers its viewer if there is one, clears the messages, asks for the form, and
    // then waits up to three times the desktop timeout for the window to stop waiting.
    for (const auto &[visore, testo] : visori) {
        if (!visore.isEmpty())
            desktop.registra(QStringLiteral("application/pdf"), visore);
        amb.messaggi.azzera();
        rilascia(w->lblPDF);
        QTRY_VERIFY_WITH_TIMEOUT(!w->inAttesaDesktop(), 3 * shell::kAttesaDesktop);
        lasciaScorrere();
        QCOMPARE(amb.messaggi.mostrati.size(), testo.isEmpty() ? 0 : 1);
        if (!testo.isEmpty())
            QCOMPARE(amb.messaggi.ultimo().testo, testo);
    }
    // Only the third viewer ran, and it was handed the form's path once.
    QCOMPARE(desktop.ricevuti(), QStringList{modulo});
    QCOMPARE(terminale.scritto(), QByteArray());
}

void TstF24::guida()
{
    Ambiente amb;
    FrmF24_01 *w = mostraAttiva(frmF24_01());
    bool vista = false;
    // Queued before the click, so it runs from the event loop while the help is up; QTRY_VERIFY
    // then waits until it has run.
    QTimer::singleShot(0, [&] {
        FrmHelpForm *h = frmHelpForm();
        QCOMPARE(h->lblTitolo->text(), QStringLiteral("Versamento ICI tramite Mod. F24 predeterminato"));
        // Paragraphs are separated by an empty CRLF line; there are 22 of them, and the tenth
        // names code 3907.
        const QStringList paragrafi = h->txtTesto->testo().split(QStringLiteral("\r\n\r\n"));
        QCOMPARE(paragrafi.size(), 22);
        QCOMPARE(paragrafi.at(9), QStringLiteral("- 3907: Sanzioni ICI."));
        QVERIFY(paragrafi.at(21).startsWith(QStringLiteral("Il modello pu\u00f2 essere presentato")));
        vista = true;
        h->scarica();
    });
    QTest::mouseClick(w->cmdGuida, Qt::LeftButton);
    QTRY_VERIFY(vista);
    // Closing the help leaves the F24 window in place.
    QVERIFY(Finestra::esiste<FrmF24_01>());
}

void TstF24::moduloNellaCartellaProgramma()
{
    // The build lays the blank form into the program folder.
    const QString pdf = QStringLiteral(QUORVALE_PROGRAM_DIR "/F24_ICI_predeterminato.pdf");
    // Checks that the file exists and starts with the PDF header before any text is read from it.
    QVERIFY(QFile::exists(pdf));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5) == "%PDF-");
    // Without pdftotext the content check is skipped rather than failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Allows up to 60 seconds for the extraction; '-' sends the text to standard output.
    QVERIFY(p.waitForFinished(60000));
    const QString testo = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *parola : {"F24", "PREDETERMINATO", "ICI", "CODICE FISCALE", "DATI ANAGRAFICI",
                               "MOTIVO DEL PAGAMENTO", "codice comune", "importi a debito versati"})
        QVERIFY2(testo.count(QLatin1String(parola)) >= 2, parola);
}

void TstF24::nomiDegliElementi()
{
    // Each element of a control array carries the array's name and its index.
    Ambiente a;
    FrmF24_01 *w = frmF24_01();
    auto controlla = [w](const char *radice, const auto &elementi) {
        for (int i = 0; i < elementi.size(); ++i) {
            // Names are built as root(index), for example lblInfo(0) to lblInfo(13).
            const QString nome = QStringLiteral("%1(%2)").arg(QLatin1String(radice)).arg(i);
            const QList<QWidget *> trovati = w->findChildren<QWidget *>(nome);
            // Exactly one widget has each name, and it is the array's own element at that index.
            QCOMPARE(trovati.size(), 1);
            QCOMPARE(trovati.first(), static_cast<QWidget *>(elementi.at(i)));
        }
        // No widget carries the bare root name, so the array name alone finds nothing.
        QVERIFY(w->findChildren<QWidget *>(QLatin1String(radice)).isEmpty());
    };
    QCOMPARE(w->lblInfo.size(), 14);
    controlla("lblInfo", w->lblInfo);
    QCOMPARE(w->cmdF24.size(), 3);
    controlla("cmdF24", w->cmdF24);
    QCOMPARE(w->lin01.size(), 2);
    controlla("lin01", w->lin01);
    // Element 11 keeps its leading blank.
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("lblInfo(11)"))->text(), QStringLiteral(" CONTRIBUENTE"));
}

QTEST_MAIN(TstF24)
#include "tst_f24.moc"
