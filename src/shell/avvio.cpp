/*
 * Chooses, checks and reserves the data folder before the sign-in window appears; at each step
 * where the program must stop, it shows a critical message and returns false. impostaCartellaDati
 * resolves the folder, opens it as a path and examines the password store entry inside it. Along
 * the way it tells apart a folder that cannot be opened, a folder above it that this user cannot
 * pass, a folder this user may not enter, and a folder without a store. riservaCartellaDati must
 * come after it: it takes the one-copy lock, which writes into the folder, so nothing is written
 * into a folder that has not proved to be a data folder. avviaProgramma loads and shows the
 * password window last.
 */
#include "shell/avvio.h"

#include "shell/disegni.h"
#include "shell/frmpassword.h"

#include "file/altrui.h"
#include "file/cammino.h"
#include "file/descrittore.h"
#include "file/installazione.h"
#include "file/nomefile.h"
#include "file/safefile.h"
#include "platform/copiaunica.h"
#include "platform/messages.h"
#include "file/programfolder.h"
#include "shell/archiviopassword.h"

#include <QApplication>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Sets the icon shared by every window of the application.
void impostaIconaProgramma()
{
    QApplication::setWindowIcon(disegni::iconaProgramma());
}

namespace {

// indicata separates a folder named at start-up from the program folder; only the wording of the
// message differs.
void cartellaNonApribile(const QString &percorso, bool indicata)
{
    msg::mostra(QStringLiteral("Impossibile aprire la cartella %1, %2: non esiste, non è una cartella oppure non si "
                               "ha il permesso di accedervi.")
                    .arg(nomefile::inMessaggio(percorso),
                         indicata ? QStringLiteral("indicata all'avvio come cartella dei dati")
                                  : QStringLiteral("la cartella del programma"))
                    + msg::kParagrafo + QStringLiteral("Il programma verrà ora terminato."),
                QString(), msg::Icona::Critica);
}

// The folder percorso cannot be opened because this user may not pass a
// folder above it (the data folder in a colleague's home folder, say): the
// message names that folder, whose it is and its mode, and what its owner
// or the administrator may do. False when no such folder stops the way
// (any more): the message is then another's.
bool sopraChiusa(const QString &percorso, bool indicata)
{
    // A negative descriptor means no blocking folder was found. Otherwise fstat on it gives the
    // owner, group and mode the message reports.
    const Descrittore chiusa(cammino::cartellaChiusa(percorso));
    struct stat st;
    if (chiusa.fd < 0 || ::fstat(chiusa.fd, &st) != 0)
        return false;
    // An empty real path means the blocking folder cannot be named, so the caller falls back to
    // its generic message.
    const QString dove = nomefile::daSistema(percorsoReale(chiusa.fd));
    if (dove.isEmpty())
        return false;
    // The class of users the system judges this user by, and the command
    // that lets it pass, through sudo unless the folder is this user's own.
    const uid_t io = altrui::esecutore();
    // The class is chosen as the system checks it. The owner bit applies when this user owns the
    // folder, the group bit when the session holds the folder's group, and the other bit in every
    // remaining case. Only the owner's own fix is given without sudo.
    const QString comando = st.st_uid == io ? QStringLiteral("chmod u+x ")
                            : altrui::haIlGruppo(st.st_gid) ? QStringLiteral("sudo chmod g+x ")
                                                             : QStringLiteral("sudo chmod o+x ");
    // The mode is printed in octal on four digits with its special bits: a folder of mode 040750
    // shows as "0750".
    const QString fatti = QStringLiteral("Impossibile aprire la cartella %1, %2: l'utente %3 non ha il permesso di "
                                         "attraversare la cartella %4, che la contiene (proprietario %5, gruppo %6, "
                                         "permessi %7).")
                              .arg(nomefile::inMessaggio(percorso),
                                   indicata ? QStringLiteral("indicata all'avvio come cartella dei dati")
                                            : QStringLiteral("la cartella del programma"),
                                   altrui::nomeUtente(io), nomefile::inMessaggio(dove), altrui::nomeUtente(st.st_uid),
                                   altrui::nomeGruppo(st.st_gid),
                                   QStringLiteral("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')));
    // The third placeholder adds, for a folder named at start-up, the advice to move the data
    // where the group can reach it; for the program folder it only closes the sentence.
    const QString cheFare = QStringLiteral("Chiedere a chi possiede la cartella %1 o all'amministratore del sistema "
                                           "di consentire di attraversarla (ad esempio con %2)%3")
                                .arg(nomefile::inMessaggio(dove), comando + nomefile::segnato(installazione::perLaShell(dove)),
                                     indicata ? QStringLiteral(", oppure, meglio per la cartella di un gruppo, di "
                                                               "spostare la cartella dei dati dove il gruppo può "
                                                               "arrivare, ad esempio in /srv (come spiega il README).")
                                              : QStringLiteral("."));
    msg::mostra(fatti + msg::kParagrafo + cheFare + msg::kParagrafo + QStringLiteral("Il programma verrà ora terminato."),
                QString(), msg::Icona::Critica);
    // True tells impostaCartellaDati that a message has already been shown, so it shows no other.
    return true;
}

// This user may not enter the data folder. What to do depends on what the
// user database says of the folder's group: a user it does not list asks
// to be added; one it lists, whose session lacks the group, began the
// session before being added; one whose session has it (or who owns the
// folder) is kept out by the folder's permissions.
void senzaAccesso(const QString &percorso, bool indicata, const struct stat &st)
{
    // The folder's stat comes from the open descriptor, so owner and group are known even though
    // the folder cannot be entered.
    const uid_t io = altrui::esecutore();
    const QString utente = altrui::nomeUtente(io);
    const QString gruppo = altrui::nomeGruppo(st.st_gid);
    const QString cartella = nomefile::inMessaggio(percorso);
    QString cheFare;
    // The branches are tested in order: listing in the user database first, then the groups of
    // this session. An owner skips both and always gets the permissions advice, since ownership,
    // not the group, decides its access.
    if (st.st_uid != io && !altrui::elencatoNelGruppo(io, st.st_gid))
        cheFare = QStringLiteral("L'utente %1 non fa parte del gruppo %2: chiedere all'amministratore del sistema "
                                 "di aggiungerlo al gruppo %2.")
                      .arg(utente, gruppo);
    else if (st.st_uid != io && !altrui::haIlGruppo(st.st_gid))
        cheFare = QStringLiteral("L'utente %1 fa parte del gruppo %2, ma questa sessione è cominciata prima che vi "
                                 "fosse aggiunto, e l'aggiunta vale soltanto per le sessioni iniziate dopo: chiudere "
                                 "la sessione (uscire dal desktop), accedere di nuovo e avviare di nuovo il "
                                 "programma.")
                      .arg(utente, gruppo);
    else
        // The command as a shell reads it, whatever the folder's name holds;
        // through sudo unless the folder is this user's own.
        cheFare = QStringLiteral("%1, ma i permessi della cartella non gli consentono di entrarvi: chiedere a chi "
                                 "possiede la cartella o all'amministratore del sistema di correggerli (per la "
                                 "cartella di un gruppo, come spiega il README: %2chmod 2770 %3).")
                      .arg(st.st_uid == io ? QStringLiteral("La cartella appartiene all'utente %1").arg(utente)
                                           : QStringLiteral("L'utente %1 fa già parte del gruppo %2 in questa "
                                                            "sessione")
                                                 .arg(utente, gruppo),
                           st.st_uid == io ? QString() : QStringLiteral("sudo "),
                           nomefile::segnato(installazione::perLaShell(percorso)));
    // The ", indicata all'avvio" clause appears only for a folder named at start-up.
    msg::mostra(QStringLiteral("L'utente %1 non ha il permesso di accedere alla cartella dei dati %2%3, che "
                               "appartiene al gruppo %4.")
                        .arg(utente, cartella, indicata ? QStringLiteral(", indicata all'avvio") : QString(), gruppo)
                    + msg::kParagrafo + cheFare + msg::kParagrafo
                    + QStringLiteral("Il programma verrà ora terminato."),
                QStringLiteral("Cartella dei dati non accessibile"), msg::Icona::Critica);
}

// Shown when the folder opened but holds no store entry. The install command it gives names this
// very path, or kNuovoNome when the name is not UTF-8.
void nonCartellaDati(const QString &percorso)
{
    msg::mostra(QStringLiteral("La cartella %1, indicata all'avvio come cartella dei dati, non contiene l'archivio "
                               "delle password %2: non è una cartella dei dati di Quorvale, oppure l'archivio è "
                               "stato eliminato.")
                        .arg(nomefile::inMessaggio(percorso), archiviopassword::kFile)
                    + msg::kParagrafo
                    + QStringLiteral("Controllare di aver indicato la cartella giusta. Una cartella dei dati si "
                                     "prepara con l'installazione di questo programma: chi lo installa "
                                     "(l'amministratore, per una cartella condivisa con i colleghi) dà, nella "
                                     "cartella dei sorgenti del programma, il comando:")
                    + msg::kParagrafo + archiviopassword::comandoInstallazione(percorso) + msg::kParagrafo
                    + QStringLiteral("Il comando crea nella cartella l'archivio delle password con la password "
                                     "iniziale (vedere il README).")
                    + archiviopassword::primaDellInstallazione(percorso) + msg::kParagrafo
                    + QStringLiteral("Il programma verrà ora terminato."),
                QStringLiteral("Cartella dei dati non valida"), msg::Icona::Critica);
}

// titolare is the lock holder's user id, negative when it is not known. Three wordings follow: an
// unknown holder, this same user, or another user who is named.
QString testoInUso(const QString &cartella, qint64 titolare, const QString &file)
{
    const QString dati = nomefile::inMessaggio(cartella);
    QString chi;
    QString cheFare;
    if (titolare < 0) {
        chi = QStringLiteral("Quorvale è già in esecuzione sulla cartella dei dati %1, avviato da questo o da un "
                             "altro utente.")
                  .arg(dati);
        cheFare = QStringLiteral("utilizzare la copia già aperta, oppure chiedere a chi l'ha aperta di chiuderla, "
                                 "e avviare di nuovo il programma.");
    } else if (uid_t(titolare) == altrui::esecutore()) {
        chi = QStringLiteral("Quorvale è già in esecuzione sulla cartella dei dati %1: l'ha avviato questo stesso "
                             "utente (%2), in questa o in un'altra sessione.")
                  .arg(dati, altrui::nomeUtente(uid_t(titolare)));
        cheFare = QStringLiteral("utilizzare la copia già aperta, oppure chiuderla e avviare di nuovo il programma.");
    } else {
        const QString nome = altrui::nomeUtente(uid_t(titolare));
        chi = QStringLiteral("Quorvale è già in esecuzione sulla cartella dei dati %1: l'ha avviato l'utente %2.")
                  .arg(dati, nome);
        cheFare = QStringLiteral("chiedere all'utente %1 di chiudere la sua copia quando ha finito, e avviare di "
                                 "nuovo il programma.")
                      .arg(nome);
    }
    // file arrives already formatted for messages by riservaCartellaDati.
    return chi + msg::kParagrafo
           + QStringLiteral("Per non danneggiare gli archivi non è possibile aprirne una seconda copia sulla stessa "
                            "cartella: ")
           + cheFare + msg::kParagrafo
           + QStringLiteral("La copia aperta tiene bloccato il file %1; il blocco cessa da sé quando viene chiusa.")
                 .arg(file);
}

} // namespace

// An empty percorso means no folder was named at start-up, so the program's data folder is used; a
// named one is resolved against the working folder. Returns true only when the folder opens and
// its store entry can be examined without error.
bool impostaCartellaDati(const QString &percorso)
{
    const bool indicata = !percorso.isEmpty();
    const QString assoluto = indicata ? cartella::daCartellaDiLavoro(percorso) : cartella::dati();
    // An empty result means the path could not be resolved; the message then names the path as
    // given.
    if (assoluto.isEmpty()) {
        cartellaNonApribile(percorso, indicata);
        return false;
    }
    // Opened as a path only, which asks nothing of the folder itself: what
    // this user may do there shows at the first look inside.
    const Descrittore fd(cammino::apriCartella(assoluto));
    if (fd.fd < 0) {
        // EACCES may come from a folder higher up. sopraChiusa shows its own message when it finds
        // one; otherwise, as for every other error, the generic message is shown.
        if (errno != EACCES || !sopraChiusa(assoluto, indicata))
            cartellaNonApribile(assoluto, indicata);
        return false;
    }
    // Recorded before the store check, so cartella::dati() returns the resolved path from here on,
    // including in riservaCartellaDati.
    if (indicata)
        cartella::impostaDati(assoluto);
    struct stat archivio;
    // AT_SYMLINK_NOFOLLOW examines the entry itself, so a link with the store's name counts as
    // present even when its target is missing.
    const int esito = ::fstatat(fd.fd, nomefile::perSistema(archiviopassword::kFile).constData(), &archivio,
                                AT_SYMLINK_NOFOLLOW);
    // errno is saved at once, before the fstat below can change it.
    const int errore = esito == 0 ? 0 : errno;
    struct stat st;
    // EACCES here means this user cannot search the folder itself. fstat on the open descriptor
    // still works and gives the owner and group for senzaAccesso; if it fails, the case falls to
    // the generic message below.
    if (errore == EACCES && ::fstat(fd.fd, &st) == 0) {
        senzaAccesso(assoluto, indicata, st);
        return false;
    }
    if (errore == ENOENT) {
        // Nothing is written into a folder that holds no data of the
        // program: the one-copy lock is taken only after this.
        if (cartella::datiConIlProgramma())
            archiviopassword::mostraProgrammaNonInstallato();
        else
            nonCartellaDati(assoluto);
        return false;
    }
    // Any other failure to examine the entry stops the program with the generic message.
    if (errore != 0) {
        cartellaNonApribile(assoluto, indicata);
        return false;
    }
    return true;
}

// Locks the data folder chosen by impostaCartellaDati; true means start-up may continue, possibly
// without writes.
bool riservaCartellaDati()
{
    const copiaunica::Risultato r = copiaunica::riserva(cartella::dati());
    const QString file = nomefile::inMessaggio(r.file);
    switch (r.esito) {
    // The lock is held, so this copy may read and write the folder.
    case copiaunica::Esito::Riservata:
        return true;
    case copiaunica::Esito::SoloLettura:
        // Without the folder's lock nothing is written there, whatever the
        // files themselves would allow.
        filesicuro::vietaScritture(cartella::dati());
        return true;
    // Another copy holds the lock. The wording depends on whether its user is known and whether it
    // is this user.
    case copiaunica::Esito::InUso:
        msg::mostra(testoInUso(cartella::dati(), r.titolare, file),
                    QStringLiteral("Quorvale già in esecuzione"), msg::Icona::Esclamazione);
        return false;
    // The lock file exists but this user can neither use nor replace it, so the program stops
    // rather than run unchecked.
    case copiaunica::Esito::Inservibile:
        msg::mostra(QStringLiteral("Quorvale non può verificare che nessun'altra copia sia in esecuzione sulla "
                                   "stessa cartella dei dati: questo utente non può usare né sostituire il "
                                   "file %1.")
                            .arg(file)
                        + msg::kParagrafo
                        + QStringLiteral("Per non danneggiare gli archivi il programma non viene avviato. Se nessuna "
                                         "copia di Quorvale è aperta su questa cartella, far eliminare quel file da "
                                         "chi ne ha il permesso (il suo proprietario, il proprietario della cartella "
                                         "o l'amministratore del sistema) e avviare di nuovo il programma."),
                    QStringLiteral("Blocco della cartella non utilizzabile"), msg::Icona::Esclamazione);
        return false;
    // The file system offers no locks, so the choice is left to the user. No is the default
    // button: only an explicit Sì starts the program without protection against a second copy.
    case copiaunica::Esito::SenzaBlocchi: {
        msg::Richiesta domanda;
        domanda.testo = QStringLiteral("Il file system della cartella dei dati non consente di bloccare il file "
                                       "%1: Quorvale non può impedire che un'altra copia, di questo o di un altro "
                                       "utente, venga avviata sulla stessa cartella.")
                            .arg(file)
                        + msg::kParagrafo
                        + QStringLiteral("Due copie aperte insieme possono danneggiare gli archivi. Avviare "
                                         "ugualmente il programma? Rispondere Sì soltanto se si è certi che "
                                         "nessun'altra copia sarà aperta su questa cartella finché questa resta in "
                                         "uso.");
        domanda.titolo = QStringLiteral("Blocco della cartella non disponibile");
        domanda.icona = msg::Icona::Esclamazione;
        domanda.pulsanti = msg::Pulsanti::SiNo;
        domanda.predefinita = msg::Risposta::No;
        return msg::mostra(domanda) == msg::Risposta::Si;
    }
    }
    // Reached only for an esito value outside the cases handled above.
    return false;
}

// frmPassword() loads the window, and f is used only after Finestra::esiste confirms that the
// window survived the load.
bool avviaProgramma()
{
    FrmPassword *f = frmPassword();
    // The load ends the program when no password is stored.
    if (!Finestra::esiste<FrmPassword>())
        return false;
    f->mostra();
    return true;
}
