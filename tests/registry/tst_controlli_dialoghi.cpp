/*
 * Drives the three check dialogs (VAT number, tax code, card number) as a user would, and checks
 * the messages they raise. Each test builds an Ambiente first, so messages and clipboard text can
 * be read back from a.messaggi and a.appunti. The dialog is then fetched through its accessor and
 * shown active. Text is typed with synthetic key events, and the check is started by Return, the
 * check button or a click on the logo. Where a dialog is opened by another call, a zero-delay
 * single-shot timer armed beforehand reads the dialog, closes it and sets a flag that the test
 * then waits for.
 */
#include "ambiente.h"

#include "common/keyfilters.h"
#include "registry/frmcalciva.h"
#include "registry/frmcarta.h"
#include "registry/frmcf.h"
#include "shell/frmhelpform.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

class TestControlliDialoghi : public QObject
{
    Q_OBJECT

private slots:
    // Each *_data slot fills the table that QTest runs its namesake slot with, once per row.
    void iva_data();
    void iva();
    void ivaTasti();
    void codiceFiscale_data();
    void codiceFiscale();
    void carta_data();
    void carta();
    void cartaTasti();
    void apertura();
    void copiaENuovo_data();
    void copiaENuovo();
    void selezioneAlFuoco();
    void guida_data();
    void guida();
};

namespace {

// The three ways a user can start a check: Return in the box, the check button, or a click on the
// logo image.
enum class Via { Invio, Pulsante, Logo };

// Any name other than the first two falls through to the card-number dialog.
DialogoControllo *dialogo(const QString &nome)
{
    if (nome == QLatin1String("frmCalcIva"))
        return frmCalcIva();
    if (nome == QLatin1String("frmCF"))
        return frmCF();
    return frmCarta();
}

// The tax-code and card-number dialogs share the box name txtCarta; only the VAT dialog names its
// box differently.
CasellaTesto *casella(DialogoControllo *d)
{
    return d->findChild<CasellaTesto *>(d->objectName() == QLatin1String("frmCalcIva") ? QStringLiteral("txtIva")
                                                                                      : QStringLiteral("txtCarta"));
}

// Likewise cmdCheckCard serves both the tax-code and card dialogs, and cmdCalcolaIva serves the
// VAT dialog.
QPushButton *pulsante(DialogoControllo *d)
{
    return d->findChild<QPushButton *>(d->objectName() == QLatin1String("frmCalcIva")
                                           ? QStringLiteral("cmdCalcolaIva")
                                           : QStringLiteral("cmdCheckCard"));
}

void mostraAttiva(QWidget *w)
{
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the dialog did not become active");
}

// Types a text character by character, any character included.
void digita(QWidget *w, const QString &testo)
{
    // Each character goes out as one KeyPress carrying its text, with Key_Space for a blank and
    // Key_unknown otherwise, so any character, accented ones included, reaches the box's key
    // handling; no key release is sent.
    for (QChar c : testo) {
        QKeyEvent premuto(QEvent::KeyPress, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown, Qt::NoModifier,
                          QString(c));
        QApplication::sendEvent(w, &premuto);
    }
}

// Press and release at the same point, (2, 2), so a single button's release can be tested on its
// own, the right button included.
void rilascia(QWidget *w, Qt::MouseButton b)
{
    QTest::mousePress(w, b, {}, QPoint(2, 2));
    QTest::mouseRelease(w, b, {}, QPoint(2, 2));
}

// Types the text into the dialog's box, then checks as the user chose.
void controllaCome(DialogoControllo *d, const QString &testo, Via via)
{
    // Focus goes into the box first; afterwards the tests check that it is still there once the
    // check's message has been shown.
    mostraAttiva(d);
    casella(d)->setFocus();
    digita(casella(d), testo);
    switch (via) {
    case Via::Invio:
        // Rows with an empty box expect a message even for Return, while the check button is off.
        QTest::keyClick(casella(d), Qt::Key_Return);
        break;
    case Via::Pulsante:
        QTest::mouseClick(pulsante(d), Qt::LeftButton);
        break;
    case Via::Logo:
        QTest::mouseClick(d->imgLogo, Qt::LeftButton);
        break;
    }
}

} // namespace

