/*
 * Gives the print tests one fixed filling of the F24 window and the list of every text its print
 * must place, each with its font and its position in cm. riempiF24 writes the values into the
 * window's boxes. copiaAttesa lists the prints of one copy, shifted down by dy, and
 * stampaAttesaF24 joins two copies. The x lists hold one position per printed box, so codes and
 * amounts are split one character per box.
 */
#pragma once

// The F24 window filled in full for the print tests, and what its print
// should put on paper, print by print, in cm before the margins.

#include "f24/frmf24_01.h"
#include "platform/printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QList>
#include <QString>

namespace {

struct Atteso
{
    QString testo;
    stampa::Carattere font;
    double x, y;
    bool aDestra = false; // x is where the text ends
};

// The tax code boxes use Courier New 10 with the third field true; every other print in
// copiaAttesa uses Verdana 8 with it false.
inline stampa::Carattere courierF24() { return stampa::Carattere{QStringLiteral("Courier New"), 10, true}; }
inline stampa::Carattere verdanaF24() { return stampa::Carattere{QStringLiteral("Verdana"), 8, false}; }

// One x for each character of the 16-character tax code, from left to right.
const QList<double> kCodFiscF24 = {4.38, 4.86, 5.34, 5.82, 6.30, 6.78, 7.26, 7.75,
                                   8.26, 8.74, 9.22, 9.70, 10.18, 10.66, 11.14, 11.62};
// The deduction has six euro boxes and two cent boxes, and the amount due has eight and two;
// copiaAttesa fills them digit by digit.
const QList<double> kEuroDetrazione = {13.65, 13.85, 14.05, 14.25, 14.45, 14.65};
const QList<double> kCentDetrazione = {14.97, 15.24};
const QList<double> kEuroDebito = {17.45, 17.65, 17.85, 18.05, 18.25, 18.45, 18.65, 18.85};
const QList<double> kCentDebito = {19.17, 19.44};

inline void riempiF24(FrmF24_01 *w)
{
    w->txtCodFisc->setText(QStringLiteral("RSSMRA80A01H501U"));
    w->txtAnagrafici->setText(QStringLiteral("ROSSI MARIO"));
    w->txtCodice->setText(QStringLiteral("H501"));
    w->chkRavvedimento->setChecked(true);
    w->chkVariati->setChecked(false);
    w->chkAcconto->setChecked(true);
    w->chkSaldo->setCheckState(Qt::PartiallyChecked);  // grey: no mark
    w->txtNumImm->setText(QStringLiteral("3"));
    w->txtCodTrib->setEditText(QStringLiteral("3904"));
    w->txtAnno->setText(QStringLiteral("2009"));
    // 103,29 prints as euro 103 right-aligned in the six euro boxes, then 2 and 9 in the cent
    // boxes.
    w->txtDetrazione->setText(QStringLiteral("103,29"));
    w->txtDebito->setText(QStringLiteral("1234,56"));
    w->chkVersamento->setChecked(true);
}

// The prints of one copy of the form filled by riempiF24.
inline QList<Atteso> copiaAttesa(double dy)
{
    QList<Atteso> l;
    const QString cf = QStringLiteral("RSSMRA80A01H501U");
    for (int i = 0; i < 16; ++i)
        l.append({cf.mid(i, 1), courierF24(), kCodFiscF24[i], 3.63 + dy});
    // Every mark and figure of the payment row shares this y; only the tax code, the name and the
    // mark at 10.22 sit on other rows.
    const double r = 6.92 + dy;
    l.append({QStringLiteral("ROSSI MARIO"), verdanaF24(), 4.38, 4.41 + dy});
    const QList<double> codice = {1.32, 1.67, 2.02, 2.37};
    for (int i = 0; i < 4; ++i)
        l.append({QStringLiteral("H501").mid(i, 1), verdanaF24(), codice[i], r});
    l.append({QStringLiteral("X"), verdanaF24(), 3.38, r});   // late payment
    l.append({QStringLiteral("X"), verdanaF24(), 4.90, r});   // advance
    l.append({QStringLiteral("3"), verdanaF24(), 6.80, r, true});
    l.append({QStringLiteral("3904"), verdanaF24(), 9.00, r, true});
    l.append({QStringLiteral("2009"), verdanaF24(), 11.50, r, true});
    // Padded to eight characters, though only the first six are read: '   103' fills the six euro
    // boxes with three blanks then 1, 0, 3, and the cents 2 and 9 are added one by one below.
    const QString detrazione = QStringLiteral("   10329");
    for (int i = 0; i < 6; ++i)
        l.append({detrazione.mid(i, 1), verdanaF24(), kEuroDetrazione[i], r});
    l.append({QStringLiteral("2"), verdanaF24(), kCentDetrazione[0], r});
    l.append({QStringLiteral("9"), verdanaF24(), kCentDetrazione[1], r});
    // '1234,56' fills the eight euro boxes with four blanks then 1, 2, 3, 4, and the cents 5 and 6
    // go to their own two boxes.
    const QString debito = QStringLiteral("    1234");
    for (int i = 0; i < 8; ++i)
        l.append({debito.mid(i, 1), verdanaF24(), kEuroDebito[i], r});
    l.append({QStringLiteral("5"), verdanaF24(), kCentDebito[0], r});
    l.append({QStringLiteral("6"), verdanaF24(), kCentDebito[1], r});
    // Of the boxes riempiF24 ticks, chkVersamento is the only one with no other mark in this list;
    // the unticked chkVariati and the grey chkSaldo print nothing.
    l.append({QStringLiteral("X"), verdanaF24(), 1.32, 10.22 + dy});
    return l;
}

inline QList<Atteso> stampaAttesaF24()
{
    // The same form twice on one page: each y of the second copy is the first copy's y plus 13.05.
    return copiaAttesa(0) + copiaAttesa(13.05);
}

} // namespace
