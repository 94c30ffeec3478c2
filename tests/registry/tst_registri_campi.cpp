/*
 * Qt Test suite that drives the registry editor's input boxes with simulated keys, pastes and
 * Enter presses, then checks the text each box keeps, where the focus lands, which side buttons
 * are enabled and which warnings were recorded. Each slot first builds an Ambiente, whose messaggi
 * list and appunti clipboard the checks read and write. It then takes the editor for one register
 * from editore and finds widgets by object name with controllo. The slots with a _data partner
 * receive rows through QFETCH, so each column's name and type must match its fetch.
 */
#include "ambiente.h"
#include "registri_prova.h"

#include "registry/casellanote.h"

#include <QApplication>
#include <QTest>

namespace {

// Expected warning texts, compared exactly with the shown message, so any change to the editor's
// wording must be copied here.
const QString kAvvisoA = QStringLiteral("Digitare solo valori numerici.");
const QString kAvvisoB = QStringLiteral("Inserire il numero di partita IVA digitando solo caratteri numerici.");
const QString kAvvisoC = QStringLiteral("Inserire il numero della carta di credito digitando solo caratteri "
                                        "numerici senza spazi o trattini.");

} // namespace

// QTest runs each private slot as one test, and a slot named X_data supplies the rows for slot X.
class TestRegistriCampi : public QObject
{
    Q_OBJECT

private slots:
    void tasti_data();
    void tasti();
    void incollaConCtrlV();
    void noteSoloAnsi();
    void invio_data();
    void invio();
    void pulsantiAccanto();
    void centesimi_data();
    void centesimi();
    void limiti();
};

void TestRegistriCampi::tasti_data()
{
    QTest::addColumn<Registro>("registro");
    QTest::addColumn<QString>("casella");
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("atteso");
    // The remaining columns are checked only when avvisi is non-zero, so rows with no warning
    // leave them empty or zero.
    QTest::addColumn<QString>("avviso");   // text of the warning, empty for none
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<int>("icona");
    QTest::addColumn<int>("avvisi");

    // Short aliases keep each row on one line.
    const auto I = Registro::Intestatari, E = Registro::Esecutori;
    const QString tA = QStringLiteral("Attenzione: carattere non valido");
    // Icons are stored as int because the column is int, and the test casts the message's icon
    // back before comparing.
    const int escl = int(msg::Icona::Esclamazione), info = int(msg::Icona::Informazione);
    QTest::newRow("nome in maiuscolo, accento invariato") << I << "txtIntestatario01" << "rossi è" << "ROSSI è"
                                                         << "" << "" << 0 << 0;
    QTest::newRow("seconda riga") << I << "txtIntestatario02" << "via po" << "VIA PO" << "" << "" << 0 << 0;
    // The one non-digit is dropped, and it gives exactly one warning: "12-34" becomes "1234" with
    // avvisi 1.
    QTest::newRow("trattino nel conto") << I << "txtCC" << "12-34" << "1234" << kAvvisoA << tA << escl << 1;
    QTest::newRow("spazio nella partita IVA") << I << "txtIva" << "12 3" << "123" << kAvvisoB
                                              << "Attenzione: valore non valido" << info << 1;
    QTest::newRow("spazio nella carta") << E << "txtCarta" << "4 5" << "45" << kAvvisoC
                                        << "Attenzione: valore errato" << info << 1;
    // Letters are capitalised and each other character becomes '*': '/', 'à' and the space give
    // "RSS***X", with no warning.
    QTest::newRow("codice fiscale mascherato") << I << "txtCodFisc" << "rss/à x" << "RSS***X" << "" << "" << 0
                                               << 0;
    QTest::newRow("telefono libero") << I << "txtCas" << "abc 1/2" << "abc 1/2" << "" << "" << 0 << 0;
    QTest::newRow("e-mail libera") << E << "txtEma" << "a.b@c" << "a.b@c" << "" << "" << 0 << 0;
    QTest::newRow("esecutore") << E << "txtEsecutore" << "verdi" << "VERDI" << "" << "" << 0 << 0;
    QTest::newRow("comune") << E << "txtComune" << "a" << "A" << "" << "" << 0 << 0;
    // The postcode box capitalises but keeps any character, so "a1-" only becomes "A1-".
    QTest::newRow("CAP senza filtro di cifre") << E << "txtUbiCap" << "a1-" << "A1-" << "" << "" << 0 << 0;
    QTest::newRow("lettera in un importo") << E << "txtTerreni" << "1a2" << "12" << kAvvisoA << tA << escl << 1;
    QTest::newRow("virgola nel totale") << E << "txtCifre" << "1,5" << "15" << kAvvisoA << tA << escl << 1;
    QTest::newRow("centesimi") << E << "txtAreeCent" << "x9" << "9" << kAvvisoA << tA << escl << 1;
    // A lone space in the tax code is masked rather than refused, so no message is shown.
    QTest::newRow("spazio nel codice fiscale") << E << "txtCodFisc" << " " << "*" << "" << "" << 0 << 0;
}

