/*
 * Qt Test cases for the search window, which lists the slips of the year named in the slip window
 * and loads a chosen one back into it. apriRicerca writes the 2009 archive (unless given a null
 * array), sets that year on the slip window and shows the search. The tests check the order of
 * list lines for each key button through the record numbers in brackets, and type-ahead selection.
 * They also check loading by Enter or double click, archives removed or replaced while the list is
 * open, and printing to Ambiente's recording printer and to a real PDF read back with pdftotext.
 * The last test covers closing and reopening.
 */
#include "ambiente.h"
#include "parolepdf.h"
#include "righe_prova.h"

#include "common/elenchi.h"
#include "reports/frmfindvalori.h"
#include "slips/archivio.h"
#include "slips/frmcedolarini.h"

#include <QCheckBox>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Encodes one slip from name and value pairs; concatenated results form an archive.
QByteArray scheda(const QList<QPair<const char *, QString>> &campi)
{
    SchedaCedolarino s;
    for (const auto &[nome, valore] : campi)
        s.imposta(QLatin1String(nome), valore);
    return s.codifica();
}

// Four slips; the last two alike in every field.
QByteArray archivioProva()
{
    // Used twice, so records 3 and 4 are byte for byte equal. This lets tests check that each of
    // two alike lines loads its own record.
    const QByteArray terza = scheda({{"CC", "300"}, {"Cifre", "35"}, {"CentCifra", "00"},
                                     {"Intestatario01", "COMUNE DI ROMA"}, {"Esecutore", "ROSSINI LUCA"},
                                     {"Comune", "ROMA"}, {"NumFab", "2"}, {"AnnoImposta", "09"},
                                     {"Ravvedimento", "falso"}});
    return scheda({{"CC", "100"}, {"Cifre", "120"}, {"CentCifra", "50"}, {"Intestatario01", "COMUNE DI ROMA"},
                   {"Esecutore", "ROSSI MARIO"}, {"CodFisc", "RSSMRA80A01H501U"}, {"Acconto", "vero"},
                   {"Saldo", "falso"}})
        + scheda({{"CC", "20"}, {"Cifre", "1200"}, {"CentCifra", "00"}, {"Intestatario01", "COMUNE DI MILANO"},
                  {"Intestatario02", "UFFICIO TRIBUTI"}, {"Esecutore", "bianchi anna"},
                  {"CodFisc", "BNCNNA70B41F205X"}, {"Acconto", "falso"}, {"Saldo", "vero"},
                  {"Ravvedimento", "vero"}})
        + terza + terza;
}

FrmFindValori *apriRicerca(Ambiente &a, const QByteArray &archivio)
{
    // A null QByteArray writes nothing, so the search opens on a year with no archive file.
    if (!archivio.isNull())
        a.scrivi(QStringLiteral("2009.ccp"), archivio);
    // The search takes its year from the slip window's "lblFile", not from a parameter.
    frmCedolarini()->lblFile->setText(QStringLiteral("2009"));
    FrmFindValori *w = frmFindValori();
    w->mostra();
    return w;
}

} // namespace

class TestRicerca : public QObject
{
    Q_OBJECT

private slots:
    void elenchi_data();
    void elenchi();
    void ricercaECarica();
    void caricaDoppioClic();
    void archivioCambiato();
    void stampa();
    void stampaRifiutata();
    void stampaSuPdf_data();
    void stampaSuPdf();
    void chiusura();
};

