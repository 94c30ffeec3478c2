/*
 * Composes an e-mail in a fixed-size window and hands it to the desktop's mail program as a mailto
 * URL. indirizzoMailto turns the five texts into that URL, and InviaMailto passes it to
 * shell::servizio().apriUrl with a callback. FrmEmail::Invia drives the send: it disables the
 * panel and sends the boxes' texts. When the callback reports the outcome, it either calls scarica
 * or re-enables the form and explains the failure.
 */
#include "registry/frmemail.h"

#include "registry/figure.h"

#include "common/behaviours.h"
#include "platform/messages.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

// QUrl::toPercentEncoding encodes the text as UTF-8 and escapes every byte outside letters, digits
// and "-._~". So a space becomes %20, and an "&" or "=" inside a value cannot split the query.
QByteArray codificato(const QString &testo)
{
    return QUrl::toPercentEncoding(testo);
}

// A header field is one line: a CR or LF in it would start a header of its
// own in the message the mail program builds.
QString unaRiga(QString testo)
{
    testo.remove(QLatin1Char('\r'));
    testo.remove(QLatin1Char('\n'));
    return testo;
}

} // namespace

QUrl indirizzoMailto(const QString &destinatario, const QString &oggetto, const QString &corpo,
                     const QString &copia, const QString &copiaNascosta)
{
    QString testoCorpo = corpo;
    // Line breaks in the body become CR LF in three steps, and their order matters. "a CR LF b CR
    // c LF" first becomes "a LF b LF c LF" and then "a CR LF b CR LF c CR LF". Turning LF into CR
    // LF first would make the original CR LF into CR CR LF.
    testoCorpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    testoCorpo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    testoCorpo.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));

    // The header values lose their line breaks, while the body keeps its own, encoded as %0D%0A.
    const QString testoOggetto = unaRiga(oggetto), testoCopia = unaRiga(copia),
                  testoCopiaNascosta = unaRiga(copiaNascosta);
    QByteArray query;
    // Parameters go out in this order, an empty one is left out, and each later part is joined
    // with "&". A subject "Ciao a tutti" with everything else empty gives the query
    // "Subject=Ciao%20a%20tutti".
    const std::pair<const char *, const QString *> parti[] = {
        {"Subject", &testoOggetto}, {"Body", &testoCorpo}, {"CC", &testoCopia}, {"BCC", &testoCopiaNascosta}};
    for (const auto &[nome, valore] : parti) {
        if (valore->isEmpty())
            continue;
        query += (query.isEmpty() ? "" : "&") + QByteArray(nome) + '=' + codificato(*valore);
    }

    QByteArray encoded = "mailto:" + codificato(unaRiga(destinatario));
    // "@" may stay as it is in the address.
    encoded.replace("%40", "@");
    if (!query.isEmpty())
        encoded += '?' + query;
    // StrictMode makes fromEncoded return an invalid QUrl for a malformed string instead of
    // repairing it.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

void InviaMailto(const QString &destinatario, const QString &oggetto, const QString &corpo,
                 const QString &copia, const QString &copiaNascosta, shell::Risposta fatto)
{
    // The outcome reaches the caller only through fatto; this function returns nothing.
    shell::servizio().apriUrl(indirizzoMailto(destinatario, oggetto, corpo, copia, copiaNascosta),
                              std::move(fatto));
}

// Returns the FrmEmail window from Finestra::istanza.
FrmEmail *frmEmail()
{
    return Finestra::istanza<FrmEmail>();
}

