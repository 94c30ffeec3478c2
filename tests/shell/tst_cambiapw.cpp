/*
 * Drives the password-change window through the running program as a user would, and checks what
 * the password store then holds. Each test builds a fresh Ambiente, which records the messages
 * shown and reads files in its folder. apriCambio then writes the preset password, starts the
 * program and opens the change window from the sign-in window. The data rows pin down the order of
 * the checks on the three boxes and their messages; the other tests cover a failed write, a write
 * checked by reading back, encoded values with blanks or quotes, and the padlock and help icons.
 */
#include "ambiente.h"
#include "aiuti.h"

#include "file/safefile.h"
#include "platform/profile.h"
#include "shell/archiviopassword.h"
#include "shell/avvio.h"
#include "shell/frmcambiapw.h"
#include "shell/frmhelpform.h"
#include "shell/frmpassword.h"
#include "shell/scrambler.h"

#include <QTest>

#include <functional>

// Qt Test runs each private slot as one test; a slot ending in _data fills the rows that the slot
// of the same name without the suffix then runs once per row.
class TestCambiaPW : public QObject
{
    Q_OBJECT

private slots:
    void controlliInOrdine_data();
    void controlliInOrdine();
    void scritturaFallitaTieneLaVecchia();
    void scritturaVerificataRileggendo();
    void cifrataConBlankOVirgoletteRestaIntatta_data();
    void cifrataConBlankOVirgoletteRestaIntatta();
    void tastiIconeEGuida();
};

namespace {

// The password every test starts from; the rows show the old-password box accepts it in lowercase
// and with surrounding blanks.
const QString kPredefinita = QStringLiteral("BRAVISSIMOQUEL");

// Opens the password change the way the user does, from the sign-in window.
FrmCambiaPW *apriCambio(const Ambiente &a)
{
    // Returns null on any failing step, so the caller's QVERIFY(f) stops the test there.
    if (!archiviopassword::scrivi(a.percorso(archiviopassword::kFile), kPredefinita))
        return nullptr;
    if (!avviaProgramma())
        return nullptr;
    premiERilascia(frmPassword()->lblCambia);
    lasciaScorrere();
    // The change window is looked for only after lasciaScorrere, once the click on lblCambia has
    // had its effect; null if it did not open.
    return Finestra::esiste<FrmCambiaPW>() ? frmCambiaPW() : nullptr;
}

void compila(FrmCambiaPW *f, const QString &vecchia, const QString &nuova, const QString &conferma)
{
    digita(f->txtOldPW, vecchia);
    digita(f->txtNewPW, nuova);
    digita(f->txtConfirmNew, conferma);
}

QString passwordArchiviata(const Ambiente &a, const QString &chiave)
{
    // The store is decoded with the expected password as key, so comparing the result with that
    // same password holds only when the store was encoded with it.
    return DecodificaPassword(chiave, archiviopassword::leggi(a.percorso(archiviopassword::kFile)));
}

} // namespace

void TestCambiaPW::controlliInOrdine_data()
{
    QTest::addColumn<QString>("vecchia");
    QTest::addColumn<QString>("nuova");
    QTest::addColumn<QString>("conferma");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QString>("inizioTesto");
    QTest::addColumn<QString>("archiviata");   // the password the store then holds
    QTest::addColumn<bool>("resta");           // the change stays open

    const QString nonCoincide = QStringLiteral("Aggiornamento non consentito");
    const QString nonValida = QStringLiteral("Password non valida");
    // Rows follow the order of the form's checks. The confirmation is compared first, case
    // included, even when the old password is wrong; then the old password, before any length
    // check; then the length and characters of the new one. "NUOVAPASSWORD" differs from
    // "nuovapassword" only in case and is still refused.
    QTest::newRow("conferma diversa solo nelle maiuscole")
        << "bravissimoquel" << "nuovapassword" << "NUOVAPASSWORD" << nonCoincide
        << "Attenzione: il valore immesso nella casella di conferma non coincide" << kPredefinita << true;
    QTest::newRow("conferma prima della vecchia")
        << "sbagliata" << "nuovapassword" << "nuovapasswor" << nonCoincide
        << "Attenzione: il valore immesso" << kPredefinita << true;
    QTest::newRow("vecchia errata") << "sbagliata" << "nuovapassword" << "nuovapassword"
                                    << "Modifica password non consentita" << "Vecchia password errata."
                                    << kPredefinita << false;
    QTest::newRow("vecchia prima della lunghezza") << "sbagliata" << "corta" << "corta"
                                                   << "Modifica password non consentita"
                                                   << "Vecchia password errata." << kPredefinita << false;
    // The old password matches ignoring case and surrounding blanks, so only the 7-character new
    // one is refused.
    QTest::newRow("sette caratteri") << "  BraVissimoQuel " << "abcdefg" << "abcdefg" << nonValida
                                     << "La nuova password deve essere costituita da almeno 8 (otto) caratteri."
                                     << kPredefinita << true;
    QTest::newRow("accentata") << "bravissimoquel" << QString::fromUtf8("perchéno1") << QString::fromUtf8("perchéno1")
                               << nonValida << "La nuova password contiene caratteri non consentiti"
                               << kPredefinita << true;
    QTest::newRow("piu di 255") << "bravissimoquel" << QString(256, QLatin1Char('a')) << QString(256, QLatin1Char('a'))
                                << nonValida << "La nuova password non può essere costituita da più di 255"
                                << kPredefinita << true;
    // 255 characters is the top length allowed (256 is refused above), and the store gets the
    // upper-case form.
    QTest::newRow("255 passano") << "bravissimoquel" << QString(255, QLatin1Char('z')) << QString(255, QLatin1Char('z'))
                                 << "Modifica completata" << "Password aggiornata con successo."
                                 << QString(255, QLatin1Char('Z')) << false;
    // The length counts the blanks: "  abcd  " is 8 characters and passes, but the store gets
    // "ABCD", trimmed and upper case.
    QTest::newRow("otto con i blank") << "bravissimoquel" << "  abcd  " << "  abcd  " << "Modifica completata"
                                      << "Password aggiornata con successo." << "ABCD" << false;
    QTest::newRow("minuscola") << "bravissimoquel" << "nuova password" << "nuova password" << "Modifica completata"
                               << "Password aggiornata con successo." << "NUOVA PASSWORD" << false;
}

