/*
 * Builds the payer card editor: the payer box, the contact boxes from costruisciContatti, a
 * two-column grid of six amounts split into euros and cents, the notes and a row of tool buttons,
 * then sets the input filters and tab order. ArchivioAnagrafico gets the payer file and an empty
 * payer card through archivio and schedaVuota. foglioWord turns the boxes' current text into a
 * Word sheet. The apri methods hand control to the payer list, the payer backup page or the VAT,
 * tax-code and card check windows.
 */
#include "registry/frmesecutori.h"
#include "backup/pagine.h"
#include "registry/frmcalciva.h"
#include "registry/frmcarta.h"
#include "registry/frmcf.h"
#include "registry/frmfindesecutore.h"

#include "registry/archivi.h"
#include "registry/casellanote.h"

#include "common/behaviours.h"
#include "common/keyfilters.h"
#include "common/recordfile.h"
#include "registry/figure.h"
#include "shell/disegni.h"

#include <QFrame>
#include <QGroupBox>

FrmEsecutori *frmEsecutori()
{
    return Finestra::istanza<FrmEsecutori>();
}

FrmEsecutori::FrmEsecutori()
    : ArchivioAnagrafico(QStringLiteral("frmEsecutori"))
{
    setWindowTitle(QStringLiteral(" Quorvale - Archivio esecutori"));
    impostaDimensioneTwip(11640, 7545);
    const QString verdana = QStringLiteral("Verdana");

    // The white container reaches down to y 6510, leaving the strip from y 6600 for the tool boxes
    // built at the end.
    picContainer = riquadro(this, QStringLiteral("picContainer"), colore::bianco, 60, 60, 11400, 6450);

    // The logo button is there only for its look: its icon is drawn 8 pixels smaller than the
    // button each way, and the button is disabled with an arrow cursor, so it takes no click and
    // shows no hand.
    cmdLogo = pulsante(picContainer, QStringLiteral("cmdLogo"), QPixmap(), 120, 120, 1500, QString());
    cmdLogo->setIcon(disegni::iconaFissa(
        figureregistro::disegno(figureregistro::Figura::Rubrica, cmdLogo->width() - 8, cmdLogo->height() - 8)));
    cmdLogo->setEnabled(false);
    cmdLogo->setCursor(Qt::ArrowCursor);

    fraIntestatario = new QGroupBox(QStringLiteral(" Esecutore: "), picContainer);
    fraIntestatario->setObjectName(QStringLiteral("fraIntestatario"));
    fraIntestatario->setFont(carattere(verdana, 8.25));
    impostaColoreTesto(fraIntestatario, colore::blu);
    impostaSfondo(fraIntestatario, colore::bianco);
    // The group starts at x 1800, to the right of the 1500-wide logo placed at x 120.
    posizionaTwip(fraIntestatario, 1800, 60, 9480, 1680);
    lblEsecutore = didascalia(fraIntestatario, QStringLiteral("lblEsecutore"),
                              QStringLiteral("Cognome e nome o ragione sociale o denominazione del contribuente - CAP - "
                                             "Comune di domicilio fiscale - Via e numero civico"),
                              120, 240);
    // The caption is long, so it wraps and is given a 420-twip height to give the wrapped text
    // room.
    lblEsecutore->setWordWrap(true);
    posizionaTwip(lblEsecutore, 120, 240, 9240, 420);
    // The sixth argument of casella is the same limit the amount boxes get below (2 for cents):
    // here it is 120 for the payer line, 28 for the place and 5 for the postcode.
    txtEsecutore = casella(fraIntestatario, QStringLiteral("txtEsecutore"), 120, 690, 9240, 120);
    lblComune = didascalia(fraIntestatario, QStringLiteral("lblComune"),
                           QStringLiteral("Comune di ubicazione degli immobili"), 120, 1070);
    txtComune = casella(fraIntestatario, QStringLiteral("txtComune"), 120, 1290, 4800, 28);
    lblUbiCap = didascalia(fraIntestatario, QStringLiteral("lblUbiCap"), QStringLiteral("CAP ubicazione"), 5100, 1070);
    txtUbiCap = casella(fraIntestatario, QStringLiteral("txtUbiCap"), 5100, 1290, 1200, 5);

    costruisciContatti(120, 1860, 6000, 3000, 2580, 3270, 2190);

    // The amounts: label above, euros, a comma and the cents, in two columns.
    fraMittente = new QGroupBox(QStringLiteral(" Importi riferiti a: "), picContainer);
    fraMittente->setObjectName(QStringLiteral("fraMittente"));
    fraMittente->setFont(carattere(verdana, 8.25));
    impostaColoreTesto(fraMittente, colore::blu);
    impostaSfondo(fraMittente, colore::bianco);
    posizionaTwip(fraMittente, 6240, 1800, 5040, 3060);
    // Each row names its two member pointers by reference, so the assignments to r.euro and r.cent
    // in the loop set txtTerreni, txtTerreniCent and the rest.
    struct Riga
    {
        const char *etichetta;
        const char *testo;
        CasellaTesto *&euro;
        const char *nomeEuro;
        // Limit of the euro box: 7 for the four property rows, 6 for the deduction and 8 for the
        // total.
        int limite;
        CasellaTesto *&cent;
        const char *nomeCent;
    };
    Riga righe[] = {
        {"lblTerreni", "Terreni agricoli", txtTerreni, "txtTerreni", 7, txtTerreniCent, "txtTerreniCent"},
        {"lblAree", "Aree fabbricabili", txtAree, "txtAree", 7, txtAreeCent, "txtAreeCent"},
        {"lblAbitazione", "Abitazione principale", txtAbitazione, "txtAbitazione", 7, txtAbitazioneCent,
         "txtAbitazioneCent"},
        {"lblAltri", "Altri fabbricati", txtAltri, "txtAltri", 7, txtAltriCent, "txtAltriCent"},
        {"lblDetrazione", "Detrazione", txtDetrazione, "txtDetrazione", 6, txtDetrazioneCent, "txtDetrazioneCent"},
        {"lblCifre", "Totale I.C.I.", txtCifre, "txtCifre", 8, txtCentCifra, "txtCentCifra"},
    };
    // Rows run left to right, then down, with x = 120 + (i % 2) * 2460 and y = 300 + (i / 2) *
    // 900. So i = 3 (Altri fabbricati) sits at x 2580, y 1200, and the total (i = 5) at x 2580, y
    // 2100. Only the total's caption gets the last flag set.
    for (int i = 0; i < 6; ++i) {
        Riga &r = righe[i];
        const int x = 120 + (i % 2) * 2460;
        const int y = 300 + (i / 2) * 900;
        didascalia(fraMittente, QLatin1String(r.etichetta), QString::fromUtf8(r.testo), x, y, 8.25, i == 5);
        // Makes a frameless grey box, vertically centred, at y + 240. Behind it goes a transparent
        // QFrame with a 1-pixel red border, 2 pixels larger than the box on every side and stacked
        // under it, so the box stays on top and the frame shows as its outline. The box's geometry
        // is read only after casella has placed it.
        auto importo = [&](const char *nome, int xc, int larghezza, int limite, Qt::Alignment allineamento) {
            CasellaTesto *c = casella(fraMittente, QLatin1String(nome), xc, y + 240, larghezza, limite, 9.75);
            c->setFrame(false);
            c->setAlignment(allineamento | Qt::AlignVCenter);
            impostaSfondo(c, colore::grigioChiaro);
            auto *bordo = new QFrame(fraMittente);
            bordo->setStyleSheet(QStringLiteral("background: transparent; border: 1px solid rgb(192,0,0);"));
            bordo->setGeometry(c->geometry().adjusted(-2, -2, 2, 2));
            bordo->stackUnder(c);
            return c;
        };
        r.euro = importo(r.nomeEuro, x, 1500, r.limite, Qt::AlignRight);
        // The comma caption sits 60 twips right of the 1500-wide euro box and 30 twips lower. The
        // cents box starts at x + 1710 and is 450 wide, so one column spans x to x + 2160, inside
        // the 2460 step.
        didascalia(fraMittente, QLatin1String(r.etichetta) + QStringLiteral("Virgola"), QStringLiteral(","), x + 1560,
                   y + 270, 9.75);
        r.cent = importo(r.nomeCent, x + 1710, 450, 2, Qt::AlignHCenter);
    }

    lblNot = didascalia(picContainer, QStringLiteral("lblNot"), QStringLiteral("Note"), 120, 4980);
    txtNot = new CasellaNote(QStringLiteral("txtNot"), 600, picContainer);
    txtNot->setFont(carattere(verdana, 8.25, true));
    impostaSfondo(txtNot, colore::bianco);
    impostaColoreTesto(txtNot, colore::nero);
    posizionaTwip(txtNot, 120, 5190, 11160, 1140);

    // The tools, left to right: New, Save, Find and Word each in a box of
    // its own, the browsing strip, then Backup, Delete, Help and Close.
    costruisciStrumenti();
    // Tool row: 420-twip square buttons, inset 60 twips in grey boxes 540 twips tall at y 6600.
    const int y = 6600, lato = 420, alto = 540;
    int x = 60;
    // Moves a button into a 540-wide box of its own at x, then advances x by 600, leaving a
    // 60-twip gap. The four boxes before the strip land at x 60, 660, 1260 and 1860.
    auto solo = [&](Pulsante *b) {
        QWidget *box = riquadro(this, QStringLiteral("picCasella"), colore::grigioChiaro, x, y, 540, alto);
        b->setParent(box);
        posizionaTwip(b, 60, 60, lato, lato);
        x += 600;
    };
    for (Pulsante *b : {cmdNuovo, cmdSalva, cmdTrova, cmdWord})
        solo(b);
    // The browsing strip starts at x 2460. Inside it, first and back sit at 60 and 480, the
    // position caption at 930, and forward and last at 1860 and 2280, ending at 2700 within the
    // 2880-wide box.
    QWidget *frecce = riquadro(this, QStringLiteral("picCasella"), colore::grigioChiaro, x, y, 2880, alto);
    int xf = 60;
    for (QWidget *w : {static_cast<QWidget *>(cmdPrimo), static_cast<QWidget *>(cmdIndietro)}) {
        w->setParent(frecce);
        posizionaTwip(w, xf, 60, lato, lato);
        xf += lato;
    }
    lblPosizione->setParent(frecce);
    posizionaTwip(lblPosizione, xf + 30, 90, 900, 360);
    xf += 960;
    for (QWidget *w : {static_cast<QWidget *>(cmdAvanti), static_cast<QWidget *>(cmdUltimo)}) {
        w->setParent(frecce);
        posizionaTwip(w, xf, 60, lato, lato);
        xf += lato;
    }
    // Skips the strip's width plus a 60-twip gap, so the boxes of cmdBackup, cmdElimina, cmdGuida
    // and cmdTools start at 5400, 6000, 6600 and 7200.
    x += 2940;
    for (Pulsante *b : {cmdBackup, cmdElimina, cmdGuida, cmdTools})
        solo(b);

    // The payer's own boxes.
    for (CasellaTesto *c : {txtEsecutore, txtComune, txtUbiCap})
        EvidenziaCampo(c, colore::bianco);
    // Each filter is paired with the box after it, the same chain the setTabOrder calls below
    // follow, ending at txtCas.
    FiltroMaiuscole(txtEsecutore, txtComune);
    FiltroMaiuscole(txtComune, txtUbiCap);
    FiltroMaiuscole(txtUbiCap, txtCas);
    // One warning, shared by all twelve amount boxes.
    const AvvisoCifre avviso{QStringLiteral("Digitare solo valori numerici."),
                             QStringLiteral("Attenzione: carattere non valido"), msg::Icona::Esclamazione};
    const QList<CasellaTesto *> importi = {txtTerreni, txtTerreniCent, txtAree, txtAreeCent,
                                           txtAbitazione, txtAbitazioneCent, txtAltri, txtAltriCent,
                                           txtDetrazione, txtDetrazioneCent, txtCifre, txtCentCifra};
    // The list alternates euros and cents, so the odd indices are the cents boxes, which get
    // CompletaCentesimi. Each filter names the next box in the list, and the last one,
    // txtCentCifra, names txtCas. For example, i = 1 is txtTerreniCent, followed by txtAree.
    for (int i = 0; i < importi.size(); ++i) {
        CasellaTesto *c = importi.at(i);
        EvidenziaCampo(c, colore::grigioChiaro);
        FiltroCifre(c, i + 1 < importi.size() ? static_cast<QWidget *>(importi.at(i + 1)) : txtCas, avviso);
        if (i % 2 == 1)
            CompletaCentesimi(c, colore::grigioChiaro);
    }
    collegaComuni();

    // Only the payer boxes and their step on to txtCas get an explicit tab order here.
    setTabOrder(txtEsecutore, txtComune);
    setTabOrder(txtComune, txtUbiCap);
    setTabOrder(txtUbiCap, txtCas);
    centraSulloSchermo();
}

