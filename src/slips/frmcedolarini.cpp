/*
 * Builds and runs the window where a slip is filled in, put into words, saved to, browsed in and
 * deleted from the yearly archive; it also opens the search, F24, print, calculation, registry and
 * help windows. The constructor runs costruisci, which places every widget in twips and fills
 * m_anello, before collega, which wires filters and signals to those widgets. The hidden lblFile
 * names the archive year, and lblPosizione holds the number of the slip on screen, empty for an
 * unsaved one. RicordaSchedaMostrata records what was loaded, so saves and deletes act only on
 * that record.
 */
#include "slips/frmcedolarini.h"
#include "f24/frmf24_01.h"
#include "ici/frmmenuici.h"
#include "registry/archivioanagrafico.h"
#include "registry/frmcf.h"
#include "registry/frmesecutori.h"
#include "registry/frmfindesecutore.h"
#include "registry/frmfindintestatario.h"
#include "registry/frmintestatari.h"
#include "reports/frmfindvalori.h"

#include "print/frmstampach8bisl1.h"
#include "shell/frmhelpform.h"

#include "common/behaviours.h"
#include "common/keyfilters.h"
#include "common/recordeditor.h"
#include "common/recordfile.h"
#include "platform/messages.h"
#include "slips/archivio.h"
#include "slips/assegno.h"
#include "slips/disegni.h"

#include <QCheckBox>
#include <QDate>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QStyle>

namespace {

// kGrigioChiaro serves as the window background, the entry boxes' fill and the focus highlight
// colour.
const QColor kGrigioChiaro = coloreVB(0x00E0E0E0);
const QColor kGrigioPannello = coloreVB(0x00C0C0C0);
const QColor kRossoCornice = coloreVB(0x000000C0);
const QColor kGrigioMedio = coloreVB(0x00808080);
const QString kVerdana = QStringLiteral("Verdana");

// Only the last two digits of the four-digit year, matching the two-character limit of
// txtAnnoImposta.
QString annoCorrente()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy")).right(2);
}

QWidget *pannello(QWidget *genitore, const QString &nome, const QColor &colore, int x, int y, int l, int a)
{
    // Reorders the arguments for the global ::pannello, which takes the name first.
    return ::pannello(nome, genitore, colore, x, y, l, a);
}

QGroupBox *cornice(QWidget *genitore, const QString &nome, const QString &titolo, int x, int y, int l, int a)
{
    // A titled group box over a white background, placed in twips like every other widget.
    auto *g = new QGroupBox(titolo, genitore);
    g->setObjectName(nome);
    g->setFont(carattere(kVerdana, 8.25));
    g->setFlat(false);
    impostaSfondo(g, colore::bianco);
    posizionaTwip(g, x, y, l, a);
    return g;
}

Etichetta *didascalia(QWidget *genitore, const QString &nome, const QString &testo, int x, int y,
                      double punti = 8.25, bool grassetto = false)
{
    auto *e = new Etichetta(nome, testo, genitore);
    e->setFont(carattere(kVerdana, punti, grassetto));
    e->setAutoFillBackground(false);
    impostaColoreTesto(e, colore::nero);
    // The label takes the size of its text before it is placed, since only its position is given
    // in twips.
    e->adjustSize();
    posizionaTwip(e, x, y);
    return e;
}

// An entry box of the slip: flat, light grey, Verdana 9.75 bold, with a thin
// dark-red rectangle around it.
CasellaTesto *casella(QWidget *genitore, const QString &nome, int x, int y, int l, int limite,
                      Qt::Alignment allineamento)
{
    auto *c = new CasellaTesto(nome, genitore);
    c->setFrame(false);
    c->setFont(carattere(kVerdana, 9.75, true));
    impostaSfondo(c, kGrigioChiaro);
    impostaColoreTesto(c, colore::nero);
    c->setAlignment(allineamento | Qt::AlignVCenter);
    c->impostaLimite(limite);
    // Every entry box is 300 twips high; only the width varies.
    posizionaTwip(c, x, y, l, 300);
    // The red border is a separate sibling widget, 2 pixels larger all round and stacked under the
    // box. It copies the box's geometry only once, so moving the box later leaves the border where
    // it was.
    auto *bordo = new QFrame(genitore);
    bordo->setFrameShape(QFrame::NoFrame);
    bordo->setStyleSheet(QStringLiteral("background: transparent; border: 1px solid rgb(%1,%2,%3);")
                             .arg(kRossoCornice.red()).arg(kRossoCornice.green()).arg(kRossoCornice.blue()));
    bordo->setGeometry(c->geometry().adjusted(-2, -2, 2, 2));
    bordo->stackUnder(c);
    return c;
}

Figura *icona(QWidget *genitore, const QString &nome, disegni::Figura f, int x, int y, int l, int a,
              const QString &suggerimento = QString())
{
    // The picture is drawn at the pixel size of the twip box, so it is shown unscaled.
    auto *i = new Figura(nome, disegni::disegno(f, Finestra::px(l), Finestra::px(a)), genitore);
    posizionaTwip(i, x, y, l, a);
    i->setCursor(cursoreMano());
    if (!suggerimento.isEmpty())
        i->setToolTip(suggerimento);
    return i;
}

Pulsante *pulsanteFigura(QWidget *genitore, const QString &nome, disegni::Figura f, int x, int y, int l, int a,
                         const QString &suggerimento)
{
    auto *b = new Pulsante(nome, QString(), genitore);
    posizionaTwip(b, x, y, l, a);
    // Drawn only after positioning, because it uses the button's pixel size, less 3 pixels of
    // margin on each side.
    const QPixmap pm = disegni::disegno(f, b->width() - 6, b->height() - 6);
    b->setIcon(QIcon(pm));
    b->setIconSize(pm.size());
    b->setToolTip(suggerimento);
    b->setCursor(cursoreMano());
    return b;
}

