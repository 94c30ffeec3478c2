#pragma once

#include "platform/messages.h"

#include <QColor>
#include <QString>

#include <functional>

class CasellaTesto;
class Finestra;
class QLineEdit;
class QWidget;

// Input rules of entry boxes, attached per box with the member's parameters.
// The key filters act on what the user puts in a box: typed characters, and
// each character of a pasted or dropped value, which goes in whole or not at
// all (CasellaTesto); text written by the program or loaded from a file
// reaches the box unchanged.

// A character that no box can hold (see ansi::ammesso): one message that
// names it.
void AvvisoCarattere(char32_t carattere);

// A value for a single-line box: each line break (CR LF, CR or LF) and each
// tab becomes one blank.
QString TestoSuUnaRiga(const QString &testo);

// The warning of a number box.
struct AvvisoCifre
{
    QString testo;
    QString titolo;
    msg::Icona icona = msg::Icona::Esclamazione;
};

// Digits only: Backspace and "0"-"9" pass; Enter moves the focus to the
// successor (not cancelled); a character that propria answers (it returns
// true, having set the character as it wants) is left to it; any other
// character shows the warning and is then dropped.
void FiltroCifre(CasellaTesto *casella, QWidget *successivo, const AvvisoCifre &avviso,
                 std::function<bool(int &carattere)> propria = {});

// Capitals: Enter moves the focus on; "a"-"z" become capitals; every other
// character passes unchanged.
void FiltroMaiuscole(CasellaTesto *casella, QWidget *successivo);

// When a cents box loses the focus: its resting colour, and a single
// character gets a "0" after it ("5" becomes "50"). The same completion runs
// when, the box holding the focus, the mouse is pressed on anything else of
// its window (a tool that takes no focus, before it reads the box).
void CompletaCentesimi(QLineEdit *casella, const QColor &riposo);

// The tax-code mask: every forbidden character becomes "*" (the length never
// changes); when anything was replaced, the box's caret goes to the end.
QString FiltroCodFisc(QLineEdit *casella, const QString &testo, bool *sostituito = nullptr);
// The change rule of a tax-code box: the button enabled from 16 characters
// on, then the box masked with FiltroCodFisc.
void CambioCodFisc(QLineEdit *casella, QWidget *pulsante);

// Hands a field's text, without blanks at its ends, to a checker dialog's
// box, then shows the dialog modal. Nothing comes back.
void ApriControllo(const QString &testo, QLineEdit *casellaControllo, Finestra *controllo);
