#include "platform/sessionegrafica.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace sessionegrafica {

namespace {

// A message held back, with the context it came with (its strings are the
// toolkit's own constants).
struct Trattenuto
{
    QtMsgType tipo;
    const char *file;
    int riga;
    const char *funzione;
    const char *categoria;
    QString testo;
};

QMutex g_mutex;
QtMessageHandler g_precedente = nullptr;
QList<Trattenuto> g_trattenuti;
// A display or a platform was named (DISPLAY, WAYLAND_DISPLAY,
// QT_QPA_PLATFORM, -platform): when it cannot be used, the toolkit's lines
// tell why.
bool g_indicata = false;
// What is said when no session can be opened (null: nothing).
const char *g_riga = kMessaggio;

void trattieni(QtMsgType tipo, const QMessageLogContext &contesto, const QString &testo)
{
    if (tipo != QtFatalMsg) {
        QMutexLocker l(&g_mutex);
        g_trattenuti.append({tipo, contesto.file, contesto.line, contesto.function, contesto.category, testo});
        return;
    }
    // The only fatal message of the making of the application object: no
    // platform plugin could open a session.
    QMutexLocker l(&g_mutex);
    if (!g_riga)
        std::_Exit(1);
    if (g_indicata) {
        for (const Trattenuto &t : std::as_const(g_trattenuti))
            if (t.tipo != QtDebugMsg && t.tipo != QtInfoMsg) {
                const QMessageLogContext c(t.file, t.riga, t.funzione, t.categoria);
                std::fprintf(stderr, "%s\n", qFormatLogMessage(t.tipo, c, t.testo).toLocal8Bit().constData());
            }
    }
    std::fprintf(stderr, "%s\n", g_riga);
    std::fflush(stderr);
    // Nothing of the program has started yet: no file is open, nothing to
    // save; the half-made application object is not unwound.
    std::_Exit(1);
}

} // namespace

void inizioAvvio(int argc, char **argv, const char *riga)
{
    g_riga = riga;
    g_indicata = false;
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        g_indicata = g_indicata || !qEnvironmentVariableIsEmpty(v);
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        g_indicata = g_indicata || a == "-platform" || a == "--platform" || a.startsWith("-platform=")
            || a.startsWith("--platform=");
    }
    g_precedente = qInstallMessageHandler(trattieni);
}

void fineAvvio()
{
    qInstallMessageHandler(g_precedente);
    QList<Trattenuto> trattenuti;
    {
        QMutexLocker l(&g_mutex);
        trattenuti.swap(g_trattenuti);
    }
    if (!g_precedente)
        return;
    for (const Trattenuto &t : std::as_const(trattenuti)) {
        const QMessageLogContext contesto(t.file, t.riga, t.funzione, t.categoria);
        g_precedente(t.tipo, contesto, t.testo);
    }
}

} // namespace sessionegrafica
