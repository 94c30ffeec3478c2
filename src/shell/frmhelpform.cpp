/*
 * Builds the help window, fills it with a topic and prints that topic on request. MostraGuida
 * fetches the window through the accessor, writes the title into lblTitolo and the joined
 * paragraphs into txtTesto, then shows it modal. stampaArgomento later reads those same two
 * controls back and sends them to the shared printer. AreaTesto keeps its text exactly as given,
 * CR LF included, in m_testo, while the editor shows a copy with LF line ends, so appends and the
 * print both work on the unaltered text.
 */
#include "shell/frmhelpform.h"

#include "common/apripdf.h"
#include "common/behaviours.h"
#include "common/lineprinter.h"
#include "platform/printer.h"
#include "shell/disegni.h"

#include <QFrame>

namespace {
const QColor kBlu = coloreVB(0x00800000);
const QColor kRossoScuro = coloreVB(0x000000C0);
}

AreaTesto::AreaTesto(const QString &nome, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(nome);
}

// Only the shown copy is converted, so testo() returns what was passed: "a\r\nb" appears as two
// lines and still reads back as "a\r\nb".
void AreaTesto::impostaTesto(const QString &testo)
{
    m_testo = testo;
    QString mostrato = testo;
    mostrato.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(mostrato);
}

FrmHelpForm::FrmHelpForm()
    : Finestra(QStringLiteral("frmHelpForm"))
{
    setWindowTitle(QStringLiteral(" Guida in linea"));
    impostaDialogoFisso(this);
    impostaSfondo(this, coloreVB(0x00E0E0E0));
    impostaDimensioneTwip(7440, 6180);

    cmdLogo = new Pulsante(QStringLiteral("cmdLogo"), QString(), this);
    posizionaTwip(cmdLogo, 60, 60, 7320, 660);
    // The banner is drawn at the button's size less 6 pixels each way, the same size given to
    // setIconSize, so the icon is not rescaled.
    cmdLogo->setIcon(disegni::iconaFissa(disegni::bannerGuida(cmdLogo->size() - QSize(6, 6))));
    cmdLogo->setIconSize(cmdLogo->size() - QSize(6, 6));
    cmdLogo->setEnabled(false);

    lblTitolo = new Etichetta(QStringLiteral("lblTitolo"), QStringLiteral(" Argomento"), this);
    posizionaTwip(lblTitolo, 60, 780, 7320, 345);
    lblTitolo->setAlignment(Qt::AlignCenter);
    lblTitolo->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblTitolo->setFont(carattere(QStringLiteral("Verdana"), 9.75, true));
    impostaSfondo(lblTitolo, kBlu);
    impostaColoreTesto(lblTitolo, coloreVB(0x0000FFFF));

    picTesto = new QFrame(this);
    picTesto->setObjectName(QStringLiteral("picTesto"));
    posizionaTwip(picTesto, 60, 1185, 7320, 4080);
    impostaSfondo(picTesto, kBlu);

    // txtTesto is a child of picTesto, so these twips are inside that frame: 120 in from the left
    // and 90 down, leaving a margin of the frame's background around the text.
    txtTesto = new AreaTesto(QStringLiteral("txtTesto"), picTesto);
    posizionaTwip(txtTesto, 120, 90, 7080, 3900);
    txtTesto->setReadOnly(true);
    txtTesto->setFocusPolicy(Qt::NoFocus);
    txtTesto->setFrameStyle(QFrame::NoFrame);
    txtTesto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTesto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtTesto->setFont(carattere(QStringLiteral("Verdana"), 8.25));
    impostaSfondo(txtTesto, kBlu);
    impostaColoreTesto(txtTesto, coloreVB(0x00FFFFFF));
    // Placeholder only; MostraGuida replaces it before the window is shown.
    txtTesto->impostaTesto(QStringLiteral("Guida in linea\r\n"));

    imgPDF = new Figura(QStringLiteral("imgPDF"), disegni::iconaPdf(28), this);
    posizionaTwip(imgPDF, 90, 5445);
    imgPDF->setCursor(cursoreMano());

    lblPDF = new Etichetta(QStringLiteral("lblPDF"), QStringLiteral("Visualizza guida in formato PDF"), this);
    lblPDF->setFont(carattere(QStringLiteral("Verdana"), 8.25, false, true));
    impostaColoreTesto(lblPDF, kBlu);
    lblPDF->adjustSize();
    posizionaTwip(lblPDF, 630, 5550);
    lblPDF->setCursor(cursoreMano());

    cmdStampa = new Pulsante(QStringLiteral("cmdStampa"), QString(), this);
    posizionaTwip(cmdStampa, 4380, 5370, 1440, 600);
    cmdStampa->setIcon(disegni::iconaFissa(disegni::pulsanteStampa(cmdStampa->size() - QSize(6, 6))));
    cmdStampa->setIconSize(cmdStampa->size() - QSize(6, 6));
    cmdStampa->setCursor(cursoreMano());
    connect(cmdStampa, &QPushButton::clicked, this, &FrmHelpForm::stampaArgomento);

    cmdChiudi = new Pulsante(QStringLiteral("cmdChiudi"), QString(), this);
    posizionaTwip(cmdChiudi, 5940, 5370, 1440, 600);
    cmdChiudi->setIcon(disegni::iconaFissa(disegni::pulsanteChiudi(cmdChiudi->size() - QSize(6, 6))));
    cmdChiudi->setIconSize(cmdChiudi->size() - QSize(6, 6));
    cmdChiudi->setCursor(cursoreMano());
    ChiudiFinestra(cmdChiudi, this);

    OpzioniEtichetta link;
    link.sfondo = false;
    link.premuto = kRossoScuro;
    link.riposo = kBlu;
    link.iconaColora = true;
    link.iconaSulClic = false;
    // Clicking either the PDF label or its icon opens Guida.pdf, and ApriPdf is given the message
    // to show when the file is not there.
    PulsanteEtichetta(lblPDF, imgPDF, link, [this] {
        ApriPdf(this, QStringLiteral("Guida.pdf"), QStringLiteral("File della guida non trovato."));
    });
}

