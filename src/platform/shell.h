#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Hands a document or a URL to the desktop's default application.
namespace shell {

// How the hand-off of a URL ended.
enum class Esito {
    Consegnato,      // the desktop's application for it took it
    NonConsegnato,   // no application for its scheme, one that could not start, or not a URL
    NessunaRisposta, // the desktop did not answer in time: it may have one
};

// What is told once a hand-off has ended.
using Risposta = std::function<void(Esito)>;

// How long the desktop is given to name a URL's handler, and its opener
// to report on the hand-off, in milliseconds. A query takes tens of
// milliseconds on an idle desktop and up to four seconds on a loaded one,
// and the opener runs that query again before it starts the application.
constexpr int kAttesaDesktop = 20000;

class Servizio
{
public:
    virtual ~Servizio() = default;
    // False when the file is missing, the desktop has no default
    // application for its type, or the hand-off fails.
    virtual bool apriDocumento(const QString &percorso) = 0;
    // Hands the URL to the desktop's default handler for its scheme
    // ("tel", "mailto") without waiting for it: fatto is called once, from
    // the event loop and never before apriUrl has returned.
    virtual void apriUrl(const QUrl &url, Risposta fatto) = 0;
    // True when the desktop has a default application for this file's type.
    virtual bool haApplicazione(const QString &percorso) = 0;
};

Servizio &servizio();
void installa(Servizio *s);

// The desktop's default application for a MIME type, as xdg-mime names it;
// empty when there is none.
QString applicazionePredefinita(const QString &tipoMime);

// The real service. A URL goes to the desktop's opener (xdg-open) only once
// the desktop has named a handler for its scheme: handed to a desktop with
// none, it would go to whatever the opener falls back on (a web browser).
// The opener's own outcome decides: it fails when the handler's program
// cannot be started. An opener still running when the wait is over is
// running the application it started (some desktops' openers wait for it
// to end): the hand-off counts as done and the opener runs on. Nothing the
// desktop's tools print reaches the terminal.
class ServizioReale : public Servizio
{
public:
    bool apriDocumento(const QString &percorso) override;
    void apriUrl(const QUrl &url, Risposta fatto) override;
    bool haApplicazione(const QString &percorso) override;

    // The wait for the desktop (kAttesaDesktop; tests shorten it).
    int attesa = kAttesaDesktop;
};

// Test double: records what was opened. Documents open when the file exists,
// an application is there (applicazione) and esito is true. A URL is handed
// over, as by the real service, only when the desktop answers (risponde) and
// has a handler for its scheme (gestore; the schemes asked are kept in
// gestoriChiesti); the hand-off then succeeds when esito is true. The
// answer comes from the event loop; with trattieni, only when rispondi()
// is called.
class ServizioRegistrato : public Servizio
{
public:
    bool apriDocumento(const QString &percorso) override;
    void apriUrl(const QUrl &url, Risposta fatto) override;
    bool haApplicazione(const QString &) override { return applicazione; }

    // Gives the answers held back, in order.
    void rispondi();
    int inSospeso() const { return int(m_sospese.size()); }

    QList<QString> documenti;
    QList<QUrl> urls;
    QStringList gestoriChiesti;
    bool esito = true;
    bool applicazione = true;
    bool gestore = true;
    bool risponde = true;
    bool trattieni = false;

private:
    QList<std::function<void()>> m_sospese;
};

} // namespace shell
