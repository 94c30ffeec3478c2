/*
 * Builds the frmCedolarini window with one line edit per name in campi() and three tri-state check
 * boxes. scrivi and spunta set a widget by its object name, and riempiCompleto uses them to fill
 * every field with one fixed slip. campi() and the three check-box names are the only names a
 * caller may pass, since each lookup goes through findChild. slipFinto fetches the window through
 * Finestra::istanza for this type.
 */
#pragma once

// Shared by the plain-paper print tests: a stand-in for the slip window and
// one full slip to print.

#include "common/window.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QStringList>

class SlipFinto : public Finestra
{
public:
    SlipFinto() : Finestra(QStringLiteral("frmCedolarini"))
    {
        // campi() is the single source of text-box names; each QLineEdit is parented to the
        // window, so Qt deletes it along with the window.
        for (const QString &nome : campi()) {
            auto *e = new QLineEdit(this);
            e->setObjectName(nome);
        }
        for (const QString &nome : {QStringLiteral("chkAcconto"), QStringLiteral("chkSaldo"),
                                    QStringLiteral("chkRavvedimento")}) {
            auto *c = new QCheckBox(this);
            c->setTristate(true);
            c->setObjectName(nome);
        }
    }

    // The 23 text-field names, in the order the constructor creates them; a new list is built on
    // each call.
    static QStringList campi()
    {
        return {QStringLiteral("txtCC"), QStringLiteral("txtCifre"), QStringLiteral("txtCentCifra"),
                QStringLiteral("Display"), QStringLiteral("txtCentCifra02"),
                QStringLiteral("txtIntestatario01"), QStringLiteral("txtIntestatario02"),
                QStringLiteral("txtEsecutore"), QStringLiteral("txtComune"), QStringLiteral("txtUbiCap"),
                QStringLiteral("txtCodFisc"), QStringLiteral("txtTerreni"), QStringLiteral("txtTerreniCent"),
                QStringLiteral("txtAree"), QStringLiteral("txtAreeCent"), QStringLiteral("txtAbitazione"),
                QStringLiteral("txtAbitazioneCent"), QStringLiteral("txtAltri"), QStringLiteral("txtAltriCent"),
                QStringLiteral("txtDetrazione"), QStringLiteral("txtDetrazioneCent"), QStringLiteral("txtNumFab"),
                QStringLiteral("txtAnnoImposta")};
    }

    void scrivi(const QString &campo, const QString &valore)
    {
        // campo must be one of the names in campi(); findChild's result is dereferenced directly.
        findChild<QLineEdit *>(campo)->setText(valore);
    }
    // 0 clear, 1 ticked, 2 grey, as the slip window counts them.
    void spunta(const QString &campo, int valore)
    {
        // valore indexes this table directly, so it must be 0, 1 or 2. Example: 2 picks
        // Qt::PartiallyChecked, which the tri-state boxes accept.
        const Qt::CheckState stati[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
        findChild<QCheckBox *>(campo)->setCheckState(stati[valore]);
    }

    // One slip with every field filled.
    void riempiCompleto()
    {
        // Every name in campi() appears here once, so after the loop no text box is left empty.
        // The hash's iteration order does not matter, because each write touches a different
        // widget.
        const QHash<QString, QString> valori = {
            {QStringLiteral("txtCC"), QStringLiteral("1234567")},
            {QStringLiteral("txtCifre"), QStringLiteral("250")},
            {QStringLiteral("txtCentCifra"), QStringLiteral("50")},
            {QStringLiteral("Display"), QStringLiteral("DUECENTOCINQUANTA")},
            {QStringLiteral("txtCentCifra02"), QStringLiteral("50")},
            {QStringLiteral("txtIntestatario01"), QStringLiteral("COMUNE DI ROMA - ICI")},
            {QStringLiteral("txtIntestatario02"), QStringLiteral("SERVIZIO TRIBUTI")},
            {QStringLiteral("txtEsecutore"), QStringLiteral("ROSSI MARIO   00100   ROMA   VIA DEL CORSO 1")},
            {QStringLiteral("txtComune"), QStringLiteral("ROMA")},
            {QStringLiteral("txtUbiCap"), QStringLiteral("00100")},
            {QStringLiteral("txtCodFisc"), QStringLiteral("RSSMRA70A01H501U")},
            {QStringLiteral("txtTerreni"), QStringLiteral("10")},
            {QStringLiteral("txtTerreniCent"), QStringLiteral("00")},
            {QStringLiteral("txtAree"), QStringLiteral("20")},
            {QStringLiteral("txtAreeCent"), QStringLiteral("50")},
            {QStringLiteral("txtAbitazione"), QStringLiteral("200")},
            {QStringLiteral("txtAbitazioneCent"), QStringLiteral("00")},
            {QStringLiteral("txtAltri"), QStringLiteral("20")},
            {QStringLiteral("txtAltriCent"), QStringLiteral("00")},
            {QStringLiteral("txtDetrazione"), QStringLiteral("103")},
            {QStringLiteral("txtDetrazioneCent"), QStringLiteral("29")},
            {QStringLiteral("txtNumFab"), QStringLiteral("2")},
            {QStringLiteral("txtAnnoImposta"), QStringLiteral("07")},
        };
        for (auto it = valori.cbegin(); it != valori.cend(); ++it)
            scrivi(it.key(), it.value());
        // chkAcconto ticked, chkSaldo clear, chkRavvedimento grey: one slip covers all three check
        // states.
        spunta(QStringLiteral("chkAcconto"), 1);
        spunta(QStringLiteral("chkSaldo"), 0);
        spunta(QStringLiteral("chkRavvedimento"), 2);
    }
};

// Returns the window through Finestra::istanza for this type.
inline SlipFinto *slipFinto()
{
    return Finestra::istanza<SlipFinto>();
}
