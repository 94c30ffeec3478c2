#include "ambiente.h"

#include "backup/pagine.h"
#include "common/controls.h"
#include "common/window.h"
#include "f24/frmf24_01.h"
#include "ici/frmmenuici.h"
#include "print/frmgrafica.h"
#include "registry/frmmenuanagrafica.h"
#include "reports/frmriepiloghi.h"
#include "reports/frmselezione01.h"
#include "shell/frmhelpform.h"
#include "shell/frmmenu.h"
#include "slips/archivio.h"
#include "slips/frmselezione.h"

#include <QComboBox>
#include <QGroupBox>
#include <QtTest>

#include <functional>

// The keys of the desktop on the program's windows: Return and keypad Enter
// on a focused button, the arrows in each group of options, and Tab, which
// stops only where the user can see.
class TestTastiera : public QObject
{
    Q_OBJECT

private slots:
    void invioSulPulsante_data();
    void invioSulPulsante();
    void frecceNelleOpzioni_data();
    void frecceNelleOpzioni();
    void tabSullePagine_data();
    void tabSullePagine();
    void tastiSuiControlliCoperti();
};

namespace {

// A window of two buttons, the second one the default: Enter clicks the one
// that has the focus, once.
class DuePulsanti : public Finestra
{
public:
    DuePulsanti() : Finestra(QStringLiteral("frmDuePulsanti"))
    {
        resize(300, 100);
        cmdUno = new Pulsante(QStringLiteral("cmdUno"), QStringLiteral("Uno"), this);
        cmdUno->setGeometry(10, 10, 80, 24);
        cmdDue = new Pulsante(QStringLiteral("cmdDue"), QStringLiteral("Due"), this);
        cmdDue->setGeometry(100, 10, 80, 24);
        cmdDue->setAutoDefault(true);
        cmdDue->setDefault(true);
        connect(cmdUno, &QPushButton::clicked, this, [this] { ++clicUno; });
        connect(cmdDue, &QPushButton::clicked, this, [this] { ++clicDue; });
    }
    Pulsante *cmdUno;
    Pulsante *cmdDue;
    int clicUno = 0;
    int clicDue = 0;
};

QByteArray scheda(const QString &esecutore, const QString &intestatario)
{
    SchedaCedolarino s;
    s.imposta(QStringLiteral("Esecutore"), esecutore);
    s.imposta(QStringLiteral("Intestatario01"), intestatario);
    s.imposta(QStringLiteral("Cifre"), QStringLiteral("10"));
    s.imposta(QStringLiteral("CentCifra"), QStringLiteral("00"));
    return s.codifica();
}

FrmRiepiloghi *apriRiepiloghi(Ambiente &a)
{
    a.scrivi(QStringLiteral("2009.ccp"), scheda(QStringLiteral("ROSSI MARIO"), QStringLiteral("COMUNE DI ROMA"))
                                              + scheda(QStringLiteral("BIANCHI ANNA"), QStringLiteral("COMUNE DI PISA")));
    FrmRiepiloghi *r = frmRiepiloghi();
    r->lblFile->setText(QStringLiteral("2009"));
    r->mostra();
    return r;
}

Finestra *finestraAttiva(Finestra *f)
{
    f->mostra();
    f->activateWindow();
    return f;
}

bool metteFuoco(QWidget *w)
{
    w->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([w] { return QApplication::focusWidget() == w; }, 5000);
}

// The Tab stops of the focus's window, in order from the one after the
// focus, by the names of the controls; with Shift+Tab the other way round.
QStringList giroTab(bool indietro = false)
{
    QStringList giro;
    QWidget *primo = nullptr;
    for (int i = 0; i < 40; ++i) {
        QWidget *prima = QApplication::focusWidget();
        if (!prima)
            break;
        QTest::keyClick(prima, Qt::Key_Tab, indietro ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *dopo = QApplication::focusWidget();
        if (!dopo || dopo == primo)
            break;
        if (!primo)
            primo = dopo;
        // Every stop shows.
        giro << (dopo->isVisible() ? dopo->objectName() : QStringLiteral("(nascosto)") + dopo->objectName());
    }
    return giro;
}

QStringList rovescio(QStringList l)
{
    std::reverse(l.begin(), l.end());
    return l;
}

// A Return or keypad Enter case: a window with a button that has the focus,
// and what the click does.
struct CasoInvio
{
    std::function<QPushButton *(Ambiente &)> prepara;
    // The window the click opens modal (answered and closed at once).
    std::function<Finestra *()> modale;
    std::function<bool()> esito;
};

QMap<QString, CasoInvio> &casiInvio()
{
    static QMap<QString, CasoInvio> casi = {
        {QStringLiteral("menu, cmdCedolarini"),
         {[](Ambiente &) -> QPushButton * {
              FrmMenu *m = frmMenu();
              finestraAttiva(m);
              // The menu opens with the focus on the slips' button.
              if (!QTest::qWaitFor([m] { return QApplication::focusWidget() == m->cmdCedolarini; }, 5000))
                  return nullptr;
              return m->cmdCedolarini;
          },
          {},
          [] {
              return Finestra::esiste<FrmSelezione>() && frmSelezione()->isVisible() && !Finestra::esiste<FrmMenu>();
          }}},
        {QStringLiteral("menu, cmdAnagrafica"),
         {[](Ambiente &) -> QPushButton * {
              FrmMenu *m = frmMenu();
              finestraAttiva(m);
              return metteFuoco(m->cmdAnagrafica) ? m->cmdAnagrafica : nullptr;
          },
          [] { return static_cast<Finestra *>(frmMenuAnagrafica()); }, [] { return Finestra::esiste<FrmMenu>(); }}},
        {QStringLiteral("guida, Chiudi"),
         {[](Ambiente &) -> QPushButton * {
              FrmHelpForm *h = frmHelpForm();
              finestraAttiva(h);
              return metteFuoco(h->cmdChiudi) ? h->cmdChiudi : nullptr;
          },
          {}, [] { return !Finestra::esiste<FrmHelpForm>(); }}},
        {QStringLiteral("scelta del riepilogo, Avanti >>"),
         {[](Ambiente &a) -> QPushButton * {
              a.scrivi(QStringLiteral("2009.ccp"), QByteArray());
              FrmSelezione01 *s = frmSelezione01();
              finestraAttiva(s);
              s->txtAnno->setText(QStringLiteral("2009"));
              return s->cmdAnno->isEnabled() && metteFuoco(s->cmdAnno) ? s->cmdAnno : nullptr;
          },
          {},
          [] {
              return !Finestra::esiste<FrmSelezione01>() && Finestra::esiste<FrmRiepiloghi>()
                  && frmRiepiloghi()->isVisible();
          }}},
        {QStringLiteral("riepilogo, Avanti"),
         {[](Ambiente &a) -> QPushButton * {
              FrmRiepiloghi *r = apriRiepiloghi(a);
              r->optTutti->click();
              return metteFuoco(r->cmdAvanti) ? r->cmdAvanti : nullptr;
          },
          {}, [] { return frmRiepiloghi()->picRiepilogo->isVisible() && frmRiepiloghi()->lstRiepilogo->count() == 2; }}},
        {QStringLiteral("backup intestatari, Esci"),
         {[](Ambiente &) -> QPushButton * {
              FrmBakClientiIN *b = frmBakClientiIN();
              finestraAttiva(b);
              return metteFuoco(b->cmdEsci) ? b->cmdEsci : nullptr;
          },
          {}, [] { return !Finestra::esiste<FrmBakClientiIN>(); }}},
        {QStringLiteral("pulsante predefinito accanto"),
         {[](Ambiente &) -> QPushButton * {
              auto *d = Finestra::istanza<DuePulsanti>();
              finestraAttiva(d);
              return metteFuoco(d->cmdUno) ? d->cmdUno : nullptr;
          },
          {},
          [] {
              auto *d = Finestra::istanza<DuePulsanti>();
              return d->clicUno == 1 && d->clicDue == 0;
          }}},
    };
    return casi;
}

} // namespace

void TestTastiera::invioSulPulsante_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("tasto");
    QTest::addColumn<int>("modificatori");
    for (const QString &caso : casiInvio().keys()) {
        QTest::newRow(qPrintable(caso + QStringLiteral(", Invio"))) << caso << int(Qt::Key_Return) << 0;
        QTest::newRow(qPrintable(caso + QStringLiteral(", Invio del tastierino")))
            << caso << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
}

void TestTastiera::invioSulPulsante()
{
    QFETCH(QString, caso);
    QFETCH(int, tasto);
    QFETCH(int, modificatori);
    Ambiente a;
    const CasoInvio &c = casiInvio()[caso];
    QPushButton *pulsante = c.prepara(a);
    QVERIFY(pulsante);
    bool modaleVista = false;
    if (c.modale) {
        QTimer::singleShot(0, [&] {
            Finestra *m = c.modale();
            modaleVista = m->isVisible() && m->modale();
            m->scarica();
        });
    }
    const auto mod = Qt::KeyboardModifiers(modificatori);
    QTest::keyPress(pulsante, Qt::Key(tasto), mod);
    // A key held down repeats: the button is not clicked again.
    if (QPointer<QPushButton> ancora(pulsante); ancora && ancora->hasFocus()) {
        QKeyEvent ripetuto(QEvent::KeyPress, tasto, mod, QString(), true);
        QApplication::sendEvent(ancora, &ripetuto);
    }
    if (QPointer<QPushButton> ancora(pulsante); ancora)
        QTest::keyRelease(ancora, Qt::Key(tasto), mod);
    if (c.modale)
        QTRY_VERIFY(modaleVista);
    QTRY_VERIFY(c.esito());
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

void TestTastiera::frecceNelleOpzioni_data()
{
    QTest::addColumn<QString>("finestra");
    QTest::addColumn<QString>("inizio");
    // D down, U up, R right, L left.
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QStringList>("scelte");
    // The button that choosing enables: '1' enabled after that key, '0' not.
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("abilitato");

    QTest::newRow("riepilogo") << "frmRiepiloghi" << "optPagatore" << "DDDUL"
                               << QStringList{"optBeneficiario", "optTutti", "optPagatore", "optTutti",
                                              "optBeneficiario"}
                               << "cmdAvanti" << "01010";
    QTest::newRow("backup intestatari") << "frmBakClientiIN" << "optBakDDT" << "DU"
                                        << QStringList{"optRipDDT", "optBakDDT"} << "cmdAvanti" << "11";
    QTest::newRow("backup esecutori") << "frmBakClientiES" << "optRipDDT" << "UR"
                                      << QStringList{"optBakDDT", "optRipDDT"} << "cmdAvanti" << "11";
    QTest::newRow("menu anagrafica") << "frmMenuAnagrafica" << "optIntestatari" << "DD"
                                     << QStringList{"optEsecutori", "optIntestatari"} << "" << "";
    QTest::newRow("menu calcolo ICI") << "frmMenuICI" << "optIntestatari" << "UU"
                                      << QStringList{"optEsecutori", "optIntestatari"} << "" << "";
    QTest::newRow("stampa grafica") << "frmGrafica" << "optCompleto" << "D" << QStringList{"optRetro"}
                                    << "cmdStampa" << "1";
}

void TestTastiera::frecceNelleOpzioni()
{
    QFETCH(QString, finestra);
    QFETCH(QString, inizio);
    QFETCH(QString, tasti);
    QFETCH(QStringList, scelte);
    QFETCH(QString, pulsante);
    QFETCH(QString, abilitato);
    Ambiente a;
    Finestra *f = nullptr;
    if (finestra == QLatin1String("frmRiepiloghi"))
        f = apriRiepiloghi(a);
    else if (finestra == QLatin1String("frmBakClientiIN"))
        f = frmBakClientiIN();
    else if (finestra == QLatin1String("frmBakClientiES"))
        f = frmBakClientiES();
    else if (finestra == QLatin1String("frmMenuAnagrafica"))
        f = frmMenuAnagrafica();
    else if (finestra == QLatin1String("frmMenuICI"))
        f = frmMenuICI();
    else if (finestra == QLatin1String("frmGrafica"))
        f = frmGrafica();
    QVERIFY(f);
    finestraAttiva(f);
    const QList<QRadioButton *> gruppo = f->findChildren<QRadioButton *>();
    auto *primo = f->findChild<QRadioButton *>(inizio);
    QVERIFY(primo);
    // The focus comes to the option by Tab, which does not choose it.
    const bool sceltoPrima = primo->isChecked();
    primo->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), primo);
    QCOMPARE(primo->isChecked(), sceltoPrima);

