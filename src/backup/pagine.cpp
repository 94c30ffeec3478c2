/*
 * Builds the backup wizard for three archives: the year archive and the intestatari and esecutori
 * registries. A start page offers backup or restore. The chosen page shows the archive's size,
 * lets the user pick a folder or a backup file, and runs the copy through the backup:: functions,
 * with a message box for each outcome. PaginaCopia holds the layout and the choice that the backup
 * and restore pages share, and the two subclasses supply their texts and their actions. Nine
 * window types bind each kind of page to one archive, and paginaInizio, paginaBackup and
 * paginaRipristino return the single instance for an archive. Moving between pages calls scarica
 * on the current one and then shows the next one modally.
 */
#include "backup/pagine.h"

#include "backup/figure.h"
#include "common/behaviours.h"
#include "common/lookup.h"
#include "common/recordeditor.h"
#include "common/recordfile.h"
#include "file/nomefile.h"
#include "platform/choosers.h"
#include "platform/messages.h"
#include "shell/disegni.h"
#include "shell/frmhelpform.h"

#include <QDate>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>

using backup::Archivio;

namespace {

// Font family used for every text on these pages, always at 9.75 points.
const QString kArial = QStringLiteral("Arial");

// Only the year archive has a year; the registries get an empty string, and that string is what
// the path, name and text builders below receive for them.
QString anno(Archivio a)
{
    return a == Archivio::Anno ? backup::annoScelto() : QString();
}

// The hourglass over every window of the program while a copy runs.
class Clessidra
{
public:
    Clessidra() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QGuiApplication::restoreOverrideCursor(); }
    // Copying is deleted so that each override cursor that is set is restored exactly once; a copy
    // would call restoreOverrideCursor a second time.
    Clessidra(const Clessidra &) = delete;
    Clessidra &operator=(const Clessidra &) = delete;
};

// Makes a black, word-wrapped, top-left label at a twip position, with a starting height of 255
// twips; callers call cresci once the real text is in place.
Etichetta *testo(QWidget *genitore, const QString &nome, const QString &t, int x, int y, int larghezza)
{
    auto *l = new Etichetta(nome, t, genitore);
    l->setFont(carattere(kArial, 9.75));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    impostaColoreTesto(l, colore::nero);
    posizionaTwip(l, x, y, larghezza, 255);
    return l;
}

// A word-wrapped label grows in height to show its whole text.
void cresci(QLabel *l)
{
    // Takes the larger of one font line and the height the wrapped text needs at the current
    // width, so an empty label still keeps one line of height.
    l->setFixedHeight(qMax(l->fontMetrics().height(), l->heightForWidth(l->width())));
}

Pulsante *pulsanteFaccia(QWidget *genitore, const QString &nome, figurebackup::Faccia tipo, const QString &parole,
                         int x, int y, int larghezza, int altezza)
{
    // The button gets no text of its own: the words are drawn into the icon face, which is 8
    // pixels narrower and shorter than the button so the button's frame stays visible.
    auto *b = new Pulsante(nome, QString(), genitore);
    posizionaTwip(b, x, y, larghezza, altezza);
    const QSize d(b->width() - 8, b->height() - 8);
    b->setIcon(figurebackup::faccia(tipo, parole, d));
    b->setIconSize(d);
    b->setCursor(cursoreMano());
    return b;
}

Figura *figura(QWidget *genitore, const QString &nome, const QPixmap &pm, int x, int y, int larghezza, int altezza)
{
    // Scaled contents stretch the pixmap to the widget size; callers draw the pixmap at that same
    // size in pixels, so nothing is resampled.
    auto *f = new Figura(nome, pm, genitore);
    posizionaTwip(f, x, y, larghezza, altezza);
    f->setScaledContents(true);
    return f;
}

QFrame *linea(QWidget *genitore, const QString &nome, int x, int y, int larghezza, int altezza)
{
    auto *l = new QFrame(genitore);
    l->setObjectName(nome);
    l->setFrameShape(larghezza > altezza ? QFrame::HLine : QFrame::VLine);
    l->setFrameShadow(QFrame::Plain);
    l->setLineWidth(1);
    impostaColoreTesto(l, colore::nero);
    posizionaTwip(l, x, y, qMax(larghezza, 15), qMax(altezza, 15));
    return l;
}

// A fixed dialog with no title-bar buttons, out of the task bar: the pages
// close only through their own buttons.
void paginaFissa(Finestra *f, int larghezza, int altezza)
{
    // With CustomizeWindowHint and only WindowTitleHint, the title bar shows no close, minimise or
    // maximise button, and the fixed-size hint stops resizing by the border.
    f->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                      | Qt::MSWindowsFixedSizeDialogHint);
    impostaSfondo(f, colore::grigio);
    f->impostaDimensioneTwip(larghezza, altezza);
}

QWidget *pannello(QWidget *genitore, int x, int y, int larghezza, int altezza)
{
    // The shared white content panel; every page names it picContainer and places its controls
    // inside it.
    return ::pannello(QStringLiteral("picContainer"), genitore, colore::bianco, x, y, larghezza, altezza);
}

// Extension of each archive's backup file, used in the select button's caption, in the file filter
// and in the messages; the empty string is returned only for a value outside the enum.
QString estensione(Archivio a)
{
    switch (a) {
    case Archivio::Anno: return QStringLiteral(".bkb");
    case Archivio::Intestatari: return QStringLiteral(".bki");
    case Archivio::Esecutori: return QStringLiteral(".bke");
    }
    return QString();
}

// "intestatari" or "esecutori" in the registries' texts.
QString nomeRegistro(Archivio a)
{
    // Any archive other than Intestatari gives "esecutori"; the callers use it only after they
    // have ruled out the year archive.
    return a == Archivio::Intestatari ? QStringLiteral("intestatari") : QStringLiteral("esecutori");
}

} // namespace

// ---------------------------------------------------------------------------
// Start page

