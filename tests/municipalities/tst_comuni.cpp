// The municipality list: the six fillers, the facts every entry obeys, the
// name order, the list box fill and the picker's search.
#include "municipalities/comuni.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace quorvale;

namespace {

using Filler = void (*)(QStringList &);
// The index of each filler is the filler column of fillers_data. Run in this order, the fillers
// produce the whole name-ordered list.
const Filler riempitori[] = {CaricaComuniAB, CaricaComuniC, CaricaComuniDM,
                          CaricaComuniNP, CaricaComuniQS, CaricaComuniTZ};

// Each filler appends, so the result is the six blocks one after another: 1022 + 1497 + 2056 +
// 1024 + 1537 + 965 = 8101 entries.
QStringList tutteLeVoci()
{
    QStringList voci;
    for (Filler f : riempitori)
        f(voci);
    return voci;
}

// The name: everything between the ", " after the code and the last blank.
QString nome(const QString &voce)
{
    // Skips the 4-character code and ", " (6 characters) and drops the blank and the 2-letter
    // province (3 characters). For example, "E712, LU AL" has 11 characters, and mid(6, 2) gives
    // "LU".
    return voce.mid(6, voce.size() - 9);
}

QString senzaApostrofiETrattini(QString s)
{
    // Takes a copy and removes every apostrophe and hyphen from it.
    return s.remove(QLatin1Char('\'')).remove(QLatin1Char('-'));
}

// Name order: by character code with apostrophes and hyphens dropped, a prefix
// first; then by the names as written; then by the lower code.
bool precede(const QString &a, const QString &b)
{
    const QString na = nome(a), nb = nome(b);
    // A case-sensitive compare goes by UTF-16 code. A blank (0x20) and a full stop (0x2E) sort
    // before letters, so "ACI SANT'ANTONIO" comes before "ACIREALE". "PONTREMOLI" comes before
    // "PONTSAINTMARTIN" because R comes before S.
    const int c = QString::compare(senzaApostrofiETrattini(na), senzaApostrofiETrattini(nb),
                                   Qt::CaseSensitive);
    if (c != 0)
        return c < 0;
    // Reached only when the names differ only in apostrophes or hyphens. The plain prefix comes
    // first, so "PATERNO" precedes "PATERNO'".
    if (na != nb)
        return na < nb;
    // For identical names the lower code wins and the province is never compared: C337 CASTRO BG
    // precedes M261 CASTRO LE.
    return a.left(4) < b.left(4);
}

} // namespace

class TstComuni : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fillers_data();
    void fillers();
    void formatoDelleVoci();
    void codiciEVociUnici();
    void ordineDeiNomi_data();
    void ordineDeiNomi();
    void ordineDellaLista();
    void vociAlLoroPosto_data();
    void vociAlLoroPosto();
    void listaComuni();
    void ricerca_data();
    void ricerca();
    void ricercaSuListaVuota();

private:
    QStringList voci;
};

void TstComuni::initTestCase()
{
    // Built once and shared by every test. Each filler's first and last entry mark the block
    // boundaries listed in vociAlLoroPosto_data, for example 1022/1023 and 2519/2520.
    voci = tutteLeVoci();
    QCOMPARE(voci.size(), 8101);
}

void TstComuni::fillers_data()
{
    QTest::addColumn<int>("filler");
    QTest::addColumn<int>("quante");
    QTest::addColumn<QString>("prima");
    QTest::addColumn<QString>("ultima");
    QTest::addColumn<QString>("iniziali");
    QTest::addColumn<int>("voci_BZ");
    // The number of entries whose code is lower than the code before it. The list follows name
    // order, so its codes do not rise steadily.
    QTest::addColumn<int>("codiciInDiscesa");
    QTest::addColumn<int>("province");

    QTest::newRow("AB") << 0 << 1022 << "A001, ABANO TERME PD" << "B309, BUTTRIO UD"
                        << "AB" << 13 << 63 << 100;
    QTest::newRow("C") << 1 << 1497 << "B320, CA' D'ANDREA CR" << "D239, CUVIO VA"
                       << "C" << 14 << 151 << 102;
    QTest::newRow("DM") << 2 << 2056 << "D243, DAIANO TN" << "F833, MUZZANO BI"
                        << "DEFGHIJLM" << 28 << 154 << 103;
    QTest::newRow("NP") << 3 << 1024 << "F835, NAGO-TORBOLE TN" << "H096, PUTIGNANO BA"
                        << "NOP" << 15 << 98 << 100;
    QTest::newRow("QS") << 4 << 1537 << "H097, QUADRELLE AV" << "L020, SUZZARA MN"
                        << "QRS" << 25 << 220 << 101;
    QTest::newRow("TZ") << 5 << 965 << "L022, TACENO LC" << "M204, ZUNGRI VV"
                        << "TUVZ" << 21 << 114 << 98;
}

