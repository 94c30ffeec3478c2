// Installs the program the build laid out, for scripts/install:
//   installa --from <build's program folder> --store <first password store>
//            --program <folder> [--data <folder>] [--menu <applications folder>]
//            [--everyone-menu <everyone's applications folder>] [--home <the installer's home folder>]
// or judges the folders only, by the same rules, making and writing nothing
// (and says what the install would warn of; --menu: an entry would be
// written, which must be able to name them, in a folder where it can be):
//   installa --check --program <folder> [--data <folder>] [--menu <applications folder>]
//            [--everyone-menu <everyone's applications folder>] [--home <the installer's home folder>]
// The superuser's install for a group's data folder is everyone's: its
// entry goes into everyone's applications folder.
// The program's files go into the program folder, the password store into
// the data folder (the program folder when none is named) when it has
// none, and the menu entry into the applications folder. Each line it says
// begins with "scripts/install: "; the exit code is 1 on failure, 2 for
// arguments it does not know. A folder is the bytes given, whatever they
// are (nomefile), and each message shows it as the shell writes it.
//
// Run by root too, it trusts nothing beside itself, as the program does:
// the toolkit's paths are built in (a qt.conf among its resources), its
// own folder is no plugin folder, and it makes no application object, so
// it needs no screen, no display and no platform setting.

#include "file/installazione.h"
#include "file/nomefile.h"
#include "file/programfolder.h"

#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

void di(const QString &testo)
{
    for (const QString &riga : testo.split(QLatin1Char('\n')))
        std::fprintf(stderr, "scripts/install: %s\n", nomefile::perSistema(riga).constData());
}

// Whatever the toolkit says is said too, a fatal message (after which it
// ends the tool) above all.
void riferisci(QtMsgType, const QMessageLogContext &, const QString &testo)
{
    di(QStringLiteral("Qt: ") + testo);
}

int uso()
{
    di(QStringLiteral("usage: installa --from FOLDER --store FILE --program FOLDER [--data FOLDER] [--menu FOLDER] "
                      "[--everyone-menu FOLDER] [--home FOLDER] | --check --program FOLDER [--data FOLDER] "
                      "[--menu FOLDER] [--everyone-menu FOLDER] [--home FOLDER]"));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Nothing is read relative to wherever the install was started; the
    // folders named relative to it are made absolute first.
    cartella::lasciaCartellaDiLavoro(argc, argv);
    qInstallMessageHandler(riferisci);
    cartella::escludiCartellaEseguibile();
    installazione::Richiesta r;
    bool controllo = false;
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (std::strcmp(a, "--check") == 0) {
            controllo = true;
            continue;
        }
        QString *valore = nullptr;
        if (std::strcmp(a, "--from") == 0)
            valore = &r.origine;
        else if (std::strcmp(a, "--store") == 0)
            valore = &r.archivio;
        else if (std::strcmp(a, "--program") == 0)
            valore = &r.programma;
        else if (std::strcmp(a, "--data") == 0)
            valore = &r.dati;
        else if (std::strcmp(a, "--menu") == 0)
            valore = &r.menu;
        else if (std::strcmp(a, "--everyone-menu") == 0)
            valore = &r.menuDiTutti;
        else if (std::strcmp(a, "--home") == 0)
            valore = &r.casa;
        if (!valore || i + 1 >= argc || !valore->isEmpty())
            return uso();
        const QString dato = nomefile::daSistema(QByteArray(argv[++i]));
        if (dato.isEmpty())
            return uso();
        // A relative name means the folder the install was started in: one
        // removed since cannot be told, and the name is refused, never taken
        // from wherever the install went on.
        *valore = cartella::daCartellaDiLavoro(dato);
        if (valore->isEmpty()) {
            di(QStringLiteral("cannot tell which folder %1 is: the folder the install was started in no longer "
                              "exists. Name it by its whole path, or start the install again from a folder that "
                              "exists")
                   .arg(nomefile::mostrato(dato)));
            return 1;
        }
    }
    if (r.programma.isEmpty())
        return uso();
    QString errore;
    QStringList avvisi;
    if (controllo) {
        if (!r.origine.isEmpty() || !r.archivio.isEmpty())
            return uso();
        const bool va = installazione::verifica(r, &errore, &avvisi);
        for (const QString &avviso : std::as_const(avvisi))
            di(avviso);
        if (va)
            return 0;
        di(errore);
        return 1;
    }
    if (r.origine.isEmpty() || r.archivio.isEmpty())
        return uso();
    const bool fatto = installazione::installa(r, &errore, &avvisi);
    for (const QString &avviso : std::as_const(avvisi))
        di(avviso);
    if (!fatto) {
        di(errore);
        return 1;
    }
    return 0;
}