    const QMap<QChar, Qt::Key> freccia = {
        {'D', Qt::Key_Down}, {'U', Qt::Key_Up}, {'R', Qt::Key_Right}, {'L', Qt::Key_Left}};
    for (int i = 0; i < tasti.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), freccia.value(tasti.at(i)));
        QCOMPARE(QApplication::focusWidget()->objectName(), scelte.at(i));
        for (QRadioButton *o : gruppo)
            QCOMPARE(o->isChecked(), o->objectName() == scelte.at(i));
        if (!pulsante.isEmpty())
            QCOMPARE(f->findChild<QPushButton *>(pulsante)->isEnabled(), abilitato.at(i) == QLatin1Char('1'));
    }
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

void TestTastiera::tabSullePagine_data()
{
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QStringList>("giro");

    // One Tab stop for the group of options: the chosen one.
    QTest::newRow("riepilogo, scelta")
        << "scelta"
        << QStringList{"optTutti", "cmdEsci", "cmdAvanti", "picContainer", "txtPagatore", "txtBeneficiario"};
    // The summary lies over the choice page, "Indietro" over "Esci".
    QTest::newRow("riepilogo, elenco") << "elenco" << QStringList{"cmdIndietro", "lstRiepilogo"};
    QTest::newRow("riepilogo, di nuovo la scelta")
        << "indietro"
        << QStringList{"picContainer", "txtPagatore", "txtBeneficiario", "optTutti", "cmdEsci", "cmdAvanti"};
    // The second page of the F24 in place of the first.
    QTest::newRow("F24, dati") << "f24"
                               << QStringList{"txtAnagrafici", "txtCodice", "chkRavvedimento", "chkVariati",
                                              "chkAcconto", "chkSaldo", "txtNumImm", "txtCodTrib", "txtAnno",
                                              "txtDetrazione", "txtDebito", "chkVersamento", "cmdGuida",
                                              "cmdAnnulla", "txtCodFisc"};
}