// Each filler appends its own entries after what the list already holds.
void TstComuni::fillers()
{
    QFETCH(int, filler);
    QFETCH(int, quante);
    QFETCH(QString, prima);
    QFETCH(QString, ultima);
    QFETCH(QString, iniziali);
    QFETCH(int, voci_BZ);
    QFETCH(int, codiciInDiscesa);
    QFETCH(int, province);

    // The entry already present proves that the filler appends without clearing the list.
    QStringList lista{QStringLiteral("gia' presente")};
    riempitori[filler](lista);
    QCOMPARE(lista.size(), 1 + quante);
    QCOMPARE(lista.first(), QStringLiteral("gia' presente"));
    QCOMPARE(lista.at(1), prima);
    QCOMPARE(lista.last(), ultima);
    lista.removeFirst();

    // Every name begins with one of the filler's letters, and each letter occurs.
    QSet<QChar> visteIniziali;
    for (const QString &v : lista) {
        QVERIFY2(iniziali.contains(nome(v).at(0)), qPrintable(v));
        visteIniziali.insert(nome(v).at(0));
    }
    // Every letter listed must occur, so all nine of "DEFGHIJLM" must begin some name.
    QCOMPARE(visteIniziali.size(), iniziali.size());

    int bz = 0, discese = 0;
    QSet<QString> sigle;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        // The bool adds 0 or 1. The six BZ counts total 116, the number of second names that
        // formatoDelleVoci finds.
        bz += lista.at(i).endsWith(QLatin1String(" BZ"));
        if (i > 0 && lista.at(i).left(4) < lista.at(i - 1).left(4))
            ++discese;
        sigle.insert(lista.at(i).right(2));
    }
    QCOMPARE(bz, voci_BZ);
    QCOMPARE(discese, codiciInDiscesa);
    QCOMPARE(sigle.size(), province);
}

void TstComuni::formatoDelleVoci()
{
    // Code, ", ", a name of capitals, blanks, apostrophes, hyphens and full
    // stops that begins with a letter, one blank, the province.
    static const QRegularExpression formato(
        QStringLiteral("^[A-Z][0-9]{3}, [A-Z][A-Z' .-]*[A-Z'.] [A-Z]{2}$"));
    // An apostrophe follows a letter and comes before a letter, a blank, a
    // hyphen or the end of the name.
    static const QRegularExpression apostrofoFuoriPosto(QStringLiteral("(^|[^A-Z])'|'[^A-Z -]"));
    // A hyphen joins two parts with no blank on either side.
    static const QRegularExpression trattinoUnito(QStringLiteral("(?<=[A-Z'])-(?=[A-Z])"));
    // The German name of a BZ entry, between two full stops, ends the name.
    static const QRegularExpression secondoNome(
        QStringLiteral("^[A-Z][A-Z' -]*[A-Z'] \\.[A-Z][A-Z ]*[A-Z]\\.$"));

    // piuCorta starts at 100, above any entry, since names have at most 45 characters and so
    // entries at most 6 + 45 + 3 = 54.
    int piuCorta = 100, piuLunga = 0, conSecondoNome = 0, trattiniSpaziati = 0;
    QSet<QString> sigle;
    for (const QString &v : std::as_const(voci)) {
        const QString n = nome(v);
        QVERIFY2(formato.match(v).hasMatch(), qPrintable(v));
        QVERIFY2(!v.contains(QLatin1String("  ")), qPrintable(v));
        QVERIFY2(n.size() <= 45, qPrintable(v));
        piuCorta = qMin(piuCorta, int(v.size()));
        piuLunga = qMax(piuLunga, int(v.size()));
        sigle.insert(v.right(2));

        QVERIFY2(!apostrofoFuoriPosto.match(n).hasMatch(), qPrintable(v));

        if (n.contains(QLatin1Char('-'))) {
            if (n.contains(QLatin1String(" - "))) {
                ++trattiniSpaziati;
                QCOMPARE(v, QStringLiteral("E167, GRESSONEY - LA - TRINITE' AO"));
            } else {
                // Every hyphen in the name must be a joined one: the total count of hyphens must
                // equal the lookaround matches.
                QCOMPARE(n.count(QLatin1Char('-')), n.count(trattinoUnito));
            }
        }

        const bool bz = v.endsWith(QLatin1String(" BZ"));
        // A full stop occurs only in BZ names, and every BZ name has one.
        QCOMPARE(n.contains(QLatin1Char('.')), bz);
        if (bz) {
            QVERIFY2(secondoNome.match(n).hasMatch(), qPrintable(v));
            ++conSecondoNome;
        }
    }
    QCOMPARE(piuCorta, 11);
    QCOMPARE(piuLunga, 54);
    QCOMPARE(conSecondoNome, 116);
    QCOMPARE(trattiniSpaziati, 1);
    QCOMPARE(sigle.size(), 103);
}

