#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Checked file writing. A whole-file rewrite goes to a temporary file in the
// same folder and is renamed over the target only when every write, flush
// and close succeeded, so a failure leaves the old file as it was. When the
// target is a symbolic link, the file it names is rewritten (the temporary
// file goes beside that file) and the link stays as it was.
//
// Tests make a chosen step fail through the fault seam.
namespace filesicuro {

enum class Passo { Apertura, Scrittura, Flush, Chiusura, Rinomina, Rimozione };

// The n-th occurrence (from 1) of the step fails, once, leaving errno set to
// numeroErrore (EIO, 5, unless told). Cleared by azzeraGuasti().
void iniettaGuasto(Passo passo, int occorrenza = 1, int numeroErrore = 5);
void azzeraGuasti();
// Called by every checked operation: true when this occurrence must fail.
bool guasto(Passo passo);

// The file that a path names: a symbolic link is followed, link after link,
// to the path it names in the end, which need not exist (a dangling link
// names a file still to be created). Any other path comes back as given.
// Empty, with errno set to ELOOP, when the links go round in a circle.
QString percorsoReale(const QString &percorso);

// Whole-file rewrite, atomically, of the file that percorso names. On failure errno still holds the error of
// the step that failed (the clean-up does not change it).
bool scriviTutto(const QString &percorso, const QByteArray &dati, QString *errore = nullptr);

// Checked steps on an open file, each consulting the seam.
bool apri(QFile &f, QIODevice::OpenMode modo);
bool scriviA(QFile &f, qint64 posizione, const QByteArray &dati);
bool scrivi(QFile &f, const QByteArray &dati);
bool svuota(QFile &f);   // flush
bool chiudi(QFile &f);   // flush and close
bool rinomina(const QString &da, const QString &a); // replaces a
bool rimuovi(const QString &percorso);

} // namespace filesicuro
