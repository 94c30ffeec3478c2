/*
 * Supplies the Italian text of the guide's sections on the access password, on changing it, on
 * what the program offers and on the decimal separator. Each section's body is a function
 * returning a string list, and three of them also have a title function. The two password sections
 * build their last three entries from the same helpers in the anonymous namespace, so editing a
 * helper changes both sections at once. Every text is a literal, so repeated calls return equal
 * lists.
 */
#include "shell/testiguida.h"

namespace testiguida {

namespace {

// Second entry of both password() and cambioPassword(). It carries on from their differing first
// entries, so it must read correctly after either one.
QString privacySeguito()
{
    // One literal, so the whole text stays a single entry of each list.
    return QStringLiteral(
        "Tutte le aziende sono tenute a rispettare la nuova normativa, la cui corretta applicazione consente, "
        "non solo di adempiere agli obblighi di legge, ma anche di migliorare l'organizzazione aziendale, i "
        "processi di lavoro e la qualità dei risultati. Il Codice richiede l'adozione di diverse misure di "
        "sicurezza per garantire che i dati trattati siano custoditi e controllati secondo alcune misure minime "
        "di sicurezza: a titolo di esempio possiamo citare il fatto che ogni persona che accede alla banca dati "
        "(dall'anagrafica dei clienti ad archivi contenenti dati sensibili) deve essere preventivamente "
        "incaricata e riconosciuta dal sistema attraverso un identificativo associato ad una password che deve "
        "essere lunga almeno otto caratteri, modificabile all'atto del primo collegamento e non deve essere "
        "agevolmente riconducibile al proprietario.");
}

// Third entry of both password sections, and the one that tells the user the first-access keyword.
// menu() gives the same keyword again in its own sentence, so the two places must be changed
// together or the guide will state two different keywords.
QString paragrafoQuorvale()
{
    // The keyword is a separate literal with its quotation marks. It is joined between the
    // sentence that introduces it and the note that the quotes are not typed, and the three parts
    // form one entry.
    return QStringLiteral(
               "Permettendo di archiviare informazioni riservate, Quorvale ha voluto uniformarsi alla normativa "
               "summenzionata proteggendo l'accesso al software tramite una password aggiornabile dall'utente. "
               "Tale password deve essere costituita da almeno otto caratteri e può essere cambiata tutte le "
               "volte che si vuole. Per il primo accesso al programma, bisogna utilizzare la parola chiave ")
        + QStringLiteral("\"bravissimoquel\"") + QStringLiteral(" (senza virgolette).");
}

// Fourth and last entry of both password sections, after the keyword paragraph.
QString paragrafoSistema()
{
    return QStringLiteral(
        "Resta comunque inteso che il modo migliore per proteggere i propri dati da persone non autorizzate "
        "consiste nell'affidarsi ai prodotti e alle tecnologie Microsoft integrati nelle versioni più recenti "
        "del sistema operativo, che consentono di realizzare un controllo degli accessi chiuso agli estranei e "
        "un'infrastruttura di rete sicura e affidabile, rispondendo nel modo migliore ai requisiti di legge.");
}

} // namespace

// Heading of the section whose body is password().
QString titoloPassword()
{
    return QStringLiteral("Gestione della password di accesso");
}

QStringList password()
{
    // Four entries in a fixed order: the opening on the privacy code, then privacySeguito(),
    // paragrafoQuorvale() and paragrafoSistema().
    return {
        QStringLiteral(
            "Dal 1 Gennaio 2004  è in vigore, in Italia, il Codice in materia di protezione dei dati personali "
            "(Decreto legislativo n. 196 del 30/6/2003) che riforma interamente la disciplina sulla privacy. Il "
            "Codice abroga e sostituisce tutte le precedenti leggi, decreti e regolamenti in materia, riunendo in "
            "un unico organico contesto l'intera normativa sulla privacy."),
        privacySeguito(),
        paragrafoQuorvale(),
        paragrafoSistema(),
    };
}

// Same four-entry shape as password(). Only the first entry differs: it names the document it
// draws on before the same account of the privacy code. The other three come from the shared
// helpers.
QStringList cambioPassword()
{
    // The first literal is spelled out here rather than shared, because its opening clause is not
    // in password()'s version.
    return {
        QStringLiteral(
            "Come rileva un documento redatto da Microsoft pubblicato ad aprile 2004, dal 1 Gennaio 2004  è in "
            "vigore, in Italia, il Codice in materia di protezione dei dati personali (Decreto legislativo n. 196 "
            "del 30/6/2003) che riforma interamente la disciplina sulla privacy. Il Codice abroga e sostituisce "
            "tutte le precedenti leggi, decreti e regolamenti in materia, riunendo in un unico organico contesto "
            "l'intera normativa sulla privacy."),
        privacySeguito(),
        paragrafoQuorvale(),
        paragrafoSistema(),
    };
}

// Heading of the section whose body is menu().
QString titoloMenu()
{
    return QStringLiteral("Uno sguardo a Quorvale");
}

// Thirteen entries. Each list element is one entry, even where it is built from several literals.
QStringList menu()
{
    // The fourth element joins two literals with +, so the sentences on the abolition and on the
    // ministerial resolution stay in one entry. The tenth element splices in the first-access
    // keyword as a separate quoted literal, as paragrafoQuorvale() does, with different closing
    // words.
    return {
        QStringLiteral(
            "Quorvale è un software facile ed intuitivo per la compilazione e la stampa dei cedolarini postali e "
            "dei modelli F24 utilizzati per il pagamento dell'I.C.I., per la gestione dei riepiloghi dei "
            "versamenti eseguiti e per il calcolo dell'imposta comunale sugli immobili."),
        QStringLiteral(
            "La stampa del cedolarino può essere fatta su modelli prestampati, normalmente rilasciati dagli uffici "
            "postali a partire dall'anno 2009, oppure su comuni fogli in formato A4 se si sceglie l'opzione di "
            "stampa del cedolarino I.C.I. completo di grafica. Oltre ai cedolarini, il software supporta la stampa "
            "sui modelli F24 predeterminati. Chi non possedesse tali modelli, può stamparli utilizzando il file in "
            "formato PDF messo a disposizione dal programma."),
        QStringLiteral(
            "Il software dispone, inoltre, di un semplice ambiente che consente di calcolare l'I.C.I. scegliendo "
            "fra il metodo di pagamento in un'unica rata e quello in acconto e saldo."),
        QStringLiteral(
            "Si ricorda che da giugno 2008 è operativa l'abolizione dell'ICI sulla prima casa prevista dal Decreto "
            "Legge n. 93 del 27 maggio 2008 (Disposizioni urgenti per salvaguardare il potere di acquisto delle "
            "famiglie).")
            + QStringLiteral(
                " Riguardo all'applicazione dell'esenzione, il Ministero dell'Economia ha emanato la Risoluzione n. "
                "12/DF del 5 giugno 2008, che spiega le condizioni per usufruire dell'esenzione e illustra casi "
                "particolari."),
        QStringLiteral(
            "Innanzitutto l'esenzione riguarda tutte le tipologie di immobili destinati ad abitazioni principale, "
            "ad eccezione di quelli appartenenti alle seguenti categorie catastali: A/1 (abitazioni di tipo "
            "signorile), A/8 (ville), A/9 (castelli e palazzi eminenti), alle quali continua, comunque, ad essere "
            "riconosciuta la detrazione di base di cui all'art. 8, commi 2 e 3, del Dlgs 504/1992; è necessario, "
            "inoltre, che il soggetto su cui gravava l'ICI sia una persona fisica che possiede l'immobile a titolo "
            "di proprietà o altro diritto reale."),
        QStringLiteral(
            "La compilazione dei cedolarini è facilitata dalla possibilità di importare i dati da altri due "
            "archivi messi a disposizione dal programma: (1) quello degli intestatari, in cui sono archiviati i "
            "dati anagrafici, gli indirizzi, i numeri di conto corrente, i recapiti telefonici e molte altre "
            "informazioni riguardanti i Comuni o i concessionari a favore dei quali si effettuano i versamenti, "
            "(2) quello degli esecutori, in cui sono memorizzati i dati degli utenti che eseguono i versamenti."),
        QStringLiteral(
            "Gli archivi degli intestatari e degli esecutori possono essere usati anche come complete rubriche "
            "elettroniche dotate di funzioni avanzate quali le chiamate telefoniche via modem e l'invio di e-mail, "
            "nonché il controllo della validità del codice fiscale, della partita IVA e del numero di carta di "
            "credito."),
        QStringLiteral(
            "E' possibile cambiare l'impostazione dei margini di stampa nel caso in cui i valori di partenza non "
            "coincidano con quelli richiesti dalla propria stampante."),
        QStringLiteral(
            "Il software permette di elaborare i dati inseriti in modo da ottenere il riepilogo dei versamenti in "
            "base al singolo esecutore o intestatario. E' anche possibile ottenere il riepilogo di tutti i "
            "versamenti eseguiti in un anno solare."),
        QStringLiteral(
            "L'accesso al programma è protetto da una password scelta dall'utente. Per il primo accesso e dopo "
            "ogni installazione del software, bisogna utilizzare la parola chiave ")
            + QStringLiteral("\"bravissimoquel\"") + QStringLiteral(" scritta senza le virgolette."),
        QStringLiteral(
            "Esiste una procedura guidata per la creazione di copie di sicurezza di tutti gli archivi disponibili, "
            "nonché per il ripristino dei dati."),
        QStringLiteral(
            "Inoltre, ciascun archivio annuale dei versamenti può essere convertito in un foglio di calcolo di "
            "Microsoft Excel utilizzando una semplice funzione accessibile con pochi clic del mouse."),
        QStringLiteral(
            "Quorvale è quindi lo strumento ideale per le aziende o i privati cittadini che vogliono avvalersi del "
            "proprio computer per calcolare facilmente l'I.C.I. e compilare e stampare in pochi secondi i "
            "cedolarini postali e i modelli F24 tenendo traccia di tutti i versamenti eseguiti."),
    };
}

// Heading of the section whose body is separatore().
QString titoloSeparatore()
{
    return QStringLiteral("Impostazione del separatore decimale");
}

// Three entries: why the comma is needed as the decimal separator, where the program's check is
// reached, and the two answers the check can give, with the offer to set the comma.
QStringList separatore()
{
    // Each literal is one entry, so the three steps keep their order in the list.
    return {
        QStringLiteral(
            "Prima di accedere ad un archivio annuale dei versamenti, è buona norma accertarsi che, nel sistema "
            "operativo, la virgola sia impostata come separatore decimale secondo le convenzioni italiane. Si "
            "tenga presente che, se sulla propria macchina è installata una versione inglese o americana del "
            "sistema operativo, quasi sicuramente sarà impostato il punto, anziché la virgola, come simbolo "
            "separatore."),
        QStringLiteral(
            "Dal momento che Quorvale è stato progettato seguendo le convenzioni numeriche italiane, è necessario "
            "che il separatore decimale sia impostato correttamente. A tal fine, il programma mette a "
            "disposizione la funzione Impostazioni separatore decimale richiamabile tramite il pulsante presente "
            "all'interno della finestra di selezione dell'archivio dei cedolarini."),
        QStringLiteral(
            "Premendo il pulsante per il controllo del separatore decimale si ottiene, a seconda dei casi, o un "
            "messaggio che ci conferma che le impostazioni sono corrette o un messaggio che ci segnala la "
            "necessità di cambiare le impostazioni. In quest'ultimo caso, il programma ci chiederà se vogliamo "
            "impostare la virgola come separatore decimale, cosicché ci basterà rispondere positivamente per "
            "risolvere il problema."),
    };
}

} // namespace testiguida