void TestTastiera::tabSullePagine()
{
    QFETCH(QString, pagina);
    QFETCH(QStringList, giro);
    Ambiente a;
    if (pagina == QLatin1String("f24")) {
        FrmF24_01 *w = frmF24_01();
        finestraAttiva(w);
        QVERIFY(metteFuoco(w->cmdAvanti));
        QTest::keyClick(w->cmdAvanti, Qt::Key_Return);
        QTRY_VERIFY(w->picQuadro02->isVisible());
    } else {
        FrmRiepiloghi *r = apriRiepiloghi(a);
        QVERIFY(metteFuoco(r->txtBeneficiario));
        r->txtBeneficiario->setCurrentIndex(1);
        emit r->txtBeneficiario->activated(1);
        r->optTutti->click();
        if (pagina != QLatin1String("scelta")) {
            QVERIFY(metteFuoco(r->cmdAvanti));
            QTest::keyClick(r->cmdAvanti, Qt::Key_Return);
            QTRY_VERIFY(r->picRiepilogo->isVisible());
        }
        if (pagina == QLatin1String("indietro")) {
            QVERIFY(metteFuoco(r->cmdIndietro));
            QTest::keyClick(r->cmdIndietro, Qt::Key_Return);
            QTRY_VERIFY(!r->picRiepilogo->isVisible());
            // The choice page as it was.
            QVERIFY(r->optTutti->isChecked());
            QCOMPARE(r->txtBeneficiario->currentText(), QStringLiteral("COMUNE DI ROMA"));
            QVERIFY(r->cmdAvanti->isEnabled());
            QCOMPARE(QApplication::focusWidget(), r->cmdAvanti);
        }
    }
    const QStringList avanti = giroTab();
    QCOMPARE(avanti, giro);
    QCOMPARE(giroTab(true), rovescio(avanti));
}

