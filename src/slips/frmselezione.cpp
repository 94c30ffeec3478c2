#include "slips/frmselezione.h"
#include "backup/pagine.h"
#include "reports/frmtoexcel.h"

#include "print/frmimposta.h"
#include "shell/frmhelpform.h"
#include "shell/frmsetnumpreven.h"

#include "common/behaviours.h"
#include "common/recordfile.h"
#include "platform/messages.h"
#include "slips/archivio.h"
#include "slips/disegni.h"
#include "slips/frmcedolarini.h"

#include <QDate>
#include <QGroupBox>

namespace {

const QString kVerdana = QStringLiteral("Verdana");

Pulsante *pulsanteFigura(QWidget *genitore, const QString &nome, disegni::Figura f, int x, int y, int l, int a,
                         const QString &suggerimento, const QColor &sfondo = QColor())
{
    auto *b = new Pulsante(nome, QString(), genitore);
    posizionaTwip(b, x, y, l, a);
    if (sfondo.isValid())
        impostaSfondo(b, sfondo);
    const QPixmap pm = disegni::disegno(f, b->width() - 6, b->height() - 6);
    QIcon icona(pm);
    icona.addPixmap(pm, QIcon::Disabled);
    b->setIcon(icona);
    b->setIconSize(pm.size());
    if (!suggerimento.isEmpty())
        b->setToolTip(suggerimento);
    b->setCursor(cursoreMano());
    return b;
}

// A tool tile: a light-grey box with its caption on navy at the top and a
// white picture button under it.
QWidget *tessera(QWidget *genitore, const QString &nome, int x, int y, const QString &nomeEtichetta,
                 const QString &didascalia, Etichetta *&etichetta, const QString &nomePulsante, disegni::Figura f,
                 const QString &suggerimento, Pulsante *&pulsante)
{
    auto *t = new QWidget(genitore);
    t->setObjectName(nome);
    impostaSfondo(t, colore::grigioChiaro);
    posizionaTwip(t, x, y, 1065, 960);
    etichetta = new Etichetta(nomeEtichetta, didascalia, t);
    etichetta->setFont(carattere(kVerdana, 8.25));
    etichetta->setAlignment(Qt::AlignCenter);
    impostaSfondo(etichetta, colore::blu);
    impostaColoreTesto(etichetta, colore::bianco);
    posizionaTwip(etichetta, 32, 30, 1000, 255);
    pulsante = pulsanteFigura(t, nomePulsante, f, 135, 390, 795, 435, suggerimento, colore::bianco);
    return t;
}

} // namespace

FrmSelezione *frmSelezione()
{
    return Finestra::istanza<FrmSelezione>();
}

FrmSelezione::FrmSelezione()
    : Finestra(QStringLiteral("frmSelezione"))
{
    using disegni::Figura;
    setWindowTitle(QStringLiteral(" Quorvale - Selezione archivio annuale"));
    // A fixed dialog with no title-bar buttons: it closes only through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    impostaSfondo(this, colore::grigio);
    impostaDimensioneTwip(7680, 5460);

    picContainer = new QWidget(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    impostaSfondo(picContainer, colore::grigioChiaro);
    posizionaTwip(picContainer, 240, 210, 7185, 4395);

    cmdLogo = pulsanteFigura(picContainer, QStringLiteral("cmdLogo"), Figura::Logo, 195, 180, 6780, 1530, QString());
    cmdLogo->setEnabled(false);
    cmdLogo->setCursor(Qt::ArrowCursor);

    fraAnno = new QGroupBox(QStringLiteral(" Specificare un anno solare : "), picContainer);
    fraAnno->setObjectName(QStringLiteral("fraAnno"));
    fraAnno->setFont(carattere(kVerdana, 9.75));
    impostaSfondo(fraAnno, colore::grigioChiaro);
    impostaColoreTesto(fraAnno, colore::blu);
    posizionaTwip(fraAnno, 1650, 1920, 3885, 1365);
    imgCalendario = new ::Figura(QStringLiteral("imgCalendario"),
                                 disegni::disegno(Figura::Calendario, px(480), px(480)), fraAnno);
    posizionaTwip(imgCalendario, 150, 510, 480, 480);
    txtAnno = new CasellaTesto(QStringLiteral("txtAnno"), fraAnno);
    txtAnno->setFont(carattere(QStringLiteral("Arial"), 26.25));
    txtAnno->setAlignment(Qt::AlignCenter);
    impostaSfondo(txtAnno, colore::bianco);
    impostaColoreTesto(txtAnno, colore::blu);
    txtAnno->impostaLimite(4);
    posizionaTwip(txtAnno, 780, 420, 2805, 660);

    cmdAnno = new Pulsante(QStringLiteral("cmdAnno"), QStringLiteral("Apri archivio"), picContainer);
    cmdAnno->setFont(carattere(kVerdana, 9.75));
    cmdAnno->setCursor(cursoreMano());
    cmdAnno->setEnabled(false);
    posizionaTwip(cmdAnno, 2340, 3555, 2505, 525);

    picPulsanti = tessera(picContainer, QStringLiteral("picPulsanti"), 180, 2025, QStringLiteral("lblBackup"),
                          QStringLiteral("Backup"), lblBackup, QStringLiteral("cmdBackup"), Figura::Backup,
                          QStringLiteral(" Backup archivio "), cmdBackup);
    picExcel = tessera(picContainer, QStringLiteral("picExcel"), 180, 3195, QStringLiteral("lblEsporta"),
                       QStringLiteral("Esporta"), lblEsporta, QStringLiteral("cmdExcel"), Figura::FoglioCalcolo,
                       QStringLiteral(" Esporta archivio in foglio di MS Excel "), cmdExcel);
    picImpostazioni = tessera(picContainer, QStringLiteral("picImpostazioni"), 5910, 2025, QStringLiteral("lblImposta"),
                              QStringLiteral("Decimali"), lblImposta, QStringLiteral("picSettings"),
                              Figura::Impostazioni, QStringLiteral(" Impostazioni separatore decimale "), picSettings);
    picMargini = tessera(picContainer, QStringLiteral("picMargini"), 5910, 3195, QStringLiteral("lblMargini"),
                         QStringLiteral("Margini"), lblMargini, QStringLiteral("cmdMargini"), Figura::Margini,
                         QStringLiteral(" Impostazioni margini di stampa "), cmdMargini);

    cmdGuida = pulsanteFigura(this, QStringLiteral("cmdGuida"), Figura::Guida, 240, 4845, 375, 375,
                              QStringLiteral(" Guida "));
    cmdChiudi = pulsanteFigura(this, QStringLiteral("cmdChiudi"), Figura::Chiudi, 7050, 4845, 375, 375,
                               QStringLiteral(" Chiudi "));

    // The year box.
    EvidenziaCampo(txtAnno, colore::finestraSistema);
    AbilitaPulsante({txtAnno}, cmdAnno);
    txtAnno->alTasto = [this](int &c) {
        if (c == 8 || (c >= '0' && c <= '9'))
            return;
        if (c == 13) {
            apriArchivio();
            return;
        }
        msg::mostra(QStringLiteral("Indicare l'anno solare utilizzando quattro cifre."),
                    QStringLiteral("Attenzione: formato anno solare non valido"), msg::Icona::Informazione);
        c = 0;
        txtAnno->setFocus(Qt::OtherFocusReason);
    };

    connect(cmdAnno, &QPushButton::clicked, this, [this] { apriArchivio(); });
    connect(cmdBackup, &QPushButton::clicked, this, [this] {
        if (annoAccettato())
            apriBackup();
    });
    connect(cmdExcel, &QPushButton::clicked, this, [this] {
        if (annoAccettato())
            apriEsportazione();
    });
    connect(cmdMargini, &QPushButton::clicked, this, [this] { apriMargini(); });
    connect(picSettings, &QPushButton::clicked, this, [this] { apriSeparatore(); });
    connect(cmdGuida, &QPushButton::clicked, this, [this] { apriGuida(); });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { RitornoMenu(this); });

    centraSulloSchermo();
}

