#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

class Ambiente;

// A PDF read back with pdftotext -bbox: the size of each page and every
// word with its box, in points from the page's top-left corner.
struct ParolaPdf
{
    QString testo;
    int pagina = 0; // from 0
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct TestoPdf
{
    QString errore; // empty when read
    QList<QSizeF> pagine;
    QList<ParolaPdf> parole;
};

TestoPdf leggiPdf(const QString &percorso);

// The words closer than margine points to an edge of their page, each as
// "word at x, y"; empty when none is.
QStringList fuoriMargine(const TestoPdf &t, double margine);

// For as long as it lives: the program's printer is "Stampa su file PDF" of
// the real printer system, its file chooser answering with pdf, and LC_ALL
// is locale (the PDF printer takes the locale's paper).
class StampaSuPdfReale
{
public:
    StampaSuPdfReale(Ambiente &a, const QString &pdf, const QString &locale);
    ~StampaSuPdfReale();
    bool pronta() const { return m_pronta; }

private:
    QByteArray m_localePrima;
    bool m_pronta = false;
};
