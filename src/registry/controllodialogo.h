#pragma once

#include "common/controls.h"
#include "common/window.h"
#include "registry/controllodisegni.h"

#include <QSize>
#include <QStringList>

class QFrame;

// What makes one checker dialog different from the other two.
struct ModelloControllo
{
    QString nomeFinestra;
    QString titolo;
    QSize dimensioneTwip;
    QString nomeIstruzioni;
    QString istruzioni;
    QString nomeCasella;
    int limite = 0;
    bool grassetto = false;
    QString nomePulsante;
    QString suggerimentoPulsante;
    // The copy and new icons act on a click (left button) or on the release
    // of any button pressed over them.
    bool iconeSulClic = false;
    disegniControllo::Logo logo = disegniControllo::Logo::PartitaIva;
    // What the copy messages call the number: "partita IVA", ...
    QString nomeNumero;
    QString titoloGuida;
    QStringList guida;
};

// The design shared by the three checker dialogs: one large box that the
// opener fills in, a check button enabled while the box is not blank (Enter
// in the box and a click on the logo also check), icons that copy the text
// to the clipboard and empty the box, a help topic and a close button.
// Nothing goes back to the opener.
class DialogoControllo : public Finestra
{
    Q_OBJECT

public:
    explicit DialogoControllo(const ModelloControllo &modello);

    QFrame *picContainer;
    Figura *imgLogo;
    Figura *imgCopia;
    Figura *imgNuovo;
    Pulsante *cmdGuida;
    Pulsante *cmdChiudi;

    // The dialog's check (the check button, Enter in the box, the logo).
    virtual void controlla() = 0;
    // The copy icon: the box's text onto the clipboard.
    void copia();
    // The new icon: the box emptied, the focus in it.
    void nuovo();

protected:
    // The key rule of the box for every key but Enter; set the character
    // to 0 to drop it.
    virtual void tasto(int &carattere) = 0;
    // Every check ends with the focus in the box.
    void tornaAllaCasella();

    Etichetta *m_istruzioni;
    CasellaTesto *m_casella;
    Pulsante *m_pulsante;

private:
    ModelloControllo m_modello;
};
