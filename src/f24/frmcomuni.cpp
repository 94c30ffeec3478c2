/*
 * Builds the municipality code picker: a fixed window with a search box and a Trova button above a
 * list that caricamento fills, and an Importa button that stays disabled until an entry is
 * selected. Trova, or Enter in the search box, asks CercaComune for a row, then selects it and
 * scrolls to it. Importa, or a double click, copies the start of the selected entry into the F24
 * window's code box and unloads the picker, which also ends a modal showing of it.
 */
#include "f24/frmcomuni.h"

#include "common/behaviours.h"
#include "f24/frmf24_01.h"
#include "municipalities/comuni.h"
#include "platform/messages.h"
#include "slips/disegni.h"

#include <QFrame>
#include <QListWidget>
#include <QPainter>

namespace {

const QString kVerdana = QStringLiteral("Verdana");

QFrame *pannello(const QString &nome, QWidget *genitore, int x, int y, int w, int h)
{
    return ::pannello(nome, genitore, colore::grigioChiaro, x, y, w, h);
}

// Draws the title strip as white bold text on a teal fill. The text's pixel size is four ninths of
// the height, never under 8: a 32-pixel strip (480 twips at 96 dpi) gets 14-pixel text, since
// 128/9 is 14. The text is inset 10 pixels at each side.
QPixmap banner(QSize dimensione)
{
    QPixmap pm(dimensione);
    pm.fill(QColor(0, 96, 96));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(kVerdana);
    f.setBold(true);
    f.setPixelSize(qMax(8, dimensione.height() * 4 / 9));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(10, 0), dimensione - QSize(20, 0)), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Codici catastali dei comuni italiani"));
    return pm;
}

} // namespace

FrmComuni::FrmComuni()
    : Finestra(QStringLiteral("frmComuni"))
{
    setWindowTitle(QStringLiteral(" Importa codice comune"));
    impostaDialogoFisso(this);
    // Fixed size set in twips: at 96 dpi a pixel is 15 twips, so the window is 420 by 510 pixels.
    impostaDimensioneTwip(6300, 7650);
    impostaSfondo(this, colore::bianco);
    setFont(carattere(kVerdana, 9.75));

    auto *icona = new Figura(QStringLiteral("imgLente"), disegni::disegno(disegni::Figura::Cerca, px(480), px(480)), this);
    posizionaTwip(icona, 150, 150, 480, 480);
    auto *fascia = new Figura(QStringLiteral("imgLente"), banner(QSize(px(5370), px(480))), this);
    posizionaTwip(fascia, 780, 150, 5370, 480);
    imgLente = {icona, fascia};

    picLista = pannello(QStringLiteral("picLista"), this, 150, 780, 6000, 5850);
    lblCerca = new Etichetta(QStringLiteral("lblCerca"),
                             QStringLiteral("Inserire il nome del comune ricercato e premere Trova:"), picLista);
    lblCerca->setFont(carattere(kVerdana, 8.25));
    posizionaTwip(lblCerca, 150, 120, 5700, 240);

    txtCerca = new CasellaTesto(QStringLiteral("txtCerca"), picLista);
    txtCerca->setFont(carattere(kVerdana, 9.75));
    impostaSfondo(txtCerca, colore::bianco);
    posizionaTwip(txtCerca, 150, 420, 4500, 360);
    EvidenziaCampo(txtCerca, colore::bianco);

    cmdCerca = new Pulsante(QStringLiteral("cmdCerca"), QStringLiteral("Trova"), picLista);
    cmdCerca->setFont(carattere(kVerdana, 8.25));
    posizionaTwip(cmdCerca, 4770, 405, 1080, 390);

    lstComuni = new QListWidget(picLista);
    lstComuni->setObjectName(QStringLiteral("lstComuni"));
    lstComuni->setFont(carattere(kVerdana, 9.75));
    lstComuni->setSelectionMode(QAbstractItemView::SingleSelection);
    lstComuni->setSortingEnabled(false);
    posizionaTwip(lstComuni, 150, 930, 5700, 4770);

    picImporta = pannello(QStringLiteral("picImporta"), this, 1650, 6780, 3000, 690);
    cmdImporta = new Pulsante(QStringLiteral("cmdImporta"), QStringLiteral("Importa e chiudi"), picImporta);
    cmdImporta->setFont(carattere(kVerdana, 9.75));
    posizionaTwip(cmdImporta, 120, 120, 2760, 450);
    cmdImporta->setEnabled(false);

    // Neither button is default or auto-default, so Return presses one only while it has the
    // focus, and Enter in the search box is left to its key handler.
    for (Pulsante *b : {cmdCerca, cmdImporta}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Typed small letters become capitals; Enter searches and stays.
    txtCerca->alTasto = [this](int &c) {
        // c is rewritten in place: in ASCII, subtracting 32 maps 'a' to 'A', and 13 is the code of
        // Return.
        if (c >= 'a' && c <= 'z')
            c -= 32;
        else if (c == 13)
            cerca();
    };
    connect(cmdCerca, &QPushButton::clicked, this, [this] { cerca(); });
    connect(lstComuni, &QListWidget::itemSelectionChanged, this, [this] {
        // The button turns on with the first selection; an emptied selection leaves it as it is.
        if (!lstComuni->selectedItems().isEmpty())
            cmdImporta->setEnabled(true);
    });
    connect(lstComuni, &QListWidget::itemDoubleClicked, this, [this] { importa(); });
    connect(cmdImporta, &QPushButton::clicked, this, [this] { importa(); });

    setTabOrder(txtCerca, cmdCerca);
    setTabOrder(cmdCerca, lstComuni);
    setTabOrder(lstComuni, cmdImporta);

    centraSulloSchermo();
}

void FrmComuni::caricamento()
{
    quorvale::CaricaListaComuni(lstComuni);
    // With no current row and no selection right after loading, Importa stays disabled until the
    // user picks an entry.
    lstComuni->setCurrentRow(-1);
    lstComuni->clearSelection();
    txtCerca->setFocus(Qt::OtherFocusReason);
}

void FrmComuni::cerca()
{
    const QString chiave = txtCerca->text();
    // Only the emptiness test trims: the search gets the text as typed, spaces included.
    if (chiave.trimmed().isEmpty()) {
        msg::mostra(QStringLiteral("Non \u00e8 stata specificata nessuna chiave di ricerca."),
                    QStringLiteral("Ricerca non applicabile"), msg::Icona::Informazione);
        return;
    }
    const int riga = quorvale::CercaComune(lstComuni, chiave);
    // A negative row means no match, and the list keeps its current selection.
    if (riga < 0)
        return;
    lstComuni->setCurrentRow(riga);
    lstComuni->item(riga)->setSelected(true);
    lstComuni->scrollToItem(lstComuni->item(riga));
}

void FrmComuni::importa()
{
    // With no entry selected the code already in the F24 window stays.
    const QList<QListWidgetItem *> scelti = lstComuni->selectedItems();
    if (!scelti.isEmpty())
        frmF24_01()->txtCodice->setText(scelti.first()->text().left(4));
    // Unloading quits the loop of mostraModale, so the F24 window's apriComuni returns. The next
    // frmComuni() builds and loads a new picker with a fresh list.
    scarica();
}

FrmComuni *frmComuni()
{
    return Finestra::istanza<FrmComuni>();
}