// A read-only box that shows a long text whole: at the box's own size when
// it fits, else at the largest smaller size that fits, down to `minimo`
// points; a text still too long shows its beginning. Whenever the text is
// not shown whole at the box's own size, its tooltip carries it.
void mostraIntero(QLineEdit *c, const QFont &base, double minimo)
{
    const QString t = c->text();
    const QMargins m = c->textMargins();
    int utile = c->contentsRect().width() - m.left() - m.right() - 4;  // 2 pixels of the box's own at each side
    if (c->hasFrame())
        utile -= 2 * c->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, c);

    QFont f = base;
    bool intero = false;
    // Tries sizes in 0.25-point steps; from 9.75 down to 7 that is 12 sizes, and the 0.01 slack
    // keeps the last size despite floating-point error. When nothing fits, f is left at the
    // smallest size tried.
    for (double punti = base.pointSizeF(); punti >= minimo - 0.01; punti -= 0.25) {
        f.setPointSizeF(punti);
        if (QFontMetricsF(f, c).horizontalAdvance(t) <= utile) {
            intero = true;
            break;
        }
    }
    c->setFont(f);
    // Text that still does not fit is scrolled back so its start is visible.
    if (!intero)
        c->setCursorPosition(0);
    // The tooltip is cleared only when the text fits at the base size; a shrunken or cut text
    // keeps it.
    c->setToolTip(intero && f.pointSizeF() == base.pointSizeF() ? QString() : t);
}

QCheckBox *spunta(QWidget *genitore, const QString &nome, const QString &testo, int x, int y)
{
    auto *c = new QCheckBox(testo, genitore);
    c->setObjectName(nome);
    c->setFont(carattere(kVerdana, 8.25));
    c->setLayoutDirection(Qt::RightToLeft); // the caption left of the box
    impostaSfondo(c, colore::bianco);
    c->adjustSize();
    posizionaTwip(c, x, y);
    return c;
}

} // namespace

FrmCedolarini *frmCedolarini()
{
    // One shared instance, created on first use by Finestra::istanza.
    return Finestra::istanza<FrmCedolarini>();
}

FrmCedolarini::FrmCedolarini()
    : Finestra(QStringLiteral("frmCedolarini"))
{
    setWindowTitle(QStringLiteral(" Quorvale - Compilazione e stampa cedolarini e Mod. F24"));
    impostaDialogoFisso(this);
    impostaSfondo(this, kGrigioChiaro);
    // The window size is given in twips, like every position in costruisci.
    impostaDimensioneTwip(11640, 7500);
    costruisci();
    // collega must follow costruisci, since it wires filters and signals to the widgets and to
    // m_anello that costruisci creates.
    collega();
    centraSulloSchermo();
}

