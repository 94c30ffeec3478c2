// The form prints through a CUPS queue (a private scheduler's cups-pdf
// queue) whose default paper is A4 or Letter: Legal pages, every word where
// the same print to "Stampa su file PDF" puts it.

#include "ambiente.h"
#include "cedolarinofinto.h"
#include "cupsprivato.h"
#include "parolepdf.h"

#include "../f24/attesaf24.h"
#include "f24/frmf24_01.h"
#include "f24/frmstampa_f24.h"
#include "print/frmstampach8bisl1.h"

#include <QComboBox>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>

namespace {

constexpr double kPuntiPerCm = 72.0 / 2.54;

// A slip with words in the boxed fields, the joined ones and the amount in words.
const QMap<QString, QString> kCedolarino = {
    {"txtCC", "12345678"}, {"txtCifre", "1234"}, {"txtCentCifra", "50"},
    {"Display", "MILLEDUECENTOTRENTAQUATTRO/50"}, {"txtIntestatario01", "COMUNE DI ROMA"},
    {"txtIntestatario02", "SERVIZIO TRIBUTI"}, {"txtEsecutore", "ROSSI MARIO VIA APPIA 1"},
    {"txtComune", "ROMA"}, {"txtUbiCap", "00100"}, {"txtCodFisc", "RSSMRA80A01H501U"},
    {"txtAbitazione", "1234"}, {"txtAbitazioneCent", "50"}, {"txtNumFab", "1"}, {"txtAnnoImposta", "09"},
    {"chkAcconto", "1"}, {"chkSaldo", "0"}, {"chkRavvedimento", "0"}};

// A queue's page turned back to the print's own orientation: a landscape
// print comes out of the queue on portrait paper with its content turned a
// quarter anticlockwise.
TestoPdf raddrizzato(const TestoPdf &t, bool orizzontale)
{
    if (!orizzontale)
        return t;
    TestoPdf r = t;
    for (QSizeF &p : r.pagine)
        p.transpose();
    for (ParolaPdf &w : r.parole) {
        const double altezza = t.pagine.value(w.pagina).height();
        const ParolaPdf o = w;
        w.xMin = altezza - o.yMax;
        w.xMax = altezza - o.yMin;
        w.yMin = o.xMin;
        w.yMax = o.xMax;
    }
    return r;
}

} // namespace

class TstStampaCoda : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void moduloSuLegal_data();
    void moduloSuLegal();

private:
    std::unique_ptr<CupsPrivato> m_cups;
};

void TstStampaCoda::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    m_cups = std::make_unique<CupsPrivato>();
    if (!m_cups->avviato())
        QSKIP(qPrintable(m_cups->errore()));
    // Before anything in this process asks CUPS.
    m_cups->impostaServer();
    QVERIFY2(m_cups->aggiungiCodaPdf(QStringLiteral("CodaA4"), QStringLiteral("A4"), true), qPrintable(m_cups->errore()));
    QVERIFY2(m_cups->aggiungiCodaPdf(QStringLiteral("CodaLetter"), QStringLiteral("Letter")),
             qPrintable(m_cups->errore()));
}

void TstStampaCoda::moduloSuLegal_data()
{
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QString>("coda");
    for (const char *modulo : {"F24", "bollettino prestampato"})
        for (const char *coda : {"CodaA4", "CodaLetter"})
            QTest::addRow("%s, %s", modulo, coda) << QString::fromLatin1(modulo) << QString::fromLatin1(coda);
}

void TstStampaCoda::moduloSuLegal()
{
    QFETCH(QString, modulo);
    QFETCH(QString, coda);
    const bool f24 = modulo == QLatin1String("F24");

    Ambiente amb;
    stampa::installa(nullptr); // the real printer system, on the private scheduler
    // Margins of the form's own, the only offset a print should have.
    amb.scrivi(QStringLiteral("Cedolarini.ini"),
               "[Margini]\r\nSinistro=+1,5\r\nSuperiore=+0,5\r\n[Margini F24]\r\nSinistro=+0,5\r\nSuperiore=+1,0\r\n");
    const auto stampaSu = [&](const QString &stampante) {
        QComboBox *stampanti = nullptr;
        QWidget *pulsante = nullptr;
        if (f24) {
            riempiF24(frmF24_01());
            stampanti = frmStampa_F24()->cboPrinters;
            pulsante = frmStampa_F24()->cmdStampa;
        } else {
            cedolarinoFinto()->imposta(kCedolarino);
            stampanti = frmStampaCH8bisL1()->cboPrinters;
            pulsante = frmStampaCH8bisL1()->cmdStampa;
        }
        stampanti->setCurrentText(stampante);
        if (stampanti->currentText() != stampante)
            return false;
        QTest::mouseClick(pulsante, Qt::LeftButton);
        return amb.messaggi.mostrati.isEmpty();
    };

    const QString pdf = amb.percorso(QStringLiteral("modulo.pdf"));
    amb.scelte.percorsi = {pdf};
    QVERIFY(stampaSu(stampa::nomeStampantePdf()));
    QVERIFY2(stampaSu(coda), qPrintable(amb.messaggi.mostrati.value(0).testo));
    const QStringList uscite = m_cups->attendiPdf(1);
    QVERIFY2(uscite.size() == 1, qPrintable(m_cups->errore()));

    const TestoPdf atteso = leggiPdf(pdf);
    QVERIFY2(atteso.errore.isEmpty(), qPrintable(atteso.errore));
    const TestoPdf letto = raddrizzato(leggiPdf(uscite.first()), !f24);
    QVERIFY2(letto.errore.isEmpty(), qPrintable(letto.errore));

    // Legal paper whatever the queue's default: 8.5 x 14 in.
    QCOMPARE(letto.pagine.size(), atteso.pagine.size());
    const QSizeF legal = f24 ? QSizeF(612, 1008) : QSizeF(1008, 612);
    for (const QSizeF &p : letto.pagine)
        QVERIFY2(qAbs(p.width() - legal.width()) < 1 && qAbs(p.height() - legal.height()) < 1,
                 qPrintable(QStringLiteral("page of %1 x %2 pt").arg(p.width()).arg(p.height())));

    // Every word of the PDF print at its place, within 0.1 cm.
    QVERIFY(atteso.parole.size() > 50);
    const double tolleranza = 0.1 * kPuntiPerCm;
    QStringList fuori;
    for (const ParolaPdf &a : atteso.parole) {
        bool trovata = false;
        for (const ParolaPdf &w : letto.parole) {
            if (w.pagina == a.pagina && w.testo == a.testo && qAbs(w.xMin - a.xMin) < tolleranza
                && qAbs(w.yMin - a.yMin) < tolleranza) {
                trovata = true;
                break;
            }
        }
        if (!trovata)
            fuori << QStringLiteral("\"%1\" at %2, %3 cm").arg(a.testo).arg(a.xMin / kPuntiPerCm, 0, 'f', 2)
                         .arg(a.yMin / kPuntiPerCm, 0, 'f', 2);
    }
    QVERIFY2(fuori.isEmpty(), qPrintable(QString::number(fuori.size()) + QStringLiteral(" words out of place: ")
                                         + fuori.mid(0, 10).join(QStringLiteral("; "))));
}

QTEST_MAIN(TstStampaCoda)
#include "tst_stampa_coda.moc"
