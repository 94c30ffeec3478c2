#include "platform/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTextBoundaryFinder>
#include <QWindow>

namespace msg {

namespace {
ServizioReale g_reale;
Servizio *g_servizio = &g_reale;
int g_aperti = 0;

constexpr QChar kUnisciParole(0x2060);

// Counts a box as open for as long as it waits for its answer, however it
// ends.
struct BoxAperto
{
    BoxAperto() { ++g_aperti; }
    ~BoxAperto() { --g_aperti; }
    BoxAperto(const BoxAperto &) = delete;
    BoxAperto &operator=(const BoxAperto &) = delete;
};
}

bool aperto() { return g_aperti > 0; }

int larghezzaTitolo(const QString &titolo, const QFont &carattere)
{
    QFont grassetto(carattere);
    grassetto.setBold(true);
    const QFontMetrics fm(grassetto);
    // The program's icon at the left, up to three boxes at the right (close,
    // maximise, minimise) and the margins: five squares about as wide as the
    // title bar is high.
    const int riquadro = 2 * fm.height();
    return fm.horizontalAdvance(titolo) + 5 * riquadro;
}

Servizio &servizio() { return *g_servizio; }
void installa(Servizio *s) { g_servizio = s ? s : &g_reale; }

QString titoloProgramma() { return QStringLiteral("Quorvale"); }

namespace {

// Appends the characters of a word, a joiner after each slash or hyphen
// that has more of the word after it.
void aggiungiUnita(TestoMostrato &out, QStringView parola)
{
    for (qsizetype i = 0; i < parola.size(); ++i) {
        const QChar c = parola.at(i);
        out.testo += c;
        out.aggiunto += false;
        const bool unisce = c == QLatin1Char('/') || c == QLatin1Char('-');
        if (unisce && i + 1 < parola.size() && parola.at(i + 1) != kUnisciParole) {
            out.testo += kUnisciParole;
            out.aggiunto += true;
        }
    }
}

qreal larghezzaUnita(QStringView parola, const QFontMetricsF &misure)
{
    TestoMostrato unita;
    aggiungiUnita(unita, parola);
    return misure.horizontalAdvance(unita.testo);
}

// A word as a line of larghezzaRiga shows it whole: on one line where it
// fits, otherwise over several, each ending after one of its slashes or,
// within a stretch between two slashes that a line cannot hold, after any
// of its characters.
void aggiungiParola(TestoMostrato &out, QStringView parola, const QFontMetricsF *misure, qreal larghezzaRiga)
{
    if (!misure || larghezzaUnita(parola, *misure) <= larghezzaRiga) {
        aggiungiUnita(out, parola);
        return;
    }
    qsizetype inizio = 0;
    while (inizio < parola.size()) {
        qsizetype fine = parola.indexOf(QLatin1Char('/'), inizio);
        fine = fine < 0 ? parola.size() : fine + 1;
        const QStringView tratto = parola.sliced(inizio, fine - inizio);
        if (larghezzaUnita(tratto, *misure) <= larghezzaRiga) {
            aggiungiUnita(out, tratto);
        } else {
            QTextBoundaryFinder grafemi(QTextBoundaryFinder::Grapheme, tratto.data(), int(tratto.size()));
            qsizetype da = 0;
            for (qsizetype a = grafemi.toNextBoundary(); a > 0; da = a, a = grafemi.toNextBoundary()) {
                if (da > 0) {
                    out.testo += kFineRigaPossibile;
                    out.aggiunto += true;
                }
                for (qsizetype i = da; i < a; ++i) {
                    out.testo += tratto.at(i);
                    out.aggiunto += false;
                }
            }
        }
        if (fine < parola.size()) {
            out.testo += kFineRigaPossibile;
            out.aggiunto += true;
        }
        inizio = fine;
    }
}

TestoMostrato mostrato(const QString &testo, const QFontMetricsF *misure, qreal larghezzaRiga)
{
    TestoMostrato out;
    out.testo.reserve(testo.size() + testo.size() / 8);
    qsizetype i = 0;
    while (i < testo.size()) {
        if (testo.at(i).isSpace()) {
            out.testo += testo.at(i++);
            out.aggiunto += false;
            continue;
        }
        qsizetype fine = i;
        while (fine < testo.size() && !testo.at(fine).isSpace())
            ++fine;
        aggiungiParola(out, QStringView(testo).sliced(i, fine - i), misure, larghezzaRiga);
        i = fine;
    }
    return out;
}

} // namespace

TestoMostrato testoMostrato(const QString &testo) { return mostrato(testo, nullptr, 0); }

TestoMostrato testoMostrato(const QString &testo, const QFontMetricsF &misure, qreal larghezzaRiga)
{
    return mostrato(testo, &misure, larghezzaRiga);
}

TestoMostrato percorsoMostrato(const QString &percorso, const QFontMetricsF &misure, qreal larghezzaRiga)
{
    TestoMostrato out;
    out.testo.reserve(percorso.size() + percorso.size() / 8);
    aggiungiParola(out, percorso, &misure, larghezzaRiga);
    return out;
}

Risposta mostra(const QString &testo, const QString &titolo, Icona icona,
                Pulsanti pulsanti, bool beep)
{
    Richiesta r;
    r.testo = testo;
    r.titolo = titolo;
    r.icona = icona;
    r.pulsanti = pulsanti;
    r.beep = beep;
    switch (pulsanti) {
    case Pulsanti::Ok:
    case Pulsanti::OkAnnulla:
        r.predefinita = Risposta::Ok;
        break;
    case Pulsanti::SiNo:
        r.predefinita = Risposta::Si;
        break;
    }
    return mostra(r);
}

Risposta mostra(const Richiesta &r)
{
    if (r.beep)
        servizio().beep();
    const BoxAperto inAttesa;
    return servizio().mostra(r);
}

namespace {

// A message box with its text as testoMostrato shows it, its words whole.
// Where a word is wider than the line, the box has made itself as wide as it
// goes on its screen: that word is then laid over several lines, and the box
// keeps that width. Done again on each screen the box comes to.
class BoxMessaggio : public QMessageBox
{
public:
    BoxMessaggio(QWidget *padre, const QString &testo)
        : QMessageBox(padre), m_testo(testo), m_intero(testoMostrato(testo)), m_mostrato(m_intero)
    {
        setText(m_mostrato.testo);
    }