void FrmCedolarini::costruisci()
{
    using disegni::Figura;
    const auto sinistra = Qt::AlignLeft;
    const auto destra = Qt::AlignRight;
    const auto centro = Qt::AlignHCenter;

    // ---- The slip face ----
    picContainer = pannello(this, QStringLiteral("picContainer"), colore::bianco, 600, 120, 9480, 6780);

    // ::Figura is the picture widget, while Figura on its own means disegni::Figura here, through
    // the using-declaration.
    picEuro = new ::Figura(QStringLiteral("picEuro"), disegni::disegno(Figura::Euro, px(540), px(540)), picContainer);
    posizionaTwip(picEuro, 120, 90, 540, 540);
    lblIntestazione = didascalia(picContainer, QStringLiteral("lblIntestazione"),
                                 QStringLiteral("CONTI CORRENTI POSTALI - Ricevuta di Versamento"), 840, 210, 9.75, true);
    imgBancoPosta = new ::Figura(QStringLiteral("imgBancoPosta"),
                                 disegni::disegno(Figura::MarchioPostale, px(2400), px(420)), picContainer);
    posizionaTwip(imgBancoPosta, 6900, 60, 2400, 420);
    lblArchivio = new Etichetta(QStringLiteral("lblArchivio"), QStringLiteral("Archivio anno 2006"), picContainer);
    lblArchivio->setFont(carattere(kVerdana, 8.25));
    impostaColoreTesto(lblArchivio, kGrigioMedio);
    lblArchivio->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    posizionaTwip(lblArchivio, 6300, 510, 3000, 255);

    // Amount row.
    lblCC = didascalia(picContainer, QStringLiteral("lblCC"), QStringLiteral("sul C/C n."), 120, 870, 9.75);
    txtCC = casella(picContainer, QStringLiteral("txtCC"), 1320, 840, 1560, 8, centro);
    lblEuro = didascalia(picContainer, QStringLiteral("lblEuro"), QStringLiteral("di Euro"), 3180, 870, 9.75);
    txtCifre = casella(picContainer, QStringLiteral("txtCifre"), 4080, 840, 1680, 8, destra);
    lblVirgola = didascalia(picContainer, QStringLiteral("lblVirgola"), QStringLiteral(","), 5820, 870, 9.75);
    // The cents box is read-only and starts at "00"; collega copies its text to txtCentCifra02.
    txtCentCifra = casella(picContainer, QStringLiteral("txtCentCifra"), 5970, 840, 450, 2, centro);
    txtCentCifra->setText(QStringLiteral("00"));
    txtCentCifra->setReadOnly(true);

    // Words row.
    lblLettere = didascalia(picContainer, QStringLiteral("lblLettere"), QStringLiteral("IMPORTO IN LETTERE:"), 120, 1350);
    // Display holds up to 120 characters and is read-only; it can take focus by click but not by
    // Tab.
    Display = casella(picContainer, QStringLiteral("Display"), 1980, 1320, 6720, 120, destra);
    Display->setReadOnly(true);
    Display->setFocusPolicy(Qt::ClickFocus);
    // The words of a large amount do not fit the box at its own size.
    connect(Display, &QLineEdit::textChanged, this, [this, base = Display->font()] { mostraIntero(Display, base, 7); });
    lblBarra = didascalia(picContainer, QStringLiteral("lblBarra"), QStringLiteral("/"), 8760, 1350, 9.75);
    txtCentCifra02 = casella(picContainer, QStringLiteral("txtCentCifra02"), 8880, 1320, 450, 2, centro);
    txtCentCifra02->setText(QStringLiteral("00"));
    // Click focus keeps the copied cents out of the Tab order.
    txtCentCifra02->setFocusPolicy(Qt::ClickFocus);

    // Holder.
    fraIntestatario = cornice(picContainer, QStringLiteral("fraIntestatario"), QStringLiteral(" INTESTATO A: "),
                              120, 1740, 9240, 1140);
    txtIntestatario01 = casella(fraIntestatario, QStringLiteral("txtIntestatario01"), 180, 420, 5400, 34, sinistra);
    txtIntestatario02 = casella(fraIntestatario, QStringLiteral("txtIntestatario02"), 180, 780, 5400, 34, sinistra);
    imgEsporta01 = icona(fraIntestatario, QStringLiteral("imgEsporta01"), Figura::Esporta, 8760, 760, 300, 300,
                         QStringLiteral(" Esporta dati "));

    // Payer, place and tax code.
    fraCausale = cornice(picContainer, QStringLiteral("fraCausale"), QString(), 120, 2940, 9240, 1380);
    lblEsecutore = didascalia(fraCausale, QStringLiteral("lblEsecutore"), QStringLiteral("ESEGUITO DA:"), 120, 210);
    txtEsecutore = casella(fraCausale, QStringLiteral("txtEsecutore"), 1500, 180, 7140, 120, sinistra);
    imgEsporta02 = icona(fraCausale, QStringLiteral("imgEsporta02"), Figura::Esporta, 8760, 180, 300, 300,
                         QStringLiteral(" Esporta dati "));
    lblComune = didascalia(fraCausale, QStringLiteral("lblComune"),
                           QStringLiteral("COMUNE DI UBICAZIONE DEGLI IMMOBILI:"), 120, 600);
    txtComune = casella(fraCausale, QStringLiteral("txtComune"), 3780, 570, 3240, 28, sinistra);
    lblCap = didascalia(fraCausale, QStringLiteral("lblCap"), QStringLiteral("CAP"), 7200, 600);
    txtUbiCap = casella(fraCausale, QStringLiteral("txtUbiCap"), 7680, 570, 960, 5, centro);
    lblCodFisc = didascalia(fraCausale, QStringLiteral("lblCodFisc"),
                            QStringLiteral("CODICE FISCALE DEL CONTRIBUENTE:"), 120, 990);
    txtCodFisc = casella(fraCausale, QStringLiteral("txtCodFisc"), 3780, 960, 3000, 16, centro);
    cmdControlla = pulsanteFigura(fraCausale, QStringLiteral("cmdControlla"), Figura::Controlla, 6900, 915, 390, 390,
                                  QStringLiteral(" Controlla codice fiscale "));
    cmdControlla->setEnabled(false);

    // Amounts by kind of property.
    fraMittente = cornice(picContainer, QStringLiteral("fraMittente"), QStringLiteral(" IMPORTI RIFERITI A: "),
                          120, 4380, 4800, 2340);
    // Builds one row of amounts by kind of property (caption, euro box, comma and cents box),
    // filling the member pointers passed by reference. The comma labels are not kept.
    auto riga = [this](const QString &etichetta, const QString &testo, const QString &euro, int limite,
                       const QString &cent, int y, Etichetta *&lbl, CasellaTesto *&e, CasellaTesto *&c) {
        lbl = didascalia(fraMittente, etichetta, testo, 120, y + 30);
        e = casella(fraMittente, euro, 2520, y, 1320, limite, Qt::AlignRight);
        didascalia(fraMittente, etichetta + QStringLiteral("Virgola"), QStringLiteral(","), 3900, y + 30, 9.75);
        c = casella(fraMittente, cent, 4050, y, 450, 2, Qt::AlignHCenter);
    };
    // Rows are 420 twips apart, from 300 to 1980; the deduction's euro box takes 6 digits and the
    // others take 7.
    riga(QStringLiteral("lblTerreni"), QStringLiteral("Terreni agricoli:"), QStringLiteral("txtTerreni"), 7,
         QStringLiteral("txtTerreniCent"), 300, lblTerreni, txtTerreni, txtTerreniCent);
    riga(QStringLiteral("lblAree"), QStringLiteral("Aree fabbricabili:"), QStringLiteral("txtAree"), 7,
         QStringLiteral("txtAreeCent"), 720, lblAree, txtAree, txtAreeCent);
    riga(QStringLiteral("lblAbitazione"), QStringLiteral("Abitazione principale:"), QStringLiteral("txtAbitazione"), 7,
         QStringLiteral("txtAbitazioneCent"), 1140, lblAbitazione, txtAbitazione, txtAbitazioneCent);
    riga(QStringLiteral("lblAltri"), QStringLiteral("Altri fabbricati:"), QStringLiteral("txtAltri"), 7,
         QStringLiteral("txtAltriCent"), 1560, lblAltri, txtAltri, txtAltriCent);
    riga(QStringLiteral("lblDetrazione"), QStringLiteral("Detrazione:"), QStringLiteral("txtDetrazione"), 6,
         QStringLiteral("txtDetrazioneCent"), 1980, lblDetrazione, txtDetrazione, txtDetrazioneCent);

    // Buildings, tax year and instalments.
    picNote = pannello(picContainer, QStringLiteral("picNote"), colore::bianco, 5040, 4380, 4320, 1560);
    lblNumFab = didascalia(picNote, QStringLiteral("lblNumFab"), QStringLiteral("Numero dei fabbricati:"), 120, 150);
    txtNumFab = casella(picNote, QStringLiteral("txtNumFab"), 2760, 120, 900, 4, centro);
    lblAnnoImposta = didascalia(picNote, QStringLiteral("lblAnnoImposta"), QStringLiteral("Anno d'imposta:"), 120, 570);
    txtAnnoImposta = casella(picNote, QStringLiteral("txtAnnoImposta"), 2760, 540, 600, 2, centro);
    chkAcconto = spunta(picNote, QStringLiteral("chkAcconto"), QStringLiteral("Acconto:"), 120, 960);
    chkSaldo = spunta(picNote, QStringLiteral("chkSaldo"), QStringLiteral("Saldo:"), 2160, 960);
    chkRavvedimento = spunta(picNote, QStringLiteral("chkRavvedimento"), QStringLiteral("Ravvedimento:"), 120, 1290);

    // Browsing strip.
    picFrecce = pannello(picContainer, QStringLiteral("picFrecce"), kGrigioChiaro, 5040, 6060, 4320, 660);
    cmdPrimo = pulsanteFigura(picFrecce, QStringLiteral("cmdPrimo"), Figura::Primo, 240, 120, 600, 420,
                              QStringLiteral(" Primo cedolarino "));
    cmdIndietro = pulsanteFigura(picFrecce, QStringLiteral("cmdIndietro"), Figura::Indietro, 900, 120, 600, 420,
                                 QStringLiteral(" Cedolarino precedente "));
    lblPosizione = new Etichetta(QStringLiteral("lblPosizione"), QString(), picFrecce);
    lblPosizione->setFont(carattere(kVerdana, 9.75));
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setFrameStyle(QFrame::Box | QFrame::Plain);
    impostaSfondo(lblPosizione, kGrigioChiaro);
    posizionaTwip(lblPosizione, 1620, 150, 1080, 360);
    cmdAvanti = pulsanteFigura(picFrecce, QStringLiteral("cmdAvanti"), Figura::Avanti, 2820, 120, 600, 420,
                               QStringLiteral(" Cedolarino successivo "));
    cmdUltimo = pulsanteFigura(picFrecce, QStringLiteral("cmdUltimo"), Figura::Ultimo, 3480, 120, 600, 420,
                               QStringLiteral(" Ultimo cedolarino "));

    // ---- Outside the slip face ----
    imgImporta01 = icona(this, QStringLiteral("imgImporta01"), Figura::Importa, 105, 2260, 420, 420,
                         QStringLiteral(" Importa dati "));
    imgImporta02 = icona(this, QStringLiteral("imgImporta02"), Figura::Importa, 105, 3240, 420, 420,
                         QStringLiteral(" Importa dati "));
    picGuida = icona(this, QStringLiteral("picGuida"), Figura::Guida, 120, 6990, 375, 375, QStringLiteral(" Guida "));

    picControlli = pannello(this, QStringLiteral("picControlli"), kGrigioPannello, 10200, 120, 1320, 6300);
    // The fields are references to members, so the loop below fills imgNuovo, lblNuovo and the
    // others directly.
    struct Strumento { Etichetta *&lbl; ::Figura *&img; QString nomeImg, nomeLbl, testo; Figura figura; };
    Strumento strumenti[] = {
        {lblNuovo, imgNuovo, QStringLiteral("imgNuovo"), QStringLiteral("lblNuovo"), QStringLiteral("Nuovo"), Figura::Nuovo},
        {lblSalva, imgSalva, QStringLiteral("imgSalva"), QStringLiteral("lblSalva"), QStringLiteral("Salva"), Figura::Salva},
        {lblCerca, imgCerca, QStringLiteral("imgCerca"), QStringLiteral("lblCerca"), QStringLiteral("Trova"), Figura::Cerca},
        {lblImposta, imgImposta, QStringLiteral("imgImposta"), QStringLiteral("lblImposta"), QStringLiteral("Mod. F24"), Figura::ModelloF24},
        {lblStampa, imgStampa, QStringLiteral("imgStampa"), QStringLiteral("lblStampa"), QStringLiteral("Stampa"), Figura::Stampa},
        {lblCalcolaICI, imgCalcolaICI, QStringLiteral("imgCalcolaICI"), QStringLiteral("lblCalcolaICI"), QStringLiteral("Calcolo"), Figura::Calcolatrice},
        {lblGuida, imgGuida, QStringLiteral("imgGuida"), QStringLiteral("lblGuida"), QStringLiteral("Elimina"), Figura::Elimina},
    };
    // Each tool takes 870 twips, with the icon at y and its caption 510 lower. The seventh icon
    // starts at 120 + 6×870 = 5340 and its caption at 5850, inside the 6300-twip column.
    int y = 120;
    // The last entry, lblGuida and imgGuida, carries the Elimina caption and picture; collega
    // wires it to EliminaScheda.
    for (Strumento &s : strumenti) {
        s.img = icona(picControlli, s.nomeImg, s.figura, 420, y, 480, 480);
        s.lbl = didascalia(picControlli, s.nomeLbl, s.testo, 0, y + 510);
        s.lbl->setAlignment(Qt::AlignCenter);
        s.lbl->setCursor(cursoreMano());
        // Captions are centred in pixels after their own sizing, since their widths differ.
        s.lbl->move((picControlli->width() - s.lbl->width()) / 2, s.lbl->y());
        y += 870;
    }

    picPulsanti = pannello(this, QStringLiteral("picPulsanti"), kGrigioPannello, 10200, 6540, 1320, 480);
    cmdChiudi = pulsanteFigura(picPulsanti, QStringLiteral("cmdChiudi"), Figura::Chiudi, 472, 52, 375, 375,
                               QStringLiteral(" Chiudi "));

    // Hidden; its text is the archive year passed to ArchivioAnnuale.
    lblFile = new Etichetta(QStringLiteral("lblFile"), QString(), this);
    lblFile->hide();

    // The Enter ring: collega sends each box on to the next, and the last one, txtAnnoImposta,
    // back to txtCC.
    m_anello = {txtCC, txtCifre, txtIntestatario01, txtIntestatario02, txtEsecutore, txtComune, txtUbiCap,
                txtCodFisc, txtTerreni, txtTerreniCent, txtAree, txtAreeCent, txtAbitazione, txtAbitazioneCent,
                txtAltri, txtAltriCent, txtDetrazione, txtDetrazioneCent, txtNumFab, txtAnnoImposta};

    // Tab order: the amount boxes, the ring, then the tax year, the check button and the check boxes.
    QList<QWidget *> ordine = {txtCC, txtCifre, txtCentCifra};
    // Indices 2 to size−2 add the ring without txtCC and txtCifre, already listed, and without
    // txtAnnoImposta, appended next. That makes 25 widgets in all; Display and txtCentCifra02 stay
    // out.
    for (int i = 2; i < m_anello.size() - 1; ++i)
        ordine.append(m_anello.at(i));
    ordine << txtAnnoImposta << cmdControlla << chkAcconto << chkSaldo << chkRavvedimento;
    // Consecutive setTabOrder pairs chain the whole list in order.
    for (int i = 0; i + 1 < ordine.size(); ++i)
        setTabOrder(ordine.at(i), ordine.at(i + 1));
}

