/*
 * Moves a record between an editor window's controls and a schede::Scheda, and guards every
 * overwrite or deletion. The window keeps, as two dynamic properties, the number and bytes of the
 * record it shows. schedaAncoraPresente is called before the file is opened, and
 * schedaAncoraMostrata after it, to check that the file still holds those bytes. The rest builds
 * the paragraphs that follow an error message, chosen by the errno that FileSchede kept.
 */
#include "common/recordeditor.h"

#include "common/recordfile.h"
#include "file/nomefile.h"
#include "file/safefile.h"
#include "platform/messages.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cerrno>

namespace {

// Dynamic property names on the window: RicordaSchedaMostrata sets both together and
// schedaAncoraMostrata reads both.
const char *const kNumeroMostrato = "_numeroSchedaMostrata";

const char *const kByteMostrati = "_byteSchedaMostrata";

// Without this test, SvuotaScheda would also blank the edit part of an editable combo box or a
// spin box.
bool casellaPropria(QWidget *w)
{
    // The line edit inside a combo box or a spin box is not a box of the window.
    QWidget *p = w->parentWidget();
    return !(qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p));
}

} // namespace

void SvuotaScheda(QWidget *finestra)
{
    // findChildren searches recursively, so boxes inside group boxes or tab pages are cleared too.
    const QList<QWidget *> tutti = finestra->findChildren<QWidget *>();
    for (QWidget *w : tutti) {
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (casellaPropria(e))
                e->setText(QString());
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            p->setPlainText(QString());
        } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
            t->setPlainText(QString());
        }
    }
}

void CaricaScheda(QWidget *finestra, const schede::Scheda &scheda)
{
    const schede::Tracciato &t = scheda.tracciato();
    for (int i = 0; i < t.numeroCampi(); ++i) {
        const QString &nome = t.campo(i).nome;
        // The value goes into the control trimmed of blanks at both ends, so " Rossi " shows as
        // "Rossi".
        const QString valore = schede::senzaBlank(scheda.valore(i));
        // The check box is looked up first, so a field with both a "chk" and a "txt" control fills
        // only the check box. A field with no control at all is skipped, and whatever is on screen
        // stays.
        if (auto *c = finestra->findChild<QCheckBox *>(QStringLiteral("chk") + nome)) {
            if (valore == QLatin1String("vero"))
                c->setChecked(true);
            else if (valore == QLatin1String("falso"))
                c->setChecked(false);
        } else if (auto *e = finestra->findChild<QLineEdit *>(QStringLiteral("txt") + nome)) {
            e->setText(valore);
        } else if (auto *p = finestra->findChild<QPlainTextEdit *>(QStringLiteral("txt") + nome)) {
            p->setPlainText(valore);
        }
    }
}

// Unlike CaricaScheda, a field with no control is set empty here, so saving the collected record
// writes that field as blanks.
void RaccogliScheda(QWidget *finestra, schede::Scheda &scheda)
{
    const schede::Tracciato &t = scheda.tracciato();
    for (int i = 0; i < t.numeroCampi(); ++i) {
        const QString &nome = t.campo(i).nome;
        if (auto *c = finestra->findChild<QCheckBox *>(QStringLiteral("chk") + nome))
            scheda.imposta(i, c->isChecked() ? QStringLiteral("vero") : QStringLiteral("falso"));
        else if (auto *e = finestra->findChild<QLineEdit *>(QStringLiteral("txt") + nome))
            scheda.imposta(i, e->text());
        else if (auto *p = finestra->findChild<QPlainTextEdit *>(QStringLiteral("txt") + nome))
            scheda.imposta(i, p->toPlainText());
        else
            scheda.imposta(i, QString());
    }
}

qint64 numeroPosizione(const QLabel *posizione)
{
    if (!posizione)
        return 0;
    bool ok = false;
    // For example, " 12" reads as 12, while "" or "abc" fail the conversion and give 0.
    const qint64 n = schede::senzaBlank(posizione->text()).toLongLong(&ok);
    return ok ? n : 0;
}

QString testoPosizione(qint64 numero)
{
    // The inverse of numeroPosizione: 12 becomes " 12", which numeroPosizione reads back as 12.
    return QLatin1Char(' ') + QString::number(numero);
}

void RicordaSchedaMostrata(QWidget *finestra, qint64 numero, const QByteArray &byte)
{
    finestra->setProperty(kNumeroMostrato, numero);
    finestra->setProperty(kByteMostrati, byte);
}

bool schedaAncoraMostrata(QWidget *finestra, schede::FileSchede &file, qint64 n)
{
    // An unset property reads as 0, so a window that kept nothing matches no record number above
    // 0.
    const bool ricordata = finestra->property(kNumeroMostrato).toLongLong() == n;
    // contiene is also false when n is past the count, or when the kept bytes are not one record
    // long.
    if (ricordata && file.contiene(n, finestra->property(kByteMostrati).toByteArray()))
        return true;
    // The file is closed on every refusal, so the caller has nothing open to write through.
    file.chiudi();
    msg::mostra(QStringLiteral("L'archivio è stato modificato dopo la visualizzazione della scheda corrente: "
                               "l'operazione è stata annullata e l'archivio è rimasto invariato.")
                    + msg::kParagrafo + QStringLiteral("I dati presenti nella finestra non sono andati persi."),
                QStringLiteral("Archivio modificato"), msg::Icona::Esclamazione, msg::Pulsanti::Ok, true);
    return false;
}

