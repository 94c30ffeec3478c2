/*
 * Exercises the window runtime the program's forms rest on. The first reference to a Finestra
 * subclass through Finestra::istanza creates it, and two globals count its load and unload hooks.
 * The tests check what mostra, scarica, close requests and modal display do to whether the window
 * exists and whether it shows. init zeroes the counters before each test, and each test builds its
 * own Ambiente. Later cases cover a close request that is redirected to a declared way out or
 * refused under a message box or modal window, and how CasellaTesto applies its limit and key hook
 * to typing but not to setText.
 */
#include "ambiente.h"

#include "common/controls.h"
#include "common/window.h"

#include <QPushButton>
#include <QWindow>
#include <QTest>
#include <QTimer>

namespace {

// Incremented only by FrmProva::caricamento, so it counts loads of FrmProva instances and of no
// other window.
int g_caricamenti = 0;
// Incremented only by FrmProva::scaricamento; FrmAltra overrides neither hook, so unloading
// FrmAltra leaves both counters unchanged.
int g_scaricamenti = 0;

class FrmProva : public Finestra
{
public:
    FrmProva() : Finestra(QStringLiteral("frmProva"))
    {
        txtCasella = new CasellaTesto(QStringLiteral("txtCasella"), this);
    }
    CasellaTesto *txtCasella;
    // Has no role in Finestra itself: it shows that state set on one instance survives until
    // scarica and is back to 0 on the next instance.
    int valore = 0;
    using Finestra::uscitaDa;

protected:
    void caricamento() override { ++g_caricamenti; }
    void scaricamento() override { ++g_scaricamenti; }
};

class FrmAltra : public Finestra
{
public:
    FrmAltra() : Finestra(QStringLiteral("frmAltra")) {}
};

// Each call yields the current instance, so after scarica the next call gives a new window in its
// design state, as riferimentoCaricaUnaVolta checks.
FrmProva *frmProva() { return Finestra::istanza<FrmProva>(); }
FrmAltra *frmAltra() { return Finestra::istanza<FrmAltra>(); }

} // namespace

class TestRuntime : public QObject
{
    Q_OBJECT

private slots:
    void init() { g_caricamenti = g_scaricamenti = 0; }

    void riferimentoCaricaUnaVolta()
    {
        Ambiente a;
        QVERIFY(!Finestra::esiste<FrmProva>());
        // Touching a control is enough to create the window, but not to load or show it: it exists
        // afterwards yet stays hidden, and caricamento has not run.
        frmProva()->txtCasella->setText(QStringLiteral("x"));
        QVERIFY(Finestra::esiste<FrmProva>());
        QVERIFY(!frmProva()->isVisible());
        frmProva()->valore = 7;
        // The value set before mostra survives it because the same instance is shown; caricamento
        // runs here, once.
        frmProva()->mostra();
        QCOMPARE(g_caricamenti, 1);
        QCOMPARE(frmProva()->valore, 7);

        frmProva()->scarica();
        QCOMPARE(g_scaricamenti, 1);
        QVERIFY(!Finestra::esiste<FrmProva>());
        // Lets queued events run before the window is referenced again, so the next frmProva()
        // call works on what scarica left.
        lasciaScorrere();
        // A new reference is a new window, from its design state.
        QCOMPARE(frmProva()->valore, 0);
        QCOMPARE(frmProva()->txtCasella->text(), QString());
        QCOMPARE(g_caricamenti, 2);
    }

    void chiusuraConLaCrocetta()
    {
        Ambiente a;
        frmProva()->mostra();
        // A close() from code unloads the window exactly as scarica does.
        frmProva()->close();
        QCOMPARE(g_scaricamenti, 1);
        QVERIFY(!Finestra::esiste<FrmProva>());
    }

    void modaleTornaAlloScaricamento()
    {
        Ambiente a;
        bool dentro = false;
        // The zero-delay timer fires inside mostraModale's own event loop, so it sees the window
        // while modal and unloads it; mostraModale returning at all shows that unloading ends the
        // modal wait.
        QTimer::singleShot(0, [&] {
            dentro = frmProva()->isVisible() && frmProva()->modale();
            frmProva()->scarica();
        });
        frmProva()->mostraModale();
        QVERIFY(dentro);
        QVERIFY(!Finestra::esiste<FrmProva>());
    }

    void fineProgrammaSoloSeDetta()
    {
        Ambiente a;
        frmProva()->mostra();
        PassaAFinestra(frmProva(), frmAltra(), Modo::NonModale);
        lasciaScorrere(20);
        QVERIFY(frmAltra()->isVisible());
        // Not even the last window going ends the program: only its exit does.
        frmAltra()->scarica();
        lasciaScorrere(20);
        QVERIFY(Finestra::caricate().isEmpty());
        // Even with no window left loaded, terminazioni stays 0: only an explicit exit ends the
        // program.
        QCOMPARE(a.applicazione.terminazioni, 0);
    }

    // A close request as the window manager sends it (the title bar's close
    // box, Alt+F4).
    static void chiediChiusura(QWidget *w)
    {
        // QVERIFY here returns only from this helper; the failure is still recorded against the
        // calling test.
        QVERIFY(w->windowHandle());
        w->windowHandle()->close();
    }

