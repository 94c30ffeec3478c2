#pragma once

#include <QString>

// The decimal and thousands separators of the user's locale: the system's
// numeric locale, overridden by a per-user setting that lasts beyond the
// program. They only say how a figure may be shown: every figure the program
// reads or computes with follows its own comma rule (common/importi.h).
namespace locali {

class Servizio
{
public:
    virtual ~Servizio() = default;
    virtual QString separatoreDecimale() = 0;
    virtual QString separatoreMigliaia() = 0;
    // False when the change is refused.
    virtual bool impostaSeparatoreDecimale(const QString &s) = 0;
    virtual bool impostaSeparatoreMigliaia(const QString &s) = 0;
};

Servizio &servizio();
void installa(Servizio *s);

class ServizioReale : public Servizio
{
public:
    QString separatoreDecimale() override;
    QString separatoreMigliaia() override;
    bool impostaSeparatoreDecimale(const QString &s) override;
    bool impostaSeparatoreMigliaia(const QString &s) override;

    // The per-user setting file.
    static QString fileImpostazioni();

private:
    // Read once, then kept; a change made here updates them.
    QString m_decimale;
    QString m_migliaia;
};

// Test double: separators in memory, each change refusable.
class ServizioRegistrato : public Servizio
{
public:
    QString separatoreDecimale() override { return decimale; }
    QString separatoreMigliaia() override { return migliaia; }
    bool impostaSeparatoreDecimale(const QString &s) override
    {
        if (rifiutaDecimale) return false;
        decimale = s;
        return true;
    }
    bool impostaSeparatoreMigliaia(const QString &s) override
    {
        if (rifiutaMigliaia) return false;
        migliaia = s;
        return true;
    }

    QString decimale = QStringLiteral(",");
    QString migliaia = QStringLiteral(".");
    bool rifiutaDecimale = false;
    bool rifiutaMigliaia = false;
};

} // namespace locali
