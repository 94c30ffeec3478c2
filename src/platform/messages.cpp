#include "platform/messages.h"

#include "file/nomefile.h"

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

// Whether the line breaker ends a line after c whatever follows: a blank,
// or any other white space but the no-break ones.
bool spazioSpezzabile(QChar c)
{
    return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
}

void aggiungi(TestoMostrato &out, QChar c, qsizetype scritto)
{
    out.testo += c;
    out.scritto += scritto;
}

// A word as a line of larghezzaRiga shows it, from da in the text as
// written: whole on one line where it fits, otherwise over several, each
// ending after one of its slashes or, within a stretch between two slashes
// that a line cannot hold, after any of its characters. Its blanks (a
// path's) are no-break spaces; a word joiner stands wherever else the line
// breaker could end a line.
void aggiungiParola(TestoMostrato &out, QStringView parola, qsizetype da, const QFontMetricsF *misure,
                    qreal larghezzaRiga)
{
    QString unita(parola.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < parola.size(); ++i)
        unita[i] = spazioSpezzabile(parola.at(i)) ? QChar(QChar::Nbsp) : parola.at(i);
    const qsizetype n = unita.size();
    // possibile[i], fine[i]: whether a line could end, or may end, before
    // the character i.
    QList<bool> possibile(n + 1, false);
    QTextBoundaryFinder righe(QTextBoundaryFinder::Line, unita);
    for (qsizetype p = righe.toNextBoundary(); p > 0 && p < n; p = righe.toNextBoundary())
        possibile[p] = true;
    // A stretch [a, b) of the word as it is shown on a line by itself.
    const auto larghezza = [&](qsizetype a, qsizetype b) {
        QString tratto;
        for (qsizetype i = a; i < b; ++i) {
            if (i > a && possibile.at(i))
                tratto += kUnisciParole;
            tratto += unita.at(i);
        }
        return misure->horizontalAdvance(tratto);
    };
    QList<bool> fine(n + 1, false);
    if (misure && larghezza(0, n) > larghezzaRiga) {
        for (qsizetype a = 0; a < n;) {
            qsizetype b = unita.indexOf(QLatin1Char('/'), a);
            b = b < 0 ? n : b + 1;
            fine[b] = true;
            if (larghezza(a, b) > larghezzaRiga) {
                QTextBoundaryFinder grafemi(QTextBoundaryFinder::Grapheme, unita);
                grafemi.setPosition(int(a));
                for (qsizetype g = grafemi.toNextBoundary(); g > 0 && g < b; g = grafemi.toNextBoundary())
                    fine[g] = true;
            }
            a = b;
        }
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && fine.at(i))
            aggiungi(out, kFineRigaPossibile, -1);
        else if (i > 0 && possibile.at(i))
            aggiungi(out, kUnisciParole, -1);
        aggiungi(out, unita.at(i), da + i);
    }
}

// The words of the text are the stretches between its blanks, but a path
// is part of one word, blanks and all.
TestoMostrato mostrato(const QString &testo, const QList<Tratto> &percorsi, const QFontMetricsF *misure,
                       qreal larghezzaRiga)
{
    QList<bool> inPercorso(testo.size(), false);
    for (const Tratto &t : percorsi)
        for (qsizetype i = qMax<qsizetype>(t.da, 0); i < qMin(t.da + t.lunghezza, testo.size()); ++i)
            inPercorso[i] = true;
    const auto separa = [&](qsizetype i) { return testo.at(i).isSpace() && !inPercorso.at(i); };
    TestoMostrato out;
    out.testo.reserve(testo.size() + testo.size() / 4);
    out.scritto.reserve(out.testo.capacity());
    qsizetype i = 0;
    while (i < testo.size()) {
        if (separa(i)) {
            aggiungi(out, testo.at(i), i);
            ++i;
            continue;
        }
        qsizetype fine = i;
        while (fine < testo.size() && !separa(fine))
            ++fine;
        aggiungiParola(out, QStringView(testo).sliced(i, fine - i), i, misure, larghezzaRiga);
        i = fine;
    }
    return out;
}

} // namespace

