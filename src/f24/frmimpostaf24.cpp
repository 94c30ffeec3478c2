/*
 * Sets up the shared margin dialog for the pre-determined F24 form and links it to the F24 print
 * dialog. The constructor passes the object name, the title, two black instruction paragraphs and
 * the F24 margins section. The override copies the chosen margins into the print dialog.
 */
#include "f24/frmimpostaf24.h"

#include "f24/frmstampa_f24.h"
#include "print/margini.h"

FrmImpostaF24::FrmImpostaF24()
    : ImpostaMargini(
          QStringLiteral("frmImpostaF24"),
          QStringLiteral(" Imposta margini di stampa Mod. F24 predeterminato"),
          {
              {QStringLiteral("Stampare un modello F24 predeterminato in bianco servendosi del file PDF messo a"
                              " disposizione dal software, inserirlo nel cassetto della stampante ed effettuare"
                              " una prova di stampa."),
               colore::nero},
              {QStringLiteral("Impostare, quindi, i margini superiore e sinistro per adattare la stampa del Mod."
                              " F24 al proprio modello di stampante (procedere per tentativi)."),
               colore::nero},
          },
          margini::kSezioneF24)
{
}

// The left and top margins arrive as text. They go into the hidden labels that the F24 print
// dialog later hands to StampaModulo.
void FrmImpostaF24::scriviDialogoStampa(const QString &sinistro, const QString &superiore)
{
    // Loads the print dialog hidden when it is not open.
    FrmStampa_F24 *dialogo = frmStampa_F24();
    dialogo->lblSinistro->setText(sinistro);
    dialogo->lblSuperiore->setText(superiore);
}

FrmImpostaF24 *frmImpostaF24()
{
    // Returns the instance held by Finestra::istanza.
    return Finestra::istanza<FrmImpostaF24>();
}