PaginaInizio::PaginaInizio(const QString &nome, Archivio archivio)
    : Finestra(nome)
    , m_archivio(archivio)
{
    // The year archive has its own wording throughout; the registries share one wording with their
    // name inserted.
    const bool annuale = archivio == Archivio::Anno;
    setWindowTitle(annuale ? QStringLiteral("Gestione backup archivio cedolarini I.C.I.")
                           : QStringLiteral("Gestione backup archivio ") + nomeRegistro(archivio));
    paginaFissa(this, 9600, 6510);

    // The pictures are requested at px() of their twip size, which is the size figura gives their
    // widget, so each one fills its place exactly.
    picContainer = pannello(this, 120, 120, 9360, 5490);
    imgLogo = figura(picContainer, QStringLiteral("imgLogo"), figurebackup::logo(QSize(px(1080), px(1080))), 240,
                     240, 1080, 1080);
    imgTitolo = figura(picContainer, QStringLiteral("imgTitolo"),
                       figurebackup::titolo(QSize(px(5400), px(720))), 1560, 300, 5400, 720);
    imgGuida = figura(picContainer, QStringLiteral("imgGuida"), disegni::iconaGuida(px(480)), 8640, 240, 480, 480);
    imgGuida->setToolTip(QStringLiteral(" Guida "));
    imgGuida->setCursor(cursoreMano());

    // For the year archive this is a generic text; caricamento replaces it with one that names the
    // chosen year.
    lblInfo01 = testo(picContainer, QStringLiteral("lblInfo01"),
                      annuale ? QStringLiteral("Benvenuti nella procedura guidata che vi consentirà di effettuare "
                                               "una copia di sicurezza dei cedolarini I.C.I. relativi all'anno "
                                               "selezionato o di ripristinare un file di backup creato in "
                                               "precedenza.")
                              : QStringLiteral("Benvenuti nella procedura guidata che vi consentirà di effettuare "
                                               "una copia di sicurezza dell'archivio ")
                                    + nomeRegistro(archivio)
                                    + QStringLiteral(" corrente o di ripristinare un file di backup creato in "
                                                     "precedenza."),
                      1560, 1260, 7560);
    lblInfo02 = testo(picContainer, QStringLiteral("lblInfo02"),
                      QStringLiteral("Per continuare, selezionare una delle seguenti opzioni e premere il "
                                     "pulsante Avanti in fondo alla schermata."),
                      1560, 2160, 7560);

    // The frame holds the two options, placed 720 twips apart from 330 twips down: the backup
    // option comes first and the restore option second.
    fraOpzioni = new QGroupBox(picContainer);
    fraOpzioni->setObjectName(QStringLiteral("fraOpzioni"));
    impostaSfondo(fraOpzioni, colore::bianco);
    posizionaTwip(fraOpzioni, 240, 3360, 8880, 1800);
    optBakDDT = new Opzione(QStringLiteral("optBakDDT"),
                            annuale ? QStringLiteral("Effettua il backup dell'archivio cedolarini corrente.")
                                    : QStringLiteral(" Effettua il backup dell'archivio ") + nomeRegistro(archivio)
                                          + QStringLiteral(" corrente. "),
                            fraOpzioni);
    optRipDDT = new Opzione(QStringLiteral("optRipDDT"),
                            annuale ? QStringLiteral("Ripristina il file di backup di un archivio cedolarini "
                                                     "I.C.I. creato precedentemente.")
                                    : QStringLiteral(" Ripristina un file di backup creato precedentemente. "),
                            fraOpzioni);
    int y = 330;
    for (Opzione *o : {optBakDDT, optRipDDT}) {
        o->setFont(carattere(kArial, 9.75));
        impostaSfondo(o, colore::bianco);
        impostaColoreTesto(o, colore::bluScuro);
        o->setCursor(cursoreMano());
        posizionaTwip(o, 240, y, 8460, 480);
        y += 720;
    }

    cmdEsci = pulsanteFaccia(this, QStringLiteral("cmdEsci"), figurebackup::Faccia::Esci, QStringLiteral("Esci"),
                             120, 5760, 1560, 600);
    cmdAvanti = pulsanteFaccia(this, QStringLiteral("cmdAvanti"), figurebackup::Faccia::Avanti,
                               QStringLiteral("Avanti"), 7920, 5760, 1560, 600);
    // Avanti stays disabled, and its pointing hand hidden, until the EvidenziaOpzione callback
    // below reports that an option was picked.
    cmdAvanti->setEnabled(false);
    imgDex = figura(this, QStringLiteral("imgDex"), figurebackup::mano(QSize(px(720), px(480)), true), 7110, 5820,
                    720, 480);
    imgDex->hide();
    // The labels are sized only after both texts are set, because the second label's position
    // depends on the height of the first.
    disponiTesti();

    // The picked option is shown in red and the other in dark blue; any pick enables Avanti and
    // shows the hand.
    EvidenziaOpzione({optBakDDT, optRipDDT}, colore::rosso, colore::bluScuro, [this](QRadioButton *) {
        cmdAvanti->setEnabled(true);
        imgDex->show();
    });
    connect(cmdAvanti, &QPushButton::clicked, this, [this] { avanti(); });
    ChiudiFinestra(cmdEsci, this);
    uscitaDa(cmdEsci);
    // The guide picture is a plain figure, so its clicks come through EventiMouse rather than a
    // button signal.
    connect(EventiMouse::di(imgGuida), &EventiMouse::cliccato, this, [this] { guida(); });

    centraSulloSchermo();
}

void PaginaInizio::disponiTesti()
{
    // Order matters: the first label grows, the second moves to 240 twips below its new bottom,
    // and only then does the second grow. A longer first text therefore pushes the second one
    // down.
    cresci(lblInfo01);
    lblInfo02->move(lblInfo02->x(), lblInfo01->geometry().bottom() + px(240));
    cresci(lblInfo02);
}

void PaginaInizio::caricamento()
{
    // The registries' texts are fixed at construction; only the year archive's texts depend on the
    // year chosen at load time.
    if (m_archivio != Archivio::Anno)
        return;
    const QString y = backup::annoScelto();
    lblInfo01->setText(QStringLiteral("Benvenuti nella procedura guidata che vi consentirà di effettuare una copia "
                                      "di sicurezza dei cedolarini I.C.I. relativi all'anno ")
                       + y + QStringLiteral(" o di ripristinare un file di backup creato in precedenza."));
    optBakDDT->setText(QStringLiteral("Effettua il backup dell'archivio cedolarini I.C.I. dell'anno ") + y
                       + QStringLiteral("."));
    // The year changes the text lengths, so both labels are sized again.
    disponiTesti();
}

