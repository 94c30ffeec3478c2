/*
 * Builds the slip search window and drives it. riempi reads the year's archive through the line
 * format of a key and fills List1, typing in Text1 filters that list, and caricaScelta finds the
 * record behind the chosen line and loads it into the slip window. The year is read from the slip
 * window's lblFile each time it is needed. lblMemory holds the text of the last key used, which
 * tells caricaScelta which format produced the lines. caricamento fills the opening list, and
 * stampa prints the lines List1 holds.
 */
#include "reports/frmfindvalori.h"


#include "common/behaviours.h"
#include "common/elenchi.h"
#include "common/recordeditor.h"
#include "common/recordfile.h"
#include "platform/messages.h"
#include "slips/archivio.h"
#include "slips/disegni.h"
#include "slips/frmcedolarini.h"

#include <QApplication>
#include <QFrame>

namespace {

const QString kVerdana = QStringLiteral("Verdana");

// The drawing is rendered at the pixel size of the twip width and height, then the picture is
// placed at the twip position.
Figura *figura(QWidget *genitore, const QString &nome, disegni::Figura f, int x, int y, int l, int a)
{
    auto *i = new Figura(nome, disegni::disegno(f, Finestra::px(l), Finestra::px(a)), genitore);
    posizionaTwip(i, x, y, l, a);
    return i;
}

// The year of the slip window's archive.
QString annoAperto()
{
    // The year is read on every call, not kept, so each fill, pick and print uses the year the
    // slip window shows at that moment.
    return frmCedolarini()->lblFile->text();
}

} // namespace

FrmFindValori *frmFindValori()
{
    return Finestra::istanza<FrmFindValori>();
}

