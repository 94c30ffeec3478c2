/*
 * Reads fixed-width record files in blocks of about a megabyte, turns each admitted record into
 * one line of single-byte ANSI text packed into a RigheCompatte, and sorts those lines by the
 * system locale's collation. Sorting uses ICU sort keys written into one block per thread, or
 * QCollator keys when no ICU collator opens. ListaRighe shows the lines through ModelloRighe
 * together with their order, sizing every row alike and caching the widest line's width until new
 * lines are set. The same file is scanned again to find the record whose line matches the chosen
 * one, and a list can be printed through the shared printer.
 */
#include "common/elenchi.h"

#include "common/ansi.h"
#include "common/lineprinter.h"
#include "platform/messages.h"
#include "platform/printer.h"

#include <QAbstractButton>
#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QToolTip>

#include <unicode/ucol.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace elenchi {

// ---- Visit -----------------------------------------------------------------

namespace {

// The span of a field without blanks at its ends.
void spanSenzaBlank(const char *p, int larghezza, int *inizio, int *fine)
{
    // a moves in from the start and b in from the end; the field is p[a, b).
    int a = 0, b = larghezza;
    // The end of a long field is mostly blanks: eight at a time first.
    constexpr quint64 kOttoBlank = 0x2020202020202020u;
    // Drops whole 8-byte words of blanks while at least 8 bytes remain; memcpy reads them without
    // an aligned load. Example: width 20, "AB" then 18 blanks: bytes 12..19 are blank (b = 12),
    // then bytes 4..11 (b = 4), then 4 bytes are left and the byte loop below brings b to 2.
    for (quint64 otto; b - a >= 8; b -= 8) {
        std::memcpy(&otto, p + b - 8, 8);
        if (otto != kOttoBlank)
            break;
    }
    while (b > a && p[b - 1] == ' ')
        --b;
    // An all-blank field ends with b = 0, so a stays 0 and the span is empty (a == b).
    while (a < b && p[a] == ' ')
        ++a;
    *inizio = a;
    *fine = b;
}

// Records read at once: about a megabyte.
constexpr qint64 kByteBlocco = 1 << 20;

} // namespace

// Decoded text of the field with its blanks trimmed; an index out of range gives an empty string.
QString SchedaLetta::valore(int campo) const
{
    QString testo;
    aggiungiValore(campo, testo);
    return testo;
}

// Appends to testo instead of replacing it; an index out of range leaves testo unchanged.
void SchedaLetta::aggiungiValore(int campo, QString &testo) const
{
    if (campo < 0 || campo >= m_tracciato->numeroCampi())
        return;
    // m_byte points into the block that ScorriSchede reads into a local buffer, so a SchedaLetta
    // made there must not be kept after that call.
    const char *p = m_byte + m_tracciato->posizione(campo);
    int a, b;
    spanSenzaBlank(p, m_tracciato->campo(campo).larghezza, &a, &b);
    ansi::aggiungiDecodificato(testo, p + a, b - a);
}

// The raw, undecoded bytes of the trimmed field, viewed in place; an empty view for an index out
// of range.
QByteArrayView SchedaLetta::campoSenzaBlank(int campo) const
{
    if (campo < 0 || campo >= m_tracciato->numeroCampi())
        return QByteArrayView();
    const char *p = m_byte + m_tracciato->posizione(campo);
    int a, b;
    spanSenzaBlank(p, m_tracciato->campo(campo).larghezza, &a, &b);
    return QByteArrayView(p + a, b - a);
}

// True both for an index out of range and for a field of blanks only.
bool SchedaLetta::vuoto(int campo) const
{
    if (campo < 0 || campo >= m_tracciato->numeroCampi())
        return true;
    const char *p = m_byte + m_tracciato->posizione(campo);
    int a, b;
    spanSenzaBlank(p, m_tracciato->campo(campo).larghezza, &a, &b);
    return a == b;
}

// A standalone copy of the record, every field decoded, usable after the block is gone.
schede::Scheda SchedaLetta::scheda() const
{
    schede::Scheda s(*m_tracciato);
    for (int i = 0; i < m_tracciato->numeroCampi(); ++i)
        s.imposta(i, valore(i));
    return s;
}

