/*
 * Tests three things: how valori::rigaValori lays out the line of a slip, how
 * valori::numeroIniziale reads a number at the start of a text, and how valori::RiordinaImporti
 * reorders lines by amount. Slips are built field by field, then encoded and read back as numbered
 * records, so each line passes through the same decoding as a stored record. The reordering tests
 * run elenchi::OrdinaRighe first and then RiordinaImporti. Results are checked against fixed
 * expectations and, on random lists, against riordinoPassoPasso, a slow step-by-step reference. A
 * last test gives lines on which the step-by-step rule never settles, and a number beyond the
 * 32-bit range.
 */
#include "common/elenchi.h"
#include "reports/valori.h"
#include "slips/archivio.h"

#include <QRandomGenerator>
#include <QTest>

#include <climits>
#include <cmath>

using valori::Chiave;

namespace {

// Sets the seven named fields of a slip; codFisc defaults to a null string, so callers that omit
// it leave the fiscal-code field empty.
SchedaCedolarino cedolarino(const QString &cifre, const QString &cent, const QString &cc, const QString &int01,
                            const QString &int02, const QString &esecutore, const QString &codFisc = QString())
{
    SchedaCedolarino s;
    s.imposta(QStringLiteral("Cifre"), cifre);
    s.imposta(QStringLiteral("CentCifra"), cent);
    s.imposta(QStringLiteral("CC"), cc);
    s.imposta(QStringLiteral("Intestatario01"), int01);
    s.imposta(QStringLiteral("Intestatario02"), int02);
    s.imposta(QStringLiteral("Esecutore"), esecutore);
    s.imposta(QStringLiteral("CodFisc"), codFisc);
    return s;
}

// The line of a slip stored as record n.
QString rigaValori(Chiave chiave, const SchedaCedolarino &s, qint64 n)
{
    // Encodes the slip, then decodes it with elenchi::SchedaLetta over the slip layout; n becomes
    // the record number that the line ends with as "[ n ]".
    const QByteArray byte = s.codifica();
    return valori::rigaValori(chiave, elenchi::SchedaLetta(SchedaCedolarino::tracciato(), byte.constData(), n));
}

// The reordering exactly as the list was meant to be reordered, one step at
// a time, for comparison (only for lists whose steps end).
QStringList riordinoPassoPasso(QStringList righe)
{
    // Finds the first column p at which the text from p reads as a positive number once rounded to
    // the nearest integer; j is that column counted from 1, and a is the rounded value. For
    // example, "1.6 a  [ 1 ]" gives j=1 and a=2. It returns false for a line with no positive
    // number, or when a rounded value falls outside int; either case stops the whole reordering.
    const auto lettura = [](const QString &r, int *j, double *a) {
        for (int p = 0; p < r.size(); ++p) {
            const double v = std::nearbyint(valori::numeroIniziale(QStringView(r).mid(p)));
            if (v > INT_MAX || v < INT_MIN)
                return false;
            if (v > 0) {
                *j = p + 1;
                *a = v;
                return true;
            }
        }
        return false;
    };
    const qsizetype n = righe.size();
    int passi = 0;
    // passi caps the work at 100000 steps, so lists whose lines keep passing each other still
    // return; i advances only when line i stays where it is.
    for (qsizetype i = 0; i < n && ++passi < 100000;) {
        int j = 0;
        double a = 0;
        if (!lettura(righe[i], &j, &a))
            break;
        // prefisso is the text before the number. Only the run of following lines that share it is
        // compared; with no prefix, the run is the following lines that begin with a positive
        // number.
        const QString prefisso = righe[i].left(j - 1);
        qsizetype segnata = -1;
        for (qsizetype k = i + 1; k < n; ++k) {
            const QString &l = righe[k];
            if (prefisso.isEmpty() ? !(valori::numeroIniziale(l) > 0) : !l.startsWith(prefisso))
                break;
            // The number is read at the same column of the other line and compared strictly with
            // the rounded a. The last smaller one in the run wins, so the line jumps past it, even
            // over equal or larger lines before it. For example, "5 x" over "3E10 y", "9 z", "2 w"
            // lands after "2 w".
            if (valori::numeroIniziale(QStringView(l).mid(j - 1)) < a)
                segnata = k;
        }
        if (segnata < 0) {
            ++i;
            continue;
        }
        // Inserting before removing keeps segnata+1 valid. After removeAt the moved line sits at
        // segnata, and the line now at i is read on the next turn.
        righe.insert(segnata + 1, righe[i]);
        righe.removeAt(i);
    }
    return righe;
}

// Builds one opening line per (euros, cents) pair, with account 100+n and record n+1 and the same
// holder and payer, so the lines differ only by amount, account and record.
QStringList apertura(const QList<QPair<QString, QString>> &importi)
{
    QStringList righe;
    for (qsizetype n = 0; n < importi.size(); ++n)
        righe << rigaValori(Chiave::Apertura,
                                    cedolarino(importi[n].first, importi[n].second, QString::number(100 + n),
                                               QStringLiteral("COMUNE"), QString(), QStringLiteral("ROSSI")),
                                    n + 1);
    return righe;
}

// The amount is the first blank-separated word of a line, such as "120,50".
QStringList importi(const QStringList &righe)
{
    QStringList r;
    for (const QString &l : righe)
        r << l.section(QLatin1Char(' '), 0, 0);
    return r;
}

} // namespace

