#pragma once

#include "platform/shell.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

#include <optional>

// Helpers of the tests of the temporary documents and of the hand-off to
// the desktop's tools.

Q_DECLARE_METATYPE(shell::Esito)

// Every test works in temporary folders of its own: the temporary folder,
// the user's runtime folder, cache folder and home folder, all in one
// temporary folder, from prepara() (in initTestCase) to rimetti() (in
// cleanupTestCase), which puts the environment back.
class CartelleProprie
{
public:
    void prepara()
    {
        QVERIFY(m_tmp.isValid());
        for (const char *v : {"TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"})
            m_prima.append({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        QCOMPARE(QDir::tempPath(), m_tmp.path());
        QVERIFY(QDir().mkpath(runtime()));
        QVERIFY(QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache()));
        qputenv("HOME", QFile::encodeName(m_tmp.filePath(QStringLiteral("casa"))));
    }
    void rimetti()
    {
        for (const auto &[nome, valore, impostata] : std::as_const(m_prima)) {
            if (impostata)
                qputenv(nome, valore);
            else
                qunsetenv(nome);
        }
    }

    // The temporary folder.
    QString path() const { return m_tmp.path(); }
    QString filePath(const QString &nome) const { return m_tmp.filePath(nome); }
    QString runtime() const { return m_tmp.filePath(QStringLiteral("run")); }
    QString cache() const { return m_tmp.filePath(QStringLiteral("cache")); }

private:
    struct Variabile
    {
        const char *nome;
        QByteArray valore;
        bool impostata;
    };
    QTemporaryDir m_tmp;
    QList<Variabile> m_prima;
};

// A URL's hand-off, a document's and a question about an application,
// asked together, and their answers.
struct TreRichieste
{
    std::optional<shell::Esito> url, documento;
    std::optional<shell::Applicazione> applicazione;

    void avvia(shell::ServizioReale &reale, const QUrl &indirizzo, const QString &file, const QString &tipo)
    {
        reale.apriUrl(indirizzo, [this](shell::Esito e) { url = e; });
        reale.apriDocumento(file, [this](shell::Esito e) { documento = e; });
        reale.chiediApplicazione(tipo, [this](shell::Applicazione a) { applicazione = a; });
    }
    bool finite() const { return url && documento && applicazione; }
};

// A PDF file, as the desktop's tools recognise it.
inline void creaPdf(const QString &percorso)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n%%EOF\n");
}
