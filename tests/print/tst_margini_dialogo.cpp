// The pieces shared by the print dialogs: the margin texts, the printer
// choice and the dialog set-up.

#include "ambiente.h"

#include "common/window.h"
#include "print/dialogostampa.h"
#include "print/margini.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

namespace {

// A bare window holding a printer combo and two margin labels, the three widgets
// PreparaDialogoStampa fills, so that function can be driven without a real print dialog.
class DialogoProva : public Finestra
{
public:
    DialogoProva() : Finestra(QStringLiteral("dlgProva"))
    {
        // Each widget is parented to the window, so it goes away when the window is destroyed.
        cbo = new QComboBox(this);
        sin = new QLabel(this);
        sup = new QLabel(this);
    }
    QComboBox *cbo;
    QLabel *sin;
    QLabel *sup;
};

} // namespace

class TstMarginiDialogo : public QObject
{
    Q_OBJECT

private slots:
    void centimetri_data();
    void centimetri();
    void valoreMargine();
    void selezionaStampante();
    void preparaDialogo();
    void preparaDialogoSenzaCorrente();
    void preparaDialogoSenzaStampanti();
};

// Each row pairs a margin text with the centimetres it must read as. The accepted form is an
// optional sign, one or two digits, then optionally a comma and one or two digits. Every other
// text reads as 0, including a point, a lone comma and an exponent.
void TstMarginiDialogo::centimetri_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<double>("cm");
    QTest::newRow("+1,5") << "+1,5" << 1.5;
    QTest::newRow("+1,50") << "+1,50" << 1.5;
    QTest::newRow("+1,15") << "+1,15" << 1.15;
    QTest::newRow("+0,10") << "+0,10" << 0.1;
    QTest::newRow("-0,5") << "-0,5" << -0.5;
    QTest::newRow("-2,0") << "-2,0" << -2.0;
    QTest::newRow("+0,0") << "+0,0" << 0.0;
    QTest::newRow("-99,99") << "-99,99" << -99.99;
    QTest::newRow("no sign") << "3,25" << 3.25;
    QTest::newRow("whole") << "+2" << 2.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("point") << "+1.5" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("sign only") << "+" << 0.0;
    QTest::newRow("comma only") << "+1," << 0.0;
    QTest::newRow("thousands") << "1.000,5" << 0.0;
    QTest::newRow("two signs") << "+-1,5" << 0.0;
    // Margins no dialog could set, from a file edited by hand.
    QTest::newRow("three digits") << "+100,5" << 0.0;
    // 255 characters in all: the sign plus 254 nines.
    QTest::newRow("255 digits") << "+" + QString(254, QLatin1Char('9')) << 0.0;
    QTest::newRow("three decimals") << "+1,125" << 0.0;
    QTest::newRow("power of ten") << "1e2" << 0.0;
}

void TstMarginiDialogo::centimetri()
{
    QFETCH(QString, testo);
    QFETCH(double, cm);
    Ambiente amb;
    // The same reading with the comma and with the point as decimal separator.
    for (const QString &sep : {QStringLiteral(","), QStringLiteral(".")}) {
        // The thousands separator is always the other mark. "+1.5" still reads 0 when the point is
        // the locale's decimal, and "1.000,5" still reads 0 when the point groups thousands, so
        // the comma comes from the format and not from the locale.
        amb.locale.decimale = sep;
        amb.locale.migliaia = sep == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
        QCOMPARE(CentimetriMargine(testo), cm);
    }
}

void TstMarginiDialogo::valoreMargine()
{
    // The sign, the centimetres and the millimetres are joined around a comma, with the spaces of
    // each part trimmed, as the second call shows.
    QCOMPARE(ValoreMargine(QStringLiteral("+"), QStringLiteral("1"), QStringLiteral("5")), QStringLiteral("+1,5"));
    QCOMPARE(ValoreMargine(QStringLiteral(" - "), QStringLiteral(" 0 "), QStringLiteral("25 ")), QStringLiteral("-0,25"));
    // A round trip: 1 and 15 make "+1,15", which reads back as 1.15.
    QCOMPARE(CentimetriMargine(ValoreMargine(QStringLiteral("+"), QStringLiteral("1"), QStringLiteral("15"))), 1.15);
}

void TstMarginiDialogo::selezionaStampante()
{
    Ambiente amb;
    // "Ufficio" is listed twice for the duplicate check, and "Laser" against "laser2" tests case
    // and partial matches.
    amb.stampa.nomi = {QStringLiteral("Laser"), QStringLiteral("Ufficio"), QStringLiteral("Ufficio"),
                       QStringLiteral("laser2")};
    amb.stampa.nomePredefinita = QStringLiteral("Laser");
    stampa::Stampante &st = stampa::stampante();

    QVERIFY(SelezionaStampante(QStringLiteral("Ufficio")));
    QCOMPARE(st.corrente(), QStringLiteral("Ufficio"));
    // Case counts, and no partial match.
    QVERIFY(!SelezionaStampante(QStringLiteral("LASER")));
    QVERIFY(!SelezionaStampante(QStringLiteral("laser")));
    // A failed selection returns false and leaves the current printer as it was.
    QVERIFY(!SelezionaStampante(QString()));
    QCOMPARE(st.corrente(), QStringLiteral("Ufficio"));
    QVERIFY(SelezionaStampante(QStringLiteral("laser2")));
    QCOMPARE(st.corrente(), QStringLiteral("laser2"));

    // Duplicates: the print goes to the first of the two entries.
    QVERIFY(SelezionaStampante(QStringLiteral("Ufficio")));
    // One printed line and a finished document make one recorded operation, whose printer shows
    // which entry was used.
    st.stampa(QStringLiteral("a"));
    QVERIFY(st.fineDocumento());
    QCOMPARE(amb.stampa.operazioni.first().stampante, QStringLiteral("Ufficio"));

    amb.stampa.nomi.clear();
    // With no printers listed, no name can be selected.
    QVERIFY(!SelezionaStampante(QStringLiteral("Ufficio")));
}

