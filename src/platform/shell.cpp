#include "platform/shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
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

// What xdg-mime answers, trimmed; empty when it fails. One that has not
// answered in time is stopped and waited for.
QString chiediXdgMime(const QStringList &argomenti)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral("xdg-mime"), QStringList{QStringLiteral("query")} + argomenti);
    if (!p.waitForFinished(5000)) {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        return QString();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The desktop's tools started for the hand-offs of URLs, each kept until it
// ends. When the program ends (the application object goes), those still
// running are stopped and waited for: none outlives its object.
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

// Asks the desktop for its default handler of a URL scheme: the handler's
// name (empty when there is none), or nothing when the desktop has not
// answered in time; the query is then stopped.
void chiediGestore(const QString &schema, int attesa, const std::function<void(std::optional<QString>)> &risposta)
{
    QProcess *p = processoDesktop();
    avviaStrumento(
        p, QStringLiteral("xdg-mime"),
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + schema}, attesa,
        [p, risposta](int codice) {
            risposta(codice == 0 ? QString::fromLocal8Bit(p->readAllStandardOutput()).trimmed() : QString());
        },
        [p, risposta] {
            p->kill();
            risposta(std::nullopt);
        });
}

// Hands the URL to the desktop's opener, which writes nothing anywhere: its
// exit code tells whether the handler's application started. One still
// running after the wait runs that application: it is left to run.
void consegnaAlDesktop(const QUrl &url, int attesa, const std::function<void(Esito)> &esito)
{
    QProcess *p = processoDesktop();
    p->setStandardOutputFile(QProcess::nullDevice());
    avviaStrumento(
        p, QStringLiteral("xdg-open"), {QString::fromLatin1(url.toEncoded())}, attesa,
        [esito](int codice) { esito(codice == 0 ? Esito::Consegnato : Esito::NonConsegnato); },
        [esito] { esito(Esito::Consegnato); });
}

// The answer to a hand-off, given from the event loop.
void rispondiDopo(const Risposta &fatto, Esito esito)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [fatto, esito] { fatto(esito); });
}

} // namespace

QString applicazionePredefinita(const QString &tipoMime)
{
    return chiediXdgMime({QStringLiteral("default"), tipoMime});
}

bool ServizioReale::haApplicazione(const QString &percorso)
{
    // The file's type as the desktop's opener will see it.
    QString tipo = chiediXdgMime({QStringLiteral("filetype"), percorso}).section(QLatin1Char(';'), 0, 0);
    if (tipo.isEmpty())
        tipo = QMimeDatabase().mimeTypeForFile(percorso).name();
    return !tipo.isEmpty() && !applicazionePredefinita(tipo).isEmpty();
}

bool ServizioReale::apriDocumento(const QString &percorso)
{
    QFileInfo fi(percorso);
    if (!fi.exists() || !fi.isFile() || !haApplicazione(fi.absoluteFilePath()))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

void ServizioReale::apriUrl(const QUrl &url, Risposta fatto)
{
    const QString schema = url.scheme().toLower();
    if (!url.isValid() || schema.isEmpty()) {
        rispondiDopo(fatto, Esito::NonConsegnato);
        return;
    }
    const int limite = attesa;
    const auto fine = [fatto](Esito e) { rispondiDopo(fatto, e); };
    chiediGestore(schema, limite, [url, limite, fine](const std::optional<QString> &gestore) {
        if (!gestore)
            fine(Esito::NessunaRisposta);
        else if (gestore->isEmpty())
            fine(Esito::NonConsegnato);
        else
            consegnaAlDesktop(url, limite, fine);
    });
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
    if (trattieni)
        m_sospese.append([fatto, e] { fatto(e); });
    else
        rispondiDopo(fatto, e);
}

void ServizioRegistrato::rispondi()
{
    const QList<std::function<void()>> sospese = std::exchange(m_sospese, {});
    for (const auto &r : sospese)
        r();
}

bool ServizioRegistrato::apriDocumento(const QString &percorso)
{
    documenti.append(percorso);
    return esito && applicazione && QFileInfo(percorso).isFile();
}

} // namespace shell
