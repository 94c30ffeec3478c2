#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Hands a document or a URL to the desktop's default application.
namespace shell {

// How the hand-off of a document or a URL ended.
enum class Esito {
    Consegnato,      // the desktop's application for it took it
    NonConsegnato,   // no application for its type or scheme, one that could not start, no such file, not a URL
    NessunaRisposta, // the desktop did not answer in time: it may have one
};

// What is told once a hand-off has ended.
using Risposta = std::function<void(Esito)>;

// Whether the desktop has a default application for a type.
enum class Applicazione {
    Presente,
    Assente,
    NessunaRisposta, // the desktop did not answer in time: it may have one
};

using RispostaApplicazione = std::function<void(Applicazione)>;

// How long the desktop is given to answer each question (the type of a
// file, its default application) and its opener to report on a hand-off,
// in milliseconds. A question takes tens of milliseconds on an idle
// desktop and up to four seconds on a loaded one, and the opener asks the
// same questions again before it starts the application.
constexpr int kAttesaDesktop = 20000;

// The message for a desktop that has not named in time the program to use
// for something ("le chiamate", "i file PDF").
QString senzaRispostaDelDesktop(const QString &perCosa);

class Servizio
{
public:
    virtual ~Servizio() = default;
    // Each of these asks the desktop without waiting for it: fatto is
    // called once, from the event loop and never before the call has
    // returned.

    // Hands the file to the desktop's default application for its type.
    // Nothing is handed over when the file is not there.
    virtual void apriDocumento(const QString &percorso, Risposta fatto) = 0;
    // Hands the URL to the desktop's default handler for its scheme
    // ("tel", "mailto").
    virtual void apriUrl(const QUrl &url, Risposta fatto) = 0;
    // Whether the desktop has a default application for a MIME type.
    virtual void chiediApplicazione(const QString &tipoMime, RispostaApplicazione fatto) = 0;
};

Servizio &servizio();
void installa(Servizio *s);

// The real service, through the desktop's own tools. A document or a URL
// goes to the desktop's opener (xdg-open) only once the desktop (xdg-mime)
// has named its default application for the file's type or the URL's
// scheme: handed to a desktop with none, it would go to whatever the
// opener falls back on (a web browser). The opener's own outcome decides:
// it fails when the application's program cannot be started. An opener
// still running when the wait is over is running the application it
// started (some desktops' openers wait for it to end): the hand-off counts
// as done and the opener runs on. A question the desktop has not answered
// within the wait is stopped. Nothing the desktop's tools print reaches
// the terminal.
class ServizioReale : public Servizio
{
public:
    void apriDocumento(const QString &percorso, Risposta fatto) override;
    void apriUrl(const QUrl &url, Risposta fatto) override;
    void chiediApplicazione(const QString &tipoMime, RispostaApplicazione fatto) override;

    // The wait for the desktop (kAttesaDesktop; tests shorten it).
    int attesa = kAttesaDesktop;
};

// The answers of a test double: from the event loop or, with trattieni,
// only when rispondi() is called. An answer is decided when it is asked
// for, from the double's settings at that moment.
class RisposteDiProva
{
public:
    // Gives the answers held back, in order.
    void rispondi();
    int inSospeso() const { return int(m_sospese.size()); }

    bool trattieni = false;

protected:
    void dai(std::function<void()> risposta);

private:
    QList<std::function<void()>> m_sospese;
};

// Test double. The desktop answers (risponde), or every question gets
// NessunaRisposta; it has an application for every file type when
// applicazione is true (the types asked about are kept in tipiChiesti) and
// a handler for every URL scheme when gestore is true (the schemes asked
// about in gestoriChiesti). Every document asked to be opened is kept in
// documenti; it is handed over, as by the real service, when it is a file
// and the desktop has an application for it; a URL is handed over (and
// kept in urls) when the desktop has a handler for its scheme. A hand-off
// then succeeds when esito is true.
class ServizioRegistrato : public Servizio, public RisposteDiProva
{
public:
    void apriDocumento(const QString &percorso, Risposta fatto) override;
    void apriUrl(const QUrl &url, Risposta fatto) override;
    void chiediApplicazione(const QString &tipoMime, RispostaApplicazione fatto) override;

    QList<QString> documenti;
    QList<QUrl> urls;
    QStringList gestoriChiesti;
    QStringList tipiChiesti;
    bool esito = true;
    bool applicazione = true;
    bool gestore = true;
    bool risponde = true;
};

} // namespace shell