// Opens the file, reports its record count, then calls passo on each record, numbered from 1,
// block by block. It returns false only when the file cannot be opened or a block cannot be read.
// A passo that returns false stops the scan, and that still counts as success.
bool ScorriSchede(const QString &percorso, const schede::Tracciato &tracciato,
                  const std::function<bool(const SchedaLetta &)> &passo, const std::function<void(qint64)> &conteggio)
{
    const int lunghezza = tracciato.lunghezza();
    schede::FileSchede file(percorso, lunghezza);
    if (!file.apri())
        return false;
    const qint64 totale = file.numeroSchede();
    if (conteggio)
        conteggio(totale);
    // Example: records of 200 bytes give 1048576 / 200 = 5242 records a block. A record over a
    // megabyte still goes one at a time.
    const qint64 perBlocco = std::max<qint64>(1, kByteBlocco / lunghezza);
    QByteArray blocco;
    for (qint64 da = 1; da <= totale; da += perBlocco) {
        // Only the last block is short. Example: 12000 records at 5242 a block start at 1, 5243
        // and 10485, and the last holds 12000 - 10485 + 1 = 1516.
        const qint64 quante = std::min(perBlocco, totale - da + 1);
        if (!file.leggiBlocco(da, quante, &blocco)) {
            file.chiudi();
            return false;
        }
        const char *p = blocco.constData();
        for (qint64 i = 0; i < quante; ++i) {
            // Record i of the block starts i record lengths in, and its number is da + i.
            if (!passo(SchedaLetta(tracciato, p + i * lunghezza, da + i))) {
                file.chiudi();
                // An early stop is not a failure.
                return true;
            }
        }
    }
    file.chiudi();
    return true;
}

// ---- Lines -----------------------------------------------------------------

QString FinaleRiga(qint64 numero, const QString &apertura)
{
    // Example: an apertura of "[ " and number 42 give "[ 42 ]". aggiungiRiga writes the same
    // ending byte for byte.
    return apertura + QString::number(numero) + QStringLiteral(" ]");
}

RigaElenco::RigaElenco(const schede::Tracciato &tracciato, const QString &apertura)
    : m_tracciato(&tracciato)
    , m_aperturaAnsi(ansi::codifica(apertura))
{
    // Every character of apertura must have a single-byte code, or the encoded ending would not
    // decode back to it.
    Q_ASSERT(ansi::decodifica(m_aperturaAnsi) == apertura);
}

RigaElenco &RigaElenco::campo(const QString &nome)
{
    const int i = m_tracciato->indice(nome);
    // In a build without asserts, an unknown name gives index -1, which aggiungiRiga treats as an
    // empty literal.
    Q_ASSERT_X(i >= 0, "RigaElenco::campo", qPrintable(nome));
    m_pezzi.append(Pezzo{i, QByteArray()});
    return *this;
}

RigaElenco &RigaElenco::testo(const QString &letterale)
{
    // The lines are kept as Windows-1252 bytes: so are their fixed texts.
    Q_ASSERT(ansi::decodifica(ansi::codifica(letterale)) == letterale);
    // The literal is encoded once here, so each line only copies its bytes.
    m_pezzi.append(Pezzo{-1, ansi::codifica(letterale)});
    return *this;
}

RigaElenco &RigaElenco::chiave(const QString &nome)
{
    // An unknown name asserts in debug builds and leaves -1 otherwise.
    m_chiave = m_tracciato->indice(nome);
    Q_ASSERT_X(m_chiave >= 0, "RigaElenco::chiave", qPrintable(nome));
    return *this;
}

QString RigaElenco::riga(const SchedaLetta &s) const
{
    // Built through a RigheCompatte of one line, so it is the same text aggiungiRiga stores.
    RigheCompatte r;
    aggiungiRiga(s, r);
    return r.testo(0);
}

// Field bytes are copied as they are, already in the lines' encoding. The pieces go in order, then
// the ending: apertura, record number and " ]". chiudiRiga ends the line.
void RigaElenco::aggiungiRiga(const SchedaLetta &s, RigheCompatte &righe) const
{
    for (const Pezzo &p : m_pezzi) {
        if (p.campo >= 0)
            righe.aggiungi(s.campoSenzaBlank(p.campo));
        else
            righe.aggiungi(p.letteraleAnsi);
    }
    righe.aggiungi(m_aperturaAnsi);
    // 24 bytes hold any long long in decimal (at most 20 characters with the sign) and the
    // terminating zero.
    char cifre[24];
    const int n = std::snprintf(cifre, sizeof cifre, "%lld", static_cast<long long>(s.numero()));
    righe.aggiungi(cifre, n);
    righe.aggiungi(" ]", 2);
    righe.chiudiRiga();
}

qsizetype RigaElenco::byteMassimi() const
{
    // The 24 bytes cover the record number and " ]". Trimmed fields are never longer than their
    // width, so the sum is a bound. Example: an apertura of 4 bytes, fields of 30 and 20 and a
    // 3-byte literal give 4 + 24 + 30 + 20 + 3 = 81.
    qsizetype n = m_aperturaAnsi.size() + 24;
    for (const Pezzo &p : m_pezzi)
        n += p.campo >= 0 ? m_tracciato->campo(p.campo).larghezza : p.letteraleAnsi.size();
    return n;
}

