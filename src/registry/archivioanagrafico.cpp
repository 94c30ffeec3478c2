/*
 * Provides the common window of the two registry editors. It builds its widgets in twips, wires
 * the contact boxes and toolbar, and loads, saves and deletes cards in a record file. lblPosizione
 * holds the number of the card on screen: empty means a new card, which decides between append and
 * overwrite on save. Registry-specific parts come from archivio, schedaVuota, primoCampo, soggetto
 * and foglioWord. After each read or write, RicordaSchedaMostrata stores the card's number and
 * bytes. Save and delete then go through schedaAncoraPresente and schedaAncoraMostrata, so they
 * act only on that same card.
 */
#include "registry/archivioanagrafico.h"

#include "registry/casellanote.h"
#include "registry/figure.h"
#include "registry/frmemail.h"

#include "common/behaviours.h"
#include "common/keyfilters.h"
#include "common/recordeditor.h"
#include "common/recordfile.h"
#include "platform/messages.h"
#include "platform/office.h"
#include "shell/frmhelpform.h"
#include "slips/disegni.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kVerdana = QStringLiteral("Verdana");
const QString kAttenzione = QStringLiteral("Attenzione!");
const QString kErrore = QStringLiteral("Messaggio di errore");
// Appended to both failure messages, before the system's reason.
const QString kProtezione = QStringLiteral("Accertarsi che il file di archivio non abbia attributi di protezione.");

void salvataggioFallito(const schede::FileSchede &file)
{
    // Critical icon for a failed save; eliminazioneFallita reports a failed delete with the
    // information icon.
    msg::mostra(QStringLiteral("Il sistema non permette di salvare i dati.") + msg::kParagrafo + kProtezione
                    + motivoDelSistema(file),
                kErrore, msg::Icona::Critica, msg::Pulsanti::Ok, true);
}

void eliminazioneFallita(const schede::FileSchede &file)
{
    msg::mostra(QStringLiteral("Impossibile eliminare la scheda.") + msg::kParagrafo + kProtezione
                    + motivoDelSistema(file),
                kErrore, msg::Icona::Informazione, msg::Pulsanti::Ok, true);
}

} // namespace

ArchivioAnagrafico::ArchivioAnagrafico(const QString &nome)
    : Finestra(nome)
{
    // Fixed-size dialog on a grey background; all children are placed in twips.
    impostaDialogoFisso(this);
    impostaSfondo(this, colore::grigio);
}

// ---- Layout helpers --------------------------------------------------------

CasellaTesto *ArchivioAnagrafico::casella(QWidget *genitore, const QString &nome, int x, int y, int larghezza,
                                          int limite, double punti)
{
    // Bold Verdana box with a character limit, 330 twips high for fonts above 9 points and 300
    // otherwise.
    auto *c = new CasellaTesto(nome, genitore);
    c->setFont(carattere(kVerdana, punti, true));
    impostaSfondo(c, colore::bianco);
    impostaColoreTesto(c, colore::nero);
    c->impostaLimite(limite);
    posizionaTwip(c, x, y, larghezza, punti > 9 ? 330 : 300);
    return c;
}

Etichetta *ArchivioAnagrafico::didascalia(QWidget *genitore, const QString &nome, const QString &testo, int x,
                                          int y, double punti, bool grassetto)
{
    auto *e = new Etichetta(nome, testo, genitore);
    e->setFont(carattere(kVerdana, punti, grassetto));
    impostaColoreTesto(e, colore::blu);
    // Sized to its text first, since posizionaTwip is given only the position here.
    e->adjustSize();
    posizionaTwip(e, x, y);
    return e;
}

