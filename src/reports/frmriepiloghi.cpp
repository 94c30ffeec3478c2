/*
 * Builds the two-page summary window for the year whose text is in the hidden lblFile. On the
 * choice page the user asks for all payments, or for those made by one payer or in favour of one
 * beneficiary, picked from name lists. The summary page lists the matching slips with their count
 * and euro total. The name lists are filled once, on the first show, in one pass over the archive.
 * avanti checks the archive, builds the list in costruisci, sizes it in AdattaLarghezzaLista and
 * raises the summary page over the choice page, and indietro hides it again. Both pages cover the
 * same rectangle, so which one shows depends only on visibility and stacking.
 */
#include "reports/frmriepiloghi.h"


#include "common/behaviours.h"
#include "common/elenchi.h"
#include "common/recordeditor.h"
#include "slips/archivio.h"
#include "common/recordfile.h"
#include "slips/disegni.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QListView>
#include <QScrollBar>
#include <QStyle>

#include <optional>

namespace {

const QString kVerdana = QStringLiteral("Verdana");

// The icon is drawn after the button is placed, 8 pixels smaller in each direction. For example, a
// button 40 by 32 pixels gets a 32 by 24 icon.
Pulsante *pulsanteFigura(QWidget *genitore, const QString &nome, disegni::Figura f, int x, int y, int l, int a)
{
    auto *b = new Pulsante(nome, QString(), genitore);
    posizionaTwip(b, x, y, l, a);
    const QPixmap pm = disegni::disegno(f, b->width() - 8, b->height() - 8);
    QIcon icona(pm);
    b->setIcon(icona);
    b->setIconSize(pm.size());
    b->setCursor(cursoreMano());
    return b;
}

// Builds a grey horizontal rule 30 twips high.
QFrame *riga(QWidget *genitore, const QString &nome, int x, int y, int l)
{
    auto *f = new QFrame(genitore);
    f->setObjectName(nome);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Plain);
    impostaColoreTesto(f, colore::grigio);
    posizionaTwip(f, x, y, l, 30);
    return f;
}

Etichetta *etichettaBlu(QWidget *genitore, const QString &nome, const QString &testo, int x, int y, int l, int a)
{
    auto *e = new Etichetta(nome, testo, genitore);
    e->setFont(carattere(kVerdana, 9.75));
    e->setFrameStyle(QFrame::Box | QFrame::Plain);
    impostaSfondo(e, colore::bluMedio);
    impostaColoreTesto(e, colore::bianco);
    posizionaTwip(e, x, y, l, a);
    return e;
}

// A name list over compact lines: a year's names are many, and the list
// keeps no object per name.
QComboBox *elencoNomi(QWidget *genitore, const QString &nome, int x, int y)
{
    auto *c = new QComboBox(genitore);
    c->setObjectName(nome);
    // The model has the combo box as its parent. setUniformItemSizes lets the popup view skip
    // measuring each row.
    c->setModel(new elenchi::ModelloRighe(c));
    c->setEditable(false);
    c->setFont(carattere(kVerdana, 8.25));
    c->setMaxVisibleItems(20);
    if (auto *vista = qobject_cast<QListView *>(c->view()))
        vista->setUniformItemSizes(true);
    posizionaTwip(c, x, y, 5400, 315);
    return c;
}

// Replaces the names of a list (nothing chosen afterwards).
void impostaNomi(QComboBox *c, riepilogo::Nomi::Ordinati nomi)
{
    // The cast assumes the list was made by elencoNomi. Index -1 leaves currentText empty, so
    // aggiornaAvanti keeps the forward button off for that option until a name is picked.
    static_cast<elenchi::ModelloRighe *>(c->model())->imposta(std::move(nomi.nomi), std::move(nomi.ordine));
    c->setCurrentIndex(-1);
}

} // namespace

FrmRiepiloghi *frmRiepiloghi()
{
    return Finestra::istanza<FrmRiepiloghi>();
}

