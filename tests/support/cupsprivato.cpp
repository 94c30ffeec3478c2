/*
 * Starts and drives a CUPS scheduler of the test's own. The constructor calls avvia, which checks
 * for the superuser and the needed files and tools, and builds the folder tree and three settings
 * files in a temporary folder. It then starts cupsd under unshare with the private cups-pdf.conf
 * bind-mounted over the system one, and polls lpstat on the private socket until the scheduler
 * says it is running. aggiungiCodaPdf then adds queues through lpadmin, and attendiPdf polls the
 * PDF folder and the job list, remembering in m_giaVisti what it has already returned. esegui runs
 * every helper tool and stores a failing command with its output in m_errore.
 */
#include "cupsprivato.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kConfSistema = QStringLiteral("/etc/cups/cups-pdf.conf");

// The first of the four driver paths that exists; empty when none does, which avvia reports.
QString ppdCupsPdf()
{
    for (const char *p : {"/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd", "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd",
                          "/usr/share/cups/model/CUPS-PDF_opt.ppd", "/usr/share/cups/model/CUPS-PDF.ppd"}) {
        if (QFile::exists(QString::fromLatin1(p)))
            return QString::fromLatin1(p);
    }
    return QString();
}

// True only when the file opened and all the UTF-8 bytes were written.
bool scrivi(const QString &percorso, const QString &testo)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(testo.toUtf8()) == testo.toUtf8().size();
}

// The job number in a cups-pdf file name ("...job_12.pdf").
int numeroLavoro(const QString &nome)
{
    // Compiled once; a name without "job_" gives an empty capture and so 0, for example
    // "x-job_12.pdf" gives 12.
    static const QRegularExpression re(QStringLiteral("job_(\\d+)"));
    return re.match(nome).captured(1).toInt();
}

} // namespace

// avvia returns an empty text on success, so an empty error means started.
CupsPrivato::CupsPrivato()
{
    const QString errore = avvia();
    m_avviato = errore.isEmpty();
    m_errore = m_avviato ? QString() : QStringLiteral("no private CUPS scheduler: ") + errore;
}

QString CupsPrivato::avvia()
{
    if (::geteuid() != 0)
        return QStringLiteral("it needs the superuser (a mount namespace for cups-pdf's settings)");
    for (const QString &f : {kCupsd, kBackend, kConfSistema})
        if (!QFileInfo::exists(f))
            return f + QStringLiteral(" is missing (packages cups-daemon, printer-driver-cups-pdf)");
    // Each tool is looked for on PATH and then in /usr/sbin, which PATH may lack.
    for (const char *p : {"unshare", "lpadmin", "lpstat", "gs"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(p)).isEmpty()
            && QStandardPaths::findExecutable(QString::fromLatin1(p), {QStringLiteral("/usr/sbin")}).isEmpty())
            return QString::fromLatin1(p) + QStringLiteral(" is missing");
    if (ppdCupsPdf().isEmpty())
        return QStringLiteral("the cups-pdf driver file is missing");
    if (!m_cartella.isValid())
        return QStringLiteral("no temporary folder");

    // The filters run as the scheduler's user (lp) and must reach the spool.
    const QString c = m_cartella.path();
    ::chmod(QFile::encodeName(c).constData(), 0755);
    QDir d(c);
    // Every folder the settings files below name must exist before cupsd starts.
    for (const char *sotto : {"spool", "spool/tmp", "cache", "state", "log", "pdf", "pdfspool"})
        d.mkpath(QString::fromLatin1(sotto));
    ::chmod(QFile::encodeName(d.filePath(QStringLiteral("spool/tmp"))).constData(), 01777);

    // The scheduler cannot run as root: its filters run as lp; the cups-pdf
    // backend (mode 0700) runs as root as it must.
    const bool ok = scrivi(d.filePath(QStringLiteral("cups-files.conf")),
                           QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                          "CacheDir %1/cache\nStateDir %1/state\n"
                                          "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                          "PageLog %1/log/page_log\nServerBin /usr/lib/cups\n"
                                          "DataDir /usr/share/cups\nSystemGroup root\nUser lp\nGroup lp\n"
                                          "FileDevice No\n").arg(c))
        && scrivi(d.filePath(QStringLiteral("cupsd.conf")),
                  QStringLiteral("LogLevel info\nListen %1/cups.sock\nBrowsing No\nWebInterface No\n"
                                 "DefaultAuthType None\nMaxJobs 0\nPreserveJobFiles No\nPreserveJobHistory No\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                      .arg(c))
        && scrivi(d.filePath(QStringLiteral("cups-pdf.conf")),
                  QStringLiteral("Out %1/pdf\nAnonDirName %1/pdf\nSpool %1/pdfspool\nLog %1/log\nGrp root\n")
                      .arg(c));
    // Any of the three writes failing stops the start; the && skips the later writes.
    if (!ok)
        return QStringLiteral("cannot write its settings");

    // cups-pdf.conf covered in the scheduler's own mount namespace only;
    // exec keeps the process id the scheduler's.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.setStandardOutputFile(d.filePath(QStringLiteral("log/cupsd.out")));
    // The paths go in as the script's arguments ($0 is "sh", then $1 the private conf, $2 the
    // system conf, $3 cupsd, $4 cupsd.conf, $5 cups-files.conf), so no path is quoted inside the
    // script; -f keeps cupsd in the foreground so the process stays tracked.
    m_cupsd.start(QStringLiteral("unshare"),
                  {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
                   QStringLiteral("-c"),
                   QStringLiteral("mount --bind \"$1\" \"$2\" && exec \"$3\" -f -c \"$4\" -s \"$5\""),
                   QStringLiteral("sh"), d.filePath(QStringLiteral("cups-pdf.conf")), kConfSistema, kCupsd,
                   d.filePath(QStringLiteral("cupsd.conf")), d.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_cupsd.waitForStarted(10000))
        return QStringLiteral("unshare did not start: ") + m_cupsd.errorString();

    // Polls for up to 60 seconds, every 100 ms.
    QDeadlineTimer scadenza(60000);
    while (!scadenza.hasExpired()) {
        // A process that has already ended means the start failed: its output and the log's last
        // lines are reported.
        if (m_cupsd.state() != QProcess::Running || m_cupsd.waitForFinished(0)) {
            QFile out(d.filePath(QStringLiteral("log/cupsd.out")));
            out.open(QIODevice::ReadOnly);
            return QStringLiteral("cupsd ended at once: ") + QString::fromUtf8(out.readAll()).trimmed()
                + QLatin1Char(' ') + codaDelLog();
        }
        QString uscita;
        // Ready only when the socket file exists and lpstat -r answers "is running".
        if (QFileInfo::exists(socket()) && esegui(QStringLiteral("lpstat"), {QStringLiteral("-h"), socket(),
                                                                              QStringLiteral("-r")}, &uscita)
            && uscita.contains(QLatin1String("is running")))
            return QString();
        QThread::msleep(100);
    }
    return QStringLiteral("cupsd does not answer on its socket ") + codaDelLog();
}

CupsPrivato::~CupsPrivato()
{
    // Since exec made the shell's process cupsd itself, the signal reaches the scheduler: SIGTERM
    // with 10 seconds to stop, then SIGKILL with 5 more.
    const qint64 pid = m_cupsd.processId();
    if (pid > 0 && m_cupsd.state() == QProcess::Running) {
        ::kill(pid_t(pid), SIGTERM);
        if (!m_cupsd.waitForFinished(10000)) {
            ::kill(pid_t(pid), SIGKILL);
            m_cupsd.waitForFinished(5000);
        }
    }
}

QString CupsPrivato::socket() const { return m_cartella.filePath(QStringLiteral("cups.sock")); }

void CupsPrivato::impostaServer() const { qputenv("CUPS_SERVER", QFile::encodeName(socket())); }

// Waits up to 30 seconds; the output is handed back even on failure, and a timeout, a crash or a
// nonzero exit code all count as failure.
bool CupsPrivato::esegui(const QString &programma, const QStringList &argomenti, QString *uscita)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programma, argomenti);
    const bool finito = p.waitForFinished(30000);
    const QString testo = QString::fromUtf8(p.readAll());
    if (uscita)
        *uscita = testo;
    if (!finito || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_errore = programma + QLatin1Char(' ') + argomenti.join(QLatin1Char(' ')) + QStringLiteral(": ") + testo;
        return false;
    }
    return true;
}