// ---- VAT number ------------------------------------------------------------

void TestControlliDialoghi::iva_data()
{
    // One row per case: the typed text, the way the check is started, and the single expected
    // message as title, text and icon.
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<Via>("via");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<msg::Icona>("icona");

    const QString mancante = QStringLiteral("Attenzione: parametro mancante");
    const QString risultato = QStringLiteral("Risultato controllo partita IVA");
    // Shared head of the success text; each row appends the office name and a full stop.
    const QString esatto = QStringLiteral("Il numero di partita IVA è ESATTO. E' stato rilasciato dall'Ufficio di ");
    QTest::newRow("vuota, Invio a pulsante spento")
        << "" << Via::Invio << mancante << "Non è stato specificato alcun valore." << msg::Icona::Esclamazione;
    // Ten digits are refused for their length before any digit check, under the "missing
    // parameter" title.
    QTest::newRow("dieci cifre") << "0000000001" << Via::Pulsante << mancante
                                 << "Il numero di partita IVA deve essere costituito da 11 cifre."
                                 << msg::Icona::Esclamazione;
    QTest::newRow("Torino") << "00000000018" << Via::Pulsante << risultato << esatto + "Torino."
                            << msg::Icona::Informazione;
    QTest::newRow("Bologna 2 dal logo") << "12345671205" << Via::Logo << risultato << esatto + "Bologna 2."
                                        << msg::Icona::Informazione;
    // The check digit is right, but the office code in digits 8 to 10, here 103, has no name, so
    // the result is SBAGLIATO rather than ERRATO.
    QTest::newRow("ufficio sconosciuto") << "12345671031" << Via::Invio << risultato
                                         << "Numero di partita IVA SBAGLIATO !" << msg::Icona::Esclamazione;
    // This is the Torino number with last digit 9 instead of 8, so the check digit fails and the
    // result is ERRATO.
    QTest::newRow("cifra errata") << "00000000019" << Via::Invio << risultato << "Numero di partita IVA ERRATO!"
                                  << msg::Icona::Esclamazione;
}

void TestControlliDialoghi::iva()
{
    QFETCH(QString, digitato);
    QFETCH(Via, via);
    QFETCH(QString, titolo);
    QFETCH(QString, testo);
    QFETCH(msg::Icona, icona);
    // Built first, so that everything the dialog shows in this test can be read back from
    // a.messaggi.
    Ambiente a;
    FrmCalcIva *f = frmCalcIva();
    QCOMPARE(f->objectName(), QStringLiteral("frmCalcIva"));
    QCOMPARE(f->windowTitle(), QStringLiteral(" Controllo partita IVA"));
    QCOMPARE(f->cmdCalcolaIva->toolTip(), QStringLiteral(" Fare clic per effettuare il controllo "));
    controllaCome(f, digitato, via);

    // Exactly one message per check, with only an OK button and no beep; afterwards the box keeps
    // the typed text and the focus.
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    const msg::Richiesta &m = a.messaggi.ultimo();
    QCOMPARE(m.titolo, titolo);
    QCOMPARE(m.testo, testo);
    QCOMPARE(m.icona, icona);
    QCOMPARE(m.pulsanti, msg::Pulsanti::Ok);
    QVERIFY(!m.beep);
    QCOMPARE(f->txtIva->text(), digitato);
    QVERIFY(f->txtIva->hasFocus());
}

