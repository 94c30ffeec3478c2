/*
 * Sets up the VAT number checker on DialogoControllo from a filled ModelloControllo, then adds
 * what the base leaves to it: the key filter, the length check on the button and the result
 * message. controlla refuses an empty or short number. Otherwise controllaPartitaIva asks
 * VerificaPartitaIva for its outcome and reports it. Both methods end with tornaAllaCasella.
 */
#include "registry/frmcalciva.h"

#include "common/recordfile.h"
#include "platform/messages.h"
#include "registry/controllonumeri.h"

namespace {

// A line of dashes, placed above and below the heading paragraph of the guide.
const QString kRegola = QStringLiteral("-----------------------------------");

// Fills every setting the base reads when it builds the window. limite is 11, the digit count
// controlla requires. The guide is a list of paragraphs in display order.
ModelloControllo modello()
{
    ModelloControllo m;
    m.nomeFinestra = QStringLiteral("frmCalcIva");
    m.titolo = QStringLiteral(" Controllo partita IVA");
    m.dimensioneTwip = QSize(6750, 5520);
    m.nomeIstruzioni = QStringLiteral("lblInstruct");
    m.istruzioni = QStringLiteral("Inserire il numero di partita IVA e premere il pulsante di controllo.");
    m.nomeCasella = QStringLiteral("txtIva");
    m.limite = 11;
    m.grassetto = true;
    m.nomePulsante = QStringLiteral("cmdCalcolaIva");
    m.suggerimentoPulsante = QStringLiteral(" Fare clic per effettuare il controllo ");
    m.iconeSulClic = true;
    m.logo = disegniControllo::Logo::PartitaIva;
    m.nomeNumero = QStringLiteral("partita IVA");
    m.titoloGuida = QStringLiteral("Controllo del numero di partita IVA");
    m.guida = {
        QStringLiteral("La funzione per verificare la correttezza del numero di partita IVA è accessibile negli "
                       "archivi anagrafici degli intestatari e degli esecutori attraverso il pulsante che affianca "
                       "la casella Partita IVA."),
        QStringLiteral("Tale funzione va utilizzata immettendo il numero nell'apposita casella di testo e premendo "
                       "il pulsante che serve ad effettuare il controllo. Così facendo si ottiene una finestra di "
                       "messaggio che ci informa sull'esito della verifica. Se il numero è esatto, ci verrà fornito "
                       "anche l'indicazione dell'Ufficio IVA che lo ha rilasciato."),
        QStringLiteral("Una volta effettuato il controllo, è possibile copiare il numero di partita IVA negli "
                       "Appunti di Windows con un clic sull'icona a destra della casella di testo. L'icona del "
                       "foglio vuoto a sinistra della stessa casella permette invece di cancellare il numero "
                       "corrente per effettuare un nuovo controllo."),
        kRegola + QStringLiteral("\r\nUno sguardo al numero di partita IVA\r\n") + kRegola,
        QStringLiteral("Il numero della partita IVA viene rilasciato dall'ufficio provinciale competente al "
                       "momento dell'apertura della posizione IVA quando si intraprende un'attività economica, sia "
                       "di tipo autonomo, sia di tipo imprenditoriale."),
        QStringLiteral("Il codice della partita IVA è formato da 11 caratteri numerici di cui i primi sette "
                       "individuano il contribuente attraverso un numero progressivo, i successivi tre individuano "
                       "la provincia dove ha sede l'Ufficio IVA che attribuisce la partita, l'ultimo è un carattere "
                       "di controllo."),
        QStringLiteral("Da febbraio 1999 le ditte individuali e le società di persone possono chiedere ed ottenere "
                       "l'attribuzione del numero di partita IVA presso le Camere di commercio, all'atto "
                       "dell'iscrizione nel registro delle imprese. Il numero di partita IVA rilasciato dalla "
                       "Camera di commercio ha la stessa validità del tesserino rilasciato dagli uffici "
                       "finanziari."),
    };
    return m;
}

// Shows the warning under the fixed title used for a missing or short value.
void mancante(const QString &testo)
{
    msg::mostra(testo, QStringLiteral("Attenzione: parametro mancante"), msg::Icona::Esclamazione);
}

} // namespace

FrmCalcIva::FrmCalcIva()
    : DialogoControllo(modello())
{
    // The form-named pointers are bound to the widgets the base has already built from the model,
    // and the other methods reach the widgets only through these names.
    lblInstruct = m_istruzioni;
    txtIva = m_casella;
    cmdCalcolaIva = m_pulsante;
}

// Receives the typed character by reference. Backspace (8) and the ten digits pass unchanged. Any
// other character shows a warning and is replaced by 0 for the caller.
void FrmCalcIva::tasto(int &c)
{
    if (c == 8 || (c >= '0' && c <= '9'))
        return;
    msg::mostra(QStringLiteral("Digitare solo caratteri numerici."), QStringLiteral("Attenzione!"),
                msg::Icona::Esclamazione);
    c = 0;
}

void FrmCalcIva::controlla()
{
    // Both tests measure the senzaBlank form of the text, while the check itself still receives
    // the text as typed.
    const QString numero = schede::senzaBlank(txtIva->text());
    if (numero.isEmpty()) {
        mancante(QStringLiteral("Non è stato specificato alcun valore."));
        tornaAllaCasella();
        return;
    }
    // A number shorter than 11 stops here; nothing in this method rejects a longer one.
    if (numero.size() < 11) {
        mancante(QStringLiteral("Il numero di partita IVA deve essere costituito da 11 cifre."));
        tornaAllaCasella();
        return;
    }
    controllaPartitaIva(txtIva->text());
}

void FrmCalcIva::controllaPartitaIva(const QString &numero)
{
    const QString titolo = QStringLiteral("Risultato controllo partita IVA");
    // There are three outcomes. Errato reports the error and leaves the box untouched. Sbagliato
    // and the correct result first rewrite the box to its senzaBlank form; then Sbagliato warns,
    // and the correct result names r.ufficio in the message.
    const RisultatoIva r = VerificaPartitaIva(numero);
    if (r.esito == EsitoIva::Errato) {
        msg::mostra(QStringLiteral("Numero di partita IVA ERRATO!"), titolo, msg::Icona::Esclamazione);
    } else {
        txtIva->setText(schede::senzaBlank(txtIva->text()));
        if (r.esito == EsitoIva::Sbagliato)
            msg::mostra(QStringLiteral("Numero di partita IVA SBAGLIATO !"), titolo, msg::Icona::Esclamazione);
        else
            msg::mostra(QStringLiteral("Il numero di partita IVA è ESATTO. E' stato rilasciato dall'Ufficio di ")
                            + r.ufficio + QLatin1Char('.'),
                        titolo, msg::Icona::Informazione);
    }
    // Every outcome ends here, so tornaAllaCasella follows each message.
    tornaAllaCasella();
}

// Returns the FrmCalcIva window from Finestra::istanza.
FrmCalcIva *frmCalcIva()
{
    return Finestra::istanza<FrmCalcIva>();
}