void FrmHelpForm::stampaArgomento()
{
    // Any answer but Yes returns before the printer is touched.
    if (msg::mostra(QStringLiteral("Si desidera stampare il testo corrente?"),
                    QStringLiteral("Stampa argomento della guida in linea"), msg::Icona::Domanda,
                    msg::Pulsanti::SiNo) != msg::Risposta::Si)
        return;

    // A step that fails is passed over: the results are not looked at.
    stampa::Stampante &p = stampa::stampante();
    p.impostaFormato(stampa::kFormatoStampante);
    p.impostaOrientamento(stampa::Orientamento::Verticale);
    p.impostaScala(stampa::Scala::Twip);
    // The heading and the closing rule are printed with the left scale at -600 twips, while the
    // body is printed at 0 with its own margins.
    p.impostaScalaSinistra(-600);
    p.impostaNomeCarattere(QStringLiteral("Verdana"));
    p.impostaDimensione(10);
    p.impostaGrassetto(true);
    p.impostaSottolineato(false);
    p.impostaBarrato(false);
    // Three blank lines, then the title trimmed, so the default " Argomento" prints as
    // "Argomento", then one more blank line.
    for (int i = 0; i < 3; ++i)
        p.stampa(QStringLiteral(" "));
    p.stampa(lblTitolo->text().trimmed());
    p.stampa(QStringLiteral(" "));
    p.impostaScalaSinistra(0);

    stampalinee::Margini margini;
    margini.sinistro = 600;
    margini.destro = 600;
    margini.superiore = 300;
    margini.inferiore = 10;
    // The body comes from testo(), the text with its CR LF line ends, not from the shown copy, and
    // uses the on-screen font.
    StampaTesto(txtTesto->testo(), txtTesto->font(), stampalinee::Allineamento::Sinistra, margini);

    p.impostaScalaSinistra(-600);
    p.stampa(QStringLiteral(" "));
    p.impostaNomeCarattere(QStringLiteral("Verdana"));
    p.impostaDimensione(6);
    p.impostaGrassetto(false);
    p.impostaSottolineato(false);
    p.impostaBarrato(false);
    // A rule of 59 underscores at size 6 closes the topic before fineDocumento ends the page.
    p.stampa(QString(59, QLatin1Char('_')));
    p.stampa(QStringLiteral(" "));
    p.fineDocumento();
    // The printer is shared: later prints start from the usual left edge.
    p.impostaScalaSinistra(0);
}

FrmHelpForm *frmHelpForm()
{
    return Finestra::istanza<FrmHelpForm>();
}

// Paragraphs are appended one at a time with the separator between them: {"A","B","C"} with
// separator S gives "A" + S + "B" + S + "C". An empty list gives empty text, because value(0)
// returns an empty string.
void MostraGuida(const QString &titolo, const QStringList &paragrafi, const QString &separatore)
{
    FrmHelpForm *f = frmHelpForm();
    f->lblTitolo->setText(titolo);
    QString testo = paragrafi.value(0);
    f->txtTesto->impostaTesto(testo);
    for (int i = 1; i < paragrafi.size(); ++i) {
        testo = f->txtTesto->testo() + separatore + paragrafi.at(i);
        f->txtTesto->impostaTesto(testo);
    }
    f->centraSulloSchermo();
    f->mostraModale();
}
