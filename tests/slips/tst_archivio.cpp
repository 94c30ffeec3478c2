/*
 * Tests the fixed-width record engine and the yearly slip archive built on it. It checks the slip
 * layout's field offsets and its 320-byte length, how a text becomes a padded field and is read
 * back, and how a record is encoded and decoded. It also checks how ArchivioAnnuale and
 * schede::FileSchede open, count, read, write, append and delete records. Each test that touches
 * files first builds an Ambiente and goes through its percorso, scrivi and leggi. Records come
 * from schedaProva, whose slips differ by number, so a record out of place shows in the bytes
 * compared.
 */
#include "ambiente.h"
#include "schede_prova.h"

#include "common/recordfile.h"
#include "slips/archivio.h"

#include <QFile>
#include <QTest>

class TestArchivio : public QObject
{
    Q_OBJECT

private slots:
    void tracciatoCedolarino();
    void codificaCampi_data();
    void codificaCampi();
    void esempioDelTracciato();
    void archivioNuovoVuoto();
    void schedaParzialeInCoda();
    void motoreGenerico();
    void soloAnniDiQuattroCifre();
};

// Each offset is the previous one plus that field's width: Intestatario01 at 18 and Intestatario02
// at 52 make a 34-byte holder line, and Ravvedimento at 315 with a total of 320 leaves it 5 bytes.
// Widening any field moves every later offset and the total.
void TestArchivio::tracciatoCedolarino()
{
    const schede::Tracciato &t = SchedaCedolarino::tracciato();
    const QList<QPair<QString, int>> attesi = {
        {"CC", 0}, {"Cifre", 8}, {"CentCifra", 16}, {"Intestatario01", 18}, {"Intestatario02", 52},
        {"Esecutore", 86}, {"Comune", 206}, {"UbiCap", 234}, {"CodFisc", 239}, {"Terreni", 255},
        {"TerreniCent", 262}, {"Aree", 264}, {"AreeCent", 271}, {"Abitazione", 273}, {"AbitazioneCent", 280},
        {"Altri", 282}, {"AltriCent", 289}, {"Detrazione", 291}, {"DetrazioneCent", 297}, {"NumFab", 299},
        {"AnnoImposta", 303}, {"Acconto", 305}, {"Saldo", 310}, {"Ravvedimento", 315},
    };
    // The count is compared before the loop, so a missing or extra field fails here and not as a
    // bad index inside the loop.
    QCOMPARE(t.numeroCampi(), int(attesi.size()));
    for (int i = 0; i < attesi.size(); ++i) {
        QCOMPARE(t.campo(i).nome, attesi.at(i).first);
        QCOMPARE(t.posizione(i), attesi.at(i).second);
    }
    QCOMPARE(t.lunghezza(), 320);
}

// Each row gives the text passed in, the field width, the exact bytes stored and the text read
// back. Blanks are trimmed at both ends but kept inside. Text longer than the width is cut: nine
// digits into 8 bytes keep the first eight. A tab is content, not a blank.
void TestArchivio::codificaCampi_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<QByteArray>("byte");
    QTest::addColumn<QString>("riletto");

    QTest::newRow("blank ai lati") << "  ROSSI  " << 34 << (QByteArray("ROSSI") + QByteArray(29, ' ')) << "ROSSI";
    QTest::newRow("blank interni restano") << " DE  LUCA " << 10 << QByteArray("DE  LUCA  ") << "DE  LUCA";
    QTest::newRow("taglio alla larghezza") << "123456789" << 8 << QByteArray("12345678") << "12345678";
    QTest::newRow("vuoto") << "" << 5 << QByteArray(5, ' ') << "";
    QTest::newRow("solo blank") << "   " << 4 << QByteArray(4, ' ') << "";
    // Each of these 8 characters takes one byte in the stored form, so they fill 8 of the 9 bytes
    // and one blank pads the end; reading back restores the same characters.
    QTest::newRow("windows-1252") << QString::fromUtf8("PERCHÉ €") << 9 << QByteArray("PERCH\xc9 \x80 ") << QString::fromUtf8("PERCHÉ €");
    QTest::newRow("tab non e' un blank") << "\tX" << 3 << QByteArray("\tX ") << "\tX";
}