void PaginaInizio::avanti()
{
    const bool copia = optBakDDT->isChecked();
    // This guards against a call with neither option checked: nothing happens.
    if (!copia && !optRipDDT->isChecked())
        return;
    const Archivio a = m_archivio;
    // The year archive's next page gets its caption now, which loads it.
    if (a == Archivio::Anno) {
        // Setting the title goes through paginaBackup or paginaRipristino, which return the single
        // instance of the next page for this archive.
        const QString y = backup::annoScelto();
        if (copia)
            paginaBackup(a)->setWindowTitle(QStringLiteral("Creazione backup cedolarini I.C.I. anno solare ") + y);
        else
            paginaRipristino(a)->setWindowTitle(QStringLiteral("Ripristino backup cedolarini I.C.I. anno solare ")
                                                + y);
    }
    // This page is unloaded before the next one is shown modally, so only one wizard page is up at
    // a time.
    scarica();
    // The cast gives both branches of the conditional the common type Finestra.
    Finestra *prossima = copia ? static_cast<Finestra *>(paginaBackup(a)) : paginaRipristino(a);
    prossima->mostraModale();
}

QString PaginaInizio::titoloGuida()
{
    return QStringLiteral("Copia di sicurezza dei dati");
}

QStringList PaginaInizio::paragrafiGuida()
{
    // Four paragraphs for the guide window: why backups matter, where the wizard is reached, how
    // to back up and how to restore.
    return {
        QStringLiteral("E' buona norma fare di tanto in tanto una copia di sicurezza dei file di archivio salvati "
                       "con Quorvale per prevenire una perdita accidentale dei dati."),
        QStringLiteral("In ogni archivio, il programma mette a disposizione una procedura guidata per creare una "
                       "copia di sicurezza dei record inseriti o per ripristinare i file di backup salvati "
                       "precedentemente. Per accedere a tale funzione è sufficiente fare clic sul pulsante Backup "
                       "archivio presente nelle diverse schermate di lavoro."),
        QStringLiteral("Per effettuare il backup è necessario selezionare la cartella dove si vuole salvare la "
                       "copia di sicurezza del file dopodiché bisogna confermare l'operazione premendo il pulsante "
                       "Effettua backup. Per cambiare la cartella di destinazione basta servirsi ancora del "
                       "pulsante Seleziona cartella ed effettuare una nuova selezione."),
        QStringLiteral("Per ripristinare una copia di sicurezza di un archivio annuale è necessario selezionare il "
                       "relativo file di backup nella cartella in cui è stato salvato. Si tenga presente che le "
                       "copie di sicurezza dei diversi archivi sono caratterizzate da estensioni proprietarie che "
                       "facilitano l'individuazione del file. Anche in questo caso è necessario confermare "
                       "l'operazione premendo il pulsante Effettua ripristino, mentre per selezionare una diversa "
                       "copia di sicurezza del file bisogna servirsi del pulsante con la scritta Seleziona file "
                       "seguita dall'estensione."),
    };
}

void PaginaInizio::guida()
{
    MostraGuida(titoloGuida(), paragrafiGuida());
}

// ---------------------------------------------------------------------------
// Backup and restore pages

PaginaCopia::PaginaCopia(const QString &nome, Archivio archivio, bool ripristino)
    : Finestra(nome)
    , m_archivio(archivio)
    , m_nienteScelto(ripristino ? QStringLiteral("Nessun file di backup selezionato")
                                : QStringLiteral("Nessuna cartella selezionata"))
{
    using figurebackup::Faccia;
    // Both copy pages share this layout; ripristino picks the faces, the captions and the
    // placeholder kept in m_nienteScelto.
    paginaFissa(this, 7800, 7230);
    picContainer = pannello(this, 120, 120, 7560, 6240);

    // A disabled button used only as a frame for the archive's illustration, drawn 8 pixels
    // smaller than the button in each direction.
    cmdLogo = new Pulsante(QStringLiteral("cmdLogo"), QString(), picContainer);
    posizionaTwip(cmdLogo, 240, 240, 1680, 1680);
    {
        const QSize d(cmdLogo->width() - 8, cmdLogo->height() - 8);
        cmdLogo->setIcon(disegni::iconaFissa(figurebackup::illustrazione(archivio, ripristino, d)));
        cmdLogo->setIconSize(d);
        cmdLogo->setEnabled(false);
    }
    // Starts empty; caricamento fills it with the archive's size and the instructions.
    lblInfo01 = testo(picContainer, QStringLiteral("lblInfo01"), QString(), 2160, 240, 5160);

    // On the restore page the caption names the extension, for example "Seleziona file .bkb" for
    // the year archive.
    cmdSelect = pulsanteFaccia(picContainer, QStringLiteral("cmdSelect"),
                               ripristino ? Faccia::File : Faccia::Cartella,
                               ripristino ? QStringLiteral("Seleziona file ") + estensione(archivio)
                                          : QStringLiteral("Seleziona cartella"),
                               2700, 2760, 2400, 600);
    // The hand points at the select button while nothing is chosen; nienteScelto and sceltaFatta
    // swap it with imgMano02.
    imgMano01 = figura(picContainer, QStringLiteral("imgMano01"), figurebackup::mano(QSize(px(720), px(480)), false),
                       5220, 2820, 720, 480);

    fraPath = new QGroupBox(picContainer);
    fraPath->setObjectName(QStringLiteral("fraPath"));
    impostaSfondo(fraPath, colore::bianco);
    posizionaTwip(fraPath, 240, 3600, 7080, 960);
    // Shows either the placeholder or the chosen path; disponiScelta resizes it to fit.
    lblCartella = new EtichettaPercorso(QStringLiteral("lblCartella"), m_nienteScelto, fraPath);
    lblCartella->setFont(carattere(kArial, 9.75));
    lblCartella->setAlignment(Qt::AlignCenter);
    impostaColoreTesto(lblCartella, colore::rossoScuro);
    posizionaTwip(lblCartella, 120, 180, 6840, 660);

    // The four lines draw a connector from the path frame down to the Effettua button: a vertical
    // stem from 4560 twips, a horizontal bar at 4920 twips from 3180 to 4380, and two short legs
    // hanging from its ends.
    Line1 = linea(picContainer, QStringLiteral("Line1"), 3780, 4560, 0, 360);
    Line2 = linea(picContainer, QStringLiteral("Line2"), 3180, 4920, 1200, 0);
    Line3 = linea(picContainer, QStringLiteral("Line3"), 3180, 4920, 0, 240);
    Line4 = linea(picContainer, QStringLiteral("Line4"), 4380, 4920, 0, 240);

    cmdEffettua = pulsanteFaccia(picContainer, QStringLiteral("cmdEffettua"),
                                 ripristino ? Faccia::Ripristino : Faccia::Backup,
                                 ripristino ? QStringLiteral("Effettua ripristino")
                                            : QStringLiteral("Effettua backup"),
                                 2580, 5160, 2400, 720);
    // Effettua stays disabled until sceltaFatta enables it.
    cmdEffettua->setEnabled(false);
    imgMano02 = figura(picContainer, QStringLiteral("imgMano02"), figurebackup::mano(QSize(px(720), px(480)), false),
                       5100, 5280, 720, 480);
    imgMano02->hide();

    cmdIndietro = pulsanteFaccia(this, QStringLiteral("cmdIndietro"), Faccia::Indietro,
                                 QStringLiteral("Indietro"), 120, 6480, 1560, 600);
    cmdEsci = pulsanteFaccia(this, QStringLiteral("cmdEsci"), Faccia::Esci, QStringLiteral("Esci"), 6120, 6480,
                             1560, 600);

    connect(cmdIndietro, &QPushButton::clicked, this, [this] { indietro(); });
    ChiudiFinestra(cmdEsci, this);
    uscitaDa(cmdEsci);

    // The starting geometry is saved so that disponiScelta always works from these base values;
    // repeated choices therefore never add up their growth.
    m_postoCartella = lblCartella->geometry();
    m_altezzaCornice = fraPath->height();
    m_altezzaContenitore = picContainer->height();
    m_altezzaPagina = height();
    // Every widget below the path frame is stored with its starting y, and disponiScelta moves it
    // down by the frame's growth.
    for (QWidget *w : std::initializer_list<QWidget *>{Line1, Line2, Line3, Line4, cmdEffettua, imgMano02,
                                                       cmdIndietro, cmdEsci})
        m_sotto.append({w, w->y()});

    centraSulloSchermo();
}

