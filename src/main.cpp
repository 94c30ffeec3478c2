#include "common/fonts.h"
#include "platform/copiaunica.h"
#include "platform/messages.h"
#include "platform/office.h"
#include "file/installazione.h"
#include "file/nomefile.h"
#include "file/programfolder.h"
#include "platform/sessionegrafica.h"
#include "shell/avvio.h"
#include "shell/temporanei.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The usage, with the command that prepares a data folder for this very
// program (its folder, through sudo where that is root's).
QByteArray uso()
{
    const QString propri = cartella::propri();
    const QString programma = propri.isEmpty() ? QStringLiteral("CARTELLA_DEL_PROGRAMMA") : propri;
    return QStringLiteral("Uso: quorvale [CARTELLA]\n"
                          "\n"
                          "Avvia Quorvale sulla cartella dei dati CARTELLA (gli archivi, le anagrafiche, i margini di "
                          "stampa e l'archivio delle password);\n"
                          "senza CARTELLA, sulla cartella del programma stesso. Una cartella dei dati si prepara con "
                          "l'installazione, nella cartella dei sorgenti del programma:\n"
                          "%1 (vedere il README).\n")
        .arg(nomefile::senzaSegni(installazione::comandoCartellaDati(QStringLiteral("CARTELLA"), programma)))
        .toUtf8();
}

// What is wrong with the arguments dati (all of them after a first "--"),
// a line each, as the terminal says it before the usage: the options the
// program does not know, and the folders past the one it takes; each
// argument as the shell writes it, so that where one ends and the next
// begins shows (a blank inside a name, an empty argument).
QByteArray argomentiSbagliati(const QStringList &dati, bool fineOpzioni)
{
    QStringList opzioni;
    QStringList cartelle;
    for (const QString &a : dati) {
        const bool opzione = !fineOpzioni && a != QLatin1String("--") && a.startsWith(QLatin1Char('-'));
        (opzione ? opzioni : cartelle) << installazione::perLaShell(a);
    }
    QString righe;
    if (!opzioni.isEmpty())
        righe += (opzioni.size() == 1 ? QStringLiteral("quorvale: opzione sconosciuta: %1\n")
                                      : QStringLiteral("quorvale: opzioni sconosciute: %1\n"))
                     .arg(opzioni.join(QLatin1Char(' ')));
    if (cartelle.size() > 1)
        righe += QStringLiteral("quorvale: troppe cartelle dei dati (se ne indica al più una): %1\n")
                     .arg(cartelle.join(QLatin1Char(' ')));
    return righe.toUtf8();
}

// --help or -h before any "--" (after it, a folder's name).
bool chiedeAiuto(int argc, char **argv)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

// The application object, made so that the toolkit takes nothing from
// beside the executable: its paths are built in (a qt.conf among the
// program's resources) and its plugins come from where it is installed.
// Without a graphical session the program ends here, with riga said on the
// terminal (nothing more when riga is null). Every window from here on,
// the first message too, carries the program's icon.
void preparaApplicazione(int &argc, char **argv, std::unique_ptr<QApplication> &app, const char *riga)
{
    cartella::escludiCartellaEseguibile();
    sessionegrafica::inizioAvvio(argc, argv, riga);
    app = std::make_unique<QApplication>(argc, argv);
    sessionegrafica::fineAvvio();
    QApplication::setApplicationName(QStringLiteral("Quorvale"));
    QApplication::setQuitOnLastWindowClosed(false);
    impostaIconaProgramma();
}

} // namespace

int main(int argc, char *argv[])
{
    // Nothing is ever read relative to wherever the program was started.
    cartella::lasciaCartellaDiLavoro();
    if (chiedeAiuto(argc, argv)) {
        std::fputs(uso().constData(), stdout);
        return 0;
    }

    std::unique_ptr<QApplication> app;
    // A program that someone besides the runner and the superuser could
    // have rewritten (the executable, or a folder above it) ends here,
    // before anything beside it is read: one line on the terminal, and the
    // same in a window where there is a desktop.
    const cartella::Controllo controllo = cartella::controllaEseguibile();
    if (!controllo.sicuro()) {
        const QString rifiuto = QString::fromUtf8(cartella::rifiutoAvvio(controllo));
        std::fprintf(stderr, "%s\n", nomefile::senzaSegni(rifiuto).toUtf8().constData());
        std::fflush(stderr);
        preparaApplicazione(argc, argv, app, nullptr);
        msg::mostra(rifiuto, cartella::titoloRifiutoAvvio(), msg::Icona::Critica);
        return 1;
    }
    preparaApplicazione(argc, argv, app, sessionegrafica::kMessaggio);

    // The data folder named as the only argument (the toolkit's own
    // arguments are gone by now); "--" may come before it.
    // Each as the bytes given: a folder whose name is no UTF-8 is that very
    // folder.
    QStringList argomenti;
    for (int i = 1; i < argc; ++i)
        argomenti << nomefile::daSistema(QByteArray(argv[i]));
    const bool fineOpzioni = argomenti.value(0) == QLatin1String("--");
    const QStringList dati = fineOpzioni ? argomenti.mid(1) : argomenti;
    if (dati.size() > 1 || (!fineOpzioni && dati.value(0).startsWith(QLatin1Char('-')))) {
        std::fputs(argomentiSbagliati(dati, fineOpzioni).constData(), stderr);
        std::fputs(uso().constData(), stderr);
        // Each argument as the shell writes it, kept whole by the box.
        QStringList mostrati;
        for (const QString &a : std::as_const(argomenti))
            mostrati << nomefile::segnato(installazione::perLaShell(a));
        msg::mostra(QStringLiteral("Quorvale non riconosce gli argomenti con cui è stato avviato: %1")
                            .arg(mostrati.join(QLatin1Char(' ')))
                        + msg::kParagrafo
                        + QStringLiteral("Si avvia con al più un argomento, la cartella dei dati: quorvale CARTELLA, "
                                         "oppure senza argomenti sulla cartella del programma stesso (quorvale --help "
                                         "lo spiega).")
                        + msg::kParagrafo + QStringLiteral("Il programma verrà ora terminato."),
                    QString(), msg::Icona::Critica);
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    QTranslator traduzioni;
    if (traduzioni.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traduzioni);

    caratteri::impostaSostituti();
    // A folder this user cannot open, or that holds no data of the program,
    // ends the program here, touching nothing.
    if (!impostaCartellaDati(dati.value(0)))
        return 1;
    // A second copy on the same data folder ends here, touching nothing.
    if (!riservaCartellaDati())
        return 1;
    // What rewrites killed half-way left in the data folder goes, by the
    // copy that holds the folder only.
    if (copiaunica::tenuta(cartella::dati()))
        temporanei::rimuoviRimasti(cartella::dati());
    // Temporary documents: what earlier runs left goes now, this run's own
    // when it ends.
    office::rimuoviDocumentiPrecedenti();
    // A password store that holds no usable password ends the program.
    const int esito = avviaProgramma() ? app->exec() : 1;
    office::rimuoviDocumentiDellaSessione();
    return esito;
}