Pulsante *ArchivioAnagrafico::pulsante(QWidget *genitore, const QString &nome, const QPixmap &figura, int x, int y,
                                       int lato, const QString &suggerimento)
{
    auto *b = new Pulsante(nome, QString(), genitore);
    posizionaTwip(b, x, y, lato, lato);
    b->setIcon(QIcon(figura));
    // The icon is 8 pixels smaller than the button on each side; qMax keeps it at least 1 pixel
    // for very small buttons.
    b->setIconSize(QSize(qMax(1, b->width() - 8), qMax(1, b->height() - 8)));
    b->setToolTip(suggerimento);
    b->setCursor(cursoreMano());
    return b;
}

QWidget *ArchivioAnagrafico::riquadro(QWidget *genitore, const QString &nome, const QColor &c, int x, int y, int l,
                                      int a)
{
    auto *p = new QWidget(genitore);
    p->setObjectName(nome);
    impostaSfondo(p, c);
    posizionaTwip(p, x, y, l, a);
    return p;
}

void ArchivioAnagrafico::costruisciContatti(int x, int y, int larghezza, int altezza, int larghezzaSinistra,
                                            int xDestra, int larghezzaDestra)
{
    picCont02 = riquadro(picContainer, QStringLiteral("picCont02"), colore::grigioChiaro, x, y, larghezza, altezza);
    const int lato = 330;
    // Four rows share the panel height after a 120 twip margin. Example: altezza 2520 gives passo
    // 600 and label rows at y 60, 660, 1260 and 1860.
    const int passo = (altezza - 120) / 4;
    const QPixmap telefono = figureregistro::disegno(figureregistro::Figura::Telefono, px(lato) - 8, px(lato) - 8);
    const QPixmap busta = figureregistro::disegno(figureregistro::Figura::Busta, px(lato) - 8, px(lato) - 8);
    const QPixmap controlla = disegni::disegno(disegni::Figura::Controlla, px(lato) - 8, px(lato) - 8);
    const QString chiama = QStringLiteral(" Chiama ");
    const QString verifica = QStringLiteral(" Controlla ");

    // The members are held by reference so that the lambda below stores each new box and button
    // straight into txtCas, cmdCasa and the rest.
    struct Voce
    {
        CasellaTesto *&casella;
        Pulsante *&pulsante;
        const char *nome;
        const char *nomePulsante;
        const char *etichetta;
        int limite;
        const QPixmap *figura;
        const QString *suggerimento;
    };
    const QString invia = QStringLiteral(" Invia ");
    // The four phone numbers share the telephone picture and the " Chiama " tip; the right column
    // mixes mail and three checkers.
    Voce sinistra[] = {
        {txtCas, cmdCasa, "txtCas", "cmdCasa", "Tel. casa", 20, &telefono, &chiama},
        {txtUff, cmdUff, "txtUff", "cmdUff", "Tel. ufficio", 20, &telefono, &chiama},
        {txtFax, cmdFax, "txtFax", "cmdFax", "Fax", 20, &telefono, &chiama},
        {txtCel, cmdCello, "txtCel", "cmdCello", "Cellulare", 20, &telefono, &chiama},
    };
    Voce destra[] = {
        {txtEma, cmdEmail, "txtEma", "cmdEmail", "E-mail", 50, &busta, &invia},
        {txtIva, cmdCheckIva, "txtIva", "cmdCheckIva", "Partita IVA", 11, &controlla, &verifica},
        {txtCodFisc, cmdCheckFisc, "txtCodFisc", "cmdCheckFisc", "Codice fiscale", 16, &controlla, &verifica},
        {txtCarta, cmdCarta, "txtCarta", "cmdCarta", "Carta di credito", 16, &controlla, &verifica},
    };
    auto colonna = [&](Voce *voci, int xc, int lc) {
        for (int i = 0; i < 4; ++i) {
            Voce &v = voci[i];
            const int yr = 60 + i * passo;
            // v.nome + 3 skips "txt", so "txtCas" gives the label "lblCas".
            auto *e = didascalia(picCont02, QStringLiteral("lbl") + QLatin1String(v.nome + 3),
                                 QString::fromUtf8(v.etichetta), xc, yr);
            e->setObjectName(QStringLiteral("lbl") + QLatin1String(v.nome + 3));
            // The box sits 210 twips below its label; its button is 60 twips to the right of the
            // box and 15 twips higher.
            v.casella = casella(picCont02, QLatin1String(v.nome), xc, yr + 210, lc, v.limite);
            v.pulsante = pulsante(picCont02, QLatin1String(v.nomePulsante), *v.figura, xc + lc + 60, yr + 195, lato,
                                  *v.suggerimento);
            // Starts disabled; AbilitaPulsante in collegaComuni then ties each button to its box's
            // text.
            v.pulsante->setEnabled(false);
        }
    };
    colonna(sinistra, 120, larghezzaSinistra);
    colonna(destra, xDestra, larghezzaDestra);
}