void TestArchivio::codificaCampi()
{
    QFETCH(QString, testo);
    QFETCH(int, larghezza);
    QFETCH(QByteArray, byte);
    QFETCH(QString, riletto);
    // The two directions are checked separately because riletto differs from testo whenever blanks
    // were trimmed or the text was cut.
    QCOMPARE(schede::campoDaTesto(testo, larghezza), byte);
    QCOMPARE(schede::testoDaCampo(byte), riletto);
}

// Fields left unset are written as blanks: bytes 8 to 205, from Cifre to the end of Esecutore,
// must all be blanks, and decoding such a field gives an empty string, as Cifre shows.
void TestArchivio::esempioDelTracciato()
{
    SchedaCedolarino s;
    s.imposta(QStringLiteral("CC"), QStringLiteral("987"));
    s.imposta(QStringLiteral("Comune"), QStringLiteral("TORINO"));
    s.imposta(QStringLiteral("Acconto"), SchedaCedolarino::vero());
    s.imposta(QStringLiteral("Saldo"), SchedaCedolarino::falso());
    const QByteArray b = s.codifica();
    QCOMPARE(b.size(), 320);
    // Each slice starts at the field's offset in the layout and spans its width: CC 8 bytes,
    // Comune 28, Acconto and Saldo 5 each.
    QCOMPARE(b.mid(0, 8), QByteArray::fromHex("3938372020202020"));
    QCOMPARE(b.mid(206, 28), QByteArray::fromHex("544F52494E4F") + QByteArray(22, ' '));
    QCOMPARE(b.mid(305, 5), QByteArray::fromHex("7665726F20"));
    QCOMPARE(b.mid(310, 5), QByteArray::fromHex("66616C736F"));
    QCOMPARE(b.mid(8, 198), QByteArray(198, ' '));

    SchedaCedolarino letta;
    QVERIFY(letta.decodifica(b));
    QCOMPARE(letta.valore(QStringLiteral("CC")), QStringLiteral("987"));
    // The flag set through vero() decodes as the plain text vero.
    QCOMPARE(letta.valore(QStringLiteral("Acconto")), QStringLiteral("vero"));
    QCOMPARE(letta.valore(QStringLiteral("Cifre")), QString());
}

// The year is trimmed before it names the file, so " 2009 " maps to 2009.ccp. Opening a year that
// has no file creates that file empty, and it stays on disk after chiudi, 0 bytes long.
void TestArchivio::archivioNuovoVuoto()
{
    Ambiente a;
    ArchivioAnnuale archivio(QStringLiteral(" 2009 "));
    QCOMPARE(archivio.percorso(), a.percorso(QStringLiteral("2009.ccp")));
    QVERIFY(archivio.apri());
    QCOMPARE(archivio.numeroSchede(), 0);
    archivio.chiudi();
    QVERIFY(QFile::exists(a.percorso(QStringLiteral("2009.ccp"))));
    QCOMPARE(QFileInfo(a.percorso(QStringLiteral("2009.ccp"))).size(), 0);
}

// A 60-byte tail that is not a whole record is left out of the count: 2 × 320 + 60 = 700 bytes
// give 2 records. aggiungi writes record 3 at byte 640, over the tail and not after it, so the
// file ends at 960 bytes.
void TestArchivio::schedaParzialeInCoda()
{
    Ambiente a;
    const QByteArray coda(60, 'Z');
    a.scrivi(QStringLiteral("2009.ccp"), archivioProva(2) + coda);
    ArchivioAnnuale archivio(QStringLiteral("2009"));
    QVERIFY(archivio.apri());
    QCOMPARE(archivio.numeroSchede(), 2);
    QByteArray r;
    // Record numbers start at 1, so with two records number 3 is refused even though 60 bytes
    // follow the second.
    QVERIFY(!archivio.leggi(3, &r));
    QVERIFY(archivio.leggi(2, &r));
    QCOMPARE(r, schedaProva(2));
    QVERIFY(!archivio.scrivi(4, schedaProva(9))); // nothing beyond count + 1
    // Appending, unlike scrivi(4), is allowed: the count is now 3.
    QVERIFY(archivio.aggiungi(schedaProva(3)));
    archivio.chiudi();
    QCOMPARE(a.leggi(QStringLiteral("2009.ccp")), archivioProva(3)); // record 3 at byte 640, 960 bytes
}