void TestControlliDialoghi::ivaTasti()
{
    Ambiente a;
    FrmCalcIva *f = frmCalcIva();
    mostraAttiva(f);
    f->txtIva->setFocus();
    // The letter is refused with a warning and the digits around it are kept: "12a3" becomes
    // "123", with one message.
    digita(f->txtIva, QStringLiteral("12a3"));
    QCOMPARE(f->txtIva->text(), QStringLiteral("123"));
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Digitare solo caratteri numerici."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione!"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    QTest::keyClick(f->txtIva, Qt::Key_Backspace);
    QCOMPARE(f->txtIva->text(), QStringLiteral("12"));
    // The box holds 11 digits. Starting from "12", only 345678901 of the typed digits are kept,
    // giving "12345678901", and the overflow raises no message, so the count stays 1.
    digita(f->txtIva, QStringLiteral("3456789012345"));
    QCOMPARE(f->txtIva->text(), QStringLiteral("12345678901"));
    QCOMPARE(a.messaggi.mostrati.size(), 1);
}

// ---- Tax code --------------------------------------------------------------

void TestControlliDialoghi::codiceFiscale_data()
{
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<Via>("via");
    // What the box shows after typing; it differs from the typed text where the box converts
    // characters.
    QTest::addColumn<QString>("inCasella");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<msg::Icona>("icona");

    const QString risultato = QStringLiteral("Risultato controllo codice fiscale");
    const QString sedici = QStringLiteral("Il codice fiscale deve essere costituito da 16 caratteri.");
    const QString mancante = QStringLiteral("Attenzione: parametro mancante");
    // Lowercase letters are turned to uppercase as they are typed.
    QTest::newRow("minuscole in maiuscolo") << "abcdef12g34h567s" << Via::Invio << "ABCDEF12G34H567S" << risultato
                                            << "Codice fiscale CORRETTO." << msg::Icona::Informazione;
    QTest::newRow("valori 1 e 0") << "AAAAAA00A00A000I" << Via::Pulsante << "AAAAAA00A00A000I" << risultato
                                  << "Codice fiscale CORRETTO." << msg::Icona::Informazione;
    QTest::newRow("ultima lettera diversa") << "ABCDEF12G34H567T" << Via::Logo << "ABCDEF12G34H567T" << risultato
                                            << "Codice fiscale ERRATO!" << msg::Icona::Critica;
    // A blank, like the accented letter and the hyphen in the next row, is shown as an asterisk,
    // and the code then fails the check with a critical icon.
    QTest::newRow("blank diventa asterisco") << "ABCDEF12 34H567S" << Via::Pulsante << "ABCDEF12*34H567S"
                                             << risultato << "Codice fiscale ERRATO!" << msg::Icona::Critica;
    QTest::newRow("accentata e trattino") << "àBCDEF12G34H56-S" << Via::Invio << "*BCDEF12G34H56*S" << risultato
                                          << "Codice fiscale ERRATO!" << msg::Icona::Critica;
    // Fifteen characters, and likewise an empty box, get the 16-character message under the
    // "missing parameter" title instead of a check result.
    QTest::newRow("quindici") << "ABCDEF12G34H567" << Via::Pulsante << "ABCDEF12G34H567" << mancante << sedici
                              << msg::Icona::Esclamazione;
    QTest::newRow("vuota, Invio a pulsante spento")
        << "" << Via::Invio << "" << mancante << sedici << msg::Icona::Esclamazione;
}

void TestControlliDialoghi::codiceFiscale()
{
    QFETCH(QString, digitato);
    QFETCH(Via, via);
    QFETCH(QString, inCasella);
    QFETCH(QString, titolo);
    QFETCH(QString, testo);
    QFETCH(msg::Icona, icona);
    Ambiente a;
    FrmCF *f = frmCF();
    QCOMPARE(f->windowTitle(), QStringLiteral(" Controllo codice fiscale"));
    // The check button starts off; after typing it is on only when the box has text.
    QVERIFY(!f->cmdCheckCard->isEnabled());
    controllaCome(f, digitato, via);

    QCOMPARE(f->txtCarta->text(), inCasella);
    QCOMPARE(f->cmdCheckCard->isEnabled(), !inCasella.isEmpty());
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, titolo);
    QCOMPARE(a.messaggi.ultimo().testo, testo);
    QCOMPARE(a.messaggi.ultimo().icona, icona);
    QVERIFY(f->txtCarta->hasFocus());
}

