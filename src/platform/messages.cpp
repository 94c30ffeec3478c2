#include "platform/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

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

QString nomiInteri(const QString &testo)
{
    QString mostrato;
    mostrato.reserve(testo.size() + testo.size() / 8);
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        mostrato += c;
        const bool unisce = c == QLatin1Char('/') || c == QLatin1Char('-');
        if (unisce && i + 1 < testo.size() && !testo.at(i + 1).isSpace() && testo.at(i + 1) != kUnisciParole)
            mostrato += kUnisciParole;
    }
    return mostrato;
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

Risposta ServizioReale::mostra(const Richiesta &r)
{
    QMessageBox box(QApplication::activeWindow());
    // What the user copies from the box's text (a name selected with the
    // mouse, then Ctrl+C, or the selection itself) goes to the clipboard as
    // written, without the joiners that keep the names whole on screen.
    // What other programs put there meanwhile is not even read.
    QClipboard *appunti = QGuiApplication::clipboard();
    QObject::connect(appunti, &QClipboard::changed, &box, [appunti, &box](QClipboard::Mode modo) {
        const auto *etichetta = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (etichetta && !etichetta->hasSelectedText())
            return;
        const QString copiato = appunti->text(modo);
        if (copiato.contains(kUnisciParole))
            appunti->setText(QString(copiato).remove(kUnisciParole), modo);
    });
    const QString titolo = r.titolo.isEmpty() ? titoloProgramma() : r.titolo;
    box.setWindowTitle(titolo);
    QString testo = r.testo;
    testo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(nomiInteri(testo));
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