void FrmCedolarini::collega()
{
    // Focus colours and the Enter ring with the key filters.
    const AvvisoCifre avviso{QStringLiteral("Digitare solo valori numerici."),
                             QStringLiteral("Attenzione: carattere non valido"), msg::Icona::Esclamazione};
    const QList<CasellaTesto *> maiuscole = {txtIntestatario01, txtIntestatario02, txtEsecutore,
                                             txtComune, txtUbiCap, txtCodFisc};
    // The modulo wraps the last box, index 19, round to index 0, txtCC.
    for (int i = 0; i < m_anello.size(); ++i) {
        CasellaTesto *c = m_anello.at(i);
        CasellaTesto *dopo = m_anello.at((i + 1) % m_anello.size());
        EvidenziaCampo(c, kGrigioChiaro);
        // The holder, payer, place, postcode and tax code boxes are upper-cased. Every other ring
        // box, including the cents, tax year and building count, takes digits only with the shared
        // warning.
        if (maiuscole.contains(c))
            FiltroMaiuscole(c, dopo);
        else if (c == txtCifre)
            FiltroCifre(c, dopo, avviso, [this](int &car) {
                // Only a comma is handled here: it is cleared, explained, and focus moves to the
                // cents box; every other character gets false.
                if (car != ',')
                    return false;
                car = 0;
                msg::mostra(QStringLiteral("Non è necessario utilizzare la virgola.") + msg::kParagrafo
                                + QStringLiteral("Inserire i centesimi di euro nell'apposita casella."),
                            QStringLiteral("Attenzione: carattere non valido"), msg::Icona::Esclamazione);
                txtCentCifra->setFocus(Qt::OtherFocusReason);
                return true;
            });
        else
            FiltroCifre(c, dopo, avviso);
    }
    // The five cents boxes of the property amounts get CompletaCentesimi with the same highlight
    // colour.
    for (CasellaTesto *c : {txtTerreniCent, txtAreeCent, txtAbitazioneCent, txtAltriCent, txtDetrazioneCent})
        CompletaCentesimi(c, kGrigioChiaro);

    // Amount in words and the copy of the cents.
    connect(txtCifre, &QLineEdit::textChanged, this, [this] { aggiornaDisplay(); });
    // Keeps the cents in the words row equal to the amount's cents.
    connect(txtCentCifra, &QLineEdit::textChanged, this, [this] { txtCentCifra02->setText(txtCentCifra->text()); });
    // Tax code: check button by length, forbidden characters masked.
    CambioCodFisc(txtCodFisc, cmdControlla);

    // Browsing.
    connect(cmdPrimo, &QPushButton::clicked, this, [this] { NavigaSchede(Verso::Primo); });
    connect(cmdIndietro, &QPushButton::clicked, this, [this] { NavigaSchede(Verso::Precedente); });
    connect(cmdAvanti, &QPushButton::clicked, this, [this] { NavigaSchede(Verso::Successivo); });
    connect(cmdUltimo, &QPushButton::clicked, this, [this] { NavigaSchede(Verso::Ultimo); });

    // The tool column.
    OpzioniEtichetta op;
    op.sfondo = false;
    op.premuto = coloreVB(0x0000FFFF);
    op.riposo = colore::nero;
    op.iconaColora = true;
    op.iconaSulClic = true;
    PulsanteEtichetta(lblNuovo, imgNuovo, op, [this] { NuovaScheda(); });
    PulsanteEtichetta(lblSalva, imgSalva, op, [this] { SalvaScheda(); });
    PulsanteEtichetta(lblCerca, imgCerca, op, [this] { apriRicerca(); });
    PulsanteEtichetta(lblStampa, imgStampa, op, [this] { apriStampa(); });
    PulsanteEtichetta(lblCalcolaICI, imgCalcolaICI, op, [this] { apriCalcolo(); });
    PulsanteEtichetta(lblGuida, imgGuida, op, [this] { EliminaScheda(); });
    OpzioniEtichetta f24 = op;
    f24.iconaSulClic = false;
    PulsanteEtichetta(lblImposta, imgImposta, f24, [this] { apriF24(); });

    // Import, export, checker and help.
    connect(EventiMouse::di(imgImporta01), &EventiMouse::rilasciato, this, [this] { importaIntestatario(); });
    connect(EventiMouse::di(imgImporta02), &EventiMouse::rilasciato, this, [this] { importaEsecutore(); });
    connect(EventiMouse::di(imgEsporta01), &EventiMouse::rilasciato, this, [this] { esportaIntestatario(); });
    connect(EventiMouse::di(imgEsporta02), &EventiMouse::rilasciato, this, [this] { esportaEsecutore(); });
    connect(cmdControlla, &QPushButton::clicked, this, [this] { apriControllo(); });
    connect(EventiMouse::di(picGuida), &EventiMouse::rilasciato, this, [this] { apriGuida(); });

    ChiudiFinestra(cmdChiudi, this);
}

