/*
 * Builds the sign-in window and checks the typed password. caricamento reads the stored data into
 * the hidden lblPwDark and ends the program if archiviopassword::integro rejects it; otherwise it
 * starts Timer1, whose ticks make lampeggia swap the two help pictures. accedi normalises the
 * typed text, passes it with lblPwDark's text to DecodificaPassword, and opens the main menu only
 * when the result equals the normalised text. The "Cambia password" link moves to the change
 * window, and closing this window ends the program.
 */
#include "shell/frmpassword.h"

#include "common/behaviours.h"
#include "platform/application.h"
#include "platform/messages.h"
#include "shell/archiviopassword.h"
#include "shell/disegni.h"
#include "shell/frmcambiapw.h"
#include "shell/frmhelpform.h"
#include "shell/frmmenu.h"
#include "shell/scrambler.h"
#include "shell/testiguida.h"

namespace {
const QColor kBlu = coloreVB(0x00800000);
const QColor kRossoScuro = coloreVB(0x000000C0);
}

FrmPassword::FrmPassword()
    : Finestra(QStringLiteral("frmPassword"))
{
    // The title is archiviopassword::kPredefinita with its first character in upper case, after a
    // leading space.
    QString titolo = archiviopassword::kPredefinita;
    titolo[0] = titolo[0].toUpper();
    setWindowTitle(QLatin1Char(' ') + titolo);
    impostaDialogoFisso(this);
    impostaSfondo(this, coloreVB(0x00C0C0C0));
    impostaDimensioneTwip(6630, 5760);

    cmdLogo = new Pulsante(QStringLiteral("cmdLogo"), QString(), this);
    posizionaTwip(cmdLogo, 120, 120, 6390, 900);
    impostaSfondo(cmdLogo, colore::bianco);
    cmdLogo->setIcon(disegni::iconaFissa(disegni::logoPassword(cmdLogo->size() - QSize(6, 6))));
    cmdLogo->setIconSize(cmdLogo->size() - QSize(6, 6));
    cmdLogo->setEnabled(false);

    cmdInfo = new Pulsante(QStringLiteral("cmdInfo"), QString(), this);
    posizionaTwip(cmdInfo, 120, 1080, 6390, 1380);
    impostaSfondo(cmdInfo, colore::bianco);
    cmdInfo->setIcon(disegni::iconaFissa(disegni::informazioniPassword(cmdInfo->size() - QSize(6, 6))));
    cmdInfo->setIconSize(cmdInfo->size() - QSize(6, 6));
    cmdInfo->setEnabled(false);

    picContainer = new QWidget(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    posizionaTwip(picContainer, 120, 2520, 6390, 2160);
    impostaSfondo(picContainer, colore::bianco);

    imgTitle04 = new Figura(QStringLiteral("imgTitle04"), disegni::lucchetto(48), picContainer);
    posizionaTwip(imgTitle04, 180, 240);

    lblInfo = new Etichetta(QStringLiteral("lblInfo"),
                            QStringLiteral("Immettere la password di accesso nella casella sottostante."), picContainer);
    lblInfo->setFont(carattere(QStringLiteral("Verdana"), 8.25));
    impostaColoreTesto(lblInfo, colore::nero);
    lblInfo->setWordWrap(true);
    posizionaTwip(lblInfo, 1080, 240, 5100, 480);

    txtPW = new CasellaTesto(QStringLiteral("txtPW"), picContainer);
    txtPW->setEchoMode(QLineEdit::Password);
    txtPW->setFont(carattere(QStringLiteral("Verdana"), 9.75));
    impostaSfondo(txtPW, colore::bianco);
    impostaColoreTesto(txtPW, colore::nero);
    posizionaTwip(txtPW, 1080, 960, 3420, 375);

    cmdAccedi = new Pulsante(QStringLiteral("cmdAccedi"), QStringLiteral("Entra"), picContainer);
    cmdAccedi->setFont(carattere(QStringLiteral("Arial"), 9));
    posizionaTwip(cmdAccedi, 4680, 930, 1500, 435);
    cmdAccedi->setEnabled(false);
    cmdAccedi->setCursor(cursoreMano());

    // Both labels stay hidden and serve only as storage: lblPwDark holds the stored data, and
    // lblPwClear holds the result of DecodificaPassword.
    lblPwDark = new Etichetta(QStringLiteral("lblPwDark"), QString(), picContainer);
    lblPwDark->hide();
    lblPwClear = new Etichetta(QStringLiteral("lblPwClear"), QString(), picContainer);
    lblPwClear->hide();

    lblCambia = new Etichetta(QStringLiteral("lblCambia"), QStringLiteral("Cambia password"), this);
    lblCambia->setFont(carattere(QStringLiteral("Verdana"), 9.75, false, true));
    impostaColoreTesto(lblCambia, kBlu);
    lblCambia->adjustSize();
    posizionaTwip(lblCambia, 150, 4980);
    lblCambia->setCursor(cursoreMano());
    // Mouse events on the link do not pass on to the window, so the window's move handler does not
    // reset the link's colour while the pointer is over it.
    lblCambia->setAttribute(Qt::WA_NoMousePropagation);

    // The two question marks share one position and are shown one at a time by lampeggia;
    // releasing the mouse on either opens the help.
    const QPixmap viola = disegni::puntoInterrogativo(32, QColor(128, 0, 128), coloreVB(0x00C0C0C0));
    const QPixmap giallo = disegni::puntoInterrogativo(32, QColor(255, 255, 160), coloreVB(0x00C0C0C0));
    picGuida = new Figura(QStringLiteral("picGuida"), viola, this);
    picGuida2 = new Figura(QStringLiteral("picGuida2"), giallo, this);
    for (Figura *g : {picGuida, picGuida2}) {
        posizionaTwip(g, 5970, 4830);
        g->setToolTip(QStringLiteral(" Guida "));
        g->setCursor(cursoreMano());
        g->setAttribute(Qt::WA_NoMousePropagation);
        connect(EventiMouse::di(g), &EventiMouse::rilasciato, this, [this](Qt::MouseButton) { mostraGuida(); });
    }
    picGuida2->hide();

    // The hidden label counts the swaps as text; lampeggia reads it and writes it back on each
    // tick.
    lblConta = new Etichetta(QStringLiteral("lblConta"), QStringLiteral("0"), this);
    lblConta->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &FrmPassword::lampeggia);

    // Behaviours.
    AbilitaPulsante({txtPW}, cmdAccedi);
    EvidenziaCampo(txtPW, colore::bianco);
    // Enter (character 13) signs in only when the box holds more than spaces; otherwise the key
    // does nothing here.
    txtPW->alTasto = [this](int &carattere) {
        if (carattere == 13 && !txtPW->text().trimmed().isEmpty())
            accedi();
    };
    connect(cmdAccedi, &QPushButton::clicked, this, &FrmPassword::accedi);

    connect(EventiMouse::di(lblCambia), &EventiMouse::rilasciato, this, [this](Qt::MouseButton) {
        PassaAFinestra(this, frmCambiaPW(), Modo::NonModale);
    });
    // Pointing at the link turns it kRossoScuro, and moving over the window or picContainer turns
    // it back to kBlu; the colour checks skip repainting on every move.
    connect(EventiMouse::di(lblCambia), &EventiMouse::mosso, this, [this] {
        if (coloreTesto(lblCambia) != kRossoScuro)
            impostaColoreTesto(lblCambia, kRossoScuro);
    });
    auto navy = [this] {
        if (coloreTesto(lblCambia) != kBlu)
            impostaColoreTesto(lblCambia, kBlu);
    };
    connect(EventiMouse::di(this), &EventiMouse::mosso, this, navy);
    connect(EventiMouse::di(picContainer), &EventiMouse::mosso, this, navy);

    centraSulloSchermo();
}

