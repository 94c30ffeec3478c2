// Long list prints on A4, printed to PDF through their windows and read back
// with pdftotext -bbox: an entry that wraps goes on with a hanging indent,
// no entry is split by a page break, and the closing lines share a page.
#include "ambiente.h"
#include "parolepdf.h"

#include "registry/archivi.h"
#include "registry/frmfindesecutore.h"
#include "reports/frmriepiloghi.h"
#include "reports/frmselezione01.h"
#include "slips/archivio.h"

#include "common/elenchi.h"
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// A printed line: its page, top, left edge and words.
struct Riga
{
    int pagina = 0;
    double y = 0;
    double x = 0;
    QString testo;
};

// The words put together into lines, page by page, top to bottom.
QList<Riga> righeDi(const TestoPdf &t)
{
    QList<ParolaPdf> parole = t.parole;
    std::stable_sort(parole.begin(), parole.end(), [](const ParolaPdf &a, const ParolaPdf &b) {
        return a.pagina != b.pagina ? a.pagina < b.pagina : a.yMin < b.yMin - 1;
    });
    QList<Riga> righe;
    QList<QList<ParolaPdf>> parolePerRiga;
    for (const ParolaPdf &w : parole) {
        if (righe.isEmpty() || righe.last().pagina != w.pagina || qAbs(righe.last().y - w.yMin) > 1) {
            righe.append(Riga{w.pagina, w.yMin, w.xMin, QString()});
            parolePerRiga.append(QList<ParolaPdf>());
        }
        parolePerRiga.last().append(w);
    }
    for (qsizetype i = 0; i < righe.size(); ++i) {
        QList<ParolaPdf> &ws = parolePerRiga[i];
        std::sort(ws.begin(), ws.end(), [](const ParolaPdf &a, const ParolaPdf &b) { return a.xMin < b.xMin; });
        QStringList testi;
        for (const ParolaPdf &w : ws)
            testi << w.testo;
        righe[i].x = ws.first().xMin;
        righe[i].testo = testi.join(QLatin1Char(' '));
    }
    return righe;
}

// The layout of a list print: the entries are the lines from the first that
// begins with inizioVoce to the rule after them; each entry begins at the
// same left edge, and its further lines stand a quarter of an inch (18
// points) right of it, on its page. From that rule to the footer, every
// line is on one page. The faults found, by kind, with the number of
// entries, of their further lines and of the pages they take.
struct Esito
{
    QStringList spezzate;   // entries split by a page break
    QStringList rientri;    // lines that begin elsewhere
    QStringList chiusura;   // closing lines off the rule's page
    int voci = 0;
    int seguiti = 0;
    int pagine = 0;
};

Esito esamina(const QList<Riga> &righe, const QString &inizioVoce)
{
    Esito e;
    qsizetype primo = 0;
    while (primo < righe.size() && !righe[primo].testo.startsWith(inizioVoce))
        ++primo;
    qsizetype regola = primo;
    while (regola < righe.size() && !righe[regola].testo.startsWith(QLatin1String("___")))
        ++regola;
    if (primo == righe.size() || regola == righe.size()) {
        e.chiusura << QStringLiteral("no entries or no closing rule");
        return e;
    }
    const double x0 = righe[primo].x;
    for (qsizetype i = primo; i < regola; ++i) {
        const Riga &r = righe[i];
        const QString dove = QStringLiteral(" (page %1, y %2): %3").arg(r.pagina + 1).arg(r.y).arg(r.testo);
        if (r.testo.startsWith(inizioVoce)) {
            ++e.voci;
            if (qAbs(r.x - x0) > 0.5)
                e.rientri << QStringLiteral("entry at x %1").arg(r.x) + dove;
        } else {
            ++e.seguiti;
            if (qAbs(r.x - (x0 + 18)) > 0.5)
                e.rientri << QStringLiteral("further line at x %1, not %2").arg(r.x).arg(x0 + 18) + dove;
            if (r.pagina != righe[i - 1].pagina)
                e.spezzate << righe[i - 1].testo + QStringLiteral(" / ") + r.testo;
        }
    }
    e.pagine = righe[regola - 1].pagina - righe[primo].pagina + 1;
    for (qsizetype i = regola; i < righe.size(); ++i)
        if (righe[i].pagina != righe[regola].pagina)
            e.chiusura << QStringLiteral("page %1, the rule on %2: %3")
                              .arg(righe[i].pagina + 1)
                              .arg(righe[regola].pagina + 1)
                              .arg(righe[i].testo);
    if (!righe.last().testo.startsWith(QLatin1String("Scheda stampata in data")))
        e.chiusura << QStringLiteral("the footer is not last: ") + righe.last().testo;
    return e;
}

// The faults of each kind, each kind failing on its own.
#define NESSUN_DIFETTO(lista) QVERIFY2((lista).isEmpty(), qPrintable((lista).mid(0, 5).join(QLatin1Char('\n'))))

QByteArray scheda(const schede::Tracciato &t, const QList<QPair<const char *, QString>> &campi)
{
    schede::Scheda s(t);
    for (const auto &[nome, valore] : campi)
        s.imposta(QLatin1String(nome), valore);
    return s.codifica();
}