// What each box does with typed keys: capitals, digits only with the box's
// own warning, the tax-code mask, or nothing.
void TestRegistriCampi::tasti()
{
    QFETCH(Registro, registro);
    QFETCH(QString, casella);
    QFETCH(QString, digitato);
    QFETCH(QString, atteso);
    QFETCH(QString, avviso);
    QFETCH(QString, titolo);
    QFETCH(int, icona);
    QFETCH(int, avvisi);
    Ambiente a;
    ArchivioAnagrafico *w = editore(registro);
    // controllo takes a C string, so the name from the row is converted to Latin-1.
    QWidget *c = controllo(w, casella.toLatin1().constData());
    c->setFocus();
    digitaTasti(c, digitato);
    QCOMPARE(testo(w, casella.toLatin1().constData()), atteso);
    // This counts every message shown during the test, so an extra warning fails the row even if
    // the last one matches.
    QCOMPARE(a.messaggi.mostrati.size(), avvisi);
    if (avvisi) {
        QCOMPARE(a.messaggi.ultimo().testo, avviso);
        QCOMPARE(a.messaggi.ultimo().titolo, titolo);
        QCOMPARE(int(a.messaggi.ultimo().icona), icona);
        // The warning must be shown without a beep.
        QCOMPARE(a.messaggi.ultimo().beep, false);
    }
}

// Ctrl+V arrives in a digits-only box as a control character: the warning,
// and nothing pasted.
void TestRegistriCampi::incollaConCtrlV()
{
    Ambiente a;
    ArchivioAnagrafico *w = editore(Registro::Intestatari);
    // The clipboard holds only digits, yet the box stays empty, so the refusal comes from the
    // Ctrl+V key itself and not from what would be pasted.
    a.appunti.appunti = QStringLiteral("999");
    QWidget *cc = controllo(w, "txtIva");
    QTest::keyClick(cc, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(testo(w, "txtIva"), QString());
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, kAvvisoB);
}

void TestRegistriCampi::invio_data()
{
    QTest::addColumn<Registro>("registro");
    QTest::addColumn<QStringList>("catena");
    QTest::newRow("intestatari")
        << Registro::Intestatari
        << QStringList{"txtIntestatario01", "txtIntestatario02", "txtCC", "txtCas", "txtUff", "txtFax", "txtCel",
                       "txtEma", "txtIva", "txtCodFisc", "txtCarta", "txtNot"};
    QTest::newRow("esecutori, prima catena")
        << Registro::Esecutori
        << QStringList{"txtEsecutore", "txtComune", "txtUbiCap", "txtCas", "txtUff", "txtFax", "txtCel", "txtEma",
                       "txtIva", "txtCodFisc", "txtCarta", "txtNot"};
    // The amount chain ends in txtCas: Enter in the last cents box leaves the amounts for the
    // phone box.
    QTest::newRow("esecutori, importi")
        << Registro::Esecutori
        << QStringList{"txtTerreni", "txtTerreniCent", "txtAree", "txtAreeCent", "txtAbitazione",
                       "txtAbitazioneCent", "txtAltri", "txtAltriCent", "txtDetrazione", "txtDetrazioneCent",
                       "txtCifre", "txtCentCifra", "txtCas"};
}

