#include "platform/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace msg {

namespace {
ServizioReale g_reale;
Servizio *g_servizio = &g_reale;
}

Servizio &servizio() { return *g_servizio; }
void installa(Servizio *s) { g_servizio = s ? s : &g_reale; }

QString titoloProgramma() { return QStringLiteral("Quorvale"); }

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
    if (beep)
        servizio().beep();
    return servizio().mostra(r);
}

Risposta ServizioReale::mostra(const Richiesta &r)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.titolo.isEmpty() ? titoloProgramma() : r.titolo);
    QString testo = r.testo;
    testo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(testo);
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
    if (!risposte.isEmpty())
        return risposte.takeFirst();
    return r.predefinita;
}

} // namespace msg