RigheCompatte LeggiRighe(const QString &percorso, const RigaElenco &formato, bool *ok)
{
    RigheCompatte righe;
    const bool letto = ScorriSchede(
        percorso, formato.tracciato(),
        [&](const SchedaLetta &s) {
            // Records not admitted add no line, but the scan always goes on to the end.
            if (formato.ammessa(s))
                formato.aggiungiRiga(s, righe);
            return true;
        },
        // Room for a line of every record (reserved, not written, until used).
        [&](qint64 schede) { righe.riserva(schede, schede * formato.byteMassimi()); });
    // On a read failure the lines already gathered are still returned, with ok set to false.
    if (ok)
        *ok = letto;
    return righe;
}

// The same lines decoded to QString, in file order.
QStringList RigheFile(const QString &percorso, const RigaElenco &formato, bool *ok)
{
    const RigheCompatte compatte = LeggiRighe(percorso, formato, ok);
    QStringList righe;
    righe.reserve(compatte.size());
    for (qsizetype i = 0; i < compatte.size(); ++i)
        righe.append(compatte.testo(i));
    return righe;
}

// ---- Compact lines -----------------------------------------------------------

void RigheCompatte::riserva(qsizetype righe, qsizetype byte)
{
    // A negative count is reserved as zero; cast straight to size_t it would become a huge
    // request.
    m_fine.reserve(size_t(std::max<qsizetype>(0, righe)));
    m_byte.reserve(size_t(std::max<qsizetype>(0, byte)));
}

void RigheCompatte::aggiungiTesto(QStringView testo)
{
    for (QChar c : testo) {
        const int k = ansi::codice(c);
        // A character with no single-byte code becomes '?', so each character is always one byte.
        // Widths, sort key estimates and TrovaPrefisso rely on this.
        m_byte.push_back(k < 0 ? '?' : static_cast<char>(k));
    }
}

QString RigheCompatte::testo(qsizetype i) const
{
    const QByteArrayView b = byte(i);
    QString t;
    ansi::aggiungiDecodificato(t, b.data(), b.size());
    return t;
}

// One byte per character, so the summed QString sizes are exactly the bytes the lines take.
RigheCompatte RigheCompatte::da(const QStringList &righe)
{
    RigheCompatte c;
    qsizetype byte = 0;
    for (const QString &r : righe)
        byte += r.size();
    c.riserva(righe.size(), byte);
    for (const QString &r : righe) {
        c.aggiungiTesto(r);
        c.chiudiRiga();
    }
    return c;
}

// ---- The sorted list -------------------------------------------------------

namespace {

// The locale the lists sort by.
QLocale localeOrdinamento()
{
    QLocale locale = QLocale::system();
    // A C locale (no language set) sorts as Italian.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Italian, QLocale::Italy);
    return locale;
}

QCollator collatore(const QLocale &locale)
{
    QCollator c(locale);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // Case is ignored, digits compare as characters and punctuation is not skipped.
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
}

// The collator of the locale as QCollator sets it up for collatore() above
// (case-insensitive: secondary strength; punctuation counts; numbers as
// text; normalised), so that the sort keys are QCollator's, byte for byte,
// written into one block instead of an object each. Null when the locale
// has none.
UCollator *apriCollatore(const QLocale &locale)
{
    UErrorCode stato = U_ZERO_ERROR;
    // ICU locale names use underscores: "it-IT" becomes "it_IT".
    const QByteArray nome = locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    UCollator *c = ucol_open(nome.constData(), &stato);
    if (U_FAILURE(stato))
        return nullptr;
    ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &stato);
    ucol_setAttribute(c, UCOL_STRENGTH, UCOL_SECONDARY, &stato);
    ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_OFF, &stato);
    ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &stato);
    // A failing ucol_setAttribute leaves stato failed and ICU skips the calls after it, so one
    // check covers all four.
    if (U_FAILURE(stato)) {
        ucol_close(c);
        return nullptr;
    }
    return c;
}

