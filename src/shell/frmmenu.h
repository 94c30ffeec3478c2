#pragma once

#include "common/controls.h"
#include "common/window.h"

#include <QTimer>

class QFrame;

// The main menu: the program's home window, maximised, over a tiled
// background.
class FrmMenu : public Finestra
{
    Q_OBJECT

public:
    FrmMenu();

    QWidget *picContainer;
    QFrame *picPulsanti;
    Pulsante *cmdLogo;
    QWidget *picScroll;
    Figura *picFlash;
    Pulsante *cmdCedolarini;
    Etichetta *lblCedolarini;
    Pulsante *cmdAnagrafica;
    Pulsante *cmdCausali;
    Pulsante *cmdRiepilogo;
    Etichetta *lblAnagrafica;
    Etichetta *lblCausali;
    Etichetta *lblRiepilogo;
    QTimer *Timer1;
    QFrame *picControlli;
    Figura *imgGuida;
    Figura *imgEsci;
    QFrame *shpOmbra01;
    QFrame *shpOmbra02;
    Figura *P;

    // The four areas.
    void apriCedolarini();
    void apriAnagrafica();
    void apriCalcoloICI();
    void apriRiepilogo();

    // One tick of the banner.
    void scorriBanner();
    // The banner's left edge in its strip, in twips.
    int sinistraBanner() const { return m_sinistraBanner; }

    // Sizes the paint works with, in pixels.
    int larghezzaTessera() const { return m_larghezzaTessera; }
    int altezzaTessera() const { return m_altezzaTessera; }

    // Set-up when loaded (the window accessor runs it).
    void caricamento() override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void chiusuraRichiesta() override;

private:
    qint16 m_larghezzaTessera = 0;
    qint16 m_altezzaTessera = 0;
    qint16 m_larghezzaFinestra = 0;
    qint16 m_altezzaFinestra = 0;
    int m_sinistraBanner = 10170;
};

FrmMenu *frmMenu();
