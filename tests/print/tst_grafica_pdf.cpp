// The front of a full slip printed for real, to a PDF file, and read back
// with pdftotext -bbox: the words stand where the layout puts them, and each
// caption ends before the value, rule or frame it must not cross.

#include "ambiente.h"
#include "graficaprova.h"

#include "print/frmgrafica.h"

#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

struct Parola
{
    QString testo;
    double x, y;  // top-left, cm
    double xFine; // right end, cm
};

// What a program prints, or empty when it does not finish.
QString eseguiFino(const QString &programma, const QStringList &argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QList<Parola> parole(const QString &pdf)
{
    const QString html = eseguiFino(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<Parola> out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const double pt = 2.54 / 72.0;
        out.append({m.captured(4).replace(QStringLiteral("&apos;"), QStringLiteral("'")), m.captured(1).toDouble() * pt,
                    m.captured(2).toDouble() * pt, m.captured(3).toDouble() * pt});
    }
    return out;
}

// The right end of a caption printed at (x, y): its words in a row along
// that line, the first at that place; -1 when it is not there.
double fineDidascalia(const QList<Parola> &parole, const QString &didascalia, double x, double y)
{
    QList<Parola> riga;
    for (const Parola &p : parole)
        if (std::abs(p.y - y) < 0.12 && p.x > x - 0.05)
            riga.append(p);
    std::sort(riga.begin(), riga.end(), [](const Parola &a, const Parola &b) { return a.x < b.x; });
    auto normale = [](QString t) {
        // pdftotext gives the ligatures of the font as they are.
        return t.replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
    };
    const QStringList attese = didascalia.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (riga.size() < attese.size() || std::abs(riga.first().x - x) > 0.05)
        return -1;
    for (int k = 0; k < attese.size(); ++k)
        if (normale(riga[k].testo) != attese[k])
            return -1;
    return riga[attese.size() - 1].xFine;
}

// The front of the full slip printed to a PDF in the program folder through
// the dialog; empty when the PDF printer could not be chosen.
QString stampaFronte(Ambiente &env)
{
    stampa::installa(nullptr);  // the real printers: the PDF one is always listed
    const QString pdf = env.percorso(QStringLiteral("fronte.pdf"));
    env.scelte.percorsi.append(pdf);
    Finestra::istanza<SlipFinto>()->riempiCompleto();
    FrmGrafica *f = frmGrafica();
    f->mostra();
    f->cboPrinters->setCurrentText(stampa::nomeStampantePdf());
    if (f->cboPrinters->currentText() != stampa::nomeStampantePdf())
        return QString();
    QTest::mouseClick(f->optCompleto, Qt::LeftButton, {}, QPoint(6, f->optCompleto->height() / 2));
    QTest::mouseClick(f->cmdStampa, Qt::LeftButton);
    return pdf;
}

// The front printed once for the caption checks: its words and its fonts.
struct FronteLetto
{
    QList<Parola> parole;
    QString caratteri;  // pdffonts' list
};

const FronteLetto &fronteLetto()
{
    static const FronteLetto letto = [] {
        Ambiente env;
        const QString pdf = stampaFronte(env);
        return FronteLetto{parole(pdf), eseguiFino(QStringLiteral("pdffonts"), {pdf})};
    }();
    return letto;
}

} // namespace

class TstGraficaPdf : public QObject
{
    Q_OBJECT

private slots:
    void frontePdf();
    void didascalieInTahoma();
    void didascalieNelloSpazio_data();
    void didascalieNelloSpazio();
};

void TstGraficaPdf::frontePdf()
{
    Ambiente env;
    const QString pdf = stampaFronte(env);
    QVERIFY(!pdf.isEmpty());
    QVERIFY(env.messaggi.mostrati.isEmpty());
    QCOMPARE(env.scelte.titoli, QStringList{QStringLiteral("Stampa su file PDF")});
    QVERIFY(QFile::exists(pdf));

    // Legal, landscape.
    QVERIFY(eseguiFino(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("1008 x 612 pts")));

    const QList<Parola> trovate = parole(pdf);
    QVERIFY(!trovate.isEmpty());
    struct Attesa
    {
        const char *testo;
        double x, y;
    };
    const Attesa attese[] = {
        {"CONTI", 1, 9.8},          // receipt heading
        {"CONTI", 13.8, 9.8},       // right-hand heading
        {"INTESTATO", 1, 12},       // receipt caption
        {"COMUNE", 2.98, 11.97},    // receipt holder line
        {"DUECENTOCINQUANTA/50", 16.54, 11.25},
        {"ROSSI", 15.46, 13.25},    // right-hand payer
        {"FISCALE:", 0, 14.85},     // "CODICE FISCALE:", x checked with "CODICE"
        {"CODICE", 19.20, 14.85},
        {"BOLLO", 14.68, 17.56},
        {"123", 27.78, 18.84},      // code line
        {"R", 21.82, 14.82},        // first tax-code cell
        {"U", 28.32, 14.82},        // last tax-code cell
    };
    for (const Attesa &a : attese) {
        bool trovata = false;
        for (const Parola &p : trovate) {
            if (p.testo != QString::fromUtf8(a.testo))
                continue;
            if (a.x > 0 && std::abs(p.x - a.x) > 0.05)
                continue;
            // The word box starts at the font's ascent, close to the text's top.
            if (std::abs(p.y - a.y) > 0.12)
                continue;
            trovata = true;
        }
        QVERIFY2(trovata, a.testo);
    }
}

