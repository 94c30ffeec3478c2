/*
 * Builds a window registered as frmCedolarini whose child line edits and tri-state check boxes
 * carry the field names the slip print reads, and fills them from a name-to-value map. Every read
 * and write goes through findChild by object name, so a name passed to imposta or spunta must be
 * one of those created in the constructor.
 */
#pragma once

// A stand-in for the slip window: a window named "frmCedolarini" holding
// the text boxes and check boxes that the slip prints read, by their names.

#include "common/window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMap>

class CedolarinoFinto : public Finestra
{
public:
    CedolarinoFinto() : Finestra(QStringLiteral("frmCedolarini"))
    {
        for (const char *n : {"txtCC", "txtCifre", "txtCentCifra", "Display", "txtCentCifra02",
                              "txtIntestatario01", "txtIntestatario02", "txtEsecutore", "txtComune",
                              "txtUbiCap", "txtCodFisc", "txtTerreni", "txtTerreniCent", "txtAree",
                              "txtAreeCent", "txtAbitazione", "txtAbitazioneCent", "txtAltri",
                              "txtAltriCent", "txtDetrazione", "txtDetrazioneCent", "txtNumFab",
                              "txtAnnoImposta"}) {
            auto *e = new QLineEdit(this);
            e->setObjectName(QLatin1String(n));
        }
        for (const char *n : {"chkAcconto", "chkSaldo", "chkRavvedimento"}) {
            auto *c = new QCheckBox(this);
            c->setObjectName(QLatin1String(n));
            // Tri-state so the box can hold the partially checked state that a map value of "2"
            // selects.
            c->setTristate(true);
        }
    }

    void imposta(const QString &campo, const QString &valore)
    {
        // campo must name one of the line edits created in the constructor; findChild's result is
        // used with no check.
        findChild<QLineEdit *>(campo)->setText(valore);
    }
    void spunta(const QString &campo, Qt::CheckState s)
    {
        findChild<QCheckBox *>(campo)->setCheckState(s);
    }
    void imposta(const QMap<QString, QString> &valori)
    {
        for (auto it = valori.begin(); it != valori.end(); ++it) {
            // Keys starting with chk go to the check boxes: "1" ticks, "2" greys, any other value
            // clears. Example: {"chkSaldo", "2"} gives PartiallyChecked. Every other key is
            // written as text.
            if (it.key().startsWith(QLatin1String("chk")))
                spunta(it.key(), it.value() == QLatin1String("1") ? Qt::Checked
                                 : it.value() == QLatin1String("2") ? Qt::PartiallyChecked
                                                                     : Qt::Unchecked);
            else
                imposta(it.key(), it.value());
        }
    }
};

inline CedolarinoFinto *cedolarinoFinto() { return Finestra::istanza<CedolarinoFinto>(); }