void PaginaCopia::disponiScelta()
{
    // Inside the frame the text keeps clear of its border; a frame that
    // grows keeps the label at its own distance from its top and bottom.
    const int bordo = px(60);
    // Example in pixels: a label 44 high at top 12 (centre 34), a frame 64 high and a border of 4.
    // A need of 50 fits within 64 - 8 = 56, so the top is bounded between 4 and 10, giving 9. A
    // need of 60 does not fit, so the frame grows by 16 to 80 and the label at top 12 ends 8 from
    // the bottom, as before. A need of 44 or less restores the base layout.
    const int serve = lblCartella->heightForWidth(m_postoCartella.width());
    QRect posto = m_postoCartella;
    int crescita = 0;
    if (serve > posto.height()) {
        posto.setHeight(serve);
        if (serve <= m_altezzaCornice - 2 * bordo)
            posto.moveTop(qBound(bordo, m_postoCartella.center().y() - serve / 2, m_altezzaCornice - bordo - serve));
        else
            crescita = serve - m_postoCartella.height();
    }
    lblCartella->setGeometry(posto);
    fraPath->resize(fraPath->width(), m_altezzaCornice + crescita);
    picContainer->resize(picContainer->width(), m_altezzaContenitore + crescita);
    // Each widget below goes back to its base y plus the current growth, so a shorter path moves
    // them back up.
    for (const auto &[controllo, alto] : std::as_const(m_sotto))
        controllo->move(controllo->x(), alto + crescita);
    // When the page height is unchanged, its position on the screen is left as it is.
    if (height() == m_altezzaPagina + crescita)
        return;
    setFixedHeight(m_altezzaPagina + crescita);
    // A page grown past the bottom of its screen goes up as far as it needs;
    // as it shrinks it comes back down, at most to where it was before it
    // went up.
    const QScreen *schermo = screen();
    // A page that is hidden or has no screen only changes its height, and the remembered position
    // is left untouched.
    if (!isVisible() || !schermo)
        return;
    const QRect area = schermo->availableGeometry();
    const QRect ingombro = frameGeometry();
    const int suo = m_altoPrimaDiSalire.value_or(ingombro.top());
    // Example: a screen area from y 0 to 1079, a frame 700 high and a top of 500 gives min(500,
    // 380), so the page moves up to 380 and 500 is remembered. Once the frame shrinks to 500 high,
    // min(500, 580) brings it back to 500 and the remembered top is cleared.
    const int alto = qMax(area.top(), qMin(suo, area.bottom() + 1 - ingombro.height()));
    if (alto != ingombro.top())
        move(x(), alto);
    if (alto < suo)
        m_altoPrimaDiSalire = suo;
    else
        m_altoPrimaDiSalire.reset();
}

void PaginaCopia::caricamento()
{
    const QString y = anno(m_archivio);
    // The size is measured from the live archive file with the archive's record length; the record
    // count comes back as text and is inserted as it is.
    const backup::Misura m = backup::misura(backup::percorsoArchivio(m_archivio, y),
                                            backup::lunghezzaRecord(m_archivio));
    // The head text from the subclass ends with " misura ", so the byte count follows it directly,
    // then the record count, a paragraph break and the subclass's instructions.
    lblInfo01->setText(testaInformazioni(y) + QString::number(m.byte) + QStringLiteral(" byte e contiene ")
                       + m.schede + QStringLiteral(" schede.") + msg::kParagrafo + codaInformazioni());
    cresci(lblInfo01);
}

void PaginaCopia::nienteScelto()
{
    // Returns the page to its state before any choice: an empty choice, the placeholder, the base
    // layout, Effettua disabled and the first hand showing.
    m_scelta.clear();
    lblCartella->setText(m_nienteScelto);
    disponiScelta();
    cmdEffettua->setEnabled(false);
    imgMano01->show();
    imgMano02->hide();
}

void PaginaCopia::sceltaFatta(const QString &scelta)
{
    // The raw path is kept for the copy, while the label shows the form that nomefile::mostrato
    // gives it.
    m_scelta = scelta;
    lblCartella->setText(nomefile::mostrato(scelta));
    disponiScelta();
    cmdEffettua->setEnabled(true);
    imgMano01->hide();
    imgMano02->show();
}

