#include "ambiente.h"

#include "common/controls.h"
#include "common/window.h"

#include <QtTest>

namespace {

int g_caricamenti = 0;
int g_scaricamenti = 0;

class FrmProva : public Finestra
{
public:
    FrmProva() : Finestra(QStringLiteral("frmProva"))
    {
        txtCasella = new CasellaTesto(QStringLiteral("txtCasella"), this);
    }
    CasellaTesto *txtCasella;
    int valore = 0;

protected:
    void caricamento() override { ++g_caricamenti; }
    void scaricamento() override { ++g_scaricamenti; }
};

class FrmAltra : public Finestra
{
public:
    FrmAltra() : Finestra(QStringLiteral("frmAltra")) {}
};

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
        frmProva()->txtCasella->setText(QStringLiteral("x"));
        QVERIFY(Finestra::esiste<FrmProva>());
        QVERIFY(!frmProva()->isVisible());
        frmProva()->valore = 7;
        frmProva()->mostra();
        QCOMPARE(g_caricamenti, 1);
        QCOMPARE(frmProva()->valore, 7);

        frmProva()->scarica();
        QCOMPARE(g_scaricamenti, 1);
        QVERIFY(!Finestra::esiste<FrmProva>());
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
        frmProva()->close();
        QCOMPARE(g_scaricamenti, 1);
        QVERIFY(!Finestra::esiste<FrmProva>());
    }

    void modaleTornaAlloScaricamento()
    {
        Ambiente a;
        bool dentro = false;
        QTimer::singleShot(0, [&] {
            dentro = frmProva()->isVisible() && frmProva()->modale();
            frmProva()->scarica();
        });
        frmProva()->mostraModale();
        QVERIFY(dentro);
        QVERIFY(!Finestra::esiste<FrmProva>());
    }

    void fineProgrammaSenzaFinestre()
    {
        Ambiente a;
        frmProva()->mostra();
        // One window taking another's place does not end the program.
        PassaAFinestra(frmProva(), frmAltra(), Modo::NonModale);
        lasciaScorrere(20);
        QCOMPARE(a.applicazione.terminazioni, 0);
        QVERIFY(frmAltra()->isVisible());
        frmAltra()->scarica();
        lasciaScorrere(20);
        QCOMPARE(a.applicazione.terminazioni, 1);
    }

    void tastiECasella_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("senza limite") << 0 << "abc" << "ABC";
        QTest::newRow("limite al digitare") << 3 << "abcdef" << "ABC";
        QTest::newRow("maiuscole dal filtro") << 0 << "a1b" << "A1B";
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
        c->setText(QStringLiteral("12345"));
        QCOMPARE(c->text(), QStringLiteral("12345"));
        QCOMPARE(cambi, 1);
        // Typing at the limit adds nothing.
        frmProva()->mostra();
        QTest::keyClicks(c, QStringLiteral("6"));
        QCOMPARE(c->text(), QStringLiteral("12345"));
    }
};

QTEST_MAIN(TestRuntime)
#include "tst_runtime.moc"
