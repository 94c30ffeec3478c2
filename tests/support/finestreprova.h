#pragma once

// Windows as the tests reach them: opened where the program opens them,
// their controls named and clicked as the user clicks them.

#include <functional>

class Finestra;
class QMessageBox;
class QString;
class QWidget;

// A named button of a window, clicked as the user clicks it.
void clic(QWidget *finestra, const char *nome);

// The loaded window of that name that is on screen, or none.
Finestra *visibile(const QString &nome);

// Where the user stands before opening a window: the main menu; the year
// chooser from it; the slip window from there; the summary year chooser;
// the registry editors, the F24 window, the single-payment calculator.
void menu();
void sceltaAnno();
void cedolarini();
void sceltaRiepilogo();
void intestatari();
void esecutori();
void f24();
void calcolatore();

// Opens a modal window and, once it is on screen, clicks an option (if
// given) and then a control of it: the next window opens from there. A
// window that opened nothing fails the test and is closed, so that a
// failure cannot hang.
void modaleEPoi(Finestra *f, const char *opzione, const char *controllo);

// Runs apri and, once the window of that name is on screen (a modal one
// included), azione on it; the window, if still there, is then unloaded so
// that a modal one cannot keep the test waiting. Fails the test if the
// window never shows.
void quandoVisibile(const QString &nome, const std::function<void()> &apri,
                    const std::function<void(Finestra *)> &azione);

// Shows a real message box (mostra) and, once it is on screen, hands it to
// guarda before its first button is clicked; whether the box was seen.
bool guardaBox(const std::function<void()> &mostra, const std::function<void(QMessageBox *)> &guarda);

// A control's name in a report: its objectName, or its text, or its class,
// after its parents' names.
QString nomeControllo(const QWidget *w);

// Part of a composite control that is measured whole (a combo box, a spin
// box, a list, a text area, a scroll bar).
bool parteInterna(const QWidget *w);