void ArchivioAnagrafico::costruisciStrumenti()
{
    // Every tool button is made at 0,0 with a 420 twip side, and lblPosizione without any
    // geometry; nothing here places them.
    const int lato = 420;
    auto d = [](disegni::Figura f) { return disegni::disegno(f, px(420) - 10, px(420) - 10); };
    cmdPrimo = pulsante(this, QStringLiteral("cmdPrimo"), d(disegni::Figura::Primo), 0, 0, lato,
                        QStringLiteral(" Prima scheda "));
    cmdIndietro = pulsante(this, QStringLiteral("cmdIndietro"), d(disegni::Figura::Indietro), 0, 0, lato,
                           QStringLiteral(" Scheda precedente "));
    lblPosizione = new Etichetta(QStringLiteral("lblPosizione"), QString(), this);
    lblPosizione->setFont(carattere(kVerdana, 9.75));
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setFrameShape(QFrame::Box);
    impostaSfondo(lblPosizione, colore::grigioChiaro);
    impostaColoreTesto(lblPosizione, colore::nero);
    cmdAvanti = pulsante(this, QStringLiteral("cmdAvanti"), d(disegni::Figura::Avanti), 0, 0, lato,
                         QStringLiteral(" Scheda successiva "));
    cmdUltimo = pulsante(this, QStringLiteral("cmdUltimo"), d(disegni::Figura::Ultimo), 0, 0, lato,
                         QStringLiteral(" Ultima scheda "));
    cmdNuovo = pulsante(this, QStringLiteral("cmdNuovo"), d(disegni::Figura::Nuovo), 0, 0, lato,
                        QStringLiteral(" Nuovo "));
    cmdSalva = pulsante(this, QStringLiteral("cmdSalva"), d(disegni::Figura::Salva), 0, 0, lato,
                        QStringLiteral(" Salva "));
    cmdTrova = pulsante(this, QStringLiteral("cmdTrova"), d(disegni::Figura::Cerca), 0, 0, lato,
                        QStringLiteral(" Trova "));
    cmdWord = pulsante(this, QStringLiteral("cmdWord"),
                       figureregistro::disegno(figureregistro::Figura::Documento, px(420) - 10, px(420) - 10), 0, 0,
                       lato, QStringLiteral(" Esporta scheda in MS Word "));
    cmdGuida = pulsante(this, QStringLiteral("cmdGuida"), d(disegni::Figura::Guida), 0, 0, lato,
                        QStringLiteral(" Guida "));
    cmdBackup = pulsante(this, QStringLiteral("cmdBackup"), d(disegni::Figura::Backup), 0, 0, lato,
                         QStringLiteral(" Backup archivio "));
    cmdElimina = pulsante(this, QStringLiteral("cmdElimina"), d(disegni::Figura::Elimina), 0, 0, lato,
                          QStringLiteral(" Elimina scheda "));
    // Shows the close picture; ChiudiFinestra in collegaComuni wires it to close the window.
    cmdTools = pulsante(this, QStringLiteral("cmdTools"), d(disegni::Figura::Chiudi), 0, 0, lato,
                        QStringLiteral(" Chiudi "));
}

