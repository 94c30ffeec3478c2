#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Hands a document or a URL to the desktop's default application.
namespace shell {

class Servizio
{
public:
    virtual ~Servizio() = default;
    // False when the file is missing or nothing can open it.
    virtual bool apriDocumento(const QString &percorso) = 0;
    virtual bool apriUrl(const QUrl &url) = 0;
};

Servizio &servizio();
void installa(Servizio *s);

class ServizioReale : public Servizio
{
public:
    bool apriDocumento(const QString &percorso) override;
    bool apriUrl(const QUrl &url) override;
};

// Test double: records what was opened. Documents open when the file exists
// and esito is true.
class ServizioRegistrato : public Servizio
{
public:
    bool apriDocumento(const QString &percorso) override;
    bool apriUrl(const QUrl &url) override { urls.append(url); return esito; }

    QList<QString> documenti;
    QList<QUrl> urls;
    bool esito = true;
};

} // namespace shell
