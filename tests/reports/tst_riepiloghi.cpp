/*
 * Qt Test cases for the yearly summary. FrmSelezione01 accepts a year of four ASCII digits and
 * opens FrmRiepiloghi. FrmRiepiloghi fills payer and beneficiary combo boxes from that year's
 * archive and builds a summary of all slips, one payer's or one beneficiary's, with count and
 * total, and can print it. apriRiepiloghi drives the year window up to the summary window. The
 * tests cover year validation, name lists, the three summaries, missing and unreadable archives
 * and printing. Unit checks compare riepilogo::testoTotale and riepilogo::importo with
 * LeggiDecimale.
 */
#include "ambiente.h"

#include "common/importi.h"
#include "reports/frmriepiloghi.h"
#include "reports/frmselezione01.h"
#include "shell/frmmenu.h"
#include "slips/archivio.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include "common/elenchi.h"
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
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

// 43 characters, longer than the 34-character name column, so summary lines show it cut.
const QString kLungo = QStringLiteral("BIANCHI ANNA MARIA LUCIA E FIGLI DI BIANCHI");

// Five slips and a partial record.
QByteArray archivioProva()
{
    // Amounts: 120 and "5" read as 120,5; then 0,10, 0,20, none, and 1000,00. The sixth record is
    // cut to 200 bytes and is never read.
    return scheda({{"Esecutore", "ROSSI MARIO"}, {"Intestatario01", "COMUNE DI ROMA"}, {"CC", "0012345"},
                   {"Cifre", "120"}, {"CentCifra", "5"}, {"AnnoImposta", "09"}, {"Acconto", "vero"},
                   {"Saldo", "vero"}})
        + scheda({{"Esecutore", "rossi mario"}, {"Intestatario01", "COMUNE DI MILANO"}, {"CC", "77"},
                  {"Cifre", "0"}, {"CentCifra", "10"}, {"AnnoImposta", "09"}, {"Acconto", "vero"},
                  {"Saldo", "falso"}})
        + scheda({{"Esecutore", "ROSSI MARIO"}, {"Intestatario01", "COMUNE DI ROMA"}, {"CC", "0012345"},
                  {"Cifre", "0"}, {"CentCifra", "20"}, {"AnnoImposta", "08"}, {"Acconto", "falso"},
                  {"Saldo", "vero"}})
        + scheda({{"Intestatario01", "COMUNE DI ROMA"}})
        + scheda({{"Esecutore", kLungo}, {"Intestatario01", "COMUNE DI NAPOLI"}, {"CC", "5"}, {"Cifre", "1000"},
                  {"CentCifra", "00"}, {"AnnoImposta", "09"}, {"Acconto", "falso"}, {"Saldo", "falso"}})
        + scheda({{"Esecutore", "NON LETTO"}}).left(200);
}

// The year is typed after the window is shown, then confirmed with the button; the event loop then
// lets the summary window replace it.
FrmRiepiloghi *apriRiepiloghi(const QString &anno)
{
    FrmSelezione01 *s = frmSelezione01();
    s->mostra();
    s->txtAnno->setText(anno);
    QTest::mouseClick(s->cmdAnno, Qt::LeftButton);
    lasciaScorrere();
    return frmRiepiloghi();
}

QStringList voci(const QComboBox *c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

QStringList righe(const elenchi::ListaRighe *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->riga(i);
    return r;
}

// setCurrentIndex does not emit activated, so the signal is sent by hand to act like a user's
// choice. A failed QVERIFY returns only from this helper.
void scegliNome(QComboBox *c, const QString &nome)
{
    const int i = c->findText(nome, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY(i >= 0);
    c->setCurrentIndex(i);
    emit c->activated(i);
}

const QString kMessaggioAnno = QStringLiteral("Indicare l'anno solare utilizzando quattro cifre.");

} // namespace

class TestRiepiloghi : public QObject
{
    Q_OBJECT

private slots:
    void sceltaAnno_data();
    void sceltaAnno();
    void sceltaAnnoTastiEChiusura();
    void elenchiNomi();
    void riepiloghi_data();
    void riepiloghi();
    void archivioMancante();
    void archivioIlleggibile();
    void totali_data();
    void totali();
    void importiComeTesto();
    void stampa();
    void stampaRifiutata();
};

void TestRiepiloghi::sceltaAnno_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("accettato");
    QTest::newRow("vuoto") << "" << false;
    QTest::newRow("tre cifre") << "209" << false;
    // Only the digits are checked, not the range, so "0000" passes.
    QTest::newRow("quattro zeri") << "0000" << true;
    QTest::newRow("blank ai lati") << " 2009 " << true;
    QTest::newRow("lettera incollata") << "20a9" << false;
    // Full-width digits are refused: only ASCII digits count.
    QTest::newRow("cifre non ASCII") << QString::fromUtf8("２００９") << false;
}

