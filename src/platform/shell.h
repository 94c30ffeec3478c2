#pragma once

#include <QList>
#include <QString>
#include <QStringList>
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
    // False when the URL is not valid, the desktop has no handler for its
    // scheme, or the hand-off fails.
    virtual bool apriUrl(const QUrl &url) = 0;
    // True when the desktop has a default application for this file's type.
    virtual bool haApplicazione(const QString &percorso) = 0;
    // True when the desktop has a default handler for URLs of this scheme
    // ("tel", "mailto"). apriUrl asks it first: the desktop's opener starts
    // and reports success even when nothing will take the URL.
    virtual bool haGestore(const QString &schema) = 0;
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
    bool haGestore(const QString &schema) override;
};

// Test double: records what was opened. Documents open when the file exists,
// an application is there (applicazione) and esito is true. A URL is handed
// over, as by the real service, only when haGestore says the desktop has a
// handler for its scheme (gestore; the schemes asked are kept in
// gestoriChiesti).
class ServizioRegistrato : public Servizio
{
public:
    bool apriDocumento(const QString &percorso) override;
    bool apriUrl(const QUrl &url) override;
    bool haApplicazione(const QString &) override { return applicazione; }
    bool haGestore(const QString &schema) override { gestoriChiesti.append(schema); return gestore; }

    QList<QString> documenti;
    QList<QUrl> urls;
    QStringList gestoriChiesti;
    bool esito = true;
    bool applicazione = true;
    bool gestore = true;
};

} // namespace shell
