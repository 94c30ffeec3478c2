/*
 * Qt Test cases for the export window, which writes a year's slips as rows of a spreadsheet and
 * hands the sheet to the desktop's spreadsheet application. Each test builds an Ambiente and
 * writes an archive made of records from scheda(). It opens the export through apriEsportazione,
 * clicks "cmdEsporta", then checks the sheets, messages and windows recorded by Ambiente. The fake
 * office in Ambiente is driven by flags: foglioInstallato, esito, risponde and scritto. With
 * trattieni set, each pending desktop step waits until the test calls rispondi(), so the tests can
 * inspect the window between steps.
 */
#include "ambiente.h"

#include "reports/frmtoexcel.h"
#include "slips/archivio.h"
#include "slips/frmselezione.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Encodes one slip record from name and value pairs. Fields left out keep whatever a fresh
// SchedaCedolarino holds. Appending the results of several calls builds a multi-record archive.
QByteArray scheda(const QList<QPair<const char *, QString>> &campi)
{
    SchedaCedolarino s;
    for (const auto &[nome, valore] : campi)
        s.imposta(QLatin1String(nome), valore);
    return s.codifica();
}

// Opens the export over the year chooser, as its tool does.
FrmToExcel *apriEsportazione(const QString &anno)
{
    // The year goes into the chooser before the export window is shown, so the export knows which
    // archive file to read.
    FrmSelezione *scelta = frmSelezione();
    scelta->txtAnno->setText(anno);
    scelta->mostra();
    FrmToExcel *w = frmToExcel();
    w->mostra();
    return w;
}

} // namespace

// Each slot builds its own Ambiente, so no test sees another test's archive files, messages or
// sheets.
class TestEsportazione : public QObject
{
    Q_OBJECT

private slots:
    void righeDelFoglio();
    void archivioVuoto();
    void archivioIlleggibile();
    void foglioNonDisponibile_data();
    void foglioNonDisponibile();
    void esportazioneInCorso();
};

// Four whole records plus a fifth cut to 100 bytes. The expected rows show how each field becomes
// a sheet cell.
void TestEsportazione::righeDelFoglio()
{
    Ambiente a;
    const QByteArray archivio =
        scheda({{"CC", "0012345"}, {"Cifre", "150"}, {"CentCifra", "00"}, {"Intestatario01", "COMUNE DI ROMA"},
                {"Intestatario02", "UFFICIO TRIBUTI"}, {"Esecutore", "ROSSI MARIO"}, {"Comune", "ROMA"},
                {"UbiCap", "00100"}, {"CodFisc", "RSSMRA80A01H501U"}, {"Terreni", "10"}, {"TerreniCent", "50"},
                {"Aree", "0"}, {"AreeCent", "00"}, {"Abitazione", "100"}, {"AbitazioneCent", "00"},
                {"Altri", "39"}, {"AltriCent", "50"}, {"Detrazione", "103"}, {"DetrazioneCent", "29"},
                {"NumFab", "2"}, {"AnnoImposta", "09"}, {"Acconto", "vero"}, {"Saldo", "vero"},
                {"Ravvedimento", "falso"}})
        + scheda({{"CC", "77"}, {"Intestatario01", "COMUNE DI MILANO"}, {"Acconto", "falso"}, {"Saldo", "falso"},
                  {"Ravvedimento", "vero"}})
        + scheda({{"Acconto", "vero"}, {"Saldo", "falso"}, {"Ravvedimento", "x"}})
        + scheda({{"Acconto", "falso"}, {"Saldo", "vero"}})
        + scheda({{"Acconto", "vero"}}).left(100); // a partial record: never read
    // The partial fifth record is not counted: "lblTotale" reports 4 records, and only 4 data rows
    // follow the header.
    a.scrivi(QStringLiteral("2009.ccp"), archivio);

    // The year is given with blanks on both sides, yet the file 2009.ccp is read, so the year is
    // trimmed.
    FrmToExcel *w = apriEsportazione(QStringLiteral(" 2009 "));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("lblTotale"))->text(), QStringLiteral("di 4 record."));
    auto *contatore = w->findChild<QLineEdit *>(QStringLiteral("txtEsportati"));
    QCOMPARE(contatore->text(), QStringLiteral("0"));
    QStringList avanzamento;
    // Every counter change is logged. The counter must step once per exported record, ending at 4,
    // with no skipped or repeated values.
    connect(contatore, &QLineEdit::textChanged, this, [&avanzamento](const QString &t) { avanzamento << t; });

    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdEsporta")), Qt::LeftButton);
    // The window goes once the desktop has taken the sheet, an answer that
    // comes from the event loop.
    QTRY_VERIFY(!Finestra::esiste<FrmToExcel>());

    QCOMPARE(avanzamento, (QStringList{"1", "2", "3", "4"}));
    // Once the export window has gone, the year chooser is visible again.
    QVERIFY(frmSelezione()->isVisible());
    QVERIFY(a.messaggi.mostrati.isEmpty());
    // Exporting only reads the archive; its bytes must not change.
    QCOMPARE(a.leggi(QStringLiteral("2009.ccp")), archivio);

    QCOMPARE(a.office.fogli.size(), 1);
    const office::Foglio &f = a.office.fogli.first();
    // Only the header row, index 0, is bold; the header plus 4 records gives 5 rows.
    QCOMPARE(f.righeGrassetto, QList<int>{0});
    QCOMPARE(f.righe.size(), 5);
    QCOMPARE(f.righe[0],
             (QStringList{"C/C n.", "Importo versato", "Intestatario", "Esecutore",
                          "Comune di ubicazione degli immobili", "CAP ubicazione", "Codice fiscale del contribuente",
                          "Terreni agricoli", "Aree fabbricabili", "Abitazione principale", "Altri fabbricati",
                          "Detrazione per l'abitazione principale", "Numero dei fabbricati", "Anno d'imposta",
                          "Tipo di versamento", "Ravvedimento"}));
    // Worked example: Cifre "150" and CentCifra "00" give "€ 150,00". The two Intestatario fields
    // are joined with a space. Acconto and Saldo both "vero" give "Annuale", and Ravvedimento
    // "falso" gives "No".
    QCOMPARE(f.righe[1],
             (QStringList{"0012345", "€ 150,00", "COMUNE DI ROMA UFFICIO TRIBUTI", "ROSSI MARIO", "ROMA", "00100",
                          "RSSMRA80A01H501U", "€ 10,50", "€ 0,00", "€ 100,00", "€ 39,50", "€ 103,29", "2", "09",
                          "Annuale", "No"}));
    // Empty amount fields give "€ ,", because euros, comma and cents are joined with no default.
    // An empty Intestatario02 leaves a trailing space. Neither Acconto nor Saldo gives "Non
    // indicato", and Ravvedimento "vero" gives "Sì".
    QCOMPARE(f.righe[2],
             (QStringList{"77", "€ ,", "COMUNE DI MILANO ", "", "", "", "", "€ ,", "€ ,", "€ ,", "€ ,", "€ ,", "",
                          "", "Non indicato", "Sì"}));
    // From column 14 on: Acconto alone gives "Acconto". A Ravvedimento value that is neither
    // "vero" nor "falso" gives an empty cell.
    QCOMPARE(f.righe[3].mid(14), (QStringList{"Acconto", ""}));
    // Saldo alone gives "Saldo"; an unset Ravvedimento also leaves the cell empty.
    QCOMPARE(f.righe[4].mid(14), (QStringList{"Saldo", ""}));
    // One width for each of the 16 columns.
    QCOMPARE(f.larghezzeColonne.size(), 16);
}