void PaginaCopia::indietro()
{
    const Archivio a = m_archivio;
    // The year archive's start page comes back with its own wording of the
    // backup choice.
    if (a == Archivio::Anno)
        paginaInizio(a)->optBakDDT->setText(
            QStringLiteral("Effettua il backup dell'archivio cedolarini relativo all'anno solare ")
            + backup::annoScelto() + QStringLiteral("."));
    // This page is unloaded before the start page is shown modally, which mirrors
    // PaginaInizio::avanti.
    scarica();
    paginaInizio(a)->mostraModale();
}

// ---------------------------------------------------------------------------
// Backup page

PaginaBackup::PaginaBackup(const QString &nome, Archivio archivio)
    : PaginaCopia(nome, archivio, false)
{
    // For the year archive, PaginaInizio::avanti replaces this title with one that names the year
    // before the page is shown.
    setWindowTitle(archivio == Archivio::Anno ? QStringLiteral("Creazione backup archivio cedolarini I.C.I.")
                                              : QStringLiteral("Creazione backup archivio ") + nomeRegistro(archivio));
    connect(cmdSelect, &QPushButton::clicked, this, [this] { sceltaCartella(); });
    connect(cmdEffettua, &QPushButton::clicked, this, [this] { effettuaBackup(); });
}

QString PaginaBackup::testaInformazioni(const QString &y) const
{
    if (m_archivio == Archivio::Anno)
        return QStringLiteral("L'archivio cedolarini I.C.I. relativo all'anno solare ") + y
               + QStringLiteral(" misura ");
    return QStringLiteral("L'archivio ") + nomeRegistro(m_archivio) + QStringLiteral(" misura ");
}

QString PaginaBackup::codaInformazioni() const
{
    return QStringLiteral("Per effettuare il backup è necessario selezionare la cartella dove si vuole salvare la "
                          "copia di sicurezza del file, dopodiché fare clic sul pulsante Effettua backup.");
}

QString PaginaBackup::SelezionaCartella()
{
    // No starting folder is passed, so the chooser service decides where to open.
    return chooser::servizio().cartella(QStringLiteral("Seleziona una cartella per il backup :"), QString());
}

void PaginaBackup::sceltaCartella()
{
    const QString scelta = SelezionaCartella();
    // A cancelled dialog, or a path made only of blanks, counts as no choice and resets the page.
    if (schede::senzaBlank(scelta).isEmpty())
        nienteScelto();
    else
        sceltaFatta(scelta);
}

void PaginaBackup::effettuaBackup()
{
    namespace c = backup::codice;
    const QString y = anno(m_archivio);
    // The copy's name is built from the archive, the year and today's date, and it is joined to
    // the chosen folder to give the destination.
    const QString nome = backup::nomeCopia(m_archivio, y, QDate::currentDate());
    const QString sorgente = backup::percorsoArchivio(m_archivio, y);
    const QString destinazione = backup::percorsoCopia(m_scelta, nome);

    // Maps a failure code to a line of advice. NomiSpostati adds no line because backup::motivo()
    // explains it, and motivo() is appended to every failure message.
    auto fallito = [](int codice) {
        QString riga;
        switch (codice) {
        case c::UnitaNonPronta:
            riga = QStringLiteral("Accertarsi che il dischetto sia stato inserito nell'apposito drive.");
            break;
        case c::ErroreAccesso:
            riga = QStringLiteral("Accertarsi che la cartella e il file di destinazione non siano protetti dalla "
                                  "scrittura.");
            break;
        case c::PercorsoInesistente:
            riga = QStringLiteral("Accertarsi che il percorso della cartella di destinazione sia valido.");
            break;
        case c::NomiSpostati:
            break; // told by motivo()
        default:
            riga = QStringLiteral("Si è verificato un errore durante la copia del file: nessun file è stato "
                                  "modificato.");
            break;
        }
        msg::mostra(QStringLiteral("Impossibile effettuare il backup.") + (riga.isEmpty() ? QString() : msg::kParagrafo + riga)
                        + backup::motivo(),
                    QStringLiteral("Backup non riuscito"), msg::Icona::Esclamazione);
    };

    // For the destination, Riuscito from the probe means a copy is already there, so the user is
    // asked before overwriting it. A code that has its own message stops the backup. Any other
    // code goes on to the copy.
    const int sonda = backup::sonda(destinazione);
    if (sonda == c::Riuscito) {
        QString avviso;
        if (m_archivio == Archivio::Anno)
            avviso = QStringLiteral("ATTENZIONE: nella cartella di destinazione specificata è già presente una "
                                    "copia di backup dell'archivio cedolarini relativo all'anno solare ")
                     + y + QStringLiteral(".");
        else
            avviso = QStringLiteral("ATTENZIONE: nella cartella di destinazione specificata è già presente una "
                                    "copia di backup dell'archivio ")
                     + nomeRegistro(m_archivio) + QStringLiteral(" effettuata in data odierna.");
        const msg::Risposta r = msg::mostra(avviso + msg::kParagrafo
                                                + QStringLiteral("Si vuole sovrascrivere la copia esistente?"),
                                            QStringLiteral("File di backup esistente"), msg::Icona::Domanda,
                                            msg::Pulsanti::SiNo);
        // Only an explicit Yes overwrites; No, or closing the box, leaves the existing copy alone.
        if (r != msg::Risposta::Si)
            return;
    } else if (backup::haMessaggio(sonda)) {
        fallito(sonda);
        return;
    }

    // The result is declared outside the block so that the hourglass is removed before any message
    // box appears.
    int esito;
    {
        Clessidra clessidra;
        esito = backup::copia(m_archivio, sorgente, destinazione);
    }
    if (esito != c::Riuscito) {
        fallito(esito);
        return;
    }
    msg::mostra(QStringLiteral("Creazione del file di backup effettuata con successo."),
                QStringLiteral("Salvataggio terminato"), msg::Icona::Informazione);
    // After a successful backup the page is unloaded.
    scarica();
}

// ---------------------------------------------------------------------------
// Restore page

PaginaRipristino::PaginaRipristino(const QString &nome, Archivio archivio)
    : PaginaCopia(nome, archivio, true)
{
    setWindowTitle(archivio == Archivio::Anno ? QStringLiteral("Ripristino backup archivio cedolarini I.C.I.")
                                              : QStringLiteral("Ripristino backup archivio ") + nomeRegistro(archivio));
    // The restore page's select button opens a file chooser instead of a folder chooser.
    connect(cmdSelect, &QPushButton::clicked, this, [this] { SelezionaFileBackup(); });
    connect(cmdEffettua, &QPushButton::clicked, this, [this] { effettuaRipristino(); });
}