void TestCambiaPW::controlliInOrdine()
{
    QFETCH(QString, vecchia);
    QFETCH(QString, nuova);
    QFETCH(QString, conferma);
    QFETCH(QString, titolo);
    QFETCH(QString, inizioTesto);
    QFETCH(QString, archiviata);
    QFETCH(bool, resta);
    Ambiente a;
    QPointer<FrmCambiaPW> f = apriCambio(a);
    QVERIFY(f);
    compila(f, vecchia, nuova, conferma);
    QVERIFY(f->cmdOK->isEnabled());
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    lasciaScorrere();

    // Exactly one message per click: checking stops at the first failing check.
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, titolo);
    QVERIFY2(a.messaggi.ultimo().testo.startsWith(inizioTesto), qPrintable(a.messaggi.ultimo().testo));
    QCOMPARE(passwordArchiviata(a, archiviata), archiviata);
    // QPointer goes null once the window is deleted, so bool(f) tells whether the change stayed
    // open; when it closed, the sign-in window is back instead.
    QCOMPARE(bool(f), resta);
    QCOMPARE(Finestra::esiste<FrmPassword>(), !resta);
    if (!resta)
        return;
    QCOMPARE(f->txtOldPW->text(), vecchia);
    // A mismatch empties both new boxes, which also disables OK; the other refusals leave the
    // boxes as typed.
    if (titolo == QStringLiteral("Aggiornamento non consentito")) {
        QVERIFY(f->txtNewPW->text().isEmpty());
        QVERIFY(f->txtConfirmNew->text().isEmpty());
        QVERIFY(!f->cmdOK->isEnabled());
    } else {
        QCOMPARE(f->txtNewPW->text(), nuova);
        QCOMPARE(f->txtConfirmNew->text(), conferma);
    }
}

void TestCambiaPW::scritturaFallitaTieneLaVecchia()
{
    // The fault is injected at the write step and then at the rename step, each in a fresh
    // environment.
    for (filesicuro::Passo passo : {filesicuro::Passo::Scrittura, filesicuro::Passo::Rinomina}) {
        Ambiente a;
        QPointer<FrmCambiaPW> f = apriCambio(a);
        QVERIFY(f);
        const QByteArray prima = a.leggi(archiviopassword::kFile);
        const QString scuraPrima = f->lblPwDark->text();
        compila(f, QStringLiteral("bravissimoquel"), QStringLiteral("altrapassword"), QStringLiteral("altrapassword"));
        filesicuro::iniettaGuasto(passo);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        lasciaScorrere();

        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Critica);
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Modifica password non riuscita"));
        // The file is byte for byte as before and the dark label unchanged, so nothing of the new
        // password took effect and the window stays open.
        QCOMPARE(a.leggi(archiviopassword::kFile), prima);
        QVERIFY(f);
        QCOMPARE(f->lblPwDark->text(), scuraPrima);
        // Tried again with the store writable, the change goes through.
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        lasciaScorrere();
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Modifica completata"));
        QCOMPARE(passwordArchiviata(a, QStringLiteral("ALTRAPASSWORD")), QStringLiteral("ALTRAPASSWORD"));
    }
}

void TestCambiaPW::scritturaVerificataRileggendo()
{
    // A value the store cannot give back whole is caught and undone.
    Ambiente a;
    // The file holds a comment line and a Settings entry under [Uninstall]; the refused
    // 300-character write must leave all of it, and the accepted one must keep the lines before
    // the value.
    const QByteArray prima("; installazione\r\n[Uninstall]\r\nSettings=abc\r\n");
    a.scrivi(archiviopassword::kFile, prima);
    QVERIFY(!archiviopassword::scrivi(a.percorso(archiviopassword::kFile), QString(300, QLatin1Char('A'))));
    QCOMPARE(a.leggi(archiviopassword::kFile), prima);
    QVERIFY(archiviopassword::scrivi(a.percorso(archiviopassword::kFile), QStringLiteral("NUOVA")));
    QVERIFY(a.leggi(archiviopassword::kFile).startsWith("; installazione\r\n[Uninstall]\r\nSettings="));
}