FrmFindValori::FrmFindValori()
    : Finestra(QStringLiteral("frmFindValori"))
{
    using disegni::Figura;
    setWindowTitle(QStringLiteral("Trova cedolarino in archivio"));
    impostaDialogoFisso(this);
    impostaSfondo(this, colore::nero);
    setFont(carattere(kVerdana, 8.25));
    impostaDimensioneTwip(7560, 6600);

    imgTitolo = figura(this, QStringLiteral("imgTitolo"), Figura::Cerca, 120, 120, 600, 600);
    imgLogo = figura(this, QStringLiteral("imgLogo"), Figura::Logo, 840, 120, 6600, 600);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    impostaColoreTesto(Line1, colore::bianco);
    posizionaTwip(Line1, 120, 810, 7320, 30);
    imgOrdina = figura(this, QStringLiteral("imgOrdina"), Figura::Primo, 120, 960, 240, 240);

    // Builds four buttons of one size on the row at y 1260 twips, 1860 twips apart, differing only
    // in name, caption and x.
    const auto chiave = [this](const QString &nome, const QString &testo, int x) {
        auto *b = new Pulsante(nome, testo, this);
        b->setFont(carattere(kVerdana, 8.25));
        impostaSfondo(b, colore::grigio);
        b->setCursor(cursoreMano());
        posizionaTwip(b, x, 1260, 1755, 375);
        return b;
    };
    cmdData = chiave(QStringLiteral("cmdData"), QStringLiteral("C/C"), 120);
    cmdTotale = chiave(QStringLiteral("cmdTotale"), QStringLiteral("Intestatario"), 1980);
    cmdEsecutore = chiave(QStringLiteral("cmdEsecutore"), QStringLiteral("Esecutore"), 3840);
    cmdCliente = chiave(QStringLiteral("cmdCliente"), QStringLiteral("Codice fiscale"), 5700);

    imgInfo = figura(this, QStringLiteral("imgInfo"), Figura::Guida, 120, 1800, 300, 300);
    lblInfo = new Etichetta(QStringLiteral("lblInfo"), QStringLiteral("Digitare i primi caratteri della voce ricercata."),
                            this);
    lblInfo->setFont(carattere(kVerdana, 8.25));
    impostaColoreTesto(lblInfo, colore::bianco);
    lblInfo->setAutoFillBackground(false);
    posizionaTwip(lblInfo, 480, 1845);
    lblInfo->adjustSize();
    Text1 = new CasellaTesto(QStringLiteral("Text1"), this);
    Text1->setFont(carattere(kVerdana, 8.25));
    // A box of the system's own colours, not the black of the window.
    impostaSfondo(Text1, colore::finestraSistema);
    posizionaTwip(Text1, 4320, 1800, 3120, 315);

    List1 = new elenchi::ListaRighe(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(carattere(kVerdana, 8.25));
    elenchi::PreparaElenco(List1);
    // No sideways scrolling: a long line is cut at the list's right edge.
    List1->impostaLarghezza(elenchi::ListaRighe::Larghezza::Lista);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setTextElideMode(Qt::ElideNone);
    impostaSfondo(List1, colore::grigioChiaro);
    posizionaTwip(List1, 120, 2280, 7320, 3300);

    lblClick = new Etichetta(QStringLiteral("lblClick"), QStringLiteral("Fare doppio clic sulla voce selezionata"), this);
    lblClick->setFont(carattere(kVerdana, 8.25));
    lblClick->setAlignment(Qt::AlignCenter);
    impostaColoreTesto(lblClick, colore::bianco);
    lblClick->setAutoFillBackground(false);
    posizionaTwip(lblClick, 120, 5640, 7320, 240);
    // lblClick stays hidden until a line is selected. FiltraElenco also receives it on every edit
    // of the search text.
    lblClick->hide();

    // lblMemory is never shown. It only stores the key text that riempi writes and caricaScelta
    // reads back.
    lblMemory = new Etichetta(QStringLiteral("lblMemory"), QStringLiteral("Numero"), this);
    lblMemory->hide();

    picStampa = figura(this, QStringLiteral("picStampa"), Figura::Stampa, 120, 5985, 480, 480);
    picStampa->setToolTip(QStringLiteral(" Stampa "));
    picStampa->setCursor(cursoreMano());
    picChiudi01 = figura(this, QStringLiteral("picChiudi01"), Figura::Chiudi, 6960, 5985, 480, 480);
    picChiudi01->setToolTip(QStringLiteral(" Chiudi "));
    picChiudi01->setCursor(cursoreMano());
    // picChiudi02 sits exactly over picChiudi01 and replaces it while the button is held, giving
    // the close picture a pressed look.
    picChiudi02 = figura(this, QStringLiteral("picChiudi02"), Figura::Elimina, 6960, 5985, 480, 480);
    picChiudi02->hide();

    // Keys.
    connect(cmdData, &QPushButton::clicked, this, [this] { riempi(valori::Chiave::Conto); });
    connect(cmdTotale, &QPushButton::clicked, this, [this] { riempi(valori::Chiave::Intestatario); });
    connect(cmdEsecutore, &QPushButton::clicked, this, [this] { riempi(valori::Chiave::Esecutore); });
    connect(cmdCliente, &QPushButton::clicked, this, [this] { riempi(valori::Chiave::Causale); });

    // Picking a line.
    connect(List1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (List1->rigaSelezionata() >= 0)
            lblClick->show();
    });
    connect(List1, &QAbstractItemView::doubleClicked, this, [this] { caricaScelta(); });
    connect(EventiMouse::di(lblClick), &EventiMouse::doppioClic, this, [this] { caricaScelta(); });
    // Each edit passes the whole current text to FiltraElenco, not just the character typed.
    connect(Text1, &QLineEdit::textChanged, this,
            [this](const QString &testo) { elenchi::FiltraElenco(List1, testo, lblClick); });
    // Only key code 13 acts: it loads the selected line, just as a double click does.
    Text1->alTasto = [this](int &c) {
        if (c == 13)
            caricaScelta();
    };

    // The print icon and the close button.
    PulsanteImmagine(picStampa, QPoint(120, 5985), [this] { stampa(); }, true);
    const auto premiChiudi = [this](Qt::MouseButton) {
        picChiudi01->hide();
        picChiudi02->show();
        picChiudi02->raise();
    };
    // This handler is connected to both pictures. A release counts only while picChiudi02 is
    // visible, that is, after a press on picChiudi01, and the first such release hides it. A
    // second report of the same release therefore does nothing.
    const auto rilasciaChiudi = [this](Qt::MouseButton) {
        if (!picChiudi02->isVisible())
            return;
        picChiudi02->hide();
        picChiudi01->show();
        scarica();
    };
    connect(EventiMouse::di(picChiudi01), &EventiMouse::premuto, this, premiChiudi);
    connect(EventiMouse::di(picChiudi01), &EventiMouse::rilasciato, this, rilasciaChiudi);
    connect(EventiMouse::di(picChiudi02), &EventiMouse::rilasciato, this, rilasciaChiudi);

    centraSulloSchermo();
}

void FrmFindValori::caricamento()
{
    // The wait cursor covers the whole read of the archive for the opening list.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    riempi(valori::Chiave::Apertura);
    QApplication::restoreOverrideCursor();
    // The search opens ready for the first characters typed.
    Text1->setFocus(Qt::OtherFocusReason);
}

// Apertura has no button, so after the opening fill all four buttons keep their enabled state.
Pulsante *FrmFindValori::pulsanteChiave(valori::Chiave chiave) const
{
    switch (chiave) {
    case valori::Chiave::Conto: return cmdData;
    case valori::Chiave::Intestatario: return cmdTotale;
    case valori::Chiave::Esecutore: return cmdEsecutore;
    case valori::Chiave::Causale: return cmdCliente;
    case valori::Chiave::Apertura: break;
    }
    return nullptr;
}

