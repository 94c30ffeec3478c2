/*
 * Builds the holder card editor: two name lines and an account number in the holder box, the
 * contact boxes from costruisciContatti, the notes and the tool row, then sets the filters and tab
 * order. ArchivioAnagrafico gets the holder file and an empty holder card through archivio and
 * schedaVuota. foglioWord turns the current box text into a Word sheet. The apri methods pass
 * control to the holder list, the holder backup page and the VAT, tax-code and card check windows.
 */
#include "registry/frmintestatari.h"
#include "backup/pagine.h"
#include "registry/frmcalciva.h"
#include "registry/frmcarta.h"
#include "registry/frmcf.h"
#include "registry/frmfindintestatario.h"

#include "registry/archivi.h"
#include "registry/casellanote.h"

#include "common/behaviours.h"
#include "common/keyfilters.h"
#include "common/recordfile.h"
#include "registry/figure.h"
#include "shell/disegni.h"

#include <QGroupBox>

FrmIntestatari *frmIntestatari()
{
    return Finestra::istanza<FrmIntestatari>();
}

FrmIntestatari::FrmIntestatari()
    : ArchivioAnagrafico(QStringLiteral("frmIntestatari"))
{
    setWindowTitle(QStringLiteral(" Quorvale - Archivio intestatari"));
    impostaDimensioneTwip(8280, 7335);

    picContainer = riquadro(this, QStringLiteral("picContainer"), colore::bianco, 60, 60, 8040, 6240);

    cmdLogo = pulsante(picContainer, QStringLiteral("cmdLogo"), QPixmap(), 120, 120, 1500, QString());
    cmdLogo->setIcon(disegni::iconaFissa(
        figureregistro::disegno(figureregistro::Figura::Rubrica, cmdLogo->width() - 8, cmdLogo->height() - 8)));
    cmdLogo->setEnabled(false);
    cmdLogo->setCursor(Qt::ArrowCursor);

    fraIntestatario = new QGroupBox(QStringLiteral(" Intestatario: "), picContainer);
    fraIntestatario->setObjectName(QStringLiteral("fraIntestatario"));
    fraIntestatario->setFont(carattere(QStringLiteral("Verdana"), 8.25));
    impostaColoreTesto(fraIntestatario, colore::blu);
    impostaSfondo(fraIntestatario, colore::bianco);
    // The group sits to the right of the 1500-wide logo at x 120. Its name boxes are 5880 wide
    // with a limit of 34, and the account box (limit 8) ends at x 6000, flush with them.
    posizionaTwip(fraIntestatario, 1800, 60, 6120, 1560);
    txtIntestatario01 = casella(fraIntestatario, QStringLiteral("txtIntestatario01"), 120, 300, 5880, 34, 9.75);
    txtIntestatario02 = casella(fraIntestatario, QStringLiteral("txtIntestatario02"), 120, 690, 5880, 34, 9.75);
    lblCC = didascalia(fraIntestatario, QStringLiteral("lblCC"), QStringLiteral("C/C n."), 3840, 1130);
    txtCC = casella(fraIntestatario, QStringLiteral("txtCC"), 4560, 1080, 1440, 8, 9.75);

    costruisciContatti(120, 1740, 7800, 2520, 2640, 3960, 3300);

    lblNot = didascalia(picContainer, QStringLiteral("lblNot"), QStringLiteral("Note:"), 120, 4380);
    txtNot = new CasellaNote(QStringLiteral("txtNot"), 600, picContainer);
    txtNot->setFont(carattere(QStringLiteral("Verdana"), 8.25, true));
    impostaSfondo(txtNot, colore::bianco);
    impostaColoreTesto(txtNot, colore::nero);
    // The notes box starts at x 840, right of the "Note:" caption at the same height, and runs to
    // x 7920.
    posizionaTwip(txtNot, 840, 4380, 7080, 1740);

    // The tools: browsing and the next four commands in one box, the help,
    // backup, delete and close each apart.
    costruisciStrumenti();
    // Tool row at y 6390: 420-twip buttons, inset 60 twips in grey boxes 540 twips tall.
    const int y = 6390, lato = 420, alto = 540;
    // First box at x 60: first and back at 60 and 480, the position caption at 930, then forward
    // and last at 1860 and 2280.
    QWidget *box1 = riquadro(this, QStringLiteral("picCasella"), colore::grigioChiaro, 60, y, 2880, alto);
    int x = 60;
    for (QWidget *w : {static_cast<QWidget *>(cmdPrimo), static_cast<QWidget *>(cmdIndietro)}) {
        w->setParent(box1);
        posizionaTwip(w, x, 60, lato, lato);
        x += lato;
    }
    lblPosizione->setParent(box1);
    posizionaTwip(lblPosizione, x + 30, 90, 900, 360);
    x += 960;
    for (QWidget *w : {static_cast<QWidget *>(cmdAvanti), static_cast<QWidget *>(cmdUltimo)}) {
        w->setParent(box1);
        posizionaTwip(w, x, 60, lato, lato);
        x += lato;
    }
    // Second box at x 3000, 2220 wide: cmdNuovo, cmdSalva, cmdTrova, cmdWord and cmdGuida side by
    // side from 60 to 1740, the last ending at 2160.
    QWidget *box2 = riquadro(this, QStringLiteral("picCasella"), colore::grigioChiaro, 3000, y, 2220, alto);
    x = 60;
    for (Pulsante *b : {cmdNuovo, cmdSalva, cmdTrova, cmdWord, cmdGuida}) {
        b->setParent(box2);
        posizionaTwip(b, x, 60, lato, lato);
        x += lato;
    }
    // The last three buttons each get a box of their own, 600 apart, at 5280, 5880 and 6480; the
    // last ends at 7020 in the 8280-wide window.
    x = 5280;
    for (Pulsante *b : {cmdBackup, cmdElimina, cmdTools}) {
        QWidget *box = riquadro(this, QStringLiteral("picCasella"), colore::grigioChiaro, x, y, 540, alto);
        b->setParent(box);
        posizionaTwip(b, 60, 60, lato, lato);
        x += 600;
    }

    // The holder's own boxes: capitals in the name lines, digits in the account.
    for (CasellaTesto *c : {txtIntestatario01, txtIntestatario02, txtCC})
        EvidenziaCampo(c, colore::bianco);
    // Each filter names the box after it, the same chain the setTabOrder calls below follow.
    FiltroMaiuscole(txtIntestatario01, txtIntestatario02);
    FiltroMaiuscole(txtIntestatario02, txtCC);
    // The account filter hands on to txtCas, which is also the box setTabOrder puts after txtCC.
    FiltroCifre(txtCC, txtCas, {QStringLiteral("Digitare solo valori numerici."),
                                QStringLiteral("Attenzione: carattere non valido"), msg::Icona::Esclamazione});
    collegaComuni();

    setTabOrder(txtIntestatario01, txtIntestatario02);
    setTabOrder(txtIntestatario02, txtCC);
    setTabOrder(txtCC, txtCas);
    centraSulloSchermo();
}