void FrmCedolarini::caricamento()
{
    // Puts the last two digits of the current year into the tax year box.
    txtAnnoImposta->setText(annoCorrente());
}

void FrmCedolarini::scaricamento()
{
    // However the window is closed, the main menu comes back.
    RitornoMenu(this);
}

// ---- Amount in words -------------------------------------------------------

void FrmCedolarini::aggiornaDisplay()
{
    // Example: "1234" reads as 1234.0, becomes 12 340 000 units and shows
    // MILLEDUECENTOTRENTAQUATTRO.
    const double valore = assegno::valoreTesto(txtCifre->text());
    qint64 valuta = 0;
    // A value outside the currency range is warned about with its figure rounded as a double, and
    // the words are cleared.
    if (!assegno::inValuta(valore, &valuta)) {
        assegno::avvisoBluff(assegno::formatoMigliaia(valore));
        Display->setText(QString());
        return;
    }
    // From a milliard euros on, the user is warned, yet the words still follow whenever Assegno
    // can form them.
    if (assegno::eccedente(valuta))
        assegno::avvisoBluff(assegno::formatoMigliaia(valuta));
    Display->setText(Assegno(valuta, true));
}

// ---- Store operations ------------------------------------------------------

void FrmCedolarini::NavigaSchede(Verso verso)
{
    // n is the wanted record number, counting from 1. Ultimo leaves it at 0, and it is settled
    // once the count is known.
    qint64 n = 0;
    switch (verso) {
    case Verso::Primo: n = 1; break;
    case Verso::Precedente: n = numeroPosizione(lblPosizione) - 1; break;
    case Verso::Successivo: n = numeroPosizione(lblPosizione) + 1; break;
    case Verso::Ultimo: break;
    }

    ArchivioAnnuale archivio(lblFile->text());
    // An archive that is there but cannot be opened is not an empty year:
    // the window says so and stays as it is. A missing one counts as empty.
    if (!apriOAvvisa(archivio))
        return;
    const qint64 conteggio = archivio.numeroSchede();
    if (conteggio == 0) {
        archivio.chiudi();
        // Not shown for Precedente, because EliminaScheda navigates that way after a delete and
        // shows its own message.
        if (verso != Verso::Precedente)
            msg::mostra(QStringLiteral("L'archivio non contiene nessun cedolarino."),
                        QStringLiteral("Attenzione!"), msg::Icona::Esclamazione);
        lblPosizione->clear();
        // With no records, the window falls back to an empty new slip.
        NuovaScheda();
        return;
    }
    // Clamped to 1..count: from record 1, Indietro asks for 0 and stays at 1; from record 5 of 5,
    // Avanti asks for 6 and stays at 5.
    if (verso == Verso::Ultimo || n > conteggio)
        n = conteggio;
    if (n < 1)
        n = 1;
    SchedaCedolarino scheda;
    QByteArray byte;
    // The archive is closed before the form is filled, whatever the outcome; a failed read or
    // decode leaves the window unchanged.
    const bool letta = archivio.leggi(n, &byte) && scheda.decodifica(byte);
    archivio.chiudi();
    if (!letta)
        return;
    CaricaScheda(this, scheda);
    lblPosizione->setText(testoPosizione(n));
    // The number and raw bytes shown are kept, so later saves and deletes can check that the
    // record is unchanged.
    RicordaSchedaMostrata(this, n, byte);
}

