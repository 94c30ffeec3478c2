// Installs the program the build laid out, for scripts/install:
//   installa --from <build's program folder> --program <folder>
//            [--data <folder>] [--menu <applications folder>]
// The program's files go into the program folder, the password store into
// the data folder (the program folder when none is named) when it has
// none, and the menu entry into the applications folder. Each line it says
// begins with "scripts/install: "; the exit code is 1 on failure.

#include "platform/programfolder.h"
#include "shell/installazione.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

void di(const QString &riga)
{
    std::fprintf(stderr, "scripts/install: %s\n", qPrintable(riga));
}

// The toolkit's own remarks (a runtime folder missing, say) are not the
// install's: only its lines are said.
void taci(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

int main(int argc, char *argv[])
{
    // Nothing is read relative to wherever the install was started; the
    // folders named relative to it are made absolute first.
    cartella::lasciaCartellaDiLavoro(argc, argv);
    qInstallMessageHandler(taci);
    // The icon is drawn without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installazione::Richiesta r;
    const QStringList a = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < a.size(); i += 2) {
        if (a.at(i) == QLatin1String("--from"))
            r.origine = a.at(i + 1);
        else if (a.at(i) == QLatin1String("--program"))
            r.programma = a.at(i + 1);
        else if (a.at(i) == QLatin1String("--data"))
            r.dati = a.at(i + 1);
        else if (a.at(i) == QLatin1String("--menu"))
            r.menu = a.at(i + 1);
        else
            r.origine.clear();
    }
    if (a.size() % 2 == 0 || r.origine.isEmpty() || r.programma.isEmpty()) {
        di(QStringLiteral("usage: installa --from FOLDER --program FOLDER [--data FOLDER] [--menu FOLDER]"));
        return 2;
    }
    QString errore;
    QStringList avvisi;
    const bool fatto = installazione::installa(r, &errore, &avvisi);
    for (const QString &avviso : std::as_const(avvisi))
        di(avviso);
    if (!fatto) {
        di(errore);
        return 1;
    }
    return 0;
}