// ---- Behaviours ------------------------------------------------------------

void ArchivioAnagrafico::collegaComuni()
{
    // Focus colours, the Enter order and the keys of the contact boxes.
    const QList<CasellaTesto *> catena = {txtCas, txtUff, txtFax, txtCel, txtEma, txtIva, txtCodFisc, txtCarta};
    // Enter moves along the chain; the last box, txtCarta, hands on to the notes.
    for (int i = 0; i < catena.size(); ++i) {
        CasellaTesto *c = catena.at(i);
        QWidget *dopo = i + 1 < catena.size() ? static_cast<QWidget *>(catena.at(i + 1)) : txtNot;
        EvidenziaCampo(c, colore::bianco);
        // Partita IVA and card number accept digits only, each with its own warning; the tax code
        // gets the upper-case filter; the rest only move on.
        if (c == txtIva)
            FiltroCifre(c, dopo, {QStringLiteral("Inserire il numero di partita IVA digitando solo caratteri numerici."),
                                  QStringLiteral("Attenzione: valore non valido"), msg::Icona::Informazione});
        else if (c == txtCarta)
            FiltroCifre(c, dopo, {QStringLiteral("Inserire il numero della carta di credito digitando solo caratteri "
                                                 "numerici senza spazi o trattini."),
                                  QStringLiteral("Attenzione: valore errato"), msg::Icona::Informazione});
        else if (c == txtCodFisc)
            FiltroMaiuscole(c, dopo);
        else
            c->alTasto = [dopo](int &car) { CampoSuccessivo(dopo, car); };
    }
    // The notes get the focus colour but no key handler, so Enter stays inside them.
    EvidenziaCampo(txtNot, colore::bianco);

    // The buttons beside the boxes follow their text.
    AbilitaPulsante({txtCas}, cmdCasa);
    // One box per button: each button follows its own box's text.
    AbilitaPulsante({txtUff}, cmdUff);
    AbilitaPulsante({txtFax}, cmdFax);
    AbilitaPulsante({txtCel}, cmdCello);
    AbilitaPulsante({txtEma}, cmdEmail);
    AbilitaPulsante({txtIva}, cmdCheckIva);
    AbilitaPulsante({txtCodFisc}, cmdCheckFisc);
    AbilitaPulsante({txtCarta}, cmdCarta);
    // Then the tax-code mask.
    connect(txtCodFisc, &QLineEdit::textChanged, this, [this] {
        // FiltroCodFisc gives the masked text and reports whether it replaced anything. The text
        // is written back only when it differs, and setText fires textChanged again on the masked
        // text. The cursor then moves to the end.
        bool sostituito = false;
        const QString mascherato = FiltroCodFisc(txtCodFisc, txtCodFisc->text(), &sostituito);
        if (!sostituito)
            return;
        if (mascherato != txtCodFisc->text())
            txtCodFisc->setText(mascherato);
        txtCodFisc->setCursorPosition(int(txtCodFisc->text().size()));
    });

    // Dial, mail, checkers.
    connect(cmdCasa, &QPushButton::clicked, this,
            [this] { ComponiNumero(txtCas, QStringLiteral("Non è stato specificato il numero di telefono.")); });
    connect(cmdUff, &QPushButton::clicked, this,
            [this] { ComponiNumero(txtUff, QStringLiteral("Non è stato specificato il numero di telefono.")); });
    connect(cmdFax, &QPushButton::clicked, this,
            [this] { ComponiNumero(txtFax, QStringLiteral("Non è stato specificato il numero di fax.")); });
    connect(cmdCello, &QPushButton::clicked, this,
            [this] { ComponiNumero(txtCel, QStringLiteral("Non è stato specificato il numero di cellulare.")); });
    connect(cmdEmail, &QPushButton::clicked, this, [this] { ScriviEmail(); });
    connect(cmdCheckIva, &QPushButton::clicked, this, [this] { apriControlloIva(); });
    connect(cmdCheckFisc, &QPushButton::clicked, this, [this] { apriControlloCF(); });
    connect(cmdCarta, &QPushButton::clicked, this, [this] { apriControlloCarta(); });

    // Tools.
    connect(cmdPrimo, &QPushButton::clicked, this, [this] { NavigaSchede(Verso::Primo); });
    connect(cmdIndietro, &QPushButton::clicked, this, [this] { NavigaSchede(Verso::Precedente); });
    connect(cmdAvanti, &QPushButton::clicked, this, [this] { NavigaSchede(Verso::Successivo); });
    connect(cmdUltimo, &QPushButton::clicked, this, [this] { NavigaSchede(Verso::Ultimo); });
    connect(cmdNuovo, &QPushButton::clicked, this, [this] { NuovaScheda(); });
    connect(cmdSalva, &QPushButton::clicked, this, [this] { SalvaScheda(); });
    connect(cmdTrova, &QPushButton::clicked, this, [this] { apriElenco(); });
    connect(cmdWord, &QPushButton::clicked, this, [this] { EsportaWord(); });
    connect(cmdGuida, &QPushButton::clicked, this, [this] { apriGuida(); });
    connect(cmdBackup, &QPushButton::clicked, this, [this] { apriBackup(); });
    connect(cmdElimina, &QPushButton::clicked, this, [this] { EliminaScheda(); });
    // ChiudiFinestra wires cmdTools to close this window.
    ChiudiFinestra(cmdTools, this);
}