void TestRicerca::elenchi_data()
{
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("chiave");
    // The record numbers in list order after the key button is pressed.
    QTest::addColumn<QList<int>>("attesi");
    QTest::addColumn<QString>("prima");
    // CC is compared as text: "100" < "20" < "300" gives 1, 2, 3, 4, where numbers would give 2,
    // 1, 3, 4.
    QTest::newRow("C/C") << "cmdData" << "Conto" << QList<int>{1, 2, 3, 4}
                         << "100: C/C intestato a COMUNE DI ROMA  ed eseguito da ROSSI MARIO  -  Importo: 120,50  [ 1 ]";
    // MILANO sorts before ROMA. The three ROMA slips keep record order.
    QTest::newRow("Intestatario") << "cmdTotale" << "Intestatario" << QList<int>{2, 1, 3, 4}
                                  << "COMUNE DI MILANO UFFICIO TRIBUTI: intestatario del C/C n. 20  -  Importo: "
                                     "1200,00  -  Esecutore: bianchi anna  [ 2 ]";
    // "bianchi anna" comes first although 'b' follows 'R' in ASCII, so names are compared without
    // regard to case.
    QTest::newRow("Esecutore") << "cmdEsecutore" << "Esecutore" << QList<int>{2, 1, 3, 4}
                               << "bianchi anna ha versato su C/C n. 20 intestato a COMUNE DI MILANO UFFICIO "
                                  "TRIBUTI  -  Importo: 1200,00  [ 2 ]";
    // Records 3 and 4 have an empty CodFisc, so they sort first; then BNC… (2) before RSS… (1).
    QTest::newRow("Codice fiscale") << "cmdCliente" << "Causale" << QList<int>{3, 4, 2, 1}
                                    << " (codice fiscale di ROSSINI LUCA)  C/C n. 300 intestato a COMUNE DI ROMA   -  "
                                       "Importo: 35,00  [ 3 ]";
}

void TestRicerca::elenchi()
{
    QFETCH(QString, pulsante);
    QFETCH(QString, chiave);
    QFETCH(QList<int>, attesi);
    QFETCH(QString, prima);
    Ambiente a;
    FrmFindValori *w = apriRicerca(a, archivioProva());

    // The opening list, by amount.
    QCOMPARE(w->lblMemory->text(), QStringLiteral("Apertura"));
    // Opening order by amount: 35,00 (3), 35,00 (4), 120,50 (1), 1200,00 (2).
    QCOMPARE(numeri(w->List1), (QList<int>{3, 4, 1, 2}));
    QCOMPARE(w->List1->riga(0),
             QStringLiteral("35,00 euro su C/C n. 300 intestato a COMUNE DI ROMA  ed eseguito da ROSSINI LUCA  [ 3 ]"));
    // The load hint shows only while a line is selected.
    QVERIFY(!w->lblClick->isVisible());

    auto *b = w->findChild<QPushButton *>(pulsante);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(w->lblMemory->text(), chiave);
    QCOMPARE(numeri(w->List1), attesi);
    QCOMPARE(w->List1->riga(0), prima);
    // Changing the key clears any selection.
    QVERIFY(elenchi::RigaScelta(w->List1).isEmpty());
    // Only the button of the current key is disabled.
    for (Pulsante *k : {w->cmdData, w->cmdTotale, w->cmdEsecutore, w->cmdCliente})
        QCOMPARE(k->isEnabled(), k != b);
    // Building and sorting the lists never writes the archive.
    QCOMPARE(a.leggi(QStringLiteral("2009.ccp")), archivioProva());
}

