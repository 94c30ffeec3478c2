/*
 * A fixed-size check dialog laid out from a ModelloControllo: an instruction label over a grey
 * panel that holds a "new" icon, a logo, a "copy" icon, a large single-line box and a check
 * button, with Help and Close below. The model supplies the names, texts, size in twips, the box's
 * limit and whether the icons act on click or on release. Enter in the box, the button, and a
 * click on the logo while the button is enabled all call controlla; other keys go to tasto.
 * SelezionaTutto selects the box's whole text each time the user comes to it anew.
 */
#include "registry/controllodialogo.h"

#include "common/behaviours.h"
#include "common/recordfile.h"
#include "platform/clipboard.h"
#include "platform/messages.h"
#include "shell/disegni.h"
#include "shell/frmhelpform.h"

#include <QFocusEvent>
#include <QFrame>
#include <QPointer>
#include <QTimer>

namespace {

// The box selects its whole text whenever it gets the focus: when the
// dialog opens and whenever the user comes back to it from another control;
// the focus coming back after a message box or a menu is not a new visit.
class SelezionaTutto : public QObject
{
public:
    explicit SelezionaTutto(QLineEdit *casella) : QObject(casella), m_casella(casella)
    {
        casella->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::FocusIn)
            return false;
        const auto motivo = static_cast<QFocusEvent *>(e)->reason();
        // Only a return after the first visit is skipped; the first FocusIn selects whatever its
        // reason.
        if ((motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason) && m_visitata)
            return false;
        m_visitata = true;
        QTimer::singleShot(0, m_casella, [c = m_casella] {
            // A click into the box places the caret after the focus came:
            // select again once the click is over.
            if (c->hasFocus())
                c->selectAll();
        });
        // Selecting at once covers focus that arrives by keyboard, where no click follows.
        m_casella->selectAll();
        // Returning false lets the box handle the focus event as usual.
        return false;
    }

private:
    QLineEdit *m_casella;
    bool m_visitata = false;
};

Pulsante *pulsantePiccolo(const QString &nome, QWidget *parent, int x, int y, QPixmap (*disegno)(QSize),
                          const QString &suggerimento)
{
    auto *b = new Pulsante(nome, QString(), parent);
    posizionaTwip(b, x, y, 600, 600);
    // The button is sized by posizionaTwip first, so the icon is drawn 6 pixels smaller than the
    // button in each direction, at the size set on the next line.
    b->setIcon(disegni::iconaFissa(disegno(b->size() - QSize(6, 6))));
    b->setIconSize(b->size() - QSize(6, 6));
    b->setCursor(cursoreMano());
    b->setToolTip(suggerimento);
    return b;
}

} // namespace