// ---- The card on screen ----------------------------------------------------

void ArchivioAnagrafico::caricaScheda(const schede::Scheda &scheda)
{
    // CaricaScheda fills the boxes from the card; the notes are set apart through the notes box's
    // own method, without blanks.
    CaricaScheda(this, scheda);
    txtNot->impostaTestoScheda(schede::senzaBlank(scheda.valore(QStringLiteral("Not"))));
}

void ArchivioAnagrafico::raccogliScheda(schede::Scheda &scheda)
{
    RaccogliScheda(this, scheda);
    // The notes are stored under "Not" after the generic fields are collected.
    scheda.imposta(QStringLiteral("Not"), txtNot->testoScheda());
}

// ---- Store operations ------------------------------------------------------

void ArchivioAnagrafico::NavigaSchede(Verso verso)
{
    // The target comes from the label: with "5" shown, Precedente asks for 4 and Successivo for 6.
    // Ultimo leaves 0 and is resolved once the count is known.
    qint64 n = 0;
    switch (verso) {
    case Verso::Primo: n = 1; break;
    case Verso::Precedente: n = numeroPosizione(lblPosizione) - 1; break;
    case Verso::Successivo: n = numeroPosizione(lblPosizione) + 1; break;
    case Verso::Ultimo: break;
    }

    const auto file = archivio();
    // A registry that is there but cannot be opened is not empty: the window
    // says so and stays as it is. A missing one counts as empty.
    if (!apriOAvvisa(*file))
        return;
    const qint64 conteggio = file->numeroSchede();
    // An empty registry: Successivo and Primo/Ultimo each warn, in different words. Precedente
    // stays silent, because EliminaScheda calls it after removing the last card. Either way a
    // blank new card is shown.
    if (conteggio == 0) {
        file->chiudi();
        if (verso == Verso::Successivo)
            msg::mostra(QStringLiteral("L'archivio non contiene alcuna scheda."), kAttenzione,
                        msg::Icona::Esclamazione);
        else if (verso != Verso::Precedente)
            msg::mostra(QStringLiteral("L'archivio non contiene nessuna scheda."), kAttenzione,
                        msg::Icona::Esclamazione);
        lblPosizione->clear();
        NuovaScheda();
        return;
    }
    // Clamps into 1..conteggio. With 10 cards, Successivo from 10 stays on 10 and Precedente from
    // 1 stays on 1.
    if (verso == Verso::Ultimo || n > conteggio)
        n = conteggio;
    if (n < 1)
        n = 1;
    const auto scheda = schedaVuota();
    QByteArray byte;
    // Read and decode must both succeed. The file is closed either way, and on failure the window
    // keeps what it showed.
    const bool letta = file->leggi(n, &byte) && scheda->decodifica(byte);
    file->chiudi();
    if (!letta)
        return;
    lblPosizione->setText(testoPosizione(n));
    caricaScheda(*scheda);
    // Records the number and bytes, which later save and delete compare against the registry.
    RicordaSchedaMostrata(this, n, byte);
}