void FrmCedolarini::NuovaScheda()
{
    // Besides emptying the fields, the position is cleared, so the next save appends a new record.
    SvuotaScheda(this);
    lblPosizione->clear();
    chkAcconto->setChecked(false);
    chkSaldo->setChecked(false);
    chkRavvedimento->setChecked(false);
    txtCentCifra->setText(QStringLiteral("00"));
    txtAnnoImposta->setText(annoCorrente());
    txtCC->setFocus(Qt::OtherFocusReason);
}

void FrmCedolarini::SalvaScheda()
{
    // At least one of these seven boxes must hold more than blanks; the amounts by kind of
    // property do not count.
    bool vuota = true;
    for (CasellaTesto *c : {txtCC, txtCifre, txtIntestatario01, txtIntestatario02, txtEsecutore, txtComune, txtCodFisc})
        if (!schede::senzaBlank(c->text()).isEmpty())
            vuota = false;
    if (vuota) {
        msg::mostra(QStringLiteral("Si prega di compilare almeno una casella di testo (numero di conto corrente, "
                                   "intestatario o esecutore) prima di eseguire il salvataggio."),
                    QStringLiteral("Salvataggio non applicabile"), msg::Icona::Informazione);
        txtCC->setFocus(Qt::OtherFocusReason);
        return;
    }

    ArchivioAnnuale archivio(lblFile->text());
    // fallito returns void, so "return fallito();" both reports the failure and leaves.
    auto fallito = [&archivio] {
        msg::mostra(QStringLiteral("Il sistema non permette di salvare i dati.") + msg::kParagrafo
                        + QStringLiteral("Accertarsi che il file di archivio non abbia attributi di protezione.")
                        + motivoDelSistema(archivio),
                    QStringLiteral("Messaggio di errore"), msg::Icona::Nessuna, msg::Pulsanti::Ok, true);
    };

    // A number in lblPosizione means the slip came from the archive; an empty label means a new
    // one.
    const bool caricata = !lblPosizione->text().isEmpty();
    // The archive of a loaded slip is not made anew when it has gone.
    if (caricata && !schedaAncoraPresente(this, archivio, numeroPosizione(lblPosizione)))
        return;
    // For a loaded slip, the archive is opened only after the presence check.
    if (!archivio.apri())
        return fallito();
    const qint64 conteggio = archivio.numeroSchede();
    SchedaCedolarino scheda;

    if (caricata) {
        // A loaded slip is written over its stored record.
        const qint64 n = numeroPosizione(lblPosizione);
        // Only over the slip on screen: not over one that took its place,
        // changed meanwhile or is no longer in the archive. The window
        // keeps what was typed, whatever the reason.
        if (!schedaAncoraMostrata(this, archivio, n))
            return;
        // The form is collected only after the check, so a refused save changes neither the
        // archive nor the window.
        RaccogliScheda(this, scheda);
        const QByteArray byte = scheda.codifica();
        if (!archivio.scrivi(n, byte))
            return fallito();
        // The bytes just written become the reference for the next check.
        RicordaSchedaMostrata(this, n, byte);
        msg::mostra(QStringLiteral("Le modifiche apportate al cedolarino I.C.I. corrente sono state inserite in archivio."),
                    QStringLiteral("Salvataggio terminato"), msg::Icona::Informazione);
        return;
    }

    // A new slip is appended; it takes its number once it is in the archive.
    const qint64 n = conteggio + 1;
    RaccogliScheda(this, scheda);
    const QByteArray byte = scheda.codifica();
    // Example: with 4 records, the new slip is written as number 5, and lblPosizione shows 5 only
    // after the write succeeds.
    if (!archivio.scrivi(n, byte))
        return fallito();
    lblPosizione->setText(testoPosizione(n));
    RicordaSchedaMostrata(this, n, byte);
    // The message quotes the account number without the blanks at its ends.
    msg::mostra(QStringLiteral("I dati relativi al versamento I.C.I. sul C/C n. ") + schede::senzaBlank(txtCC->text())
                    + QStringLiteral(" sono stati inseriti in archivio."),
                QStringLiteral("Salvataggio terminato"), msg::Icona::Informazione);
}

