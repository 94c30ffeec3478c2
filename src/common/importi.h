#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class CasellaTesto;
class QLineEdit;
class QWidget;

// Numbers typed with the decimal comma: the boxes of the ICI calculators,
// of the F24 window and the summary total.

// Rounds to the nearest multiple of 10^-decimali; a value exactly halfway
// goes up, toward plus infinity (2,5 -> 3, -2,5 -> -2).
double Arrotonda(double valore, qint16 decimali);

// Reads a number written with the decimal comma, whatever the locale:
// optional blanks at both ends, an optional sign, digits with at most one
// comma ("0,5", ",5" and "25," included). False for anything else, the
// empty text and a comma alone among them; the value is then untouched.
bool LeggiDecimale(const QString &testo, double *valore);

// The one conversion under every reading of a figure: a number written with
// the full stop as decimal point (an optional sign, digits, a fraction, an
// exponent) read whatever the locale of the machine. The text must be that
// number and nothing else; a value beyond the range reads as infinity of
// its sign. False (value untouched) for anything else.
bool NumeroPunto(const QByteArray &testo, double *valore);

// The plain reading: the number at the start of the text, after leading
// blanks (an optional sign, digits, a full stop and further digits),
// ending at the first character that cannot continue it; the comma ends
// it. An empty text reads 0; a number beyond the range reads as infinity
// of its sign, so that no limit lets it pass.
double ValorePiano(const QString &testo);

// A number in the general form the boxes show: 15 significant digits,
// the decimal comma, no thousands separators, no trailing zeros and no
// comma for a whole value ("0,5", "-12", "51,645"). Always fixed-point,
// also for very large or very small values. Empty for infinity and NaN.
QString TestoNumero(double valore);

// Completes an amount text to two decimals: ",00" after a text without a
// comma, "0" after a text whose first comma is its second-last character;
// any other text is returned unchanged. posVirgola receives the position
// (from 1) of the first comma, 0 for none.
QString CompletaDecimali(const QString &testo, int *posVirgola = nullptr);
// The same on a box, written back only when it changes.
void CompletaDecimali(QLineEdit *casella, int &posVirgola);

// Sets to "0,00" each result box that does not already show it.
void AzzeraRisultati(const QList<QLineEdit *> &risultati);

// The key filter of a box that takes a number with a decimal comma.
struct MembroImporto
{
    QWidget *successivo = nullptr;        // where Enter moves the focus
    QList<QLineEdit *> risultati;         // reset by every other typed character
    QString messaggioPunto;               // a full stop typed
    QString messaggioAltro;               // any other refused character
    QString titolo;                       // title of the filter's messages
};

namespace importi {
inline const QString kPuntoDecimali =
    QStringLiteral("Utilizzare la virgola (e NON il punto) per esprimere i decimali.");
inline const QString kPuntoCentesimi =
    QStringLiteral("Utilizzare la virgola (e NON il punto) per esprimere i centesimi di euro.");
inline const QString kVirgolaUsata = QStringLiteral("La virgola è già stata utilizzata.");
}

// Enter moves on; every other character first resets the result boxes;
// Backspace, digits and the comma pass; a full stop, and a comma typed
// while the text ends with a comma, are refused with a message; any other
// character is refused with the box's own message.
void FiltroImporto(CasellaTesto *casella, const MembroImporto &membro);