    // The text as written of what was copied (copiato) from the selection
    // of the text shown that begins at inizio; null where copiato is not
    // that selection, or holds nothing added for the screen.
    QString comeScritto(qsizetype inizio, const QString &copiato) const
    {
        if (inizio < 0 || inizio + copiato.size() > m_mostrato.testo.size())
            return QString();
        QString scritto;
        bool tolto = false;
        for (qsizetype i = 0; i < copiato.size(); ++i) {
            const qsizetype k = inizio + i;
            if (!m_mostrato.aggiunto.at(k)) {
                scritto += copiato.at(i);
            } else if (copiato.at(i) == m_mostrato.testo.at(k)) {
                tolto = true;
            } else {
                return QString();
            }
        }
        return tolto ? scritto : QString();
    }

protected:
    void showEvent(QShowEvent *evento) override
    {
        if (QWindow *finestra = windowHandle(); finestra && !m_seguito) {
            connect(finestra, &QWindow::screenChanged, this, [this] { adatta(); });
            m_seguito = true;
        }
        QMessageBox::showEvent(evento);
        adatta();
    }

private:
    // The box laid out anew on its screen: first with every word whole,
    // so that a word wider than the line makes the box as wide as it goes
    // there; then, if there is such a word, with it over several lines, the
    // box held at that width.
    void adatta()
    {
        auto *etichetta = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        auto *griglia = qobject_cast<QGridLayout *>(layout());
        if (!etichetta || !griglia)
            return;
        if (!m_larghezza) {
            m_larghezza = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
            griglia->addItem(m_larghezza, griglia->rowCount(), 0, 1, griglia->columnCount());
        }
        m_mostrato = m_intero;
        m_larghezza->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        griglia->invalidate();
        setText(m_mostrato.testo);
        const qreal riga = etichetta->contentsRect().width() - 2 * etichetta->margin() - qMax(etichetta->indent(), 0);
        TestoMostrato adattato = testoMostrato(m_testo, QFontMetricsF(etichetta->font(), etichetta), riga);
        if (adattato.testo != m_mostrato.testo) {
            m_mostrato = std::move(adattato);
            const QMargins margini = griglia->contentsMargins();
            m_larghezza->changeSize(contentsRect().width() - margini.left() - margini.right(), 0, QSizePolicy::Fixed,
                                    QSizePolicy::Minimum);
            griglia->invalidate();
            setText(m_mostrato.testo);
        }
    }

