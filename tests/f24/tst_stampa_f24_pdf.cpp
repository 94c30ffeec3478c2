// The F24 data printed through the real printer system on the PDF printer:
// every word stands where the layout puts it, in both copies.

#include "ambiente.h"
#include "attesaf24.h"

#include "f24/frmf24_01.h"
#include "f24/frmstampa_f24.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Parola
{
    QString testo;
    double x, y, xFine; // cm from the top-left corner of the page
};

QList<Parola> parole(const QString &pdf, QString *errore, double *larghezzaPagina)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *errore = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const auto cm = [](const QString &pt) { return pt.toDouble() / 72.0 * 2.54; };
    static const QRegularExpression pagina(QStringLiteral("<page width=\"([0-9.]+)\""));
    *larghezzaPagina = cm(pagina.match(html).captured(1));
    static const QRegularExpression re(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<Parola> out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.append(Parola{m.captured(4), cm(m.captured(1)), cm(m.captured(2)), cm(m.captured(3))});
    }
    return out;
}

} // namespace

class TstStampaF24Pdf : public QObject
{
    Q_OBJECT

private slots:
    void stampaSuPdf();
};

void TstStampaF24Pdf::stampaSuPdf()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    Ambiente amb;
    stampa::installa(nullptr); // the real printer system
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("f24.pdf"));
    amb.scelte.percorsi = {pdf};
    amb.scrivi("Cedolarini.ini", "[Margini F24]\r\nSinistro=+0,5\r\nSuperiore=+1,0\r\n");
    riempiF24(frmF24_01());

    FrmStampa_F24 *d = frmStampa_F24();
    const int i = d->cboPrinters->findText(QStringLiteral("Stampa su file PDF"));
    QVERIFY(i >= 0);
    d->cboPrinters->setCurrentIndex(i);
    QTest::mouseClick(d->cmdStampa, Qt::LeftButton);

    QVERIFY2(amb.messaggi.mostrati.isEmpty(), qPrintable(amb.messaggi.mostrati.value(0).testo));
    QVERIFY(!Finestra::esiste<FrmStampa_F24>());
    QVERIFY(QFile::exists(pdf));

    QString errore;
    double larghezza = 0;
    const QList<Parola> trovate = parole(pdf, &errore, &larghezza);
    QVERIFY2(!trovate.isEmpty(), qPrintable(errore));
    QVERIFY2(qAbs(larghezza - 21.59) < 0.05, qPrintable(QString::number(larghezza))); // Legal, portrait

    // Characters in boxes closer than their own width run together into one
    // word of the PDF's text: the expected words, built the same way.
    QList<Atteso> attese;
    for (const Atteso &a : stampaAttesaF24()) {
        if (a.testo.trimmed().isEmpty())
            continue;
        if (!attese.isEmpty()) {
            Atteso &prima = attese.last();
            const double passo = a.x - (prima.x + 0.20 * (prima.testo.size() - 1));
            if (!a.aDestra && !prima.aDestra && a.y == prima.y && passo > 0 && passo < 0.25
                && a.font == prima.font && a.testo.size() == 1) {
                prima.testo += a.testo;
                continue;
            }
        }
        attese.append(a);
    }

    // Each word where the layout puts it: its left end, or its right end for
    // the right-aligned items.
    for (const Atteso &a : attese) {
        const double x = a.x + 0.5, y = a.y + 1.0;
        const QString primo = a.testo.section(QLatin1Char(' '), 0, 0);
        bool ok = false;
        QString vicina;
        for (const Parola &p : trovate) {
            const double px = a.aDestra ? p.xFine : p.x;
            if (qAbs(px - x) < 0.03 && qAbs(p.y - y) < 0.06) {
                vicina = p.testo;
                ok = p.testo == primo;
                if (ok)
                    break;
            }
        }
        QVERIFY2(ok, qPrintable(QStringLiteral("\"%1\" at %2, %3: found \"%4\"").arg(primo).arg(x).arg(y).arg(vicina)));
    }
    QVERIFY(attese.size() > 50);
}

QTEST_MAIN(TstStampaF24Pdf)
#include "tst_stampa_f24_pdf.moc"