FrmEmail::FrmEmail()
    : Finestra(QStringLiteral("frmEmail"))
{
    setWindowTitle(QStringLiteral(" Invio e-mail"));
    impostaDialogoFisso(this);
    impostaSfondo(this, colore::grigio);
    // All geometry in this constructor is given in twips, through impostaDimensioneTwip and
    // posizionaTwip.
    impostaDimensioneTwip(6615, 4815);

    picPannello = new QWidget(this);
    picPannello->setObjectName(QStringLiteral("picPannello"));
    impostaSfondo(picPannello, colore::grigioChiaro);
    posizionaTwip(picPannello, 120, 120, 6375, 4500);

    const QFont verdana = carattere(QStringLiteral("Verdana"), 8.25);
    // etichetta adjusts each label to its text before placing it, so only its position is passed.
    auto etichetta = [this](const QString &nome, const QString &testo, int x, int y) {
        auto *e = new Etichetta(nome, testo, picPannello);
        e->setFont(carattere(QStringLiteral("Courier New"), 9.75));
        impostaColoreTesto(e, colore::bluMedio);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setAutoFillBackground(false);
        e->adjustSize();
        posizionaTwip(e, x, y);
        return e;
    };
    // casella makes every single-line box 375 twips tall; only the position and width vary.
    auto casella = [this, &verdana](const QString &nome, int x, int y, int l) {
        auto *c = new CasellaTesto(nome, picPannello);
        c->setFont(verdana);
        impostaSfondo(c, colore::finestraSistema);
        posizionaTwip(c, x, y, l, 375);
        return c;
    };

    lblIndirizzo = etichetta(QStringLiteral("lblIndirizzo"), QStringLiteral("A:"), 840, 300);
    txtIndirizzo = casella(QStringLiteral("txtIndirizzo"), 1200, 240, 4935);
    lblCc = etichetta(QStringLiteral("lblCc"), QStringLiteral("Cc:"), 720, 840);
    txtCC = casella(QStringLiteral("txtCC"), 1200, 780, 1995);
    lblCcn = etichetta(QStringLiteral("lblCcn"), QStringLiteral("Ccn:"), 3540, 840);
    txtCCN = casella(QStringLiteral("txtCCN"), 4140, 780, 1995);
    lblOggetto = etichetta(QStringLiteral("lblOggetto"), QStringLiteral("Oggetto:"), 120, 1380);
    txtOggetto = casella(QStringLiteral("txtOggetto"), 1200, 1320, 4935);
    lblTesto = etichetta(QStringLiteral("lblTesto"), QStringLiteral("Testo:"), 360, 1860);
    txtCorpo = new QPlainTextEdit(picPannello);
    txtCorpo->setObjectName(QStringLiteral("txtCorpo"));
    txtCorpo->setFont(verdana);
    txtCorpo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the body instead of inserting a tab character.
    txtCorpo->setTabChangesFocus(true);
    impostaSfondo(txtCorpo, colore::finestraSistema);
    posizionaTwip(txtCorpo, 1200, 1860, 4935, 1335);

    Line1 = new QFrame(picPannello);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::NoFrame);
    impostaSfondo(Line1, colore::bianco);
    // A white strip 15 twips tall that separates the fields from the button.
    posizionaTwip(Line1, 0, 3360, 6240, 15);

    cmdInvia = new Pulsante(QStringLiteral("cmdInvia"), QStringLiteral("Invia"), picPannello);
    cmdInvia->setFont(verdana);
    cmdInvia->setIcon(QIcon(figureregistro::disegno(figureregistro::Figura::Busta, px(330), px(330))));
    impostaSfondo(cmdInvia, colore::grigioChiaro);
    posizionaTwip(cmdInvia, 2280, 3540, 1695, 735);

    // Focus colours and the Enter order.
    const QList<std::pair<CasellaTesto *, QWidget *>> ordine = {
        {txtIndirizzo, txtCC}, {txtCC, txtCCN}, {txtCCN, txtOggetto}, {txtOggetto, txtCorpo}};
    // Each single-line box gets the focus highlight and an alTasto handler that calls
    // CampoSuccessivo with the next widget. successivo is copied into the lambda, so each box
    // keeps its own target. The body is a QPlainTextEdit with no alTasto, so its Enter key goes
    // through eventFilter.
    for (const auto &[c, dopo] : ordine) {
        EvidenziaCampo(c, colore::finestraSistema);
        QWidget *successivo = dopo;
        c->alTasto = [successivo](int &car) { CampoSuccessivo(successivo, car); };
    }
    EvidenziaCampo(txtCorpo, colore::finestraSistema);
    txtCorpo->installEventFilter(this);

    connect(cmdInvia, &QPushButton::clicked, this, [this] { Invia(); });
    centraSulloSchermo();
}

bool FrmEmail::eventFilter(QObject *o, QEvent *e)
{
    // Enter in the message text moves on to "Invia" and types nothing.
    if (o == txtCorpo && e->type() == QEvent::KeyPress) {
        // Only the key code is tested, so Enter with Shift or Ctrl is caught as well. Other keys
        // and other objects go on to Finestra::eventFilter.
        const int tasto = static_cast<QKeyEvent *>(e)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            cmdInvia->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return Finestra::eventFilter(o, e);
}

void FrmEmail::Invia()
{
    // While the message is being handed over, no second one goes: it could
    // still come back.
    if (inAttesaDesktop())
        return;
    // cmdInvia is a child of the panel, so neither the fields nor the button can be used until the
    // callback re-enables it.
    picPannello->setEnabled(false);
    // The body goes in as plain text, and indirizzoMailto normalizes its line breaks.
    InviaMailto(txtIndirizzo->text(), txtOggetto->text(), txtCorpo->toPlainText(), txtCC->text(), txtCCN->text(),
                RispostaAttesa<shell::Esito>(this, [this](shell::Esito esito) {
                    picPannello->setEnabled(true);
                    // Only Consegnato closes the form through scarica; any other result keeps the
                    // texts.
                    if (esito == shell::Esito::Consegnato) {
                        scarica();
                        return;
                    }
                    // Nothing took the message: it stays here to be tried again.
                    cmdInvia->setFocus(Qt::OtherFocusReason);
                    // NessunaRisposta gets the retry message. Any other outcome that is not a
                    // delivery gets the message about the missing mail program.
                    msg::mostra(esito == shell::Esito::NessunaRisposta
                                    ? QStringLiteral("Il desktop non ha indicato in tempo quale programma usare per "
                                                     "la posta elettronica: il messaggio è rimasto nella finestra, "
                                                     "riprovare tra qualche istante.")
                                    : QStringLiteral("Non è stato possibile individuare il software predefinito per "
                                                     "la gestione della posta elettronica."),
                                QStringLiteral("Invio e-mail fallito"), msg::Icona::Critica);
                }));
}