// The engine knows nothing of slips: any layout, any record length.
void TestArchivio::motoreGenerico()
{
    Ambiente a;
    // Widths 34 and 815 give 849-byte records. The layout is static so the lambda below can use it
    // without a capture.
    static const schede::Tracciato tracciato{{QStringLiteral("Nome"), 34}, {QStringLiteral("Not"), 815}};
    auto scheda = [](const QString &nome) {
        schede::Scheda s(tracciato);
        s.imposta(QStringLiteral("Nome"), nome);
        s.imposta(QStringLiteral("Not"), QStringLiteral("note di ") + nome);
        return s.codifica();
    };
    QCOMPARE(tracciato.lunghezza(), 849);
    a.scrivi(QStringLiteral("Intestatari.idb"), scheda("A") + scheda("B") + scheda("C"));
    // A copy that an older version left under a fixed name is not ours to
    // open or remove.
    a.scrivi(QStringLiteral("Intestatari.tmp"), QByteArray(849 * 7, 'x'));

    // FileSchede knows only the record length. elimina(2) closes the gap, so the file shrinks from
    // 3 × 849 to 2 × 849 bytes, and the .tmp file of the same base name must stay byte for byte.
    schede::FileSchede file(a.percorso(QStringLiteral("Intestatari.idb")), tracciato.lunghezza());
    QVERIFY(file.apri());
    QCOMPARE(file.numeroSchede(), 3);
    QVERIFY(file.elimina(2));
    QCOMPARE(a.leggi(QStringLiteral("Intestatari.idb")), scheda("A") + scheda("C"));
    QCOMPARE(a.voci(), (QStringList{"Intestatari.idb", "Intestatari.tmp"}));
    QCOMPARE(a.leggi(QStringLiteral("Intestatari.tmp")), QByteArray(849 * 7, 'x'));

    // A second FileSchede reopens the file to show the deletion reached the disk: the old third
    // record is now number 2.
    schede::FileSchede di_nuovo(a.percorso(QStringLiteral("Intestatari.idb")), tracciato.lunghezza());
    QVERIFY(di_nuovo.apri());
    schede::Scheda s(tracciato);
    QVERIFY(di_nuovo.leggi(2, &s));
    QCOMPARE(s.valore(QStringLiteral("Not")), QStringLiteral("note di C"));
    QVERIFY(!di_nuovo.elimina(3)); // outside 1..count: nothing changes
    QCOMPARE(a.leggi(QStringLiteral("Intestatari.idb")), scheda("A") + scheda("C"));
}

// Only exactly four ASCII digits name a year. An empty year, three or five characters, a letter, a
// path, full-width digits and a leading tab are all refused by apri and leave the count at 0.
// Blanks are trimmed, as archivioNuovoVuoto shows, but a tab is not.
void TestArchivio::soloAnniDiQuattroCifre()
{
    Ambiente a;
    for (const QString &anno : {QString(), QStringLiteral("209"), QStringLiteral("20091"), QStringLiteral("20a9"),
                                QStringLiteral("../9"), QString::fromUtf8("２００９"), QStringLiteral("\t2009")}) {
        ArchivioAnnuale archivio(anno);
        QVERIFY2(!archivio.apri(), qPrintable(anno));
        QCOMPARE(archivio.numeroSchede(), 0);
    }
    // Hidden files are listed too, so any file a refused year had created would show here.
    QCOMPARE(QDir(a.cartella()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(ArchivioAnnuale::annoValido(QStringLiteral("0999")));
}

QTEST_MAIN(TestArchivio)
#include "tst_archivio.moc"
