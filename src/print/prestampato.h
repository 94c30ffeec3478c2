#pragma once

#include "common/formprint.h"

#include <QList>
#include <QString>

// The slip printed onto the pre-printed Ch 8 Bis form: only the slip's data,
// each item at its place on a Legal sheet in landscape, read from the slip
// window's fields. Three tables, printed one after the other: the receipt
// part on the left, then the upper and the lower half of the main part.
namespace prestampato {

QList<modulo::Voce> tabellaRicevuta();
QList<modulo::Voce> tabellaSuperiore();
QList<modulo::Voce> tabellaInferiore();
// The whole job, in printing order.
QList<modulo::Voce> tabella();

// Box positions of the main part (cm, before the left margin).
QList<double> colonneIntestatario(); // 34 holder columns

// The name of a slip field as the user knows it from the slip window.
QString nomeCampo(const QString &controllo);

// Tells the user that a field does not fit its boxes and the slip cannot be
// printed correctly.
void avvisaCampoTroppoLungo(const modulo::Eccedenza &e);

} // namespace prestampato