void TestRicerca::ricercaECarica()
{
    Ambiente a;
    FrmCedolarini *c = frmCedolarini();
    // Set before loading, to show which checkboxes a loaded slip overwrites and which it leaves
    // alone.
    c->chkRavvedimento->setChecked(true);
    c->chkSaldo->setChecked(true);
    FrmFindValori *w = apriRicerca(a, archivioProva());
    QTest::mouseClick(w->cmdEsecutore, Qt::LeftButton);

    // Type-ahead without regard to case; the hint follows the selection.
    QTest::keyClicks(w->Text1, QStringLiteral("ros"));
    QCOMPARE(w->List1->selectionModel()->selectedIndexes().size(), 1);
    QVERIFY(elenchi::RigaScelta(w->List1).startsWith(QLatin1String("ROSSI MARIO")));
    QVERIFY(w->lblClick->isVisible());
    // Emptying the text drops the selection and hides the hint.
    w->Text1->clear();
    QVERIFY(elenchi::RigaScelta(w->List1).isEmpty());
    QVERIFY(!w->lblClick->isVisible());
    // With no line selected, Enter loads nothing.
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QVERIFY(Finestra::esiste<FrmFindValori>());
    QTest::keyClicks(w->Text1, QStringLiteral("ROSSI m"));

    // A key button keeps the typed text and selects nothing.
    QTest::mouseClick(w->cmdData, Qt::LeftButton);
    QCOMPARE(w->Text1->text(), QStringLiteral("ROSSI m"));
    QVERIFY(elenchi::RigaScelta(w->List1).isEmpty());
    QTest::mouseClick(w->cmdEsecutore, Qt::LeftButton);
    // Typing a letter and erasing it runs the search again on the same text, which now selects a
    // line.
    QTest::keyClick(w->Text1, Qt::Key_A);
    QTest::keyClick(w->Text1, Qt::Key_Backspace);
    QVERIFY(!elenchi::RigaScelta(w->List1).isEmpty());

    // Enter loads the slip behind the selected line into the slip window.
    QTest::keyClick(w->Text1, Qt::Key_Return);
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmFindValori>());
    QCOMPARE(c->txtCC->text(), QStringLiteral("100"));
    QCOMPARE(c->txtCifre->text(), QStringLiteral("120"));
    QCOMPARE(c->txtCentCifra->text(), QStringLiteral("50"));
    // The second cents field mirrors the first, and "Display" spells the euro part in words.
    QCOMPARE(c->txtCentCifra02->text(), QStringLiteral("50"));
    QCOMPARE(c->Display->text(), QStringLiteral("CENTOVENTI"));
    QCOMPARE(c->txtIntestatario01->text(), QStringLiteral("COMUNE DI ROMA"));
    QCOMPARE(c->txtEsecutore->text(), QStringLiteral("ROSSI MARIO"));
    QCOMPARE(c->txtCodFisc->text(), QStringLiteral("RSSMRA80A01H501U"));
    QVERIFY(c->chkAcconto->isChecked());
    QVERIFY(!c->chkSaldo->isChecked());
    QVERIFY(c->chkRavvedimento->isChecked()); // neither "vero" nor "falso": left as it was
    // The record number is shown with a leading space.
    QCOMPARE(c->lblPosizione->text(), QStringLiteral(" 1"));
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

void TestRicerca::caricaDoppioClic()
{
    Ambiente a;
    FrmCedolarini *c = frmCedolarini();
    // Preset so the check below shows the loaded slip overwrites it.
    c->txtAnnoImposta->setText(QStringLiteral("99"));
    FrmFindValori *w = apriRicerca(a, archivioProva());
    // The second of two alike slips loads its own record.
    w->List1->setCurrentRow(1);
    QVERIFY(w->lblClick->isVisible());
    QTest::mouseDClick(w->lblClick, Qt::LeftButton);
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmFindValori>());
    QCOMPARE(c->lblPosizione->text(), QStringLiteral(" 4"));
    QCOMPARE(c->txtComune->text(), QStringLiteral("ROMA"));
    QCOMPARE(c->txtNumFab->text(), QStringLiteral("2"));
    QCOMPARE(c->txtAnnoImposta->text(), QStringLiteral("09"));
    // Fields empty in the record empty the slip window's fields too.
    QCOMPARE(c->txtCodFisc->text(), QString());
    // Ravvedimento "falso" unchecks the box.
    QVERIFY(!c->chkRavvedimento->isChecked());

    // The slip loaded is the one on screen: a save writes it over record 4.
    c->txtEsecutore->setText(QStringLiteral("VERDI"));
    // Saving rewrites record 4 in place. The file stays 4 records long and the first 3 are
    // unchanged.
    c->SalvaScheda();
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
    const QByteArray dopo = a.leggi(QStringLiteral("2009.ccp"));
    QCOMPARE(dopo.size(), 4 * SchedaCedolarino::kLunghezza);
    QCOMPARE(dopo.left(3 * SchedaCedolarino::kLunghezza), archivioProva().left(3 * SchedaCedolarino::kLunghezza));
    QVERIFY(dopo.mid(3 * SchedaCedolarino::kLunghezza).contains("VERDI"));
}

