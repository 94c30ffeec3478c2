/*
 * Drives the program's windows by keyboard as a desktop user would. The cases cover Return and
 * keypad Enter on a focused button, arrows inside radio-button groups, Tab and Shift+Tab across
 * pages that cover one another, keys on covered controls, type-ahead in lists at opening, and the
 * margin dialogs' scroll bars. Each test opens its windows inside its own Ambiente and seeds any
 * archive a window reads through it. Most tests end by checking that no message box was shown.
 * giroTab, which walks the Tab chain from the current focus, is the common measure of focus order.
 */
#include "ambiente.h"
#include "finestreprova.h"

#include "backup/pagine.h"
#include "common/controls.h"
#include "common/elenchi.h"
#include "common/window.h"
#include "f24/frmf24_01.h"
#include "f24/frmimpostaf24.h"
#include "ici/frmmenuici.h"
#include "print/frmgrafica.h"
#include "print/frmimposta.h"
#include "registry/archivi.h"
#include "registry/frmesecutori.h"
#include "registry/frmintestatari.h"
#include "registry/frmmenuanagrafica.h"
#include "reports/frmriepiloghi.h"
#include "reports/frmselezione01.h"
#include "shell/frmhelpform.h"
#include "shell/frmmenu.h"
#include "slips/archivio.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QScrollBar>
#include <QTest>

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
    void digitazioneAllApertura_data();
    void digitazioneAllApertura();
    void marginiDallaTastiera_data();
    void marginiDallaTastiera();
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
        // cmdDue is made the default, so Return on the focused cmdUno must click cmdUno and not
        // the default.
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

// Builds one encoded slip record with the given names and a fixed amount; fields not set keep the
// layout's defaults.
QByteArray scheda(const QString &esecutore, const QString &intestatario)
{
    SchedaCedolarino s;
    s.imposta(QStringLiteral("Esecutore"), esecutore);
    s.imposta(QStringLiteral("Intestatario01"), intestatario);
    s.imposta(QStringLiteral("Cifre"), QStringLiteral("10"));
    s.imposta(QStringLiteral("CentCifra"), QStringLiteral("00"));
    return s.codifica();
}

// Two slips are written to 2009.ccp and the window is pointed at 2009; the "riepilogo, Avanti"
// case then expects two summary lines from them.
FrmRiepiloghi *apriRiepiloghi(Ambiente &a)
{
    a.scrivi(QStringLiteral("2009.ccp"), scheda(QStringLiteral("ROSSI MARIO"), QStringLiteral("COMUNE DI ROMA"))
                                              + scheda(QStringLiteral("BIANCHI ANNA"), QStringLiteral("COMUNE DI PISA")));
    FrmRiepiloghi *r = frmRiepiloghi();
    r->lblFile->setText(QStringLiteral("2009"));
    r->mostra();
    return r;
}

// Shows and activates the window, then returns it for chaining; activation is requested, not
// awaited.
Finestra *finestraAttiva(Finestra *f)
{
    f->mostra();
    f->activateWindow();
    return f;
}

// Focus changes can arrive later from the window system, so this waits up to 5 seconds and returns
// false on timeout for the caller to fail on.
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
    // At most 40 presses; the walk stops when there is no focus or when it comes back to the first
    // stop reached.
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
    // Takes its list by value and returns it reversed. After giroTab() the focus rests on the
    // first stop, so Shift+Tab from there gives the forward list backwards: forward [a,b,c,X] from
    // X ends on a, and backward then gives [X,c,b,a].
    std::reverse(l.begin(), l.end());
    return l;
}

// A Return or keypad Enter case: a window with a button that has the focus,
// and what the click does.
struct CasoInvio
{
    // Opens the window and returns the button holding the focus, or nullptr if the focus could not
    // be placed, which fails the test.
    std::function<QPushButton *(Ambiente &)> prepara;
    // The window the click opens modal (answered and closed at once).
    std::function<Finestra *()> modale;
    // Polled after the key, until it holds or QTRY_VERIFY times out.
    std::function<bool()> esito;
};

QMap<QString, CasoInvio> &casiInvio()
{
    // Built once on first use; QMap keeps the names sorted, and they become the row names of
    // invioSulPulsante_data.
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
              // Entering the slips closes the menu: FrmSelezione shows and FrmMenu no longer
              // exists.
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
              // An empty year file is written so that 2009 names an existing archive.
              a.scrivi(QStringLiteral("2009.ccp"), QByteArray());
              FrmSelezione01 *s = frmSelezione01();
              finestraAttiva(s);
              s->txtAnno->setText(QStringLiteral("2009"));
              // The button is returned only if it is enabled once the year is typed and it takes
              // the focus.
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
              // Exactly one click on the focused button and none on the default beside it, even
              // with the repeated key press.
              return d->clicUno == 1 && d->clicDue == 0;
          }}},
    };
    return casi;
}

} // namespace