void ArchivioAnagrafico::NuovaScheda()
{
    // Clearing the label is what makes the next save append instead of overwrite.
    SvuotaScheda(this);
    lblPosizione->clear();
    primoCampo()->setFocus(Qt::OtherFocusReason);
}

void ArchivioAnagrafico::SalvaScheda()
{
    // The first field is required; blanks alone do not count.
    if (schede::senzaBlank(primoCampo()->text()).isEmpty()) {
        msg::mostra(QStringLiteral("E' necessario compilare il primo campo relativo all'") + soggetto()
                        + QStringLiteral("."),
                    QStringLiteral("Salvataggio non applicabile"), msg::Icona::Esclamazione);
        primoCampo()->setFocus(Qt::OtherFocusReason);
        return;
    }

    // Notes the card's field could not keep whole (another program's line
    // breaks take two bytes each here) are not cut without a word.
    if (const int oltre = txtNot->eccedenza(); oltre > 0) {
        msg::mostra(QStringLiteral("Le note sono troppo lunghe per essere salvate nella scheda, che ne contiene al "
                                   "massimo %1 caratteri contando ogni a capo come due: accorciarle di almeno %2 e "
                                   "salvare di nuovo.")
                        .arg(txtNot->limite())
                        .arg(oltre == 1 ? QStringLiteral("un carattere") : QStringLiteral("%1 caratteri").arg(oltre)),
                    QStringLiteral("Salvataggio non applicabile"), msg::Icona::Esclamazione);
        txtNot->setFocus(Qt::OtherFocusReason);
        return;
    }

    const auto file = archivio();
    // A card counts as loaded only if the label shows a number.
    const bool caricata = !lblPosizione->text().isEmpty();
    // The registry of a loaded card is not made anew when it has gone.
    if (caricata && !schedaAncoraPresente(this, *file, numeroPosizione(lblPosizione)))
        return;
    // Opened before counting, so the new card's number comes from the file's current count.
    if (!file->apri())
        return salvataggioFallito(*file);
    const qint64 conteggio = file->numeroSchede();
    const auto scheda = schedaVuota();
    raccogliScheda(*scheda);

    if (!caricata) {
        // A new card is appended and takes its number once it is stored.
        const qint64 n = conteggio + 1;
        const QByteArray byte = scheda->codifica();
        // On a failed write the label stays empty, so the next save tries to append again.
        if (!file->scrivi(n, byte))
            return salvataggioFallito(*file);
        lblPosizione->setText(testoPosizione(n));
        RicordaSchedaMostrata(this, n, byte);
        msg::mostra(QStringLiteral("L'") + soggetto() + QStringLiteral(" n.") + lblPosizione->text()
                        + QStringLiteral(" è stato inserito in archivio."),
                    QStringLiteral("Salvataggio terminato"), msg::Icona::Informazione);
        return;
    }

    const qint64 n = numeroPosizione(lblPosizione);
    // Only over the card on screen: not over one that took its place,
    // changed meanwhile or is no longer in the registry. The window keeps
    // what was typed, whatever the reason.
    if (!schedaAncoraMostrata(this, *file, n))
        return;
    // Overwrites in place at the same number; the label is left unchanged.
    const QByteArray byte = scheda->codifica();
    if (!file->scrivi(n, byte))
        return salvataggioFallito(*file);
    RicordaSchedaMostrata(this, n, byte);
    msg::mostra(QStringLiteral("Le modifiche apportate all'") + soggetto() + QStringLiteral(" n.")
                    + lblPosizione->text() + QStringLiteral(" sono state inserite in archivio."),
                QStringLiteral("Salvataggio terminato"), msg::Icona::Informazione);
}