// The order of n texts (testo(i, buffer) gives text i, in buffer when it
// must be made; lunghezza(i) its length). The sort keys are made once, in one block per thread: a
// long list shares the work among threads, each with a collator of its
// own; the keys are the same whichever thread makes them. Equal keys keep
// their first order.
std::vector<quint32> ordineCollazione(qsizetype n, const std::function<qsizetype(qsizetype)> &lunghezza,
                                      const std::function<QStringView(qsizetype, QString &)> &testo)
{
    // Starts from the identity order; the sort permutes indices, never the texts.
    std::vector<quint32> ordine(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        ordine[size_t(i)] = quint32(i);
    // Zero or one line needs no keys.
    if (n < 2)
        return ordine;
    const QLocale locale = localeOrdinamento();

    // A probe only: each thread below opens and closes its own collator.
    UCollator *prova = apriCollatore(locale);
    if (!prova) {
        // No collator of our own: QCollator's keys, one by one.
        const QCollator c = collatore(locale);
        // One QCollatorSortKey per line, made on this thread only.
        std::vector<QCollatorSortKey> chiavi;
        chiavi.reserve(size_t(n));
        QString buffer;
        for (qsizetype i = 0; i < n; ++i)
            chiavi.push_back(c.sortKey(testo(i, buffer).toString()));
        // stable_sort keeps lines with equal keys in their input order.
        std::stable_sort(ordine.begin(), ordine.end(), [&chiavi](quint32 a, quint32 b) {
            return chiavi[a].compare(chiavi[b]) < 0;
        });
        return ordine;
    }
    ucol_close(prova);

    constexpr qsizetype kMinimoPerThread = 4096;
    // One thread per 4096 lines, at most the hardware's count and 8, at least 1. Example: 20000
    // lines on 8 cores give 20000 / 4096 = 4 threads; 3000 lines give 0, clamped to 1, as is a
    // hardware count of 0.
    const qsizetype thread = std::clamp<qsizetype>(
        std::min<qsizetype>(std::thread::hardware_concurrency(), n / kMinimoPerThread), 1, 8);
    // Each key ends with a zero byte (and holds no other): keys compare as C
    // strings. A block per thread, allocated and never filled ahead (what is
    // not written takes no memory), grown in place by realloc if need be.
    struct Blocco
    {
        uint8_t *byte = nullptr;
        size_t capienza = 0;
        ~Blocco() { std::free(byte); }
    };
    std::vector<Blocco> blocchi(static_cast<size_t>(thread));
    // Offset of each line's key within its own thread's block; as a quint32 it limits a block to 4
    // GiB.
    std::vector<quint32> inizi(static_cast<size_t>(n));
    const auto calcola = [&](qsizetype t) {
        UCollator *c = apriCollatore(locale);
        // Threads take disjoint, contiguous ranges, so each writes only its own entries of inizi.
        // Example: n = 10 and 3 threads give 0..3, 3..6 and 6..10.
        const qsizetype da = n * t / thread;
        const qsizetype a = n * (t + 1) / thread;
        Blocco &blocco = blocchi[size_t(t)];
        // A secondary-strength key takes about a byte and a half a character.
        size_t stima = 0;
        for (qsizetype i = da; i < a; ++i)
            stima += size_t(lunghezza(i)) * 3 + 16;
        blocco.capienza = std::max<size_t>(stima, 4096);
        // A failed malloc leaves byte null: libero is then 0 and the realloc below, on a null
        // pointer, allocates afresh.
        blocco.byte = static_cast<uint8_t *>(std::malloc(blocco.capienza));
        QString buffer;
        size_t usati = 0;
        for (qsizetype i = da; i < a; ++i) {
            const QStringView v = testo(i, buffer);
            const auto *u = reinterpret_cast<const UChar *>(v.utf16());
            for (;;) {
                const size_t libero = blocco.byte ? blocco.capienza - usati : 0;
                // ucol_getSortKey returns the full key length with its terminating zero. When that
                // exceeds the room given, the bytes written are not a usable key, so the key is
                // taken only when it fits.
                const int32_t lunghezza = ucol_getSortKey(c, u, int32_t(v.size()), blocco.byte + usati,
                                                          int32_t(std::min<size_t>(libero, INT32_MAX)));
                if (lunghezza > 0 && size_t(lunghezza) <= libero) {
                    inizi[size_t(i)] = quint32(usati);
                    usati += size_t(lunghezza);
                    break;
                }
                // Grows by half, or enough for this key and 4096 bytes more, whichever is larger.
                // Example: capacity 4096, 4000 used and a 300-byte key give max(6144, 8396) =
                // 8396.
                const size_t nuova = std::max(blocco.capienza + blocco.capienza / 2, usati + size_t(lunghezza) + 4096);
                auto *altro = static_cast<uint8_t *>(std::realloc(blocco.byte, nuova));
                // Failing to grow aborts the program; there is no partial order to return.
                if (!altro)
                    qFatal("out of memory sorting a list");
                blocco.byte = altro;
                blocco.capienza = nuova;
            }
        }
        ucol_close(c);
    };
    std::vector<std::thread> aiuti;
    // Threads 1 and up run alongside while this thread does range 0; every block is complete only
    // after the joins.
    for (qsizetype t = 1; t < thread; ++t)
        aiuti.emplace_back(calcola, t);
    calcola(0);
    for (std::thread &a : aiuti)
        a.join();

    // Where each key starts, by line.
    std::vector<const char *> chiavi(static_cast<size_t>(n));
    // Pointers are taken only after all threads are done, since realloc may have moved a block.
    // The ranges repeat calcola's formula, so each line finds its own thread's block.
    for (qsizetype t = 0; t < thread; ++t) {
        const auto *base = reinterpret_cast<const char *>(blocchi[size_t(t)].byte);
        for (qsizetype i = n * t / thread; i < n * (t + 1) / thread; ++i)
            chiavi[size_t(i)] = base + inizi[size_t(i)];
    }
    // Frees the offsets before the sort.
    std::vector<quint32>().swap(inizi);
    std::stable_sort(ordine.begin(), ordine.end(), [&chiavi](quint32 a, quint32 b) {
        // strcmp is enough because each key ends at its single zero byte.
        return std::strcmp(chiavi[a], chiavi[b]) < 0;
    });
    return ordine;
}

} // namespace