    QString m_testo;
    TestoMostrato m_intero;
    TestoMostrato m_mostrato;
    QSpacerItem *m_larghezza = nullptr;  // owned by the layout
    bool m_seguito = false;
};

} // namespace

Risposta ServizioReale::mostra(const Richiesta &r)
{
    QString testo = r.testo;
    testo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    BoxMessaggio box(QApplication::activeWindow(), testo);
    // What the user copies from the box's text (a name selected with the
    // mouse, then Ctrl+C, or the selection itself) goes to the clipboard as
    // written, without what was added to show its names whole. What the
    // clipboard holds is read only while the box's text has a selection, and
    // changed only where it is that selection.
    QClipboard *appunti = QGuiApplication::clipboard();
    QObject::connect(appunti, &QClipboard::changed, &box, [appunti, &box](QClipboard::Mode modo) {
        const auto *etichetta = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!etichetta || !etichetta->hasSelectedText())
            return;
        const QString copiato = appunti->text(modo);
        if (copiato.size() != etichetta->selectedText().size())
            return;
        const QString scritto = box.comeScritto(etichetta->selectionStart(), copiato);
        if (!scritto.isNull())
            appunti->setText(scritto, modo);
    });
    const QString titolo = r.titolo.isEmpty() ? titoloProgramma() : r.titolo;
    box.setWindowTitle(titolo);
    switch (r.icona) {
    case Icona::Nessuna: box.setIcon(QMessageBox::NoIcon); break;
    case Icona::Esclamazione: box.setIcon(QMessageBox::Warning); break;
    case Icona::Critica: box.setIcon(QMessageBox::Critical); break;
    case Icona::Informazione: box.setIcon(QMessageBox::Information); break;
    case Icona::Domanda: box.setIcon(QMessageBox::Question); break;
    }
    QPushButton *ok = nullptr, *annulla = nullptr, *si = nullptr, *no = nullptr;
    switch (r.pulsanti) {
    case Pulsanti::Ok:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setEscapeButton(ok);
        break;
    case Pulsanti::OkAnnulla:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        annulla = box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
        box.setEscapeButton(annulla);
        break;
    case Pulsanti::SiNo:
        si = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        box.setEscapeButton(no);
        break;
    }
    switch (r.predefinita) {
    case Risposta::Ok: if (ok) box.setDefaultButton(ok); break;
    case Risposta::Annulla: if (annulla) box.setDefaultButton(annulla); break;
    case Risposta::Si: if (si) box.setDefaultButton(si); break;
    case Risposta::No: if (no) box.setDefaultButton(no); break;
    }
    // The box sizes itself to its text; the title bar must show the whole
    // title too, so the box is at least as wide as that needs. (Set last:
    // setting the icon lays the box out anew.)
    if (auto *griglia = qobject_cast<QGridLayout *>(box.layout()))
        griglia->addItem(new QSpacerItem(larghezzaTitolo(titolo, box.font()), 0, QSizePolicy::Fixed,
                                         QSizePolicy::Minimum),
                         griglia->rowCount(), 0, 1, griglia->columnCount());
    box.exec();
    QAbstractButton *c = box.clickedButton();
    if (c == ok) return Risposta::Ok;
    if (c == si) return Risposta::Si;
    if (c == no) return Risposta::No;
    if (c == annulla) return Risposta::Annulla;
    switch (r.pulsanti) {
    case Pulsanti::Ok: return Risposta::Ok;
    case Pulsanti::OkAnnulla: return Risposta::Annulla;
    case Pulsanti::SiNo: return Risposta::No;
    }
    return Risposta::Ok;
}

void ServizioReale::beep() { QApplication::beep(); }

Risposta ServizioRegistrato::mostra(const Richiesta &r)
{
    mostrati.append(r);
    if (mentreAperto)
        mentreAperto(r);
    if (!risposte.isEmpty())
        return risposte.takeFirst();
    return r.predefinita;
}

} // namespace msg
