/*
 * Tests FrmSetNumPreven's decimal-separator check against the simulated locale and message queue
 * of Ambiente. Each test first sets the locale's decimal and thousands separators and whether a
 * change to each is refused, then queues answers for the boxes. After clicking cmdSeparatore it
 * reads back the box titles shown, the beeps, the separators afterwards and whether the window is
 * still open. A comma passes with one box; any other decimal separator brings a Yes/No question
 * about switching to comma with dot for thousands, and the answer, or a refused change, picks the
 * closing box.
 */
#include "ambiente.h"
#include "aiuti.h"

#include "shell/frmhelpform.h"
#include "shell/frmsetnumpreven.h"

#include <QTest>

class TestSeparatore : public QObject
{
    Q_OBJECT

private slots:
    void controllo_data();
    void controllo();
    void noEPoiDiNuovo();
    void guidaEChiudi();
};

namespace {
// Titles of the closing boxes; the question box has an empty title, hence the QString() leading
// each two-box row.
const QString kCorretto = QStringLiteral("Controllo impostazioni separatore decimale");
const QString kAnnullata = QStringLiteral("Operazione annullata");
const QString kTerminata = QStringLiteral("Operazione terminata");
const QString kImpossibile = QStringLiteral("Impossibile modificare il separatore decimale");
}

void TestSeparatore::controllo_data()
{
    QTest::addColumn<QString>("decimale");
    QTest::addColumn<bool>("risposta");
    QTest::addColumn<bool>("rifiutaDecimale");
    QTest::addColumn<bool>("rifiutaMigliaia");
    QTest::addColumn<QStringList>("titoli");     // titles of the boxes shown, in order
    QTest::addColumn<QString>("decimaleDopo");
    QTest::addColumn<QString>("migliaiaDopo");
    QTest::addColumn<bool>("aperta");
    QTest::addColumn<int>("beep");

    // With a comma, only kCorretto appears and the window closes with no beep. With "." or "dec"
    // answered Si, the separators become "," and "." and the window closes after one beep.
    // Answered No, they stay and the window stays open with two beeps. A refused change leaves "."
    // and " " with one beep.
    QTest::newRow("virgola") << "," << true << false << false << QStringList{kCorretto} << "," << " " << false << 0;
    QTest::newRow("punto, Si") << "." << true << false << false << QStringList{QString(), kTerminata} << "," << "."
                               << false << 1;
    QTest::newRow("piu caratteri, Si") << "dec" << true << false << false << QStringList{QString(), kTerminata}
                                       << "," << "." << false << 1;
    QTest::newRow("punto, No") << "." << false << false << false << QStringList{QString(), kAnnullata} << "." << " "
                               << true << 2;
    QTest::newRow("decimale rifiutato") << "." << true << true << false << QStringList{QString(), kImpossibile}
                                        << "." << " " << true << 1;
    // Even when only the thousands change is refused, the decimal separator ends up "." again, not
    // ",".
    QTest::newRow("migliaia rifiutate: torna il decimale")
        << "." << true << false << true << QStringList{QString(), kImpossibile} << "." << " " << true << 1;
}

