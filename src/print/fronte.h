#pragma once

#include "common/formprint.h"

#include <QList>
#include <QString>

// The front of the slip drawn whole on plain paper, as item tables in slip
// coordinates (centimetres; printed at left margin + x, top margin + 10 + y).
namespace grafica {

// One of the 34 cell columns of the right-hand part.
struct Colonna
{
    double sinistra;   // box left x
    double destra;     // box right x
    double carattere;  // character x
};

// The right-hand columns, 1 to 34 (index 0 is column 1).
const QList<Colonna> &colonneDestra();

// Cells on columns da..a (1-based, inclusive), boxes from alto to basso,
// characters at yCarattere.
QList<modulo::Cella> celleColonne(int da, int a, double alto, double basso, double yCarattere);

// The front, block by block, in drawing order.
// Frame, pictures, cut line, headings, receipt captions, euro pictures.
QList<modulo::Voce> fronteCornice();
// Receipt: account, amount and cents cells, amount in words.
QList<modulo::Voce> fronteRicevutaImporti();
// Receipt: holder, payer, place, tax code, amounts, boxes.
QList<modulo::Voce> fronteRicevutaDati();
// Right-hand upper half (account, amount, words, holder rows, payer, place).
QList<modulo::Voce> accreditoVersamento();
// Right-hand lower half (tax code, year, marks, amounts by kind, deduction).
QList<modulo::Voce> accreditoICI();

// The five blocks of the front, in drawing order.
QList<QList<modulo::Voce>> fronte();

// The 499-character cut line above the slip.
QString lineaTaglio();

// Names of the pictures the front draws.
inline const QString kScrittaICI01 = QStringLiteral("picScrittaICI01");
inline const QString kScrittaICI02 = QStringLiteral("picScrittaICI02");
inline const QString kEuro = QStringLiteral("picEuro");

} // namespace grafica