// Enter moves along each chain; in the notes it starts a new line and the
// focus stays.
void TestRegistriCampi::invio()
{
    QFETCH(Registro, registro);
    QFETCH(QStringList, catena);
    Ambiente a;
    ArchivioAnagrafico *w = editore(registro);
    QWidget *c = controllo(w, catena.first().toLatin1().constData());
    c->setFocus();
    // Focus may settle only after events are processed, so the test waits for it before pressing
    // Return.
    QTRY_COMPARE(QApplication::focusWidget(), c);
    for (int i = 1; i < catena.size(); ++i) {
        // Each Return goes to whichever widget holds focus after the previous move, so one wrong
        // hop fails at that step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), catena.at(i));
    }
    // Only chains ending in the notes get this check, because Enter there adds a line break
    // instead of moving on.
    if (catena.last() == QLatin1String("txtNot")) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("b"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtNot"));
        // testoScheda stores line breaks as CRLF: "a", Return, "b" gives "a\r\nb".
        QCOMPARE(controllo<CasellaNote>(w, "txtNot")->testoScheda(), QStringLiteral("a\r\nb"));
    }
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

// The buttons beside the boxes follow their text, typed or written, blanks
// counting as empty; the tax-code button needs one character, not sixteen.
void TestRegistriCampi::pulsantiAccanto()
{
    Ambiente a;
    ArchivioAnagrafico *w = editore(Registro::Intestatari);
    // Each entry pairs a text box with the button beside it.
    const char *coppie[][2] = {{"txtCas", "cmdCasa"}, {"txtUff", "cmdUff"},          {"txtFax", "cmdFax"},
                               {"txtCel", "cmdCello"}, {"txtEma", "cmdEmail"},      {"txtIva", "cmdCheckIva"},
                               {"txtCodFisc", "cmdCheckFisc"}, {"txtCarta", "cmdCarta"}};
    for (auto &p : coppie) {
        // Passing the button's name to QVERIFY2 shows which pair failed.
        QVERIFY2(!controllo(w, p[1])->isEnabled(), p[1]);
        QTest::keyClicks(controllo(w, p[0]), QStringLiteral("1"));
        QVERIFY2(controllo(w, p[1])->isEnabled(), p[1]);
    }
    // Three blanks count as empty, so the button stays disabled until a digit is typed.
    scrivi(w, "txtCas", QStringLiteral("   "));
    QVERIFY(!controllo(w, "cmdCasa")->isEnabled());
    QTest::keyClicks(controllo(w, "txtCas"), QStringLiteral("5"));
    QVERIFY(controllo(w, "cmdCasa")->isEnabled());
    // cmdNuovo clears the card: every button goes back to disabled and the focus returns to the
    // first box.
    clic(w, "cmdNuovo");
    for (auto &p : coppie)
        QVERIFY2(!controllo(w, p[1])->isEnabled(), p[1]);
    QTRY_COMPARE(QApplication::focusWidget(), controllo(w, "txtIntestatario01"));
    // A tax code from elsewhere is masked as well.
    scrivi(w, "txtCodFisc", QStringLiteral("AB.C"));
    // Written text is masked like typed text: '.' becomes '*'.
    QCOMPARE(testo(w, "txtCodFisc"), QStringLiteral("AB*C"));
}

void TestRegistriCampi::centesimi_data()
{
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("atteso");
    // A single digit is padded on leaving the box, "5" becoming "50"; two digits and an empty box
    // stay as they are.
    QTest::newRow("una cifra") << "5" << "50";
    QTest::newRow("due cifre") << "05" << "05";
    QTest::newRow("vuota") << "" << "";
}

// A cents box left with one digit gets its "0"; written values stay as written.
void TestRegistriCampi::centesimi()
{
    QFETCH(QString, digitato);
    QFETCH(QString, atteso);
    Ambiente a;
    ArchivioAnagrafico *w = editore(Registro::Esecutori);
    QWidget *c = controllo(w, "txtCentCifra");
    c->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), c);
    QTest::keyClicks(c, digitato);
    QTest::keyClick(c, Qt::Key_Return);
    // Return in the last cents box moves on to txtCas.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtCas"));
    QCOMPARE(testo(w, "txtCentCifra"), atteso);
    // The box that lost focus goes back to light grey while the focused one turns light yellow.
    QCOMPARE(sfondo(c), colore::grigioChiaro);
    QCOMPARE(sfondo(controllo(w, "txtCas")), colore::gialloChiaro);

    // The padding happens only on leaving a box after typing, so a written "7" stays "7".
    scrivi(w, "txtAltriCent", QStringLiteral("7"));
    QCOMPARE(testo(w, "txtAltriCent"), QStringLiteral("7"));
}

