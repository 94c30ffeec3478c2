#pragma once

#include "print/impostamargini.h"

// The slip margin dialog: section "Margini" of the settings file, handed to
// the pre-printed print dialog.
class FrmImposta : public ImpostaMargini
{
    Q_OBJECT

public:
    FrmImposta();

protected:
    void scriviDialogoStampa(const QString &sinistro, const QString &superiore) override;
};

FrmImposta *frmImposta();
