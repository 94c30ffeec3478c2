/*
 * Builds a registry list window from an Aspetto and places every widget in twips. Three key
 * buttons refill the list under another key, and the current key is kept in the hidden lblMemory.
 * A selected line shows the hint label. A double click on the list or on the hint, or Enter in the
 * search box, runs scelta, which loads the chosen card through the subclass's scriviScelta and
 * then unloads the window. The subclass supplies the archive path, the record layout and the line
 * format of each key. ScriviSchedaEditore writes a found card into the boxes of an editor looked
 * up by name.
 */
#include "registry/elencoanagrafica.h"

#include "registry/elencorighe.h"

#include "registry/casellanote.h"

#include "common/behaviours.h"
#include "common/recordeditor.h"
#include "common/recordfile.h"
#include "shell/disegni.h"
#include "slips/disegni.h"

#include <QGroupBox>
#include <QPainter>

namespace {

const QString kVerdana = QStringLiteral("Verdana");

// The banner of cmdLogo: the window's subject in navy on white, with a
// thin rule under it.
QPixmap banner(const QString &testo, QSize dimensione)
{
    // The banner is filled white, and the text area stops 8 px above the bottom so the red rule,
    // running from 1/6 to 5/6 of the width, sits under the text.
    QPixmap pm(dimensione);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = carattere(kVerdana, 14, true);
    p.setFont(f);
    p.setPen(colore::blu);
    const QRect r(0, 0, dimensione.width(), dimensione.height() - 8);
    p.drawText(r, Qt::AlignCenter, testo);
    p.setPen(QPen(colore::rossoScuro, 2));
    p.drawLine(dimensione.width() / 6, dimensione.height() - 8, dimensione.width() * 5 / 6, dimensione.height() - 8);
    return pm;
}

Pulsante *pulsanteChiave(QWidget *genitore, const QString &nome, const QString &testo, int x)
{
    auto *b = new Pulsante(nome, testo, genitore);
    b->setFont(carattere(kVerdana, 8.25));
    b->setCursor(cursoreMano());
    // All three key buttons share the same row and size, and only x changes.
    posizionaTwip(b, x, 240, 1515, 375);
    return b;
}

Pulsante *pulsanteFigura(QWidget *genitore, const QString &nome, disegni::Figura figura, int x,
                         const QString &suggerimento)
{
    auto *b = new Pulsante(nome, QString(), genitore);
    // The button is sized before the picture is drawn, because the picture takes the button's size
    // minus 6 px from width() and height().
    posizionaTwip(b, x, 5820, 375, 375);
    const QPixmap pm = disegni::disegno(figura, b->width() - 6, b->height() - 6);
    b->setIcon(QIcon(pm));
    b->setIconSize(pm.size());
    b->setToolTip(suggerimento);
    b->setCursor(cursoreMano());
    return b;
}

} // namespace