// Each case gets two rows: Return with no modifier, and Enter with the keypad modifier.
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
        // The modal window's own event loop runs this timer: it records that the window is shown
        // modal and unloads it at once.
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
        // An auto-repeat press is sent only if the button survived the first press and still has
        // the focus; esito then catches a second click.
        QKeyEvent ripetuto(QEvent::KeyPress, tasto, mod, QString(), true);
        QApplication::sendEvent(ancora, &ripetuto);
    }
    // The guarded pointer turns null if the press unloaded the button's window, and no release is
    // sent then.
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

    // From optPagatore, Down gives optBeneficiario, then optTutti, then wraps to optPagatore; Up
    // returns to optTutti and Left to optBeneficiario. cmdAvanti is enabled only at optTutti,
    // hence "01010".
    QTest::newRow("riepilogo") << "frmRiepiloghi" << "optPagatore" << "DDDUL"
                               << QStringList{"optBeneficiario", "optTutti", "optPagatore", "optTutti",
                                              "optBeneficiario"}
                               << "cmdAvanti" << "01010";
    QTest::newRow("backup intestatari") << "frmBakClientiIN" << "optBakDDT" << "DU"
                                        << QStringList{"optRipDDT", "optBakDDT"} << "cmdAvanti" << "11";
    // R moves like D: Right from optBakDDT goes back to optRipDDT, wrapping in a group of two.
    QTest::newRow("backup esecutori") << "frmBakClientiES" << "optRipDDT" << "UR"
                                      << QStringList{"optBakDDT", "optRipDDT"} << "cmdAvanti" << "11";
    QTest::newRow("menu anagrafica") << "frmMenuAnagrafica" << "optIntestatari" << "DD"
                                     << QStringList{"optEsecutori", "optIntestatari"} << "" << "";
    // Up twice in a group of two wraps back to the start.
    QTest::newRow("menu calcolo ICI") << "frmMenuICI" << "optIntestatari" << "UU"
                                      << QStringList{"optEsecutori", "optIntestatari"} << "" << "";
    // An empty button name in the other rows skips the enabled check.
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
    // Every radio button of the window is checked after each key, so exactly one of them, the
    // focused one, must be chosen.
    const QList<QRadioButton *> gruppo = f->findChildren<QRadioButton *>();
    auto *primo = f->findChild<QRadioButton *>(inizio);
    QVERIFY(primo);
    // The focus comes to the option by Tab, which does not choose it.
    const bool sceltoPrima = primo->isChecked();
    // Tab focus reason: the option gets the focus without being chosen.
    primo->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), primo);
    QCOMPARE(primo->isChecked(), sceltoPrima);

    const QMap<QChar, Qt::Key> freccia = {
        {'D', Qt::Key_Down}, {'U', Qt::Key_Up}, {'R', Qt::Key_Right}, {'L', Qt::Key_Left}};
    for (int i = 0; i < tasti.size(); ++i) {
        // Each arrow goes to whatever holds the focus now, since the previous arrow moved it.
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
        // On the F24, Return on cmdAvanti shows the second page in place of the first.
        QTRY_VERIFY(w->picQuadro02->isVisible());
    } else {
        FrmRiepiloghi *r = apriRiepiloghi(a);
        QVERIFY(metteFuoco(r->txtBeneficiario));
        r->txtBeneficiario->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, so it is emitted by hand, as a user's
        // pick would be.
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
            // Coming back keeps the choice page's state: the chosen option, the picked name,
            // cmdAvanti enabled and focused.
            QCOMPARE(r->txtBeneficiario->currentText(), QStringLiteral("COMUNE DI ROMA"));
            QVERIFY(r->cmdAvanti->isEnabled());
            QCOMPARE(QApplication::focusWidget(), r->cmdAvanti);
        }
    }
    const QStringList avanti = giroTab();
    QCOMPARE(avanti, giro);
    // The backward walk starts where the forward one left the focus, so it must equal the forward
    // list reversed.
    QCOMPARE(giroTab(true), rovescio(avanti));
}