// Typing stops at the field's width; the notes count a line break as two.
void TestRegistriCampi::limiti()
{
    Ambiente a;
    ArchivioAnagrafico *w = editore(Registro::Intestatari);
    // Typing stops at eight characters, "1234567890" becoming "12345678", while scrivi writes all
    // ten.
    QTest::keyClicks(controllo(w, "txtCC"), QStringLiteral("1234567890"));
    QCOMPARE(testo(w, "txtCC"), QStringLiteral("12345678"));
    scrivi(w, "txtCC", QStringLiteral("1234567890"));
    QCOMPARE(testo(w, "txtCC"), QStringLiteral("1234567890"));

    auto *note = controllo<CasellaNote>(w, "txtNot");
    // The notes are filled to 597 characters: Return adds CRLF, which counts as two and makes 599,
    // so of "yz" only "y" fits, reaching 600.
    note->setPlainText(QString(597, QLatin1Char('x')));
    note->setFocus();
    note->moveCursor(QTextCursor::End);
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClicks(note, QStringLiteral("yz"));
    QCOMPARE(note->testoScheda(), QString(597, QLatin1Char('x')) + QStringLiteral("\r\ny"));
    QTest::keyClick(note, Qt::Key_Return);
    // A further Return would need two more characters, so it is refused and the size stays 600.
    QCOMPARE(note->testoScheda().size(), 600);
}

// The notes take only what the record can hold, typed or pasted: a paste
// with a character outside Windows-1252 is refused whole, and the message
// names the character.
void TestRegistriCampi::noteSoloAnsi()
{
    Ambiente a;
    ArchivioAnagrafico *w = editore(Registro::Intestatari);
    auto *note = controllo<CasellaNote>(w, "txtNot");
    note->setFocus();
    // Raw key events with key code 0 carry only text: the emoji is refused and "è", which
    // Windows-1252 holds, is accepted.
    for (const char *tasto : {"😀", "è"}) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(tasto));
        QApplication::sendEvent(note, &e);
    }
    QCOMPARE(note->testoScheda(), QString::fromUtf8("è"));
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    // The message quotes the refused character.
    QVERIFY(a.messaggi.ultimo().testo.contains(QString::fromUtf8("\"😀\"")));
    // "€" fits in Windows-1252 but "北" does not, so the whole paste is refused, the notes keep
    // "è", and a second message names "北".
    a.appunti.appunti = QString::fromUtf8(" caffè\n€ 5 北京 dopo");
    QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(note->testoScheda(), QString::fromUtf8("è"));
    QCOMPARE(a.messaggi.mostrati.size(), 2);
    QVERIFY(a.messaggi.ultimo().testo.contains(QString::fromUtf8("\"北\"")));
    a.appunti.appunti = QString::fromUtf8(" caffè\n€ 5");
    QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
    // Without that character the paste goes in whole, its LF stored as CRLF.
    QCOMPARE(note->testoScheda(), QString::fromUtf8("è caffè\r\n€ 5"));
}

// QTEST_MAIN supplies main with the application object, and the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestRegistriCampi)
#include "tst_registri_campi.moc"
