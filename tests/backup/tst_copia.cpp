/*
 * Checks the backup copy layer through QtTest data-driven slots: copy file names and paths, the
 * mapping from errno to the backup codes, the probe of a target path, whole-file copies, and the
 * measure of an archive. Every test works in a fresh Ambiente folder and reads and writes its
 * files through it. The fault test uses filesicuro::iniettaGuasto to make one step of the copy
 * fail. It then requires the right code, the previous copy left byte for byte, and no extra file
 * left behind.
 */
#include "ambiente.h"

#include "backup/copia.h"
#include "file/safefile.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>

using backup::Archivio;
using filesicuro::Passo;
namespace c = backup::codice;

class TestCopia : public QObject
{
    Q_OBJECT

private slots:
    void nomi_data();
    void nomi();
    void codiciErrore_data();
    void codiciErrore();
    void sonda();
    void copiaIntera();
    void guastoInOgniPasso_data();
    void guastoInOgniPasso();
    void misura();
};

void TestCopia::nomi_data()
{
    QTest::addColumn<int>("archivio");
    QTest::addColumn<QDate>("giorno");
    QTest::addColumn<QString>("nome");
    // The year archive's name takes the archive year "2009" even on 1 Jan 2011. The registry names
    // instead use giorno as day_month_year without leading zeros, e.g. 5 Mar 2009 gives 5_3_2009.
    QTest::newRow("anno") << int(Archivio::Anno) << QDate(2011, 1, 1) << "Cedolarini_ICI_anno_2009.bkb";
    QTest::newRow("intestatari") << int(Archivio::Intestatari) << QDate(2009, 3, 5)
                                 << "Backup_intestatari_5_3_2009.bki";
    // These two rows sit on either side of a year end, so the year in the name comes from giorno
    // (2010, then 2011), not from the "2009" argument.
    QTest::newRow("esecutori fine anno") << int(Archivio::Esecutori) << QDate(2010, 12, 31)
                                         << "Backup_esecutori_31_12_2010.bke";
    QTest::newRow("esecutori inizio anno") << int(Archivio::Esecutori) << QDate(2011, 1, 1)
                                           << "Backup_esecutori_1_1_2011.bke";
}

void TestCopia::nomi()
{
    QFETCH(int, archivio);
    QFETCH(QDate, giorno);
    QFETCH(QString, nome);
    QCOMPARE(backup::nomeCopia(Archivio(archivio), QStringLiteral("2009"), giorno), nome);
    // A folder that already ends in "/" gets no second separator: "/" gives "/name", and
    // "/media/chiave" gains one.
    QCOMPARE(backup::percorsoCopia(QStringLiteral("/"), nome), QStringLiteral("/") + nome);
    QCOMPARE(backup::percorsoCopia(QStringLiteral("/media/chiave"), nome), QStringLiteral("/media/chiave/") + nome);
}

void TestCopia::codiciErrore_data()
{
    QTest::addColumn<int>("numeroErrore");
    QTest::addColumn<int>("codice");
    // Several errno values collapse into one code: ENOENT and ENOTDIR both mean a path that cannot
    // be reached, and EACCES, EROFS and EPERM all mean access refused.
    QTest::newRow("cartella assente") << ENOENT << c::PercorsoInesistente;
    QTest::newRow("un file nel percorso") << ENOTDIR << c::PercorsoInesistente;
    QTest::newRow("permessi") << EACCES << c::ErroreAccesso;
    QTest::newRow("sola lettura") << EROFS << c::ErroreAccesso;
    QTest::newRow("operazione negata") << EPERM << c::ErroreAccesso;
    QTest::newRow("nessun supporto") << ENOMEDIUM << c::UnitaNonPronta;
    QTest::newRow("condivisione staccata") << ENOTCONN << c::UnitaNonPronta;
    QTest::newRow("disco pieno") << ENOSPC << c::DiscoPieno;
    QTest::newRow("errore di lettura") << EIO << c::ErroreDispositivo;
}