void TestRiepiloghi::sceltaAnno()
{
    QFETCH(QString, testo);
    QFETCH(bool, accettato);
    Ambiente a;
    FrmSelezione01 *s = frmSelezione01();
    s->mostra();
    // The year field starts at the current year, so the button starts enabled.
    QCOMPARE(s->txtAnno->text(), QDate::currentDate().toString(QStringLiteral("yyyy")));
    QVERIFY(s->cmdAnno->isEnabled());
    s->txtAnno->setText(testo);
    QTest::keyClick(s->txtAnno, Qt::Key_Return);
    lasciaScorrere();
    if (!accettato) {
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QCOMPARE(a.messaggi.ultimo().testo, kMessaggioAnno);
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione: formato anno solare non valido"));
        QVERIFY(Finestra::esiste<FrmSelezione01>());
        QVERIFY(!Finestra::esiste<FrmRiepiloghi>());
        return;
    }
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QVERIFY(!Finestra::esiste<FrmSelezione01>());
    FrmRiepiloghi *r = frmRiepiloghi();
    QVERIFY(r->isVisible());
    // Both the file label and the title use the trimmed year.
    QCOMPARE(r->lblFile->text(), testo.trimmed());
    QCOMPARE(r->windowTitle(), QStringLiteral(" Riepilogo versamenti I.C.I. anno solare ") + testo.trimmed());
}

void TestRiepiloghi::sceltaAnnoTastiEChiusura()
{
    Ambiente a;
    FrmSelezione01 *s = frmSelezione01();
    s->mostra();
    s->txtAnno->clear();
    QVERIFY(!s->cmdAnno->isEnabled());
    // Seven keys, of which 'a', ',' and the space are refused, each with a message: 3 messages and
    // the text "2009".
    QTest::keyClicks(s->txtAnno, QStringLiteral("2a0,0 9"));
    QCOMPARE(s->txtAnno->text(), QStringLiteral("2009"));
    QCOMPARE(a.messaggi.mostrati.size(), 3);
    QVERIFY(s->cmdAnno->isEnabled());

    QTest::mouseClick(s->cmdChiudi, Qt::LeftButton);
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmSelezione01>());
    // Closing the year window brings back the menu.
    QVERIFY(frmMenu()->isVisible());
}

void TestRiepiloghi::elenchiNomi()
{
    Ambiente a;
    a.scrivi(QStringLiteral("2009.ccp"), archivioProva());
    FrmRiepiloghi *r = apriRiepiloghi(QStringLiteral("2009"));
    // Each name once whatever its case; slips without a payer give one empty entry on top.
    QCOMPARE(voci(r->txtPagatore), (QStringList{"", kLungo, "ROSSI MARIO"}));
    QCOMPARE(voci(r->txtBeneficiario), (QStringList{"COMUNE DI MILANO", "COMUNE DI NAPOLI", "COMUNE DI ROMA"}));
    // Nothing is chosen at the start, so forward stays disabled.
    QCOMPARE(r->txtPagatore->currentIndex(), -1);
    QVERIFY(!r->cmdAvanti->isEnabled());

    // Picking the empty payer chooses the option but leaves forward disabled.
    scegliNome(r->txtPagatore, QString());
    QVERIFY(r->optPagatore->isChecked());
    QVERIFY(!r->cmdAvanti->isEnabled());
    QVERIFY(!r->imgDex->isVisible());
    scegliNome(r->txtPagatore, QStringLiteral("ROSSI MARIO"));
    QVERIFY(r->cmdAvanti->isEnabled());
    QVERIFY(r->imgDex->isVisible());
    // Switching to the beneficiary option with no beneficiary chosen disables forward again.
    QTest::mouseClick(r->optBeneficiario, Qt::LeftButton);
    QVERIFY(!r->cmdAvanti->isEnabled());
    // The "all" option needs no name.
    QTest::mouseClick(r->optTutti, Qt::LeftButton);
    QVERIFY(r->cmdAvanti->isEnabled());
}

