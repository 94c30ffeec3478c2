/*
 * Runs the decimal-separator window: a disabled info panel, a framed strip with a globe picture
 * and the check button, and help and close buttons at the bottom. The check button calls
 * controlla. It reads the locale's decimal separator through locali::servizio and, with the user's
 * consent, sets comma as the decimal and period as the thousands separator. The window unloads
 * itself (scarica) only when the separator ends up a comma; after a refusal or a failure it stays
 * open. frmSetNumPreven returns the window through Finestra::istanza.
 */
#include "shell/frmsetnumpreven.h"

#include "common/behaviours.h"
#include "platform/locale.h"
#include "platform/messages.h"
#include "shell/disegni.h"
#include "shell/frmhelpform.h"
#include "shell/testiguida.h"

#include <QFrame>

namespace {

// A picture button: `disegno` draws the icon at the button's size less 6 pixels each way.
Pulsante *pulsanteFigura(const QString &nome, QWidget *parent, int x, int y, int w, int h,
                         QPixmap (*disegno)(QSize))
{
    auto *b = new Pulsante(nome, QString(), parent);
    // Placing comes first: the icon size is read from the button's size after the twip placement,
    // not from a default size.
    posizionaTwip(b, x, y, w, h);
    b->setIcon(disegni::iconaFissa(disegno(b->size() - QSize(6, 6))));
    b->setIconSize(b->size() - QSize(6, 6));
    b->setCursor(cursoreMano());
    return b;
}

// Shared by both setting steps, so either failure ends with the same message.
void mostraFallimento()
{
    msg::mostra(QStringLiteral("Il sistema non permette di modificare le impostazioni internazionali.")
                    + msg::kParagrafo
                    + QStringLiteral("Contattare l'amministratore di sistema per cambiare il separatore decimale "
                                     "in una virgola."),
                QStringLiteral("Impossibile modificare il separatore decimale"), msg::Icona::Critica);
}

} // namespace

FrmSetNumPreven::FrmSetNumPreven()
    : Finestra(QStringLiteral("frmSetNumPreven"))
{
    setWindowTitle(QStringLiteral(" Impostazioni separatore decimale"));
    impostaDialogoFisso(this);
    impostaSfondo(this, coloreVB(0x00C0C0C0));
    impostaDimensioneTwip(6600, 5820);

    cmdInfo = new Pulsante(QStringLiteral("cmdInfo"), QString(), this);
    posizionaTwip(cmdInfo, 120, 120, 6360, 3300);
    impostaSfondo(cmdInfo, colore::bianco);
    cmdInfo->setIcon(disegni::iconaFissa(disegni::pannelloSeparatore(cmdInfo->size() - QSize(6, 6))));
    cmdInfo->setIconSize(cmdInfo->size() - QSize(6, 6));
    // Disabled, the button serves only as a framed picture panel and takes no clicks.
    cmdInfo->setEnabled(false);

    picContainer01 = new QFrame(this);
    picContainer01->setObjectName(QStringLiteral("picContainer01"));
    picContainer01->setFrameStyle(QFrame::Box | QFrame::Plain);
    posizionaTwip(picContainer01, 120, 3540, 6360, 1260);
    impostaSfondo(picContainer01, coloreVB(0x00C0C0C0));

    imgSeparatore = new Figura(QStringLiteral("imgSeparatore"), disegni::mappamondo(48), picContainer01);
    posizionaTwip(imgSeparatore, 240, 270);

    cmdSeparatore = pulsanteFigura(QStringLiteral("cmdSeparatore"), picContainer01, 1320, 180, 4800, 900,
                                   disegni::faccinaSeparatore);

    cmdGuida = pulsanteFigura(QStringLiteral("cmdGuida"), this, 120, 4980, 600, 600, disegni::piccoloGuida);
    cmdGuida->setToolTip(QStringLiteral(" Guida "));
    cmdChiudi = pulsanteFigura(QStringLiteral("cmdChiudi"), this, 5880, 4980, 600, 600, disegni::piccoloChiudi);
    cmdChiudi->setToolTip(QStringLiteral(" Chiudi "));

    // Only the strip's button runs the check; the panel above it is disabled.
    connect(cmdSeparatore, &QPushButton::clicked, this, &FrmSetNumPreven::controlla);
    connect(cmdGuida, &QPushButton::clicked, this, [] {
        MostraGuida(testiguida::titoloSeparatore(), testiguida::separatore());
    });
    ChiudiFinestra(cmdChiudi, this);

    centraSulloSchermo();
}

void FrmSetNumPreven::controlla()
{
    // `locale` is a reference, so the setters below act on the same service that is read here.
    locali::Servizio &locale = locali::servizio();
    // Kept before any change: if the thousands step fails, this value is written back.
    const QString decimale = locale.separatoreDecimale();
    // Already a comma: nothing to ask, and the window unloads after the notice.
    if (decimale == QLatin1String(",")) {
        msg::mostra(QStringLiteral("Il separatore decimale è impostato correttamente."),
                    QStringLiteral("Controllo impostazioni separatore decimale"), msg::Icona::Informazione);
        scarica();
        return;
    }

    const msg::Risposta r = msg::mostra(
        QStringLiteral("E' stato rilevato che il computer su cui si lavora utilizza il punto anziché la virgola "
                       "come separatore decimale.")
            + msg::kParagrafo
            + QStringLiteral("Dal momento che questo software utilizza le convenzioni numeriche italiane, è "
                             "necessario configurare opportunamente il separatore decimale.")
            + msg::kParagrafo + QStringLiteral("Si desidera effettuare la modifica?"),
        QString(), msg::Icona::Esclamazione, msg::Pulsanti::SiNo, true);
    // Any answer but Si counts as a refusal, and nothing is changed.
    if (r != msg::Risposta::Si) {
        msg::mostra(QStringLiteral("Il separatore decimale non è stato cambiato.") + msg::kParagrafo
                        + QStringLiteral("Si tenga presente che ciò non consentirà di utilizzare correttamente il "
                                         "programma."),
                    QStringLiteral("Operazione annullata"), msg::Icona::Informazione, msg::Pulsanti::Ok, true);
        return;
    }

    // The decimal separator is set before the thousands one. If this first step fails, nothing has
    // been changed yet, so there is nothing to restore.
    if (!locale.impostaSeparatoreDecimale(QStringLiteral(","))) {
        mostraFallimento();
        return;
    }
    if (!locale.impostaSeparatoreMigliaia(QStringLiteral("."))) {
        // Comma for both would make every amount unreadable: put the old
        // decimal separator back before saying that nothing could be done.
        locale.impostaSeparatoreDecimale(decimale);
        mostraFallimento();
        return;
    }
    msg::mostra(QStringLiteral("Il separatore decimale è stato modificato con successo."),
                QStringLiteral("Operazione terminata"), msg::Icona::Informazione);
    // Unloads only here and at the early comma case, never after a refusal or a failure.
    scarica();
}

FrmSetNumPreven *frmSetNumPreven()
{
    return Finestra::istanza<FrmSetNumPreven>();
}
