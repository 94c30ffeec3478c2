#pragma once

#include "common/formprint.h"

#include <QList>
#include <QString>

// The F24 data printed onto a blank pre-determined F24 form: a Legal sheet
// in portrait holding the form twice, the same data in both copies, the
// second 13.05 cm lower. Only the data are printed, each item at its place,
// read from the F24 window's controls.
namespace stampaf24 {

constexpr double kSecondaCopia = 13.05;

// The items of one copy, moved down by dy: the font of the tax code, the
// tax code, the font of the rest, then the rest of the form's fields.
QList<modulo::Voce> tabellaCopia(double dy);
// The whole job: the first copy (an empty text opening the job after its
// first font), then the second.
QList<modulo::Voce> tabella();

// Box positions (cm, before the margins).
QList<double> colonneCodFisc();
QList<double> colonneDetrazione(); // 6 euro, the comma, 2 cents
QList<double> colonneDebito();     // 8 euro, the comma, 2 cents

// The caption of an F24 field as the user knows it from the F24 window.
QString nomeCampo(const QString &controllo);

// Tells the user that a field does not fit its boxes.
void avvisaCampoTroppoLungo(const modulo::Eccedenza &e);
// Tells the user that an amount does not read as an amount.
void avvisaImportoNonValido(const QString &controllo, const QString &valore);

} // namespace stampaf24