void TestRiepiloghi::riepiloghi_data()
{
    QTest::addColumn<QString>("opzione");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QStringList>("attese");
    QTest::addColumn<QString>("totale");

    // Pads or cuts a name to exactly 34 characters, the width of the name columns.
    const auto s34 = [](const QString &t) { return t.leftJustified(34, QLatin1Char(' '), true); };
    // Acconto and Saldo both "vero" give "annuale", one of them gives "in acconto" or "a saldo",
    // and neither gives "non indicato" with no "di euro". Record 4 shows only the comma. Total:
    // 120,5 + 0,10 + 0,20 + 1000,00 = 1120,80.
    QTest::newRow("tutti")
        << "optTutti" << QString() << "Riepilogo versamenti I.C.I. anno solare 2009"
        << QStringList{s34("ROSSI MARIO") + "  -  C/C n. 0012345   intestato a  " + s34("COMUNE DI ROMA")
                           + " - Vers. annuale di euro 120,5 (anno d'imposta: 09)",
                       s34("rossi mario") + "  -  C/C n. 77        intestato a  " + s34("COMUNE DI MILANO")
                           + " - Vers. in acconto di euro 0,10 (anno d'imposta: 09)",
                       s34("ROSSI MARIO") + "  -  C/C n. 0012345   intestato a  " + s34("COMUNE DI ROMA")
                           + " - Vers. a saldo di euro 0,20 (anno d'imposta: 08)",
                       s34("") + "  -  C/C n.           intestato a  " + s34("COMUNE DI ROMA")
                           + " - , (anno d'imposta: )",
                       s34(kLungo) + "  -  C/C n. 5         intestato a  " + s34("COMUNE DI NAPOLI")
                           + " - Vers. non indicato 1000,00 (anno d'imposta: 09)"}
        << "1120,80";
    // The match is exact in case: "rossi mario" is left out, giving 120,5 + 0,20 = 120,70. These
    // lines drop the payer column.
    QTest::newRow("pagatore") << "txtPagatore" << "ROSSI MARIO"
                              << "Versamenti eseguiti da ROSSI MARIO nell'anno solare 2009"
                              << QStringList{"C/C n. 0012345   intestato a  " + s34("COMUNE DI ROMA")
                                                 + " - Vers. annuale di euro 120,5 (anno d'imposta: 09)",
                                             "C/C n. 0012345   intestato a  " + s34("COMUNE DI ROMA")
                                                 + " - Vers. a saldo di euro 0,20 (anno d'imposta: 08)"}
                              << "120,70";
    // Records 1, 3 and 4 pay COMUNE DI ROMA, giving 120,70. These lines drop the beneficiary
    // column.
    QTest::newRow("beneficiario") << "txtBeneficiario" << "COMUNE DI ROMA"
                                  << "Versamenti a favore di COMUNE DI ROMA (anno solare 2009)"
                                  << QStringList{s34("ROSSI MARIO") + "  -  C/C n. 0012345  - Vers. annuale di euro "
                                                                      "120,5 (anno d'imposta: 09)",
                                                 s34("ROSSI MARIO") + "  -  C/C n. 0012345  - Vers. a saldo di euro "
                                                                      "0,20 (anno d'imposta: 08)",
                                                 s34("") + "  -  C/C n.          - , (anno d'imposta: )"}
                                  << "120,70";
}

