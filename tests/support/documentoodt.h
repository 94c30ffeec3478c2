#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// An OpenDocument text as it was written: unzipped with unzip, its
// content.xml read back the way a word processor reads it.
struct DocumentoOdt
{
    QString errore;              // empty when the file was read
    QStringList paragrafi;       // the paragraphs outside the tables, in order
    QList<QStringList> righe;    // the table rows, each the texts of its cells
    QStringList caratteri;       // the font of every piece of text: "family size"
    bool stili = false;          // styles.xml is in the file
    QString xmlStili;
};

// A cell's or a paragraph's text has its line breaks as "\n", each line
// without the blanks and tabs at its ends (the writer ends every line before
// a break with a tab, and lays its XML out with line ends and indentation,
// which a word processor folds into one blank).
DocumentoOdt leggiOdt(const QString &percorso);