void ArchivioAnagrafico::EliminaScheda()
{
    // An empty label means the card was never stored, so there is nothing to delete.
    if (lblPosizione->text().isEmpty()) {
        msg::mostra(QStringLiteral("La cancellazione può essere applicata soltanto ad una scheda già presente in "
                                   "archivio.")
                        + msg::kParagrafo
                        + QStringLiteral("Se si vuole semplicemente vuotare tutti i campi di testo, fare clic su Nuovo."),
                    QStringLiteral("Operazione non applicabile"), msg::Icona::Informazione);
        return;
    }
    if (msg::mostra(QStringLiteral("Si vuole proprio cancellare l'") + soggetto() + QStringLiteral(" n.")
                        + lblPosizione->text() + QStringLiteral("?"),
                    QStringLiteral("Conferma eliminazione scheda"), msg::Icona::Domanda, msg::Pulsanti::SiNo)
        != msg::Risposta::Si)
        return;

    // Only the confirmed card goes: not a card that another took the place
    // of, nor one no longer in the registry.
    const auto file = archivio();
    const qint64 n = numeroPosizione(lblPosizione);
    if (!schedaAncoraPresente(this, *file, n))
        return;
    // Opening may fail; then eliminata is false and the failure message is shown.
    const bool aperto = file->apri();
    if (aperto && n >= 1 && !schedaAncoraMostrata(this, *file, n))
        return;
    const bool eliminata = aperto && file->elimina(n);
    file->chiudi();
    if (!eliminata)
        return eliminazioneFallita(*file);
    // Shows the card before the deleted one. Deleting 5 shows 4; deleting 1 asks for 0, which is
    // clamped to 1. Deleting the only card leaves an empty registry, and a blank card appears
    // without a warning.
    NavigaSchede(Verso::Precedente);
    msg::mostra(QStringLiteral("La scheda è stata rimossa dall'archivio."), QStringLiteral("Cancellazione terminata"),
                msg::Icona::Informazione);
}

// ---- Dial, mail, export, help ----------------------------------------------

void ArchivioAnagrafico::ComponiNumero(QLineEdit *numero, const QString &seVuoto)
{
    // A blank number gets a message and the focus instead of a call.
    const QString n = schede::senzaBlank(numero->text());
    if (n.isEmpty()) {
        msg::mostra(seVuoto, QStringLiteral("Dati incompleti"), msg::Icona::Esclamazione);
        numero->setFocus(Qt::OtherFocusReason);
        return;
    }
    // One call at a time: a click while the desktop is at it calls nobody.
    if (inAttesaDesktop())
        return;
    // Delivered calls stay silent. Any other outcome reports a failed connection, and
    // NessunaRisposta adds the desktop's missing-reply explanation.
    office::servizio().chiama(n, RispostaAttesa<shell::Esito>(this, [](shell::Esito esito) {
        if (esito == shell::Esito::Consegnato)
            return;
        QString testo = QStringLiteral("Impossibile stabilire una connessione telefonica.");
        if (esito == shell::Esito::NessunaRisposta)
            testo += msg::kParagrafo + shell::senzaRispostaDelDesktop(QStringLiteral("le chiamate"));
        msg::mostra(testo, kErrore, msg::Icona::Critica);
    }));
}

