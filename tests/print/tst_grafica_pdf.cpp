// The front of a full slip printed for real, to a PDF file, and read back
// with pdftotext -bbox: the words stand where the layout puts them.

#include "ambiente.h"
#include "graficaprova.h"

#include "print/frmgrafica.h"

#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

struct Parola
{
    QString testo;
    double x, y;  // top-left, cm
};

QList<Parola> parole(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<Parola> out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const double pt = 2.54 / 72.0;
        out.append({m.captured(3), m.captured(1).toDouble() * pt, m.captured(2).toDouble() * pt});
    }
    return out;
}

} // namespace

class TstGraficaPdf : public QObject
{
    Q_OBJECT

private slots:
    void frontePdf();
};

void TstGraficaPdf::frontePdf()
{
    Ambiente env;
    stampa::installa(nullptr);  // the real printers: the PDF one is always listed
    const QString pdf = env.percorso(QStringLiteral("fronte.pdf"));
    env.scelte.percorsi.append(pdf);

    Finestra::istanza<SlipFinto>()->riempiCompleto();
    FrmGrafica *f = frmGrafica();
    f->mostra();
    f->cboPrinters->setCurrentText(stampa::nomeStampantePdf());
    QCOMPARE(f->cboPrinters->currentText(), stampa::nomeStampantePdf());
    QTest::mouseClick(f->optCompleto, Qt::LeftButton, {}, QPoint(6, f->optCompleto->height() / 2));
    QTest::mouseClick(f->cmdStampa, Qt::LeftButton);

    QVERIFY(env.messaggi.mostrati.isEmpty());
    QCOMPARE(env.scelte.titoli, QStringList{QStringLiteral("Stampa su file PDF")});
    QVERIFY(QFile::exists(pdf));

    // Legal, landscape.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("1008 x 612 pts")));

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

QTEST_MAIN(TstGraficaPdf)
#include "tst_grafica_pdf.moc"
