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
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolTip>

#include <algorithm>
#include <thread>
#include <vector>

namespace elenchi {

// ---- Visit -----------------------------------------------------------------

namespace {

// The span of a field without blanks at its ends.
void spanSenzaBlank(const char *p, int larghezza, int *inizio, int *fine)
{
    int a = 0, b = larghezza;
    while (a < b && p[a] == ' ')
        ++a;
    while (b > a && p[b - 1] == ' ')
        --b;
    *inizio = a;
    *fine = b;
}

// Records read at once: about a megabyte.
constexpr qint64 kByteBlocco = 1 << 20;

} // namespace

QString SchedaLetta::valore(int campo) const
{
    QString testo;
    aggiungiValore(campo, testo);
    return testo;
}

void SchedaLetta::aggiungiValore(int campo, QString &testo) const
{
    if (campo < 0 || campo >= m_tracciato->numeroCampi())
        return;
    const char *p = m_byte + m_tracciato->posizione(campo);
    int a, b;
    spanSenzaBlank(p, m_tracciato->campo(campo).larghezza, &a, &b);
    ansi::aggiungiDecodificato(testo, p + a, b - a);
}

bool SchedaLetta::vuoto(int campo) const
{
    if (campo < 0 || campo >= m_tracciato->numeroCampi())
        return true;
    const char *p = m_byte + m_tracciato->posizione(campo);
    int a, b;
    spanSenzaBlank(p, m_tracciato->campo(campo).larghezza, &a, &b);
    return a == b;
}

schede::Scheda SchedaLetta::scheda() const
{
    schede::Scheda s(*m_tracciato);
    for (int i = 0; i < m_tracciato->numeroCampi(); ++i)
        s.imposta(i, valore(i));
    return s;
}

bool ScorriSchede(const QString &percorso, const schede::Tracciato &tracciato,
                  const std::function<bool(const SchedaLetta &)> &passo)
{
    const int lunghezza = tracciato.lunghezza();
    schede::FileSchede file(percorso, lunghezza);
    if (!file.apri())
        return false;
    const qint64 totale = file.numeroSchede();
    const qint64 perBlocco = std::max<qint64>(1, kByteBlocco / lunghezza);
    QByteArray blocco;
    for (qint64 da = 1; da <= totale; da += perBlocco) {
        const qint64 quante = std::min(perBlocco, totale - da + 1);
        if (!file.leggiBlocco(da, quante, &blocco)) {
            file.chiudi();
            return false;
        }
        const char *p = blocco.constData();
        for (qint64 i = 0; i < quante; ++i) {
            if (!passo(SchedaLetta(tracciato, p + i * lunghezza, da + i))) {
                file.chiudi();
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
    return apertura + QString::number(numero) + QStringLiteral(" ]");
}

RigaElenco::RigaElenco(const schede::Tracciato &tracciato, const QString &apertura)
    : m_tracciato(&tracciato)
    , m_apertura(apertura)
{
}

RigaElenco &RigaElenco::campo(const QString &nome)
{
    const int i = m_tracciato->indice(nome);
    Q_ASSERT_X(i >= 0, "RigaElenco::campo", qPrintable(nome));
    m_pezzi.append(Pezzo{i, QString()});
    return *this;
}

RigaElenco &RigaElenco::testo(const QString &letterale)
{
    m_pezzi.append(Pezzo{-1, letterale});
    return *this;
}

RigaElenco &RigaElenco::chiave(const QString &nome)
{
    m_chiave = m_tracciato->indice(nome);
    Q_ASSERT_X(m_chiave >= 0, "RigaElenco::chiave", qPrintable(nome));
    return *this;
}

QString RigaElenco::riga(const SchedaLetta &s) const
{
    QString r;
    for (const Pezzo &p : m_pezzi) {
        if (p.campo >= 0)
            s.aggiungiValore(p.campo, r);
        else
            r += p.letterale;
    }
    r += FinaleRiga(s.numero(), m_apertura);
    return r;
}

QStringList RigheFile(const QString &percorso, const RigaElenco &formato, bool *ok)
{
    QStringList righe;
    const bool letto = ScorriSchede(percorso, formato.tracciato(),
                                    [&](const SchedaLetta &s) {
                                        if (formato.ammessa(s))
                                            righe.append(formato.riga(s));
                                        return true;
                                    });
    if (ok)
        *ok = letto;
    return righe;
}

// ---- The sorted list -------------------------------------------------------

namespace {

// The locale the lists sort by.
QLocale localeOrdinamento()
{
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Italian, QLocale::Italy);
    return locale;
}

QCollator collatore(const QLocale &locale)
{
    QCollator c(locale);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
}

// The tooltip of a list: mouse moves work it out, tooltip events show it.
class FiltroSuggerimento : public QObject
{
public:
    explicit FiltroSuggerimento(QListWidget *lista)
        : QObject(lista), m_lista(lista)
    {
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseMove) {
            auto *m = static_cast<QMouseEvent *>(e);
            SuggerimentoElenco(m_lista, m->position().toPoint(), m->buttons());
        } else if (e->type() == QEvent::ToolTip) {
            auto *h = static_cast<QHelpEvent *>(e);
            if (m_lista->toolTip().isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(h->globalPos(), m_lista->toolTip(), m_lista->viewport());
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    QListWidget *m_lista;
};

} // namespace

namespace {

// The sort keys of the lines, in their order. A long list shares the work
// among threads, each with a collator of its own (a collator is not shared
// between threads); the keys are the same whichever thread makes them.
std::vector<QCollatorSortKey> chiaviOrdinamento(const QStringList &righe)
{
    constexpr qsizetype kMinimoPerThread = 4096;
    const qsizetype n = righe.size();
    const qsizetype thread = std::clamp<qsizetype>(
        std::min<qsizetype>(std::thread::hardware_concurrency(), n / kMinimoPerThread), 1, 8);
    const QLocale locale = localeOrdinamento();
    std::vector<std::vector<QCollatorSortKey>> parti(static_cast<size_t>(thread));
    const auto calcola = [&righe, &parti, &locale, n, thread](qsizetype t) {
        const QCollator c = collatore(locale);
        const qsizetype da = n * t / thread;
        const qsizetype a = n * (t + 1) / thread;
        std::vector<QCollatorSortKey> &chiavi = parti[size_t(t)];
        chiavi.reserve(size_t(a - da));
        for (qsizetype i = da; i < a; ++i)
            chiavi.push_back(c.sortKey(righe.at(i)));
    };
    std::vector<std::thread> aiuti;
    for (qsizetype t = 1; t < thread; ++t)
        aiuti.emplace_back(calcola, t);
    calcola(0);
    for (std::thread &a : aiuti)
        a.join();
    std::vector<QCollatorSortKey> chiavi = std::move(parti[0]);
    chiavi.reserve(size_t(n));
    for (qsizetype t = 1; t < thread; ++t)
        for (QCollatorSortKey &k : parti[size_t(t)])
            chiavi.push_back(std::move(k));
    return chiavi;
}

} // namespace

void OrdinaRighe(QStringList &righe)
{
    const std::vector<QCollatorSortKey> chiavi = chiaviOrdinamento(righe);
    std::vector<int> ordine(righe.size());
    for (int i = 0; i < int(ordine.size()); ++i)
        ordine[i] = i;
    std::stable_sort(ordine.begin(), ordine.end(),
                     [&chiavi](int a, int b) { return chiavi[a].compare(chiavi[b]) < 0; });
    QStringList ordinate;
    ordinate.reserve(righe.size());
    for (int i : ordine)
        ordinate.append(righe.at(i));
    righe = std::move(ordinate);
}

void RiempiElenco(QListWidget *lista, QStringList righe)
{
    OrdinaRighe(righe);
    lista->setUpdatesEnabled(false);
    lista->clear();
    lista->addItems(righe);
    lista->clearSelection();
    lista->setCurrentItem(nullptr);
    lista->setUpdatesEnabled(true);
}

void PreparaElenco(QListWidget *lista)
{
    lista->setUniformItemSizes(true);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setMouseTracking(true);
    lista->viewport()->setMouseTracking(true);
    lista->viewport()->installEventFilter(new FiltroSuggerimento(lista));
}

QString RigaScelta(const QListWidget *lista)
{
    const QList<QListWidgetItem *> scelte = lista->selectedItems();
    return scelte.isEmpty() ? QString() : scelte.constFirst()->text();
}

int TrovaPrefisso(const QListWidget *lista, const QString &testo)
{
    if (testo.isEmpty())
        return -1;
    const int n = lista->count();
    for (int i = 0; i < n; ++i)
        if (lista->item(i)->text().startsWith(testo, Qt::CaseInsensitive))
            return i;
    return -1;
}

int FiltraElenco(QListWidget *lista, const QString &testo, QWidget *avviso)
{
    const int i = TrovaPrefisso(lista, testo);
    if (i >= 0) {
        lista->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
        lista->scrollToItem(lista->item(i));
    } else {
        lista->clearSelection();
        lista->setCurrentItem(nullptr);
    }
    if (avviso)
        avviso->setVisible(i >= 0);
    return i;
}

void SuggerimentoElenco(QListWidget *lista, const QPoint &punto, Qt::MouseButtons pulsanti)
{
    if (pulsanti != Qt::NoButton)
        return;
    const QListWidgetItem *voce = lista->itemAt(punto);
    lista->setToolTip(voce ? QStringLiteral(" ") + voce->text() + QStringLiteral(" ") : QString());
}

// ---- List print ------------------------------------------------------------

namespace {
// How much further right than its entry a wrapped line goes on: a quarter
// of an inch, in twips.
constexpr double kRientroSeguito = 360;
} // namespace

QString TestoPiede(const QDateTime &momento)
{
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
    m.prima = {{QStringLiteral(" "), 18}, {titoloStampato, 18}, {regola, 18}, {treBlank, 18}};
    m.puntiRighe = 12;
    m.dopo = {{regola, 18},
              {treBlank, 18},
              {QStringLiteral("Totale voci in elenco: ") + QString::number(numeroRighe), 12},
              {regola, 18}};
    m.puntiPiede = 10;
    return m;
}

QStringList RigheElenco(const QListWidget *lista)
{
    QStringList righe;
    righe.reserve(lista->count());
    for (int i = 0; i < lista->count(); ++i)
        righe.append(lista->item(i)->text());
    return righe;
}

bool StampaElenco(const QStringList &righe, const ModelloStampa &modello)
{
    if (righe.isEmpty()) {
        msg::mostra(modello.messaggioVuoto, QStringLiteral("Attenzione: stampa non applicabile"),
                    msg::Icona::Esclamazione);
        return false;
    }
    if (msg::mostra(QStringLiteral("Premere OK per dare inizio alla stampa."), modello.titoloConferma,
                    msg::Icona::Nessuna, msg::Pulsanti::OkAnnulla)
        != msg::Risposta::Ok)
        return false;

    stampa::Stampante &p = stampa::stampante();
    const auto fallito = [&p, &modello] {
        const bool annullato = p.annullatoDallUtente();
        p.annullaDocumento();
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
    voci.reserve(modello.prima.size() + righe.size() + modello.dopo.size() + 1);
    for (const RigaStampa &r : modello.prima)
        voci.append(stampalinee::Voce{r.testo, inPunti(r.punti)});
    const QFont fontRighe = inPunti(modello.puntiRighe);
    for (const QString &r : righe)
        voci.append(stampalinee::Voce{modello.prefissoRighe + r, fontRighe});
    for (const RigaStampa &r : modello.dopo)
        voci.append(stampalinee::Voce{r.testo, inPunti(r.punti), true});
    const QDateTime momento = modello.momento.isValid() ? modello.momento : QDateTime::currentDateTime();
    voci.append(stampalinee::Voce{modello.prefissoPiede + TestoPiede(momento), inPunti(modello.puntiPiede)});

    // The lines start 600 twips in from the edge (the scale's left edge is
    // -600); the line printer keeps them within the page and breaks pages.
    stampalinee::Margini margini;
    margini.destro = 600;
    if (!StampaVoci(voci, margini, kRientroSeguito))
        return fallito();
    if (!p.fineDocumento())
        return fallito();
    p.impostaScalaSinistra(0);
    return true;
}

// ---- The record behind a chosen line ---------------------------------------

std::optional<SchedaTrovata> TrovaSchedaScelta(const QString &percorso, const schede::Tracciato &tracciato,
                                               const QString &rigaScelta,
                                               const std::function<QString(const SchedaLetta &)> &riga)
{
    std::optional<SchedaTrovata> trovata;
    if (rigaScelta.isEmpty())
        return trovata;
    ScorriSchede(percorso, tracciato, [&](const SchedaLetta &s) {
        if (riga(s) != rigaScelta)
            return true;
        trovata.emplace(SchedaTrovata{s.numero(), s.scheda()});
        return false;
    });
    return trovata;
}

bool CaricaSchedaScelta(const QListWidget *lista, const QString &percorso, const schede::Tracciato &tracciato,
                        const std::function<QString(const SchedaLetta &)> &riga,
                        const std::function<void(const SchedaTrovata &)> &scrivi)
{
    const std::optional<SchedaTrovata> trovata = TrovaSchedaScelta(percorso, tracciato, RigaScelta(lista), riga);
    if (!trovata)
        return false;
    scrivi(*trovata);
    return true;
}

bool ScriviControllo(QWidget *finestra, const QString &controllo, const QString &testo)
{
    if (!finestra)
        return false;
    QWidget *w = finestra->findChild<QWidget *>(controllo);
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
    return true;
}

} // namespace elenchi