void TestRiepiloghi::riepiloghi()
{
    QFETCH(QString, opzione);
    QFETCH(QString, nome);
    QFETCH(QString, titolo);
    QFETCH(QStringList, attese);
    QFETCH(QString, totale);
    Ambiente a;
    a.scrivi(QStringLiteral("2009.ccp"), archivioProva());
    FrmRiepiloghi *r = apriRiepiloghi(QStringLiteral("2009"));
    if (opzione == QLatin1String("optTutti"))
        QTest::mouseClick(r->optTutti, Qt::LeftButton);
    else
        scegliNome(r->findChild<QComboBox *>(opzione), nome);
    QVERIFY(r->cmdAvanti->isEnabled());

    // Run twice: going back empties the list, and going forward again must rebuild an identical
    // summary.
    for (int volta = 0; volta < 2; ++volta) {
        QTest::mouseClick(r->cmdAvanti, Qt::LeftButton);
        QVERIFY(r->picRiepilogo->isVisible());
        QVERIFY(r->cmdIndietro->isVisible());
        QVERIFY(!r->cmdAvanti->isEnabled());
        QCOMPARE(r->lblTitolo->text(), titolo);
        QCOMPARE(righe(r->lstRiepilogo), attese);
        QCOMPARE(r->lblNumVers->text(), QString::number(attese.size()) + QStringLiteral(" versamenti effettuati"));
        QCOMPARE(r->lblImporto->text(), totale);
        // The horizontal extent must exceed the pixel width of the first line, so a long line can
        // be scrolled fully into view.
        QVERIFY(r->estensioneOrizzontale() > QFontMetrics(r->lstRiepilogo->font()).horizontalAdvance(attese[0]));

        // Back, and forward again, rebuilds the same summary.
        QTest::mouseClick(r->cmdIndietro, Qt::LeftButton);
        QVERIFY(!r->picRiepilogo->isVisible());
        QCOMPARE(r->lstRiepilogo->count(), 0);
        QVERIFY(r->cmdAvanti->isEnabled());
        QVERIFY(!r->cmdIndietro->isVisible());
    }
    // For "tutti", 34 + 12 ("  -  C/C n. ") + 10 (CC padded) + 13 ("intestato a  ") + 34 + 3 (" -
    // ") puts "Vers." at index 106. The other layouts drop a column, so it moves.
    QCOMPARE(attese[0].indexOf(QLatin1String("Vers.")) == 106, opzione == QLatin1String("optTutti"));

    QTest::mouseClick(r->cmdEsci, Qt::LeftButton);
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmRiepiloghi>());
    QVERIFY(frmMenu()->isVisible());
}

void TestRiepiloghi::archivioMancante()
{
    Ambiente a;
    // No file for 2011: empty name lists, and the file is created empty.
    FrmRiepiloghi *r = apriRiepiloghi(QStringLiteral("2011"));
    QCOMPARE(r->txtPagatore->count(), 0);
    QCOMPARE(r->txtBeneficiario->count(), 0);
    QCOMPARE(QFileInfo(a.percorso(QStringLiteral("2011.ccp"))).size(), 0);
    QTest::mouseClick(r->optTutti, Qt::LeftButton);
    QTest::mouseClick(r->cmdAvanti, Qt::LeftButton);
    QCOMPARE(r->lstRiepilogo->count(), 0);
    QCOMPARE(r->lblNumVers->text(), QStringLiteral("0 versamenti effettuati"));
    QCOMPARE(r->lblImporto->text(), QStringLiteral("0,00"));
    // An empty summary shows a total of "0,00" and has no horizontal extent.
    QCOMPARE(r->estensioneOrizzontale(), 0);
}

// A folder where the archive should be: the window says the archive cannot be
// opened, when it shows and again for a summary, and never shows an empty
// year with a total of 0,00.
void TestRiepiloghi::archivioIlleggibile()
{
    Ambiente a;
    // A directory in place of the archive file.
    QVERIFY(QDir().mkdir(a.percorso(QStringLiteral("2012.ccp"))));
    FrmRiepiloghi *r = apriRiepiloghi(QStringLiteral("2012"));
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile aprire il file."));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Critica);
    QTest::mouseClick(r->optTutti, Qt::LeftButton);
    QTest::mouseClick(r->cmdAvanti, Qt::LeftButton);
    // The archive is opened again for the summary and reported again. The directory is left in
    // place.
    QCOMPARE(a.messaggi.mostrati.size(), 2);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile aprire il file."));
    QVERIFY(!r->picRiepilogo->isVisible());
    QVERIFY(QFileInfo(a.percorso(QStringLiteral("2012.ccp"))).isDir());
}

