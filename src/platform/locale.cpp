/*
 * Serves the decimal and thousands separators through a replaceable service, which servizio()
 * hands out and which is the real one by default. The real service reads each separator from the
 * "Numeri" section of a per-user ini file on first request, falls back to the system locale when
 * the setting is empty, and keeps the result. Setting a separator writes it, quoted, to that file
 * after creating its folder, and updates the kept value only when the write succeeds.
 */
#include "platform/locale.h"

#include "platform/profile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace locali {

namespace {
ServizioReale g_reale;
Servizio *g_servizio = &g_reale;
const QString kSezione = QStringLiteral("Numeri");
}

Servizio &servizio() { return *g_servizio; }
// A null pointer puts the real service back.
void installa(Servizio *s) { g_servizio = s ? s : &g_reale; }

QString ServizioReale::fileImpostazioni()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/quorvale/internazionali.ini");
}

QString ServizioReale::separatoreDecimale()
{
    // An empty kept value means the setting has not been read yet.
    if (m_decimale.isEmpty()) {
        const QString s = profilo::leggi(fileImpostazioni(), kSezione, QStringLiteral("Decimale"));
        m_decimale = s.isEmpty() ? QString(QLocale::system().decimalPoint()) : s;
    }
    return m_decimale;
}

QString ServizioReale::separatoreMigliaia()
{
    if (m_migliaia.isEmpty()) {
        const QString s = profilo::leggi(fileImpostazioni(), kSezione, QStringLiteral("Migliaia"));
        m_migliaia = s.isEmpty() ? QString(QLocale::system().groupSeparator()) : s;
    }
    return m_migliaia;
}

static bool scriviImpostazione(const QString &chiave, const QString &valore)
{
    const QString file = ServizioReale::fileImpostazioni();
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    return profilo::scrivi(file, kSezione, chiave, QLatin1Char('"') + valore + QLatin1Char('"'));
}

bool ServizioReale::impostaSeparatoreDecimale(const QString &s)
{
    // An empty separator is refused before anything is written, and a failed write leaves the kept
    // value as it was.
    if (s.isEmpty() || !scriviImpostazione(QStringLiteral("Decimale"), s))
        return false;
    m_decimale = s;
    return true;
}

bool ServizioReale::impostaSeparatoreMigliaia(const QString &s)
{
    if (s.isEmpty() || !scriviImpostazione(QStringLiteral("Migliaia"), s))
        return false;
    m_migliaia = s;
    return true;
}

} // namespace locali
