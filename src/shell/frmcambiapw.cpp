/*
 * Window for changing the sign-in password. It has three masked boxes (old password, new password,
 * new password again), an accept button, and picture buttons that show or hide the typed
 * characters and open help. On load, the stored encoded password is read into the hidden label
 * lblPwDark and checked. Accepting first checks, in order, that the two new entries match, that
 * the old one decodes the stored value back to itself, and that the new one is long enough, uses
 * only allowed characters and is not too long. Only after all checks pass is the new password
 * encoded and written. Unloading brings back the sign-in window.
 */
#include "shell/frmcambiapw.h"

#include "common/behaviours.h"
#include "platform/application.h"
#include "platform/messages.h"
#include "shell/archiviopassword.h"
#include "shell/disegni.h"
#include "shell/frmhelpform.h"
#include "shell/frmpassword.h"
#include "shell/scrambler.h"
#include "shell/testiguida.h"

#include <QFrame>

namespace {

// Title shared by the three messages that refuse a new password.
const QString kNonValida = QStringLiteral("Password non valida");

CasellaTesto *casellaPassword(const QString &nome, QWidget *parent)
{
    auto *c = new CasellaTesto(nome, parent);
    c->setEchoMode(QLineEdit::Password);
    c->setFont(carattere(QStringLiteral("Verdana"), 12, true));
    impostaSfondo(c, colore::bianco);
    impostaColoreTesto(c, colore::nero);
    EvidenziaCampo(c, colore::bianco);
    return c;
}

// The caption is aligned right and centred vertically, so it lines up against the box to its
// right.
Etichetta *etichettaCampo(const QString &nome, const QString &testo, QWidget *parent)
{
    auto *l = new Etichetta(nome, testo, parent);
    l->setFont(carattere(QStringLiteral("Verdana"), 8.25));
    impostaColoreTesto(l, colore::nero);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

FrmCambiaPW::FrmCambiaPW()
    : Finestra(QStringLiteral("frmCambiaPW"))
{
    setWindowTitle(QStringLiteral(" Cambia password"));
    impostaDialogoFisso(this);
    impostaSfondo(this, coloreVB(0x00C0C0C0));
    impostaDimensioneTwip(6840, 3780);

    // The fields sit on a white panel inside the grey window. The accept button and the two
    // picture buttons sit below the panel, on the grey.
    picContainer = new QWidget(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    posizionaTwip(picContainer, 120, 120, 6600, 2850);
    impostaSfondo(picContainer, colore::bianco);

    imgKey_01 = new Figura(QStringLiteral("imgKey_01"), disegni::chiave(36), picContainer);
    posizionaTwip(imgKey_01, 120, 90);

    lblInfo = new Etichetta(QStringLiteral("lblInfo"), QStringLiteral("Compilare le caselle sottostanti e premere Accetta."),
                            picContainer);
    lblInfo->setFont(carattere(QStringLiteral("Verdana"), 8.25, true));
    impostaColoreTesto(lblInfo, colore::nero);
    posizionaTwip(lblInfo, 840, 210, 5600, 300);

    Line1 = new QFrame(picContainer);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::NoFrame);
    impostaSfondo(Line1, colore::grigioChiaro);
    posizionaTwip(Line1, 120, 720, 6360, 15);

    lblOldPW = etichettaCampo(QStringLiteral("lblOldPW"), QStringLiteral("Vecchia password"), picContainer);
    posizionaTwip(lblOldPW, 120, 960, 2580, 420);
    txtOldPW = casellaPassword(QStringLiteral("txtOldPW"), picContainer);
    posizionaTwip(txtOldPW, 2820, 960, 3600, 420);

    lblNewPW = etichettaCampo(QStringLiteral("lblNewPW"), QStringLiteral("Nuova password"), picContainer);
    posizionaTwip(lblNewPW, 120, 1560, 2580, 420);
    txtNewPW = casellaPassword(QStringLiteral("txtNewPW"), picContainer);
    posizionaTwip(txtNewPW, 2820, 1560, 3600, 420);

    lblConfirmNew = etichettaCampo(QStringLiteral("lblConfirmNew"), QStringLiteral("Conferma nuova password"), picContainer);
    posizionaTwip(lblConfirmNew, 120, 2160, 2580, 420);
    txtConfirmNew = casellaPassword(QStringLiteral("txtConfirmNew"), picContainer);
    posizionaTwip(txtConfirmNew, 2820, 2160, 3600, 420);

    // These two labels are never shown. They hold, as text, the decoded password and the stored
    // encoded one while the window works.
    lblPwClear = new Etichetta(QStringLiteral("lblPwClear"), QString(), picContainer);
    lblPwClear->hide();
    lblPwDark = new Etichetta(QStringLiteral("lblPwDark"), QString(), picContainer);
    lblPwDark->hide();

    cmdOK = new Pulsante(QStringLiteral("cmdOK"), QStringLiteral("Accetta"), this);
    cmdOK->setFont(carattere(QStringLiteral("Verdana"), 9));
    posizionaTwip(cmdOK, 2700, 3120, 1440, 420);
    // The button starts disabled. AbilitaPulsante, below, is handed the three boxes and this
    // button.
    cmdOK->setEnabled(false);

    picAsterischi = new Figura(QStringLiteral("picAsterischi"), disegni::lucchettoPagina(32), this);
    posizionaTwip(picAsterischi, 270, 3090);
    picAsterischi->setToolTip(QStringLiteral(" Mostra / Nascondi password "));
    picAsterischi->setCursor(cursoreMano());

    picGuida = new Figura(QStringLiteral("picGuida"),
                          disegni::puntoInterrogativo(32, QColor(128, 0, 128), coloreVB(0x00C0C0C0)), this);
    posizionaTwip(picGuida, 6120, 3090);
    picGuida->setToolTip(QStringLiteral(" Guida "));
    picGuida->setCursor(cursoreMano());

    // Behaviours.
    AbilitaPulsante({txtOldPW, txtNewPW, txtConfirmNew}, cmdOK);
    // The first two boxes pass the key code and the next box to CampoSuccessivo. The last box
    // handles Enter (code 13) itself.
    txtOldPW->alTasto = [this](int &c) { CampoSuccessivo(txtNewPW, c); };
    txtNewPW->alTasto = [this](int &c) { CampoSuccessivo(txtConfirmNew, c); };
    txtConfirmNew->alTasto = [this](int &c) {
        if (c != 13)
            return;
        // Enter in the confirm box accepts only while the button is enabled. Otherwise focus goes
        // back to the first box.
        if (cmdOK->isEnabled())
            cambia();
        else
            txtOldPW->setFocus();
    };
    connect(cmdOK, &QPushButton::clicked, this, &FrmCambiaPW::cambia);
    // The points repeat the twip positions the two pictures were placed at.
    PulsanteImmagine(picAsterischi, QPoint(270, 3090), [this] { mostraNascondi(); });
    PulsanteImmagine(picGuida, QPoint(6120, 3090), [] {
        MostraGuida(testiguida::titoloPassword(), testiguida::cambioPassword());
    });

    centraSulloSchermo();
}

void FrmCambiaPW::caricamento()
{
    // This must run before cambia, which decodes and may restore the value held here. A value that
    // fails archiviopassword::integro shows the damaged-store message and calls
    // applicazione::termina(1), returning before focus is set.
    lblPwDark->setText(archiviopassword::leggi());
    if (!archiviopassword::integro(lblPwDark->text())) {
        archiviopassword::mostraArchivioNonValido();
        applicazione::termina(1);
        return;
    }
    txtOldPW->setFocus();
}

void FrmCambiaPW::scaricamento()
{
    // Leaving this window shows the sign-in window again, not modal.
    PassaAFinestra(this, frmPassword(), Modo::NonModale);
}

void FrmCambiaPW::mostraNascondi()
{
    // The first box's mode decides the new mode for all three boxes, so they always share one
    // mode.
    const QLineEdit::EchoMode modo =
        txtOldPW->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password;
    for (CasellaTesto *c : {txtOldPW, txtNewPW, txtConfirmNew})
        c->setEchoMode(modo);
}

void FrmCambiaPW::cambia()
{
    // Cleared first, so no decoded text from an earlier try stays in the label when a check fails.
    lblPwClear->clear();
    const QString vecchia = archiviopassword::normalizza(txtOldPW->text());

    // This check comes first and compares the raw text. On a mismatch only the two new boxes are
    // emptied, and the old password stays typed.
    if (txtConfirmNew->text() != txtNewPW->text()) {
        msg::mostra(QStringLiteral("Attenzione: il valore immesso nella casella di conferma non coincide con quello "
                                   "della nuova password.")
                        + msg::kParagrafo + QStringLiteral("Si prega di digitare nuovamente entrambi i valori."),
                    QStringLiteral("Aggiornamento non consentito"), msg::Icona::Informazione);
        txtNewPW->clear();
        txtConfirmNew->clear();
        txtNewPW->setFocus();
        return;
    }

    // The stored value is decoded with the typed old password as the key, and the result must
    // equal that password. Both sides are normalized before comparing. This holds because each new
    // password is stored encoded with itself as the key. A wrong old password shows a message and
    // closes the window through scarica.
    lblPwClear->setText(DecodificaPassword(vecchia, lblPwDark->text()));
    if (archiviopassword::normalizza(lblPwClear->text()) != vecchia) {
        msg::mostra(QStringLiteral("Vecchia password errata."), QStringLiteral("Modifica password non consentita"),
                    msg::Icona::Informazione);
        scarica();
        return;
    }

    // Length is counted on the typed text, before normalizing, while the maximum below is checked
    // on the normalized form. For example, 7 typed characters are refused here, whatever
    // normalizza would make of them.
    if (txtNewPW->text().size() < 8) {
        msg::mostra(QStringLiteral("La nuova password deve essere costituita da almeno 8 (otto) caratteri."),
                    kNonValida, msg::Icona::Informazione);
        txtNewPW->setFocus();
        return;
    }

    // A password that the sign-in could never give back is not stored.
    const QString nuova = archiviopassword::normalizza(txtNewPW->text());
    if (!archiviopassword::soloCaratteriAmmessi(nuova)) {
        msg::mostra(QStringLiteral("La nuova password contiene caratteri non consentiti (lettere accentate, "
                                   "simboli speciali o caratteri di controllo).")
                        + msg::kParagrafo
                        + QStringLiteral("Utilizzare soltanto lettere senza accento, cifre, spazi e i segni di "
                                         "punteggiatura più comuni."),
                    kNonValida, msg::Icona::Informazione);
        txtNewPW->setFocus();
        return;
    }
    if (nuova.size() > archiviopassword::kLunghezzaMassima) {
        msg::mostra(QStringLiteral("La nuova password non può essere costituita da più di 255 caratteri."),
                    kNonValida, msg::Icona::Informazione);
        txtNewPW->setFocus();
        return;
    }

    // The typed text and the old encoded value are kept so both can be put back if writing fails.
    // Meanwhile the box shows the normalized form.
    const QString digitata = txtNewPW->text();
    txtNewPW->setText(nuova);
    const QString vecchiaCifrata = lblPwDark->text();
    // Text and key are the same here, which is what the decode check in this method expects at the
    // next change.
    lblPwDark->setText(CodificaPassword(nuova, nuova));
    // scrivi is handed the normalized plain password, not the encoded text in lblPwDark.
    if (!archiviopassword::scrivi(archiviopassword::percorso(), nuova)) {
        // The store keeps the old password, and the window stays as it was
        // for another try.
        lblPwDark->setText(vecchiaCifrata);
        txtNewPW->setText(digitata);
        msg::mostra(QStringLiteral("Non è stato possibile salvare la nuova password: la password di accesso "
                                   "non è stata cambiata.")
                        + msg::kParagrafo + QStringLiteral("Per il prossimo accesso utilizzare la vecchia password."),
                    QStringLiteral("Modifica password non riuscita"), msg::Icona::Critica);
        return;
    }
    msg::mostra(QStringLiteral("Password aggiornata con successo."), QStringLiteral("Modifica completata"),
                msg::Icona::Informazione);
    // After a successful write the window closes through scarica, which brings back the sign-in
    // window.
    scarica();
}

FrmCambiaPW *frmCambiaPW()
{
    return Finestra::istanza<FrmCambiaPW>();
}