void TstMarginiDialogo::preparaDialogo()
{
    Ambiente amb;
    amb.stampa.nomi = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    amb.stampa.nomePredefinita = QStringLiteral("B");
    // [Margini F24] holds Sinistro only, so Superiore is missing there. The spaces around " +1,5 "
    // are trimmed when read.
    amb.scrivi(QStringLiteral("Cedolarini.ini"),
               "[Margini F24]\r\nSinistro=+9,9\r\n[Margini]\r\nSinistro= +1,5 \r\nSuperiore=-0,5\r\n");

    auto *d = Finestra::istanza<DialogoProva>();
    // The combo takes the names in their order, and the default printer "B" is selected.
    QVERIFY(PreparaDialogoStampa(d, d->cbo, d->sin, d->sup, margini::kSezione));
    QCOMPARE(d->cbo->count(), 3);
    QCOMPARE(d->cbo->itemText(2), QStringLiteral("C"));
    QCOMPARE(d->cbo->currentText(), QStringLiteral("B"));
    QCOMPARE(d->sin->text(), QStringLiteral("+1,5"));
    QCOMPARE(d->sup->text(), QStringLiteral("-0,5"));

    // The F24 section, and a key that is missing.
    QVERIFY(PreparaDialogoStampa(d, d->cbo, d->sin, d->sup, margini::kSezioneF24));
    // A second call does not add the names again: the count stays 3.
    QCOMPARE(d->cbo->count(), 3);
    QCOMPARE(d->sin->text(), QStringLiteral("+9,9"));
    // A missing key leaves its label empty.
    QCOMPARE(d->sup->text(), QString());

    // Without a settings file both labels are empty; the printer chosen with
    // SelezionaStampante is the one selected.
    QFile::remove(amb.percorso(QStringLiteral("Cedolarini.ini")));
    QVERIFY(SelezionaStampante(QStringLiteral("C")));
    // The printer chosen with SelezionaStampante wins over the default "B".
    QVERIFY(PreparaDialogoStampa(d, d->cbo, d->sin, d->sup, margini::kSezione));
    QCOMPARE(d->cbo->currentText(), QStringLiteral("C"));
    QCOMPARE(d->sin->text(), QString());
    QCOMPARE(d->sup->text(), QString());
    QVERIFY(amb.messaggi.mostrati.isEmpty());
    QVERIFY(Finestra::esiste<DialogoProva>());
}

void TstMarginiDialogo::preparaDialogoSenzaCorrente()
{
    Ambiente amb;
    amb.stampa.nomi = {QStringLiteral("A"), QStringLiteral("B")};
    amb.stampa.nomePredefinita = QStringLiteral("Scollegata");
    auto *d = Finestra::istanza<DialogoProva>();
    // The default printer is not among the names, so the first entry is selected and no message is
    // shown.
    QVERIFY(PreparaDialogoStampa(d, d->cbo, d->sin, d->sup, margini::kSezione));
    QCOMPARE(d->cbo->currentText(), QStringLiteral("A"));
    QVERIFY(amb.messaggi.mostrati.isEmpty());
}

void TstMarginiDialogo::preparaDialogoSenzaStampanti()
{
    Ambiente amb;
    amb.stampa.nomi.clear();
    amb.stampa.nomePredefinita.clear();
    auto *d = Finestra::istanza<DialogoProva>();
    // With no printers the call returns false, shows one critical message with only Ok, and
    // destroys the window it was given.
    QVERIFY(!PreparaDialogoStampa(d, d->cbo, d->sin, d->sup, margini::kSezione));
    QCOMPARE(amb.messaggi.mostrati.size(), 1);
    const msg::Richiesta &r = amb.messaggi.ultimo();
    QCOMPARE(r.testo, QStringLiteral("Accertarsi che la stampante sia collegata al computer e che sia configurata correttamente."));
    QCOMPARE(r.titolo, QStringLiteral("Impossibile eseguire la stampa"));
    QCOMPARE(r.icona, msg::Icona::Critica);
    QCOMPARE(r.pulsanti, msg::Pulsanti::Ok);
    QVERIFY(!Finestra::esiste<DialogoProva>());
}

QTEST_MAIN(TstMarginiDialogo)
#include "tst_margini_dialogo.moc"
