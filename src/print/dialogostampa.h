#pragma once

#include "common/formprint.h"
#include "platform/printer.h"

#include <QString>

#include <functional>

class Finestra;
class QComboBox;
class QLabel;

// What the print dialogs of the form prints share: the printer choice, the
// set-up that fills the printer list and the margin labels, and the message
// shown when printing cannot work.

// Makes the installed printer whose device name is exactly `nome` (case
// counts) the current printer; the first of equal names wins. False, with
// the current printer unchanged, when none matches or none is installed.
bool SelezionaStampante(const QString &nome);

// The set-up of a print dialog, run when it loads: fills `stampanti` with the
// device names of the installed printers in the system's order and selects
// the current printer (the first listed one when the current printer is not
// in the list), then reads "Sinistro" and "Superiore" of `sezione` of the
// settings file into the two margin labels (empty when missing).
// When it fails (no printer to list) it shows the print failure message,
// unloads `dialogo` and answers false: the caller's set-up ends there.
bool PreparaDialogoStampa(Finestra *dialogo, QComboBox *stampanti, QLabel *sinistro,
                          QLabel *superiore, const QString &sezione);

// "Accertarsi che la stampante sia collegata ..." titled "Impossibile
// eseguire la stampa", critical icon.
void AvvisaStampaImpossibile();

// The print of one form table from a print dialog: a value longer than its
// boxes is refused first with `avvisoCampoLungo` (nothing printed); else
// the printer chosen in `stampanti`, Legal paper in `orientamento`,
// centimetres, the margins of the two labels added, the hourglass while
// printing, items that fail skipped, the document ended (its failure
// reported, a cancelled PDF file choice not). The dialog unloads at the end.
void StampaModulo(Finestra *dialogo, QComboBox *stampanti, QLabel *sinistro, QLabel *superiore,
                  stampa::Orientamento orientamento, const QList<modulo::Voce> &tabella,
                  const modulo::Sorgente &sorgente,
                  const std::function<void(const modulo::Eccedenza &)> &avvisoCampoLungo);

namespace stampadialogo {
inline const QString kTestoErrore = QStringLiteral(
    "Accertarsi che la stampante sia collegata al computer e che sia configurata correttamente.");
inline const QString kTitoloErrore = QStringLiteral("Impossibile eseguire la stampa");
}
