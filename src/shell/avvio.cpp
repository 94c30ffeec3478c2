#include "shell/avvio.h"

#include "shell/disegni.h"
#include "shell/frmpassword.h"

#include "common/cammino.h"
#include "common/safefile.h"
#include "platform/copiaunica.h"
#include "platform/messages.h"
#include "platform/programfolder.h"

#include <QApplication>
#include <QDir>

#include <unistd.h>

void impostaIconaProgramma()
{
    QApplication::setWindowIcon(disegni::iconaProgramma());
}

bool impostaCartellaDati(const QString &percorso)
{
    const QString assoluto = QDir::cleanPath(QDir::current().absoluteFilePath(percorso));
    const int fd = cammino::apriCartella(assoluto);
    if (fd < 0) {
        msg::mostra(QStringLiteral("Impossibile aprire la cartella %1, indicata all'avvio come cartella dei dati: non "
                                   "esiste, non è una cartella oppure non si ha il permesso di accedervi.")
                        .arg(QDir::toNativeSeparators(assoluto))
                        + msg::kParagrafo + QStringLiteral("Il programma verrà ora terminato."),
                    QString(), msg::Icona::Critica);
        return false;
    }
    ::close(fd);
    cartella::impostaProgramma(assoluto);
    return true;
}

bool riservaCartellaProgramma()
{
    const copiaunica::Risultato r = copiaunica::riserva(cartella::programma());
    const QString file = QDir::toNativeSeparators(r.file);
    switch (r.esito) {
    case copiaunica::Esito::Riservata:
        return true;
    case copiaunica::Esito::SoloLettura:
        // Without the folder's lock nothing is written there, whatever the
        // files themselves would allow.
        filesicuro::vietaScritture(cartella::programma());
        return true;
    case copiaunica::Esito::InUso:
        msg::mostra(QStringLiteral("Quorvale è già in esecuzione sulla stessa cartella del programma, avviato da "
                                   "questo o da un altro utente.")
                        + msg::kParagrafo
                        + QStringLiteral("Per non danneggiare gli archivi non è possibile avviarne una seconda "
                                         "copia: utilizzare quella già aperta.")
                        + msg::kParagrafo
                        + QStringLiteral("La copia aperta tiene bloccato il file %1; il blocco cessa da sé quando "
                                         "viene chiusa.")
                              .arg(file),
                    QStringLiteral("Quorvale già in esecuzione"), msg::Icona::Esclamazione);
        return false;
    case copiaunica::Esito::Inservibile:
        msg::mostra(QStringLiteral("Quorvale non può verificare che nessun'altra copia sia in esecuzione sulla "
                                   "stessa cartella del programma: questo utente non può usare né sostituire il "
                                   "file %1.")
                            .arg(file)
                        + msg::kParagrafo
                        + QStringLiteral("Per non danneggiare gli archivi il programma non viene avviato. Se nessuna "
                                         "copia di Quorvale è aperta su questa cartella, far eliminare quel file da "
                                         "chi ne ha il permesso (il suo proprietario, il proprietario della cartella "
                                         "o l'amministratore del sistema) e avviare di nuovo il programma."),
                    QStringLiteral("Blocco della cartella non utilizzabile"), msg::Icona::Esclamazione);
        return false;
    case copiaunica::Esito::SenzaBlocchi: {
        msg::Richiesta domanda;
        domanda.testo = QStringLiteral("Il file system della cartella del programma non consente di bloccare il file "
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
    return false;
}

bool avviaProgramma()
{
    FrmPassword *f = frmPassword();
    // The load ends the program when no password is stored.
    if (!Finestra::esiste<FrmPassword>())
        return false;
    f->mostra();
    return true;
}