// Returns a fresh payer file object on each call; the caller owns it through the unique_ptr.
std::unique_ptr<schede::FileSchede> FrmEsecutori::archivio() const
{
    return std::make_unique<ArchivioEsecutori>();
}

std::unique_ptr<schede::Scheda> FrmEsecutori::schedaVuota() const
{
    return std::make_unique<SchedaEsecutore>();
}

// Each line pairs a caption with a value read from the boxes as they stand now, passed through
// senzaBlank. Amounts join euros and cents as "€ " + euros + "," + cents, so 1250 and 50 read "€
// 1250,50". The notes come from testoScheda rather than from the box text.
word::Scheda FrmEsecutori::foglioWord() const
{
    auto v = [](const QLineEdit *c) { return schede::senzaBlank(c->text()); };
    auto euro = [&v](const QLineEdit *e, const QLineEdit *c) {
        return QStringLiteral("€ ") + v(e) + QLatin1Char(',') + v(c);
    };
    return {QStringLiteral("SCHEDA ESECUTORE"),
            {
                {QStringLiteral("Contribuente:"), v(txtEsecutore)},
                {QStringLiteral("Comune di ubicazione degli immobili:"), v(txtComune)},
                {QStringLiteral("CAP ubicazione:"), v(txtUbiCap)},
                {QStringLiteral("Tel. casa:"), v(txtCas)},
                {QStringLiteral("Tel. ufficio:"), v(txtUff)},
                {QStringLiteral("Fax:"), v(txtFax)},
                {QStringLiteral("Cellulare:"), v(txtCel)},
                {QStringLiteral("E-mail:"), v(txtEma)},
                {QStringLiteral("Partita IVA:"), v(txtIva)},
                {QStringLiteral("Codice fiscale:"), v(txtCodFisc)},
                {QStringLiteral("Carta di credito:"), v(txtCarta)},
                {QStringLiteral("Terreni agricoli:"), euro(txtTerreni, txtTerreniCent)},
                {QStringLiteral("Aree fabbricabili:"), euro(txtAree, txtAreeCent)},
                {QStringLiteral("Abitazione principale:"), euro(txtAbitazione, txtAbitazioneCent)},
                {QStringLiteral("Altri fabbricati:"), euro(txtAltri, txtAltriCent)},
                {QStringLiteral("Detrazione:"), euro(txtDetrazione, txtDetrazioneCent)},
                {QStringLiteral("Totale I.C.I. versata:"), euro(txtCifre, txtCentCifra)},
                {QStringLiteral("Note:"), schede::senzaBlank(txtNot->testoScheda())},
            }};
}

// Hand-offs to windows of other areas.
void FrmEsecutori::apriElenco()
{
    // Opens the payer list modally; FrmFindEsecutore writes the chosen card into the window named
    // frmEsecutori.
    frmFindEsecutore()->mostraModale();
}
void FrmEsecutori::apriBackup()
{
    frmBakClientiES()->mostraModale();
}
void FrmEsecutori::apriControlloIva()
{
    // ApriControllo gets the current VAT number, the box of frmCalcIva that receives it and that
    // window itself.
    ApriControllo(txtIva->text(), frmCalcIva()->txtIva, frmCalcIva());
}
void FrmEsecutori::apriControlloCF()
{
    // The tax code goes into the txtCarta box of frmCF.
    ApriControllo(txtCodFisc->text(), frmCF()->txtCarta, frmCF());
}
void FrmEsecutori::apriControlloCarta()
{
    ApriControllo(txtCarta->text(), frmCarta()->txtCarta, frmCarta());
}