void FrmFindValori::riempi(valori::Chiave chiave)
{
    // lblMemory and the emptied list are set before the archive check. An unreadable archive
    // therefore leaves the list empty under the new key, not showing the previous key's lines.
    const QString percorso = ArchivioAnnuale::percorsoArchivio(annoAperto());
    lblMemory->setText(valori::testoChiave(chiave));
    List1->svuota();
    // An archive that is there but cannot be read is said so, not shown as
    // a year without slips.
    if (ArchivioAnnuale archivio(annoAperto()); !apriOAvvisa(archivio))
        return;
    elenchi::RigheCompatte righe = elenchi::LeggiRighe(percorso, valori::formato(chiave));
    std::vector<quint32> ordine = elenchi::OrdineRighe(righe);
    // Only the opening key reorders the lines, through RiordinaImporti. The other keys keep
    // OrdineRighe's order. Lines and order are then moved into the list without copying.
    if (chiave == valori::Chiave::Apertura)
        valori::RiordinaImporti(righe, ordine);
    List1->imposta(std::move(righe), std::move(ordine));
    // For example, after cmdEsecutore, the other three buttons are enabled and cmdEsecutore is
    // disabled.
    if (Pulsante *scelto = pulsanteChiave(chiave)) {
        for (Pulsante *b : {cmdData, cmdTotale, cmdEsecutore, cmdCliente})
            b->setEnabled(b != scelto);
    }
}

void FrmFindValori::caricaScelta()
{
    const QString scelta = elenchi::RigaScelta(List1);
    // An empty text means no line is chosen, and nothing happens.
    if (scelta.isEmpty())
        return;
    valori::Chiave chiave;
    // If lblMemory holds a text that maps to no key, the call returns without doing anything.
    if (!valori::chiaveDaTesto(lblMemory->text(), &chiave))
        return;
    const QString anno = annoAperto();
    const QString percorso = ArchivioAnnuale::percorsoArchivio(anno);
    // Each record is turned into a line with the same format that filled the list, so the chosen
    // line is compared with lines built the same way.
    const elenchi::RigaElenco &formato = valori::formato(chiave);
    const std::optional<elenchi::SchedaTrovata> trovata = elenchi::TrovaSchedaScelta(
        percorso, SchedaCedolarino::tracciato(), scelta, [&formato](const elenchi::SchedaLetta &s) {
            return formato.riga(s);
        });
    // A line that no record produces and an unreadable archive both come back empty. Opening the
    // archive again tells them apart, and only the unreadable case shows an error; the other
    // returns silently and leaves the window open.
    if (!trovata) {
        // No record gives the line any more, or the archive cannot be read.
        ArchivioAnnuale archivio(anno);
        if (!archivio.apri())
            msg::mostra(QStringLiteral("Impossibile aprire il file.") + motivoDelFile(archivio.ultimoErrore()),
                        QStringLiteral("Attenzione: messaggio di errore"), msg::Icona::Critica, msg::Pulsanti::Ok,
                        true);
        return;
    }
    // The record's fields are loaded first, then the position label is set and the record number
    // and byte offset are stored in the slip window. Only after that does this window close.
    FrmCedolarini *cedolarini = frmCedolarini();
    CaricaScheda(cedolarini, trovata->scheda);
    cedolarini->lblPosizione->setText(testoPosizione(trovata->numero));
    RicordaSchedaMostrata(cedolarini, trovata->numero, trovata->byte);
    scarica();
}

void FrmFindValori::stampa()
{
    // The rule is four blanks and 65 underscores. Heading and footer lines print at 18 or 12
    // points, and list lines at 10 points behind a five-blank prefix.
    const QString regola = QStringLiteral("    ") + QString(65, QLatin1Char('_'));
    const QString treBlank = QStringLiteral("   ");
    elenchi::ModelloStampa m;
    m.titoloConferma = QStringLiteral("Stampa riepilogo versamenti I.C.I.");
    m.messaggioVuoto = QStringLiteral("La lista non contiene alcuna voce.");
    m.titoloErrore = QStringLiteral("Attenzione: stampa non riuscita");
    m.nomeCarattere = QStringLiteral("Times New Roman");
    m.prima = {{QStringLiteral(" "), 18},
               {QStringLiteral("    Riepilogo versamenti I.C.I. anno ") + annoAperto().trimmed(), 18},
               {regola, 18},
               {treBlank, 18}};
    m.prefissoRighe = QStringLiteral("     ");
    m.puntiRighe = 10;
    m.dopo = {{regola, 18},
              {treBlank, 18},
              {QStringLiteral("     Totale cedolarini I.C.I. in archivio: ") + QString::number(List1->count()), 12},
              {regola, 18}};
    m.prefissoPiede = QStringLiteral("       ");
    m.puntiPiede = 10;
    elenchi::StampaElenco(elenchi::RigheElenco(List1), m);
}
