#include "common/fonts.h"
#include "platform/copiaunica.h"
#include "platform/office.h"
#include "platform/programfolder.h"
#include "platform/sessionegrafica.h"
#include "shell/avvio.h"
#include "shell/temporanei.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    // A program that someone besides the runner and the superuser could
    // have rewritten (the executable, or a folder above it) ends here, in
    // one line, before anything beside it is read.
    const cartella::Controllo controllo = cartella::controllaEseguibile();
    if (!controllo.sicuro()) {
        std::fprintf(stderr, "%s\n", cartella::rifiutoAvvio(controllo).constData());
        return 1;
    }
    // The toolkit's paths are built in (a qt.conf among the program's
    // resources), and its plugins come from where it is installed, never
    // from beside the executable.
    cartella::escludiCartellaEseguibile();
    // Without a graphical session the program ends here, in one line.
    sessionegrafica::inizioAvvio(argc, argv);
    QApplication app(argc, argv);
    sessionegrafica::fineAvvio();
    // The data folder named as the first argument (the toolkit's own
    // arguments are gone by now).
    if (argc > 2) {
        std::fprintf(stderr, "uso: %s [CARTELLA]\n", argv[0]);
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("Quorvale"));
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    QTranslator traduzioni;
    if (traduzioni.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traduzioni);

    caratteri::impostaSostituti();
    impostaIconaProgramma();
    if (argc == 2 && !impostaCartellaDati(QFile::decodeName(argv[1])))
        return 1;
    // A second copy on the same program folder ends here, touching nothing.
    if (!riservaCartellaProgramma())
        return 1;
    // What rewrites killed half-way left in the program folder goes, by the
    // copy that holds the folder only.
    if (copiaunica::tenuta(cartella::programma()))
        temporanei::rimuoviRimasti(cartella::programma());
    // Temporary documents: what earlier runs left goes now, this run's own
    // when it ends.
    office::rimuoviDocumentiPrecedenti();
    const int esito = avviaProgramma() ? app.exec() : 0;
    office::rimuoviDocumentiDellaSessione();
    return esito;
}
