/*
 * Builds the single-payment calculator on the shared layout. It adds two result boxes, yearly
 * deduction and yearly tax, and one transfer tool that carries both into the slip. It also
 * attaches the input rules, so that an edit clears those boxes. Calcola hands the input boxes to
 * the single-payment arithmetic, and the calculation sheet appends the two results to the shared
 * input rows.
 */
#include "ici/frmici.h"

#include <QFrame>

FrmICI::FrmICI()
    : CalcolatoreICI(QStringLiteral("frmICI"), QStringLiteral(" Calcolo I.C.I. - Pagamento in unica rata"))
{
    titolo(10, fraTotale, QStringLiteral("Totale detrazione annuale:"), 240, 180, true, colore::nero);
    txtRisDetrazione = casellaRisultato(QStringLiteral("txtRisDetrazione"), QStringLiteral("picRisDetrazione"), 240,
                                        450, 3000, colore::grigioChiaro);
    // casellaRisultato puts each box inside its own frame, so the box's parent widget is that
    // frame; the cast depends on it.
    picRisDetrazione = static_cast<QFrame *>(txtRisDetrazione->parentWidget());
    titolo(7, fraTotale, QStringLiteral("Totale I.C.I. annuale:"), 240, 1080, true, colore::nero);
    txtRisultato = casellaRisultato(QStringLiteral("txtRisultato"), QStringLiteral("picRisultato"), 240, 1350, 3000,
                                    colore::grigioChiaro);
    picRisultato = static_cast<QFrame *>(txtRisultato->parentWidget());

    // The transfer into the slip, right of the totals.
    lblImporta = new Etichetta(QStringLiteral("lblImporta"), QStringLiteral(" Esporta "), picContainer);
    imgImporta = new Figura(QStringLiteral("imgImporta"), QPixmap(), picContainer);
    // Both the acconto and saldo flags are set here. The advance-and-balance window instead gives
    // each of its two tools only one flag.
    strumentoTrasferimento(lblImporta, imgImporta, txtRisultato, txtRisDetrazione, true, true);
    posizionaTwip(lblImporta, 10260, 3300);
    // The label is placed first because its geometry is read to centre the icon under it, 60 twips
    // below.
    imgImporta->move(lblImporta->x() + (lblImporta->width() - imgImporta->width()) / 2,
                     lblImporta->y() + lblImporta->height() + px(60));

    // Called last: the result boxes it clears on an edit must already exist.
    collegaIngressi({txtRisultato}, {txtRisDetrazione});
}

void FrmICI::calcola()
{
    // The texts come back already rounded (deduction to the cent, tax to the euro) and completed
    // to two decimals.
    const ici::UnicaRata r = ici::calcolaUnicaRata(ingressi());
    txtRisDetrazione->setText(r.detrazione);
    txtRisultato->setText(r.imposta);
}

ici::SchedaCalcolo FrmICI::scheda() const
{
    ici::SchedaCalcolo s;
    s.titolo = QStringLiteral("SCHEDA CALCOLO I.C.I. - Pagamento in unica rata");
    s.righe = righeIngressi();
    const QString euro = QStringLiteral("€ ");
    s.righe.append({QStringLiteral("Totale detrazione annuale:"), euro + txtRisDetrazione->text().trimmed()});
    s.righe.append({QStringLiteral("Totale I.C.I. annuale:"), euro + txtRisultato->text().trimmed()});
    return s;
}

FrmICI *frmICI()
{
    return Finestra::istanza<FrmICI>();
}