FrmRiepiloghi::FrmRiepiloghi()
    : Finestra(QStringLiteral("frmRiepiloghi"))
{
    using disegni::Figura;
    setWindowTitle(QStringLiteral(" Quorvale - Riepilogo versamenti"));
    // The flags give a title bar with no close box, and a fixed-size dialog on Windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    impostaSfondo(this, colore::grigio);
    impostaDimensioneTwip(9600, 6660);

    // ---- The choice page ----
    picContainer = new QWidget(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    impostaSfondo(picContainer, colore::bianco);
    posizionaTwip(picContainer, 180, 180, 9225, 5400);
    // The options take focus only by Tab, while the page itself accepts focus. The constructor can
    // therefore give the page the focus without focusing any option.
    picContainer->setFocusPolicy(Qt::StrongFocus);

    imgLogo0 = new ::Figura(QStringLiteral("imgLogo0"), disegni::disegno(Figura::Logo, px(8745), px(855)), picContainer);
    posizionaTwip(imgLogo0, 240, 180, 8745, 855);

    Shape1 = new QFrame(picContainer);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setLineWidth(2);
    impostaColoreTesto(Shape1, QColor(255, 224, 192));
    posizionaTwip(Shape1, 180, 1200, 8865, 3960);

    fraTipoSaldo = new QGroupBox(picContainer);
    fraTipoSaldo->setObjectName(QStringLiteral("fraTipoSaldo"));
    impostaSfondo(fraTipoSaldo, colore::bianco);
    fraTipoSaldo->setFlat(true);
    posizionaTwip(fraTipoSaldo, 240, 1260, 8745, 3840);

    const auto opzione = [this](const QString &nome, const QString &testo, int y) {
        auto *o = new Opzione(nome, testo, fraTipoSaldo);
        o->setFont(carattere(kVerdana, 9.75));
        impostaColoreTesto(o, colore::nero);
        impostaSfondo(o, colore::bianco);
        o->setFocusPolicy(Qt::TabFocus);
        posizionaTwip(o, 240, y, 2700, 315);
        return o;
    };
    optPagatore = opzione(QStringLiteral("optPagatore"), QStringLiteral(" Versamenti eseguiti da "), 600);
    txtPagatore = elencoNomi(fraTipoSaldo, QStringLiteral("txtPagatore"), 3060, 600);
    Line6 = riga(fraTipoSaldo, QStringLiteral("Line6"), 240, 1380, 8265);
    optBeneficiario = opzione(QStringLiteral("optBeneficiario"), QStringLiteral(" Versamenti a favore di "), 1740);
    txtBeneficiario = elencoNomi(fraTipoSaldo, QStringLiteral("txtBeneficiario"), 3060, 1740);
    Line7 = riga(fraTipoSaldo, QStringLiteral("Line7"), 240, 2520, 8265);
    optTutti = opzione(QStringLiteral("optTutti"), QStringLiteral(" Tutti i versamenti "), 2880);
    imgLogo1 = new ::Figura(QStringLiteral("imgLogo1"), disegni::disegno(Figura::Euro, px(600), px(600)), fraTipoSaldo);
    posizionaTwip(imgLogo1, 7860, 2760, 600, 600);

    // lblFile is never shown. It holds the year text, and every archive path and the summary title
    // are built from it.
    lblFile = new Etichetta(QStringLiteral("lblFile"), QString(), picContainer);
    lblFile->hide();

    // ---- The summary page ----
    picRiepilogo = new QWidget(this);
    picRiepilogo->setObjectName(QStringLiteral("picRiepilogo"));
    impostaSfondo(picRiepilogo, colore::bianco);
    posizionaTwip(picRiepilogo, 180, 180, 9225, 5400);

    lblTitolo = etichettaBlu(picRiepilogo, QStringLiteral("lblTitolo"), QStringLiteral("Riepilogo versamenti I.C.I."),
                             240, 180, 8745, 375);
    lblTitolo->setAlignment(Qt::AlignCenter);

    lstRiepilogo = new elenchi::ListaRighe(picRiepilogo);
    lstRiepilogo->setObjectName(QStringLiteral("lstRiepilogo"));
    lstRiepilogo->setFont(carattere(QStringLiteral("Courier New"), 9));
    lstRiepilogo->impostaLarghezza(elenchi::ListaRighe::Larghezza::RigaPiuLarga);
    lstRiepilogo->setTextElideMode(Qt::ElideNone);
    lstRiepilogo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    impostaSfondo(lstRiepilogo, colore::grigioChiaro);
    impostaColoreTesto(lstRiepilogo, colore::bluScuro);
    posizionaTwip(lstRiepilogo, 240, 660, 8745, 3705);

    lblNumVers = new Etichetta(QStringLiteral("lblNumVers"), QStringLiteral("versamenti effettuati."), picRiepilogo);
    lblNumVers->setFont(carattere(kVerdana, 8.25));
    impostaColoreTesto(lblNumVers, QColor(128, 128, 128));
    lblNumVers->setAutoFillBackground(false);
    posizionaTwip(lblNumVers, 240, 4500);
    lblNumVers->adjustSize();
    lblImportoTit = etichettaBlu(picRiepilogo, QStringLiteral("lblImportoTit"),
                                 QStringLiteral(" Importo totale in euro:"), 4500, 4470, 2595, 345);
    lblImportoTit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblImporto = etichettaBlu(picRiepilogo, QStringLiteral("lblImporto"), QStringLiteral("00,00"), 7095, 4470, 1890,
                              345);
    lblImporto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cmdStampa = new ::Figura(QStringLiteral("cmdStampa"), disegni::disegno(Figura::Stampa, px(420), px(420)),
                             picRiepilogo);
    posizionaTwip(cmdStampa, 240, 4890, 420, 420);
    cmdStampa->setCursor(cursoreMano());
    lblStampa = new Etichetta(QStringLiteral("lblStampa"), QStringLiteral("Stampa"), picRiepilogo);
    lblStampa->setFont(carattere(kVerdana, 9.75, false, true));
    lblStampa->setAutoFillBackground(false);
    impostaColoreTesto(lblStampa, colore::rossoScuro);
    lblStampa->setCursor(cursoreMano());
    posizionaTwip(lblStampa, 720, 5010);
    lblStampa->adjustSize();
    // The summary page shares picContainer's rectangle and starts hidden. avanti shows it and
    // raises it on top.
    picRiepilogo->hide();

    // ---- The buttons below the pages ----
    cmdEsci = pulsanteFigura(this, QStringLiteral("cmdEsci"), Figura::Chiudi, 180, 5850, 600, 480);
    cmdEsci->setToolTip(QStringLiteral(" Esci "));
    cmdIndietro = pulsanteFigura(this, QStringLiteral("cmdIndietro"), Figura::Indietro, 180, 5850, 600, 480);
    cmdIndietro->setToolTip(QStringLiteral(" Indietro "));
    cmdIndietro->hide();
    cmdAvanti = pulsanteFigura(this, QStringLiteral("cmdAvanti"), Figura::Avanti, 8805, 5850, 600, 480);
    cmdAvanti->setToolTip(QStringLiteral(" Avanti "));
    // The forward button and the imgDex arrow stay off until aggiornaAvanti finds a complete
    // choice.
    cmdAvanti->setEnabled(false);
    imgDex = new ::Figura(QStringLiteral("imgDex"), disegni::disegno(Figura::Ultimo, px(480), px(360)), this);
    posizionaTwip(imgDex, 8220, 5910, 480, 360);
    imgDex->hide();

    // ---- Behaviour ----
    EvidenziaOpzione({optPagatore, optBeneficiario, optTutti}, colore::rossoScuro, colore::nero,
                     [this](QRadioButton *) { aggiornaAvanti(); });
    // Picking a name clicks its option, so the option's colours and the forward button follow just
    // as from a mouse click. activated is emitted only for a user's choice, so the reset in
    // impostaNomi does not trigger it.
    connect(txtPagatore, &QComboBox::activated, this, [this] { scegli(optPagatore); });
    connect(txtBeneficiario, &QComboBox::activated, this, [this] { scegli(optBeneficiario); });
    connect(cmdAvanti, &QPushButton::clicked, this, [this] { avanti(); });
    connect(cmdIndietro, &QPushButton::clicked, this, [this] { indietro(); });
    connect(cmdEsci, &QPushButton::clicked, this, [this] { RitornoMenu(this); });

    OpzioniEtichetta stampaOpz;
    stampaOpz.sfondo = false;
    stampaOpz.premuto = colore::verde;
    stampaOpz.riposo = colore::rossoScuro;
    stampaOpz.iconaColora = true;
    stampaOpz.iconaSulClic = true;
    // Printing starts from either the label or the icon.
    PulsanteEtichetta(lblStampa, cmdStampa, stampaOpz, [this] { stampa(); });

    picContainer->setFocus(Qt::OtherFocusReason);
    centraSulloSchermo();
}

void FrmRiepiloghi::showEvent(QShowEvent *e)
{
    Finestra::showEvent(e);
    // The names are read once per window instance. Later shows keep them, even if lblFile has
    // changed since.
    if (!m_nomiCaricati) {
        m_nomiCaricati = true;
        riempiNomi();
    }
}

void FrmRiepiloghi::riempiNomi()
{
    // Both lists are emptied before the readability check, so an unreadable archive leaves them
    // empty.
    impostaNomi(txtPagatore, {});
    impostaNomi(txtBeneficiario, {});
    if (!archivioLeggibile())
        return;
    const schede::Tracciato &t = SchedaCedolarino::tracciato();
    const int esecutore = t.indice(QStringLiteral("Esecutore"));
    const int intestatario = t.indice(QStringLiteral("Intestatario01"));
    const QString percorso = ArchivioAnnuale::percorsoArchivio(lblFile->text());
    // Each name kept once whatever its case, as the archive's bytes, while
    // it is read, with room for as many as the archive opened holds.
    std::optional<riepilogo::Nomi> pagatori;
    std::optional<riepilogo::Nomi> beneficiari;
    elenchi::ScorriSchede(
        percorso, t,
        [&](const elenchi::SchedaLetta &s) {
            pagatori->aggiungi(s.campoSenzaBlank(esecutore));
            beneficiari->aggiungi(s.campoSenzaBlank(intestatario));
            return true;
        },
        [&](qint64 schede) {
            pagatori.emplace(schede, schede * t.campo(esecutore).larghezza);
            beneficiari.emplace(schede, schede * t.campo(intestatario).larghezza);
        });
    // If no count was reported, no rows were read, and both lists stay as emptied above.
    if (!pagatori)
        return;
    impostaNomi(txtPagatore, pagatori->ordina());
    impostaNomi(txtBeneficiario, beneficiari->ordina());
}

void FrmRiepiloghi::scegli(Opzione *opzione)
{
    // As a click on the option: its colours and the forward button.
    opzione->click();
}

void FrmRiepiloghi::aggiornaAvanti()
{
    // Tutti always allows going forward. The other two options allow it only when their list shows
    // a name that is not blank. With no option checked, the button stays off.
    bool avanti = false;
    if (optTutti->isChecked())
        avanti = true;
    else if (optPagatore->isChecked())
        avanti = !txtPagatore->currentText().trimmed().isEmpty();
    else if (optBeneficiario->isChecked())
        avanti = !txtBeneficiario->currentText().trimmed().isEmpty();
    cmdAvanti->setEnabled(avanti);
    imgDex->setVisible(avanti);
}

void FrmRiepiloghi::avanti()
{
    // If no option is checked, the call returns.
    riepilogo::Tipo tipo;
    if (optTutti->isChecked())
        tipo = riepilogo::Tipo::Tutti;
    else if (optPagatore->isChecked())
        tipo = riepilogo::Tipo::Pagatore;
    else if (optBeneficiario->isChecked())
        tipo = riepilogo::Tipo::Beneficiario;
    else
        return;
    // The archive is checked again, since it is read anew here and not on every change of choice.
    if (!archivioLeggibile())
        return;
    // Indietro is raised over Esci and forward is disabled. The list is built and sized before the
    // page is raised, so the page appears already filled.
    cmdIndietro->show();
    cmdIndietro->raise();
    imgDex->hide();
    cmdAvanti->setEnabled(false);
    costruisci(tipo);
    AdattaLarghezzaLista();
    picRiepilogo->show();
    picRiepilogo->raise();
}

// No close box of its own: a close request from the desktop does what
// "Esci" does, and is refused while a summary is shown ("Esci" lies under
// "Indietro" then).
void FrmRiepiloghi::chiusuraRichiesta()
{
    // isVisibleTo looks at the button's own hidden state within the window, not at whether the
    // window is on screen.
    if (!cmdIndietro->isVisibleTo(this))
        cmdEsci->click();
}

void FrmRiepiloghi::indietro()
{
    // Going back frees the summary lines and re-enables forward, since the previous choice is
    // still set.
    picRiepilogo->hide();
    lstRiepilogo->svuota();
    cmdAvanti->setEnabled(true);
    cmdIndietro->hide();
}

// An archive that is there but cannot be read is not an empty year: the
// window says so instead of showing empty lists and a total of 0,00.
bool FrmRiepiloghi::archivioLeggibile()
{
    ArchivioAnnuale archivio(lblFile->text());
    return apriOAvvisa(archivio);
}

void FrmRiepiloghi::costruisci(riepilogo::Tipo tipo)
{
    using riepilogo::Tipo;
    // Only the payer and beneficiary summaries take a name. Tutti gives Filtro an empty one.
    const QString nome = tipo == Tipo::Pagatore ? txtPagatore->currentText()
        : tipo == Tipo::Beneficiario            ? txtBeneficiario->currentText()
                                                : QString();
    lstRiepilogo->svuota();
    const QString percorso = ArchivioAnnuale::percorsoArchivio(lblFile->text());
    const schede::Tracciato &t = SchedaCedolarino::tracciato();
    elenchi::RigheCompatte righe;
    const riepilogo::Filtro filtro(tipo, nome);
    // A slip whose amount importo cannot read still gets a line but adds nothing to the total.
    double totale = 0;
    elenchi::ScorriSchede(
        percorso, t,
        [&](const elenchi::SchedaLetta &s) {
            if (!filtro.compreso(s))
                return true;
            riepilogo::aggiungiRiga(tipo, s, righe);
            double valore = 0;
            if (riepilogo::importo(s, &valore))
                totale += valore;
            return true;
        },
        // Room for a line of every slip (reserved, not written, until used):
        // a line is never longer than its slip's record and its fixed texts.
        [&](qint64 schede) { righe.riserva(schede, schede * (t.lunghezza() + 128)); });
    lstRiepilogo->imposta(std::move(righe));
    lblTitolo->setText(riepilogo::titolo(tipo, lblFile->text(), nome, windowTitle()));
    lblNumVers->setText(riepilogo::testoConteggio(lstRiepilogo->count()));
    lblNumVers->adjustSize();
    lblImporto->setText(riepilogo::testoTotale(totale));
}

void FrmRiepiloghi::AdattaLarghezzaLista()
{
    // The widest line and one scroll bar's width; an empty list gets none.
    const int barra = lstRiepilogo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lstRiepilogo);
    // For example, a widest line of 600 pixels with a 17-pixel scroll bar gives 617.
    m_estensione = lstRiepilogo->count() > 0 ? lstRiepilogo->larghezzaRigaPiuLarga() + barra : 0;
    lstRiepilogo->impostaLarghezzaVoci(m_estensione);
}

int FrmRiepiloghi::estensioneOrizzontale() const
{
    // Returns the width last set by AdattaLarghezzaLista.
    return m_estensione;
}

void FrmRiepiloghi::stampa()
{
    // The title and the count are printed as the labels show them on screen. Courier New is
    // fixed-width, so the list's columns stay aligned on paper.
    const QString regola(30, QLatin1Char('_'));
    const QString treBlank = QStringLiteral("   ");
    elenchi::ModelloStampa m;
    m.titoloConferma = QStringLiteral("Stampa riepilogo versamenti I.C.I.");
    m.nomeCarattere = QStringLiteral("Courier New");
    m.prima = {{QStringLiteral(" "), 12}, {lblTitolo->text().trimmed(), 12}, {regola, 8}, {treBlank, 8}};
    m.puntiRighe = 8;
    m.dopo = {{regola, 8}, {treBlank, 8}, {lblNumVers->text().trimmed(), 8}, {regola, 8}};
    m.puntiPiede = 8;
    elenchi::StampaElenco(elenchi::RigheElenco(lstRiepilogo), m);
}