void TestCambiaPW::cifrataConBlankOVirgoletteRestaIntatta_data()
{
    QTest::addColumn<int>("caso");
    QTest::newRow("comincia con un blank") << 0;
    QTest::newRow("finisce con un blank") << 1;
    QTest::newRow("tra virgolette doppie") << 2;
    QTest::newRow("tra apici") << 3;
}

void TestCambiaPW::cifrataConBlankOVirgoletteRestaIntatta()
{
    QFETCH(int, caso);
    // One predicate per row: the encoded text starts with a blank, ends with one, or is wrapped in
    // double quotes or in single quotes.
    const std::function<bool(const QString &)> prove[] = {
        [](const QString &c) { return c.startsWith(QLatin1Char(' ')); },
        [](const QString &c) { return c.endsWith(QLatin1Char(' ')); },
        [](const QString &c) { return c.startsWith(QLatin1Char('"')) && c.endsWith(QLatin1Char('"')); },
        [](const QString &c) { return c.startsWith(QLatin1Char('\'')) && c.endsWith(QLatin1Char('\'')); },
    };
    QString password;
    // Candidates PAROLA0, PAROLA1 and so on up to PAROLA199999 are encoded with themselves as key
    // until one has the row's shape; the loop stops at the first, and QVERIFY fails if none
    // matches.
    for (int n = 0; n < 200000 && password.isEmpty(); ++n) {
        const QString p = QStringLiteral("PAROLA%1").arg(n);
        if (prove[caso](CodificaPassword(p, p)))
            password = p;
    }
    QVERIFY(!password.isEmpty());

    Ambiente a;
    QPointer<FrmCambiaPW> f = apriCambio(a);
    QVERIFY(f);
    // Typed in lowercase: the stored password is the upper-case form, which is also the key used
    // in the search above.
    compila(f, QStringLiteral("bravissimoquel"), password.toLower(), password.toLower());
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    lasciaScorrere();
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Modifica completata"));
    // The raw store must equal the encoding exactly, with its blanks or quotes kept.
    QCOMPARE(archiviopassword::leggi(a.percorso(archiviopassword::kFile)), CodificaPassword(password, password));

    // The sign-in accepts it.
    FrmPassword *p = frmPassword();
    digita(p->txtPW, password.toLower());
    QTest::keyClick(p->txtPW, Qt::Key_Return);
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmPassword>());
    // Still only the success message: signing in with the new password shows none and closes the
    // sign-in window.
    QCOMPARE(a.messaggi.mostrati.size(), 1);
}

void TestCambiaPW::tastiIconeEGuida()
{
    Ambiente a;
    QPointer<FrmCambiaPW> f = apriCambio(a);
    QVERIFY(f);
    // With all boxes empty, OK starts disabled.
    QVERIFY(!f->cmdOK->isEnabled());
    // Any box empty or blank keeps "Accetta" disabled.
    compila(f, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("  "));
    QVERIFY(!f->cmdOK->isEnabled());
    digita(f->txtConfirmNew, QStringLiteral("y"));
    QVERIFY(f->cmdOK->isEnabled());
    f->txtOldPW->clear();
    QVERIFY(!f->cmdOK->isEnabled());

    // The padlock shows and hides all three, decided by the old password box.
    const QPoint casa = f->picAsterischi->pos();
    // While pressed, the icon sits lower and to the right; the release puts it back and toggles
    // the echo mode of the boxes.
    QTest::mousePress(f->picAsterischi, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(f->picAsterischi->x() > casa.x() && f->picAsterischi->y() > casa.y());
    QTest::mouseRelease(f->picAsterischi, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(f->picAsterischi->pos(), casa);
    for (QLineEdit *c : {f->txtOldPW, f->txtNewPW, f->txtConfirmNew})
        QCOMPARE(c->echoMode(), QLineEdit::Normal);
    // Only the new box is hidden by hand, so the next toggle shows the mode follows the old box:
    // all three become Password together.
    f->txtNewPW->setEchoMode(QLineEdit::Password);
    premiERilascia(f->picAsterischi);
    for (QLineEdit *c : {f->txtOldPW, f->txtNewPW, f->txtConfirmNew})
        QCOMPARE(c->echoMode(), QLineEdit::Password);

    bool vista = false;
    // The help window is checked and closed from inside quandoAperta, run when it opens;
    // QTRY_VERIFY waits for the flag set there.
    quandoAperta([&vista] {
        FrmHelpForm *h = frmHelpForm();
        vista = h->lblTitolo->text() == QStringLiteral("Gestione della password di accesso")
                && h->txtTesto->testo().startsWith(QStringLiteral("Come rileva un documento"));
        h->close();
    });
    premiERilascia(f->picGuida, Qt::LeftButton, false);
    QTRY_VERIFY(vista);
    // Closing help leaves the change window open and shows no message.
    QVERIFY(f);
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

QTEST_MAIN(TestCambiaPW)
#include "tst_cambiapw.moc"
