#pragma once

#include "common/recordfile.h"

#include <QAbstractListModel>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QListView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// What every list window shares: the visit of a record file, the list lines,
// the sorted list, the type-ahead, the tooltip, the list print and the search
// of the record behind a chosen line. Nothing here needs a window of its own.
namespace elenchi {

class RigheCompatte;

// One record met by ScorriSchede: its number (from 1) and its bytes, read
// field by field on demand. Valid only inside the visit's step.
class SchedaLetta
{
public:
    SchedaLetta(const schede::Tracciato &tracciato, const char *byte, qint64 numero)
        : m_tracciato(&tracciato), m_byte(byte), m_numero(numero)
    {
    }

    qint64 numero() const { return m_numero; }
    const schede::Tracciato &tracciato() const { return *m_tracciato; }
    // The field's text without blanks at its ends ("" for an unknown field).
    QString valore(int campo) const;
    QString valore(const QString &nome) const { return valore(m_tracciato->indice(nome)); }
    // Appends the same text to testo.
    void aggiungiValore(int campo, QString &testo) const;
    // The field's bytes without blanks at their ends (none for an unknown field).
    QByteArrayView campoSenzaBlank(int campo) const;
    // True when nothing but blanks is left of the field.
    bool vuoto(int campo) const;
    bool vuoto(const QString &nome) const { return vuoto(m_tracciato->indice(nome)); }
    // The whole record, every field read.
    schede::Scheda scheda() const;
    QByteArray byte() const { return QByteArray(m_byte, m_tracciato->lunghezza()); }

private:
    const schede::Tracciato *m_tracciato;
    const char *m_byte;
    qint64 m_numero;
};

// ScorriSchede: opens the record file at percorso (a missing file is created
// empty), visits records 1 to NumeroSchede once each in file order, reading
// them in large blocks, and closes the file. A trailing partial record is
// never read. passo answers true to go on, false to stop the visit there.
// False when the file could not be opened or a block could not be read (the
// records visited before stand). conteggio, when given, hears how many
// records the file opened holds before the first is visited (room for what
// the visit keeps is measured on the file read, never on a name).
bool ScorriSchede(const QString &percorso, const schede::Tracciato &tracciato,
                  const std::function<bool(const SchedaLetta &)> &passo,
                  const std::function<void(qint64)> &conteggio = {});

// The ending of the registry lists' lines: "  [ Rec. " n " ]".
inline const QString kAperturaRecord = QStringLiteral("  [ Rec. ");
// A line's ending: apertura, the record number in plain digits, " ]".
QString FinaleRiga(qint64 numero, const QString &apertura = kAperturaRecord);

// RigaElenco: the line format of one key, pieces joined with nothing between
// them: record fields (without blanks at their ends, never cut) and fixed
// texts, then the ending with the record number.
class RigaElenco
{
public:
    explicit RigaElenco(const schede::Tracciato &tracciato, const QString &apertura = kAperturaRecord);

    RigaElenco &campo(const QString &nome);
    RigaElenco &testo(const QString &letterale);
    // The key field: a record whose key field is blank gets no line in the
    // list (ammessa() is false); -1, the default, lists every record.
    RigaElenco &chiave(const QString &nome);

    const schede::Tracciato &tracciato() const { return *m_tracciato; }
    bool ammessa(const SchedaLetta &s) const { return m_chiave < 0 || !s.vuoto(m_chiave); }
    QString riga(const SchedaLetta &s) const;
    // The same line added to righe as its bytes.
    void aggiungiRiga(const SchedaLetta &s, RigheCompatte &righe) const;
    // The most bytes a line can take.
    qsizetype byteMassimi() const;

private:
    struct Pezzo
    {
        int campo = -1;
        QByteArray letteraleAnsi;
    };
    const schede::Tracciato *m_tracciato;
    QByteArray m_aperturaAnsi;
    QList<Pezzo> m_pezzi;
    int m_chiave = -1;
};

// ---- Compact lines -----------------------------------------------------------

// The lines of a long list kept as their Windows-1252 bytes, one after
// another in one block, with where each ends: one byte a character, as
// every character of a record field (and of the lists' fixed texts) has
// one. A line is decoded only when it is shown, printed or compared.
class RigheCompatte
{
public:
    // Room for so many lines of so many bytes in all (memory that is
    // reserved and not written costs nothing).
    void riserva(qsizetype righe, qsizetype byte);
    // The bytes of the line being built; chiudiRiga() ends it.
    void aggiungi(const char *byte, qsizetype n) { m_byte.insert(m_byte.end(), byte, byte + n); }
    void aggiungi(QByteArrayView byte) { aggiungi(byte.data(), byte.size()); }
    void aggiungi(char c) { m_byte.push_back(c); }
    void aggiungiRipetuto(char c, qsizetype n) { m_byte.insert(m_byte.end(), size_t(n), c); }
    // The text's characters outside Windows-1252 become "?".
    void aggiungiTesto(QStringView testo);
    void chiudiRiga() { m_fine.push_back(quint32(m_byte.size())); }

