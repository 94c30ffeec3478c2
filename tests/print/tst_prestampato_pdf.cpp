// The slip printed onto the pre-printed form through the real printer
// system, on the PDF printer: every word stands where the layout puts it.

#include "ambiente.h"
#include "cedolarinofinto.h"
#include "stampaattesa.h"

#include "print/frmstampach8bisl1.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Prints the complete slip on the real printer system's "Stampa su file PDF" printer, taking the
// output path from amb.scelte.percorsi, and reads the PDF back with pdftotext -bbox. For each
// non-blank item from stampaAttesa, it checks that the item's first word lies at its layout spot
// shifted by the ini margins. Parola holds one extracted word, with the top-left corner of its box
// converted from points to centimetres by parole. A second test points the output at a folder that
// does not exist and expects the critical "cannot print" message instead. The first test is
// skipped when pdftotext is not installed.
struct Parola
{
    QString testo;
    double x, y; // cm from the top-left corner of the page
};

QList<Parola> parole(const QString &pdf, QString *errore)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // The wait is at most 60 seconds. A timeout or a nonzero exit returns an empty list with
    // stderr in errore, which the caller shows in its failure message.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *errore = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Only xMin, yMin and the word's text are captured. pdftotext writes '&' as &amp;, so that
    // escape is undone.
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<Parola> out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString t = m.captured(3);
        t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // Points are converted to centimetres by dividing by 72 and multiplying by 2.54; for
        // example, 72 pt gives 2.54 cm.
        out.append(Parola{t, m.captured(1).toDouble() / 72.0 * 2.54, m.captured(2).toDouble() / 72.0 * 2.54});
    }
    return out;
}

} // namespace

class TstPrestampatoPdf : public QObject
{
    Q_OBJECT

private slots:
    void stampaSuPdf();
    void pdfNonScrivibile();
};

void TstPrestampatoPdf::stampaSuPdf()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    Ambiente amb;
    stampa::installa(nullptr); // the real printer system
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cedolarino.pdf"));
    amb.scelte.percorsi = {pdf};
    amb.scrivi(QStringLiteral("Cedolarini.ini"), "[Margini]\r\nSinistro=+1,5\r\nSuperiore=+0,5\r\n");
    cedolarinoFinto()->imposta(cedolarinoCompleto());

    FrmStampaCH8bisL1 *d = frmStampaCH8bisL1();
    const int i = d->cboPrinters->findText(QStringLiteral("Stampa su file PDF"));
    QVERIFY(i >= 0);
    d->cboPrinters->setCurrentIndex(i);
    QTest::mouseClick(d->cmdStampa, Qt::LeftButton);

    QVERIFY2(amb.messaggi.mostrati.isEmpty(), qPrintable(amb.messaggi.mostrati.value(0).testo));
    QVERIFY(!Finestra::esiste<FrmStampaCH8bisL1>());
    // The file chooser was asked exactly once, titled with the PDF printer's name.
    QCOMPARE(amb.scelte.titoli, QStringList{QStringLiteral("Stampa su file PDF")});
    QVERIFY(QFile::exists(pdf));

    QString errore;
    const QList<Parola> trovate = parole(pdf, &errore);
    QVERIFY2(!trovate.isEmpty(), qPrintable(errore));

    // Each printed item: its first word where the layout puts it. The top of
    // a word's box is the top of the font's ascent, as the item's position.
    int controllate = 0;
    for (const Atteso &a : stampaAttesa()) {
        // Only the first word is checked, since pdftotext splits a printed item at its spaces.
        // Items that are blank after trimming are skipped.
        const QString primo = a.testo.trimmed().section(QLatin1Char(' '), 0, 0);
        if (primo.isEmpty())
            continue;
        // The expected spot is the layout position plus the ini margins of +1.5 cm and +0.5 cm.
        const double x = a.x + 1.5, y = a.y + 0.5;
        bool ok = false;
        QString vicina;
        for (const Parola &p : trovate) {
            // Tolerances are 0.03 cm across and 0.06 cm down. vicina keeps the last word found
            // near the spot, for the failure message, and the search stops at the first exact
            // match.
            if (qAbs(p.x - x) < 0.03 && qAbs(p.y - y) < 0.06) {
                vicina = p.testo;
                ok = p.testo == primo;
                if (ok)
                    break;
            }
        }
        QVERIFY2(ok, qPrintable(QStringLiteral("\"%1\" at %2, %3: found \"%4\"").arg(primo).arg(x).arg(y).arg(vicina)));
        ++controllate;
    }
    QCOMPARE(controllate, 150); // the items that are not blank
}

void TstPrestampatoPdf::pdfNonScrivibile()
{
    Ambiente amb;
    stampa::installa(nullptr);
    // The parent folder is missing, so the PDF cannot be written.
    amb.scelte.percorsi = {QStringLiteral("/cartella-che-non-esiste/x/cedolarino.pdf")};
    cedolarinoFinto()->imposta(cedolarinoCompleto());
    FrmStampaCH8bisL1 *d = frmStampaCH8bisL1();
    d->cboPrinters->setCurrentIndex(d->cboPrinters->findText(QStringLiteral("Stampa su file PDF")));
    QTest::mouseClick(d->cmdStampa, Qt::LeftButton);
    QCOMPARE(amb.messaggi.mostrati.size(), 1);
    QCOMPARE(amb.messaggi.ultimo().titolo, QStringLiteral("Impossibile eseguire la stampa"));
    QCOMPARE(amb.messaggi.ultimo().icona, msg::Icona::Critica);
    QVERIFY(!Finestra::esiste<FrmStampaCH8bisL1>());
}

QTEST_MAIN(TstPrestampatoPdf)
#include "tst_prestampato_pdf.moc"
