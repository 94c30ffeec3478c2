#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 text, one byte a character, as the data files store it.
namespace ansi {

// A character with no Windows-1252 byte becomes '?'.
QByteArray codifica(const QString &testo);
QString decodifica(const QByteArray &byte);
// Appends the text of n bytes to testo.
void aggiungiDecodificato(QString &testo, const char *byte, qsizetype n);
// Code of a character in Windows-1252 (0-255), or -1 when it has none.
int codice(QChar c);
// For each byte, the byte of the character's small letter, as
// QString::toLower gives it (every letter of the code page has its small
// letter in it); any other byte as it is. 256 entries.
const unsigned char *minuscole();
// Whether a box may hold the character (a Unicode code point): one that
// Windows-1252 assigns and that is not a control character, so that what a
// box shows is what is saved. The five bytes the code page leaves unassigned
// read back as C1 controls and are refused with them. (The notes box keeps
// its line breaks and tabs on its own.)
bool ammesso(char32_t carattere);
// Whether the character is a control character (C0, DEL or C1).
bool controllo(char32_t carattere);

} // namespace ansi