// Closing the sign-in window ends the whole program.
void FrmPassword::chiusuraRichiesta()
{
    applicazione::termina();
}

void FrmPassword::caricamento()
{
    lblPwDark->setText(archiviopassword::leggi());
    // If the stored data fails the check, a message is shown and the program ends with code 1,
    // before the timer or focus is set up.
    if (!archiviopassword::integro(lblPwDark->text())) {
        archiviopassword::mostraArchivioNonValido();
        applicazione::termina(1);
        return;
    }
    Timer1->start();
    txtPW->setFocus();
}

void FrmPassword::accedi()
{
    // The earlier result is cleared, so a failed or blank attempt never leaves an old decoded
    // value in place.
    lblPwClear->clear();
    if (txtPW->text().trimmed().isEmpty()) {
        msg::mostra(QStringLiteral("Non è stata immessa nessuna password."), QStringLiteral("Accesso negato"),
                    msg::Icona::Informazione);
        txtPW->setFocus();
        return;
    }
    const QString normalizzata = archiviopassword::normalizza(txtPW->text());
    // The normalised text is written back into the box, so the box shows exactly what is compared.
    txtPW->setText(normalizzata);
    lblPwClear->setText(DecodificaPassword(normalizzata, lblPwDark->text()));
    // Access depends only on the decoded value matching the normalised input; any mismatch falls
    // through to the message below.
    if (normalizzata == lblPwClear->text()) {
        PassaAFinestra(this, frmMenu(), Modo::NonModale);
        return;
    }
    msg::mostra(QStringLiteral("Password errata."), QStringLiteral("Accesso negato"), msg::Icona::Informazione);
    // After a wrong password the box is emptied and gets the focus again for a retry.
    txtPW->clear();
    txtPW->setFocus();
}

void FrmPassword::lampeggia()
{
    const int conta = lblConta->text().toInt();
    // Each tick shows the hidden picture, hides the other and adds one to the count. After ten
    // swaps, the next tick stops the timer with picGuida showing. If neither picture is hidden,
    // the count stays the same.
    if (conta >= 10) {
        Timer1->stop();
        picGuida2->hide();
        picGuida->show();
        return;
    }
    if (picGuida2->isHidden()) {
        picGuida2->show();
        picGuida->hide();
        lblConta->setText(QString::number(conta + 1));
    } else if (picGuida->isHidden()) {
        picGuida->show();
        picGuida2->hide();
        lblConta->setText(QString::number(conta + 1));
    }
}

void FrmPassword::mostraGuida()
{
    // Returns only when the help window has been closed, since MostraGuida shows it modal.
    MostraGuida(testiguida::titoloPassword(), testiguida::password());
}

FrmPassword *frmPassword()
{
    return Finestra::istanza<FrmPassword>();
}
