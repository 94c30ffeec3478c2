/*
 * Sets up the tax code checker on DialogoControllo and adds live handling of the box. Lower-case
 * letters are upper-cased as they are typed, and FiltroCodFisc masks forbidden characters after
 * each change. controlla refuses a code shorter than sixteen characters in its senzaBlank form.
 * controllaCodiceFiscale passes the text as typed to CodiceFiscaleCorretto and reports the
 * verdict, with a critical icon on failure.
 */
#include "registry/frmcf.h"

#include "common/keyfilters.h"
#include "common/recordfile.h"
#include "platform/messages.h"
#include "registry/controllonumeri.h"

namespace {

// A line of dashes, placed above and below the heading paragraph of the guide.
const QString kRegola = QStringLiteral("-----------------------------------");

ModelloControllo modello()
{
    ModelloControllo m;
    m.nomeFinestra = QStringLiteral("frmCF");
    m.titolo = QStringLiteral(" Controllo codice fiscale");
    m.dimensioneTwip = QSize(6930, 5685);
    m.nomeIstruzioni = QStringLiteral("lblInfo");
    m.istruzioni = QStringLiteral(" Inserire il numero di codice fiscale e premere il pulsante di controllo.");
    m.nomeCasella = QStringLiteral("txtCarta");
    // limite is 16, the length controlla demands. The box and button keep the names txtCarta and
    // cmdCheckCard.
    m.limite = 16;
    m.nomePulsante = QStringLiteral("cmdCheckCard");
    m.iconeSulClic = false;
    m.logo = disegniControllo::Logo::CodiceFiscale;
    m.nomeNumero = QStringLiteral("codice fiscale");
    m.titoloGuida = QStringLiteral("Verifica del codice fiscale");
    m.guida = {
        QStringLiteral("La funzione per verificare la correttezza del codice fiscale è accessibile negli archivi "
                       "anagrafici degli intestatari e degli esecutori attraverso il pulsante che affianca la "
                       "casella Codice fiscale."),
        QStringLiteral("La funzione di verifica va utilizzata immettendo il codice nell'apposita casella di testo e "
                       "premendo il pulsante che serve ad effettuare il controllo. Così facendo si ottiene una "
                       "finestra di messaggio che ci informa sull'esito della verifica."),
        kRegola + QStringLiteral("\r\nUno sguardo al codice fiscale\r\n") + kRegola,
        QStringLiteral("Il codice fiscale è formato da 16 caratteri alfanumerici, cioè da una successione di "
                       "lettere dell'alfabeto e di numeri che il Ministero delle Finanze assegna a tutte le persone "
                       "che risiedono in Italia, per poterle riconoscere."),
        QStringLiteral("Può essere richiesto da chiunque sia maggiorenne e residente in Italia presso l'Ufficio "
                       "delle imposte dirette competente per territorio."),
        QStringLiteral("Per richiedere il codice di un'altra persona è necessaria una delega scritta (non "
                       "autenticata) e un documento d'identità (o la fotocopia) della persona di cui si richiede il "
                       "codice. Per i figli minori è sufficiente presentare un certificato di stato di famiglia, "
                       "sostituibile con un'autocertificazione."),
        QStringLiteral("Il codice viene comunicato immediatamente. Il tesserino plastificato viene invece inviato a "
                       "casa entro due mesi circa."),
        QStringLiteral("In qualche rarissimo caso si potrebbe verificare, specie nei comuni con maggiore "
                       "demografia, che il codice fiscale risulti non univocamente determinato, a causa della "
                       "nascita nello stesso giorno di persone con sesso, nome e cognome simili o identici. In tal "
                       "caso il codice fiscale viene assegnato in modo non standard dal Ministero delle Finanze."),
        QStringLiteral("Il codice fiscale è obbligatorio per la denuncia dei redditi, la dichiarazione dei sostituti "
                       "d'imposta, le denunce contributive all'I.N.P.S., i certificati rilasciati alle persone "
                       "sottoposte a ritenuta fiscale, le fatture IVA, le ricevute fiscali, le bolle di "
                       "accompagnamento, le dichiarazioni IVA, la registrazione di atti, la denuncia di successione "
                       "e donazione, l'iscrizione ad un albo."),
    };
    return m;
}

} // namespace

FrmCF::FrmCF()
    : DialogoControllo(modello())
{
    // The form-named pointers are bound to the widgets the base built from the model, before the
    // handler below uses txtCarta.
    lblInfo = m_istruzioni;
    txtCarta = m_casella;
    cmdCheckCard = m_pulsante;

    // After the check button has followed the text: the forbidden
    // characters become "*".
    connect(txtCarta, &QLineEdit::textChanged, this, [this] {
        // FiltroCodFisc returns the masked text and sets sostituito only when it changed
        // something. Without this test, every keystroke would rewrite the box.
        bool sostituito = false;
        const QString mascherato = FiltroCodFisc(txtCarta, txtCarta->text(), &sostituito);
        if (!sostituito)
            return;
        // setText fires textChanged again, so the handler runs once more on the masked text and
        // stops there if no replacement is reported. The cursor is then put at the end of the
        // text.
        txtCarta->setText(mascherato);
        txtCarta->setCursorPosition(int(txtCarta->text().size()));
    });
}

// Only lower-case ASCII letters change here: subtracting 32 maps 'a' (97) to 'A' (65). Every other
// character passes through and is left to the textChanged filter.
void FrmCF::tasto(int &c)
{
    if (c >= 'a' && c <= 'z')
        c -= 32;
}

void FrmCF::controlla()
{
    // A code shorter than 16 in the senzaBlank form is refused under the same title as a missing
    // value; a longer one goes on.
    if (schede::senzaBlank(txtCarta->text()).size() < 16) {
        msg::mostra(QStringLiteral("Il codice fiscale deve essere costituito da 16 caratteri."),
                    QStringLiteral("Attenzione: parametro mancante"), msg::Icona::Esclamazione);
        tornaAllaCasella();
        return;
    }
    // The check gets the text as typed, not the senzaBlank form used to measure the length.
    controllaCodiceFiscale(txtCarta->text());
}

void FrmCF::controllaCodiceFiscale(const QString &codice)
{
    const QString titolo = QStringLiteral("Risultato controllo codice fiscale");
    // A wrong code gets the critical icon, unlike the exclamation icon used for input warnings.
    if (CodiceFiscaleCorretto(codice))
        msg::mostra(QStringLiteral("Codice fiscale CORRETTO."), titolo, msg::Icona::Informazione);
    else
        msg::mostra(QStringLiteral("Codice fiscale ERRATO!"), titolo, msg::Icona::Critica);
    tornaAllaCasella();
}

// Returns the FrmCF window from Finestra::istanza.
FrmCF *frmCF()
{
    return Finestra::istanza<FrmCF>();
}