void TestEsportazione::archivioVuoto()
{
    Ambiente a;
    FrmToExcel *w = apriEsportazione(QStringLiteral("2010"));
    // Opening a year without an archive creates it empty.
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("lblTotale"))->text(), QStringLiteral("di 0 record."));
    // Showing the window for a year with no file creates that file.
    QVERIFY(QFileInfo::exists(a.percorso(QStringLiteral("2010.ccp"))));
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdEsporta")), Qt::LeftButton);
    QTRY_VERIFY(!Finestra::esiste<FrmToExcel>());
    QCOMPARE(a.office.fogli.size(), 1);
    // An empty archive still yields a sheet, holding only the header row.
    QCOMPARE(a.office.fogli.first().righe.size(), 1);
}

// A folder where the archive should be: no empty workbook, the message, and
// the window stays ready.
void TestEsportazione::archivioIlleggibile()
{
    Ambiente a;
    // A directory at the archive's path makes the archive unreadable while the name still exists.
    QVERIFY(QDir().mkdir(a.percorso(QStringLiteral("2012.ccp"))));
    FrmToExcel *w = apriEsportazione(QStringLiteral("2012"));
    auto *esporta = w->findChild<QPushButton *>(QStringLiteral("cmdEsporta"));
    QTest::mouseClick(esporta, Qt::LeftButton);
    // Lets queued events run, so any message or window change has happened before the checks.
    lasciaScorrere();
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile aprire il file."));
    // No sheet is produced when the archive cannot be read.
    QVERIFY(a.office.fogli.isEmpty());
    QVERIFY(Finestra::esiste<FrmToExcel>());
    QVERIFY(esporta->isEnabled());
}

void TestEsportazione::foglioNonDisponibile_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("testo");
    // The number of sheets handed to the desktop on each attempt. It is 1 where the failure comes
    // after the sheet was written.
    QTest::addColumn<int>("fogli"); // sheets written
    const QString nessuna = QStringLiteral("L'applicativo Microsoft Excel non è installato su questo computer.");
    const QString muto = QStringLiteral("Il desktop non ha indicato in tempo quale programma usare per i fogli di "
                                        "calcolo: riprovare tra qualche istante.");
    // Each row names a case; the test turns off only the matching office flag.
    QTest::newRow("nessuna applicazione") << "nessuna" << nessuna << 0;
    QTest::newRow("applicazione che non si avvia") << "non si avvia" << nessuna << 1;
    QTest::newRow("desktop che non risponde") << "muto" << muto << 0;
    QTest::newRow("desktop che non risponde alla consegna") << "muto alla consegna" << muto << 1;
    QTest::newRow("foglio non scritto")
        << "non scritto"
        << QStringLiteral("Si è verificato un errore durante l'esportazione dell'archivio nel foglio di calcolo.")
        << 0;
}

