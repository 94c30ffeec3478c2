#include "common/fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace caratteri {

namespace {

// Font files that fontconfig does not list, by the folder their package
// installs them in.
struct FileCarattere
{
    const char *famiglia;
    const char *percorso;
};

const FileCarattere kFile[] = {
    {"Tahoma", "/usr/share/wine/fonts/tahoma.ttf"},
    {"Tahoma", "/usr/share/wine/fonts/tahomabd.ttf"},
};

} // namespace

const QList<Sostituto> &sostituti()
{
    static const QList<Sostituto> tabella = {
        {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QString()},
        {QStringLiteral("Tahoma"), QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QString()},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"), QString()},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QString()},
        {QStringLiteral("Wingdings"), QStringLiteral("DejaVu Sans"), QString()},
    };
    return tabella;
}

void impostaSostituti()
{
    static bool fatto = false;
    if (fatto || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    fatto = true;

    // A family the system already has is used as it is.
    QStringList mancanti;
    for (const FileCarattere &f : kFile) {
        const QString famiglia = QString::fromUtf8(f.famiglia);
        if (!mancanti.contains(famiglia) && !QFontDatabase::hasFamily(famiglia))
            mancanti.append(famiglia);
    }
    for (const FileCarattere &f : kFile) {
        const QString percorso = QString::fromUtf8(f.percorso);
        if (mancanti.contains(QString::fromUtf8(f.famiglia)) && QFile::exists(percorso))
            QFontDatabase::addApplicationFont(percorso);
    }

    for (const Sostituto &s : sostituti()) {
        if (s.famiglia == s.originale) {
            // A font of the same name, loaded above: only its stand-in's stand-in is needed.
            if (!QFontDatabase::hasFamily(s.famiglia) && !s.riserva.isEmpty())
                QFont::insertSubstitution(s.originale, s.riserva);
            continue;
        }
        QFont::insertSubstitution(s.originale, s.famiglia);
    }
}

} // namespace caratteri
