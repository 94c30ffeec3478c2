/*
 * Builds the export window and runs the export of the chosen year's archive to a spreadsheet. The
 * Esporta button leads to esporta, which asks the office service whether a spreadsheet application
 * is present. On a yes, scriviEConsegna checks that the archive reads, streams the header and one
 * row per slip to the service, and waits for its answer, which unloads the window or warns and
 * calls pronta. caricamento shows the slip count; the year comes each time from the chooser's text
 * box.
 */
#include "reports/frmtoexcel.h"

#include "reports/foglio.h"

#include "common/behaviours.h"
#include "common/elenchi.h"
#include "common/recordeditor.h"
#include "platform/messages.h"
#include "platform/office.h"
#include "slips/archivio.h"
#include "slips/disegni.h"
#include "slips/frmselezione.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

// One font name for every label, box and button of the window.
const QString kVerdana = QStringLiteral("Verdana");

// The year of the chooser beneath, read each time it is needed.
QString annoScelto()
{
    return frmSelezione()->txtAnno->text();
}

// Nothing on this desktop opens the sheet, or the desktop has not said.
void avvisaSenzaFoglio(bool senzaRisposta)
{
    // With no answer from the desktop the shell's text names spreadsheets; otherwise the message
    // says the application is not installed. Both use the same title and the critical icon.
    msg::mostra(senzaRisposta ? shell::senzaRispostaDelDesktop(QStringLiteral("i fogli di calcolo"))
                              : QStringLiteral("L'applicativo Microsoft Excel non è installato su questo computer."),
                QStringLiteral("Impossibile esportare in Microsoft Excel"), msg::Icona::Critica);
}

} // namespace

FrmToExcel *frmToExcel()
{
    return Finestra::istanza<FrmToExcel>();
}

