/*
 * Describes, for one filled slip, the text prints the pre-printed form should receive: each one a
 * string, a font and a position in cm before margins are added. cedolarinoCompleto gives the field
 * values by widget name. stampaAttesa builds the matching prints in a fixed sequence, using uno
 * for a single print and caselle for a row of one-character boxes. Several boxed rows share the x
 * lists below, some of them sliced from kIntestatario.
 */
#pragma once

// The full slip used by the print tests and the layout of the pre-printed
// form for it, print by print, in cm before the margins.

#include "platform/printer.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QTest>

namespace {

using stampa::Carattere;

// What one print should put on paper, in cm before the margins.
struct Atteso
{
    QString testo;
    Carattere font;
    double x, y;
};

// Three fonts built by name and size; the third member is true only for Courier New.
Carattere courier() { return Carattere{QStringLiteral("Courier New"), 10, true}; }
Carattere verdana() { return Carattere{QStringLiteral("Verdana"), 8, false}; }
Carattere arial() { return Carattere{QStringLiteral("Arial"), 6, false}; }

void uno(QList<Atteso> &l, const Carattere &f, double x, double y, const QString &t)
{
    l.append(Atteso{t, f, x, y});
}

// A boxed field: one print per box, character k in box k.
void caselle(QList<Atteso> &l, const Carattere &f, const QList<double> &xs, double y, const QString &t)
{
    // A text whose length differs from the x list records a failure; QCOMPARE_EQ returns only from
    // caselle, so the rest of the list still builds. Callers pad with blanks to fill every box.
    QCOMPARE_EQ(t.size(), xs.size());
    for (int k = 0; k < xs.size(); ++k)
        l.append(Atteso{t.mid(k, 1), f, xs[k], y});
}

// The 34 x positions of the right-hand boxed rows. kCodFisc takes the last 16 of them (from index
// 18), one per character of a 16-character code. The town and postcode rows split this list:
// indices 0–27, then 29–33.
const QList<double> kIntestatario = {13.93, 14.38, 14.83, 15.23, 15.68, 16.12, 16.56, 16.99, 17.43,
                                     17.92, 18.36, 18.80, 19.23, 19.67, 20.21, 20.61, 21.04, 21.52,
                                     21.95, 22.38, 22.81, 23.29, 23.77, 24.20, 24.68, 25.12, 25.58,
                                     26.01, 26.46, 26.94, 27.40, 27.83, 28.28, 28.70};
const QList<double> kCodFisc = kIntestatario.mid(18);
// Seven euro boxes, two cent boxes and six deduction boxes.
const QList<double> kEuro = {25.12, 25.58, 26.01, 26.46, 26.94, 27.40, 27.83};
const QList<double> kCent = {28.33, 28.75};
const QList<double> kDetrazione = {20.56, 20.96, 21.38, 21.82, 22.25, 22.67};

const QString kParole = QStringLiteral("UNMILIONEDUECENTOTRENTAQUATTROMILACINQUECENTOSESSANTASETTE");
const QString kEsecutore = QStringLiteral("ROSSI MARIO 00184 ROMA VIA APPIA NUOVA 1");

// Values are keyed by widget name, with the checks given as "1". The amounts are sized to the
// boxes: txtAltri "9999999" fills all seven euro boxes, and txtCifre "1234567" leaves one leading
// blank in eight.
QMap<QString, QString> cedolarinoCompleto()
{
    return {
        {"txtCC", "12345678"}, {"txtCifre", "1234567"}, {"txtCentCifra", "50"},
        {"Display", kParole}, {"txtCentCifra02", "50"},
        {"txtIntestatario01", "COMUNE DI ROMA"}, {"txtIntestatario02", "SERVIZIO TRIBUTI"},
        {"txtEsecutore", kEsecutore}, {"txtComune", "ROMA"}, {"txtUbiCap", "00100"},
        {"txtCodFisc", "RSSMRA70A01H501U"},
        {"txtTerreni", "1234"}, {"txtTerreniCent", "50"}, {"txtAree", "20"}, {"txtAreeCent", "05"},
        {"txtAbitazione", "250"}, {"txtAbitazioneCent", "00"}, {"txtAltri", "9999999"},
        {"txtAltriCent", "99"}, {"txtDetrazione", "103"}, {"txtDetrazioneCent", "00"},
        {"txtNumFab", "12"}, {"txtAnnoImposta", "07"},
        {"chkAcconto", "1"}, {"chkSaldo", "1"}, {"chkRavvedimento", "1"},
    };
}

// The layout of the form, print by print (2 to 235), for the slip above.
QList<Atteso> stampaAttesa()
{
    QList<Atteso> l;
    // Receipt part.
    caselle(l, courier(), {3.18, 3.60, 4.04, 4.49, 4.92, 5.37, 5.83, 6.28}, 0.63, "12345678");
    // Amounts are right-aligned: "1234567" in eight boxes prints as " 1234567", and the leading
    // blank gets its own box.
    caselle(l, courier(), {8.16, 8.59, 9.02, 9.50, 9.95, 10.38, 10.81, 11.24}, 0.63, " 1234567");
    // Words and cents are joined by a slash into a single print.
    uno(l, verdana(), 2.68, 1.30, kParole + "/50");
    // On the receipt, the two holder lines are joined by one space into a single print.
    uno(l, arial(), 2.68, 2.07, "COMUNE DI ROMA SERVIZIO TRIBUTI");
    uno(l, arial(), 2.48, 2.75, kEsecutore);
    // Town and postcode are joined by " CAP ".
    uno(l, verdana(), 5.38, 3.43, "ROMA CAP 00100");
    caselle(l, verdana(), {0.69, 1.10, 1.51, 1.89, 2.30, 2.69, 3.12, 3.50, 3.87, 4.28, 4.69, 5.09, 5.50,
                           5.89, 6.28, 6.68}, 4.38, "RSSMRA70A01H501U");
    // Receipt amount rows are joined with a comma, 0.5 cm apart from y 5.48. Each row's second
    // print is the building count, the year or an X.
    uno(l, arial(), 3.03, 5.48, "1234,50");
    uno(l, arial(), 6.82, 5.48, "12");
    uno(l, arial(), 3.03, 5.98, "20,05");
    uno(l, arial(), 6.53, 5.98, "07");
    uno(l, arial(), 3.03, 6.48, "250,00");
    uno(l, arial(), 6.93, 6.48, "X");
    uno(l, arial(), 3.03, 6.98, "9999999,99");
    uno(l, arial(), 6.93, 6.98, "X");
    // The deduction at y 8.15 comes before the X at 7.60, so the list is not ordered by y.
    uno(l, arial(), 1.20, 8.15, "103,00");
    uno(l, arial(), 6.93, 7.60, "X");
    // Main part, upper half.
    caselle(l, courier(), {16.54, 16.97, 17.40, 17.83, 18.29, 18.72, 19.15, 19.58}, 0.63, "12345678");
    caselle(l, courier(), {24.73, 25.16, 25.59, 26.07, 26.50, 26.95, 27.39, 27.81}, 0.63, " 1234567");
    uno(l, verdana(), 16.54, 1.25, kParole + "/50");
    // leftJustified(34) pads the line with blanks to 34 characters, so every box gets a print,
    // blanks included.
    caselle(l, courier(), kIntestatario, 2.07, QStringLiteral("COMUNE DI ROMA").leftJustified(34));
    caselle(l, courier(), kIntestatario, 2.65, QStringLiteral("SERVIZIO TRIBUTI").leftJustified(34));
    uno(l, verdana(), 15.46, 3.15, kEsecutore);
    // The town takes boxes 0–27, padded with blanks. Box 28 gets no print, and the postcode takes
    // boxes 29–33.
    caselle(l, courier(), kIntestatario.mid(0, 28), 4.15, QStringLiteral("ROMA").leftJustified(28));
    caselle(l, courier(), kIntestatario.mid(29), 4.15, "00100");
    // Main part, lower half.
    uno(l, courier(), 23.19, 6.86, "X");
    caselle(l, courier(), kCodFisc, 4.72, "RSSMRA70A01H501U");
    caselle(l, courier(), {20.56, 20.96}, 5.82, "07");
    uno(l, courier(), 22.30, 5.82, "X");
    uno(l, courier(), 23.65, 5.82, "X");
    // Seven right-aligned euro boxes: "   1234" puts three blanks before the digits.
    caselle(l, courier(), kEuro, 5.28, "   1234");
    caselle(l, courier(), kCent, 5.28, "50");
    caselle(l, courier(), kEuro, 5.82, "     20");
    caselle(l, courier(), kCent, 5.82, "05");
    caselle(l, courier(), kDetrazione, 6.34, "   103");
    caselle(l, courier(), {23.20, 23.64}, 6.34, "00");
    caselle(l, courier(), kEuro, 6.34, "    250");
    caselle(l, courier(), kCent, 6.34, "00");
    // The building count "12", right-aligned in four boxes.
    caselle(l, courier(), {22.38, 22.81, 23.29, 23.77}, 5.28, "  12");
    caselle(l, courier(), kEuro, 6.86, "9999999");
    caselle(l, courier(), kCent, 6.86, "99");
    return l;
}

} // namespace