void TestRicerca::archivioCambiato()
{
    Ambiente a;
    FrmFindValori *w = apriRicerca(a, archivioProva());
    w->List1->setCurrentRow(0);

    // Removed behind the list: created again empty, nothing found, the search stays.
    QVERIFY(QFile::remove(a.percorso(QStringLiteral("2009.ccp"))));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    QVERIFY(Finestra::esiste<FrmFindValori>());
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QCOMPARE(QFileInfo(a.percorso(QStringLiteral("2009.ccp"))).size(), 0);
    QCOMPARE(frmCedolarini()->lblPosizione->text(), QString());

    // An archive that cannot be opened: beep and message, every time.
    QVERIFY(QFile::remove(a.percorso(QStringLiteral("2009.ccp"))));
    // A directory in place of the file makes it unopenable.
    QVERIFY(QDir(a.cartella()).mkdir(QStringLiteral("2009.ccp")));
    // Each Enter tries again and reports again, with a beep.
    for (int volta = 1; volta <= 2; ++volta) {
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QVERIFY(Finestra::esiste<FrmFindValori>());
        QCOMPARE(a.messaggi.mostrati.size(), volta);
        const msg::Richiesta &m = a.messaggi.ultimo();
        QCOMPARE(m.testo, QStringLiteral("Impossibile aprire il file."));
        QCOMPARE(m.titolo, QStringLiteral("Attenzione: messaggio di errore"));
        QCOMPARE(m.icona, msg::Icona::Critica);
        QVERIFY(m.beep);
    }
    // The failed loads keep the list's selection.
    QCOMPARE(w->List1->currentRow(), 0);
}

void TestRicerca::stampa()
{
    Ambiente a;
    FrmFindValori *w = apriRicerca(a, archivioProva());
    const QStringList lista = elenchi::RigheElenco(w->List1);
    // Answers the confirmation question that starts the print.
    a.messaggi.accoda(msg::Risposta::Ok);
    QTest::mouseClick(w->picStampa, Qt::LeftButton);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Stampa riepilogo versamenti I.C.I."));
    QCOMPARE(a.stampa.documentiFiniti, 1);

    // The rule is four spaces and 65 underscores.
    const QString regola = QStringLiteral("    ") + QString(65, QLatin1Char('_'));
    // Header lines are at 18 points. Each list line follows, indented by five spaces at 10 points,
    // then the footer with the count at 12 points.
    QList<QPair<QString, double>> attese{{" ", 18}, {"    Riepilogo versamenti I.C.I. anno 2009", 18},
                                         {regola, 18}, {"   ", 18}};
    for (const QString &r : lista)
        attese << qMakePair(QStringLiteral("     ") + r, 10.0);
    attese << qMakePair(regola, 18.0) << qMakePair(QStringLiteral("   "), 18.0)
           << qMakePair(QStringLiteral("     Totale cedolarini I.C.I. in archivio: 4"), 12.0) << qMakePair(regola, 18.0);
    const QList<stampa::Operazione> testi = a.stampa.testi();
    // One more operation than expected lines: the closing date line.
    QCOMPARE(testi.size(), attese.size() + 1);
    for (qsizetype i = 0; i < attese.size(); ++i) {
        QCOMPARE(testi[i].testo, attese[i].first);
        QCOMPARE(testi[i].carattere.dimensione, attese[i].second);
        QCOMPARE(testi[i].carattere.nome, QStringLiteral("Times New Roman"));
        QCOMPARE(testi[i].pagina.orientamento, stampa::Orientamento::Orizzontale);
    }
    QVERIFY(testi.last().testo.startsWith(QLatin1String("       Scheda stampata in data ")));
    QCOMPARE(testi.last().carattere.dimensione, 10.0);
}

// The list printed to a PDF file: the locale's paper in landscape, its first
// line and every other word at least 1 cm from the paper's edges.
void TestRicerca::stampaSuPdf_data()
{
    QTest::addColumn<QString>("locale");
    // A4 for it_IT and Letter for en_US, in points, with width and height swapped for landscape.
    QTest::addColumn<QSizeF>("carta"); // points, landscape
    QTest::newRow("it_IT") << "it_IT.UTF-8" << QSizeF(841.9, 595.3);
    QTest::newRow("en_US") << "en_US.UTF-8" << QSizeF(792, 612);
}

