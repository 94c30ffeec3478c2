#pragma once

// Helpers of the backup wizard tests: a script that drives modal pages as
// they come up, stand-ins for the registry card editors, and clicks on
// named controls.

#include "backup/copia.h"
#include "backup/pagine.h"
#include "common/behaviours.h"
#include "common/controls.h"
#include "common/lookup.h"
#include "common/window.h"
#include "registry/archivi.h"
#include "slips/archivio.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

// A backup copy of the archive holding n records of its shape, each one
// telling itself apart: slips with their check boxes, cards whose notes
// run over two lines.
inline QByteArray copiaProva(backup::Archivio archivio, int n)
{
    QByteArray b;
    for (int i = 1; i <= n; ++i) {
        if (archivio == backup::Archivio::Anno) {
            SchedaCedolarino s;
            s.imposta(QStringLiteral("CC"), QString::number(100 + i));
            s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("INTESTATARIO %1").arg(i));
            s.imposta(QStringLiteral("Acconto"), i % 2 ? SchedaCedolarino::vero() : SchedaCedolarino::falso());
            s.imposta(QStringLiteral("Saldo"), SchedaCedolarino::falso());
            s.imposta(QStringLiteral("Ravvedimento"), SchedaCedolarino::vero());
            b += s.codifica();
            continue;
        }
        const bool intestatari = archivio == backup::Archivio::Intestatari;
        schede::Scheda s(intestatari ? SchedaIntestatario::tracciato() : SchedaEsecutore::tracciato());
        s.imposta(0, QStringLiteral("ROSSI NICCOLò %1").arg(i)); // as the capitals box leaves "rossi niccolò"
        s.imposta(QStringLiteral("Ema"), QStringLiteral("rossi%1@esempio.it").arg(i));
        s.imposta(QStringLiteral("Not"), QStringLiteral("Prima riga\r\nseconda riga: 12 €"));
        b += s.codifica();
    }
    return b;
}

template <class T = QWidget>
T *figlio(QWidget *w, const char *nome)
{
    T *c = w ? w->findChild<T *>(QString::fromLatin1(nome)) : nullptr;
    if (!c)
        qWarning("no control %s", nome);
    return c;
}

inline void clic(QWidget *w, const char *nome)
{
    QTest::mouseClick(figlio(w, nome), Qt::LeftButton);
}

// An option button is clicked on its caption.
inline void scegli(QWidget *w, const char *nome)
{
    QWidget *o = figlio(w, nome);
    QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(12, o->height() / 2));
}

inline QString testoDi(QWidget *w, const char *nome)
{
    return controlli::testo(w, QString::fromLatin1(nome));
}

// Steps run one by one, each when its window is the modal window on top.
// A step may open a further modal window (the script goes on inside it).
// When a step does not come within a minute, or a modal window is still up
// a minute after the last step, every window is unloaded, so that a failing
// test ends instead of hanging (a passing one never waits that long, however
// loaded the machine).
class Copione : public QObject
{
public:
    static constexpr qint64 kAttesa = 60000;

    using Azione = std::function<void(QWidget *)>;

    Copione &poi(const QString &finestra, Azione azione)
    {
        m_passi.append({finestra, std::move(azione)});
        return *this;
    }

    void avvia()
    {
        m_tempo.start();
        pianifica();
    }

    bool finito() const { return m_indice == m_passi.size() && !m_bloccato; }

private:
    struct Passo
    {
        QString finestra;
        Azione azione;
    };

    void pianifica()
    {
        QTimer::singleShot(5, this, [this] { controlla(); });
    }