class TestValori : public QObject
{
    Q_OBJECT

private slots:
    void righe_data();
    void righe();
    void numeroIniziale_data();
    void numeroIniziale();
    void riordino_data();
    void riordino();
    void riordinoComeAPassi();
    void riordinoFinisceSempre();
};

// Each row names a key and the whole line expected for the one slip that righe() builds, stored as
// record 12.
void TestValori::righe_data()
{
    QTest::addColumn<int>("chiave");
    QTest::addColumn<QString>("attesa");
    const QString fine = QStringLiteral("  [ 12 ]");
    QTest::newRow("Apertura") << int(Chiave::Apertura)
                              << "120,50 euro su C/C n. 0012345 intestato a COMUNE DI ROMA  ed eseguito da ROSSI MARIO"
            + fine;
    QTest::newRow("Conto") << int(Chiave::Conto)
                           << "0012345: C/C intestato a COMUNE DI ROMA  ed eseguito da ROSSI MARIO  -  Importo: 120,50"
            + fine;
    QTest::newRow("Intestatario")
        << int(Chiave::Intestatario)
        << "COMUNE DI ROMA : intestatario del C/C n. 0012345  -  Importo: 120,50  -  Esecutore: ROSSI MARIO" + fine;
    QTest::newRow("Esecutore")
        << int(Chiave::Esecutore)
        << "ROSSI MARIO ha versato su C/C n. 0012345 intestato a COMUNE DI ROMA   -  Importo: 120,50" + fine;
    QTest::newRow("Causale") << int(Chiave::Causale)
                             << "RSSMRA80A01H501U (codice fiscale di ROSSI MARIO)  C/C n. 0012345 intestato a COMUNE DI "
                                "ROMA   -  Importo: 120,50"
            + fine;
}

void TestValori::righe()
{
    QFETCH(int, chiave);
    QFETCH(QString, attesa);
    // Stored with blanks around: the line takes the fields without them.
    const SchedaCedolarino s = cedolarino(QStringLiteral(" 120"), QStringLiteral("50"), QStringLiteral("0012345"),
                                          QStringLiteral("COMUNE DI ROMA "), QString(), QStringLiteral("ROSSI MARIO"),
                                          QStringLiteral("RSSMRA80A01H501U"));
    QCOMPARE(rigaValori(Chiave(chiave), s, 12), attesa);

    // A slip with every field blank: the texts alone.
    if (Chiave(chiave) == Chiave::Apertura)
        QCOMPARE(rigaValori(Chiave::Apertura, SchedaCedolarino(), 5),
                 QStringLiteral(", euro su C/C n.  intestato a   ed eseguito da   [ 5 ]"));
}

// The rows fix what the reader accepts: blanks, tabs and newlines between digits are skipped, a
// comma ends the number, "&H" and "&o" read hex and octal, and a lone "&" or a leading letter
// gives 0.
void TestValori::numeroIniziale_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<double>("valore");
    QTest::newRow("virgola") << "120,50 euro" << 120.0;
    QTest::newRow("blank tra le cifre") << " 1 2\t3\n4x" << 1234.0;
    QTest::newRow("punto decimale") << "0.3 intestato" << 0.3;
    QTest::newRow("punto iniziale") << ". 300" << 0.3;
    QTest::newRow("esponente") << "1.5E2x" << 150.0;
    QTest::newRow("esponente minuscolo con segno") << "2e-1" << 0.2;
    QTest::newRow("e di euro") << "5 euro" << 5.0;
    QTest::newRow("segno") << "- 7" << -7.0;
    QTest::newRow("esadecimale") << "&H1F" << 31.0;
    QTest::newRow("ottale") << "&o17" << 15.0;
    QTest::newRow("e commerciale da sola") << "&12" << 0.0;
    QTest::newRow("lettere") << "euro 5" << 0.0;
    QTest::newRow("vuoto") << "" << 0.0;
}

void TestValori::numeroIniziale()
{
    QFETCH(QString, testo);
    QFETCH(double, valore);
    QCOMPARE(valori::numeroIniziale(testo), valore);
}

void TestValori::riordino_data()
{
    QTest::addColumn<QStringList>("euro");
    QTest::addColumn<QStringList>("attesi");
    QTest::newRow("per importo") << QStringList{"120", "1200", "35"} << QStringList{"35,00", "120,50", "1200,00"};
    // 50,10 passes below 6,00; then 50,20 does, and stops above it.
    QTest::newRow("pari importo") << QStringList{"50a", "50b", "6"} << QStringList{"6,00", "50,20", "50,10"};
    QTest::newRow("senza euro") << QStringList{"", "9", "10", "8"} << QStringList{",50", "8,00", "9,00", "10,00"};
}