void FrmCedolarini::EliminaScheda()
{
    // An empty position means the slip on screen was never saved or loaded.
    if (lblPosizione->text().isEmpty()) {
        msg::mostra(QStringLiteral("La cancellazione può essere applicata soltanto ad un cedolarino I.C.I. già "
                                   "presente in archivio.")
                        + msg::kParagrafo
                        + QStringLiteral("Se si vuole semplicemente vuotare tutti i campi di testo, fare clic su Nuovo."),
                    QStringLiteral("Operazione non applicabile"), msg::Icona::Informazione);
        return;
    }
    // Any answer but Si leaves the archive untouched.
    if (msg::mostra(QStringLiteral("Si vuole proprio cancellare il cedolarino I.C.I. n.") + lblPosizione->text()
                        + QStringLiteral("?"),
                    QStringLiteral("Conferma eliminazione cedolarino"), msg::Icona::Domanda, msg::Pulsanti::SiNo)
        != msg::Risposta::Si)
        return;

    // Only the confirmed record goes: not a slip that another took the
    // place of, nor one no longer in the archive.
    ArchivioAnnuale archivio(lblFile->text());
    const qint64 n = numeroPosizione(lblPosizione);
    if (!schedaAncoraPresente(this, archivio, n))
        return;
    const bool aperto = archivio.apri();
    // When the archive does not open, the check is skipped and the failure message below follows.
    if (aperto && n >= 1 && !schedaAncoraMostrata(this, archivio, n))
        return;
    // elimina runs only on an open archive, and the archive is closed either way.
    const bool eliminata = aperto && archivio.elimina(n);
    archivio.chiudi();
    if (!eliminata) {
        msg::mostra(QStringLiteral("Impossibile eliminare il cedolarino corrente.") + msg::kParagrafo
                        + QStringLiteral("Accertarsi che il file di archivio non abbia attributi di protezione.")
                        + motivoDelSistema(archivio),
                    QStringLiteral("Messaggio di errore"), msg::Icona::Informazione, msg::Pulsanti::Ok, true);
        return;
    }
    // lblPosizione still holds n, so this shows record n−1, or record 1 when n was 1. When no
    // records remain it shows an empty new slip, without the empty-archive message.
    NavigaSchede(Verso::Precedente);
    msg::mostra(QStringLiteral("Il cedolarino I.C.I. è stato rimosso dall'archivio."),
                QStringLiteral("Cancellazione terminata"), msg::Icona::Informazione);
}

// ---- Hand-offs -------------------------------------------------------------

