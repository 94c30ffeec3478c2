/*
 * Shows an instruction text in a modal window with no title bar. The window has a title strip, a
 * read-only text area without scroll bars and a close button. MostraIstruzione loads the numbered
 * instruction into the title and the text area, then shows the window modally.
 */
#include "ici/frminfoici.h"

#include "common/behaviours.h"
#include "ici/testiici.h"
#include "platform/messages.h"
#include "shell/frmhelpform.h"

#include <QFrame>

FrmInfoICI::FrmInfoICI()
    : Finestra(QStringLiteral("frmInfoICI"))
{
    // No title bar: a fixed border around the window.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QString());
    impostaSfondo(this, colore::grigio);
    impostaDimensioneTwip(7200, 5040);

    auto *bordo = new QFrame(this);
    bordo->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bordo->setLineWidth(2);
    // Sized after impostaDimensioneTwip, so rect() is already the final size. The frame ignores
    // the mouse, so clicks reach the widgets beneath it.
    bordo->setGeometry(rect());
    bordo->setAttribute(Qt::WA_TransparentForMouseEvents);

    lblTitolo = new Etichetta(QStringLiteral("lblTitolo"), QStringLiteral("Istruzioni"), this);
    posizionaTwip(lblTitolo, 90, 90, 7020, 360);
    lblTitolo->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblTitolo->setAlignment(Qt::AlignCenter);
    lblTitolo->setFont(carattere(QStringLiteral("Verdana"), 9.75));
    impostaSfondo(lblTitolo, colore::blu);
    impostaColoreTesto(lblTitolo, colore::bianco);

    picContainer = new QFrame(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    picContainer->setFrameStyle(QFrame::Box | QFrame::Plain);
    posizionaTwip(picContainer, 90, 510, 7020, 3780);
    impostaSfondo(picContainer, colore::grigioChiaro);

    txtInfo = new AreaTesto(QStringLiteral("txtInfo"), picContainer);
    posizionaTwip(txtInfo, 60, 60, 6900, 3660);
    txtInfo->setReadOnly(true);
    txtInfo->setFrameStyle(QFrame::NoFrame);
    // No scroll bars are shown, whatever the length of the text.
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtInfo->setFont(carattere(QStringLiteral("Verdana"), 8.25));
    impostaSfondo(txtInfo, colore::grigioChiaro);
    impostaColoreTesto(txtInfo, colore::nero);

    cmdChiudi = new Pulsante(QStringLiteral("cmdChiudi"), QStringLiteral("Chiudi"), this);
    posizionaTwip(cmdChiudi, 2970, 4440, 1260, 420);
    cmdChiudi->setFont(carattere(QStringLiteral("Verdana"), 8.25));
    impostaSfondo(cmdChiudi, colore::grigioChiaro);
    cmdChiudi->setCursor(cursoreMano());
    ChiudiFinestra(cmdChiudi, this);

    // Raised last: the widgets created after the frame would otherwise cover its border.
    bordo->raise();
    centraSulloSchermo();
}

FrmInfoICI *frmInfoICI()
{
    return Finestra::istanza<FrmInfoICI>();
}

void MostraIstruzione(int indice)
{
    const testiici::Istruzione istruzione = testiici::istruzione(indice);
    FrmInfoICI *f = frmInfoICI();
    f->lblTitolo->setText(istruzione.titolo);
    // The paragraphs are joined with the same separator the message notices use between their
    // paragraphs.
    f->txtInfo->impostaTesto(istruzione.paragrafi.join(msg::kParagrafo));
    // Title and text are set before the window is shown, so it opens on the new instruction.
    f->mostraModale();
}