std::vector<quint32> OrdineRighe(const RigheCompatte &righe)
{
    // A line's byte length is its character count, since each character is one byte.
    return ordineCollazione(righe.size(), [&righe](qsizetype i) { return righe.byte(i).size(); },
                            [&righe](qsizetype i, QString &buffer) {
        const QByteArrayView b = righe.byte(i);
        // The buffer is the calling thread's own, reused for every line, so the view is valid only
        // until the next line.
        buffer.resize(0);
        ansi::aggiungiDecodificato(buffer, b.data(), b.size());
        return QStringView(buffer);
    });
}

void OrdinaRighe(QStringList &righe)
{
    const std::vector<quint32> ordine = ordineCollazione(
        righe.size(), [&righe](qsizetype i) { return righe.at(i).size(); },
        [&righe](qsizetype i, QString &) { return QStringView(righe.at(i)); });
    QStringList ordinate;
    ordinate.reserve(righe.size());
    for (quint32 i : ordine)
        ordinate.append(righe.at(i));
    // The list is rebuilt in the new order.
    righe = std::move(ordinate);
}

// ---- The list box -----------------------------------------------------------

int ModelloRighe::rowCount(const QModelIndex &genitore) const
{
    // A flat list: rows only at the top level.
    return genitore.isValid() ? 0 : count();
}

QVariant ModelloRighe::data(const QModelIndex &indice, int ruolo) const
{
    // Only the display role carries data; a row past the end gives an empty QVariant.
    if (ruolo != Qt::DisplayRole || !indice.isValid() || indice.row() >= count())
        return QVariant();
    return riga(indice.row());
}

void ModelloRighe::imposta(RigheCompatte righe, std::vector<quint32> ordine)
{
    beginResetModel();
    m_righe = std::move(righe);
    m_ordine = std::move(ordine);
    // The order is either empty or one entry per line.
    Q_ASSERT(m_ordine.empty() || qsizetype(m_ordine.size()) == m_righe.size());
    endResetModel();
}

// Every line of one size, set by the list.
class DelegatoRighe : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // An invalid (default) size falls back to the base delegate's own measure; dimensiona sets it.
    QSize dimensione;

    QSize sizeHint(const QStyleOptionViewItem &opzione, const QModelIndex &indice) const override
    {
        return dimensione.isValid() ? dimensione : QStyledItemDelegate::sizeHint(opzione, indice);
    }
};

