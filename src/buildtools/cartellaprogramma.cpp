// Lays out the files the program folder ships with:
//   cartellaprogramma password <unins000.dll>
//       a fresh password store holding the default password, stored exactly
//       as the password change stores a password;
//   cartellaprogramma guida <guida.html> <Guida.pdf>
//       the user guide, laid out from its HTML text on A4 pages;
//   cartellaprogramma f24 <F24_ICI_predeterminato.pdf>
//       the blank pre-determined F24 form, drawn by the program;
//   cartellaprogramma icona <quorvale.png>
//       the program's icon, as its applications menu entry shows it.

#include "common/fonts.h"
#include "f24/modellof24.h"
#include "shell/archiviopassword.h"
#include "shell/disegni.h"
#include "shell/guidapdf.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

namespace {

int errore(const QString &testo)
{
    std::fprintf(stderr, "cartellaprogramma: %s\n", qPrintable(testo));
    return 1;
}

int password(const QString &file)
{
    QFile::remove(file);
    const QString predefinita = archiviopassword::normalizza(archiviopassword::kPredefinita);
    if (!archiviopassword::scrivi(file, predefinita))
        return errore(QStringLiteral("impossibile scrivere %1").arg(file));
    return 0;
}

int guida(const QString &sorgente, const QString &destinazione)
{
    QFile f(sorgente);
    if (!f.open(QIODevice::ReadOnly))
        return errore(QStringLiteral("impossibile leggere %1").arg(sorgente));
    caratteri::impostaSostituti();
    QString motivo;
    if (!guidapdf::scrivi(QString::fromUtf8(f.readAll()), destinazione, &motivo))
        return errore(motivo);
    return 0;
}

int moduloF24(const QString &destinazione)
{
    caratteri::impostaSostituti();
    QString motivo;
    if (!modellof24::scriviPdf(destinazione, &motivo))
        return errore(motivo);
    return 0;
}

int icona(const QString &destinazione)
{
    QFile::remove(destinazione);
    if (!disegni::iconaProgramma().pixmap(32, 32).save(destinazione, "PNG"))
        return errore(QStringLiteral("impossibile scrivere %1").arg(destinazione));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments();
    if (argomenti.size() == 3 && argomenti.at(1) == QLatin1String("password"))
        return password(argomenti.at(2));
    if (argomenti.size() == 4 && argomenti.at(1) == QLatin1String("guida"))
        return guida(argomenti.at(2), argomenti.at(3));
    if (argomenti.size() == 3 && argomenti.at(1) == QLatin1String("f24"))
        return moduloF24(argomenti.at(2));
    if (argomenti.size() == 3 && argomenti.at(1) == QLatin1String("icona"))
        return icona(argomenti.at(2));
    return errore(QStringLiteral("uso: password <file> | guida <html> <pdf> | f24 <pdf> | icona <png>"));
}