void FrmSelezione::caricamento()
{
    txtAnno->setText(QDate::currentDate().toString(QStringLiteral("yyyy")));
}

bool FrmSelezione::annoAccettato()
{
    // Only four digits ever name an archive, whatever reached the box.
    if (ArchivioAnnuale::annoValido(txtAnno->text()))
        return true;
    msg::mostra(QStringLiteral("Indicare l'anno solare utilizzando quattro cifre."),
                QStringLiteral("Attenzione: formato anno solare non valido"), msg::Icona::Informazione);
    txtAnno->setFocus(Qt::OtherFocusReason);
    return false;
}

void FrmSelezione::apriArchivio()
{
    if (!annoAccettato())
        return;
    const QString anno = schede::senzaBlank(txtAnno->text());
    FrmCedolarini *cedolarini = frmCedolarini();
    cedolarini->lblFile->setText(anno);
    cedolarini->lblArchivio->setText(QStringLiteral("Archivio anno ") + anno);
    PassaAFinestra(this, cedolarini, Modo::NonModale);
}

void FrmSelezione::apriBackup()
{
    frmBakFatt00()->mostraModale();
}
void FrmSelezione::apriEsportazione()
{
    frmToExcel()->mostraModale();
}
void FrmSelezione::apriMargini()
{
    frmImposta()->mostraModale();
}
void FrmSelezione::apriSeparatore()
{
    frmSetNumPreven()->mostraModale();
}
void FrmSelezione::apriGuida()
{
    MostraGuida(titoloGuida(), paragrafiGuida());
}

QString FrmSelezione::titoloGuida()
{
    return QStringLiteral("Compilazione, stampa e archiviazione dei cedolarini");
}

QStringList FrmSelezione::paragrafiGuida()
{
    QStringList p = FrmCedolarini::paragrafiGuida();
    // The chooser's topic names the calculator icon and the print window its own way.
    p[3] = QStringLiteral("L'ammontare dell'imposta comunale sugli immobili da versare può essere calcolata "
                          "direttamente dal programma richiamando l'apposita funzione tramite l'icona I.C.I. "
                          "raffigurante una calcolatrice.");
    p[5] = QStringLiteral("Appositi pulsanti permettono di impostare i margini della stampante prima di eseguire la "
                          "stampa del cedolarino e del modello F24 e di convertire l'archivio dei versamenti in un "
                          "foglio di calcolo di Microsoft Excel. La stampa del cedolarino può essere fatta su modelli "
                          "prestampati, normalmente rilasciati dagli uffici postali, oppure su comuni fogli in formato "
                          "A4 se si sceglie l'opzione Stampa cedolarino I.C.I. completo di grafica. Visualizzando la "
                          "finestra di stampa, è inoltre possibile scegliere di effettuare la stampa su un modello F24 "
                          "predeterminato.");
    return p;
}