bool schedaAncoraPresente(QWidget *finestra, schede::FileSchede &file, qint64 n)
{
    // When something stands at the path, this gives true without comparing bytes; the comparison
    // comes after the file is opened. When nothing stands there, the file is not open, so contiene
    // fails and the refusal follows.
    return file.presente() || schedaAncoraMostrata(finestra, file, n);
}

bool apriOAvvisa(schede::FileSchede &file)
{
    // A path with nothing at it gives true even when apri failed. The file then stays closed,
    // counts 0 records and browses as an empty archive.
    if (file.apri() || !file.presente())
        return true;
    // motivoDelFile adds a paragraph only for EMLINK and EFBIG; any other errno leaves just the
    // first sentence.
    msg::mostra(QStringLiteral("Impossibile aprire il file.") + motivoDelFile(file.ultimoErrore()),
                QStringLiteral("Attenzione: messaggio di errore"), msg::Icona::Critica, msg::Pulsanti::Ok, true);
    return false;
}

QString motivoDelFile(int numeroErrore)
{
    switch (numeroErrore) {
    case EMLINK:
        return msg::kParagrafo
               + QStringLiteral("Il file ha anche altri nomi (collegamenti fisici): leggerlo o modificarlo vorrebbe "
                                "dire leggere o modificare anche un altro file, e il programma non lo usa. Far "
                                "eliminare il nome in più da chi lo ha creato o dall'amministratore del sistema.");
    case EFBIG:
        return msg::kParagrafo
               + QStringLiteral("Il file è più grande di qualunque archivio che il programma possa aver scritto "
                                "(al massimo 1.000.000 di schede): è danneggiato, o non è un archivio del "
                                "programma, e non viene letto.");
    default:
        return QString();
    }
}

QString motivoDelloScompiglio(const filesicuro::Scompiglio &s)
{
    // Each name goes through nomefile::inMessaggio inside guillemets, and the names are joined by
    // ", ": two files read «a», «b».
    const auto nomi = [](const QStringList &elenco) {
        QStringList tra;
        for (const QString &n : elenco)
            tra << QStringLiteral("«") + nomefile::inMessaggio(n) + QStringLiteral("»");
        return tra.join(QStringLiteral(", "));
    };
    const QString nome = QStringLiteral("«") + nomefile::inMessaggio(s.destinazione) + QStringLiteral("»");
    QString testo = msg::kParagrafo
                    + QStringLiteral("Durante l'operazione un altro utente ha spostato i file della cartella ")
                    + nomefile::inMessaggio(s.cartella)
                    + QStringLiteral(" e non è stato possibile rimetterli come erano: ");
    // No new name at all, one name or several each get their own wording, with a singular or
    // plural "file".
    testo += s.nuovo.isEmpty() ? QStringLiteral("la nuova versione di ") + nome
                                     + QStringLiteral(" non si trova più nella cartella")
                               : QStringLiteral("la nuova versione di ") + nome
                                     + (s.nuovo.size() == 1 ? QStringLiteral(" si trova ora nel file ")
                                                            : QStringLiteral(" si trova ora nei file "))
                                     + nomi(s.nuovo);
    testo += s.vecchio.isEmpty() ? QStringLiteral("; la versione precedente non si trova più nella cartella.")
                                 : QStringLiteral("; la versione precedente si trova nel file ") + nomi(s.vecchio)
                                       + QStringLiteral(".");
    // The recovered file is named only when neither list already names it, so no file is named
    // twice.
    if (!s.recuperato.isEmpty() && !s.nuovo.contains(s.recuperato) && !s.vecchio.contains(s.recuperato))
        testo += QStringLiteral(" Un altro file, che era stato messo al posto del file temporaneo del programma, "
                                "è stato conservato con il nome «")
                 + nomefile::inMessaggio(s.recuperato) + QStringLiteral("».");
    return testo + msg::kParagrafo
           + QStringLiteral("Prima di continuare a lavorare, rimettere ciascun file al suo nome insieme a chi "
                            "condivide la cartella o con l'aiuto dell'amministratore del sistema.");
}

QString motivoDelSistema(const schede::FileSchede &file)
{
    switch (file.ultimoErrore()) {
    case ENOTRECOVERABLE:
        // The scompiglio is the one the last elimina kept; elimina resets it at its start.
        return motivoDelloScompiglio(file.scompiglio());
    case EFBIG:
        // Still open: a record refused past the bound. Not open: a file
        // larger than any archive, refused as it was opened.
        if (!file.aperto())
            return motivoDelFile(EFBIG);
        return msg::kParagrafo
               + QStringLiteral("L'archivio ha raggiunto la dimensione massima che il programma gestisce "
                                "(1.000.000 di schede): non può riceverne altre.");
    case ENOSPC:
        return msg::kParagrafo
               + QStringLiteral("Il sistema segnala che il disco è pieno: liberare spazio sul disco e riprovare.");
    case EDQUOT:
        return msg::kParagrafo
               + QStringLiteral("Il sistema segnala che è esaurito lo spazio su disco concesso all'utente: "
                                "liberare spazio sul disco e riprovare.");
    default:
        // EMLINK, and any code without its own case, goes to motivoDelFile, which gives nothing
        // for codes it does not know.
        return motivoDelFile(file.ultimoErrore());
    }
}