TestoMostrato testoMostrato(const QString &testo, const QList<Tratto> &percorsi)
{
    return mostrato(testo, percorsi, nullptr, 0);
}

TestoMostrato testoMostrato(const QString &testo, const QList<Tratto> &percorsi, const QFontMetricsF &misure,
                            qreal larghezzaRiga)
{
    return mostrato(testo, percorsi, &misure, larghezzaRiga);
}

TestoMostrato percorsoMostrato(const QString &percorso, const QFontMetricsF &misure, qreal larghezzaRiga)
{
    TestoMostrato out;
    out.testo.reserve(percorso.size() + percorso.size() / 4);
    aggiungiParola(out, percorso, 0, &misure, larghezzaRiga);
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
    // The text as written, without the marks around its paths, which
    // become its stretches.
    Richiesta scritta = r;
    scritta.testo.clear();
    scritta.percorsi.clear();
    qsizetype aperto = -1;
    for (QChar c : r.testo) {
        if (c == nomefile::kInizioPercorso) {
            aperto = scritta.testo.size();
        } else if (c == nomefile::kFinePercorso) {
            if (aperto >= 0 && aperto < scritta.testo.size())
                scritta.percorsi.append({aperto, scritta.testo.size() - aperto});
            aperto = -1;
        } else {
            scritta.testo += c;
        }
    }
    if (scritta.beep)
        servizio().beep();
    const BoxAperto inAttesa;
    return servizio().mostra(scritta);
}

namespace {

// The frame that the window manager gave the last box it framed: the best
// guess at a new box's frame until its own is known.
QMargins g_cornice;

// A message box with its text as testoMostrato shows it, its words whole.
// Where a word is wider than the line, the box has made itself as wide as it
// goes on its screen, frame included: that word is then laid over several
// lines, and the box keeps that width. Done again on each screen the box
// comes to, and once the window manager has framed the box, if its frame
// then turns out wider than the one it was laid out for.
class BoxMessaggio : public QMessageBox
{
public:
    BoxMessaggio(QWidget *padre, const QString &testo, const QList<Tratto> &percorsi)
        : QMessageBox(padre), m_testo(testo), m_percorsi(percorsi), m_intero(testoMostrato(testo, percorsi)),
          m_mostrato(m_intero)
    {
        setText(m_mostrato.testo);
    }

    // The box at least larghezza wide, so that the title bar shows the
    // whole title, where the screen has room for it. (Set last: setting the
    // icon lays the box out anew.)
    void titoloIntero(int larghezza)
    {
        auto *griglia = qobject_cast<QGridLayout *>(layout());
        if (!griglia || m_titolo)
            return;
        m_larghezzaTitolo = larghezza;
        m_titolo = new QSpacerItem(larghezza, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        griglia->addItem(m_titolo, griglia->rowCount(), 0, 1, griglia->columnCount());
    }

    // The text as written of what was copied (copiato) from the selection
    // of the text shown that begins at inizio; null where copiato is not
    // that selection, or is that already.
    QString comeScritto(qsizetype inizio, const QString &copiato) const
    {
        if (inizio < 0 || inizio + copiato.size() > m_mostrato.testo.size())
            return QString();
        QString scritto;
        bool cambiato = false;
        for (qsizetype i = 0; i < copiato.size(); ++i) {
            const qsizetype k = inizio + i;
            const qsizetype dove = m_mostrato.scritto.at(k);
            const QChar c = copiato.at(i);
            // The copy may already give a no-break space as a blank.
            if (c != m_mostrato.testo.at(k) && (dove < 0 || c != m_testo.at(dove)))
                return QString();
            if (dove >= 0)
                scritto += m_testo.at(dove);
            cambiato = cambiato || dove < 0 || c != m_testo.at(dove);
        }
        return cambiato ? scritto : QString();
    }

protected:
    void showEvent(QShowEvent *evento) override
    {
        if (QWindow *finestra = windowHandle(); finestra && !m_seguito) {
            connect(finestra, &QWindow::screenChanged, this, [this] { adatta(); });
            finestra->installEventFilter(this);
            m_seguito = true;
        }
        m_cornice = corniceStimata();
        QMessageBox::showEvent(evento);
        adatta();
    }

    // The window manager frames the box before it maps it, so the frame is
    // known once the box is exposed; a frame that changes afterwards comes
    // with a move or a resize. Each is looked at once its event has been
    // dealt with, when the box's geometry is the new one.
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (oggetto == windowHandle() && !m_controlloAtteso
            && (evento->type() == QEvent::Expose || evento->type() == QEvent::Move
                || evento->type() == QEvent::Resize)) {
            m_controlloAtteso = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_controlloAtteso = false;
                    controllaCornice();
                },
                Qt::QueuedConnection);
        }
        return QMessageBox::eventFilter(oggetto, evento);
    }