// A control left with the focus under another one takes no key: Space on
// the covered list opens nothing, on the covered exit leaves nothing.
void TestTastiera::tastiSuiControlliCoperti()
{
    // The summary page is shown first, so the choice page's controls lie beneath it when they are
    // given the focus.
    Ambiente a;
    FrmRiepiloghi *r = apriRiepiloghi(a);
    r->optTutti->click();
    QVERIFY(metteFuoco(r->cmdAvanti));
    QTest::keyClick(r->cmdAvanti, Qt::Key_Return);
    QTRY_VERIFY(r->picRiepilogo->isVisible());
    QVERIFY(QApplication::focusWidget()->isVisible());

    for (QWidget *coperto : {static_cast<QWidget *>(r->txtPagatore), static_cast<QWidget *>(r->cmdEsci),
                             static_cast<QWidget *>(r->optTutti)}) {
        // The window is activated again before each control, so setFocus takes effect.
        r->activateWindow();
        coperto->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), coperto);
        QTest::keyClick(coperto, Qt::Key_Space);
        // Space did not open txtPagatore's drop-down, did not leave the window for the menu, and
        // did not change the chosen option.
        QVERIFY(!r->txtPagatore->view()->isVisible());
        QVERIFY(Finestra::esiste<FrmRiepiloghi>());
        QVERIFY(!Finestra::esiste<FrmMenu>());
        QVERIFY(r->optTutti->isChecked());
        // The focus went on to the summary.
        QVERIFY(QApplication::focusWidget() != coperto);
        // The focus moved out of picContainer, onto a control the user can see.
        QVERIFY(!r->picContainer->isAncestorOf(QApplication::focusWidget()));
    }
}

void TestTastiera::digitazioneAllApertura_data()
{
    QTest::addColumn<QString>("finestra");
    QTest::addColumn<QString>("casella");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("trovata");
    // "BETA SPA" also starts with "bet", so all four characters "bett" are needed to reach "BETTI
    // MARIO".
    QTest::newRow("elenco intestatari") << "frmFindIntestatario" << "txtCerca" << "lstCausali" << "bett"
                                        << "BETTI MARIO";
    QTest::newRow("importa intestatario") << "frmFindIntestatario01" << "txtCerca" << "lstCausali" << "bett"
                                          << "BETTI MARIO";
    QTest::newRow("elenco esecutori") << "frmFindEsecutore" << "txtCerca" << "lstCausali" << "bett"
                                      << "BETTI MARIO";
    QTest::newRow("importa esecutore") << "frmFindEsecutore01" << "txtCerca" << "lstCausali" << "bett"
                                       << "BETTI MARIO";
    // The trailing comma rules out the 1200 slip, whose amount starts with "120" but goes on
    // "1200".
    QTest::newRow("ricerca cedolarini") << "frmFindValori" << "Text1" << "List1" << "120,"
                                        << "120,50 euro su C/C n. 100";
}

