#pragma once

#include "backup/copia.h"
#include "common/controls.h"
#include "common/window.h"

#include <QStringList>

#include <optional>

class QFrame;
class QGroupBox;

// The backup and restore wizards. Each archive (the year archive of the
// year chosen in the year chooser, the holder registry, the payer registry)
// has its own wizard of three modal pages, shown one at a time over the
// window that opened it: the start page, where the user chooses between a
// backup and a restore, the backup page and the restore page. The three
// wizards are one design; each page class below serves the three archives,
// and a small class per archive gives each window its own name and instance.

// The start page.
class PaginaInizio : public Finestra
{
    Q_OBJECT

public:
    PaginaInizio(const QString &nome, backup::Archivio archivio);

    backup::Archivio archivio() const { return m_archivio; }

    // Avanti: the chosen page takes this one's place.
    void avanti();
    // The help topic, the same in the three wizards.
    void guida();
    static QString titoloGuida();
    static QStringList paragrafiGuida();

    QWidget *picContainer;
    Figura *imgLogo;
    Figura *imgTitolo;
    Figura *imgGuida;
    Etichetta *lblInfo01;
    Etichetta *lblInfo02;
    QGroupBox *fraOpzioni;
    Opzione *optBakDDT;
    Opzione *optRipDDT;
    Pulsante *cmdEsci;
    Pulsante *cmdAvanti;
    Figura *imgDex;

protected:
    void caricamento() override;

private:
    void disponiTesti();

    backup::Archivio m_archivio;
};

// What the backup and restore pages share: the layout, the information
// text about the live file written at load, the two states (nothing chosen,
// something chosen) and the way back to the start page.
class PaginaCopia : public Finestra
{
    Q_OBJECT

public:
    PaginaCopia(const QString &nome, backup::Archivio archivio, bool ripristino);

    backup::Archivio archivio() const { return m_archivio; }

    // Indietro: a fresh start page takes this one's place.
    void indietro();

    QWidget *picContainer;
    Pulsante *cmdLogo;
    Etichetta *lblInfo01;
    Pulsante *cmdSelect;
    Figura *imgMano01;
    QGroupBox *fraPath;
    EtichettaPercorso *lblCartella;
    QFrame *Line1;
    QFrame *Line2;
    QFrame *Line3;
    QFrame *Line4;
    Pulsante *cmdEffettua;
    Figura *imgMano02;
    Pulsante *cmdIndietro;
    Pulsante *cmdEsci;

protected:
    void caricamento() override;
    // The choice, the label's text and the hands and button of either state.
    void nienteScelto();
    void sceltaFatta(const QString &scelta);

    // The information text around the live file's size and record count.
    virtual QString testaInformazioni(const QString &anno) const = 0;
    virtual QString codaInformazioni() const = 0;

    backup::Archivio m_archivio;
    QString m_nienteScelto;
    // The folder (backup) or the file (restore) chosen, as the chooser gave
    // it, which the copy uses; empty while nothing is chosen. The label shows
    // it, and what is shown is never read back.
    QString m_scelta;

private:
    // Room for every line of the label: it grows inside its frame, and
    // where the frame cannot hold it, the frame grows downward, and the
    // page with it.
    void disponiScelta();

    QRect m_postoCartella;
    // Where the page's top was before it went up to hold a long path on
    // its screen; nothing while it is there.
    std::optional<int> m_altoPrimaDiSalire;
    int m_altezzaCornice = 0;
    int m_altezzaContenitore = 0;
    int m_altezzaPagina = 0;
    // The controls beneath the frame and their own heights on the page.
    QList<QPair<QWidget *, int>> m_sotto;
};

// The backup page: copies the live file into a chosen folder.
class PaginaBackup : public PaginaCopia
{
    Q_OBJECT

public:
    PaginaBackup(const QString &nome, backup::Archivio archivio);

    // Seleziona cartella (cmdSelect).
    void sceltaCartella();
    // Effettua backup (cmdEffettua).
    void effettuaBackup();

    // SelezionaCartella: the chosen folder, empty when cancelled.
    static QString SelezionaCartella();

protected:
    QString testaInformazioni(const QString &anno) const override;
    QString codaInformazioni() const override;
};

// The restore page: copies a chosen backup file over the live file.
class PaginaRipristino : public PaginaCopia
{
    Q_OBJECT

public:
    PaginaRipristino(const QString &nome, backup::Archivio archivio);

    // SelezionaFileBackup (cmdSelect).
    void SelezionaFileBackup();
    // Effettua ripristino (cmdEffettua).
    void effettuaRipristino();

protected:
    QString testaInformazioni(const QString &anno) const override;
    QString codaInformazioni() const override;

private:
    // After a registry restore the card editor beneath shows a new, empty card.
    void svuotaEditor();
    // What a copy of this many bytes, its last record incomplete, gives.
    QString avvisoIncompleta(qint64 letti) const;
};

// The nine windows.
class FrmBakFatt00 : public PaginaInizio { public: FrmBakFatt00(); };
class FrmBakClientiIN : public PaginaInizio { public: FrmBakClientiIN(); };
class FrmBakClientiES : public PaginaInizio { public: FrmBakClientiES(); };
class FrmBakFatt01 : public PaginaBackup { public: FrmBakFatt01(); };
class FrmBakClientiIN01 : public PaginaBackup { public: FrmBakClientiIN01(); };
class FrmBakClientiES01 : public PaginaBackup { public: FrmBakClientiES01(); };
class FrmRipFatt01 : public PaginaRipristino { public: FrmRipFatt01(); };
class FrmRipClientiIN01 : public PaginaRipristino { public: FrmRipClientiIN01(); };
class FrmRipClientiES01 : public PaginaRipristino { public: FrmRipClientiES01(); };

FrmBakFatt00 *frmBakFatt00();
FrmBakClientiIN *frmBakClientiIN();
FrmBakClientiES *frmBakClientiES();
FrmBakFatt01 *frmBakFatt01();
FrmBakClientiIN01 *frmBakClientiIN01();
FrmBakClientiES01 *frmBakClientiES01();
FrmRipFatt01 *frmRipFatt01();
FrmRipClientiIN01 *frmRipClientiIN01();
FrmRipClientiES01 *frmRipClientiES01();

// The pages of an archive's wizard (created and loaded on first reference).
PaginaInizio *paginaInizio(backup::Archivio archivio);
PaginaBackup *paginaBackup(backup::Archivio archivio);
PaginaRipristino *paginaRipristino(backup::Archivio archivio);