    void controlla()
    {
        if (m_bloccato)
            return;
        if (m_indice >= m_passi.size()) {
            if (!QApplication::activeModalWidget())
                return;
            if (m_tempo.elapsed() > kAttesa) {
                m_bloccato = true;
                qWarning("a modal window stayed up after the last step: %s",
                         qPrintable(QApplication::activeModalWidget()->objectName()));
                Finestra::scaricaTutte();
                return;
            }
            pianifica();
            return;
        }
        if (m_tempo.elapsed() > kAttesa) {
            m_bloccato = true;
            qWarning("step %d never came: %s", int(m_indice), qPrintable(m_passi.at(m_indice).finestra));
            Finestra::scaricaTutte();
            return;
        }
        QWidget *w = controlli::finestra(m_passi.at(m_indice).finestra);
        if (w && w->isVisible() && QApplication::activeModalWidget() == w) {
            const Passo p = m_passi.at(m_indice++);
            m_tempo.restart();
            pianifica();
            p.azione(w);
            return;
        }
        pianifica();
    }

    QList<Passo> m_passi;
    qsizetype m_indice = 0;
    bool m_bloccato = false;
    QElapsedTimer m_tempo;
};

// The year archive's wizard driven through as a user does: backup or restore
// chosen on the first page, then the file ("Seleziona", answered by the
// chooser double the caller filled) and "Effettua"; the last page is left
// when it stays up. True when every step came.
inline bool guidaAnno(bool ripristino)
{
    Copione copione;
    copione.poi(QStringLiteral("frmBakFatt00"), [&](QWidget *w) {
               scegli(w, ripristino ? "optRipDDT" : "optBakDDT");
               clic(w, "cmdAvanti");
           })
        .poi(ripristino ? QStringLiteral("frmRipFatt01") : QStringLiteral("frmBakFatt01"), [&](QWidget *w) {
            clic(w, "cmdSelect");
            clic(w, "cmdEffettua");
            if (w->isVisible())
                clic(w, "cmdEsci");
        });
    copione.avvia();
    paginaInizio(backup::Archivio::Anno)->mostraModale();
    return copione.finito();
}

// Stand-in for a registry card editor beneath its wizard: its text boxes,
// the record number and one button enabled by a box.
class EditorFinto : public Finestra
{
public:
    EditorFinto(const QString &nome, const QStringList &caselle)
        : Finestra(nome)
    {
        int y = 0;
        for (const QString &c : caselle) {
            auto *t = new CasellaTesto(c, this);
            t->setGeometry(0, y, 100, 20);
            t->setText(QStringLiteral("VALORE ") + c);
            y += 22;
        }
        lblPosizione = new Etichetta(QStringLiteral("lblPosizione"), QStringLiteral(" 3"), this);
        cmdCasa = new Pulsante(QStringLiteral("cmdCasa"), QStringLiteral("Casa"), this);
        AbilitaPulsante({findChild<QLineEdit *>(QStringLiteral("txtCas"))}, cmdCasa);
        cmdCasa->setEnabled(true);
    }

    Etichetta *lblPosizione;
    Pulsante *cmdCasa;
};

class FrmIntestatariFinto : public EditorFinto
{
public:
    FrmIntestatariFinto()
        : EditorFinto(QStringLiteral("frmIntestatari"),
                      {"txtIntestatario01", "txtIntestatario02", "txtCC", "txtCas", "txtUff", "txtFax", "txtCel",
                       "txtEma", "txtIva", "txtCodFisc", "txtCarta", "txtNot"})
    {
    }
};

class FrmEsecutoriFinto : public EditorFinto
{
public:
    FrmEsecutoriFinto()
        : EditorFinto(QStringLiteral("frmEsecutori"),
                      {"txtEsecutore", "txtComune", "txtUbiCap", "txtCas", "txtUff", "txtFax", "txtCel", "txtEma",
                       "txtIva", "txtCodFisc", "txtCarta", "txtTerreni", "txtTerreniCent", "txtAree",
                       "txtAreeCent", "txtAbitazione", "txtAbitazioneCent", "txtAltri", "txtAltriCent",
                       "txtDetrazione", "txtDetrazioneCent", "txtCifre", "txtCentCifra", "txtNot"})
    {
    }
};