std::unique_ptr<schede::FileSchede> FrmIntestatari::archivio() const
{
    return std::make_unique<ArchivioIntestatari>();
}

std::unique_ptr<schede::Scheda> FrmIntestatari::schedaVuota() const
{
    return std::make_unique<SchedaIntestatario>();
}

word::Scheda FrmIntestatari::foglioWord() const
{
    // The two name lines share one caption, joined by CR LF so they stay on separate lines. Every
    // value is the box's current text passed through senzaBlank, and the notes come from
    // testoScheda.
    auto v = [](const QLineEdit *c) { return schede::senzaBlank(c->text()); };
    return {QStringLiteral("SCHEDA INTESTATARIO"),
            {
                {QStringLiteral("Intestatario:"), v(txtIntestatario01) + QStringLiteral("\r\n") + v(txtIntestatario02)},
                {QStringLiteral("C/C n."), v(txtCC)},
                {QStringLiteral("Tel. casa:"), v(txtCas)},
                {QStringLiteral("Tel. ufficio:"), v(txtUff)},
                {QStringLiteral("Fax:"), v(txtFax)},
                {QStringLiteral("Cellulare:"), v(txtCel)},
                {QStringLiteral("E-mail:"), v(txtEma)},
                {QStringLiteral("Partita IVA:"), v(txtIva)},
                {QStringLiteral("Codice fiscale:"), v(txtCodFisc)},
                {QStringLiteral("Carta di credito:"), v(txtCarta)},
                {QStringLiteral("Note:"), schede::senzaBlank(txtNot->testoScheda())},
            }};
}

// Hand-offs to windows of other areas.
void FrmIntestatari::apriElenco()
{
    // Opens the holder list modally; FrmFindIntestatario fills the window named frmIntestatari
    // with the chosen card.
    frmFindIntestatario()->mostraModale();
}
void FrmIntestatari::apriBackup()
{
    // The holder backup page is frmBakClientiIN, whereas the payer editor uses frmBakClientiES.
    frmBakClientiIN()->mostraModale();
}
void FrmIntestatari::apriControlloIva()
{
    ApriControllo(txtIva->text(), frmCalcIva()->txtIva, frmCalcIva());
}
void FrmIntestatari::apriControlloCF()
{
    // As in the payer editor, the tax code goes into the txtCarta box of frmCF.
    ApriControllo(txtCodFisc->text(), frmCF()->txtCarta, frmCF());
}
void FrmIntestatari::apriControlloCarta()
{
    ApriControllo(txtCarta->text(), frmCarta()->txtCarta, frmCarta());
}
