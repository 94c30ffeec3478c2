#pragma once

// The lines of a message box's text as the box lays them out and draws them.

#include <QList>

class QMessageBox;
class QString;

// For each character of the text shown: its place in the text as written
// (the joiners and invisible spaces added for the screen take the place of
// the character that follows them); one more entry for the end.
QList<qsizetype> posizioniScritte(const QString &mostrato);

// Where the lines of the box's text begin, in the text as written (testo);
// fails the test unless the text shown is testo with only the characters
// added for the screen, every line lies inside the label, the label inside
// the box, and the box, frame included, inside its screen's available area.
QList<qsizetype> righeMostrate(QMessageBox *box, const QString &testo);