// -E enables the queue and lets it accept jobs; the second lpadmin call, which sets the default
// printer, runs only when predefinita is set.
bool CupsPrivato::aggiungiCodaPdf(const QString &nome, const QString &carta, bool predefinita)
{
    if (!m_avviato)
        return false;
    // pdftocairo turns the job into PostScript with its fonts as they are, so
    // the queue's PDF keeps the text pdftotext reads back.
    const QString pagina = QStringLiteral("PageSize=") + carta;
    if (!esegui(QStringLiteral("lpadmin"),
                {QStringLiteral("-h"), socket(), QStringLiteral("-p"), nome, QStringLiteral("-E"), QStringLiteral("-v"),
                 QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), ppdCupsPdf(), QStringLiteral("-o"), pagina,
                 QStringLiteral("-o"), QStringLiteral("PageSize-default=") + carta, QStringLiteral("-o"),
                 QStringLiteral("pdftops-renderer-default=pdftocairo")}))
        return false;
    return !predefinita || esegui(QStringLiteral("lpadmin"), {QStringLiteral("-h"), socket(), QStringLiteral("-d"), nome});
}

// With n = 2 and unseen files job_3, job_1 and job_2 while lpstat -o is empty, it returns all
// three in the order job_1, job_2, job_3, which can be more than n, and marks them all seen.
QStringList CupsPrivato::attendiPdf(int n, int secondi)
{
    const QDir pdf(m_cartella.filePath(QStringLiteral("pdf")));
    QDeadlineTimer scadenza(qint64(secondi) * 1000);
    // When the scheduler never started, the loop is skipped and the timeout error is set at once.
    while (m_avviato && !scadenza.hasExpired()) {
        QString inCoda;
        QStringList nuovi;
        for (const QString &f : pdf.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            if (!m_giaVisti.contains(f))
                nuovi.append(f);
        // An empty lpstat -o also means no job is still being written.
        if (nuovi.size() >= n && esegui(QStringLiteral("lpstat"), {QStringLiteral("-h"), socket(), QStringLiteral("-o")},
                                        &inCoda)
            && inCoda.trimmed().isEmpty()) {
            std::sort(nuovi.begin(), nuovi.end(),
                      [](const QString &a, const QString &b) { return numeroLavoro(a) < numeroLavoro(b); });
            m_giaVisti += nuovi;
            QStringList percorsi;
            for (const QString &f : std::as_const(nuovi))
                percorsi.append(pdf.filePath(f));
            return percorsi;
        }
        QThread::msleep(200);
    }
    m_errore = QStringLiteral("the queue wrote no PDF in time ") + codaDelLog();
    return {};
}

// The last eight non-empty lines of error_log joined by " | "; empty when the log cannot be
// opened.
QString CupsPrivato::codaDelLog() const
{
    QFile f(m_cartella.filePath(QStringLiteral("log/error_log")));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QStringLiteral("(cupsd log: ") + righe.mid(qMax(0, int(righe.size()) - 8)).join(QStringLiteral(" | "))
        + QLatin1Char(')');
}