void TstComuni::codiciEVociUnici()
{
    QSet<QString> codici, testi;
    for (const QString &v : std::as_const(voci)) {
        // Codes are unique, and so are whole entries.
        QVERIFY2(!codici.contains(v.left(4)), qPrintable(v));
        QVERIFY2(!testi.contains(v), qPrintable(v));
        codici.insert(v.left(4));
        testi.insert(v);
    }
}

// The comparator itself, on the pairs whose order the rule is meant to settle.
void TstComuni::ordineDeiNomi_data()
{
    QTest::addColumn<QString>("prima");
    QTest::addColumn<QString>("dopo");

    // In each row the first entry must precede the second and not the reverse.
    QTest::newRow("blank before a letter") << "A029, ACI SANT'ANTONIO CT" << "A028, ACIREALE CT";
    QTest::newRow("full stop before a letter") << "A952, BOLZANO .BOZEN. BZ"
                                               << "A953, BOLZANO NOVARESE NO";
    QTest::newRow("hyphen dropped") << "G870, PONTREMOLI MS" << "G854, PONT-SAINT-MARTIN AO";
    QTest::newRow("apostrophe dropped") << "D505, FARRA DI SOLIGO TV" << "D504, FARRA D'ISONZO GO";
    QTest::newRow("prefix first") << "A158, ALBIANO TN" << "A157, ALBIANO D'IVREA TO";
    QTest::newRow("no apostrophe first") << "M269, PATERNO PZ" << "G371, PATERNO' CT";
    QTest::newRow("same name, lower code") << "H753, SAMONE TO" << "H754, SAMONE TN";
    QTest::newRow("same name, province ignored") << "C337, CASTRO BG" << "M261, CASTRO LE";
}

void TstComuni::ordineDeiNomi()
{
    QFETCH(QString, prima);
    QFETCH(QString, dopo);
    QVERIFY(precede(prima, dopo));
    QVERIFY(!precede(dopo, prima));
}

// The whole list stands in name order, every neighbour strictly.
void TstComuni::ordineDellaLista()
{
    for (qsizetype i = 1; i < voci.size(); ++i) {
        const QString &a = voci.at(i - 1), &b = voci.at(i);
        // The message gives the 1-based position and the two entries that break the order.
        QVERIFY2(precede(a, b) && !precede(b, a),
                 qPrintable(QStringLiteral("%1: %2 / %3").arg(i + 1).arg(a, b)));
    }
}

void TstComuni::vociAlLoroPosto_data()
{
    QTest::addColumn<int>("posto"); // counted from 1
    QTest::addColumn<QString>("voce");

    // The positions include each boundary between two fillers and entries such as A022 at 1962,
    // where name order puts a low code far down the list.
    const struct { int posto; const char *voce; } righe[] = {
        {1, "A001, ABANO TERME PD"},
        {23, "A028, ACIREALE CT"},
        {42, "M211, ACQUEDOLCI ME"},
        {272, "A332, APPIANO SULLA STRADA DEL VINO .EPPAN AN DER. BZ"},
        {1022, "B309, BUTTRIO UD"},
        {1023, "B320, CA' D'ANDREA CR"},
        {1045, "B360, CAGNO' TN"},
        {1077, "B397, CALDARO SULLA STRADA DEL VINO .KALTERN AN DE. BZ"},
        {1962, "A022, CERMES .TSCHERMS. BZ"},
        {2519, "D239, CUVIO VA"},
        {2520, "D243, DAIANO TN"},
        {3253, "E167, GRESSONEY - LA - TRINITE' AO"},
        {3481, "A345, L'AQUILA AQ"},
        {3682, "E712, LU AL"},
        {3771, "E829, MAGRE' SULLA STRADA DEL VINO .MARGREID AN DE. BZ"},
        {4575, "F833, MUZZANO BI"},
        {4576, "F835, NAGO-TORBOLE TN"},
        {5087, "C013, PERO MI"},
        {5531, "H004, PRATO ALLO STELVIO .PRAD AM STILFSERJOCH. BZ"},
        {5599, "H096, PUTIGNANO BA"},
        {5600, "H097, QUADRELLE AV"},
        {6030, "H647, SABAUDIA LT"},
        {7136, "L020, SUZZARA MN"},
        {7137, "L022, TACENO LC"},
        {7518, "C789, UBIALE CLANEZZO BG"},
        {8048, "M138, ZACCANOPOLI VV"},
        {8101, "M204, ZUNGRI VV"},
    };
    for (const auto &r : righe)
        QTest::addRow("%d", r.posto) << r.posto << QString::fromLatin1(r.voce);
}

