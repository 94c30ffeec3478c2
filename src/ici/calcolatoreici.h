#pragma once

#include "common/controls.h"
#include "common/window.h"
#include "ici/calcoloici.h"
#include "ici/schedaici.h"

#include <QHash>
#include <QList>

#include <array>

class QComboBox;
class QFrame;

// What the two ICI calculators share: the entry frames with their boxes,
// the category list, the instruction boxes, the help and close buttons and
// the calculation sheet link; their key, limit and leaving rules. Each
// calculator adds its totals frame, its transfer tools and its computation.
class CalcolatoreICI : public Finestra
{
    Q_OBJECT

public:
    CalcolatoreICI(const QString &nome, const QString &titolo);

    QFrame *picContainer;
    Pulsante *cmdLogo;
    QFrame *fraAliquota;
    QFrame *fraRendita;
    QFrame *fraImmobile;
    QFrame *fraPossesso;
    QFrame *fraDetrazioni;
    QFrame *fraTotale;
    QHash<int, Etichetta *> lblTitolo;
    CasellaTesto *txtAliquota;
    CasellaTesto *txtRendita;
    QComboBox *txtCategoria;
    CasellaTesto *txtFattore;
    CasellaTesto *txtPossesso;
    CasellaTesto *txtMesi;
    CasellaTesto *txtProprietari;
    CasellaTesto *txtDetrazione;
    std::array<QFrame *, 5> picNumero{};
    std::array<Etichetta *, 5> lblOrdine{};
    Pulsante *cmdCalcola;
    Pulsante *cmdGuida;
    Figura *cmdStampa;
    Etichetta *lblStampa;
    Pulsante *cmdChiudi;

    // "Calcola I.C.I."
    virtual void calcola() = 0;
    // The calculation sheet of what the window shows.
    virtual ici::SchedaCalcolo scheda() const = 0;

    // The input boxes as they stand.
    ici::Ingressi ingressi() const;

protected:
    // A result box inside its white frame, in the totals frame.
    CasellaTesto *casellaRisultato(const QString &nome, const QString &cornice, int x, int y, int larghezza,
                                   const QColor &sfondo);
    // A caption label of the layout.
    Etichetta *titolo(int indice, QWidget *padre, const QString &testo, int x, int y, bool grassetto = false,
                      const QColor &colore = QColor(0, 0, 128));
    // A transfer tool: its label above its icon; the release on either
    // carries the two result boxes into the slip window.
    void strumentoTrasferimento(Etichetta *etichetta, Figura *icona, QLineEdit *importo, QLineEdit *detrazione,
                                bool acconto, bool saldo);
    // Attaches the key, limit and leaving rules once the result boxes exist:
    // an edit resets the tax results, and from the deduction box also the
    // deduction results.
    void collegaIngressi(const QList<QLineEdit *> &imposte, const QList<QLineEdit *> &detrazioni);

    // Rows 1 to 8 of the calculation sheet.
    QList<QPair<QString, QString>> righeIngressi() const;

    // Leaving a box.
    void esciImporto(CasellaTesto *casella);
    void esciDecimale(CasellaTesto *casella, const QString &predefinito, const QString &messaggio);
    void esciIntero(CasellaTesto *casella, const QString &predefinito);

private:
    void costruisci();
    void trasferisci(QLineEdit *importo, QLineEdit *detrazione, bool acconto, bool saldo);

    QList<QLineEdit *> m_imposte;
    int m_posVirgola = 0;  // first comma of the text being completed
};
