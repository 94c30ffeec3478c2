/*
 * Sets up two payer lists over the same file, record layout and line format; they differ in window
 * name and in where scriviScelta puts the chosen card. aspetto fills in the shared look, with only
 * the window name changing, so both lists carry the caption " Trova esecutore". The plain list
 * hands the card to ScriviSchedaEditore along with the window named "frmEsecutori". The 01 list
 * copies sixteen fields into the slip window, and does so only when that window exists.
 */
#include "registry/frmfindesecutore.h"

#include "registry/archivi.h"
#include "registry/elencorighe.h"

#include "common/lookup.h"
#include "common/recordeditor.h"
#include "slips/frmcedolarini.h"

namespace {

ElencoAnagrafica::Aspetto aspetto(const QString &nome)
{
    ElencoAnagrafica::Aspetto a;
    a.nome = nome;
    a.didascalia = QStringLiteral(" Trova esecutore");
    a.larghezza = 5865;
    a.categoria = QStringLiteral("Comune");
    a.banner = QStringLiteral("Archivio esecutori");
    a.titoloConferma = QStringLiteral("Stampa elenco esecutori");
    a.titoloStampato = QStringLiteral("Elenco esecutori");
    return a;
}

} // namespace

FrmFindEsecutore *frmFindEsecutore()
{
    return Finestra::istanza<FrmFindEsecutore>();
}

FrmFindEsecutore01 *frmFindEsecutore01()
{
    return Finestra::istanza<FrmFindEsecutore01>();
}

// Delegates to the protected constructor, which FrmFindEsecutore01 also uses with its own window
// name.
FrmFindEsecutore::FrmFindEsecutore()
    : FrmFindEsecutore(aspetto(QStringLiteral("frmFindEsecutore")))
{
}

FrmFindEsecutore::FrmFindEsecutore(const Aspetto &a)
    : ElencoAnagrafica(a)
{
}

QString FrmFindEsecutore::percorsoArchivio() const
{
    return ArchivioEsecutori::percorsoArchivio();
}

const schede::Tracciato &FrmFindEsecutore::tracciato() const
{
    return SchedaEsecutore::tracciato();
}

elenchi::RigaElenco FrmFindEsecutore::formato(const QString &chiave) const
{
    return elencoanagrafica::formatoEsecutori(chiave);
}

void FrmFindEsecutore::scriviScelta(const elenchi::SchedaTrovata &trovata)
{
    // The editor open beneath the list; a box that cannot be written is passed over.
    QWidget *editor = controlli::finestra(QStringLiteral("frmEsecutori"));
    ScriviSchedaEditore(editor, trovata);
}

FrmFindEsecutore01::FrmFindEsecutore01()
    : FrmFindEsecutore(aspetto(QStringLiteral("frmFindEsecutore01")))
{
}

void FrmFindEsecutore01::scriviScelta(const elenchi::SchedaTrovata &trovata)
{
    // Sixteen boxes, in record order, blank or not; the slip window's own
    // change handling runs after each (tax-code check button, amount in
    // words, copy of the cents). Its record number and the rest stay.
    if (!Finestra::esiste<FrmCedolarini>())
        return;
    FrmCedolarini *f = frmCedolarini();
    const schede::Scheda &s = trovata.scheda;
    // Pairs of box and field name; each setText below replaces the box's text with that field's
    // value from the chosen card.
    const QList<QPair<CasellaTesto *, QString>> scritture = {
        {f->txtEsecutore, QStringLiteral("Esecutore")},
        {f->txtComune, QStringLiteral("Comune")},
        {f->txtUbiCap, QStringLiteral("UbiCap")},
        {f->txtCodFisc, QStringLiteral("CodFisc")},
        {f->txtTerreni, QStringLiteral("Terreni")},
        {f->txtTerreniCent, QStringLiteral("TerreniCent")},
        {f->txtAree, QStringLiteral("Aree")},
        {f->txtAreeCent, QStringLiteral("AreeCent")},
        {f->txtAbitazione, QStringLiteral("Abitazione")},
        {f->txtAbitazioneCent, QStringLiteral("AbitazioneCent")},
        {f->txtAltri, QStringLiteral("Altri")},
        {f->txtAltriCent, QStringLiteral("AltriCent")},
        {f->txtDetrazione, QStringLiteral("Detrazione")},
        {f->txtDetrazioneCent, QStringLiteral("DetrazioneCent")},
        {f->txtCifre, QStringLiteral("Cifre")},
        {f->txtCentCifra, QStringLiteral("CentCifra")},
    };
    for (const auto &[casella, campo] : scritture)
        casella->setText(s.valore(campo));
}