void TestCopia::codiciErrore()
{
    QFETCH(int, numeroErrore);
    QFETCH(int, codice);
    QCOMPARE(backup::codiceErrore(numeroErrore), codice);
}

void TestCopia::sonda()
{
    Ambiente a;
    // The probe tells apart an existing file (Riuscito) and a new file in an existing folder
    // (FileInesistente). It also tells apart a missing folder or a file used as a folder
    // (PercorsoInesistente) and a folder in the file's place (ErroreAccesso).
    a.scrivi(QStringLiteral("c.bkb"), "x");
    QDir(a.cartella()).mkdir(QStringLiteral("d.bkb"));
    QCOMPARE(backup::sonda(a.percorso(QStringLiteral("c.bkb"))), c::Riuscito);
    QCOMPARE(backup::sonda(a.percorso(QStringLiteral("nuova.bkb"))), c::FileInesistente);
    QCOMPARE(backup::sonda(a.percorso(QStringLiteral("manca/nuova.bkb"))), c::PercorsoInesistente);
    QCOMPARE(backup::sonda(a.percorso(QStringLiteral("c.bkb/nuova.bkb"))), c::PercorsoInesistente);
    QCOMPARE(backup::sonda(a.percorso(QStringLiteral("d.bkb"))), c::ErroreAccesso);
}

namespace {
// A copy of a year archive between two files of the program folder.
int copiaIn(const Ambiente &a, const char *sorgente, const char *destinazione)
{
    return backup::copia(Archivio::Anno, a.percorso(QLatin1String(sorgente)), a.percorso(QLatin1String(destinazione)));
}
} // namespace

void TestCopia::copiaIntera()
{
    Ambiente a;
    QByteArray dati;
    // The value of char(i*7) wraps modulo 256, and since 7 and 256 share no factor, every run of
    // 256 bytes holds each value once. A shifted or truncated copy therefore cannot compare equal.
    for (int i = 0; i < 70000; ++i)
        dati += char(i * 7);
    a.scrivi(QStringLiteral("sorgente"), dati);
    // Created, then replaced whole by a shorter file.
    QCOMPARE(copiaIn(a, "sorgente", "copia"), c::Riuscito);
    QCOMPARE(a.leggi(QStringLiteral("copia")), dati);
    a.scrivi(QStringLiteral("sorgente"), "corto");
    QCOMPARE(copiaIn(a, "sorgente", "copia"), c::Riuscito);
    // The copy must match "corto" exactly, with nothing of the earlier 70000 bytes left behind.
    QCOMPARE(a.leggi(QStringLiteral("copia")), QByteArray("corto"));
    // An empty file copies as an empty file.
    a.scrivi(QStringLiteral("vuoto"), QByteArray());
    QCOMPARE(copiaIn(a, "vuoto", "copia"), c::Riuscito);
    QCOMPARE(QFileInfo(a.percorso(QStringLiteral("copia"))).size(), 0);
    // A file over itself stays as it was.
    QCOMPARE(copiaIn(a, "sorgente", "sorgente"),
             c::Riuscito);
    QCOMPARE(a.leggi(QStringLiteral("sorgente")), QByteArray("corto"));
    // A missing source, a missing target folder, a folder in the target's place.
    QCOMPARE(copiaIn(a, "manca", "copia"),
             c::SorgenteIllegibile);
    QCOMPARE(copiaIn(a, "sorgente", "manca/copia"),
             c::PercorsoInesistente);
    QDir(a.cartella()).mkdir(QStringLiteral("cartella"));
    // A folder standing at the target's name gives the same ErroreAccesso that the probe reports
    // for it.
    QCOMPARE(copiaIn(a, "sorgente", "cartella"),
             c::ErroreAccesso);
}

