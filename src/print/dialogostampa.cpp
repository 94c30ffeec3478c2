/*
 * Prints a form table from a print dialog and sets the dialog up when it opens.
 * PreparaDialogoStampa runs first: it fills the printer list and the two hidden margin labels.
 * StampaModulo later reads the chosen printer and those labels back. All of them work on the one
 * printer object returned by stampa::stampante(), and each failure path ends by unloading the
 * dialog.
 */
#include "print/dialogostampa.h"

#include "common/window.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "print/margini.h"

#include <QComboBox>
#include <QLabel>

bool SelezionaStampante(const QString &nome)
{
    stampa::Stampante &st = stampa::stampante();
    // With no printer installed there is nothing to match, so the current printer is left as it
    // is.
    if (st.elenco().isEmpty())
        return false;
    // rendiCorrente walks the system's list in order and stops at the first
    // exact match.
    return st.rendiCorrente(nome);
}

void AvvisaStampaImpossibile()
{
    msg::mostra(stampadialogo::kTestoErrore, stampadialogo::kTitoloErrore, msg::Icona::Critica);
}

bool PreparaDialogoStampa(Finestra *dialogo, QComboBox *stampanti, QLabel *sinistro,
                          QLabel *superiore, const QString &sezione)
{
    // The list is read once, so the check, the combo's items and the index lookup all use the same
    // snapshot.
    const QStringList elenco = stampa::stampante().elenco();
    if (!stampanti || !sinistro || !superiore || elenco.isEmpty()) {
        AvvisaStampaImpossibile();
        if (dialogo)
            dialogo->scarica();
        return false;
    }

    // Cleared first so that loading the dialog again does not add the names twice.
    stampanti->clear();
    stampanti->addItems(elenco);
    // indexOf gives -1 when the current printer is not listed; the combo then falls back to the
    // first entry.
    const int i = elenco.indexOf(stampa::stampante().corrente());
    stampanti->setCurrentIndex(i >= 0 ? i : 0);

    sinistro->setText(margini::leggi(sezione, margini::kSinistro));
    superiore->setText(margini::leggi(sezione, margini::kSuperiore));
    return true;
}

void StampaModulo(Finestra *dialogo, QComboBox *stampanti, QLabel *sinistro, QLabel *superiore,
                  stampa::Orientamento orientamento, const QList<modulo::Voce> &tabella,
                  const modulo::Sorgente &sorgente,
                  const std::function<void(const modulo::Eccedenza &)> &avvisoCampoLungo)
{
    // A value longer than its boxes would print a wrong figure on the form.
    const QList<modulo::Eccedenza> lunghi = modulo::campiTroppoLunghi(tabella, sorgente);
    // Only the first over-long value is reported, and nothing has been sent to the printer yet.
    if (!lunghi.isEmpty()) {
        avvisoCampoLungo(lunghi.first());
        dialogo->scarica();
        return;
    }

    stampa::Stampante &st = stampa::stampante();
    // The result is ignored: when the name no longer matches, the printer that was current stays
    // in use.
    SelezionaStampante(stampanti->currentText());
    st.impostaFormato(stampa::kFormatoLegal);
    st.impostaOrientamento(orientamento);
    st.impostaScala(stampa::Scala::Centimetri);

    modulo::Contesto contesto;
    contesto.sinistro = CentimetriMargine(sinistro->text());
    contesto.superiore = static_cast<float>(CentimetriMargine(superiore->text()));
    contesto.fermaAlPrimoErrore = false;

    dialogo->setCursor(Qt::WaitCursor);
    modulo::disegna(tabella, sorgente, contesto);
    dialogo->unsetCursor();

    // A document that fails to end is reported unless the user cancelled it, so a cancel stays
    // silent.
    if (!st.fineDocumento() && !st.annullatoDallUtente())
        AvvisaStampaImpossibile();
    dialogo->scarica();
}
