/*
 * Builds the slip work's year chooser on top of SceltaAnno by adding backup, export and margin
 * tiles next to the inherited decimal tile, and wires their buttons. Confirming the year (the
 * button or Enter, both through confermaAnno) fills the slip window's labels with that year and
 * switches to it without a modal loop. Backup and export first pass annoAccettato, so a malformed
 * year shows the notice and opens nothing. Margins open without any year check. Help reuses the
 * slip window's paragraphs with two of them replaced.
 */
#include "slips/frmselezione.h"

#include "backup/pagine.h"
#include "common/recordfile.h"
#include "print/frmimposta.h"
#include "reports/frmtoexcel.h"
#include "shell/frmhelpform.h"
#include "slips/archivio.h"
#include "slips/frmcedolarini.h"

FrmSelezione *frmSelezione()
{
    return Finestra::istanza<FrmSelezione>();
}

FrmSelezione::FrmSelezione()
    : SceltaAnno(QStringLiteral("frmSelezione"), QStringLiteral("Apri archivio"))
{
    using disegni::Figura;
    // Tiles are 1065×960 twips, so the rows at 2025 and 3195 leave 210 twips between them
    // (2025+960=2985). Margins sits at 5910, under the decimal tile that the base class places at
    // 5910,2025.
    picPulsanti = tessera(picContainer, QStringLiteral("picPulsanti"), 180, 2025, QStringLiteral("lblBackup"),
                          QStringLiteral("Backup"), lblBackup, QStringLiteral("cmdBackup"), Figura::Backup,
                          QStringLiteral(" Backup archivio "), cmdBackup);
    picExcel = tessera(picContainer, QStringLiteral("picExcel"), 180, 3195, QStringLiteral("lblEsporta"),
                       QStringLiteral("Esporta"), lblEsporta, QStringLiteral("cmdExcel"), Figura::FoglioCalcolo,
                       QStringLiteral(" Esporta archivio in foglio di MS Excel "), cmdExcel);
    picMargini = tessera(picContainer, QStringLiteral("picMargini"), 5910, 3195, QStringLiteral("lblMargini"),
                         QStringLiteral("Margini"), lblMargini, QStringLiteral("cmdMargini"), Figura::Margini,
                         QStringLiteral(" Impostazioni margini di stampa "), cmdMargini);

    // The backup wizard gets no year from here; the check only stops it from opening while the box
    // holds a malformed year.
    connect(cmdBackup, &QPushButton::clicked, this, [this] {
        if (annoAccettato())
            apriBackup();
    });
    connect(cmdExcel, &QPushButton::clicked, this, [this] {
        if (annoAccettato())
            apriEsportazione();
    });
    // Margin settings do not depend on the year, so no check runs here.
    connect(cmdMargini, &QPushButton::clicked, this, [this] { apriMargini(); });
}

void FrmSelezione::apriArchivio()
{
    if (!annoAccettato())
        return;
    // The text that passed the check goes through schede::senzaBlank once, and the file label and
    // the caption both use that result.
    const QString anno = schede::senzaBlank(txtAnno->text());
    FrmCedolarini *cedolarini = frmCedolarini();
    // Both labels are set before the hand-over, so the slip window already carries the year when
    // it comes up.
    cedolarini->lblFile->setText(anno);
    cedolarini->lblArchivio->setText(QStringLiteral("Archivio anno ") + anno);
    PassaAFinestra(this, cedolarini, Modo::NonModale);
}

void FrmSelezione::apriBackup()
{
    frmBakFatt00()->mostraModale();
}
void FrmSelezione::apriEsportazione()
{
    frmToExcel()->mostraModale();
}
void FrmSelezione::apriMargini()
{
    frmImposta()->mostraModale();
}
void FrmSelezione::apriGuida()
{
    MostraGuida(titoloGuida(), paragrafiGuida());
}

QString FrmSelezione::titoloGuida()
{
    return QStringLiteral("Compilazione, stampa e archiviazione dei cedolarini");
}

QStringList FrmSelezione::paragrafiGuida()
{
    // Writing p[3] and p[5] needs the slip window's list to hold at least six paragraphs; every
    // other paragraph stays as the slip window words it.
    QStringList p = FrmCedolarini::paragrafiGuida();
    // The chooser's topic names the calculator icon and the print window its own way.
    p[3] = QStringLiteral("L'ammontare dell'imposta comunale sugli immobili da versare può essere calcolata "
                          "direttamente dal programma richiamando l'apposita funzione tramite l'icona I.C.I. "
                          "raffigurante una calcolatrice.");
    p[5] = QStringLiteral("Appositi pulsanti permettono di impostare i margini della stampante prima di eseguire la "
                          "stampa del cedolarino e del modello F24 e di convertire l'archivio dei versamenti in un "
                          "foglio di calcolo di Microsoft Excel. La stampa del cedolarino può essere fatta su modelli "
                          "prestampati, normalmente rilasciati dagli uffici postali, oppure su comuni fogli in formato "
                          "A4 se si sceglie l'opzione Stampa cedolarino I.C.I. completo di grafica. Visualizzando la "
                          "finestra di stampa, è inoltre possibile scegliere di effettuare la stampa su un modello F24 "
                          "predeterminato.");
    return p;
}