void TestCopia::guastoInOgniPasso_data()
{
    QTest::addColumn<int>("passo");
    QTest::addColumn<int>("occorrenza");
    QTest::addColumn<int>("numeroErrore");
    QTest::addColumn<int>("codice");
    // The first opening reads the source, the second creates the temporary file.
    QTest::newRow("apertura della sorgente") << int(Passo::Apertura) << 1 << EACCES << c::SorgenteIllegibile;
    QTest::newRow("sorgente su un supporto tolto") << int(Passo::Apertura) << 1 << ENOMEDIUM << c::UnitaNonPronta;
    QTest::newRow("apertura del temporaneo") << int(Passo::Apertura) << 2 << EIO << c::ErroreDispositivo;
    QTest::newRow("cartella protetta") << int(Passo::Apertura) << 2 << EACCES << c::ErroreAccesso;
    QTest::newRow("unità non pronta") << int(Passo::Apertura) << 2 << ENOMEDIUM << c::UnitaNonPronta;
    QTest::newRow("scrittura") << int(Passo::Scrittura) << 1 << EIO << c::ErroreDispositivo;
    // Disk full is injected at the flush, where buffered data first has to reach the device.
    QTest::newRow("disco pieno") << int(Passo::Flush) << 1 << ENOSPC << c::DiscoPieno;
    QTest::newRow("chiusura") << int(Passo::Chiusura) << 1 << EIO << c::ErroreDispositivo;
    QTest::newRow("rinomina") << int(Passo::Rinomina) << 1 << EIO << c::ErroreDispositivo;
}

void TestCopia::guastoInOgniPasso()
{
    QFETCH(int, passo);
    QFETCH(int, occorrenza);
    QFETCH(int, numeroErrore);
    QFETCH(int, codice);
    Ambiente a;
    // A 1000-byte source and an older, different copy, so an unchanged target proves the failed
    // copy did not touch it.
    a.scrivi(QStringLiteral("sorgente"), QByteArray(1000, 'n'));
    a.scrivi(QStringLiteral("copia"), "vecchia copia");
    // The injected fault hits only the given occurrence of the given step, with the given errno;
    // the other steps run normally.
    filesicuro::iniettaGuasto(Passo(passo), occorrenza, numeroErrore);
    QCOMPARE(copiaIn(a, "sorgente", "copia"), codice);
    QCOMPARE(a.leggi(QStringLiteral("copia")), QByteArray("vecchia copia"));
    // Hidden files are listed too, so a temporary file left by any failing step would show up
    // here.
    QCOMPARE(QDir(a.cartella()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("copia"), QStringLiteral("sorgente")}));
}

void TestCopia::misura()
{
    Ambiente a;
    // 800 bytes hold two whole slips and part of a third.
    a.scrivi(QStringLiteral("2009.ccp"), QByteArray(800, 'a'));
    backup::Misura m = backup::misura(backup::percorsoArchivio(Archivio::Anno, QStringLiteral("2009")), 320);
    QCOMPARE(m.byte, 800);
    QCOMPARE(m.schede, QStringLiteral("2"));
    // A missing registry is created empty.
    m = backup::misura(backup::percorsoArchivio(Archivio::Esecutori, QString()), 980);
    QCOMPARE(m.byte, 0);
    QCOMPARE(m.schede, QStringLiteral("0"));
    QVERIFY(QFileInfo::exists(a.percorso(QStringLiteral("Esecutori.edb"))));
    // A missing registry that cannot be created either: no size, no count.
    filesicuro::iniettaGuasto(Passo::Apertura, 1, EACCES);
    m = backup::misura(backup::percorsoArchivio(Archivio::Intestatari, QString()), 849);
    QCOMPARE(m.byte, 0);
    QCOMPARE(m.schede, QString());
    QVERIFY(!QFileInfo::exists(a.percorso(QStringLiteral("Intestatari.idb"))));
}

QTEST_MAIN(TestCopia)
#include "tst_copia.moc"
