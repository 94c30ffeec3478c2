#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The form-print engine. A form print (the slip on the pre-printed form,
// the slip on plain paper, the F24 form) is a table of items that the
// engine draws on the program-wide printer, in centimetres, with the left
// margin added to every x and the top offset to every y.
namespace modulo {

enum class Allineamento { Sinistra, Destra };

// One part of a joined text: a field of the source window or a literal.
struct Parte
{
    QString campo;    // control name; empty for a literal
    QString letterale;
    static Parte di(const QString &campo) { return Parte{campo, QString()}; }
    static Parte lett(const QString &testo) { return Parte{QString(), testo}; }
};

// A box of a boxed field or of an "X" mark: where the character goes and,
// on plain paper, the outline drawn after it.
struct Cella
{
    double x = 0, y = 0;                         // character position
    bool riquadro = false;                       // outline drawn after the character
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;       // the outline's corners
    bool salta = false;                          // a position of the value that is not printed
                                                 // (the comma of an amount printed in boxes)
};

struct Voce
{
    enum Tipo {
        Carattere,   // font change: nome/dimensione/grassetto; azzeraStile turns italic,
                     // underline and strikethrough off and sets black ink
        Testo,       // literal text (testo) at x, y
        Unione,      // joined text: parti trimmed, joined, trimmed again, at x, y; right-aligned
                     // (allineamento Destra), x is where the text ends
        Caselle,     // boxed field: one character per cell
        Spunta,      // "X" when the check box's value is 1; its cell's outline always drawn
        Riquadro,    // outlined rectangle (a rule when two corners share x or y)
        Figura,      // picture at x, y, sized larghezza x altezza (0: its own size)
    };

    Tipo tipo = Testo;

    // Carattere
    QString nome;
    double dimensione = 0;
    bool grassetto = false;
    bool azzeraStile = false;

    // Testo / Unione / Caselle / Spunta
    QString testo;
    QList<Parte> parti;
    QString campo;
    Allineamento allineamento = Allineamento::Sinistra;
    QList<Cella> celle;
    bool conPosizione = true;   // false: print where the printer stands
    bool aCapo = true;          // end the line after the text

    // Position (Testo, Unione, Spunta, Figura) and corners (Riquadro)
    double x = 0, y = 0, x2 = 0, y2 = 0;
    bool x2Assoluto = false;    // x2 ignores the left margin

    // Figura
    QString figura;
    double larghezza = 0, altezza = 0;

    // Short constructors for the tables.
    static Voce font(const QString &nome, double dimensione, bool grassetto, bool azzeraStile = false);
    static Voce testoIn(double x, double y, const QString &testo);
    static Voce testoQui(const QString &testo, bool aCapo = true);
    static Voce unione(double x, double y, const QList<Parte> &parti);
    static Voce campoIn(double x, double y, const QString &campo);
    static Voce campoADestra(double xDestro, double y, const QString &campo);
    static Voce caselle(const QString &campo, Allineamento a, const QList<Cella> &celle);
    static Voce spunta(const QString &campo, const Cella &cella);
    static Voce riquadro(double x1, double y1, double x2, double y2);
    static Voce figuraIn(const QString &nome, double x, double y, double larghezza = 0, double altezza = 0);
};

// Cells on one row, character at the given x's, no outlines.
QList<Cella> celleInRiga(const QList<double> &xs, double y);

// Where the values come from.
struct Sorgente
{
    std::function<QString(const QString &campo)> testo;     // a text box's text
    std::function<int(const QString &campo)> spunta;        // a check box's value: 0, 1 or 2
    std::function<QImage(const QString &nome)> figura;      // a picture by name
};

struct Contesto
{
    double sinistro = 0;   // added to every x
    double superiore = 0;  // added to every y
    // End the table at its first failing item (else skip it and go on).
    bool fermaAlPrimoErrore = false;
};

// The text a boxed field prints: exactly n characters.
QString testoCaselle(const QString &valore, int n, Allineamento a);
// The text of a joined item.
QString testoUnione(const QList<Parte> &parti, const Sorgente &s);

// A boxed field whose value, without blanks at either end, has more
// characters than the field has boxes.
struct Eccedenza
{
    QString campo;
    QString valore;   // without blanks at either end
    int caselle = 0;
};
// Every such field of the table, in table order, each field once (with its
// fewest boxes when it appears more than once).
QList<Eccedenza> campiTroppoLunghi(const QList<Voce> &tabella, const Sorgente &sorgente);

// Draws the table on the current printer. False when an item failed (with
// fermaAlPrimoErrore the table ended there).
bool disegna(const QList<Voce> &tabella, const Sorgente &sorgente, const Contesto &contesto);

} // namespace modulo
