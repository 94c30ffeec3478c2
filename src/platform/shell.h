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
    // False when the file is missing, the desktop has no default
    // application for its type, or the hand-off fails.
    virtual bool apriDocumento(const QString &percorso) = 0;
    virtual bool apriUrl(const QUrl &url) = 0;
    // True when the desktop has a default application for this file's type.
    virtual bool haApplicazione(const QString &percorso) = 0;
};

Servizio &servizio();
void installa(Servizio *s);

// The desktop's default application for a MIME type, as xdg-mime names it;
// empty when there is none.
QString applicazionePredefinita(const QString &tipoMime);

class ServizioReale : public Servizio
{
public:
    bool apriDocumento(const QString &percorso) override;
    bool apriUrl(const QUrl &url) override;
    bool haApplicazione(const QString &percorso) override;
};

// Test double: records what was opened. Documents open when the file exists,
// an application is there (applicazione) and esito is true.
class ServizioRegistrato : public Servizio
{
public:
    bool apriDocumento(const QString &percorso) override;
    bool apriUrl(const QUrl &url) override { urls.append(url); return esito; }
    bool haApplicazione(const QString &) override { return applicazione; }

    QList<QString> documenti;
    QList<QUrl> urls;
    bool esito = true;
    bool applicazione = true;
};

} // namespace shell