QString PaginaRipristino::testaInformazioni(const QString &y) const
{
    if (m_archivio == Archivio::Anno)
        return QStringLiteral("L'archivio cedolarini I.C.I. attualmente in uso relativo all'anno solare ") + y
               + QStringLiteral(" misura ");
    // The head text ends with " misura " so that caricamento can append the byte count.
    return QStringLiteral("L'archivio ") + nomeRegistro(m_archivio) + QStringLiteral(" attualmente in uso misura ");
}

QString PaginaRipristino::codaInformazioni() const
{
    return QStringLiteral("Per effettuare il ripristino di una copia di sicurezza precedentemente salvata è "
                          "necessario selezionare il file di backup con estensione ")
           + estensione(m_archivio)
           + QStringLiteral(", dopodiché fare clic sul pulsante Effettua ripristino.");
}

void PaginaRipristino::SelezionaFileBackup()
{
    const QString ext = estensione(m_archivio);
    // The filter offers the archive's own extension first; for the year archive it reads "Backup
    // archivio cedolarini (*.bkb);;Tutti i file (*.*)".
    const QString descrizione = m_archivio == Archivio::Anno ? QStringLiteral("Backup archivio cedolarini (*")
                                                             : QStringLiteral("Backup anagrafica (*");
    const QString filtro = descrizione + ext + QStringLiteral(");;Tutti i file (*.*)");
    const QString scelto = chooser::servizio().apriFile(QStringLiteral("Selezionare un file di backup e premere Apri"),
                                                        QDir::currentPath(), filtro);
    // A cancelled chooser returns an empty string, which resets the page just like a path made
    // only of blanks.
    if (scelto.isEmpty()) {
        nienteScelto();
        return;
    }
    if (schede::senzaBlank(scelto).isEmpty())
        nienteScelto();
    else
        sceltaFatta(scelto);
}