// ---- Card number -----------------------------------------------------------

void TestControlliDialoghi::carta_data()
{
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<Via>("via");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<msg::Icona>("icona");

    const QString risultato = QStringLiteral("Risultato controllo carta di credito");
    // A valid result is two paragraphs, split by \r\n line breaks: "NUMERO VALIDO." and then the
    // card type.
    QTest::newRow("Visa") << "4000000000000002" << Via::Pulsante << risultato
                          << "NUMERO VALIDO.\r\n\r\nLa carta di credito è del tipo Visa." << msg::Icona::Informazione;
    QTest::newRow("American Diners dal logo")
        << "30000000000004" << Via::Logo << risultato
        << "NUMERO VALIDO.\r\n\r\nLa carta di credito è del tipo American Diners Club." << msg::Icona::Informazione;
    // The Visa number with last digit 1: the Luhn failure is reported without any type.
    QTest::newRow("Luhn errato") << "4000000000000001" << Via::Invio << risultato
                                 << "Numero di carta di credito NON valido." << msg::Icona::Esclamazione;
    // Thirteen digits pass Luhn but match no type, so the message reports an unknown type.
    QTest::newRow("13 cifre") << "4000000000006" << Via::Invio << risultato << "Tipo di carta di credito sconosciuto."
                              << msg::Icona::Esclamazione;
    // Unlike the other two dialogs, the card dialog gives the empty box its own title and text.
    QTest::newRow("vuota, Invio a pulsante spento")
        << "" << Via::Invio << "Convalida non eseguibile"
        << "Inserire un numero di carta di credito prima di premere il pulsante di convalida."
        << msg::Icona::Esclamazione;
}

void TestControlliDialoghi::carta()
{
    QFETCH(QString, digitato);
    QFETCH(Via, via);
    QFETCH(QString, titolo);
    QFETCH(QString, testo);
    QFETCH(msg::Icona, icona);
    Ambiente a;
    FrmCarta *f = frmCarta();
    QCOMPARE(f->windowTitle(), QStringLiteral(" Controllo carta di credito"));
    controllaCome(f, digitato, via);

    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, titolo);
    QCOMPARE(a.messaggi.ultimo().testo, testo);
    QCOMPARE(a.messaggi.ultimo().icona, icona);
    QVERIFY(f->txtCarta->hasFocus());
}

void TestControlliDialoghi::cartaTasti()
{
    Ambiente a;
    FrmCarta *f = frmCarta();
    mostraAttiva(f);
    f->txtCarta->setFocus();
    // Each refused character raises its own message, here for the hyphen and the blank, two in
    // all, while the four digits stay.
    digita(f->txtCarta, QStringLiteral("40-0 0"));
    QCOMPARE(f->txtCarta->text(), QStringLiteral("4000"));
    QCOMPARE(a.messaggi.mostrati.size(), 2);
    for (const msg::Richiesta &m : a.messaggi.mostrati) {
        QCOMPARE(m.testo, QStringLiteral("Inserire il numero della carta di credito digitando solo caratteri "
                                         "numerici senza spazi o trattini."));
        QCOMPARE(m.titolo, QStringLiteral("Attenzione!"));
        QCOMPARE(m.icona, msg::Icona::Informazione);
    }
}

// ---- Shared design ---------------------------------------------------------