// Prints through a click of the window's print control, answering OK, to
// "Stampa su file PDF" on A4, and reads it back.
QList<Riga> stampaSuA4(Ambiente &a, const std::function<void()> &clic, TestoPdf *letto)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("elenco.pdf"));
    {
        StampaSuPdfReale suPdf(a, pdf, QStringLiteral("C.UTF-8"));
        if (!suPdf.pronta())
            return {};
        a.messaggi.accoda(msg::Risposta::Ok);
        clic();
    }
    *letto = leggiPdf(pdf);
    return righeDi(*letto);
}

} // namespace

class TestImpaginazione : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void riepilogoLungo_data();
    void riepilogoLungo();
    void elencoEsecutori();
};

void TestImpaginazione::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
}

// Every "Vers. in acconto" line of the summary wraps on A4 (two lines an
// entry, 59 lines a page). The counts end the list three lines and one line
// above the bottom of the third page, where the five closing lines do not
// fit.
void TestImpaginazione::riepilogoLungo_data()
{
    QTest::addColumn<int>("voci");
    QTest::newRow("tre righe libere") << 84;
    QTest::newRow("una riga libera") << 85;
}

void TestImpaginazione::riepilogoLungo()
{
    QFETCH(int, voci);
    Ambiente a;
    QByteArray archivio;
    for (int i = 1; i <= voci; ++i)
        archivio += scheda(SchedaCedolarino::tracciato(),
                           {{"Esecutore", QStringLiteral("PAGATORE %1").arg(i, 3, 10, QLatin1Char('0'))},
                            {"Intestatario01", "COMUNE DI REGGIO NELL'EMILIA"},
                            {"CC", "12345678"},
                            {"Cifre", "1234"},
                            {"CentCifra", "56"},
                            {"AnnoImposta", "08"},
                            {"Acconto", "vero"},
                            {"Saldo", "falso"}});
    a.scrivi(QStringLiteral("2009.ccp"), archivio);
    FrmSelezione01 *s = frmSelezione01();
    s->mostra();
    s->txtAnno->setText(QStringLiteral("2009"));
    QTest::mouseClick(s->cmdAnno, Qt::LeftButton);
    lasciaScorrere();
    FrmRiepiloghi *r = frmRiepiloghi();
    QTest::mouseClick(r->optTutti, Qt::LeftButton);
    QTest::mouseClick(r->cmdAvanti, Qt::LeftButton);
    QCOMPARE(r->lstRiepilogo->count(), voci);

    TestoPdf t;
    const QList<Riga> righe = stampaSuA4(a, [r] { QTest::mouseClick(r->cmdStampa, Qt::LeftButton); }, &t);
    QVERIFY2(t.errore.isEmpty(), qPrintable(t.errore));
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QVERIFY(!t.pagine.isEmpty());
    QVERIFY(qAbs(t.pagine.first().width() - 841.9) < 1 && qAbs(t.pagine.first().height() - 595.3) < 1);

    const Esito e = esamina(righe, QStringLiteral("PAGATORE"));
    NESSUN_DIFETTO(e.spezzate);
    NESSUN_DIFETTO(e.chiusura);
    NESSUN_DIFETTO(e.rientri);
    QCOMPARE(e.voci, voci);
    QCOMPARE(e.seguiti, voci); // each entry on two lines: its last words under it
    QCOMPARE(e.pagine, 3);
}

// The payer list: long names that wrap and short ones in turn, over
// several pages.
void TestImpaginazione::elencoEsecutori()
{
    Ambiente a;
    QByteArray registro;
    for (int i = 1; i <= 45; ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        registro += scheda(SchedaEsecutore::tracciato(),
                           {{"Esecutore", i % 2 ? QStringLiteral("ESECUTORE %1 - AMMINISTRAZIONE DEL CONDOMINIO DI VIA "
                                                                 "DEI MILLE NUMERO CIVICO %1 SCALA B INTERNO 12")
                                                      .arg(numero)
                                                : QStringLiteral("ESECUTORE %1 ROSSI").arg(numero)},
                            {"Comune", "SAN GIOVANNI IN PERSICETO"},
                            {"Cas", "051 1234567"}});
    }
    a.scrivi(QStringLiteral("Esecutori.edb"), registro);
    FrmFindEsecutore *w = frmFindEsecutore();
    w->mostra();
    QCOMPARE(w->lstCausali->count(), 45);

    TestoPdf t;
    const QList<Riga> righe = stampaSuA4(a, [w] { QTest::mouseClick(w->cmdGuida, Qt::LeftButton); }, &t);
    QVERIFY2(t.errore.isEmpty(), qPrintable(t.errore));
    const Esito e = esamina(righe, QStringLiteral("ESECUTORE"));
    NESSUN_DIFETTO(e.spezzate);
    NESSUN_DIFETTO(e.chiusura);
    NESSUN_DIFETTO(e.rientri);
    QCOMPARE(e.voci, 45);
    QCOMPARE(e.seguiti, 23);
    QVERIFY(e.pagine >= 2);
}

QTEST_MAIN(TestImpaginazione)
#include "tst_impaginazione.moc"