    qsizetype size() const { return qsizetype(m_fine.size()); }
    bool isEmpty() const { return m_fine.empty(); }
    // The bytes of every line, and the room for them before the block moves.
    qsizetype byteTotali() const { return qsizetype(m_byte.size()); }
    qsizetype capienza() const { return qsizetype(m_byte.capacity()); }
    QByteArrayView byte(qsizetype i) const
    {
        const qsizetype a = inizio(i);
        return QByteArrayView(m_byte.data() + a, qsizetype(m_fine[size_t(i)]) - a);
    }
    QString testo(qsizetype i) const;

    static RigheCompatte da(const QStringList &righe);

private:
    qsizetype inizio(qsizetype i) const { return i == 0 ? 0 : qsizetype(m_fine[size_t(i - 1)]); }

    std::vector<char> m_byte;
    std::vector<quint32> m_fine;
};

// The lines of a record file under one format, in file order (the records
// that the format admits). ok, when given, tells whether the file was read.
RigheCompatte LeggiRighe(const QString &percorso, const RigaElenco &formato, bool *ok = nullptr);
QStringList RigheFile(const QString &percorso, const RigaElenco &formato, bool *ok = nullptr);

// The order in which the list boxes keep lines: case-insensitive
// alphabetical order of the user's locale (Italian where the system has
// none), numbers as text, blanks before letters and digits, equal lines in
// their first order. Row r of the sorted list is line ordine[r]. The sort
// keys are made once, into one block.
std::vector<quint32> OrdineRighe(const RigheCompatte &righe);
// Sorts lines in that order.
void OrdinaRighe(QStringList &righe);

// ---- The list box -----------------------------------------------------------

// The lines of a list box: compact lines, shown in their order or in a
// given one.
class ModelloRighe : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &genitore = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;

    // Replaces every line: row r shows line ordine[r], or line r when no
    // order is given.
    void imposta(RigheCompatte righe, std::vector<quint32> ordine = {});
    int count() const { return int(m_ordine.empty() ? m_righe.size() : qsizetype(m_ordine.size())); }
    QString riga(int r) const { return m_righe.testo(linea(r)); }
    QByteArrayView byte(int r) const { return m_righe.byte(linea(r)); }

private:
    qsizetype linea(int r) const { return m_ordine.empty() ? r : qsizetype(m_ordine[size_t(r)]); }

    RigheCompatte m_righe;
    std::vector<quint32> m_ordine;
};

class DelegatoRighe;

// A list box over compact lines: one line selectable at a time, every line
// of one size (the view keeps no object per line).
class ListaRighe : public QListView
{
    Q_OBJECT

public:
    // How wide each line is: as wide as the list (a longer line is cut at
    // the list's right edge), or as wide as the widest line (the list
    // scrolls sideways to it, wherever it stands).
    enum class Larghezza { Lista, RigaPiuLarga };

    explicit ListaRighe(QWidget *genitore = nullptr);

    ModelloRighe *modello() const { return m_modello; }
    // Replaces the lines (nothing selected afterwards) and sizes them.
    void imposta(RigheCompatte righe, std::vector<quint32> ordine = {});
    void svuota() { imposta(RigheCompatte()); }

    int count() const { return m_modello->count(); }
    QString riga(int r) const { return m_modello->riga(r); }
    QModelIndex indice(int r) const { return m_modello->index(r); }
    // The selected row (the list keeps one at most), or -1.
    int rigaSelezionata() const;
    int currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
    // Selects the row and makes it current; -1 leaves none selected.
    void setCurrentRow(int r);
    QRect rettangoloRiga(int r) const { return visualRect(indice(r)); }

    void impostaLarghezza(Larghezza l);
    // The pixel width of the widest line's text, measured once per fill
    // (0 for an empty list).
    int larghezzaRigaPiuLarga() const;
    // Every line this many pixels wide (the list scrolls sideways over
    // them); 0 goes back to the width the mode gives.
    void impostaLarghezzaVoci(int pixel);
    int larghezzaVoci() const;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void dimensiona();

    ModelloRighe *m_modello;
    DelegatoRighe *m_delegato;
    Larghezza m_larghezza = Larghezza::Lista;
    int m_voci = 0;                  // the width set by impostaLarghezzaVoci
    mutable int m_piuLarga = -1;     // measured once per fill
};