void TestValori::riordino()
{
    QFETCH(QStringList, euro);
    QFETCH(QStringList, attesi);
    QList<QPair<QString, QString>> voci;
    for (const QString &e : euro) {
        // The tokens stand for amounts: "50a" and "50b" are the same euros with 10 and 20 cents,
        // empty is no euros with 50 cents, "120" gets 50 cents, and any other gets 00.
        if (e == QLatin1String("50a"))
            voci << qMakePair(QStringLiteral("50"), QStringLiteral("10"));
        else if (e == QLatin1String("50b"))
            voci << qMakePair(QStringLiteral("50"), QStringLiteral("20"));
        else if (e.isEmpty())
            voci << qMakePair(QString(), QStringLiteral("50"));
        else if (e == QLatin1String("120"))
            voci << qMakePair(e, QStringLiteral("50"));
        else
            voci << qMakePair(e, QStringLiteral("00"));
    }
    QStringList righe = apertura(voci);
    elenchi::OrdinaRighe(righe);
    valori::RiordinaImporti(righe);
    QCOMPARE(importi(righe), attesi);

    // Two slips of 0,00 alike but for the account: 40 comes above 300.
    QStringList zeri{rigaValori(Chiave::Apertura,
                                        cedolarino("0", "00", "300", "COMUNE", QString(), "ROSSI"), 1),
                     rigaValori(Chiave::Apertura,
                                        cedolarino("0", "00", "40", "COMUNE", QString(), "ROSSI"), 2)};
    elenchi::OrdinaRighe(zeri);
    valori::RiordinaImporti(zeri);
    // The blank after 40 ties the match to the account field, as in "n. 40 intestato".
    QVERIFY(zeri[0].contains(QLatin1String("n. 40 ")));
}

// The quick ordering of whole amounts gives what the steps give, over lists
// of every kind of slip: euros blank, zero, with leading zeros, equal.
void TestValori::riordinoComeAPassi()
{
    // A fixed seed gives the same lists on every run, so a failure repeats.
    QRandomGenerator caso(20240611);
    // These pools mix blank, zero, zero-padded and equal values. Below, the record number is i two
    // times in three, otherwise a random 1 to 12, so records may repeat.
    const QStringList euro{"", "0", "00", "1", "2", "5", "10", "10", "12", "050", "0007", "120", "99999999"};
    const QStringList cent{"", "0", "00", "05", "5", "50", "99"};
    const QStringList conti{"", "0", "40", "300", "0012"};
    for (int prova = 0; prova < 300; ++prova) {
        QStringList righe;
        const int n = 1 + caso.bounded(40);
        for (int i = 1; i <= n; ++i)
            righe << rigaValori(Chiave::Apertura,
                                        cedolarino(euro[caso.bounded(euro.size())], cent[caso.bounded(cent.size())],
                                                   conti[caso.bounded(conti.size())],
                                                   caso.bounded(2) ? QStringLiteral("COMUNE") : QString(), QString(),
                                                   caso.bounded(2) ? QStringLiteral("rossi") : QStringLiteral("Bianchi")),
                                        caso.bounded(3) ? i : 1 + caso.bounded(12));
        elenchi::OrdinaRighe(righe);
        const QStringList attese = riordinoPassoPasso(righe);
        valori::RiordinaImporti(righe);
        // Whole lines are compared, not just amounts, so any difference in the order of equal
        // amounts also fails.
        QCOMPARE(righe, attese);
    }
}

void TestValori::riordinoFinisceSempre()
{
    // Fractions just below a whole number pass each other without end when
    // taken step by step; the reordering still ends, keeping every line.
    QStringList righe{"1.6 a  [ 1 ]", "1.7 a  [ 2 ]", "1.6 b  [ 3 ]"};
    valori::RiordinaImporti(righe);
    QCOMPARE(righe.size(), 3);
    // A set of three distinct lines shows that none was lost or duplicated.
    QCOMPARE(QSet<QString>(righe.begin(), righe.end()).size(), 3);

    // A number beyond the 32-bit range ends the reordering at that line.
    QStringList fuori{"5 x  [ 1 ]", "3E10 y  [ 2 ]", "9 z  [ 3 ]", "2 w  [ 4 ]"};
    valori::RiordinaImporti(fuori);
    // "5 x" first moves to after "2 w". Then "3E10 y", now on top, rounds beyond int, so reading
    // stops and the rest stays as it is.
    QCOMPARE(fuori, (QStringList{"3E10 y  [ 2 ]", "9 z  [ 3 ]", "2 w  [ 4 ]", "5 x  [ 1 ]"}));
}

// Builds main() with a QCoreApplication and no widgets, running every private slot as a test.
QTEST_GUILESS_MAIN(TestValori)
#include "tst_valori.moc"