private:
    // Until the window manager has framed the box: the frame of the last box
    // it framed, or else the frame of the window the box stands over.
    QMargins corniceStimata() const
    {
        if (!g_cornice.isNull())
            return g_cornice;
        if (const QWidget *padre = parentWidget())
            if (const QWindow *finestra = padre->window()->windowHandle(); finestra && finestra->isExposed())
                if (const QMargins cornice = finestra->frameMargins(); corniceValida(cornice))
                    return cornice;
        return QMargins();
    }

    // A frame read while the window manager is still making it may come out
    // with a side less than nothing.
    static bool corniceValida(const QMargins &cornice)
    {
        return cornice.left() >= 0 && cornice.top() >= 0 && cornice.right() >= 0 && cornice.bottom() >= 0;
    }

    // How wide the box may be on its screen: the available width less its
    // frame's.
    int larghezzaMassima() const
    {
        return screen()->availableGeometry().width() - m_cornice.left() - m_cornice.right();
    }

    // The box's own frame, once the window manager has made it: it maps the
    // box once it has, and until then the frame read may be none, or one
    // half made. False while it is not known.
    bool corniceNota(QMargins *cornice) const
    {
        const QWindow *finestra = windowHandle();
        if (!finestra || !finestra->isExposed())
            return false;
        *cornice = finestra->frameMargins();
        return corniceValida(*cornice);
    }

    // The frame the box is laid out for from now on, and the guess for the
    // boxes after it.
    void usaCornice(const QMargins &cornice)
    {
        m_cornice = cornice;
        if (!cornice.isNull())
            g_cornice = cornice;
    }

    // The frame as the window manager made it, once it is known: the box
    // laid out again where its frame would stick out of the screen (or where
    // it was narrowed for a frame of another width), and moved into the
    // screen's available area when it is first shown or its frame changes.
    // A box that fits stays as it is.
    void controllaCornice()
    {
        QMargins cornice;
        if (!isVisible() || !corniceNota(&cornice))
            return;
        const bool primaVolta = !m_esposta;
        m_esposta = true;
        if (cornice == m_cornice && !primaVolta)
            return;
        usaCornice(cornice);
        const int limite = larghezzaMassima();
        if (width() > limite || (m_ristretta && width() != limite))
            adatta();
        dentroArea();
    }

    // The box moved, where its frame is not wholly inside the available area
    // of its screen, as little as puts it there; a frame larger than the
    // area keeps its top left corner (the title bar) inside.
    void dentroArea()
    {
        const QRect area = screen()->availableGeometry();
        const QRect cornice = geometry().marginsAdded(m_cornice);
        QPoint dove = cornice.topLeft();
        dove.setX(qMax(area.left(), qMin(dove.x(), area.x() + area.width() - cornice.width())));
        dove.setY(qMax(area.top(), qMin(dove.y(), area.y() + area.height() - cornice.height())));
        if (dove != cornice.topLeft())
            windowHandle()->setFramePosition(dove);
    }

    // The box laid out anew on its screen: first with every word whole,
    // so that a word wider than the line makes the box as wide as it goes
    // there; then, if there is such a word, with it over several lines, the
    // box held at that width, or narrower where its frame would stick out of
    // the screen.
    void adatta()
    {
        auto *etichetta = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        auto *griglia = qobject_cast<QGridLayout *>(layout());
        if (!etichetta || !griglia)
            return;
        if (QMargins cornice; corniceNota(&cornice))
            usaCornice(cornice);
        const QMargins margini = griglia->contentsMargins();
        const int limite = larghezzaMassima();
        if (!m_larghezza) {
            m_larghezza = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
            griglia->addItem(m_larghezza, griglia->rowCount(), 0, 1, griglia->columnCount());
        }
        if (m_titolo)
            m_titolo->changeSize(qMin(m_larghezzaTitolo, limite - margini.left() - margini.right()), 0,
                                 QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_mostrato = m_intero;
        m_larghezza->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        griglia->invalidate();
        setText(m_mostrato.testo);
        // What the box's own width leaves beyond the screen, frame included.
        const int oltre = qMax(0, width() - limite);
        m_ristretta = oltre > 0;
        const qreal riga
            = etichetta->contentsRect().width() - oltre - 2 * etichetta->margin() - qMax(etichetta->indent(), 0);
        TestoMostrato adattato
            = testoMostrato(m_testo, m_percorsi, QFontMetricsF(etichetta->font(), etichetta), riga);
        if (adattato.testo != m_mostrato.testo || oltre > 0) {
            m_mostrato = std::move(adattato);
            m_larghezza->changeSize(contentsRect().width() - oltre - margini.left() - margini.right(), 0,
                                    QSizePolicy::Fixed, QSizePolicy::Minimum);
            griglia->invalidate();
            setText(m_mostrato.testo);
        }
    }

    QString m_testo;
    QList<Tratto> m_percorsi;
    TestoMostrato m_intero;
    TestoMostrato m_mostrato;
    QSpacerItem *m_larghezza = nullptr;  // owned by the layout
    QSpacerItem *m_titolo = nullptr;     // owned by the layout
    int m_larghezzaTitolo = 0;
    // The frame the box is laid out for: its own once the window manager
    // has framed it, a guess until then.
    QMargins m_cornice;
    bool m_ristretta = false;  // narrower than Qt makes it, for its frame
    bool m_esposta = false;
    bool m_controlloAtteso = false;
    bool m_seguito = false;
};

} // namespace

Risposta ServizioReale::mostra(const Richiesta &r)
{
    // The text with each line end as the box takes it, "\n", and its paths
    // where they are then.
    QString testo;
    testo.reserve(r.testo.size());
    QList<qsizetype> dove(r.testo.size() + 1);
    for (qsizetype i = 0; i < r.testo.size(); ++i) {
        dove[i] = testo.size();
        const bool aCapo = r.testo.at(i) == QLatin1Char('\r') && i + 1 < r.testo.size()
                           && r.testo.at(i + 1) == QLatin1Char('\n');
        if (!aCapo)
            testo += r.testo.at(i);
    }
    dove[r.testo.size()] = testo.size();
    QList<Tratto> percorsi;
    for (const Tratto &t : r.percorsi)
        if (t.da >= 0 && t.lunghezza > 0 && t.da + t.lunghezza <= r.testo.size())
            percorsi.append({dove.at(t.da), dove.at(t.da + t.lunghezza) - dove.at(t.da)});
    BoxMessaggio box(QApplication::activeWindow(), testo, percorsi);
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
    // title too, so the box is at least as wide as that needs.
    box.titoloIntero(larghezzaTitolo(titolo, box.font()));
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
