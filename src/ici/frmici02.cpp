/*
 * Builds the advance-and-balance calculator. The totals frame is widened into two columns: advance
 * results on the left in light yellow, balance results on the right in light orange, each column
 * with its own transfer tool. Calcola passes the input boxes to the advance-and-balance
 * arithmetic. When the months of ownership are 6 or fewer, it only shows a notice pointing to the
 * single-payment calculator. The calculation sheet lists the shared input rows, then the four
 * results, advance before balance.
 */
#include "ici/frmici02.h"

#include "platform/messages.h"

#include <QFrame>

FrmICI02::FrmICI02()
    : CalcolatoreICI(QStringLiteral("frmICI02"), QStringLiteral(" Calcolo I.C.I. - Pagamento in acconto e saldo"))
{
    // The totals take the whole column: advance on the left, balance on the right.
    posizionaTwip(fraTotale, 5880, 2550, 5640, 2160);
    // Used only for the balance column.
    const QColor arancioChiaro(255, 224, 192);
    titolo(10, fraTotale, QStringLiteral("Detrazione (acconto):"), 240, 180, true, colore::nero);
    txtRisDetrazione01 = casellaRisultato(QStringLiteral("txtRisDetrazione01"), QStringLiteral("picRisDetrazione01"),
                                          240, 450, 2400, colore::gialloChiaro);
    titolo(7, fraTotale, QStringLiteral("I.C.I. (acconto):"), 240, 1080, true, colore::nero);
    txtRisultato01 = casellaRisultato(QStringLiteral("txtRisultato01"), QStringLiteral("picRisultato01"), 240, 1350,
                                      2400, colore::gialloChiaro);
    // 2940 = 240 + 2400 + 300: the balance column starts after the 2400-twip advance box plus a
    // 300-twip gap.
    titolo(12, fraTotale, QStringLiteral("Detrazione (saldo):"), 2940, 180, true, colore::nero);
    txtRisDetrazione02 = casellaRisultato(QStringLiteral("txtRisDetrazione02"), QStringLiteral("picRisDetrazione02"),
                                          2940, 450, 2400, arancioChiaro);
    titolo(13, fraTotale, QStringLiteral("I.C.I. (saldo):"), 2940, 1080, true, colore::nero);
    txtRisultato02 = casellaRisultato(QStringLiteral("txtRisultato02"), QStringLiteral("picRisultato02"), 2940, 1350,
                                      2400, arancioChiaro);
    // Each result box's parent is the frame casellaRisultato wrapped it in.
    picRisDetrazione01 = static_cast<QFrame *>(txtRisDetrazione01->parentWidget());
    picRisultato01 = static_cast<QFrame *>(txtRisultato01->parentWidget());
    picRisDetrazione02 = static_cast<QFrame *>(txtRisDetrazione02->parentWidget());
    picRisultato02 = static_cast<QFrame *>(txtRisultato02->parentWidget());

    // The two transfers, under their columns, the button between them.
    lblImporta01 = new Etichetta(QStringLiteral("lblImporta01"), QStringLiteral(" Esporta "), picContainer);
    imgImporta01 = new Figura(QStringLiteral("imgImporta01"), QPixmap(), picContainer);
    // The advance tool sets only acconto; the balance tool below sets only saldo.
    strumentoTrasferimento(lblImporta01, imgImporta01, txtRisultato01, txtRisDetrazione01, true, false);
    lblImporta02 = new Etichetta(QStringLiteral("lblImporta02"), QStringLiteral(" Esporta "), picContainer);
    imgImporta02 = new Figura(QStringLiteral("imgImporta02"), QPixmap(), picContainer);
    strumentoTrasferimento(lblImporta02, imgImporta02, txtRisultato02, txtRisDetrazione02, false, true);
    // The button sits on the row of the two export labels, between them: it spans 7590 to 9810,
    // with the labels at 6360 and 10380.
    posizionaTwip(cmdCalcola, 7590, 4860, 2220, 480);
    posizionaTwip(lblImporta01, 6360, 4830);
    posizionaTwip(lblImporta02, 10380, 4830);
    // Each icon is centred under its label, 45 twips below it, which is a tighter gap than the
    // single-payment window's 60.
    for (auto [l, i] : {std::pair{lblImporta01, imgImporta01}, std::pair{lblImporta02, imgImporta02}})
        i->move(l->x() + (l->width() - i->width()) / 2, l->y() + l->height() + px(45));

    // Both tax boxes come first and both deduction boxes second, so one edit clears the matching
    // results of both columns.
    collegaIngressi({txtRisultato01, txtRisultato02}, {txtRisDetrazione01, txtRisDetrazione02});
}

void FrmICI02::calcola()
{
    const ici::AccontoSaldo r = ici::calcolaAccontoSaldo(ingressi());
    // When not applicable the four result boxes keep whatever they showed; only the notice
    // appears.
    if (!r.applicabile) {
        msg::mostra(QStringLiteral("Poiché i mesi di possesso dell'immobile non sono più di 6 (sei), è necessario "
                                   "effettuare il pagamento in un'unica rata.")
                        + msg::kParagrafo
                        + QStringLiteral("Si prega, quindi, di utilizzare l'apposita funzione del software per il "
                                         "calcolo dell'I.C.I. annuale."),
                    QStringLiteral("Attenzione: pagamento in due rate non applicabile"), msg::Icona::Informazione);
        return;
    }
    // The advance covers the months past 6 and the balance always covers 6. For example, take a
    // 200 € deduction, held for 9 months by one owner. The yearly share is (9/12)·200 = 150. The
    // advance gets 150/9·3 = 50,00 and the balance 150/9·6 = 100,00.
    txtRisDetrazione01->setText(r.detrazioneAcconto);
    txtRisDetrazione02->setText(r.detrazioneSaldo);
    txtRisultato01->setText(r.impostaAcconto);
    txtRisultato02->setText(r.impostaSaldo);
}

ici::SchedaCalcolo FrmICI02::scheda() const
{
    ici::SchedaCalcolo s;
    s.titolo = QStringLiteral("SCHEDA CALCOLO I.C.I. - Pagamento in acconto e saldo");
    s.righe = righeIngressi();
    const QString euro = QStringLiteral("€ ");
    // These follow input rows 1 to 8, so the results are rows 9 to 12 of the sheet.
    s.righe.append({QStringLiteral("Detrazione (acconto):"), euro + txtRisDetrazione01->text().trimmed()});
    s.righe.append({QStringLiteral("I.C.I. (acconto):"), euro + txtRisultato01->text().trimmed()});
    s.righe.append({QStringLiteral("Detrazione (saldo):"), euro + txtRisDetrazione02->text().trimmed()});
    s.righe.append({QStringLiteral("I.C.I. (saldo):"), euro + txtRisultato02->text().trimmed()});
    return s;
}

FrmICI02 *frmICI02()
{
    return Finestra::istanza<FrmICI02>();
}
