// Figures read from the year archive whatever the machine's locale. This
// program is registered once for each of C.UTF-8, en_US.UTF-8 and
// it_IT.UTF-8 (tests/CMakeLists.txt): the same expectations hold in each.

#include "ambiente.h"
#include "righe_prova.h"

#include "common/importi.h"
#include "reports/frmfindvalori.h"
#include "reports/frmriepiloghi.h"
#include "reports/frmselezione01.h"
#include "reports/frmtoexcel.h"
#include "reports/valori.h"
#include "slips/archivio.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

namespace {

// Builds one encoded slip from name and value pairs; fields left unnamed keep SchedaCedolarino's
// defaults. Encoded slips placed back to back form a year archive.
QByteArray scheda(const QList<QPair<const char *, QString>> &campi)
{
    SchedaCedolarino s;
    for (const auto &[nome, valore] : campi)
        s.imposta(QLatin1String(nome), valore);
    return s.codifica();
}

// Each pair gives one slip's euro and cent text. Every slip shares the same executor, payee, CC
// "1", and Acconto and Saldo set to "vero", so only the amounts differ between rows.
QByteArray archivioImporti(const QList<QPair<QString, QString>> &euroCent)
{
    QByteArray archivio;
    for (const auto &[euro, cent] : euroCent)
        archivio += scheda({{"Esecutore", "ROSSI MARIO"}, {"Intestatario01", "COMUNE DI ROMA"}, {"CC", "1"},
                            {"Cifre", euro}, {"CentCifra", cent}, {"Acconto", "vero"}, {"Saldo", "vero"}});
    return archivio;
}

// The environment with the real locale service, reading the system's
// separators (no per-user setting).
struct AmbienteLocale : Ambiente
{
    // XDG_CONFIG_HOME points at an empty temporary directory, so no per-user separator setting is
    // found. The member casa is constructed before this body runs, so its path is already valid
    // here.
    AmbienteLocale()
    {
        qputenv("XDG_CONFIG_HOME", casa.path().toLocal8Bit());
        locali::installa(nullptr);
    }
    QTemporaryDir casa;
};

} // namespace

class TestCifre : public QObject
{
    Q_OBJECT

private slots:
    void localeInVigore();
    void riepiloghi_data();
    void riepiloghi();
    void letturaNumeri_data();
    void letturaNumeri();
    void ordineRicerca();
    void celleEsportate();
};

// The table below means something only if the machine's locale really is the
// one named: Qt's and the C library's alike.
void TestCifre::localeInVigore()
{
    const QByteArray nome = qgetenv("LC_ALL");
    QVERIFY(!nome.isEmpty());
    const bool italiano = nome.startsWith("it_IT");
    // Any LC_ALL starting with "C" expects the name "C"; otherwise the first five characters are
    // expected, e.g. "en_US.UTF-8" gives "en_US".
    const QString atteso = nome.startsWith("C") ? QStringLiteral("C") : QString::fromLatin1(nome.left(5));
    QCOMPARE(QLocale::system().name(), atteso);
    QCOMPARE(QString(QLocale::system().decimalPoint()), italiano ? QStringLiteral(",") : QStringLiteral("."));
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), italiano ? QByteArray(",") : QByteArray("."));
    // The environment is built only after Qt and the C library have been checked, so a failure
    // here points at the locale service itself.
    AmbienteLocale a;
    QCOMPARE(locali::servizio().separatoreDecimale(), italiano ? QStringLiteral(",") : QStringLiteral("."));
}

void TestCifre::riepiloghi_data()
{
    QTest::addColumn<QByteArray>("archivio");
    QTest::addColumn<QString>("totale");
    // Totals always print with a comma, whatever the locale: 1234,56 + 363,79 = 1598,35.
    QTest::newRow("euro e centesimi") << archivioImporti({{"1234", "56"}, {"363", "79"}}) << "1598,35";
    // The sum must come out as exactly 0,30, with no binary rounding residue from 0.10 + 0.20.
    QTest::newRow("errore di somma") << archivioImporti({{"0", "10"}, {"0", "20"}}) << "0,30";
    // A single cent digit counts as tens of cents, so "5" adds 50 cents.
    QTest::newRow("un decimale") << archivioImporti({{"120", "5"}}) << "120,50";
    // The euros "1e9" are not taken as an amount, so only the 100,00 slip counts.
    QTest::newRow("potenza di dieci") << archivioImporti({{"1e9", "00"}, {"100", "00"}}) << "100,00";
    // Both "1.000" and "1,000" are rejected as euros, leaving only 5,00.
    QTest::newRow("separatore di migliaia") << archivioImporti({{"1.000", "00"}, {"1,000", "00"}, {"5", "00"}})
                                            << "5,00";
    // With ".5" in the cents, the whole slip is dropped, its 7 euros included.
    QTest::newRow("punto nei centesimi") << archivioImporti({{"7", ".5"}, {"2", "00"}}) << "2,00";
    QTest::newRow("centesimi vuoti") << archivioImporti({{"12", ""}}) << "12,00";
    QTest::newRow("nessun importo") << archivioImporti({{"", ""}}) << "0,00";
}

