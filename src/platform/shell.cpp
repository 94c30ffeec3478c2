#include "platform/shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <optional>

namespace shell {

namespace {
ServizioReale g_reale;
Servizio *g_servizio = &g_reale;
}

Servizio &servizio() { return *g_servizio; }
void installa(Servizio *s) { g_servizio = s ? s : &g_reale; }

namespace {

// The desktop's tools started for the questions and hand-offs, each kept
// until it ends. When the program ends (the application object goes),
// those still running are stopped and waited for: none outlives its
// object.
class ProcessiDesktop : public QObject
{
public:
    using QObject::QObject;
    ~ProcessiDesktop() override
    {
        const QList<QProcess *> processi = findChildren<QProcess *>(Qt::FindDirectChildrenOnly);
        for (QProcess *p : processi) {
            QObject::disconnect(p, nullptr, nullptr, nullptr);
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
};

// A new process for a tool of the desktop: nothing to read, and nothing it
// writes on its error output reaches the terminal. It goes once it has ended.
QProcess *processoDesktop()
{
    static QPointer<ProcessiDesktop> gruppo;
    if (!gruppo)
        gruppo = new ProcessiDesktop(QCoreApplication::instance());
    auto *p = new QProcess(gruppo);
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    QObject::connect(p, &QProcess::errorOccurred, p, [p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            p->deleteLater();
    });
    return p;
}

// Starts a tool of the desktop and tells its outcome once: dallaFine when it
// ends (its exit code, or -1 when it could not start or crashed), or
// dopoAttesa when it is still running after attesa milliseconds.
void avviaStrumento(QProcess *p, const QString &programma, const QStringList &argomenti, int attesa,
                    const std::function<void(int codice)> &dallaFine, const std::function<void()> &dopoAttesa)
{
    auto detto = std::make_shared<bool>(false);
    const auto fine = [detto, dallaFine](int codice) {
        if (std::exchange(*detto, true))
            return;
        dallaFine(codice);
    };
    auto *orologio = new QTimer(p);
    orologio->setSingleShot(true);
    QObject::connect(orologio, &QTimer::timeout, p, [detto, dopoAttesa] {
        if (!std::exchange(*detto, true))
            dopoAttesa();
    });
    QObject::connect(p, &QProcess::finished, p, [fine](int codice, QProcess::ExitStatus stato) {
        fine(stato == QProcess::NormalExit ? codice : -1);
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [fine](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            fine(-1);
    });
    orologio->start(attesa);
    p->start(programma, argomenti);
}

// Asks the desktop's xdg-mime (query, then argomenti): its answer, trimmed
// (empty when it fails), or nothing when it has not answered in time; the
// question is then stopped.
void chiediXdgMime(const QStringList &argomenti, int attesa,
                   const std::function<void(const std::optional<QString> &)> &risposta)
{
    QProcess *p = processoDesktop();
    avviaStrumento(
        p, QStringLiteral("xdg-mime"), QStringList{QStringLiteral("query")} + argomenti, attesa,
        [p, risposta](int codice) {
            risposta(codice == 0 ? QString::fromLocal8Bit(p->readAllStandardOutput()).trimmed() : QString());
        },
        [p, risposta] {
            p->kill();
            risposta(std::nullopt);
        });
}

// A file's type as the desktop's opener will see it: as xdg-mime names it
// or, when it names none, as the shared MIME database does; nothing when
// the desktop has not answered in time.
void chiediTipoFile(const QString &percorso, int attesa,
                    const std::function<void(const std::optional<QString> &)> &risposta)
{
    chiediXdgMime({QStringLiteral("filetype"), percorso}, attesa,
                  [percorso, risposta](const std::optional<QString> &tipo) {
                      if (!tipo) {
                          risposta(std::nullopt);
                          return;
                      }
                      QString t = tipo->section(QLatin1Char(';'), 0, 0);
                      if (t.isEmpty())
                          t = QMimeDatabase().mimeTypeForFile(percorso).name();
                      risposta(t);
                  });
}

// Hands a URL or a file's path to the desktop's opener, which writes
// nothing anywhere: its exit code tells whether the application started.
// One still running after the wait runs that application: it is left to
// run.
void consegnaAlDesktop(const QString &argomento, int attesa, const Risposta &esito)
{
    QProcess *p = processoDesktop();
    p->setStandardOutputFile(QProcess::nullDevice());
    avviaStrumento(
        p, QStringLiteral("xdg-open"), {argomento}, attesa,
        [esito](int codice) { esito(codice == 0 ? Esito::Consegnato : Esito::NonConsegnato); },
        [esito] { esito(Esito::Consegnato); });
}

// Hands argomento to the opener once the desktop has named its default
// application for tipo (a MIME type, or x-scheme-handler/ and a scheme).
void consegnaSeHaApplicazione(const QString &tipo, const QString &argomento, int attesa, const Risposta &esito)
{
    chiediXdgMime({QStringLiteral("default"), tipo}, attesa,
                  [argomento, attesa, esito](const std::optional<QString> &nome) {
                      if (!nome)
                          esito(Esito::NessunaRisposta);
                      else if (nome->isEmpty())
                          esito(Esito::NonConsegnato);
                      else
                          consegnaAlDesktop(argomento, attesa, esito);
                  });
}

// Runs an answer from the event loop.
void dalCicloEventi(const std::function<void()> &risposta)
{
    QTimer::singleShot(0, QCoreApplication::instance(), risposta);
}

// The answer to a hand-off, given from the event loop.
Risposta rispostaDalCiclo(const Risposta &fatto)
{
    return [fatto](Esito e) { dalCicloEventi([fatto, e] { fatto(e); }); };
}

} // namespace

QString senzaRispostaDelDesktop(const QString &perCosa)
{
    return QStringLiteral("Il desktop non ha indicato in tempo quale programma usare per ") + perCosa
           + QStringLiteral(": riprovare tra qualche istante.");
}

void ServizioReale::apriDocumento(const QString &percorso, Risposta fatto)
{
    const Risposta fine = rispostaDalCiclo(fatto);
    const QFileInfo fi(percorso);
    if (!fi.isFile()) {
        fine(Esito::NonConsegnato);
        return;
    }
    const QString file = fi.absoluteFilePath();
    const int limite = attesa;
    chiediTipoFile(file, limite, [file, limite, fine](const std::optional<QString> &tipo) {
        if (!tipo)
            fine(Esito::NessunaRisposta);
        else if (tipo->isEmpty())
            fine(Esito::NonConsegnato);
        else
            consegnaSeHaApplicazione(*tipo, file, limite, fine);
    });
}

void ServizioReale::apriUrl(const QUrl &url, Risposta fatto)
{
    const Risposta fine = rispostaDalCiclo(fatto);
    const QString schema = url.scheme().toLower();
    if (!url.isValid() || schema.isEmpty()) {
        fine(Esito::NonConsegnato);
        return;
    }
    consegnaSeHaApplicazione(QStringLiteral("x-scheme-handler/") + schema, QString::fromLatin1(url.toEncoded()),
                             attesa, fine);
}

void ServizioReale::chiediApplicazione(const QString &tipoMime, RispostaApplicazione fatto)
{
    chiediXdgMime({QStringLiteral("default"), tipoMime}, attesa, [fatto](const std::optional<QString> &nome) {
        const Applicazione a = !nome              ? Applicazione::NessunaRisposta
                               : nome->isEmpty() ? Applicazione::Assente
                                                 : Applicazione::Presente;
        dalCicloEventi([fatto, a] { fatto(a); });
    });
}

void RisposteDiProva::dai(std::function<void()> risposta)
{
    if (trattieni)
        m_sospese.append(std::move(risposta));
    else
        dalCicloEventi(risposta);
}

void RisposteDiProva::rispondi()
{
    const QList<std::function<void()>> sospese = std::exchange(m_sospese, {});
    for (const auto &r : sospese)
        r();
}

void ServizioRegistrato::apriUrl(const QUrl &url, Risposta fatto)
{
    // As the real service: what is not a URL is neither asked about nor
    // handed over.
    Esito e = Esito::NonConsegnato;
    if (url.isValid() && !url.scheme().isEmpty()) {
        gestoriChiesti.append(url.scheme());
        if (!risponde) {
            e = Esito::NessunaRisposta;
        } else if (gestore) {
            urls.append(url);
            e = esito ? Esito::Consegnato : Esito::NonConsegnato;
        }
    }
    dai([fatto, e] { fatto(e); });
}

void ServizioRegistrato::apriDocumento(const QString &percorso, Risposta fatto)
{
    documenti.append(percorso);
    Esito e = Esito::NonConsegnato;
    if (QFileInfo(percorso).isFile()) {
        if (!risponde)
            e = Esito::NessunaRisposta;
        else if (applicazione && esito)
            e = Esito::Consegnato;
    }
    dai([fatto, e] { fatto(e); });
}

void ServizioRegistrato::chiediApplicazione(const QString &tipoMime, RispostaApplicazione fatto)
{
    tipiChiesti.append(tipoMime);
    const Applicazione a =
        !risponde ? Applicazione::NessunaRisposta : applicazione ? Applicazione::Presente : Applicazione::Assente;
    dai([fatto, a] { fatto(a); });
}

} // namespace shell
