/*
 * Test doubles for the desktop and the terminal. DesktopProva points the XDG folders, PATH and the
 * desktop's variables at a temporary folder. imposta and togli record each earlier value in
 * m_prima, and the destructor puts them back in reverse order. registra writes a .desktop entry
 * and rewrites mimeapps.list with every default so far; programmaCheRegistra and sostituisci write
 * shell scripts. TerminaleCatturato redirects descriptors 1 and 2 to a file until scritto() puts
 * them back and reads it.
 */
#include "desktopprova.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Any write failure aborts the whole test process.
void scriviEseguibile(const QString &percorso, const QByteArray &testo, bool eseguibile)
{
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(testo) != testo.size())
        qFatal("cannot write %s", qPrintable(percorso));
    f.close();
    if (eseguibile)
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

DesktopProva::DesktopProva()
{
    const QByteArray base = QFile::encodeName(m_cartella.path());
    QDir(m_cartella.path()).mkpath(QStringLiteral("dati/applications"));
    QDir(m_cartella.path()).mkpath(QStringLiteral("config"));
    QDir(m_cartella.path()).mkpath(QStringLiteral("strumenti"));
    QDir(m_cartella.path()).mkpath(QStringLiteral("run"));
    // An XDG runtime folder must be readable and writable by its owner only.
    QFile::setPermissions(m_cartella.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    imposta("XDG_DATA_HOME", base + "/dati");
    imposta("XDG_CONFIG_HOME", base + "/config");
    imposta("XDG_RUNTIME_DIR", base + "/run");
    // "nessuna" is never created, so no application or default of the system is found.
    imposta("XDG_DATA_DIRS", base + "/nessuna");
    imposta("XDG_CONFIG_DIRS", base + "/nessuna");
    imposta("XDG_CURRENT_DESKTOP", "X-Generic");
    for (const char *n : {"DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                          "BROWSER"})
        togli(n);
    // Set only when neither DISPLAY nor WAYLAND_DISPLAY is set.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        imposta("DISPLAY", ":0");
    // strumenti comes first, so a script from sostituisci hides a tool of the same name.
    imposta("PATH", base + "/strumenti:" + qgetenv("PATH"));
}

DesktopProva::~DesktopProva()
{
    // Reverse order matters when a variable was set twice: PATH, changed here and again by
    // soloSostituti, ends at its value from before the constructor.
    for (auto it = m_prima.crbegin(); it != m_prima.crend(); ++it) {
        if (it->impostata)
            qputenv(it->nome.constData(), it->valore);
        else
            qunsetenv(it->nome.constData());
    }
}

void DesktopProva::imposta(const char *nome, const QByteArray &valore)
{
    m_prima.append({nome, qgetenv(nome), qEnvironmentVariableIsSet(nome)});
    qputenv(nome, valore);
}

void DesktopProva::togli(const char *nome)
{
    m_prima.append({nome, qgetenv(nome), qEnvironmentVariableIsSet(nome)});
    qunsetenv(nome);
}

void DesktopProva::registra(const QString &tipo, const QString &comando)
{
    // "x-scheme-handler/tel" becomes "prova-x-scheme-handler-tel.desktop".
    const QString nome =
        QStringLiteral("prova-%1.desktop").arg(QString(tipo).replace(QLatin1Char('/'), QLatin1Char('-')));
    scriviEseguibile(m_cartella.filePath(QStringLiteral("dati/applications/") + nome),
                     "[Desktop Entry]\nType=Application\nName=Prova\nExec=" + comando.toUtf8() + "\nMimeType="
                         + tipo.toUtf8() + ";\n",
                     false);
    // Accumulates, so each call rewrites mimeapps.list with every type registered so far.
    m_predefiniti += tipo.toUtf8() + '=' + nome.toUtf8() + '\n';
    scriviEseguibile(m_cartella.filePath(QStringLiteral("config/mimeapps.list")),
                     "[Default Applications]\n" + m_predefiniti, false);
}

QString DesktopProva::programmaCheRegistra(int secondi)
{
    const QString programma = m_cartella.filePath(QStringLiteral("registra"));
    scriviEseguibile(programma,
                     "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                         + QFile::encodeName(m_cartella.filePath(QStringLiteral("ricevuti"))) + "'; done\nsleep "
                         + QByteArray::number(secondi) + "\n",
                     true);
    return programma;
}

QStringList DesktopProva::ricevuti() const
{
    QFile f(m_cartella.filePath(QStringLiteral("ricevuti")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // Drops the empty item after the last newline: "a\nb\n" gives ["a", "b"].
    righe.removeLast();
    return righe;
}

void DesktopProva::sostituisci(const QString &strumento, const QByteArray &script)
{
    scriviEseguibile(m_cartella.filePath(QStringLiteral("strumenti/") + strumento), script, true);
}

void DesktopProva::soloSostituti()
{
    // Replaces PATH entirely, without the earlier folders.
    imposta("PATH", QFile::encodeName(m_cartella.filePath(QStringLiteral("strumenti"))));
}

TerminaleCatturato::TerminaleCatturato()
{
    // Flushed first so that output buffered before the capture still reaches the real terminal.
    std::fflush(stdout);
    std::fflush(stderr);
    const int f = ::open(QFile::encodeName(m_cartella.filePath(QStringLiteral("terminale"))).constData(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (f < 0)
        qFatal("cannot capture the terminal");
    // Copies of the real descriptors, which scritto() puts back.
    m_uscita = ::dup(1);
    m_errori = ::dup(2);
    ::dup2(f, 1);
    ::dup2(f, 2);
    ::close(f);
}

TerminaleCatturato::~TerminaleCatturato()
{
    // Ends the capture first so that the report below goes to the real terminal.
    scritto();
    // A failure's reason (the test's own report among it) is seen.
    if (QTest::currentTestFailed() && !m_scritto.isEmpty()) {
        const QByteArray testo = "--- what the test and its children wrote on the terminal meanwhile:\n" + m_scritto
                                 + (m_scritto.endsWith('\n') ? "" : "\n") + "--- end of what they wrote\n";
        std::fwrite(testo.constData(), 1, size_t(testo.size()), stdout);
        std::fflush(stdout);
    }
}

QByteArray TerminaleCatturato::scritto()
{
    // A negative descriptor means the capture has already ended: the saved text is returned again.
    if (m_uscita < 0)
        return m_scritto;
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(m_uscita, 1);
    ::dup2(m_errori, 2);
    ::close(m_uscita);
    ::close(m_errori);
    m_uscita = m_errori = -1;
    QFile f(m_cartella.filePath(QStringLiteral("terminale")));
    if (f.open(QIODevice::ReadOnly))
        m_scritto = f.readAll();
    return m_scritto;
}