ElencoAnagrafica::ElencoAnagrafica(const Aspetto &aspetto)
    : Finestra(aspetto.nome)
    , m_aspetto(aspetto)
{
    setWindowTitle(aspetto.didascalia);
    impostaDialogoFisso(this);
    impostaSfondo(this, colore::grigio);
    setFont(carattere(kVerdana, 8.25));
    // The height is fixed at 6360 twips and only the width comes from the Aspetto.
    impostaDimensioneTwip(aspetto.larghezza, 6360);

    picContainer = new QWidget(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    impostaSfondo(picContainer, colore::grigioChiaro);
    posizionaTwip(picContainer, 180, 180, 5475, 5445);

    cmdLogo = new Pulsante(QStringLiteral("cmdLogo"), QString(), picContainer);
    posizionaTwip(cmdLogo, 180, 180, 5085, 855);
    impostaSfondo(cmdLogo, colore::bianco);
    {
        // The same banner is added for the Disabled state, so the disabled cmdLogo shows the
        // banner unchanged instead of a greyed copy.
        const QPixmap pm = banner(aspetto.banner, cmdLogo->size() - QSize(6, 6));
        QIcon icona(pm);
        icona.addPixmap(pm, QIcon::Disabled);
        cmdLogo->setIcon(icona);
        cmdLogo->setIconSize(pm.size());
    }
    // The banner button is disabled, so clicking it does nothing.
    cmdLogo->setEnabled(false);

    fraCriteri = new QGroupBox(QString(), picContainer);
    fraCriteri->setObjectName(QStringLiteral("fraCriteri"));
    impostaSfondo(fraCriteri, colore::grigioChiaro);
    posizionaTwip(fraCriteri, 180, 1110, 5085, 795);
    cmdCategoria = pulsanteChiave(fraCriteri, QStringLiteral("cmdCategoria"), aspetto.categoria, 120);
    // The caption "P. IVA" goes with the partita IVA key, and cmdPagamento goes with the tax-code
    // key, whatever the member names say.
    cmdDescrizione = pulsanteChiave(fraCriteri, QStringLiteral("cmdDescrizione"), QStringLiteral("P. IVA"), 1770);
    cmdPagamento = pulsanteChiave(fraCriteri, QStringLiteral("cmdPagamento"), QStringLiteral("Cod. fiscale"), 3420);

    lblCerca = new Etichetta(QStringLiteral("lblCerca"),
                             QStringLiteral("Inserire le prime lettere della voce in elenco ricercata:"), picContainer);
    impostaColoreTesto(lblCerca, colore::nero);
    posizionaTwip(lblCerca, 180, 2040);
    lblCerca->adjustSize();

    txtCerca = new CasellaTesto(QStringLiteral("txtCerca"), picContainer);
    impostaSfondo(txtCerca, colore::bianco);
    impostaColoreTesto(txtCerca, colore::nero);
    posizionaTwip(txtCerca, 180, 2340, 5085, 315);

    lstCausali = new elenchi::ListaRighe(picContainer);
    lstCausali->setObjectName(QStringLiteral("lstCausali"));
    // Every line shown whole: the list scrolls sideways to the widest.
    lstCausali->impostaLarghezza(elenchi::ListaRighe::Larghezza::RigaPiuLarga);
    impostaSfondo(lstCausali, colore::bianco);
    impostaColoreTesto(lstCausali, colore::nero);
    posizionaTwip(lstCausali, 180, 2790, 5085, 2205);
    elenchi::PreparaElenco(lstCausali);

    lblFaiClic = new Etichetta(QStringLiteral("lblFaiClic"), QStringLiteral("Fare doppio clic sulla voce selezionata"),
                               picContainer);
    lblFaiClic->setAlignment(Qt::AlignCenter);
    impostaColoreTesto(lblFaiClic, colore::rossoScuro);
    posizionaTwip(lblFaiClic, 1080, 5100, 3285, 195);
    lblFaiClic->setCursor(cursoreMano());
    // The hint stays hidden until a line is selected.
    lblFaiClic->hide();

    cmdGuida = pulsanteFigura(this, QStringLiteral("cmdGuida"), disegni::Figura::Stampa, 180, QStringLiteral(" Stampa "));

    // The hidden label holds the current key. It starts at the opening key, and scelta reads its
    // text back.
    lblMemory = new Etichetta(QStringLiteral("lblMemory"), elencoanagrafica::kApertura, this);
    posizionaTwip(lblMemory, 810, 5895, 285, 240);
    lblMemory->hide();

    lblTrovati = new Etichetta(QStringLiteral("lblTrovati"), QStringLiteral("0 schede trovate"), this);
    lblTrovati->setAlignment(Qt::AlignCenter);
    impostaColoreTesto(lblTrovati, colore::bianco);
    posizionaTwip(lblTrovati, 2190, 5880, 1455, 195);

    cmdChiudi = pulsanteFigura(this, QStringLiteral("cmdChiudi"), disegni::Figura::Chiudi, 5310,
                               QStringLiteral(" Chiudi "));

    // Keys.
    connect(cmdCategoria, &QPushButton::clicked, this, [this] { costruisciChiave(elencoanagrafica::kCategoria); });
    connect(cmdDescrizione, &QPushButton::clicked, this, [this] { costruisciChiave(elencoanagrafica::kPartitaIva); });
    connect(cmdPagamento, &QPushButton::clicked, this,
            [this] { costruisciChiave(elencoanagrafica::kCodiceFiscale); });

    // A line selected in any way shows the hint; the pick.
    connect(lstCausali->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Only a real row shows the hint, and this handler never hides it.
        if (lstCausali->rigaSelezionata() >= 0)
            lblFaiClic->show();
    });
    connect(lstCausali, &QAbstractItemView::doubleClicked, this, [this] { scelta(); });
    connect(EventiMouse::di(lblFaiClic), &EventiMouse::doppioClic, this, [this] { scelta(); });

    // The type-ahead box: Enter is the pick; no key is dropped.
    EvidenziaCampo(txtCerca, colore::finestraSistema);
    connect(txtCerca, &QLineEdit::textChanged, this,
            [this](const QString &testo) { elenchi::FiltraElenco(lstCausali, testo, lblFaiClic); });
    // The character is left unchanged, so Enter is handled and still passes through, and every
    // other key is typed as usual.
    txtCerca->alTasto = [this](int &c) {
        if (c == 13)
            scelta();
    };

    connect(cmdGuida, &QPushButton::clicked, this, [this] { stampaElenco(); });
    ChiudiFinestra(cmdChiudi, this);
}