void TestSeparatore::controllo()
{
    QFETCH(QString, decimale);
    QFETCH(bool, risposta);
    QFETCH(bool, rifiutaDecimale);
    QFETCH(bool, rifiutaMigliaia);
    QFETCH(QStringList, titoli);
    QFETCH(QString, decimaleDopo);
    QFETCH(QString, migliaiaDopo);
    QFETCH(bool, aperta);
    QFETCH(int, beep);
    Ambiente a;
    a.locale.decimale = decimale;
    a.locale.migliaia = QStringLiteral(" ");
    a.locale.rifiutaDecimale = rifiutaDecimale;
    a.locale.rifiutaMigliaia = rifiutaMigliaia;
    a.messaggi.accoda(risposta ? msg::Risposta::Si : msg::Risposta::No);

    FrmSetNumPreven *f = frmSetNumPreven();
    f->mostra();
    QTest::mouseClick(f->cmdSeparatore, Qt::LeftButton);
    lasciaScorrere();

    QStringList visti;
    for (const msg::Richiesta &r : a.messaggi.mostrati)
        visti << r.titolo;
    QCOMPARE(visti, titoli);
    // Only rows with a question check its opening and closing text, exclamation icon, Yes/No
    // buttons and beep.
    if (titoli.size() > 1) {
        const msg::Richiesta &d = a.messaggi.mostrati.first();
        QVERIFY(d.testo.startsWith(QStringLiteral("E' stato rilevato che il computer su cui si lavora utilizza il "
                                                  "punto anziché la virgola come separatore decimale.\r\n\r\n")));
        QVERIFY(d.testo.endsWith(QStringLiteral("\r\n\r\nSi desidera effettuare la modifica?")));
        QCOMPARE(d.icona, msg::Icona::Esclamazione);
        QCOMPARE(d.pulsanti, msg::Pulsanti::SiNo);
        QVERIFY(d.beep);
    }
    QCOMPARE(a.messaggi.beeps, beep);
    QCOMPARE(a.locale.decimale, decimaleDopo);
    QCOMPARE(a.locale.migliaia, migliaiaDopo);
    QCOMPARE(Finestra::esiste<FrmSetNumPreven>(), aperta);
    // The refusal box is critical and silent, so the one beep in those rows comes from the
    // question.
    if (a.messaggi.ultimo().titolo == kImpossibile) {
        QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Critica);
        QVERIFY(!a.messaggi.ultimo().beep);
    }
}

void TestSeparatore::noEPoiDiNuovo()
{
    Ambiente a;
    a.locale.decimale = QStringLiteral(".");
    // The answers are used in order: No to the first question, Ok to its Operazione annullata box,
    // Si to the second question. Two clicks therefore give four boxes ending in Operazione
    // terminata; the second click works because No leaves the window open.
    a.messaggi.accoda(msg::Risposta::No);
    a.messaggi.accoda(msg::Risposta::Ok);
    a.messaggi.accoda(msg::Risposta::Si);
    FrmSetNumPreven *f = frmSetNumPreven();
    f->mostra();
    QTest::mouseClick(f->cmdSeparatore, Qt::LeftButton);
    QTest::mouseClick(f->cmdSeparatore, Qt::LeftButton);
    lasciaScorrere();
    QCOMPARE(a.messaggi.mostrati.size(), 4);
    QCOMPARE(a.messaggi.ultimo().titolo, kTerminata);
    // Checked again, the separator is now right.
    frmSetNumPreven()->controlla();
    QCOMPARE(a.messaggi.ultimo().titolo, kCorretto);
}

void TestSeparatore::guidaEChiudi()
{
    Ambiente a;
    FrmSetNumPreven *f = frmSetNumPreven();
    f->mostra();
    bool vista = false;
    // The help must show the separator topic in three paragraphs split by a blank line. Closing it
    // must leave FrmSetNumPreven open, and cmdChiudi then closes that window with no box shown.
    quandoAperta([&vista] {
        FrmHelpForm *h = frmHelpForm();
        vista = h->lblTitolo->text() == QStringLiteral("Impostazione del separatore decimale")
                && h->txtTesto->testo().split(QStringLiteral("\r\n\r\n")).size() == 3;
        h->close();
    });
    QTest::mouseClick(f->cmdGuida, Qt::LeftButton);
    QTRY_VERIFY(vista);
    QVERIFY(Finestra::esiste<FrmSetNumPreven>());
    QTest::mouseClick(f->cmdChiudi, Qt::LeftButton);
    QVERIFY(!Finestra::esiste<FrmSetNumPreven>());
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

QTEST_MAIN(TestSeparatore)
#include "tst_separatore.moc"