void TstComuni::vociAlLoroPosto()
{
    QFETCH(int, posto);
    QFETCH(QString, voce);
    QCOMPARE(voci.at(posto - 1), voce);
}

// The picker's load: the list box holds the whole table, once, whatever it held.
void TstComuni::listaComuni()
{
    QListWidget lstComuni;
    // The item already in the list must be gone after loading, and a second load must leave
    // exactly 8101 items.
    lstComuni.addItem(QStringLiteral("voce precedente"));
    CaricaListaComuni(&lstComuni);
    QVERIFY(lstComuni.uniformItemSizes());
    QCOMPARE(lstComuni.count(), 8101);
    for (int i = 0; i < lstComuni.count(); ++i)
        QCOMPARE(lstComuni.item(i)->text(), voci.at(i));

    CaricaListaComuni(&lstComuni);
    QCOMPARE(lstComuni.count(), 8101);
    QCOMPARE(lstComuni.item(8100)->text(), QStringLiteral("M204, ZUNGRI VV"));
}

void TstComuni::ricerca_data()
{
    QTest::addColumn<QString>("testo");
    // corrispondenze is the number of entries containing the text, case-sensitively. Lowercase or
    // accented text matches nothing.
    QTest::addColumn<QString>("trovata"); // empty: no entry
    QTest::addColumn<int>("corrispondenze");

    QTest::newRow("last of several") << "ABBADIA" << "A006, ABBADIA SAN SALVATORE SI" << 3;
    QTest::newRow("second name") << "BOZEN" << "A952, BOLZANO .BOZEN. BZ" << 1;
    QTest::newRow("same name twice") << "SAN TEODORO" << "I329, SAN TEODORO NU" << 2;
    QTest::newRow("not the exact name") << "ROMA" << "M095, VIVARO ROMANO RM" << 43;
    QTest::newRow("blank kept") << " ROMA" << "M095, VIVARO ROMANO RM" << 40;
    QTest::newRow("name and province") << "ROMA RM" << "H501, ROMA RM" << 4;
    QTest::newRow("code") << "H501" << "H501, ROMA RM" << 1;
    QTest::newRow("only match") << "MILANO" << "F205, MILANO MI" << 1;
    QTest::newRow("small letters") << "roma" << QString() << 0;
    QTest::newRow("accented letter") << QStringLiteral("FORL\u00cc") << QString() << 0;
}

void TstComuni::ricerca()
{
    QFETCH(QString, testo);
    QFETCH(QString, trovata);
    QFETCH(int, corrispondenze);

    QCOMPARE(voci.filter(testo, Qt::CaseSensitive).size(), corrispondenze);
    // voci.value returns an empty QString for an out-of-range index, so an index of -1 compares
    // equal to an empty trovata.
    QCOMPARE(voci.value(CercaComune(voci, testo)), trovata);

    QListWidget lstComuni;
    CaricaListaComuni(&lstComuni);
    // The list box search must find the same entry as the search on the string list.
    const int i = CercaComune(&lstComuni, testo);
    QCOMPARE(i >= 0 ? lstComuni.item(i)->text() : QString(), trovata);
}

void TstComuni::ricercaSuListaVuota()
{
    QListWidget lstComuni;
    // Both forms return -1 when there is nothing to search.
    QCOMPARE(CercaComune(&lstComuni, QStringLiteral("ROMA")), -1);
    QCOMPARE(CercaComune(QStringList(), QStringLiteral("ROMA")), -1);
}

QTEST_MAIN(TstComuni)
#include "tst_comuni.moc"