void ElencoAnagrafica::caricamento()
{
    // The list is filled before the window is centred and before the focus goes to the search box.
    costruisciApertura();
    centraSulloSchermo();
    // The list opens ready for the first letters typed.
    txtCerca->setFocus(Qt::OtherFocusReason);
}

void ElencoAnagrafica::riempi(const QString &chiave)
{
    // An archive that is there but cannot be read is said so, not shown as
    // a registry without cards.
    lstCausali->svuota();
    // The archive is opened only to test that it can be read, and is closed again before the lines
    // are read from the same path.
    if (schede::FileSchede archivio(percorsoArchivio(), tracciato().lunghezza()); apriOAvvisa(archivio)) {
        archivio.chiudi();
        elenchi::RiempiElenco(lstCausali, elenchi::LeggiRighe(percorsoArchivio(), formato(chiave)));
    }
    lblTrovati->setText(QString::number(lstCausali->count()) + QStringLiteral(" schede trovate"));
}

void ElencoAnagrafica::costruisciApertura()
{
    // lblMemory and the key buttons are left as they are. The opening key in lblMemory comes from
    // the constructor.
    riempi(elencoanagrafica::kApertura);
}

void ElencoAnagrafica::costruisciChiave(const QString &chiave)
{
    // The key is stored before the list is filled, so a later pick formats lines the same way the
    // list shows them.
    lblMemory->setText(chiave);
    riempi(chiave);
    // The button of the key in use is disabled and the other two are enabled. After the opening
    // key, which none of them match, all three are enabled.
    cmdCategoria->setEnabled(chiave != elencoanagrafica::kCategoria);
    cmdDescrizione->setEnabled(chiave != elencoanagrafica::kPartitaIva);
    cmdPagamento->setEnabled(chiave != elencoanagrafica::kCodiceFiscale);
}

void ElencoAnagrafica::scelta()
{
    // A key that is not valid stops the pick before anything is read.
    const QString chiave = schede::senzaBlank(lblMemory->text());
    if (!elencoanagrafica::chiaveValida(chiave))
        return;
    const elenchi::RigaElenco f = formato(chiave);
    // f is captured by reference and lives until this call returns. The window is unloaded only
    // when CaricaSchedaScelta reports that a card was loaded.
    const bool caricata = elenchi::CaricaSchedaScelta(
        lstCausali, percorsoArchivio(), tracciato(), [&f](const elenchi::SchedaLetta &s) { return f.riga(s); },
        [this](const elenchi::SchedaTrovata &t) { scriviScelta(t); });
    if (caricata)
        scarica();
}

void ElencoAnagrafica::stampaElenco()
{
    elenchi::StampaElenco(elenchi::RigheElenco(lstCausali),
                          elenchi::ModelloElencoAnagrafica(m_aspetto.titoloConferma, m_aspetto.titoloStampato,
                                                           lstCausali->count()));
}

void ScriviSchedaEditore(QWidget *editore, const elenchi::SchedaTrovata &trovata)
{
    // With no editor, nothing is written.
    if (!editore)
        return;
    const schede::Tracciato &t = trovata.scheda.tracciato();
    for (int i = 0; i < t.numeroCampi(); ++i) {
        // The box name is "txt" followed by the field name, so a field "Nome" goes to "txtNome".
        // Notes boxes get their own setter, and every other box goes through ScriviControllo.
        const QString nome = QStringLiteral("txt") + t.campo(i).nome;
        if (auto *note = editore->findChild<CasellaNote *>(nome))
            note->impostaTestoScheda(trovata.scheda.valore(i));
        else
            elenchi::ScriviControllo(editore, nome, trovata.scheda.valore(i));
    }
    // The position label and the remembered card number and byte offset are written after all the
    // field boxes.
    elenchi::ScriviControllo(editore, QStringLiteral("lblPosizione"), testoPosizione(trovata.numero));
    RicordaSchedaMostrata(editore, trovata.numero, trovata.byte);
}
