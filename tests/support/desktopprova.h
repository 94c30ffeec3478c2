#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A desktop of the test's own, for the desktop's real tools (xdg-mime,
// xdg-open): its applications and their defaults in a temporary folder, the
// plain freedesktop.org desktop (no GNOME or KDE tool is asked), a runtime
// folder of its own (where the program's temporary documents go), and a
// display named, without which the opener looks for no handler of a URL.
// A tool of the test's own may stand in for one of the desktop's. While the
// object lives; the environment is put back when it goes.
class DesktopProva
{
public:
    DesktopProva();
    ~DesktopProva();
    DesktopProva(const DesktopProva &) = delete;
    DesktopProva &operator=(const DesktopProva &) = delete;

    // An application, the default for the type ("application/pdf",
    // "x-scheme-handler/tel"), started as comando says ("%u" for the URL).
    void registra(const QString &tipo, const QString &comando);
    // A program that adds each argument it gets, one a line, to ricevuti()
    // and then runs for the seconds given.
    QString programmaCheRegistra(int secondi = 0);
    QStringList ricevuti() const;
    // A shell script run in place of the desktop's tool of that name.
    void sostituisci(const QString &strumento, const QByteArray &script);
    // Only the tools put in place with sostituisci() are found: the
    // desktop's own are missing.
    void soloSostituti();
    QString cartella() const { return m_cartella.path(); }

private:
    void imposta(const char *nome, const QByteArray &valore);
    void togli(const char *nome);

    QTemporaryDir m_cartella;
    QByteArray m_predefiniti;
    struct Variabile
    {
        QByteArray nome;
        QByteArray valore;
        bool impostata;
    };
    QList<Variabile> m_prima;
};

// What is written on the terminal (standard output and error, the test's
// own and its children's) while the object lives goes to a file instead;
// scritto() tells what was. When the test has failed by the time the
// object goes, what was written is shown on the terminal after all: the
// test's report of the failure is among it.
class TerminaleCatturato
{
public:
    TerminaleCatturato();
    ~TerminaleCatturato();
    TerminaleCatturato(const TerminaleCatturato &) = delete;
    TerminaleCatturato &operator=(const TerminaleCatturato &) = delete;

    // Ends the capture (once) and returns what was written meanwhile.
    QByteArray scritto();

private:
    QTemporaryDir m_cartella;
    int m_uscita = -1;
    int m_errori = -1;
    QByteArray m_scritto;
};