// The registry lists and the slip search open, where the program opens
// them, with the focus in their type-ahead box: the first characters typed
// select the first line that begins with them.
void TestTastiera::digitazioneAllApertura()
{
    QFETCH(QString, finestra);
    QFETCH(QString, casella);
    QFETCH(QString, lista);
    QFETCH(QString, digitato);
    QFETCH(QString, trovata);
    Ambiente a;
    // Four cards per registry file, not in alphabetical order; the name goes into the field its
    // layout uses.
    for (const auto &[file, tracciato] : {std::pair{"Intestatari.idb", &SchedaIntestatario::tracciato()},
                                          std::pair{"Esecutori.edb", &SchedaEsecutore::tracciato()}}) {
        const QString campo = tracciato == &SchedaIntestatario::tracciato() ? QStringLiteral("Intestatario01")
                                                                             : QStringLiteral("Esecutore");
        QByteArray registro;
        for (const char *nome : {"BETA SPA", "ALFA SRL", "BETTI MARIO", "ZETA SNC"}) {
            schede::Scheda s(*tracciato);
            s.imposta(campo, QLatin1String(nome));
            registro += s.codifica();
        }
        a.scrivi(QLatin1String(file), registro);
    }
    auto cedolarino = [](const char *cc, const char *cifre, const char *cent) {
        SchedaCedolarino s;
        s.imposta(QStringLiteral("CC"), QLatin1String(cc));
        s.imposta(QStringLiteral("Cifre"), QLatin1String(cifre));
        s.imposta(QStringLiteral("CentCifra"), QLatin1String(cent));
        s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("COMUNE DI ROMA"));
        return s.codifica();
    };
    // The slip file is named after the current year.
    a.scrivi(QDate::currentDate().toString(QStringLiteral("yyyy")) + QStringLiteral(".ccp"),
             cedolarino("300", "35", "00") + cedolarino("100", "120", "50") + cedolarino("20", "1200", "00"));

    std::function<void()> apri;
    if (finestra == QLatin1String("frmFindIntestatario")) {
        intestatari();
        apri = [] { clic(frmIntestatari(), "cmdTrova"); };
    } else if (finestra == QLatin1String("frmFindEsecutore")) {
        esecutori();
        apri = [] { clic(frmEsecutori(), "cmdTrova"); };
    } else {
        cedolarini();
        QVERIFY(Finestra::esiste<FrmCedolarini>() && frmCedolarini()->isVisible());
        // The slip search and the two import lists open from different controls of FrmCedolarini.
        QWidget *comando = finestra == QLatin1String("frmFindValori")   ? static_cast<QWidget *>(frmCedolarini()->lblCerca)
                         : finestra == QLatin1String("frmFindIntestatario01") ? frmCedolarini()->imgImporta01
                                                                           : frmCedolarini()->imgImporta02;
        apri = [comando] { QTest::mouseClick(comando, Qt::LeftButton); };
    }

    bool digitata = false;
    quandoVisibile(finestra, apri, [&](Finestra *f) {
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), casella);
        auto *l = f->findChild<elenchi::ListaRighe *>(lista);
        QVERIFY(l);
        QVERIFY(l->count() >= 3);
        // Before typing, nothing matching is selected, so a selection afterwards comes from the
        // typed text.
        QVERIFY(l->rigaSelezionata() < 0 || !l->riga(l->rigaSelezionata()).startsWith(trovata));
        QTest::keyClicks(QApplication::focusWidget(), digitato);
        QVERIFY(l->rigaSelezionata() >= 0);
        // The selected line must begin with the expected text, and every line above it must not
        // begin with what was typed.
        QVERIFY2(l->riga(l->rigaSelezionata()).startsWith(trovata), qPrintable(l->riga(l->rigaSelezionata())));
        // The first line that begins so.
        for (int i = 0; i < l->rigaSelezionata(); ++i)
            QVERIFY(!l->riga(i).startsWith(digitato, Qt::CaseInsensitive));
        digitata = true;
    });
    QVERIFY(digitata);
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

void TestTastiera::marginiDallaTastiera_data()
{
    QTest::addColumn<QString>("finestra");
    QTest::addColumn<QString>("sezione");
    QTest::newRow("cedolarino") << "frmImposta" << "Margini";
    QTest::newRow("F24") << "frmImpostaF24" << "Margini F24";
}