void TestControlliDialoghi::apertura()
{
    Ambiente a;
    // The opener's box, as the slip window and the registry editors have it.
    QLineEdit txtCodFisc;
    // Blanks on both sides and a hyphen, so that trimming and masking can be seen in what the
    // dialog receives.
    txtCodFisc.setText(QStringLiteral("  rss-mra85t10a562s "));

    // What the open dialog showed; each callback closes its dialog whatever
    // it finds, so that a fault fails the test instead of hanging it.
    QString testo, selezionato;
    bool acceso = false, fuoco = false, visto = false;
    // Armed before ApriControllo so it runs once the dialog is up, whichever way that call waits;
    // the test then waits on visto.
    QTimer::singleShot(0, [&] {
        FrmCF *f = frmCF();
        testo = f->txtCarta->text();
        acceso = f->cmdCheckCard->isEnabled();
        // Focus may arrive some time after the dialog shows, so it is polled rather than read
        // once.
        fuoco = QTest::qWaitFor([f] { return f->txtCarta->hasFocus(); });
        selezionato = f->txtCarta->selectedText();
        // What the user does here never reaches the opener.
        QTest::mouseClick(f->imgNuovo, Qt::LeftButton);
        digita(f->txtCarta, QStringLiteral("x"));
        QTest::mouseClick(f->cmdChiudi, Qt::LeftButton);
        visto = true;
    });
    ApriControllo(txtCodFisc.text(), frmCF()->txtCarta, frmCF());
    QTRY_VERIFY(visto);
    // Trimmed, masked, the check button on, the whole text selected.
    QCOMPARE(testo, QStringLiteral("rss*mra85t10a562s"));
    QVERIFY(acceso);
    QVERIFY(fuoco);
    QCOMPARE(selezionato, testo);
    // The close button unloads the dialog, so no FrmCF remains.
    QVERIFY(!Finestra::esiste<FrmCF>());
    QCOMPARE(txtCodFisc.text(), QStringLiteral("  rss-mra85t10a562s "));

    // Opened again from another card: that card's value only.
    visto = false;
    QTimer::singleShot(0, [&] {
        testo = frmCF()->txtCarta->text();
        frmCF()->close();
        visto = true;
    });
    ApriControllo(QStringLiteral("MRTMTT91D08F205J"), frmCF()->txtCarta, frmCF());
    QTRY_VERIFY(visto);
    QCOMPARE(testo, QStringLiteral("MRTMTT91D08F205J"));

    // The other two take their boxes the same way.
    visto = false;
    QTimer::singleShot(0, [&] {
        testo = frmCalcIva()->txtIva->text();
        acceso = frmCalcIva()->cmdCalcolaIva->isEnabled();
        frmCalcIva()->close();
        visto = true;
    });
    // The VAT box is trimmed on both sides too, and a value that is not empty turns its button on.
    ApriControllo(QStringLiteral(" 00000000018 "), frmCalcIva()->txtIva, frmCalcIva());
    QTRY_VERIFY(visto);
    QCOMPARE(testo, QStringLiteral("00000000018"));
    QVERIFY(acceso);

    // An empty field leaves the check button off, and the logo checks only
    // while the button is on.
    visto = false;
    QTimer::singleShot(0, [&] {
        testo = frmCarta()->txtCarta->text();
        acceso = frmCarta()->cmdCheckCard->isEnabled();
        QTest::mouseClick(frmCarta()->imgLogo, Qt::LeftButton);
        frmCarta()->close();
        visto = true;
    });
    // Blanks alone trim to an empty box; the logo click made while the button is off must raise no
    // message.
    ApriControllo(QStringLiteral("   "), frmCarta()->txtCarta, frmCarta());
    QTRY_VERIFY(visto);
    QCOMPARE(testo, QString());
    QVERIFY(!acceso);
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QVERIFY(!Finestra::esiste<FrmCarta>());
}

void TestControlliDialoghi::copiaENuovo_data()
{
    // finestra picks the dialog through dialogo(); numero is the wording that dialog uses for its
    // number in the copy messages.
    QTest::addColumn<QString>("finestra");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<bool>("sulClic"); // the icons act on a click only, not on any release
    QTest::newRow("partita IVA") << "frmCalcIva" << "partita IVA" << "00000000018" << true;
    QTest::newRow("codice fiscale") << "frmCF" << "codice fiscale" << "ABCDEF12G34H567S" << false;
    QTest::newRow("carta di credito") << "frmCarta" << "carta di credito" << "4000000000000002" << false;
}

