/*
 * Drives the program's windows from tests the way a user does. The menu, year chooser and slip
 * steps build on each other: each clicks a named button and then calls lasciaScorrere before the
 * next step. modaleEPoi, quandoVisibile and guardaBox all face windows or boxes whose own wait
 * would block the test. Each starts a timer first, and the timer's callback acts once the window
 * is up, then closes it so that the blocking call returns.
 */
#include "finestreprova.h"

#include "ambiente.h"

#include "f24/frmf24_01.h"
#include "ici/frmici.h"
#include "registry/frmesecutori.h"
#include "registry/frmintestatari.h"
#include "shell/frmmenu.h"
#include "slips/frmselezione.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

void clic(QWidget *finestra, const char *nome)
{
    // Looked up by objectName among all descendants. If none is found, QVERIFY2 fails the test
    // with the name and returns before the click.
    auto *b = finestra->findChild<QAbstractButton *>(QString::fromLatin1(nome));
    QVERIFY2(b, nome);
    QTest::mouseClick(b, Qt::LeftButton);
}

Finestra *visibile(const QString &nome)
{
    for (Finestra *f : Finestra::caricate())
        if (f->objectName() == nome && f->isVisible())
            return f;
    return nullptr;
}

void menu()
{
    frmMenu()->mostra();
}

void sceltaAnno()
{
    menu();
    clic(frmMenu(), "cmdCedolarini");
    lasciaScorrere();
}

void cedolarini()
{
    sceltaAnno();
    clic(frmSelezione(), "cmdAnno");
    lasciaScorrere();
}

void sceltaRiepilogo()
{
    menu();
    clic(frmMenu(), "cmdRiepilogo");
    lasciaScorrere();
}

void intestatari()
{
    frmIntestatari()->mostra();
}

void esecutori()
{
    frmEsecutori()->mostra();
}

void f24()
{
    frmF24_01()->mostra();
}

void calcolatore()
{
    frmICI()->mostra();
}

void modaleEPoi(Finestra *f, const char *opzione, const char *controllo)
{
    QPointer<Finestra> p(f);
    // A zero timeout fires once the event loop turns, which is inside mostraModale's wait.
    // QPointer lets the callback see that the window has already been destroyed.
    QTimer::singleShot(0, [p, opzione, controllo] {
        if (p && opzione)
            clic(p, opzione);
        if (p)
            clic(p, controllo);
        if (p && p->isVisible() && p->modale()) {
            QTest::qFail("nothing opened", __FILE__, __LINE__);
            p->scarica();
        }
    });
    f->mostraModale();
}

void quandoVisibile(const QString &nome, const std::function<void()> &apri,
                    const std::function<void(Finestra *)> &azione)
{
    bool fatto = false;
    QTimer attesa;
    attesa.setInterval(5);
    // Polls every 5 ms, including from inside apri's modal wait. The timer is stopped first so
    // that azione, which may itself wait, is not entered twice.
    QObject::connect(&attesa, &QTimer::timeout, &attesa, [&] {
        Finestra *f = visibile(nome);
        if (!f)
            return;
        attesa.stop();
        azione(f);
        if (Finestra *ancora = visibile(nome))
            ancora->scarica();
        fatto = true;
    });
    attesa.start();
    apri();
    // QTRY_VERIFY keeps processing events until fatto is set or its time runs out.
    QTRY_VERIFY(fatto);
}

QString nomeControllo(const QWidget *w)
{
    QString n = w->objectName();
    if (n.isEmpty()) {
        if (auto *l = qobject_cast<const QLabel *>(w))
            n = QLatin1Char('"') + l->text() + QLatin1Char('"');
        else if (auto *b = qobject_cast<const QAbstractButton *>(w))
            n = QLatin1Char('"') + b->text() + QLatin1Char('"');
        else if (auto *g = qobject_cast<const QGroupBox *>(w))
            n = QLatin1Char('"') + g->title() + QLatin1Char('"');
        else
            n = QString::fromLatin1(w->metaObject()->className());
    }
    // Parents' names come first, up to the window. For example, an unnamed label "Anno" in group
    // "grpA" of window "frmX" gives frmX.grpA."Anno".
    if (w->parentWidget() && !w->isWindow())
        return nomeControllo(w->parentWidget()) + QLatin1Char('.') + n;
    return n;
}

bool parteInterna(const QWidget *w)
{
    // The walk starts at the parent, so a composite control is not counted as its own part, and it
    // stops at the window.
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p)
            || qobject_cast<QAbstractItemView *>(p) || qobject_cast<QTextEdit *>(p) || qobject_cast<QScrollBar *>(p))
            return true;
    return false;
}

bool guardaBox(const std::function<void()> &mostra, const std::function<void(QMessageBox *)> &guarda)
{
    bool visto = false;
    QTimer attesa;
    attesa.setInterval(5);
    QObject::connect(&attesa, &QTimer::timeout, &attesa, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        attesa.stop();
        guarda(box);
        visto = true;
        // Clicking the first button closes the box so that mostra can return. visto stays false
        // when mostra returns without a modal box ever showing.
        box->buttons().constFirst()->click();
    });
    attesa.start();
    mostra();
    return visto;
}