void TestRicerca::stampaSuPdf()
{
    QFETCH(QString, locale);
    QFETCH(QSizeF, carta);
    // The PDF is read back with pdftotext, so the test cannot run without it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    Ambiente a;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("elenco.pdf"));
    FrmFindValori *w = apriRicerca(a, archivioProva());
    {
        StampaSuPdfReale suPdf(a, pdf, locale);
        QVERIFY(suPdf.pronta());
        a.messaggi.accoda(msg::Risposta::Ok);
        QTest::mouseClick(w->picStampa, Qt::LeftButton);
    }
    QCOMPARE(a.messaggi.mostrati.size(), 1);

    const TestoPdf t = leggiPdf(pdf);
    QVERIFY2(t.errore.isEmpty(), qPrintable(t.errore));
    QCOMPARE(t.pagine.size(), 1);
    QVERIFY2(qAbs(t.pagine.first().width() - carta.width()) < 1
                 && qAbs(t.pagine.first().height() - carta.height()) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(t.pagine.first().width()).arg(t.pagine.first().height())));
    QVERIFY(!t.parole.isEmpty());
    QCOMPARE(t.parole.first().testo, QStringLiteral("Riepilogo"));
    // 72 points per inch over 2.54 cm per inch gives about 28.35 points, that is 1 cm.
    const QStringList fuori = fuoriMargine(t, 72 / 2.54);
    QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(QStringLiteral("; "))));
}

void TestRicerca::stampaRifiutata()
{
    Ambiente a;
    // Null archive: the file is missing when the window opens.
    FrmFindValori *w = apriRicerca(a, QByteArray());
    // A missing archive: created empty, an empty list, and the print refused.
    QCOMPARE(QFileInfo(a.percorso(QStringLiteral("2009.ccp"))).size(), 0);
    QCOMPARE(w->List1->count(), 0);
    QTest::mouseClick(w->picStampa, Qt::LeftButton);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("La lista non contiene alcuna voce."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione: stampa non applicabile"));
    // The empty-list refusal does not beep.
    QVERIFY(!a.messaggi.ultimo().beep);
    // Unloads the window so the next apriRicerca builds a fresh one on the new archive.
    w->scarica();

    // A printer failure: this list's own failure title.
    w = apriRicerca(a, archivioProva());
    // Makes the recording printer fail at its operation number 2.
    a.stampa.falliscaOperazione = 2;
    a.messaggi.accoda(msg::Risposta::Ok);
    QTest::mouseClick(w->picStampa, Qt::LeftButton);
    // Three messages so far: the empty-list refusal, the confirmation question, then the failure.
    QCOMPARE(a.messaggi.mostrati.size(), 3);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione: stampa non riuscita"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Critica);
    QVERIFY(a.messaggi.ultimo().beep);
    // The failed print finishes no document.
    QCOMPARE(a.stampa.documentiFiniti, 0);
}

void TestRicerca::chiusura()
{
    Ambiente a;
    FrmFindValori *w = apriRicerca(a, archivioProva());
    QTest::mouseClick(w->cmdData, Qt::LeftButton);
    // Pressing swaps the close image for its pressed one; releasing on the pressed image closes
    // the window.
    QTest::mousePress(w->picChiudi01, Qt::LeftButton);
    QVERIFY(!w->picChiudi01->isVisible());
    QVERIFY(w->picChiudi02->isVisible());
    QTest::mouseRelease(w->picChiudi02, Qt::LeftButton);
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmFindValori>());
    // Opened again, it starts from the opening list.
    w = apriRicerca(a, QByteArray());
    QCOMPARE(w->lblMemory->text(), QStringLiteral("Apertura"));
    QVERIFY(w->cmdData->isEnabled());
    QCOMPARE(numeri(w->List1), (QList<int>{3, 4, 1, 2}));
}

QTEST_MAIN(TestRicerca)
#include "tst_ricerca.moc"
