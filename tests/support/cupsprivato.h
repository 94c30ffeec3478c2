#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own, with cups-pdf queues: its settings,
// spool, logs, socket and the queues' PDF files in a temporary folder; the
// machine's own CUPS is neither used nor changed. The cups-pdf backend reads
// its settings only from /etc/cups, so the scheduler runs in a mount
// namespace of its own where a private cups-pdf.conf covers that one (hence
// the superuser, as CI runs the tests; otherwise avviato() is false and
// errore() says why). The scheduler is stopped by its process id when the
// object ends.
//
// The program reaches it through CUPS_SERVER, which must be set before the
// process first asks CUPS anything (Qt's CUPS plugin and the CUPS library
// keep the server they first found): call impostaServer() before the first
// print of the test process.
class CupsPrivato
{
public:
    CupsPrivato();
    ~CupsPrivato();
    CupsPrivato(const CupsPrivato &) = delete;
    CupsPrivato &operator=(const CupsPrivato &) = delete;

    bool avviato() const { return m_avviato; }
    QString errore() const { return m_errore; }
    QString socket() const;

    // CUPS_SERVER of this process: this scheduler.
    void impostaServer() const;

    // Adds a cups-pdf queue whose default paper (the driver's and the
    // queue's job default) is carta, a PPD paper name such as "A4" or
    // "Letter"; predefinita makes it the system's default printer.
    bool aggiungiCodaPdf(const QString &nome, const QString &carta, bool predefinita = false);

    // Waits until no job is pending and at least n PDF files were written
    // since the last call; the new files in the order of their jobs. Empty
    // on timeout (errore() then holds the scheduler's last log lines).
    QStringList attendiPdf(int n, int secondi = 120);

private:
    QString avvia(); // the failure, or empty
    bool esegui(const QString &programma, const QStringList &argomenti, QString *uscita = nullptr);
    QString codaDelLog() const;

    QTemporaryDir m_cartella;
    QProcess m_cupsd;
    bool m_avviato = false;
    QString m_errore;
    QStringList m_giaVisti;
};