void TestRiepiloghi::totali_data()
{
    QTest::addColumn<QStringList>("importi");
    QTest::addColumn<QString>("totale");
    QTest::newRow("zero") << QStringList{"0,00"} << "0,00";
    QTest::newRow("intero") << QStringList{"10,00"} << "10,00";
    QTest::newRow("un decimale") << QStringList{"1234,5"} << "1234,50";
    // 0,10 + 0,20 in double arithmetic is slightly above 0,30, yet the text must show 0,30.
    QTest::newRow("errore di somma") << QStringList{"0,10", "0,20"} << "0,30";
    // Half a cent rounds up to 0,01.
    QTest::newRow("mezzo centesimo") << QStringList{"0,005"} << "0,01";
}

void TestRiepiloghi::totali()
{
    QFETCH(QStringList, importi);
    QFETCH(QString, totale);
    Ambiente a;
    double somma = 0;
    for (const QString &i : importi) {
        double v = 0;
        // LeggiDecimale reads comma decimals into a double and reports success.
        QVERIFY(LeggiDecimale(i, &v));
        somma += v;
    }
    QCOMPARE(riepilogo::testoTotale(somma), totale);
}

// A slip's amount is the number its euros, a comma and its cents read as,
// to the last bit, whatever the fields hold.
void TestRiepiloghi::importiComeTesto()
{
    // Edge cases: empty parts, signs, inner blanks, letters, commas, leading zeros and trailing
    // blanks.
    QList<QPair<QString, QString>> campi{
        {"120", "5"},  {"0", "10"},  {"", ""},     {"1000", "00"}, {"", "50"},     {"12", ""},
        {"+5", "00"},  {"-3", "5"},  {"1 2", "00"}, {"12a", "00"}, {"1,5", ""},     {"99999999", "99"},
        {"00000001", "01"}, {"7", "0 "}, {"\t7", "1"}, {",", ""}, {"", ","},     {"5", "-1"}};
    // A fixed seed keeps the 3000 random cases the same on every run.
    QRandomGenerator caso(7);
    for (int i = 0; i < 3000; ++i)
        campi.append({QString::number(caso.bounded(i < 1000 ? 100 : 100000000)),
                      QString::number(caso.bounded(100)).rightJustified(caso.bounded(1, 3), QLatin1Char('0'))});
    for (const auto &[cifre, cent] : std::as_const(campi)) {
        SchedaCedolarino s;
        s.imposta(QStringLiteral("Cifre"), cifre);
        s.imposta(QStringLiteral("CentCifra"), cent);
        const QByteArray byte = s.codifica();
        double letto = -1, atteso = -1;
        // The encoded slip is read back as record 1 and its amount taken.
        const bool ok = riepilogo::importo(elenchi::SchedaLetta(SchedaCedolarino::tracciato(), byte.constData(), 1),
                                           &letto);
        // The reference joins the two parts, each passed through schede::senzaBlank, with a comma.
        // Both the success flag and the exact double value must match.
        const bool okAtteso = LeggiDecimale(schede::senzaBlank(cifre) + QLatin1Char(',') + schede::senzaBlank(cent), &atteso);
        QVERIFY2(ok == okAtteso && letto == atteso, qPrintable(cifre + QLatin1Char(',') + cent));
    }
}

