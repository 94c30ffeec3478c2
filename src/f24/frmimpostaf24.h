#pragma once

#include "print/impostamargini.h"

// The F24 margin dialog: section "Margini F24" of the settings file, handed
// to the F24 print dialog.
class FrmImpostaF24 : public ImpostaMargini
{
    Q_OBJECT

public:
    FrmImpostaF24();

protected:
    void scriviDialogoStampa(const QString &sinistro, const QString &superiore) override;
};

FrmImpostaF24 *frmImpostaF24();
