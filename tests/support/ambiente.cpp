#include "ambiente.h"

#include "file/safefile.h"
#include "common/window.h"
#include "platform/copiaunica.h"
#include "file/programfolder.h"
#include "shell/avvio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

Ambiente::Ambiente()
{
    msg::installa(&messaggi);
    chooser::installa(&scelte);
    stampa::installa(&stampa);
    shell::installa(&shell);
    locali::installa(&locale);
    applicazione::installa(&applicazione);
    office::installa(&office);
    appunti::installa(&appunti);
    cartella::impostaDati(m_cartella.path());
    cartella::impostaPropri(m_cartella.path());
    filesicuro::azzeraGuasti();
    filesicuro::vietaScritture(QString());
    impostaIconaProgramma();
}

Ambiente::~Ambiente()
{
    Finestra::scaricaTutte();
    lasciaScorrere();
    msg::installa(nullptr);
    chooser::installa(nullptr);
    stampa::installa(nullptr);
    shell::installa(nullptr);
    locali::installa(nullptr);
    applicazione::installa(nullptr);
    office::installa(nullptr);
    appunti::installa(nullptr);
    cartella::impostaDati(QString());
    cartella::impostaPropri(QString());
    filesicuro::azzeraGuasti();
    // The folder goes: its number may come back for another one.
    filesicuro::vietaScritture(QString());
    // A test that started the program gives its folder's lock up.
    copiaunica::rilascia();
}

void Ambiente::copiaDati(const QString &nomeDati, const QString &nomeDestinazione) const
{
    const QString destinazione = percorso(nomeDestinazione.isEmpty() ? nomeDati : nomeDestinazione);
    QFile::remove(destinazione);
    QFile::copy(QStringLiteral(QUORVALE_TEST_DATA) + QLatin1Char('/') + nomeDati, destinazione);
    QFile(destinazione).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void Ambiente::scrivi(const QString &nome, const QByteArray &dati) const
{
    QFile f(percorso(nome));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(dati);
}

QStringList Ambiente::voci() const
{
    return QDir(cartella()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

QByteArray Ambiente::leggi(const QString &nome) const
{
    QFile f(percorso(nome));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void lasciaScorrere(int millisecondi)
{
    // Answers the doubles give from the event loop may set off further
    // ones (a check's answer starts a hand-off, whose answer closes the
    // window): a few rounds let such a chain run to its end however long
    // each step takes on a loaded machine.
    constexpr int kGiri = 20;
    QElapsedTimer t;
    t.start();
    for (int giro = 0; giro < kGiri || t.elapsed() < millisecondi; ++giro) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
