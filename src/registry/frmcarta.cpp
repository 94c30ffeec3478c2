/*
 * Sets up the credit-card number checker on DialogoControllo from its own ModelloControllo and
 * supplies the key filter and the check. controlla works on the whole text of txtCarta. An
 * all-blank entry is refused; otherwise ControlloLuhn decides validity. Only a number that passes
 * goes on to TipoCarta, whose answer names the card type in the message.
 */
#include "registry/frmcarta.h"

#include "common/recordfile.h"
#include "platform/messages.h"
#include "registry/controllonumeri.h"

namespace {

ModelloControllo modello()
{
    ModelloControllo m;
    m.nomeFinestra = QStringLiteral("frmCarta");
    m.titolo = QStringLiteral(" Controllo carta di credito");
    m.dimensioneTwip = QSize(6825, 5520);
    m.nomeIstruzioni = QStringLiteral("lblInfo");
    m.istruzioni = QStringLiteral("Inserire il numero di carta di credito e premere il pulsante di controllo.");
    m.nomeCasella = QStringLiteral("txtCarta");
    // limite is 16 and iconeSulClic is false. The guide's card list is a single paragraph whose
    // lines are joined with CR LF.
    m.limite = 16;
    m.nomePulsante = QStringLiteral("cmdCheckCard");
    m.iconeSulClic = false;
    m.logo = disegniControllo::Logo::CartaCredito;
    m.nomeNumero = QStringLiteral("carta di credito");
    m.titoloGuida = QStringLiteral("Controllo del numero di carta di credito");
    m.guida = {
        QStringLiteral("Quorvale consente di controllare l'esattezza di un numero di carta di credito dando "
                       "conferma del tipo di carta e della validità del formato del numero. Tale funzione è "
                       "accessibile negli archivi anagrafici degli intestatari e degli esecutori attraverso il "
                       "pulsante che affianca la casella Carta di credito."),
        QStringLiteral("Le carte supportate da questa funzione sono del seguente tipo:"),
        QStringList{
            QStringLiteral("   1. American Express"),
            QStringLiteral("   2. Australian BankCard"),
            QStringLiteral("   3. Carte Blanche"),
            QStringLiteral("   4. Diners Club"),
            QStringLiteral("   5. Discover"),
            QStringLiteral("   6. EnRoute"),
            QStringLiteral("   7. JCB"),
            QStringLiteral("   8. Master Card"),
            QStringLiteral("   9. Visa"),
        }.join(QStringLiteral("\r\n")),
        QStringLiteral("L'individuazione del tipo di carta è resa possibile dal fatto che il numero relativo a "
                       "ciascuna di esse ha una certa lunghezza ed è caratterizzato da specifiche cifre iniziali."),
        QStringLiteral("Dopo aver individuato il tipo di carta, la funzione utilizza un ulteriore algoritmo che "
                       "verifica se i numeri, oltre a rispettare i parametri di cui sopra, sono disposti in un "
                       "formato valido."),
        QStringLiteral("E' superfluo sottolineare che questa verifica serve ad accertare la validità del formato "
                       "numerico ma non può ovviamente stabilire l'autenticità della carta."),
    };
    return m;
}

} // namespace

FrmCarta::FrmCarta()
    : DialogoControllo(modello())
{
    // The form-named pointers are bound to the widgets the base built from the model.
    lblInfo = m_istruzioni;
    txtCarta = m_casella;
    cmdCheckCard = m_pulsante;
}

// Backspace (8) and the digits pass. Any other character, spaces and dashes included, brings up
// the information message and is turned to 0 for the caller.
void FrmCarta::tasto(int &c)
{
    if (c == 8 || (c >= '0' && c <= '9'))
        return;
    msg::mostra(QStringLiteral("Inserire il numero della carta di credito digitando solo caratteri numerici senza "
                               "spazi o trattini."),
                QStringLiteral("Attenzione!"), msg::Icona::Informazione);
    c = 0;
}

void FrmCarta::controlla()
{
    const QString titolo = QStringLiteral("Risultato controllo carta di credito");
    // The number is the whole text, as it stands.
    const QString numero = txtCarta->text();
    // Emptiness is judged on the senzaBlank form, so an entry made only of blanks counts as empty.
    if (schede::senzaBlank(numero).isEmpty()) {
        msg::mostra(QStringLiteral("Inserire un numero di carta di credito prima di premere il pulsante di "
                                   "convalida."),
                    QStringLiteral("Convalida non eseguibile"), msg::Icona::Esclamazione);
    } else if (!ControlloLuhn(numero)) {
        msg::mostra(QStringLiteral("Numero di carta di credito NON valido."), titolo, msg::Icona::Esclamazione);
    } else {
        // TipoCarta runs only after the Luhn check passes. Its answer "sconosciuto" is compared
        // literally and still gives a warning, although the number passed.
        const QString tipo = TipoCarta(numero);
        if (tipo == QLatin1String("sconosciuto"))
            msg::mostra(QStringLiteral("Tipo di carta di credito sconosciuto."), titolo, msg::Icona::Esclamazione);
        else
            msg::mostra(QStringLiteral("NUMERO VALIDO.") + msg::kParagrafo
                            + QStringLiteral("La carta di credito è del tipo ") + tipo + QLatin1Char('.'),
                        titolo, msg::Icona::Informazione);
    }
    // Every branch, the refused entry included, ends with tornaAllaCasella.
    tornaAllaCasella();
}

// Returns the FrmCarta window from Finestra::istanza.
FrmCarta *frmCarta()
{
    return Finestra::istanza<FrmCarta>();
}