void TestControlliDialoghi::copiaENuovo()
{
    QFETCH(QString, finestra);
    QFETCH(QString, numero);
    QFETCH(QString, valore);
    QFETCH(bool, sulClic);
    Ambiente a;
    // The clipboard is preset so that a failed copy can be seen to leave it as it was.
    a.appunti.appunti = QStringLiteral("prima");
    DialogoControllo *d = dialogo(finestra);
    mostraAttiva(d);
    QCOMPARE(d->imgCopia->toolTip(), QStringLiteral(" Copia "));
    QCOMPARE(d->imgNuovo->toolTip(), QStringLiteral(" Nuovo "));

    // Empty box: nothing to copy.
    rilascia(d->imgCopia, Qt::LeftButton);
    // An empty box copies nothing, and the message names the kind of number, for example "partita
    // IVA".
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo,
             QStringLiteral("Impossibile copiare negli Appunti di Windows. Nessun numero di %1 corrente.").arg(numero));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Operazione non applicabile"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Informazione);
    QCOMPARE(a.appunti.appunti, QStringLiteral("prima"));

    casella(d)->setText(valore);
    // A right-button release acts only where the icons react to MouseUp.
    rilascia(d->imgCopia, Qt::RightButton);
    // The count stays 1 for the VAT dialog; for the other two the right release copies and raises
    // a second message.
    QCOMPARE(a.messaggi.mostrati.size(), sulClic ? 1 : 2);
    rilascia(d->imgCopia, Qt::LeftButton);
    QCOMPARE(a.appunti.appunti, valore);
    QCOMPARE(a.messaggi.ultimo().testo,
             QStringLiteral("Il numero di %1 corrente è stato copiato negli Appunti di Windows con successo.")
                 .arg(numero));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Copia effettuata"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Informazione);

    // The new icon empties the box, turns the button off, focus in the box.
    pulsante(d)->setFocus();
    QVERIFY(pulsante(d)->isEnabled());
    rilascia(d->imgNuovo, Qt::RightButton);
    // Likewise the right release leaves the VAT box full and empties the other two.
    QCOMPARE(casella(d)->text(), sulClic ? valore : QString());
    rilascia(d->imgNuovo, Qt::LeftButton);
    QCOMPARE(casella(d)->text(), QString());
    QVERIFY(!pulsante(d)->isEnabled());
    QVERIFY(casella(d)->hasFocus());
}

void TestControlliDialoghi::selezioneAlFuoco()
{
    Ambiente a;
    FrmCF *f = frmCF();
    f->txtCarta->setText(QStringLiteral("ABCDEF12G34H567S"));
    mostraAttiva(f);
    // Focus is on the button and the cursor sits mid-text, so a full selection afterwards can only
    // come from the box's focus-in handling.
    f->cmdCheckCard->setFocus(Qt::TabFocusReason);
    f->txtCarta->setCursorPosition(3);
    f->txtCarta->setFocus(Qt::OtherFocusReason);
    QCOMPARE(f->txtCarta->selectedText(), QStringLiteral("ABCDEF12G34H567S"));

    // A click into the box selects the whole text too, once the click is over.
    f->cmdCheckCard->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(f->txtCarta, Qt::LeftButton, {}, QPoint(5, 5));
    lasciaScorrere();
    QCOMPARE(f->txtCarta->selectedText(), QStringLiteral("ABCDEF12G34H567S"));

    // Typing then replaces the whole code.
    digita(f->txtCarta, QStringLiteral("x"));
    // The "x" replaces the whole selected code and comes out uppercase.
    QCOMPARE(f->txtCarta->text(), QStringLiteral("X"));
}