void ArchivioAnagrafico::ScriviEmail()
{
    const QString indirizzo = schede::senzaBlank(txtEma->text());
    if (indirizzo.isEmpty()) {
        msg::mostra(QStringLiteral("Impossibile lanciare il programma predefinito per la gestione della posta "
                                   "elettronica in quanto non è stato specificato l'indirizzo e-mail."),
                    QStringLiteral("Attenzione: dati incompleti"), msg::Icona::Esclamazione);
        txtEma->setFocus(Qt::OtherFocusReason);
        return;
    }
    FrmEmail *composer = frmEmail();
    // The composer opens modal with the trimmed address already filled in.
    composer->txtIndirizzo->setText(indirizzo);
    composer->mostraModale();
}

void ArchivioAnagrafico::EsportaWord()
{
    // Passes two callbacks: one builds the sheet, the other refuses the export, with a message,
    // while the first field is blank.
    word::EsportaSchedaWord(this, [this] { return foglioWord(); },
                            [this] {
                                if (!schede::senzaBlank(primoCampo()->text()).isEmpty())
                                    return true;
                                msg::mostra(QStringLiteral("E' necessario compilare il primo campo relativo all'")
                                                + soggetto() + QStringLiteral("."),
                                            QStringLiteral("Esportazione in MS Word non applicabile"),
                                            msg::Icona::Esclamazione);
                                primoCampo()->setFocus(Qt::OtherFocusReason);
                                return false;
                            });
}

void ArchivioAnagrafico::apriGuida()
{
    MostraGuida(titoloGuida(), paragrafiGuida());
}

QString ArchivioAnagrafico::titoloGuida()
{
    return QStringLiteral("Anagrafica intestatari ed esecutori");
}

QStringList ArchivioAnagrafico::paragrafiGuida()
{
    return {
        QStringLiteral("L'applicativo Anagrafica è composto da due distinte rubriche elettroniche che consentono di "
                       "archiviare i dati relativi agli intestatari e agli esecutori abituali per poterli poi "
                       "importare quando si registra un nuovo versamento nella schermata del cedolarino."),
        QStringLiteral("Sono presenti vari campi nei quali inserire cognome e nome della persona, denominazione "
                       "dell'azienda, indirizzo, numeri di telefono, e-mail, numero di conto corrente eccetera. Ogni "
                       "scheda può essere corredata di eventuali annotazioni."),
        QStringLiteral("E' possibile scorrere i vari record dal primo all'ultimo e viceversa oppure visualizzare una "
                       "lista dei nominativi presenti in archivio selezionando uno dei diversi criteri di ricerca "
                       "disponibili."),
        QStringLiteral("L'applicativo permette, inoltre, di inviare un messaggio e-mail al nominativo selezionato "
                       "lanciando automaticamente il software predefinito per la gestione della posta elettronica con "
                       "la comodità di trovare già trascritto l'indirizzo e-mail nella relativa casella. Si può anche "
                       "effettuare una chiamata telefonica via modem facendo clic sul bottone accanto al numero "
                       "prescelto."),
        QStringLiteral("Infine, i campi relativi ai numeri di partita IVA, codice fiscale e carta di credito sono "
                       "affiancati da pulsanti che consentono di controllare la validità dei dati inseriti. Una "
                       "finestra di messaggio ci informerà sull'esito della verifica. Se il numero di partita IVA è "
                       "esatto, ci verrà anche fornito l'indicazione dell'Ufficio provinciale che lo ha rilasciato."),
        QStringLiteral("Ciascuna scheda anagrafica può essere esportata in un file di Microsoft Word ed è anche "
                       "possibile effettuare il backup dell'intero archivio."),
    };
}

// Fills controls by object name, trying a line box first and then a plain text box. Names matching
// neither are skipped. findChild searches all descendants, and the first match wins.
void ScriviCampi(QWidget *finestra, const QList<QPair<QString, QString>> &campi)
{
    for (const auto &campo : campi) {
        if (auto *e = finestra->findChild<QLineEdit *>(campo.first))
            e->setText(campo.second);
        else if (auto *p = finestra->findChild<QPlainTextEdit *>(campo.first))
            p->setPlainText(campo.second);
    }
}