// No application for spreadsheets, one that cannot start, a desktop that
// does not answer in time, a sheet that cannot be written: the message,
// and the window stays ready, each time.
void TestEsportazione::foglioNonDisponibile()
{
    QFETCH(QString, caso);
    QFETCH(QString, testo);
    QFETCH(int, fogli);
    Ambiente a;
    a.scrivi(QStringLiteral("2009.ccp"), scheda({{"CC", "1"}}));
    FrmToExcel *w = apriEsportazione(QStringLiteral("2009"));
    auto *esporta = w->findChild<QPushButton *>(QStringLiteral("cmdEsporta"));
    // Every flag stays true except the one for its own case. In "muto alla consegna" all four
    // start true, so the desktop does answer the first question.
    a.office.foglioInstallato = caso != QLatin1String("nessuna");
    a.office.esito = caso != QLatin1String("non si avvia");
    a.office.risponde = caso != QLatin1String("muto");
    a.office.scritto = caso != QLatin1String("non scritto");
    a.office.trattieni = true;
    // Two attempts show that a failure leaves the window usable: each attempt adds one message
    // and, where the case writes a sheet, one more sheet.
    for (int volta = 1; volta <= 2; ++volta) {
        QTest::mouseClick(esporta, Qt::LeftButton);
        // The desktop has named the application; then it does not answer.
        if (caso == QLatin1String("muto alla consegna"))
            a.office.risponde = false;
        // Two releases: the first answers the question about which application to use, the second
        // the handover. A step that is not answered fails by the "risponde" flag.
        a.office.rispondi();
        a.office.rispondi();
        // Restores the flag so the second attempt starts from the same state as the first.
        a.office.risponde = caso != QLatin1String("muto");
        QCOMPARE(a.messaggi.mostrati.size(), volta);
        const msg::Richiesta &m = a.messaggi.ultimo();
        QCOMPARE(m.testo, testo);
        QCOMPARE(m.titolo, QStringLiteral("Impossibile esportare in Microsoft Excel"));
        QCOMPARE(m.icona, msg::Icona::Critica);
        QVERIFY(Finestra::esiste<FrmToExcel>());
        QVERIFY(esporta->isEnabled());
        // After a failure the waiting label is hidden and the counter is back at "0".
        QVERIFY(!w->findChild<QLabel *>(QStringLiteral("lblAttendere"))->isVisibleTo(w));
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("txtEsportati"))->text(), QStringLiteral("0"));
        QCOMPARE(a.office.fogli.size(), fogli * volta);
        // The wait cursor set during the export must be removed on every failure path.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
}

// While the desktop is asked and while the sheet is handed over, the
// window takes no second "Esporta" and no close, and shows the wait
// cursor; it goes once the application has the sheet.
void TestEsportazione::esportazioneInCorso()
{
    Ambiente a;
    a.scrivi(QStringLiteral("2009.ccp"), scheda({{"CC", "1"}}));
    // A QPointer becomes null if the window is deleted, so the lambda can tell a close that
    // happened from one that was refused.
    const QPointer<FrmToExcel> w = apriEsportazione(QStringLiteral("2009"));
    auto *esporta = w->findChild<QPushButton *>(QStringLiteral("cmdEsporta"));
    a.office.trattieni = true;
    // A second click, a direct esporta() call and close() must all be ignored while a step is
    // pending. The window must stay, with one pending step and the wait cursor.
    const auto provaAndarsene = [&] {
        QTest::mouseClick(esporta, Qt::LeftButton);
        w->esporta();
        w->close();
        lasciaScorrere();
        QVERIFY(w && w->isVisible());
        QCOMPARE(a.office.inSospeso(), 1);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    };
    QTest::mouseClick(esporta, Qt::LeftButton);
    provaAndarsene();
    // A failed QVERIFY inside the lambda only returns from the lambda, so the test stops here
    // itself.
    if (QTest::currentTestFailed())
        return;
    // Nothing is written until the desktop has named the application.
    QVERIFY(a.office.fogli.isEmpty());

    // The first answer lets the sheet be written, and the window shows "lblAttendere" while the
    // handover is pending.
    a.office.rispondi();
    QCOMPARE(a.office.fogli.size(), 1);
    QVERIFY(w->findChild<QLabel *>(QStringLiteral("lblAttendere"))->isVisibleTo(w));
    provaAndarsene();
    if (QTest::currentTestFailed())
        return;
    // The refused second request during the handover did not write another sheet.
    QCOMPARE(a.office.fogli.size(), 1);

    // The second answer completes the handover: the window goes, the cursor is restored and the
    // year chooser returns.
    a.office.rispondi();
    QVERIFY(!Finestra::esiste<FrmToExcel>());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QVERIFY(frmSelezione()->isVisible());
}

QTEST_MAIN(TestEsportazione)
#include "tst_esportazione.moc"
