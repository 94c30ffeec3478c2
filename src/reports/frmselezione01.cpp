#include "reports/frmselezione01.h"

#include "reports/frmriepiloghi.h"
#include "shell/frmhelpform.h"
#include "shell/frmsetnumpreven.h"

#include "common/behaviours.h"
#include "common/recordfile.h"
#include "platform/messages.h"
#include "slips/archivio.h"
#include "slips/disegni.h"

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

} // namespace

FrmSelezione01 *frmSelezione01()
{
    return Finestra::istanza<FrmSelezione01>();
}

FrmSelezione01::FrmSelezione01()
    : Finestra(QStringLiteral("frmSelezione01"))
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

    cmdAnno = new Pulsante(QStringLiteral("cmdAnno"), QStringLiteral("Avanti >>"), picContainer);
    cmdAnno->setFont(carattere(kVerdana, 9.75));
    cmdAnno->setCursor(cursoreMano());
    cmdAnno->setEnabled(false);
    posizionaTwip(cmdAnno, 2340, 3555, 2505, 525);

    // The decimal-separator tool: its caption on navy above a white picture button.
    picImpostazioni = new QWidget(picContainer);
    picImpostazioni->setObjectName(QStringLiteral("picImpostazioni"));
    impostaSfondo(picImpostazioni, colore::grigioChiaro);
    posizionaTwip(picImpostazioni, 5910, 2025, 1065, 960);
    lblImposta = new Etichetta(QStringLiteral("lblImposta"), QStringLiteral("Decimali"), picImpostazioni);
    lblImposta->setFont(carattere(kVerdana, 8.25));
    lblImposta->setAlignment(Qt::AlignCenter);
    impostaSfondo(lblImposta, colore::blu);
    impostaColoreTesto(lblImposta, colore::bianco);
    posizionaTwip(lblImposta, 32, 30, 1000, 255);
    picSettings = pulsanteFigura(picImpostazioni, QStringLiteral("picSettings"), Figura::Impostazioni, 135, 390, 795,
                                 435, QStringLiteral(" Impostazioni separatore decimale "), colore::bianco);

    cmdGuida = pulsanteFigura(this, QStringLiteral("cmdGuida"), Figura::Guida, 240, 4845, 375, 375,
                              QStringLiteral(" Guida "));
    cmdChiudi = pulsanteFigura(this, QStringLiteral("cmdChiudi"), Figura::Chiudi, 7050, 4845, 375, 375,
                               QStringLiteral(" Chiudi "));

    EvidenziaCampo(txtAnno, colore::finestraSistema);
    AbilitaPulsante({txtAnno}, cmdAnno);
    txtAnno->alTasto = [this](int &c) {
        if (c == 8 || (c >= '0' && c <= '9'))
            return;
        if (c == 13) {
            avanti();
            return;
        }
        avvisoAnno();
        c = 0;
    };

    connect(cmdAnno, &QPushButton::clicked, this, [this] { avanti(); });
    connect(picSettings, &QPushButton::clicked, this, [] { frmSetNumPreven()->mostraModale(); });
    connect(cmdGuida, &QPushButton::clicked, this, [] { MostraGuida(titoloGuida(), paragrafiGuida()); });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { RitornoMenu(this); });

    centraSulloSchermo();
}

void FrmSelezione01::caricamento()
{
    txtAnno->setText(QDate::currentDate().toString(QStringLiteral("yyyy")));
}

void FrmSelezione01::avvisoAnno()
{
    msg::mostra(QStringLiteral("Indicare l'anno solare utilizzando quattro cifre."),
                QStringLiteral("Attenzione: formato anno solare non valido"), msg::Icona::Informazione);
    txtAnno->setFocus(Qt::OtherFocusReason);
}

void FrmSelezione01::avanti()
{
    // The slip area's year check: only four digits ever name an archive.
    if (!ArchivioAnnuale::annoValido(txtAnno->text())) {
        avvisoAnno();
        return;
    }
    const QString anno = schede::senzaBlank(txtAnno->text());
    FrmRiepiloghi *riepiloghi = frmRiepiloghi();
    riepiloghi->lblFile->setText(anno);
    riepiloghi->setWindowTitle(QStringLiteral(" Riepilogo versamenti I.C.I. anno solare ") + anno);
    PassaAFinestra(this, riepiloghi, Modo::NonModale);
}

QString FrmSelezione01::titoloGuida()
{
    return QStringLiteral("Riepilogo versamenti");
}

QStringList FrmSelezione01::paragrafiGuida()
{
    return {
        QStringLiteral("Quorvale consente di ottenere tre diversi tipi di riepilogo dei versamenti effettuati: in base "
                       "al singolo esecutore, in base al singolo intestatario oppure in base a tutti i versamenti in "
                       "archivio."),
        QStringLiteral("Una volta selezionato l'anno solare di riferimento, si accede ad una nuova finestra in cui "
                       "bisogna specificare un tipo di riepilogo. Fatto ciò, è sufficiente premere il pulsante Avanti "
                       "per visualizzare l'elenco dei versamenti in base al criterio specificato."),
        QStringLiteral("Si tenga presente che gli elenchi degli esecutori e degli intestatari presenti nella schermata "
                       "di selezione del tipo di riepilogo dipendono da come l'utente ha compilato i relativi campi "
                       "nelle schede dei cedolarini. Questo significa che, se si compila con attenzione tali campi, si "
                       "eviterà la presenza in elenco di doppioni dovuti al fatto di aver scritto in maniera diversa il "
                       "nome o il cognome di una persona o la ragione sociale di una ditta."),
        QStringLiteral("I riepiloghi visualizzati potranno essere mandati in stampa facendo clic sull'apposita icona."),
    };
}
