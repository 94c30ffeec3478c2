#include "common/fonts.h"
#include "platform/copiaunica.h"
#include "platform/office.h"
#include "platform/programfolder.h"
#include "platform/sessionegrafica.h"
#include "shell/avvio.h"
#include "shell/temporanei.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    // Without a graphical session the program ends here, in one line.
    sessionegrafica::inizioAvvio(argc, argv);
    QApplication app(argc, argv);
    sessionegrafica::fineAvvio();
    QApplication::setApplicationName(QStringLiteral("Quorvale"));
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    QTranslator traduzioni;
    if (traduzioni.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traduzioni);

    caratteri::impostaSostituti();
    impostaIconaProgramma();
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
