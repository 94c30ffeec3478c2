#pragma once

#include <QChar>
#include <QString>

// The checks of the three identifiers a registry card holds: the VAT number
// (partita IVA), the tax code (codice fiscale) and the credit-card number.
// Plain functions of the text, with no window.

// ---- Partita IVA -----------------------------------------------------------

// The check digit (0-9) of the first ten characters; a character that is
// not a digit counts 0.
int CifraControlloIva(const QString &numero);

// The VAT office of a three-character office code ("001" ... "102", "120",
// "121"); empty when the code has no office.
QString UfficioIva(const QString &codice);

enum class EsitoIva {
    Errato,    // a wrong check digit, or a character that is not a digit
    Sbagliato, // the check digit agrees but the office code is unknown
    Esatto,    // the check digit agrees and the office is known
};

struct RisultatoIva
{
    EsitoIva esito = EsitoIva::Errato;
    QString ufficio; // with Esatto
};

// The check of an eleven-character VAT number: the check digit against the
// eleventh character, then the office of characters 8 to 10 (read from the
// number without blanks at its ends).
RisultatoIva VerificaPartitaIva(const QString &numero);

// ---- Codice fiscale --------------------------------------------------------

// The check character ("A"-"Z") of the first fifteen characters, taken in
// capitals; a null QChar when one of them is not a digit or a letter A-Z.
QChar CarattereControlloCF(const QString &codice);

// True when the sixteenth character (in capitals) is the check character
// of the first fifteen.
bool CodiceFiscaleCorretto(const QString &codice);

// ---- Carta di credito ------------------------------------------------------

// True for an even number.
bool NumeroPari(qint64 numero);

// The Luhn formula over every character of the text (a character that is
// not a digit counts 0): true when the sum is a multiple of 10.
bool ControlloLuhn(const QString &numero);

// The card type by leading digits and length, or "sconosciuto".
QString TipoCarta(const QString &numero);