// A control left with the focus under another one takes no key: Space on
// the covered list opens nothing, on the covered exit leaves nothing.
void TestTastiera::tastiSuiControlliCoperti()
{
    Ambiente a;
    FrmRiepiloghi *r = apriRiepiloghi(a);
    r->optTutti->click();
    QVERIFY(metteFuoco(r->cmdAvanti));
    QTest::keyClick(r->cmdAvanti, Qt::Key_Return);
    QTRY_VERIFY(r->picRiepilogo->isVisible());
    QVERIFY(QApplication::focusWidget()->isVisible());

    for (QWidget *coperto : {static_cast<QWidget *>(r->txtPagatore), static_cast<QWidget *>(r->cmdEsci),
                             static_cast<QWidget *>(r->optTutti)}) {
        r->activateWindow();
        coperto->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), coperto);
        QTest::keyClick(coperto, Qt::Key_Space);
        QVERIFY(!r->txtPagatore->view()->isVisible());
        QVERIFY(Finestra::esiste<FrmRiepiloghi>());
        QVERIFY(!Finestra::esiste<FrmMenu>());
        QVERIFY(r->optTutti->isChecked());
        // The focus went on to the summary.
        QVERIFY(QApplication::focusWidget() != coperto);
        QVERIFY(!r->picContainer->isAncestorOf(QApplication::focusWidget()));
    }
}

QTEST_MAIN(TestTastiera)
#include "tst_tastiera.moc"
