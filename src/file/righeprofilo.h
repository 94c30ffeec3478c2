#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The lines of a profile (INI) file as they are read, with the classic
// semantics: section and key names compare case-insensitively, blanks
// around them ignored; a value reads back without blanks at either end and
// without one pair of enclosing quotes (single or double), cut to
// dimensioneBuffer - 1 characters. The settings files' reader and writer
// and the password store's reader (which the install shares) all read
// their lines here.
namespace profilo {

// The file's lines, each decoded by decodifica, without its '\n' (a
// trailing '\r' stays part of the line).
QList<QString> righe(const QByteArray &dati, QString (*decodifica)(const QByteArray &));

// A line's text without its trailing '\r'.
QString contenuto(const QString &riga);
// s without blanks (spaces and tabs) at either end.
QString senzaBlank(const QString &s);
// Whether the line opens a section, and its name.
bool nomeSezione(const QString &riga, QString *nome);
// Whether the line is a key's, its name and its value as written.
bool coppia(const QString &riga, QString *chiave, QString *valore);
// Whether two names are the same name.
bool uguali(const QString &a, const QString &b);

// The value of chiave in sezione among the lines (its first occurrence),
// as a read gives it back; predefinito, read the same way, when there is
// none.
QString valore(const QList<QString> &righe, const QString &sezione, const QString &chiave,
               const QString &predefinito, int dimensioneBuffer);

} // namespace profilo