void TestRiepiloghi::stampa()
{
    Ambiente a;
    a.scrivi(QStringLiteral("2009.ccp"), archivioProva());
    FrmRiepiloghi *r = apriRiepiloghi(QStringLiteral("2009"));
    scegliNome(r->txtBeneficiario, QStringLiteral("COMUNE DI ROMA"));
    QTest::mouseClick(r->cmdAvanti, Qt::LeftButton);
    const QStringList lista = righe(r->lstRiepilogo);
    QCOMPARE(lista.size(), 3);

    // Cancel at the question prints nothing.
    a.messaggi.accoda(msg::Risposta::Annulla);
    QTest::mousePress(r->lblStampa, Qt::LeftButton);
    // While pressed the label turns green; on release it goes back to red.
    QCOMPARE(r->lblStampa->palette().color(QPalette::WindowText), QColor(0, 192, 0));
    QTest::mouseRelease(r->lblStampa, Qt::LeftButton);
    QCOMPARE(r->lblStampa->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Premere OK per dare inizio alla stampa."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Stampa riepilogo versamenti I.C.I."));
    QCOMPARE(a.messaggi.ultimo().pulsanti, msg::Pulsanti::OkAnnulla);
    QVERIFY(a.stampa.testi().isEmpty());

    a.messaggi.accoda(msg::Risposta::Ok);
    QTest::mouseClick(r->cmdStampa, Qt::LeftButton);
    QCOMPARE(a.messaggi.mostrati.size(), 2);
    QCOMPARE(a.stampa.documentiFiniti, 1);
    const QList<stampa::Operazione> testi = a.stampa.testi();
    // The print's rule is 30 underscores.
    const QString regola(30, QLatin1Char('_'));
    QStringList attesi{" ", "Versamenti a favore di COMUNE DI ROMA (anno solare 2009)", regola, "   "};
    attesi << lista << regola << "   " << "3 versamenti effettuati" << regola;
    // 12 operations: 4 header lines, the 3 summary lines, rule, blank, count and rule, then the
    // date line.
    QCOMPARE(testi.size(), 12);
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(testi[i].testo, attesi[i]);
        QCOMPARE(testi[i].carattere.nome, QStringLiteral("Courier New"));
        // The first two lines are at 12 points and the rest at 8. Every line starts at x 600, and
        // each is placed below the one before.
        QCOMPARE(testi[i].carattere.dimensione, i < 2 ? 12.0 : 8.0);
        QCOMPARE(testi[i].carattere.grassetto, false);
        QCOMPARE(testi[i].x, 600.0);
        QCOMPARE(testi[i].pagina.orientamento, stampa::Orientamento::Orizzontale);
        if (i > 0)
            QVERIFY(testi[i].y > testi[i - 1].y);
    }
    // The date line gives the date as dd/mm/yyyy and the time as hh:mm:ss.
    QVERIFY(QRegularExpression(QStringLiteral("^Scheda stampata in data \\d\\d/\\d\\d/\\d{4} alle ore "
                                              "\\d\\d:\\d\\d:\\d\\d\\.$"))
                .match(testi[11].testo)
                .hasMatch());
    QCOMPARE(testi[11].carattere.dimensione, 8.0);
}

void TestRiepiloghi::stampaRifiutata()
{
    Ambiente a;
    // Year 2012 has no file here, so the summary is empty and the print is refused.
    FrmRiepiloghi *r = apriRiepiloghi(QStringLiteral("2012"));
    QTest::mouseClick(r->optTutti, Qt::LeftButton);
    QTest::mouseClick(r->cmdAvanti, Qt::LeftButton);
    QTest::mouseClick(r->cmdStampa, Qt::LeftButton);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("La lista non contiene nessuna voce."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione: stampa non applicabile"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    // The refusal uses the exclamation icon and makes no beep.
    QCOMPARE(a.messaggi.beeps, 0);

    // A printer failure: beep and the message, under this print's title.
    a.scrivi(QStringLiteral("2012.ccp"), scheda({{"Esecutore", "X"}}));
    QTest::mouseClick(r->cmdIndietro, Qt::LeftButton);
    QTest::mouseClick(r->cmdAvanti, Qt::LeftButton);
    // Makes the recording printer fail at its operation number 3.
    a.stampa.falliscaOperazione = 3;
    a.messaggi.accoda(msg::Risposta::Ok);
    QTest::mouseClick(r->cmdStampa, Qt::LeftButton);
    // Three messages: the refusal, the confirmation question and the failure.
    QCOMPARE(a.messaggi.mostrati.size(), 3);
    const msg::Richiesta &m = a.messaggi.ultimo();
    QCOMPARE(m.testo, QStringLiteral("Si è verificato un errore durante l'operazione di stampa.\r\n\r\n"
                                     "Accertarsi che la stampante sia configurata correttamente."));
    QCOMPARE(m.titolo, QStringLiteral("Attenzione: operazione non eseguibile"));
    QCOMPARE(m.icona, msg::Icona::Critica);
    // The beep may be flagged on the message or counted as one separate beep.
    QVERIFY(m.beep || a.messaggi.beeps == 1);
    QCOMPARE(a.stampa.documentiFiniti, 0);
}

QTEST_MAIN(TestRiepiloghi)
#include "tst_riepiloghi.moc"