// The margin dialogs from the keyboard: their four scroll bars are Tab
// stops; Up and Page Up raise the number as the upper arrow does, Down and
// Page Down lower it, Home and End take it to its top and to 0, the
// millimetres carrying into the centimetres as with the arrows; the box a
// bar drives shows the focus colour while the bar has the focus.
void TestTastiera::marginiDallaTastiera()
{
    QFETCH(QString, finestra);
    QFETCH(QString, sezione);
    Ambiente a;
    // Both dialogs share ImpostaMargini, so one body of checks serves both.
    ImpostaMargini *f = finestra == QLatin1String("frmImposta") ? static_cast<ImpostaMargini *>(frmImposta())
                                                                : frmImpostaF24();
    finestraAttiva(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    QVERIFY(metteFuoco(f->cmdApplica));
    // Starting on cmdApplica, the walk ends on it; the four scroll bars are among the stops.
    const QStringList giro{"cboSegnoSup", "txtCmSup", "vsCmSup", "txtMmSup", "vsMmSup", "cboSegnoSin",
                           "txtCmSin", "vsCmSin", "txtMmSin", "vsMmSin", "cmdAnnulla", "cmdApplica"};
    QCOMPARE(giroTab(), giro);
    QCOMPARE(giroTab(true), rovescio(giro));

    struct Passo
    {
        Qt::Key tasto;
        const char *cm;
        const char *mm;
    };
    // Each step sends a key to the focused bar, checks that the focus stayed there, and compares
    // both boxes.
    const auto premi = [](QScrollBar *barra, QLineEdit *cm, QLineEdit *mm, const QList<Passo> &passi) {
        for (const Passo &p : passi) {
            QTest::keyClick(QApplication::focusWidget(), p.tasto);
            QCOMPARE(QApplication::focusWidget(), barra);
            QCOMPARE(cm->text(), QLatin1String(p.cm));
            QCOMPARE(mm->text(), QLatin1String(p.mm));
        }
    };
    // The box's own background colour, which shows which bar holds the focus.
    const auto sfondo = [](QWidget *w) { return w->palette().color(w->backgroundRole()); };

    // To the upper centimetres by Tab.
    QVERIFY(metteFuoco(f->cboSegnoSup));
    // Two Tabs from cboSegnoSup pass txtCmSup and land on vsCmSup.
    QTest::keyClick(f->cboSegnoSup, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->vsCmSup);
    QCOMPARE(sfondo(f->txtCmSup), colore::gialloChiaro);
    // Centimetres: Up 0 to 1, Page Up to 2, Home to the top of 99, Up held at 99, End to 0, Down
    // held at 0, then single steps again.
    premi(f->vsCmSup, f->txtCmSup, f->txtMmSup,
          {{Qt::Key_Up, "1", "0"}, {Qt::Key_PageUp, "2", "0"}, {Qt::Key_Home, "99", "0"}, {Qt::Key_Up, "99", "0"},
           {Qt::Key_End, "0", "0"}, {Qt::Key_Down, "0", "0"}, {Qt::Key_Up, "1", "0"}, {Qt::Key_PageUp, "2", "0"},
           {Qt::Key_PageUp, "3", "0"}, {Qt::Key_PageDown, "2", "0"}, {Qt::Key_Down, "1", "0"},
           {Qt::Key_Up, "2", "0"}});
    // Later steps depend on where the focus is, so a failed step ends the test instead of
    // cascading.
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(f->vsCmSup, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(sfondo(f->txtCmSup), colore::bianco);
    QCOMPARE(sfondo(f->txtMmSup), colore::gialloChiaro);
    // Millimetres with centimetres at 2: Home gives 2,9, and Up from there carries to 3,0. Down
    // borrows back to 2,9, End sets only the millimetres to 0, and the last Ups reach 2,5.
    premi(f->vsMmSup, f->txtCmSup, f->txtMmSup,
          {{Qt::Key_Up, "2", "1"}, {Qt::Key_Home, "2", "9"}, {Qt::Key_Up, "3", "0"}, {Qt::Key_Down, "2", "9"},
           {Qt::Key_PageUp, "3", "0"}, {Qt::Key_PageDown, "2", "9"}, {Qt::Key_End, "2", "0"},
           {Qt::Key_PageUp, "2", "1"}, {Qt::Key_Up, "2", "2"}, {Qt::Key_Up, "2", "3"}, {Qt::Key_Up, "2", "4"},
           {Qt::Key_Up, "2", "5"}});
    if (QTest::currentTestFailed())
        return;
    // The left margin: its sign chosen by Down, its centimetres by Tab.
    QTest::keyClick(f->vsMmSup, Qt::Key_Tab);
    // One Tab from vsMmSup reaches the left margin's sign box.
    QCOMPARE(QApplication::focusWidget(), f->cboSegnoSin);
    // Down picks the next entry, "-", without opening the list.
    QTest::keyClick(f->cboSegnoSin, Qt::Key_Down);
    QCOMPARE(f->cboSegnoSin->currentText(), QStringLiteral("-"));
    QTest::keyClick(f->cboSegnoSin, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Page Up from 0 gives 1 cm on the left margin.
    premi(f->vsCmSin, f->txtCmSin, f->txtMmSin, {{Qt::Key_PageUp, "1", "0"}});
    if (QTest::currentTestFailed())
        return;

    // "Applica e chiudi", by Tab and Return.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Four Tabs from vsCmSin pass txtMmSin, vsMmSin and cmdAnnulla and reach cmdApplica.
    QCOMPARE(QApplication::focusWidget(), f->cmdApplica);
    QTest::keyClick(f->cmdApplica, Qt::Key_Return);
    QTRY_VERIFY(!Finestra::esiste<FrmImposta>() && !Finestra::esiste<FrmImpostaF24>());
    // The left margin is saved as "-1,0" from its sign, 1 cm and 0 mm, and the top as "+2,5", each
    // also stored by part, under the dialog's own section.
    QCOMPARE(a.leggi(QStringLiteral("Cedolarini.ini")),
             "[" + sezione.toLatin1()
                 + "]\r\nSinistro=-1,0\r\nSegno sin.=-\r\nCm sin.=1\r\nMm sin.=0\r\n"
                   "Superiore=+2,5\r\nSegno sup.=+\r\nCm sup.=2\r\nMm sup.=5\r\n");
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

QTEST_MAIN(TestTastiera)
#include "tst_tastiera.moc"