void TestCifre::riepiloghi()
{
    QFETCH(QByteArray, archivio);
    QFETCH(QString, totale);
    AmbienteLocale a;
    a.scrivi(QStringLiteral("2009.ccp"), archivio);
    FrmSelezione01 *s = frmSelezione01();
    s->mostra();
    s->txtAnno->setText(QStringLiteral("2009"));
    QTest::mouseClick(s->cmdAnno, Qt::LeftButton);
    // Queued events must run before the summary window is taken and clicked.
    lasciaScorrere();
    FrmRiepiloghi *r = frmRiepiloghi();
    QTest::mouseClick(r->optTutti, Qt::LeftButton);
    QTest::mouseClick(r->cmdAvanti, Qt::LeftButton);
    QCOMPARE(r->lblImporto->text(), totale);
    // The summary keeps one line per slip, including slips whose amounts were rejected, e.g. 3
    // lines for the thousands-separator row.
    QCOMPARE(r->lstRiepilogo->count(), int(archivio.size() / SchedaCedolarino::tracciato().lunghezza()));
}

void TestCifre::letturaNumeri_data()
{
    QTest::addColumn<QString>("testo");
    // LeggiDecimale accepts only a decimal comma and otherwise leaves v at -1. numeroIniziale
    // reads the leading number with a full stop: "1.250,75" gives 1.25, "1.5E1" gives 15, blanks
    // inside are skipped, and reading stops at a comma, so ",5" gives 0.
    QTest::addColumn<double>("comeImporto"); // -1: not an amount
    QTest::addColumn<double>("iniziale");
    QTest::newRow("virgola") << "1598,35" << 1598.35 << 1598.0;
    QTest::newRow("punto") << "0.9" << -1.0 << 0.9;
    QTest::newRow("potenza") << "1.5E1" << -1.0 << 15.0;
    QTest::newRow("migliaia") << "1.250,75" << -1.0 << 1.25;
    QTest::newRow("blank interni") << "2 . 5" << -1.0 << 2.5;
    QTest::newRow("centesimi") << ",5" << 0.5 << 0.0;
}

void TestCifre::letturaNumeri()
{
    QFETCH(QString, testo);
    QFETCH(double, comeImporto);
    QFETCH(double, iniziale);
    double v = -1.0;
    QCOMPARE(LeggiDecimale(testo, &v), comeImporto >= 0);
    QCOMPARE(v, comeImporto);
    QCOMPARE(valori::numeroIniziale(testo), iniziale);
}

// The opening search list orders the slips by the number each line starts
// with: euros holding a decimal point (a hand-edited archive) order the same
// in every locale.
void TestCifre::ordineRicerca()
{
    AmbienteLocale a;
    QByteArray archivio;
    // Slips 1 to 4 hold 10, 9.6, 3 and 9.4. Sorted ascending, they are 3, 9.4, 9.6 and 10, which
    // gives record order 3, 4, 2, 1.
    for (const char *euro : {"10", "9.6", "3", "9.4"})
        archivio += scheda({{"Esecutore", "ROSSI MARIO"}, {"Intestatario01", "COMUNE DI ROMA"}, {"CC", "9"},
                            {"Cifre", euro}, {"CentCifra", "00"}});
    a.scrivi(QStringLiteral("2009.ccp"), archivio);
    // The search window takes its year from the slips window's label.
    frmCedolarini()->lblFile->setText(QStringLiteral("2009"));
    FrmFindValori *w = frmFindValori();
    w->mostra();
    QCOMPARE(numeri(w->List1), (QList<int>{3, 4, 2, 1}));
}

void TestCifre::celleEsportate()
{
    AmbienteLocale a;
    a.scrivi(QStringLiteral("2009.ccp"),
             scheda({{"CC", "1"}, {"Cifre", "1598"}, {"CentCifra", "35"}, {"Terreni", "1e9"},
                     {"TerreniCent", "00"}, {"Aree", "0"}, {"AreeCent", "5"}}));
    FrmSelezione *scelta = frmSelezione();
    scelta->txtAnno->setText(QStringLiteral("2009"));
    scelta->mostra();
    FrmToExcel *w = frmToExcel();
    w->mostra();
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdEsporta")), Qt::LeftButton);
    lasciaScorrere();
    QCOMPARE(a.office.fogli.size(), 1);
    const QStringList riga = a.office.fogli.first().righe.value(1);
    // The cells copy the archive's text and join euros and cents with a comma. "1e9" therefore
    // stays verbatim, and cents "5" give "0,5", not the summary's 0,50.
    QCOMPARE(riga.mid(1, 1), QStringList{QStringLiteral("€ 1598,35")});
    QCOMPARE(riga.mid(7, 2), (QStringList{QStringLiteral("€ 1e9,00"), QStringLiteral("€ 0,5")}));
}

QTEST_MAIN(TestCifre)
#include "tst_cifre.moc"
