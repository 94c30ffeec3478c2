#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QString>

#include <functional>

// Modal message boxes. Everything in the program that tells the user
// something or asks a question goes through here, so that tests can answer.
namespace msg {

enum class Icona { Nessuna, Esclamazione, Critica, Informazione, Domanda };
enum class Pulsanti { Ok, OkAnnulla, SiNo };
enum class Risposta { Ok, Annulla, Si, No };

// A stretch of a text: lunghezza characters from da.
struct Tratto
{
    qsizetype da = 0;
    qsizetype lunghezza = 0;
};

struct Richiesta
{
    QString testo;
    QString titolo;          // empty: the program's title
    Icona icona = Icona::Nessuna;
    Pulsanti pulsanti = Pulsanti::Ok;
    Risposta predefinita = Risposta::Ok;
    bool beep = false;
    // The stretches of testo that are paths, in order: mostra takes them
    // from the marks around each path in the text it is given
    // (nomefile::inMessaggio), and the text keeps none of the marks.
    QList<Tratto> percorsi;
};

class Servizio
{
public:
    virtual ~Servizio() = default;
    virtual Risposta mostra(const Richiesta &r) = 0;
    virtual void beep() = 0;
};

// The installed service (the real one in the program, the double in tests).
Servizio &servizio();
void installa(Servizio *s);

// Paragraphs of a message are separated by an empty line.
inline const QString kParagrafo = QStringLiteral("\r\n\r\n");

// A path in testo is marked by whoever writes it there (nomefile::inMessaggio,
// nomefile::segnato): the box shows it whole (testoMostrato).
Risposta mostra(const QString &testo, const QString &titolo = QString(),
                Icona icona = Icona::Nessuna, Pulsanti pulsanti = Pulsanti::Ok,
                bool beep = false);
// A box made in full (a question whose default answer is No, for one).
Risposta mostra(const Richiesta &r);

// Whether a message box is on screen (its answer not given yet): a window
// must not go while it waits.
bool aperto();

// The width a box needs for its whole title in the title bar: the title in
// the box's font made bold (title bars are bold as a rule; their own font is
// the window manager's and cannot be read), and room for the program's icon
// and the title bar's buttons.
int larghezzaTitolo(const QString &titolo, const QFont &carattere);

// The program's title, used by boxes that give none of their own.
QString titoloProgramma();

// The text as a box shows it. A line never ends inside a word: each place
// where the line breaker could end one there (after a slash, a hyphen, a
// dash, a question mark...) gets an invisible word joiner (U+2060). A path
// (one of percorsi) is one word, blanks and all, with what clings to it (a
// quote, a comma): its blanks are shown as no-break spaces (U+00A0), since
// the line breaker ends a line at a blank whatever follows it. So a path
// that fits on a line is on one line, the next one if need be.
// A word wider than the box's line (a long path) is shown whole all the
// same: it may end a line after any of its slashes (an invisible zero-width
// space there in place of the joiner), and a stretch of it that is wider
// than a line by itself, after any of its characters. larghezzaRiga is the
// width of the box's line in the metrics given; without them every word is
// whole.
// What the box copies (Ctrl+C, the selection) is the text as written,
// without any of the characters added, each blank as written.
struct TestoMostrato
{
    QString testo;
    // For each character of testo: where the character it shows is in the
    // text as written, or -1 for one added for the screen.
    QList<qsizetype> scritto;
};
TestoMostrato testoMostrato(const QString &testo, const QList<Tratto> &percorsi = {});
TestoMostrato testoMostrato(const QString &testo, const QList<Tratto> &percorsi, const QFontMetricsF &misure,
                            qreal larghezzaRiga);

// A path shown by itself (a window's label that holds one folder or file),
// as a box shows a path: whole where it fits in larghezzaRiga; otherwise
// with an invisible zero-width space (U+200B) after each of its slashes and,
// in a stretch that a line cannot hold, between each two of its characters.
// A line can end nowhere else in it.
TestoMostrato percorsoMostrato(const QString &percorso, const QFontMetricsF &misure, qreal larghezzaRiga);
// The invisible character after which a shown path may end a line.
constexpr QChar kFineRigaPossibile(0x200B);

class ServizioReale : public Servizio
{
public:
    Risposta mostra(const Richiesta &r) override;
    void beep() override;
};

// Test double: records every box and answers from a queue; with the queue
// empty it answers the box's default button. While the box is "on screen",
// mentreAperto runs (if given), so that a test can act under the box.
class ServizioRegistrato : public Servizio
{
public:
    Risposta mostra(const Richiesta &r) override;
    void beep() override { ++beeps; }

    std::function<void(const Richiesta &)> mentreAperto;

    void accoda(Risposta r) { risposte.append(r); }
    void azzera() { mostrati.clear(); risposte.clear(); beeps = 0; }
    const Richiesta &ultimo() const { return mostrati.constLast(); }

    QList<Richiesta> mostrati;
    QList<Risposta> risposte;
    int beeps = 0;
};

} // namespace msg
