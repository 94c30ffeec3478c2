#pragma once

#include <QString>

// The ICI arithmetic of the two calculators, on the texts of their boxes.
namespace ici {

// The multiplier coefficient of a cadastral category ("A", "B", "C": 100;
// "D", "A/10": 50; "C/1": 34), compared after trimming, case included;
// empty for any other text.
QString coefficienteCategoria(const QString &categoria);

// The input boxes as the user left them.
struct Ingressi
{
    QString aliquota;     // rate per thousand
    QString rendita;      // cadastral income before revaluation, euros
    QString fattore;      // multiplier coefficient
    QString possesso;     // ownership share, per cent
    QString mesi;         // months of ownership
    QString proprietari;  // co-owners living in the house
    QString detrazione;   // yearly deduction, euros
};

// Single payment: the texts of the yearly deduction share (to the cent)
// and of the net tax (to the whole euro), both with two decimals.
struct UnicaRata
{
    QString detrazione;
    QString imposta;
};
UnicaRata calcolaUnicaRata(const Ingressi &ingressi);

// Advance and balance. Not applicable (and nothing computed) when the
// months of ownership are 6 or fewer.
struct AccontoSaldo
{
    bool applicabile = false;
    QString detrazioneAcconto;
    QString detrazioneSaldo;
    QString impostaAcconto;
    QString impostaSaldo;
};
AccontoSaldo calcolaAccontoSaldo(const Ingressi &ingressi);

} // namespace ici
