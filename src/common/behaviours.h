#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;
class Finestra;

// The control behaviours shared by every window, attached per control with
// the member's parameters.

// Focus colours: light yellow while the box has the focus, its resting
// colour otherwise (an invalid colour: the system window colour).
void EvidenziaCampo(QWidget *casella, const QColor &riposo);

// Enter moves the focus on. Call first in a key handler: true when the key
// was Enter and the focus moved, so that the handler ends there.
bool CampoSuccessivo(QWidget *successivo, int carattere);

// A button enabled only while every box holds something other than blanks.
void AbilitaPulsante(const QList<QLineEdit *> &caselle, QWidget *pulsante);
// The by-length variant: enabled from that many characters on (untrimmed).
void AbilitaPulsantePerLunghezza(QLineEdit *casella, QWidget *pulsante, int lunghezza);

// A tool made of an icon and a caption label.
struct OpzioniEtichetta
{
    bool sfondo = false;         // colour the label's background (else its text)
    QColor premuto;              // press colour
    QColor riposo;               // rest colour (the label's design colour)
    bool iconaColora = true;     // pressing the icon colours the label
    bool iconaSulClic = true;    // the icon runs the command on its click (else on its release)
};
void PulsanteEtichetta(QLabel *etichetta, QWidget *icona, const OpzioniEtichetta &opzioni,
                       std::function<void()> comando);

// An icon that sinks 20 twips while pressed. On release it goes back to its
// design position (twips) and then runs the command, wherever the pointer
// is; with sulClic the command runs only on a click over the icon.
void PulsanteImmagine(QWidget *icona, QPoint posizioneTwip, std::function<void()> comando,
                      bool sulClic = false);

// Option captions that show the choice; passi runs after the colours, with
// the clicked option.
void EvidenziaOpzione(const QList<QRadioButton *> &opzioni, const QColor &scelto,
                      const QColor &altro, std::function<void(QRadioButton *)> passi = {});

// A close button: unloads its window.
void ChiudiFinestra(QAbstractButton *pulsante, Finestra *finestra);

// The path of a file in the program folder (the data folder).
QString PercorsoProgramma(const QString &nomeFile);