// Empties the list and fills it with the lines, sorted, in one call; nothing
// is selected afterwards.
void RiempiElenco(ListaRighe *lista, RigheCompatte righe);
void RiempiElenco(ListaRighe *lista, const QStringList &righe);
// The list set up for long lists: single selection, mouse tracking for the
// tooltip (SuggerimentoElenco is attached).
void PreparaElenco(ListaRighe *lista);

// The text of the selected line, or empty when none is selected.
QString RigaScelta(const ListaRighe *lista);

// The index of the first line, in list order, beginning with testo without
// regard to case; -1 for an empty text or when no line begins with it.
int TrovaPrefisso(const ListaRighe *lista, const QString &testo);
// FiltraElenco: selects the first line beginning with testo (scrolled into
// view) or, when there is none, leaves no line selected; the hint, when
// given, shows while a line is selected and hides otherwise. Returns the
// selected index or -1.
int FiltraElenco(ListaRighe *lista, const QString &testo, QWidget *avviso = nullptr);

// SuggerimentoElenco: with no mouse button held, sets the list's tooltip to
// the whole line under the point (viewport pixels) with one blank before and
// one after it, or to empty when the point is on no line; with a button held
// nothing changes. PreparaElenco runs it on every mouse move over the list.
void SuggerimentoElenco(ListaRighe *lista, const QPoint &punto, Qt::MouseButtons pulsanti);

// ---- List print ------------------------------------------------------------

// One printed line and its size in points.
struct RigaStampa
{
    QString testo;
    double punti = 12;
};

// What a list print prints around the list, and its texts.
struct ModelloStampa
{
    QString titoloConferma;   // title of "Premere OK per dare inizio alla stampa."
    QString messaggioVuoto = QStringLiteral("La lista non contiene nessuna voce.");
    QString titoloErrore = QStringLiteral("Attenzione: operazione non eseguibile"); // of the print-failure message
    QString nomeCarattere = QStringLiteral("Times New Roman");
    QList<RigaStampa> prima;  // before the list's lines
    double puntiRighe = 12;   // the list's lines
    QString prefissoRighe;    // put before each list line
    QList<RigaStampa> dopo;   // after the list's lines, before the footer
    QString prefissoPiede;    // put before the footer
    double puntiPiede = 10;
    QDateTime momento;        // the footer's date and time; invalid: when printing
};

// The footer: "Scheda stampata in data dd/mm/yyyy alle ore hh:mm:ss."
QString TestoPiede(const QDateTime &momento);

// The registry lists' print: blank line, title, rule, three blanks, the
// lines, rule, three blanks, "Totale voci in elenco: " and the count, rule,
// footer; Times New Roman at 18, 12 and 10 points.
ModelloStampa ModelloElencoAnagrafica(const QString &titoloConferma, const QString &titoloStampato,
                                      int numeroRighe);

// StampaElenco: prints the lines on the current printer (no printer choice):
// an empty list is refused with the model's message ("Attenzione: stampa
// non applicabile"); otherwise, after the confirmation with OK and Cancel,
// landscape, the model's font, scale in twips with the lines 600 twips in
// from the left edge, the model's lines through the line printer (StampaVoci:
// a wrapped line goes on with a hanging indent and stays on one page, and
// the closing lines, from the rule after the list to the footer, stay
// together), and the document is ended. At the first failure the beep
// and the print-failure message; the unfinished document is dropped.
// True when the document was printed.
bool StampaElenco(const QStringList &righe, const ModelloStampa &modello);
// The lines of a list box, in list order.
QStringList RigheElenco(const ListaRighe *lista);

// ---- The record behind a chosen line ---------------------------------------

struct SchedaTrovata
{
    qint64 numero = 0;
    schede::Scheda scheda;
    QByteArray byte; // the record as stored
};

// One pass from record 1: the first record whose line (riga) equals
// rigaScelta exactly, case and blanks counting. Nothing when the chosen line
// is empty (no file is opened) or no record gives it.
std::optional<SchedaTrovata> TrovaSchedaScelta(const QString &percorso, const schede::Tracciato &tracciato,
                                               const QString &rigaScelta,
                                               const std::function<QString(const SchedaLetta &)> &riga);

// CaricaSchedaScelta: the generic half of a pick: the selected line of the
// list, its record found as TrovaSchedaScelta does and handed to scrivi.
// False (nothing handed over) when no line is selected or no record gives it.
bool CaricaSchedaScelta(const ListaRighe *lista, const QString &percorso, const schede::Tracciato &tracciato,
                        const std::function<QString(const SchedaLetta &)> &riga,
                        const std::function<void(const SchedaTrovata &)> &scrivi);

// Writes a text into the named control of a window (text box, label,
// multi-line box), as typing would, so its change handling runs. False when
// there is no such control.
bool ScriviControllo(QWidget *finestra, const QString &controllo, const QString &testo);

} // namespace elenchi