    void chiusuraConUscitaPropria_data()
    {
        QTest::addColumn<bool>("visibile");
        QTest::addColumn<bool>("abilitata");
        QTest::newRow("uscita a disposizione") << true << true;
        QTest::newRow("uscita nascosta") << false << true;
        QTest::newRow("uscita disabilitata") << true << false;
    }

    void chiusuraConUscitaPropria()
    {
        QFETCH(bool, visibile);
        QFETCH(bool, abilitata);
        Ambiente a;
        // Parented to the window, so the button lives and dies with it; the clicked connection
        // uses the window as context for the same reason.
        auto *esci = new QPushButton(QStringLiteral("Esci"), frmProva());
        esci->setVisible(visibile);
        esci->setEnabled(abilitata);
        int premuto = 0;
        QObject::connect(esci, &QPushButton::clicked, frmProva(), [&premuto] { ++premuto; });
        // uscitaDa is protected in Finestra and reachable here through the using declaration in
        // FrmProva.
        frmProva()->uscitaDa(esci);
        frmProva()->mostra();
        chiediChiusura(frmProva());
        lasciaScorrere();
        // The request presses the way out, and nothing else: the window goes
        // only where its button takes it.
        QCOMPARE(premuto, visibile && abilitata ? 1 : 0);
        QVERIFY(Finestra::esiste<FrmProva>());
        QVERIFY(frmProva()->isVisible());
        QCOMPARE(g_scaricamenti, 0);
    }

    void chiusuraRifiutataSottoUnMessaggio()
    {
        Ambiente a;
        frmProva()->mostra();
        bool visibileSottoIlBox = false;
        // The hook runs while the box is open, so the close request arrives beneath it and must be
        // refused.
        a.messaggi.mentreAperto = [&](const msg::Richiesta &) {
            chiediChiusura(frmProva());
            lasciaScorrere();
            visibileSottoIlBox = Finestra::esiste<FrmProva>() && frmProva()->isVisible();
        };
        msg::mostra(QStringLiteral("Testo"), QStringLiteral("Titolo"));
        QVERIFY(visibileSottoIlBox);
        QCOMPARE(g_scaricamenti, 0);
        // Once the box has been answered the request goes through again.
        a.messaggi.mentreAperto = {};
        chiediChiusura(frmProva());
        lasciaScorrere();
        QVERIFY(!Finestra::esiste<FrmProva>());
    }

    void chiusuraRifiutataSottoUnaModale()
    {
        Ambiente a;
        frmProva()->mostra();
        bool sotto = false, sopra = false;
        // Runs inside frmAltra's modal loop: a request on the window below is refused, then one on
        // the modal window on top is accepted.
        QTimer::singleShot(0, [&] {
            chiediChiusura(frmProva());
            lasciaScorrere();
            sotto = Finestra::esiste<FrmProva>() && frmProva()->isVisible() && frmAltra()->isVisible();
            // The window on top takes the request.
            chiediChiusura(frmAltra());
            sopra = true;
        });
        frmAltra()->mostraModale();
        // Polled until the timer's lambda has finished its second request.
        QTRY_VERIFY(sopra);
        QVERIFY(sotto);
        QVERIFY(!Finestra::esiste<FrmAltra>());
        QVERIFY(frmProva()->isVisible());
        // Only FrmProva counts unloads, so 0 shows frmProva survived while frmAltra was unloaded.
        QCOMPARE(g_scaricamenti, 0);
    }

    void tastiECasella_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("senza limite") << 0 << "abc" << "ABC";
        QTest::newRow("limite al digitare") << 3 << "abcdef" << "ABC";
        QTest::newRow("maiuscole dal filtro") << 0 << "a1b" << "A1B";
        // '#' is zeroed by alTasto and dropped, the letters are raised: "a#b" becomes "AB".
        QTest::newRow("scartato dal filtro") << 0 << "a#b" << "AB";
    }

    void tastiECasella()
    {
        QFETCH(int, limite);
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        Ambiente a;
        CasellaTesto *c = frmProva()->txtCasella;
        c->impostaLimite(limite);
        // The hook gets the key code by reference: 0 discards the key, and subtracting 32 turns
        // ASCII 'a'..'z' into 'A'..'Z' ('a' is 97, 'A' is 65).
        c->alTasto = [](int &k) {
            if (k == '#')
                k = 0;
            else if (k >= 'a' && k <= 'z')
                k -= 32;
        };
        frmProva()->mostra();
        QTest::keyClicks(c, digitato);
        QCOMPARE(c->text(), atteso);
    }

    void scritturaNonTagliataDalLimite()
    {
        Ambiente a;
        CasellaTesto *c = frmProva()->txtCasella;
        c->impostaLimite(2);
        int cambi = 0;
        connect(c, &QLineEdit::textChanged, [&] { ++cambi; });
        // setText is not cut by the limit of 2: all five characters stay and textChanged fires
        // once.
        c->setText(QStringLiteral("12345"));
        QCOMPARE(c->text(), QStringLiteral("12345"));
        QCOMPARE(cambi, 1);
        // Typing at the limit adds nothing.
        frmProva()->mostra();
        // Typing is still limited: with the text already past the limit, the '6' is refused.
        QTest::keyClicks(c, QStringLiteral("6"));
        QCOMPARE(c->text(), QStringLiteral("12345"));
    }
};

QTEST_MAIN(TestRuntime)
#include "tst_runtime.moc"