void TestControlliDialoghi::guida_data()
{
    QTest::addColumn<QString>("finestra");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QString>("inizio");
    QTest::addColumn<QString>("brano"); // a piece with its separators
    QTest::addColumn<QString>("fine");

    // A rule of 35 hyphens sits above and below each heading line in the help text.
    const QString regola(35, QLatin1Char('-'));
    QTest::newRow("partita IVA")
        << "frmCalcIva" << "Controllo del numero di partita IVA"
        << "La funzione per verificare la correttezza del numero di partita IVA è accessibile negli archivi "
           "anagrafici degli intestatari e degli esecutori attraverso il pulsante che affianca la casella Partita "
           "IVA.\r\n\r\nTale funzione"
        << "per effettuare un nuovo controllo.\r\n\r\n" + regola + "\r\nUno sguardo al numero di partita IVA\r\n"
               + regola + "\r\n\r\nIl numero della partita IVA viene rilasciato"
        << "ha la stessa validità del tesserino rilasciato dagli uffici finanziari.";
    QTest::newRow("codice fiscale")
        << "frmCF" << "Verifica del codice fiscale"
        << "La funzione per verificare la correttezza del codice fiscale è accessibile negli archivi anagrafici "
           "degli intestatari e degli esecutori attraverso il pulsante che affianca la casella Codice "
           "fiscale.\r\n\r\nLa funzione di verifica"
        << "sull'esito della verifica.\r\n\r\n" + regola + "\r\nUno sguardo al codice fiscale\r\n" + regola
               + "\r\n\r\nIl codice fiscale è formato da 16 caratteri alfanumerici"
        << "la registrazione di atti, la denuncia di successione e donazione, l'iscrizione ad un albo.";
    QTest::newRow("carta di credito")
        << "frmCarta" << "Controllo del numero di carta di credito"
        << "Quorvale consente di controllare l'esattezza di un numero di carta di credito"
        << "sono del seguente tipo:\r\n\r\n   1. American Express\r\n   2. Australian BankCard\r\n   3. Carte "
           "Blanche\r\n   4. Diners Club\r\n   5. Discover\r\n   6. EnRoute\r\n   7. JCB\r\n   8. Master "
           "Card\r\n   9. Visa\r\n\r\nL'individuazione del tipo di carta"
        << "\r\n\r\nE' superfluo sottolineare che questa verifica serve ad accertare la validità del formato "
           "numerico ma non può ovviamente stabilire l'autenticità della carta.";
}

void TestControlliDialoghi::guida()
{
    QFETCH(QString, finestra);
    QFETCH(QString, titolo);
    QFETCH(QString, inizio);
    QFETCH(QString, brano);
    QFETCH(QString, fine);
    Ambiente a;
    DialogoControllo *d = dialogo(finestra);
    mostraAttiva(d);
    QCOMPARE(d->cmdGuida->toolTip(), QStringLiteral(" Guida "));
    QString titoloVisto, testo;
    bool visto = false;
    // The help window is read and closed from a timer armed before the click, so the test does not
    // depend on whether opening it blocks.
    QTimer::singleShot(0, [&] {
        titoloVisto = frmHelpForm()->lblTitolo->text();
        testo = frmHelpForm()->txtTesto->testo();
        frmHelpForm()->close();
        visto = true;
    });
    QTest::mouseClick(d->cmdGuida, Qt::LeftButton);
    QTRY_VERIFY(visto);
    QCOMPARE(titoloVisto, titolo);
    QVERIFY2(testo.startsWith(inizio), qPrintable(testo.left(200)));
    QVERIFY2(testo.contains(brano), qPrintable(testo));
    QVERIFY(testo.endsWith(fine));
    // There is at most one empty line between paragraphs, never two in a row.
    QVERIFY(!testo.contains(QStringLiteral("\r\n\r\n\r\n")));

    // The close button unloads the dialog.
    QVERIFY(Finestra::esiste<FrmCalcIva>() || Finestra::esiste<FrmCF>() || Finestra::esiste<FrmCarta>());
    QTest::mouseClick(d->cmdChiudi, Qt::LeftButton);
    // All three types are checked because d may be any one of them.
    QVERIFY(!Finestra::esiste<FrmCalcIva>() && !Finestra::esiste<FrmCF>() && !Finestra::esiste<FrmCarta>());
}

// A full application is needed, since the dialogs are shown and receive real focus and input
// events.
QTEST_MAIN(TestControlliDialoghi)
#include "tst_controlli_dialoghi.moc"