ListaRighe::ListaRighe(QWidget *genitore)
    : QListView(genitore)
    , m_modello(new ModelloRighe(this))
    , m_delegato(new DelegatoRighe(this))
{
    setModel(m_modello);
    setItemDelegate(m_delegato);
    // With uniform sizes the view measures one item for all, which is what dimensiona sets.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void ListaRighe::imposta(RigheCompatte righe, std::vector<quint32> ordine)
{
    // Updates are off so the reset and the new size paint once.
    setUpdatesEnabled(false);
    m_modello->imposta(std::move(righe), std::move(ordine));
    // The cached widest width belongs to the old lines, and a fixed item width set for them is
    // dropped as well.
    m_piuLarga = -1;
    m_voci = 0;
    dimensiona();
    selectionModel()->clearSelection();
    selectionModel()->clearCurrentIndex();
    setUpdatesEnabled(true);
}

int ListaRighe::rigaSelezionata() const
{
    const QModelIndexList scelte = selectionModel()->selectedIndexes();
    // The first selected row, or -1 with nothing selected.
    return scelte.isEmpty() ? -1 : scelte.constFirst().row();
}

void ListaRighe::setCurrentRow(int r)
{
    // A row out of range, -1 included, clears the selection and the current row.
    if (r < 0 || r >= count()) {
        selectionModel()->clearSelection();
        selectionModel()->clearCurrentIndex();
        return;
    }
    selectionModel()->setCurrentIndex(indice(r), QItemSelectionModel::ClearAndSelect);
}

void ListaRighe::impostaLarghezza(Larghezza l)
{
    m_larghezza = l;
    dimensiona();
}

void ListaRighe::impostaLarghezzaVoci(int pixel)
{
    m_voci = pixel;
    dimensiona();
}

int ListaRighe::larghezzaVoci() const
{
    return m_delegato->dimensione.width();
}

int ListaRighe::larghezzaRigaPiuLarga() const
{
    // Cached until imposta sets new lines.
    if (m_piuLarga >= 0)
        return m_piuLarga;
    const int n = count();
    const QFontMetrics misura(font());
    int piuLarga = 0;
    if (n == 0) {
        piuLarga = 0;
    } else {
        // The lines' widths summed from their characters' advances (a byte
        // is a character): at least the width of any line as drawn, short
        // of kerning; the widest measured as drawn as well.
        const QFontMetricsF misuraF(font());
        // The advance of every byte value, decoded once, so a line's width is a sum of table
        // lookups.
        double avanzamento[256];
        for (int b = 0; b < 256; ++b) {
            QString c;
            const char byte = char(b);
            ansi::aggiungiDecodificato(c, &byte, 1);
            avanzamento[b] = misuraF.horizontalAdvance(c.at(0));
        }
        // A line can be wider than the widest so far only if its bytes at
        // the widest advance are (the advances are whole 64ths of a pixel,
        // so these sums are exact): in a fixed-pitch font, only if longer.
        const double avanzamentoMassimo = *std::max_element(std::begin(avanzamento), std::end(avanzamento));
        double massimo = 0;
        int indice = 0;
        for (int r = 0; r < n; ++r) {
            const QByteArrayView b = m_modello->byte(r);
            // A line whose every byte had the largest advance still could not pass the widest so
            // far, so it is skipped unsummed. Example: largest advance 10, widest 300, a 30-byte
            // line: 300 <= 300, skipped.
            if (double(b.size()) * avanzamentoMassimo <= massimo)
                continue;
            double l = 0;
            for (char c : b)
                l += avanzamento[uchar(c)];
            if (l > massimo) {
                massimo = l;
                indice = r;
            }
        }
        // The larger of the summed width, rounded up, and the widest line as drawn.
        piuLarga = std::max(int(std::ceil(massimo)), misura.horizontalAdvance(riga(indice)));
    }
    m_piuLarga = piuLarga;
    return piuLarga;
}

void ListaRighe::dimensiona()
{
    // With no lines the size stays invalid and the delegate falls back to its own measure.
    QSize d;
    if (count() > 0) {
        QStyleOptionViewItem opzione;
        initViewItemOption(&opzione);
        // The height of a line, and the margins around its text.
        const QModelIndex primo = indice(0);
        const QSize base = m_delegato->QStyledItemDelegate::sizeHint(opzione, primo);
        int larghezza = 0;
        // Widths, by precedence: a fixed item width, then the widest line with the margins, then
        // the viewport's width.
        if (m_voci > 0) {
            larghezza = m_voci;
        } else if (m_larghezza == Larghezza::RigaPiuLarga) {
            // The margins are the base item width less its text, measured on the first line; a
            // negative result counts as none.
            const int margini = base.width() - QFontMetrics(font()).horizontalAdvance(riga(0));
            larghezza = larghezzaRigaPiuLarga() + std::max(0, margini);
        } else {
            larghezza = viewport()->width();
        }
        d = QSize(larghezza, base.height());
    }
    m_delegato->dimensione = d;
    // Lays the items out again with the new size.
    doItemsLayout();
}

void ListaRighe::resizeEvent(QResizeEvent *e)
{
    QListView::resizeEvent(e);
    // Only a list that follows the viewport's width resizes its items, and only when that width
    // changed.
    if (m_larghezza == Larghezza::Lista && m_voci == 0 && count() > 0
        && m_delegato->dimensione.width() != viewport()->width())
        dimensiona();
}

namespace {

// The tooltip of a list: mouse moves work it out, tooltip events show it.
class FiltroSuggerimento : public QObject
{
public:
    // A child of the list, so it is deleted with it.
    explicit FiltroSuggerimento(ListaRighe *lista)
        : QObject(lista), m_lista(lista)
    {
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseMove) {
            auto *m = static_cast<QMouseEvent *>(e);
            // The tooltip text is updated on each move and the event still goes on to the
            // viewport.
            SuggerimentoElenco(m_lista, m->position().toPoint(), m->buttons());
        } else if (e->type() == QEvent::ToolTip) {
            auto *h = static_cast<QHelpEvent *>(e);
            // The event is consumed in both cases, so the viewport never shows a tooltip of its
            // own.
            if (m_lista->toolTip().isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(h->globalPos(), m_lista->toolTip(), m_lista->viewport());
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    ListaRighe *m_lista;
};

} // namespace

void RiempiElenco(ListaRighe *lista, RigheCompatte righe)
{
    // Sorts first, then hands lines and order over together.
    std::vector<quint32> ordine = OrdineRighe(righe);
    lista->imposta(std::move(righe), std::move(ordine));
}

void RiempiElenco(ListaRighe *lista, const QStringList &righe)
{
    RiempiElenco(lista, RigheCompatte::da(righe));
}

void PreparaElenco(ListaRighe *lista)
{
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setMouseTracking(true);
    // Tracking on the viewport makes mouse moves arrive with no button held; the filter is
    // installed there.
    lista->viewport()->setMouseTracking(true);
    lista->viewport()->installEventFilter(new FiltroSuggerimento(lista));
}

QString RigaScelta(const ListaRighe *lista)
{
    const int r = lista->rigaSelezionata();
    return r < 0 ? QString() : lista->riga(r);
}

int TrovaPrefisso(const ListaRighe *lista, const QString &testo)
{
    // An empty text matches nothing.
    if (testo.isEmpty())
        return -1;
    // A byte is a character: only the line's first characters are decoded.
    const qsizetype k = testo.size();
    const ModelloRighe *m = lista->modello();
    const int n = m->count();
    QString inizio;
    for (int i = 0; i < n; ++i) {
        const QByteArrayView b = m->byte(i);
        // Lines shorter than the text cannot start with it.
        if (b.size() < k)
            continue;
        inizio.resize(0);
        ansi::aggiungiDecodificato(inizio, b.data(), k);
        // The first matching row wins, compared without case.
        if (inizio.compare(testo, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int FiltraElenco(ListaRighe *lista, const QString &testo, QWidget *avviso)
{
    const int i = TrovaPrefisso(lista, testo);
    // With no match, -1 clears the selection.
    lista->setCurrentRow(i);
    if (i >= 0)
        lista->scrollTo(lista->indice(i));
    if (avviso)
        avviso->setVisible(i >= 0);
    return i;
}

void SuggerimentoElenco(ListaRighe *lista, const QPoint &punto, Qt::MouseButtons pulsanti)
{
    // No tooltip change while a button is held.
    if (pulsanti != Qt::NoButton)
        return;
    const QModelIndex voce = lista->indexAt(punto);
    // Padded with a space each side; off any item the tooltip is cleared.
    lista->setToolTip(voce.isValid() ? QStringLiteral(" ") + lista->riga(voce.row()) + QStringLiteral(" ") : QString());
}

// ---- List print ------------------------------------------------------------

namespace {
// How much further right than its entry a wrapped line goes on: a quarter
// of an inch, in twips.
constexpr double kRientroSeguito = 360;
} // namespace

QString TestoPiede(const QDateTime &momento)
{
    // Date as day/month/year and time as hours:minutes:seconds, 24-hour.
    return QStringLiteral("Scheda stampata in data ") + momento.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral(" alle ore ") + momento.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(".");
}

ModelloStampa ModelloElencoAnagrafica(const QString &titoloConferma, const QString &titoloStampato,
                                      int numeroRighe)
{
    const QString regola(30, QLatin1Char('_'));
    const QString treBlank = QStringLiteral("   ");
    ModelloStampa m;
    m.titoloConferma = titoloConferma;
    // Title block at 18 points: a blank line, the title, a 30-underscore rule and three blanks;
    // the list's lines are at 12.
    m.prima = {{QStringLiteral(" "), 18}, {titoloStampato, 18}, {regola, 18}, {treBlank, 18}};
    m.puntiRighe = 12;
    m.dopo = {{regola, 18},
              {treBlank, 18},
              {QStringLiteral("Totale voci in elenco: ") + QString::number(numeroRighe), 12},
              {regola, 18}};
    m.puntiPiede = 10;
    return m;
}

QStringList RigheElenco(const ListaRighe *lista)
{
    QStringList righe;
    righe.reserve(lista->count());
    // The rows in the list's display order.
    for (int i = 0; i < lista->count(); ++i)
        righe.append(lista->riga(i));
    return righe;
}

bool StampaElenco(const QStringList &righe, const ModelloStampa &modello)
{
    // An empty list shows a warning and prints nothing.
    if (righe.isEmpty()) {
        msg::mostra(modello.messaggioVuoto, QStringLiteral("Attenzione: stampa non applicabile"),
                    msg::Icona::Esclamazione);
        return false;
    }
    // Anything but OK at the prompt ends with no job started.
    if (msg::mostra(QStringLiteral("Premere OK per dare inizio alla stampa."), modello.titoloConferma,
                    msg::Icona::Nessuna, msg::Pulsanti::OkAnnulla)
        != msg::Risposta::Ok)
        return false;

    stampa::Stampante &p = stampa::stampante();
    const auto fallito = [&p, &modello] {
        // Read before the document is aborted, which could change it.
        const bool annullato = p.annullatoDallUtente();
        p.annullaDocumento();
        // The left scale is put back to 0 on every failure.
        p.impostaScalaSinistra(0);
        // A job that the user called off (the PDF file chooser) needs no message.
        if (!annullato)
            msg::mostra(QStringLiteral("Si è verificato un errore durante l'operazione di stampa.") + msg::kParagrafo
                            + QStringLiteral("Accertarsi che la stampante sia configurata correttamente."),
                        modello.titoloErrore, msg::Icona::Critica,
                        msg::Pulsanti::Ok, true);
        return false;
    };

    // The printer's own paper, landscape.
    if (!p.impostaFormato(stampa::kFormatoStampante) || !p.impostaOrientamento(stampa::Orientamento::Orizzontale)
        || !p.impostaNomeCarattere(modello.nomeCarattere)
        || !p.impostaGrassetto(false) || !p.impostaDimensione(modello.prima.value(0).punti)
        || !p.impostaCorsivo(false) || !p.impostaBarrato(false) || !p.impostaScala(stampa::Scala::Twip)
        || !p.impostaScalaSinistra(-600))
        return fallito();

    // Every line in its place, the list's lines included, each an entry of
    // its own; the closing lines (rules, total and footer) stay together.
    QFont carattere(modello.nomeCarattere);
    carattere.setBold(false);
    carattere.setItalic(false);
    carattere.setStrikeOut(false);
    const auto inPunti = [&carattere](double punti) {
        QFont f = carattere;
        f.setPointSizeF(punti);
        return f;
    };
    QList<stampalinee::Voce> voci;
    // The prefix lines, the list's lines, the closing lines and one footer.
    voci.reserve(modello.prima.size() + righe.size() + modello.dopo.size() + 1);
    for (const RigaStampa &r : modello.prima)
        voci.append(stampalinee::Voce{r.testo, inPunti(r.punti)});
    const QFont fontRighe = inPunti(modello.puntiRighe);
    for (const QString &r : righe)
        voci.append(stampalinee::Voce{modello.prefissoRighe + r, fontRighe});
    for (const RigaStampa &r : modello.dopo)
        voci.append(stampalinee::Voce{r.testo, inPunti(r.punti), true});
    // A valid moment in the model is used as given; otherwise the time of printing.
    const QDateTime momento = modello.momento.isValid() ? modello.momento : QDateTime::currentDateTime();
    voci.append(stampalinee::Voce{modello.prefissoPiede + TestoPiede(momento), inPunti(modello.puntiPiede)});

    // The lines start 600 twips in from the edge (the scale's left edge is
    // -600); the line printer keeps them within the page and breaks pages.
    stampalinee::Margini margini;
    // The right margin matches the 600 twips taken on the left.
    margini.destro = 600;
    if (!StampaVoci(voci, margini, kRientroSeguito))
        return fallito();
    if (!p.fineDocumento())
        return fallito();
    // The left scale is put back on success too.
    p.impostaScalaSinistra(0);
    return true;
}

// ---- The record behind a chosen line ---------------------------------------

std::optional<SchedaTrovata> TrovaSchedaScelta(const QString &percorso, const schede::Tracciato &tracciato,
                                               const QString &rigaScelta,
                                               const std::function<QString(const SchedaLetta &)> &riga)
{
    std::optional<SchedaTrovata> trovata;
    // With no chosen line there is no record to look for.
    if (rigaScelta.isEmpty())
        return trovata;
    ScorriSchede(percorso, tracciato, [&](const SchedaLetta &s) {
        // The first record whose line equals the chosen text wins; a duplicate line later in the
        // file is never reached.
        if (riga(s) != rigaScelta)
            return true;
        // The record is copied out now, because its bytes live in a block that is reused.
        trovata.emplace(SchedaTrovata{s.numero(), s.scheda(), s.byte()});
        return false;
    });
    // A read failure gives nullopt unless a match came before it.
    return trovata;
}

bool CaricaSchedaScelta(const ListaRighe *lista, const QString &percorso, const schede::Tracciato &tracciato,
                        const std::function<QString(const SchedaLetta &)> &riga,
                        const std::function<void(const SchedaTrovata &)> &scrivi)
{
    const std::optional<SchedaTrovata> trovata = TrovaSchedaScelta(percorso, tracciato, RigaScelta(lista), riga);
    // scrivi is called only when a record was found.
    if (!trovata)
        return false;
    scrivi(*trovata);
    return true;
}

bool ScriviControllo(QWidget *finestra, const QString &controllo, const QString &testo)
{
    if (!finestra)
        return false;
    // Looks the widget up by object name among the window's descendants; none found gives null,
    // and every cast below fails.
    QWidget *w = finestra->findChild<QWidget *>(controllo);
    // The first type that matches gets the text; a combo box sets its current text.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(testo);
    else if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(testo);
    else if (auto *pt = qobject_cast<QPlainTextEdit *>(w))
        pt->setPlainText(testo);
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        t->setPlainText(testo);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setCurrentText(testo);
    else
        return false;
    // True only when a widget of one of these types took the text.
    return true;
}

} // namespace elenchi