void PaginaRipristino::effettuaRipristino()
{
    namespace c = backup::codice;
    const QString y = anno(m_archivio);
    // A restore copies in the opposite direction to a backup: the chosen file is the source and
    // the live archive file is the destination.
    const QString sorgente = m_scelta;
    const QString destinazione = backup::percorsoArchivio(m_archivio, y);

    // Same as the backup page's mapping, plus advice for a backup file that cannot be read.
    auto fallito = [](int codice) {
        QString riga;
        switch (codice) {
        case c::UnitaNonPronta:
            riga = QStringLiteral("Accertarsi che il dischetto sia stato inserito nell'apposito drive.");
            break;
        case c::ErroreAccesso:
            riga = QStringLiteral("Accertarsi che la cartella del programma e il file di archivio attualmente in "
                                  "uso non siano protetti dalla scrittura.");
            break;
        case c::PercorsoInesistente:
            riga = QStringLiteral("Accertarsi che il percorso del file di archivio sia valido.");
            break;
        case c::SorgenteIllegibile:
            riga = QStringLiteral("Accertarsi che il file di backup selezionato esista e sia leggibile.");
            break;
        case c::NomiSpostati:
            break; // told by motivo()
        default:
            riga = QStringLiteral("Si è verificato un errore durante la copia del file: il file di archivio "
                                  "attualmente in uso non è stato modificato.");
            break;
        }
        msg::mostra(QStringLiteral("Impossibile effettuare il ripristino.")
                        + (riga.isEmpty() ? QString() : msg::kParagrafo + riga) + backup::motivo(),
                    QStringLiteral("Ripristino non riuscito"), msg::Icona::Esclamazione);
    };

    // A file that plainly is not a copy of this archive is refused before
    // anything is asked or overwritten.
    auto nonCopia = [&] {
        const QString contenuto = m_archivio == Archivio::Anno
                                      ? QStringLiteral("nessun cedolarino I.C.I.")
                                      : QStringLiteral("nessuna scheda dell'archivio ") + nomeRegistro(m_archivio);
        const QString archivio = m_archivio == Archivio::Anno ? QStringLiteral("cedolarini")
                                                               : nomeRegistro(m_archivio);
        msg::mostra(QStringLiteral("Impossibile effettuare il ripristino.") + msg::kParagrafo
                        + QStringLiteral("Il file selezionato non contiene ") + contenuto
                        + QStringLiteral(" da ripristinare: accertarsi di aver selezionato una copia di backup "
                                         "dell'archivio ")
                        + archivio + QStringLiteral(" (file con estensione ") + estensione(m_archivio)
                        + QStringLiteral(").") + msg::kParagrafo
                        + QStringLiteral("Il file di archivio attualmente in uso non è stato modificato."),
                    QStringLiteral("Ripristino non riuscito"), msg::Icona::Esclamazione);
    };
    // A copy of the archive with records the program cannot have written is
    // refused too, and said to be damaged: where, when that helps.
    auto danneggiata = [&](const backup::Danno &d) {
        // Wording for a damaged copy.
        const QString scheda = m_archivio == Archivio::Anno
                                   ? QStringLiteral("un cedolarino I.C.I. valido")
                                   : QStringLiteral("una scheda valida dell'archivio ") + nomeRegistro(m_archivio);
        // Example: quanti 1 and primo 7 give "il record n. 7 non contiene …"; quanti 3 and primo 7
        // give "3 record, a partire dal n. 7, non contengono …".
        const QString dove = d.quanti == 1
                                 ? QStringLiteral("il record n. ") + QString::number(d.primo)
                                       + QStringLiteral(" non contiene ")
                                 : QString::number(d.quanti) + QStringLiteral(" record, a partire dal n. ")
                                       + QString::number(d.primo) + QStringLiteral(", non contengono ");
        msg::mostra(QStringLiteral("Impossibile effettuare il ripristino.") + msg::kParagrafo
                        + QStringLiteral("Il file selezionato è danneggiato: ") + dove + scheda + QLatin1Char('.')
                        + msg::kParagrafo
                        + QStringLiteral("Il file di archivio attualmente in uso non è stato modificato."),
                    QStringLiteral("Ripristino non riuscito"), msg::Icona::Esclamazione);
    };
    // riconosci fills danno; its letti count is used below even when the file is recognised as a
    // copy.
    backup::Danno danno;
    // offerto can be overwritten by the check during the copy, and the failure handling after the
    // copy reads that later value.
    backup::Riconoscimento offerto = backup::riconosci(m_archivio, sorgente, &danno);
    if (offerto == backup::Riconoscimento::NonCopia) {
        nonCopia();
        return;
    }
    if (offerto == backup::Riconoscimento::Danneggiata) {
        danneggiata(danno);
        return;
    }
    // Nor is a file that no copy reads (one with other names, one larger
    // than any archive): asking first would only lead to the refusal.
    if (offerto == backup::Riconoscimento::Illeggibile && backup::maiLeggibile()) {
        // An unreadable file is refused here only when maiLeggibile() holds; otherwise it goes on
        // to the question and the copy.
        fallito(c::SorgenteIllegibile);
        return;
    }
    // A copy cut short (a partial record at its end, which is never read)
    // is said to be so before anything is replaced; the user may still
    // restore it, and it is restored as it is.
    const qint64 lettiDetti = danno.letti;
    // lettiDetti is the size the user is told about; the check during the copy accepts a partial
    // tail only at that same size.
    const bool troncata = backup::codaIncompleta(m_archivio, lettiDetti) > 0;
    // Built only for a truncated copy. It begins in lower case so it can follow "Attenzione: " or
    // be capitalised at the start of a sentence.
    const QString incompleta = troncata ? avvisoIncompleta(lettiDetti) : QString();

    // A live file that is there is replaced only on confirmation; one that
    // is missing is simply created.
    const int sonda = backup::sonda(destinazione);
    // Riuscito from the probe means the live file exists, so a question is always asked. This flag
    // also allows the single retry below.
    const bool confermato = sonda == c::Riuscito;
    QString testoDomanda;
    if (confermato) {
        const QString avviso =
            m_archivio == Archivio::Anno
                ? QStringLiteral("Attenzione: si sta per sovrascrivere il file di archivio attualmente in uso "
                                 "relativo ai cedolarini dell'anno solare ")
                      + y + QStringLiteral(" con la copia di backup selezionata.")
                : QStringLiteral("Attenzione: si sta per sovrascrivere il file di archivio attualmente in uso con "
                                 "la copia di backup selezionata.");
        // Here the truncation notice starts a sentence after the warning, so its first letter is
        // raised to upper case.
        testoDomanda = avviso + msg::kParagrafo
                       + (troncata ? incompleta.at(0).toUpper() + incompleta.mid(1) + msg::kParagrafo : QString())
                       + QStringLiteral("Si vuole proprio sovrascrivere il file esistente?");
    } else if (backup::haMessaggio(sonda)) {
        fallito(sonda);
        return;
    } else if (troncata) {
        testoDomanda = QStringLiteral("Attenzione: ") + incompleta + msg::kParagrafo
                       + QStringLiteral("Si vuole ripristinare ugualmente la copia di backup selezionata?");
    }
    // The question is skipped only when the live file is missing and the copy is whole.
    if (!testoDomanda.isEmpty()) {
        msg::Richiesta domanda;
        domanda.testo = testoDomanda;
        domanda.titolo = QStringLiteral("Conferma ripristino");
        domanda.icona = msg::Icona::Domanda;
        domanda.pulsanti = msg::Pulsanti::SiNo;
        // A cut copy is restored only on a deliberate Yes.
        domanda.predefinita = troncata ? msg::Risposta::No : msg::Risposta::Si;
        if (msg::mostra(domanda) != msg::Risposta::Si)
            return;
    }

    int esito;
    bool tagliataDopo = false;
    {
        Clessidra clessidra;
        // The bytes written are checked again as they are read for the
        // copy: a file changed since it was looked at is taken only if it
        // still is a copy, and one cut short only as the user was told.
        const auto copiaVerificata = [&] {
            // The check receives the bytes being copied and refuses them by returning false. danno
            // is reset first, so a retry does not keep counts from an earlier pass.
            return backup::copia(m_archivio, sorgente, destinazione, [&](QIODevice &dati) {
                danno = {};
                if ((offerto = backup::riconosci(m_archivio, dati, &danno)) != backup::Riconoscimento::Copia)
                    return false;
                // A partial tail is refused unless the user accepted exactly this size. For
                // example, after a warning about 1030 bytes, a file still 1030 bytes long passes,
                // but one that has grown to a different size with a new partial tail sets
                // tagliataDopo.
                tagliataDopo = backup::codaIncompleta(m_archivio, dati.size()) > 0
                               && !(troncata && dati.size() == lettiDetti);
                return !tagliataDopo;
            });
        };
        esito = copiaVerificata();
        // After a confirmation, a failure with no message of its own is
        // tried once more.
        if (confermato && esito != c::Riuscito && esito != c::NonCopia && !backup::haMessaggio(esito))
            esito = copiaVerificata();
        // After a registry is restored, its editor window is cleared while the hourglass is still
        // showing; the year archive has no editor to clear.
        if (esito == c::Riuscito && m_archivio != Archivio::Anno)
            svuotaEditor();
    }
    // NonCopia is the result handled as the check's refusal; the reason is read back from offerto
    // and tagliataDopo, which the check set.
    if (esito == c::NonCopia) {
        if (offerto == backup::Riconoscimento::Danneggiata)
            danneggiata(danno);
        else if (tagliataDopo)
            // After a question the change came after its answer; without
            // one it came while the file was being read.
            msg::mostra(QStringLiteral("Impossibile effettuare il ripristino.") + msg::kParagrafo
                            + (testoDomanda.isEmpty() ? QStringLiteral("Il file selezionato è cambiato")
                                                      : QStringLiteral("Il file selezionato è cambiato dopo la "
                                                                       "conferma"))
                            + QStringLiteral(", e ora il suo ultimo record è incompleto: premere di nuovo Effettua "
                                             "ripristino per decidere se ripristinarlo così com'è.")
                            + msg::kParagrafo
                            + QStringLiteral("Il file di archivio attualmente in uso non è stato modificato."),
                        QStringLiteral("Ripristino non riuscito"), msg::Icona::Esclamazione);
        else
            nonCopia();
        return;
    }
    // Any other failure is reported through the same advice mapping used for probe failures.
    if (esito != c::Riuscito) {
        fallito(esito);
        return;
    }
    // Success message, with the year in it for the year archive.
    msg::mostra(m_archivio == Archivio::Anno
                    ? QStringLiteral("l file di backup relativo ai cedolarini dell'anno solare ") + y
                          + QStringLiteral(" è stato ripristinato con successo.")
                    : QStringLiteral("File di backup ripristinato con successo."),
                QStringLiteral("Ripristino terminato"), msg::Icona::Informazione);
    // After a successful restore the page is unloaded.
    scarica();
}