void TstGraficaPdf::didascalieInTahoma()
{
    // The captions are set in the Tahoma stand-in itself, not in a fallback
    // font that fontconfig would pick for the name.
    const QString caratteri = fronteLetto().caratteri;
    QVERIFY2(caratteri.contains(QStringLiteral("Tahoma")), qPrintable(caratteri));
    QVERIFY2(!caratteri.contains(QStringLiteral("DejaVuSansCondensed")), qPrintable(caratteri));
}

void TstGraficaPdf::didascalieNelloSpazio_data()
{
    // Caption, where the layout prints it (cm on the page: the front stands
    // 10 cm down), and the x of the value, rule or frame it must end before.
    QTest::addColumn<QString>("didascalia");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("limite");
    const QString minuta = QStringLiteral("cognome e nome o ragione sociale o denominazione del contribuente");
    QTest::newRow("comune, before its value") << "COMUNE DI UBICAZIONE DEGLI IMMOBILI (2)" << 1.0 << 13.58 << 5.58;
    QTest::newRow("CAP, before the divider") << "CAP UBICAZIONE (3)" << 9.95 << 13.83 << 13.0;
    QTest::newRow("receipt small print, before the divider")
        << minuta + QStringLiteral("    CAP    comune di domicilio fiscale       via e numero civico") << 2.88 << 13.02
        << 13.0;
    QTest::newRow("terreni, before its euro sign") << "Terreni agricoli" << 1.0 << 15.78 << 2.8;
    QTest::newRow("aree, before its euro sign") << "Aree fabbricabili" << 1.0 << 16.28 << 2.8;
    QTest::newRow("abitazione, before its euro sign") << "Abitazione principale" << 1.0 << 16.78 << 2.8;
    QTest::newRow("altri, before its euro sign") << "Altri fabbricati" << 1.0 << 17.28 << 2.8;
    QTest::newRow("numero, before its value") << "Numero dei fabbricati (5)" << 4.51 << 15.78 << 6.82;
    QTest::newRow("anno, before its value") << "Anno d'imposta (6)" << 4.51 << 16.28 << 6.53;
    QTest::newRow("acconto, before its box") << "Versamento in acconto (7)" << 4.51 << 16.78 << 6.81;
    QTest::newRow("saldo, before its box") << "Versamento a saldo (7)" << 4.51 << 17.28 << 6.81;
    QTest::newRow("right small print, before its rule's end")
        << minuta + QStringLiteral("         CAP        comune di domicilio fiscale               via e numero civico")
        << 15.60 << 13.63 << 28.62;
    QTest::newRow("numero, inside its frame") << "Numero dei fabbricati (5)" << 19.00 << 15.46 << 21.68;
    QTest::newRow("detrazione, inside its frame") << "Detrazione per" << 18.56 << 16.47 << 19.86;
    QTest::newRow("abitaz. princ., inside its frame") << "abitaz. princ. (8)" << 18.54 << 16.67 << 19.86;
    QTest::newRow("terreni, inside its frame") << "Terreni" << 23.90 << 15.36 << 24.71;
    QTest::newRow("agricoli, inside its frame") << "agricoli (4)" << 23.80 << 15.54 << 24.71;
    QTest::newRow("aree, inside its frame") << "fabbr. (4)" << 23.83 << 16.11 << 24.71;
    QTest::newRow("abitazione, inside its frame") << "Abitazione" << 23.78 << 16.47 << 24.71;
    QTest::newRow("princ., inside its frame") << "princ. (4)" << 23.78 << 16.67 << 24.71;
    QTest::newRow("altri, inside its frame") << "fabbr. (4)" << 23.83 << 17.20 << 24.71;
}

void TstGraficaPdf::didascalieNelloSpazio()
{
    QFETCH(QString, didascalia);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, limite);
    const QList<Parola> &trovate = fronteLetto().parole;
    QVERIFY(!trovate.isEmpty());
    const double fine = fineDidascalia(trovate, didascalia, x, y);
    QVERIFY2(fine > 0, "caption not found where the layout prints it");
    QVERIFY2(fine <= limite, qPrintable(QStringLiteral("ends at %1 cm").arg(fine, 0, 'f', 3)));
}

QTEST_MAIN(TstGraficaPdf)
#include "tst_grafica_pdf.moc"
