/*
 * Sets up the slip margin dialog on the shared margin-setting base: a title, three instruction
 * lines (the last one, the warning about shifting the print to the right, in dark red) and the
 * settings section margini::kSezione. When the base passes it the chosen margins as text, it
 * writes them into the hidden labels of the pre-printed print dialog. That dialog's print then
 * takes its margins from those labels.
 */
#include "print/frmimposta.h"

#include "print/frmstampach8bisl1.h"
#include "print/margini.h"

FrmImposta::FrmImposta()
    : ImpostaMargini(
          QStringLiteral("frmImposta"),
          QStringLiteral(" Imposta margini di stampa cedolarino postale Mod. Ch 8 Bis I.C.I."),
          {
              {QStringLiteral("Effettuare una prova di stampa su un foglio A4 per individuare il corretto"
                              " inserimento dei cedolarini nel caricatore della stampante."),
               colore::nero},
              {QStringLiteral("Impostare, quindi, i margini superiore e sinistro per adattare la stampa del"
                              " cedolarino al proprio modello di stampante (procedere per tentativi)."),
               colore::nero},
              {QStringLiteral("Attenzione: normalmente, i cedolarini vanno allineati al lato sinistro del"
                              " caricatore ma, se la propria stampante non lo consente, \u00e8 possibile"
                              " spostare l'intera stampa sul lato destro impostando adeguatamente il valore"
                              " del margine superiore."),
               colore::rossoScuro},
          },
          margini::kSezione)
{
}

// Both values arrive as the labels' text. They are written straight into the dialog that
// frmStampaCH8bisL1() returns, and are not parsed here.
void FrmImposta::scriviDialogoStampa(const QString &sinistro, const QString &superiore)
{
    FrmStampaCH8bisL1 *dialogo = frmStampaCH8bisL1();
    dialogo->lblSinistro->setText(sinistro);
    dialogo->lblSuperiore->setText(superiore);
}

FrmImposta *frmImposta()
{
    return Finestra::istanza<FrmImposta>();
}
