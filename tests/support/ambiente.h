#pragma once

#include "platform/application.h"
#include "platform/choosers.h"
#include "platform/clipboard.h"
#include "platform/locale.h"
#include "platform/messages.h"
#include "platform/office.h"
#include "platform/printer.h"
#include "platform/shell.h"

#include <QString>
#include <QTemporaryDir>

// Test environment: every platform service replaced by its double, the
// program folder (the data and the program's own files alike, as in a
// single user's folder) pointed at a fresh temporary folder. One per test
// function (or per test case); the destructor puts the real services back and
// unloads every window.
class Ambiente
{
public:
    Ambiente();
    ~Ambiente();

    QString cartella() const { return m_cartella.path(); }
    QString percorso(const QString &nome) const { return m_cartella.filePath(nome); }

    // Copies a file of tests/data into the program folder.
    void copiaDati(const QString &nomeDati, const QString &nomeDestinazione = QString()) const;
    // Writes bytes into a file of the program folder.
    void scrivi(const QString &nome, const QByteArray &dati) const;
    QByteArray leggi(const QString &nome) const;
    // What the program folder holds (hidden names and links included), sorted.
    QStringList voci() const;

    msg::ServizioRegistrato messaggi;
    chooser::ServizioRegistrato scelte;
    stampa::SistemaRegistrato stampa;
    shell::ServizioRegistrato shell;
    locali::ServizioRegistrato locale;
    applicazione::ServizioRegistrato applicazione;
    office::ServizioRegistrato office;
    appunti::ServizioRegistrato appunti;

private:
    QTemporaryDir m_cartella;
};

// Lets pending deletions and timers run, and what they set off in turn.
void lasciaScorrere(int millisecondi = 0);