void FrmCedolarini::apriRicerca()
{
    // Each hand-off opens the shared instance of the other window modally.
    frmFindValori()->mostraModale();
}
void FrmCedolarini::apriF24()
{
    frmF24_01()->mostraModale();
}
void FrmCedolarini::apriStampa()
{
    frmStampaCH8bisL1()->mostraModale();
}
void FrmCedolarini::apriCalcolo()
{
    // frmMenuICI gets "con" in its lblMemory before it is shown.
    frmMenuICI()->lblMemory->setText(QStringLiteral("con"));
    frmMenuICI()->mostraModale();
}
void FrmCedolarini::importaIntestatario()
{
    frmFindIntestatario01()->mostraModale();
}
void FrmCedolarini::importaEsecutore()
{
    frmFindEsecutore01()->mostraModale();
}
void FrmCedolarini::esportaIntestatario()
{
    // The fields are written into the registry form before it opens, so it shows the slip's
    // values.
    ScriviCampi(frmIntestatari(), campiEsportazioneIntestatario());
    frmIntestatari()->mostraModale();
}
void FrmCedolarini::esportaEsecutore()
{
    ScriviCampi(frmEsecutori(), campiEsportazioneEsecutore());
    frmEsecutori()->mostraModale();
}
void FrmCedolarini::apriControllo()
{
    // The tax code text goes to frmCF, with its txtCarta box, for the check.
    ApriControllo(txtCodFisc->text(), frmCF()->txtCarta, frmCF());
}
void FrmCedolarini::apriGuida()
{
    MostraGuida(titoloGuida(), paragrafiGuida());
}

QList<QPair<QString, QString>> FrmCedolarini::campiEsportazioneIntestatario() const
{
    // Each pair is a box's object name and its text without end blanks; the holder export carries
    // both holder lines and the account number.
    QList<QPair<QString, QString>> campi;
    for (CasellaTesto *c : {txtIntestatario01, txtIntestatario02, txtCC})
        campi.append({c->objectName(), schede::senzaBlank(c->text())});
    return campi;
}

QList<QPair<QString, QString>> FrmCedolarini::campiEsportazioneEsecutore() const
{
    // The payer export carries the place, tax code, every property amount with its cents, and the
    // total amount with its cents.
    QList<QPair<QString, QString>> campi;
    for (CasellaTesto *c : {txtEsecutore, txtComune, txtUbiCap, txtCodFisc, txtTerreni, txtTerreniCent, txtAree,
                            txtAreeCent, txtAbitazione, txtAbitazioneCent, txtAltri, txtAltriCent, txtDetrazione,
                            txtDetrazioneCent, txtCifre, txtCentCifra})
        campi.append({c->objectName(), schede::senzaBlank(c->text())});
    return campi;
}

QString FrmCedolarini::titoloGuida()
{
    return QStringLiteral("Compilazione, stampa e archiviazione dei cedolarini");
}

QStringList FrmCedolarini::paragrafiGuida()
{
    // The seven help paragraphs shown by apriGuida under titoloGuida.
    return {
        QStringLiteral("Quorvale mette a disposizione un ambiente di lavoro per la compilazione, la stampa e "
                       "l'archiviazione dei versamenti eseguiti. La prima operazione da effettuare è la selezione "
                       "dell'archivio annuale che dà accesso alla schermata per la gestione dei cedolarini e dei "
                       "modelli F24."),
        QStringLiteral("I campi relativi all'esecutore e all'intestatario del versamento sono affiancati da appositi "
                       "pulsanti che consentono di importare i dati dagli archivi anagrafici. E' importante compilare "
                       "tali campi con molta precisione, importando i dati dall'archivio ogni volta che è possibile. "
                       "Infatti, affinché il programma possa attribuire correttamente un versamento ad una persona o "
                       "ad una ditta all'interno dei riepiloghi, è necessario che il nominativo sia scritto sempre "
                       "nella stessa maniera."),
        QStringLiteral("Si tenga presente che è possibile salvare una nuova scheda negli archivi anagrafici degli "
                       "intestatari e degli esecutori direttamente dalla schermata per la gestione dei movimenti "
                       "utilizzando l'icona Esporta dati dopo aver compilato la casella di testo."),
        QStringLiteral("L'ammontare dell'imposta comunale sugli immobili da versare può essere calcolata direttamente "
                       "dal programma richiamando l'apposita funzione tramite l'icona Calcola raffigurante una "
                       "calcolatrice."),
        QStringLiteral("Il gruppo degli strumenti a destra della schermata si propone di gestire l'inserimento, la "
                       "modifica, la cancellazione e la ricerca delle schede all'interno dell'archivio e permette "
                       "l'accesso ad una serie di funzioni aggiuntive."),
        QStringLiteral("Appositi pulsanti permettono di impostare i margini della stampante prima di eseguire la "
                       "stampa del cedolarino e del modello F24 e di convertire l'archivio dei versamenti in un "
                       "foglio di calcolo di Microsoft Excel. La stampa del cedolarino può essere fatta su modelli "
                       "prestampati, normalmente rilasciati dagli uffici postali, oppure su comuni fogli in formato "
                       "A4 se si sceglie l'opzione Stampa cedolarino I.C.I. completo di grafica. E' inoltre possibile "
                       "scegliere di effettuare la stampa su un modello F24 predeterminato."),
        QStringLiteral("Si può verificare che il separatore decimale sia impostato correttamente nel proprio sistema "
                       "operativo facendo clic sul pulsante Impostazioni separatore decimale e, infine, avviare una "
                       "procedura guidata per creare una copia di sicurezza dell'archivio corrente o per ripristinare "
                       "una copia di riserva selezionando il pulsante Backup archivio."),
    };
}
