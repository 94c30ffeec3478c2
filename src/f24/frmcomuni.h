#pragma once

#include "common/controls.h"
#include "common/window.h"

#include <QList>

class QFrame;
class QListWidget;

// The municipality code picker: every Italian municipality with its
// cadastral code, a search over the entries' text, and the code of the
// chosen one written into the F24 window's "codice comune".
class FrmComuni : public Finestra
{
    Q_OBJECT

public:
    FrmComuni();

    QList<Figura *> imgLente;   // 0 the icon, 1 the banner
    QFrame *picLista = nullptr;
    Etichetta *lblCerca = nullptr;
    CasellaTesto *txtCerca = nullptr;
    Pulsante *cmdCerca = nullptr;
    QListWidget *lstComuni = nullptr;
    QFrame *picImporta = nullptr;
    Pulsante *cmdImporta = nullptr;

    // "Trova": selects the last entry holding the search text.
    void cerca();
    // Writes the first four characters of the selected entry into the F24
    // window and closes.
    void importa();

protected:
    friend class Finestra;
    void caricamento() override;
};

FrmComuni *frmComuni();
