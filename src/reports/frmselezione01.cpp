/*
 * Asks for the year of the payment summaries and opens the summary window on it. avanti checks the
 * year, gives it to the summary window as label text and title, then passes control to that
 * window. apriGuida shows the help built from the static title and paragraphs, which need no
 * instance of this window.
 */
#include "reports/frmselezione01.h"

#include "reports/frmriepiloghi.h"
#include "shell/frmhelpform.h"
#include "shell/frmsetnumpreven.h"

#include "common/behaviours.h"
#include "common/recordfile.h"
#include "platform/messages.h"
#include "slips/archivio.h"
#include "slips/disegni.h"

#include <QDate>
#include <QGroupBox>

FrmSelezione01 *frmSelezione01()
{
    return Finestra::istanza<FrmSelezione01>();
}

FrmSelezione01::FrmSelezione01()
    : SceltaAnno(QStringLiteral("frmSelezione01"), QStringLiteral("Avanti >>"))
{
}

void FrmSelezione01::apriGuida()
{
    // The help window gets the same static title and paragraphs that paragrafiGuida and
    // titoloGuida give to any caller, so the text lives in one place.
    MostraGuida(titoloGuida(), paragrafiGuida());
}

void FrmSelezione01::avanti()
{
    // The slip area's year check: only four digits ever name an archive.
    if (!annoAccettato())
        return;
    // The year is taken without blanks at its ends, so blanks around the typed digits reach
    // neither the label nor the title.
    const QString anno = schede::senzaBlank(txtAnno->text());
    FrmRiepiloghi *riepiloghi = frmRiepiloghi();
    // Label and title are set before the switch, so the summary window already carries the year
    // when it is shown.
    riepiloghi->lblFile->setText(anno);
    riepiloghi->setWindowTitle(QStringLiteral(" Riepilogo versamenti I.C.I. anno solare ") + anno);
    PassaAFinestra(this, riepiloghi, Modo::NonModale);
}

QString FrmSelezione01::titoloGuida()
{
    return QStringLiteral("Riepilogo versamenti");
}

QStringList FrmSelezione01::paragrafiGuida()
{
    return {
        QStringLiteral("Quorvale consente di ottenere tre diversi tipi di riepilogo dei versamenti effettuati: in base "
                       "al singolo esecutore, in base al singolo intestatario oppure in base a tutti i versamenti in "
                       "archivio."),
        QStringLiteral("Una volta selezionato l'anno solare di riferimento, si accede ad una nuova finestra in cui "
                       "bisogna specificare un tipo di riepilogo. Fatto ciò, è sufficiente premere il pulsante Avanti "
                       "per visualizzare l'elenco dei versamenti in base al criterio specificato."),
        QStringLiteral("Si tenga presente che gli elenchi degli esecutori e degli intestatari presenti nella schermata "
                       "di selezione del tipo di riepilogo dipendono da come l'utente ha compilato i relativi campi "
                       "nelle schede dei cedolarini. Questo significa che, se si compila con attenzione tali campi, si "
                       "eviterà la presenza in elenco di doppioni dovuti al fatto di aver scritto in maniera diversa il "
                       "nome o il cognome di una persona o la ragione sociale di una ditta."),
        QStringLiteral("I riepiloghi visualizzati potranno essere mandati in stampa facendo clic sull'apposita icona."),
    };
}
