#pragma once

#include "common/controls.h"
#include "common/window.h"
#include "slips/disegni.h"

#include <QStringList>

class QGroupBox;

// A year chooser: a four-digit year, preset to the current one, goes on to
// a window of that year (the slip window, the summaries); the decimal-
// separator tool, help and close sit around it. The slip work and the
// summaries each have one.
class SceltaAnno : public Finestra
{
    Q_OBJECT

public:
    // `didascalia` is the caption of the button that goes on with the year.
    SceltaAnno(const QString &nome, const QString &didascalia);

    // The year check: the year box holds exactly four digits (blanks at its
    // ends do not count); otherwise the chooser's message, focus on the box.
    bool annoAccettato();

    void apriSeparatore();   // the decimal-separator window

    QWidget *picContainer;
    Pulsante *cmdLogo;
    QGroupBox *fraAnno;
    Figura *imgCalendario;
    CasellaTesto *txtAnno;
    Pulsante *cmdAnno;
    QWidget *picImpostazioni;
    Etichetta *lblImposta;
    Pulsante *picSettings;
    Pulsante *cmdGuida;
    Pulsante *cmdChiudi;

protected:
    void caricamento() override;
    // The button's command, also run by Enter in the year box.
    virtual void confermaAnno() = 0;
    virtual void apriGuida() = 0;

    // A picture button drawn from one of the program's pictures.
    static Pulsante *pulsanteFigura(QWidget *genitore, const QString &nome, disegni::Figura f, int x, int y,
                                    int larghezza, int altezza, const QString &suggerimento,
                                    const QColor &sfondo = QColor());
    // A tool tile: a light-grey box with its caption on navy at the top and
    // a white picture button under it.
    static QWidget *tessera(QWidget *genitore, const QString &nome, int x, int y, const QString &nomeEtichetta,
                            const QString &didascalia, Etichetta *&etichetta, const QString &nomePulsante,
                            disegni::Figura f, const QString &suggerimento, Pulsante *&pulsante);

private:
    void avvisoAnno();
};
