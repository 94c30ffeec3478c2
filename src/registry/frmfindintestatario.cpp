/*
 * Sets up two holder lists over the same file, record layout and line format; they differ in
 * window name, caption and what scriviScelta writes. The plain list, " Trova intestatario", hands
 * the chosen card to ScriviSchedaEditore along with the window named "frmIntestatari". The 01
 * list, " Importa dati intestatario", copies the name lines and the account into the slip window
 * when one exists.
 */
#include "registry/frmfindintestatario.h"

#include "registry/archivi.h"
#include "registry/elencorighe.h"

#include "common/lookup.h"
#include "common/recordeditor.h"
#include "slips/frmcedolarini.h"

namespace {

// Unlike the payer lists, the caption is passed in here, so the two holder lists show different
// titles.
ElencoAnagrafica::Aspetto aspetto(const QString &nome, const QString &didascalia)
{
    ElencoAnagrafica::Aspetto a;
    a.nome = nome;
    a.didascalia = didascalia;
    a.larghezza = 5880;
    a.categoria = QStringLiteral("C/C");
    a.banner = QStringLiteral("Archivio intestatari");
    a.titoloConferma = QStringLiteral("Stampa elenco intestatari");
    a.titoloStampato = QStringLiteral("Elenco intestatari");
    return a;
}

} // namespace

FrmFindIntestatario *frmFindIntestatario()
{
    return Finestra::istanza<FrmFindIntestatario>();
}

FrmFindIntestatario01 *frmFindIntestatario01()
{
    return Finestra::istanza<FrmFindIntestatario01>();
}

FrmFindIntestatario::FrmFindIntestatario()
    : FrmFindIntestatario(aspetto(QStringLiteral("frmFindIntestatario"), QStringLiteral(" Trova intestatario")))
{
}

FrmFindIntestatario::FrmFindIntestatario(const Aspetto &a)
    : ElencoAnagrafica(a)
{
}

QString FrmFindIntestatario::percorsoArchivio() const
{
    return ArchivioIntestatari::percorsoArchivio();
}

const schede::Tracciato &FrmFindIntestatario::tracciato() const
{
    return SchedaIntestatario::tracciato();
}

elenchi::RigaElenco FrmFindIntestatario::formato(const QString &chiave) const
{
    return elencoanagrafica::formatoIntestatari(chiave);
}

void FrmFindIntestatario::scriviScelta(const elenchi::SchedaTrovata &trovata)
{
    // The editor open beneath the list; a box that cannot be written is passed over.
    QWidget *editor = controlli::finestra(QStringLiteral("frmIntestatari"));
    ScriviSchedaEditore(editor, trovata);
}

FrmFindIntestatario01::FrmFindIntestatario01()
    : FrmFindIntestatario(aspetto(QStringLiteral("frmFindIntestatario01"), QStringLiteral(" Importa dati intestatario")))
{
}

void FrmFindIntestatario01::scriviScelta(const elenchi::SchedaTrovata &trovata)
{
    // The slip window keeps its record number and every other box.
    if (!Finestra::esiste<FrmCedolarini>())
        return;
    FrmCedolarini *f = frmCedolarini();
    const schede::Scheda &s = trovata.scheda;
    f->txtIntestatario01->setText(s.valore(QStringLiteral("Intestatario01")));
    f->txtIntestatario02->setText(s.valore(QStringLiteral("Intestatario02")));
    // Both name lines are always overwritten, but the account only when the card has one: a card
    // with an empty CC leaves the slip window's account as it was.
    const QString cc = s.valore(QStringLiteral("CC"));
    if (!cc.isEmpty())
        f->txtCC->setText(cc);
}