FrmToExcel::FrmToExcel()
    : Finestra(QStringLiteral("frmToExcel"))
{
    using disegni::Figura;
    setWindowTitle(QStringLiteral(" Esporta archivio in foglio di MS Excel"));
    impostaDialogoFisso(this);
    impostaSfondo(this, colore::grigioChiaro);
    // Sizes and places are in twips: a 6030 by 4950 window, with the white container set in by 180
    // on each side, leaving room for the button beneath it.
    impostaDimensioneTwip(6030, 4950);

    picContainer = new QWidget(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    impostaSfondo(picContainer, colore::bianco);
    posizionaTwip(picContainer, 180, 180, 5670, 3765);

    imgFoglio = new ::Figura(QStringLiteral("imgFoglio"), disegni::disegno(Figura::FoglioCalcolo, px(600), px(600)),
                             picContainer);
    posizionaTwip(imgFoglio, 180, 180, 600, 600);
    imgExcel = new ::Figura(QStringLiteral("imgExcel"), disegni::disegno(Figura::Esporta, px(480), px(480)),
                            picContainer);
    posizionaTwip(imgExcel, 4980, 240, 480, 480);

    lblInfo01 = new Etichetta(QStringLiteral("lblInfo01"),
                              QStringLiteral("Fare clic sul pulsante in calce per esportare l'archivio in un foglio di "
                                             "Microsoft Excel."),
                              picContainer);
    lblInfo01->setFont(carattere(kVerdana, 9.75));
    lblInfo01->setWordWrap(true);
    posizionaTwip(lblInfo01, 960, 180, 3900, 780);

    lblInfo02 = new Etichetta(QStringLiteral("lblInfo02"),
                              QStringLiteral("Attenzione: questa operazione potrebbe richiedere diversi minuti, a "
                                             "seconda delle dimensioni dell'archivio."),
                              picContainer);
    lblInfo02->setFont(carattere(kVerdana, 9.75));
    lblInfo02->setWordWrap(true);
    lblInfo02->setAlignment(Qt::AlignCenter);
    impostaSfondo(lblInfo02, colore::gialloChiaro);
    impostaColoreTesto(lblInfo02, colore::nero);
    posizionaTwip(lblInfo02, 180, 1080, 5310, 780);

    imgHourglass = new ::Figura(QStringLiteral("imgHourglass"), disegni::disegno(Figura::Calendario, px(360), px(360)),
                                picContainer);
    posizionaTwip(imgHourglass, 180, 2040, 360, 360);
    lblAttendere = new Etichetta(QStringLiteral("lblAttendere"), QStringLiteral("Esportazione dati in corso. Attendere..."),
                                 picContainer);
    lblAttendere->setFont(carattere(kVerdana, 9.75));
    lblAttendere->setAlignment(Qt::AlignCenter);
    impostaColoreTesto(lblAttendere, colore::rossoScuro);
    posizionaTwip(lblAttendere, 600, 2100, 4890, 300);
    // Shown only while an export runs; pronta hides it again.
    lblAttendere->hide();

    lblExport01 = new Etichetta(QStringLiteral("lblExport01"), QStringLiteral("Esportati n."), picContainer);
    lblExport01->setFont(carattere(kVerdana, 8.25));
    lblExport01->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    posizionaTwip(lblExport01, 600, 2940, 1500, 285);
    txtEsportati = new CasellaTesto(QStringLiteral("txtEsportati"), picContainer);
    txtEsportati->setFont(carattere(kVerdana, 8.25));
    txtEsportati->setReadOnly(true);
    txtEsportati->setAlignment(Qt::AlignCenter);
    impostaSfondo(txtEsportati, colore::nero);
    impostaColoreTesto(txtEsportati, colore::bianco);
    // The counter starts at 0 and goes back to it in pronta, so each try counts from zero.
    txtEsportati->setText(QStringLiteral("0"));
    posizionaTwip(txtEsportati, 2175, 2910, 1215, 315);
    lblTotale = new Etichetta(QStringLiteral("lblTotale"), QStringLiteral("di 0 record."), picContainer);
    lblTotale->setFont(carattere(kVerdana, 8.25));
    posizionaTwip(lblTotale, 3465, 2940, 2000, 285);

    cmdEsporta = new Pulsante(QStringLiteral("cmdEsporta"), QStringLiteral("Esporta"), this);
    cmdEsporta->setFont(carattere(kVerdana, 9.75));
    cmdEsporta->setCursor(cursoreMano());
    posizionaTwip(cmdEsporta, 2040, 4110, 1950, 465);
    // The click runs esporta, which does nothing while an earlier question to the desktop is still
    // open.
    connect(cmdEsporta, &QPushButton::clicked, this, [this] { esporta(); });

    centraSulloSchermo();
}

void FrmToExcel::caricamento()
{
    // Opening the archive creates it empty when the year has none.
    qint64 n = 0;
    ArchivioAnnuale archivio(annoScelto());
    // When the archive does not open, n stays 0 and the label reads "di 0 record."; chiudi is
    // called either way.
    if (archivio.apri())
        n = archivio.numeroSchede();
    archivio.chiudi();
    lblTotale->setText(QStringLiteral("di ") + QString::number(n) + QStringLiteral(" record."));
}

void FrmToExcel::esporta()
{
    // A click while the desktop has not yet answered is ignored, so a second export does not start
    // on top of the first.
    if (inAttesaDesktop())
        return;
    // The answer reaches the lambda through RispostaAttesa tied to this window: Presente goes on
    // to the export, any other answer warns, telling a missing application apart from no answer.
    office::servizio().installato(office::Tipo::Foglio,
                                  RispostaAttesa<shell::Applicazione>(this, [this](shell::Applicazione a) {
                                      if (a == shell::Applicazione::Presente)
                                          scriviEConsegna();
                                      else
                                          avvisaSenzaFoglio(a == shell::Applicazione::NessunaRisposta);
                                  }));
}

void FrmToExcel::scriviEConsegna()
{
    // An archive that is there but cannot be read is not exported as empty.
    if (ArchivioAnnuale archivio(annoScelto()); !apriOAvvisa(archivio))
        return;
    cmdEsporta->setEnabled(false);
    lblAttendere->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // repaint paints the disabled button, the notice and the wait cursor at once, before the long
    // work below.
    repaint();

    // The rows are made as the workbook takes them, one slip at a time: a
    // large archive is never held whole.
    office::Foglio f;
    f.righe.append(foglio::intestazione());
    // Row 0, the header, is the one bold row.
    f.righeGrassetto.append(0);
    foglio::Larghezze larghezze;
    // Column widths are measured on the header and then on each row; larghezzeFinali hands them
    // over once all rows are written.
    larghezze.misura(f.righe.constFirst());
    const QString percorso = ArchivioAnnuale::percorsoArchivio(annoScelto());
    // Both functions capture locals by reference, so they are valid only while scriviEConsegna is
    // still running.
    f.righeSeguenti = [&](const std::function<void(const QStringList &)> &scrivi) {
        QElapsedTimer orologio;
        orologio.start();
        elenchi::ScorriSchede(percorso, SchedaCedolarino::tracciato(), [&](const elenchi::SchedaLetta &s) {
            const QStringList riga = foglio::riga(s);
            larghezze.misura(riga);
            scrivi(riga);
            txtEsportati->setText(QString::number(s.numero()));
            // Show the progress a few times a second; a repaint per slip would
            // cost more than the export itself.
            if (orologio.elapsed() >= 100) {
                repaint();
                orologio.restart();
            }
            return true;
        });
    };
    f.larghezzeFinali = [&larghezze] { return larghezze.valori(); };
    // Once the sheet is open the window goes; when nothing took it, the
    // window says so and stays ready.
    const bool scritto =
        office::servizio().apriFoglio(f, RispostaAttesa<shell::Esito>(this, [this](shell::Esito esito) {
                                          if (esito == shell::Esito::Consegnato) {
                                              scarica();
                                              return;
                                          }
                                          avvisaSenzaFoglio(esito == shell::Esito::NessunaRisposta);
                                          pronta();
                                      }));
    // The wait cursor is restored on both outcomes, before any message box appears.
    QApplication::restoreOverrideCursor();
    if (!scritto) {
        // Nothing was handed over: nothing will answer.
        fineAttesaDesktop();
        msg::mostra(QStringLiteral("Si è verificato un errore durante l'esportazione dell'archivio nel foglio di "
                                   "calcolo."),
                    QStringLiteral("Impossibile esportare in Microsoft Excel"), msg::Icona::Critica);
        pronta();
    }
}

// Only the notice, the counter and the button are reset; lblTotale keeps what caricamento wrote.
void FrmToExcel::pronta()
{
    lblAttendere->hide();
    txtEsportati->setText(QStringLiteral("0"));
    cmdEsporta->setEnabled(true);
}