QString PaginaRipristino::avvisoIncompleta(qint64 letti) const
{
    const bool anno = m_archivio == Archivio::Anno;
    const qint64 lunghezza = backup::lunghezzaRecord(m_archivio);
    // Example with a record length of 100: letti 60 gives interi 0 and "60 byte invece di 100",
    // while letti 250 gives interi 2, so the text speaks of the 2 complete records of the copy.
    const qint64 interi = letti / lunghezza;
    if (interi == 0)
        return QStringLiteral("l'unico record della copia di backup selezionata è incompleto (%1 byte invece di %2) e "
                              "non verrà letto: dopo il ripristino l'archivio non conterrà %3.")
            .arg(letti)
            .arg(lunghezza)
            .arg(anno ? QStringLiteral("nessun cedolarino") : QStringLiteral("nessuna scheda"));
    QString restano;
    if (interi == 1)
        restano = anno ? QStringLiteral("l'unico cedolarino completo") : QStringLiteral("l'unica scheda completa");
    else
        restano = (anno ? QStringLiteral("i %1 cedolarini completi") : QStringLiteral("le %1 schede complete"))
                      .arg(interi);
    // Here the size given for the last record comes from codaIncompleta, not from letti, because
    // the whole records come before it.
    return QStringLiteral("l'ultimo record della copia di backup selezionata è incompleto (%1 byte invece di %2) e "
                          "non verrà letto: dopo il ripristino l'archivio conterrà soltanto %3 della copia.")
        .arg(backup::codaIncompleta(m_archivio, letti))
        .arg(lunghezza)
        .arg(restano);
}

void PaginaRipristino::svuotaEditor()
{
    // Any archive other than Intestatari finds the esecutori editor; this is called only after a
    // registry restore. An editor that is not open is skipped.
    QWidget *editor = controlli::finestra(m_archivio == Archivio::Intestatari ? QStringLiteral("frmIntestatari")
                                                                                 : QStringLiteral("frmEsecutori"));
    if (!editor)
        return;
    // The position label is blanked before the record fields are cleared with SvuotaScheda.
    if (auto *posizione = editor->findChild<QLabel *>(QStringLiteral("lblPosizione")))
        posizione->setText(QString());
    SvuotaScheda(editor);
}

// ---------------------------------------------------------------------------
// The nine windows

FrmBakFatt00::FrmBakFatt00() : PaginaInizio(QStringLiteral("frmBakFatt00"), Archivio::Anno) {}
// One window type for each pair of page kind and archive: start, backup and restore pages for each
// of the three archives.
FrmBakClientiIN::FrmBakClientiIN() : PaginaInizio(QStringLiteral("frmBakClientiIN"), Archivio::Intestatari) {}
FrmBakClientiES::FrmBakClientiES() : PaginaInizio(QStringLiteral("frmBakClientiES"), Archivio::Esecutori) {}
FrmBakFatt01::FrmBakFatt01() : PaginaBackup(QStringLiteral("frmBakFatt01"), Archivio::Anno) {}
FrmBakClientiIN01::FrmBakClientiIN01() : PaginaBackup(QStringLiteral("frmBakClientiIN01"), Archivio::Intestatari) {}
FrmBakClientiES01::FrmBakClientiES01() : PaginaBackup(QStringLiteral("frmBakClientiES01"), Archivio::Esecutori) {}
FrmRipFatt01::FrmRipFatt01() : PaginaRipristino(QStringLiteral("frmRipFatt01"), Archivio::Anno) {}
FrmRipClientiIN01::FrmRipClientiIN01()
    : PaginaRipristino(QStringLiteral("frmRipClientiIN01"), Archivio::Intestatari) {}
FrmRipClientiES01::FrmRipClientiES01()
    : PaginaRipristino(QStringLiteral("frmRipClientiES01"), Archivio::Esecutori) {}

// Each accessor returns the single instance of its window type through Finestra::istanza.
FrmBakFatt00 *frmBakFatt00() { return Finestra::istanza<FrmBakFatt00>(); }
FrmBakClientiIN *frmBakClientiIN() { return Finestra::istanza<FrmBakClientiIN>(); }
FrmBakClientiES *frmBakClientiES() { return Finestra::istanza<FrmBakClientiES>(); }
FrmBakFatt01 *frmBakFatt01() { return Finestra::istanza<FrmBakFatt01>(); }
FrmBakClientiIN01 *frmBakClientiIN01() { return Finestra::istanza<FrmBakClientiIN01>(); }
FrmBakClientiES01 *frmBakClientiES01() { return Finestra::istanza<FrmBakClientiES01>(); }
FrmRipFatt01 *frmRipFatt01() { return Finestra::istanza<FrmRipFatt01>(); }
FrmRipClientiIN01 *frmRipClientiIN01() { return Finestra::istanza<FrmRipClientiIN01>(); }
FrmRipClientiES01 *frmRipClientiES01() { return Finestra::istanza<FrmRipClientiES01>(); }

// Maps an archive to its start page; nullptr is returned only for a value outside the enum.
PaginaInizio *paginaInizio(Archivio a)
{
    switch (a) {
    case Archivio::Anno: return frmBakFatt00();
    case Archivio::Intestatari: return frmBakClientiIN();
    case Archivio::Esecutori: return frmBakClientiES();
    }
    return nullptr;
}

// Maps an archive to its backup page in the same way.
PaginaBackup *paginaBackup(Archivio a)
{
    switch (a) {
    case Archivio::Anno: return frmBakFatt01();
    case Archivio::Intestatari: return frmBakClientiIN01();
    case Archivio::Esecutori: return frmBakClientiES01();
    }
    return nullptr;
}

// Maps an archive to its restore page in the same way.
PaginaRipristino *paginaRipristino(Archivio a)
{
    switch (a) {
    case Archivio::Anno: return frmRipFatt01();
    case Archivio::Intestatari: return frmRipClientiIN01();
    case Archivio::Esecutori: return frmRipClientiES01();
    }
    return nullptr;
}