DialogoControllo::DialogoControllo(const ModelloControllo &m)
    : Finestra(m.nomeFinestra), m_modello(m)
{
    setWindowTitle(m.titolo);
    impostaDialogoFisso(this);
    impostaSfondo(this, coloreVB(0x00C0C0C0));
    impostaDimensioneTwip(m.dimensioneTwip.width(), m.dimensioneTwip.height());

    const int larghezza = m.dimensioneTwip.width();
    const int altezza = m.dimensioneTwip.height();

    m_istruzioni = new Etichetta(m.nomeIstruzioni, m.istruzioni, this);
    m_istruzioni->setFont(carattere(QStringLiteral("Verdana"), 8.25));
    m_istruzioni->setWordWrap(true);
    // Sizes are in twips from the model: with a width of 4800, the label and the panel are 4560
    // wide at x 120, and the copy icon sits at 3960, 600 from the panel's right edge.
    posizionaTwip(m_istruzioni, 120, 120, larghezza - 240, 420);

    // The panel: logo between the two icons, the box, the check button.
    const int larghezzaPannello = larghezza - 240;
    picContainer = new QFrame(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    picContainer->setFrameStyle(QFrame::Box | QFrame::Plain);
    impostaSfondo(picContainer, coloreVB(0x00C0C0C0));
    posizionaTwip(picContainer, 120, 600, larghezzaPannello, altezza - 600 - 840);
    // The panel leaves 600 twips above for the label and 840 below for the Help and Close row at
    // altezza - 720; with a height of 4200 it is 2760 high, and the check button at y 2040 is 600.
    const int altezzaPannello = altezza - 600 - 840;

    imgNuovo = new Figura(QStringLiteral("imgNuovo"), disegniControllo::nuovo(Finestra::px(480)), picContainer);
    posizionaTwip(imgNuovo, 120, 330, 480, 480);
    imgNuovo->setToolTip(QStringLiteral(" Nuovo "));
    imgNuovo->setCursor(cursoreMano());

    imgCopia = new Figura(QStringLiteral("imgCopia"), disegniControllo::copia(Finestra::px(480)), picContainer);
    posizionaTwip(imgCopia, larghezzaPannello - 600, 330, 480, 480);
    imgCopia->setToolTip(QStringLiteral(" Copia "));
    imgCopia->setCursor(cursoreMano());

    imgLogo = new Figura(QStringLiteral("imgLogo"), QPixmap(), picContainer);
    posizionaTwip(imgLogo, 720, 120, larghezzaPannello - 1440, 900);
    // The logo is drawn after positioning, so it is drawn at the label's final size.
    imgLogo->setPixmap(disegniControllo::logo(m.logo, imgLogo->size()));
    imgLogo->setScaledContents(true);

    m_casella = new CasellaTesto(m.nomeCasella, picContainer);
    posizionaTwip(m_casella, 120, 1140, larghezzaPannello - 240, 780);
    m_casella->setFont(carattere(QStringLiteral("Courier New"), 27.75, m.grassetto));
    impostaSfondo(m_casella, coloreVB(0x00000000));
    impostaColoreTesto(m_casella, coloreVB(0x00FFFFFF));
    m_casella->setAlignment(Qt::AlignCenter);
    m_casella->impostaLimite(m.limite);

    m_pulsante = new Pulsante(m.nomePulsante, QString(), picContainer);
    posizionaTwip(m_pulsante, 120, 2040, larghezzaPannello - 240, altezzaPannello - 2040 - 120);
    // The icon size is set before the icon, which is drawn at that size.
    m_pulsante->setIconSize(m_pulsante->size() - QSize(6, 6));
    m_pulsante->setIcon(disegniControllo::pulsanteControllo(m_pulsante->iconSize()));
    m_pulsante->setCursor(cursoreMano());
    m_pulsante->setToolTip(m.suggerimentoPulsante);
    // The button starts disabled; AbilitaPulsante then ties its state to the box.
    m_pulsante->setEnabled(false);

    cmdGuida = pulsantePiccolo(QStringLiteral("cmdGuida"), this, 120, altezza - 720, disegni::piccoloGuida,
                               QStringLiteral(" Guida "));
    cmdChiudi = pulsantePiccolo(QStringLiteral("cmdChiudi"), this, larghezza - 720, altezza - 720,
                                disegni::piccoloChiudi, QStringLiteral(" Chiudi "));

    setTabOrder(m_casella, m_pulsante);
    setTabOrder(m_pulsante, cmdGuida);
    setTabOrder(cmdGuida, cmdChiudi);
    m_casella->setFocus();

    // The box.
    AbilitaPulsante({m_casella}, m_pulsante);
    new SelezionaTutto(m_casella);
    m_casella->alTasto = [this](int &c) {
        // Key code 13 is Enter: it runs the check and is not passed on to tasto.
        if (c == 13) {
            controlla();
            return;
        }
        tasto(c);
    };

    connect(m_pulsante, &QPushButton::clicked, this, [this] { controlla(); });
    connect(EventiMouse::di(imgLogo), &EventiMouse::cliccato, this, [this] {
        // A logo click checks only when the button could be clicked.
        if (m_pulsante->isEnabled())
            controlla();
    });
    // The model chooses whether the two icons act on a click or on the release of any mouse
    // button.
    if (m.iconeSulClic) {
        connect(EventiMouse::di(imgCopia), &EventiMouse::cliccato, this, [this] { copia(); });
        connect(EventiMouse::di(imgNuovo), &EventiMouse::cliccato, this, [this] { nuovo(); });
    } else {
        connect(EventiMouse::di(imgCopia), &EventiMouse::rilasciato, this, [this](Qt::MouseButton) { copia(); });
        connect(EventiMouse::di(imgNuovo), &EventiMouse::rilasciato, this, [this](Qt::MouseButton) { nuovo(); });
    }
    connect(cmdGuida, &QPushButton::clicked, this, [this] {
        MostraGuida(m_modello.titoloGuida, m_modello.guida);
    });
    ChiudiFinestra(cmdChiudi, this);

    centraSulloSchermo();
}

void DialogoControllo::copia()
{
    // Blanks are trimmed first, so a box holding only blanks gets the message and leaves the
    // clipboard untouched.
    const QString testo = schede::senzaBlank(m_casella->text());
    if (testo.isEmpty()) {
        msg::mostra(QStringLiteral("Impossibile copiare negli Appunti di Windows. Nessun numero di %1 corrente.")
                        .arg(m_modello.nomeNumero),
                    QStringLiteral("Operazione non applicabile"), msg::Icona::Informazione);
        return;
    }
    appunti::copiaTesto(testo);
    msg::mostra(QStringLiteral("Il numero di %1 corrente è stato copiato negli Appunti di Windows con successo.")
                    .arg(m_modello.nomeNumero),
                QStringLiteral("Copia effettuata"), msg::Icona::Informazione);
}

void DialogoControllo::nuovo()
{
    m_casella->clear();
    // OtherFocusReason is not one of the reasons SelezionaTutto skips, so the box counts as
    // visited anew.
    m_casella->setFocus(Qt::OtherFocusReason);
}

void DialogoControllo::tornaAllaCasella()
{
    // Coming back with OtherFocusReason makes SelezionaTutto select the whole number again, ready
    // to be typed over.
    m_casella->setFocus(Qt::OtherFocusReason);
}
