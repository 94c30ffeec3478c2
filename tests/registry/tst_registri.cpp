/*
 * Drives the holder and executor registry editors through their buttons inside an Ambiente, which
 * holds the test's files and records the messages, beeps and print operations the code under test
 * produces. Most tests are data-driven over Registro, so each behaviour is checked once per
 * registry with the same steps. Results are judged by the bytes on disk, compared with a fixture
 * or with what registroProva builds for a list of card numbers, and by what the editor shows
 * afterwards. Save and delete failures are forced with filesicuro::iniettaGuasto at a chosen Passo
 * before the click that triggers them. Modal windows are handled through quandoModale callbacks.
 */
#include "ambiente.h"
#include "registri_prova.h"

#include "file/safefile.h"
#include "registry/casellanote.h"
#include "registry/frmmenuanagrafica.h"
#include "slips/frmcedolarini.h"

#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTest>

using filesicuro::Passo;

namespace {

// Expected text of the message shown when any step of a save fails.
const QString kSalvaFallito = QStringLiteral("Il sistema non permette di salvare i dati.\r\n\r\n"
                                             "Accertarsi che il file di archivio non abbia attributi di protezione.");
// Expected text of the message shown when any step of a deletion fails.
const QString kEliminaFallito = QStringLiteral("Impossibile eliminare la scheda.\r\n\r\n"
                                               "Accertarsi che il file di archivio non abbia attributi di protezione.");

// Types notes one character at a time into txtNot after giving it focus. A newline is sent as the
// Return key. Every other character is sent as a key event carrying its text with Key_unknown, so
// accented letters such as the one in the fixture text reach the box too.
void digitaNote(QWidget *w, const QString &t)
{
    QWidget *note = controllo(w, "txtNot");
    note->setFocus();
    for (QChar c : t) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(note, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, note, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

class TestRegistri : public QObject
{
    Q_OBJECT

private slots:
    void salvaSchedaNuova_data();
    void salvaSchedaNuova();
    void salvaSchedaCaricata_data();
    void salvaSchedaCaricata();
    void salvaSenzaPrimoCampo_data();
    void salvaSenzaPrimoCampo();
    void noteCheNonEntrano_data();
    void noteCheNonEntrano();
    void guastiSalvataggio_data();
    void guastiSalvataggio();
    void navigazione_data();
    void navigazione();
    void registroVuoto_data();
    void registroVuoto();
    void elimina_data();
    void elimina();
    void eliminaNonApplicabile();
    void guastiEliminazione_data();
    void guastiEliminazione();
    void esportazioneDalCedolarino_data();
    void esportazioneDalCedolarino();
    void sceltaArchivio_data();
    void sceltaArchivio();
    void sceltaChiusaSenzaAprire();
};

// A card typed by the user is stored byte for byte as the fixture holds it:
// blanks at the ends dropped, capitals, Windows-1252, notes with CR LF.
void TestRegistri::salvaSchedaNuova_data()
{
    QTest::addColumn<Registro>("registro");
    QTest::addColumn<QString>("fixture");
    // The fixture is read from the QUORVALE_TEST_DATA directory and must match the saved file byte
    // for byte.
    QTest::newRow("intestatari") << Registro::Intestatari << "intestatario_scheda.idb";
    QTest::newRow("esecutori") << Registro::Esecutori << "esecutore_scheda.edb";
}

void TestRegistri::salvaSchedaNuova()
{
    QFETCH(Registro, registro);
    QFETCH(QString, fixture);
    Ambiente a;
    ArchivioAnagrafico *w = editore(registro);
    if (registro == Registro::Intestatari) {
        QTest::keyClicks(controllo(w, "txtIntestatario01"), QStringLiteral("  comune di verona  "));
        QTest::keyClicks(controllo(w, "txtIntestatario02"), QStringLiteral("servizio tributi"));
        QTest::keyClicks(controllo(w, "txtCC"), QStringLiteral("12345678"));
        scrivi(w, "txtCas", QStringLiteral("045 123456"));
        scrivi(w, "txtUff", QStringLiteral("045/8077111"));
        scrivi(w, "txtCel", QStringLiteral(" +39 333 1234567"));
        scrivi(w, "txtEma", QStringLiteral("tributi@comune.verona.it"));
        scrivi(w, "txtIva", QStringLiteral("00215150236"));
        scrivi(w, "txtCodFisc", QStringLiteral("80008830238"));
        digitaNote(w, QStringLiteral("Sportello aperto il lunedì\nChiedere del sig. Rossi  "));
    } else {
        QTest::keyClicks(controllo(w, "txtEsecutore"), QStringLiteral("rossi mario - 37100 - verona - via roma 1"));
        QTest::keyClicks(controllo(w, "txtComune"), QStringLiteral("verona"));
        QTest::keyClicks(controllo(w, "txtUbiCap"), QStringLiteral("37100"));
        scrivi(w, "txtCas", QStringLiteral("045 654321"));
        scrivi(w, "txtEma", QStringLiteral("mario.rossi@example.it"));
        scrivi(w, "txtCodFisc", QStringLiteral("RSSMRA80A01L781X"));
        const char *importi[][2] = {{"txtTerreni", "120"}, {"txtTerreniCent", "50"}, {"txtAbitazione", "350"},
                                    {"txtAbitazioneCent", "05"}, {"txtDetrazione", "200"},
                                    {"txtDetrazioneCent", "00"}, {"txtCifre", "270"}, {"txtCentCifra", "55"}};
        for (auto &i : importi)
            QTest::keyClicks(controllo(w, i[0]), QLatin1String(i[1]));
        digitaNote(w, QStringLiteral("Villetta con giardino"));
    }
    clic(w, "cmdSalva");

    QFile f(QStringLiteral(QUORVALE_TEST_DATA "/") + fixture);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(a.leggi(nomeFile(registro)), f.readAll());
    QCOMPARE(posizione(w), QStringLiteral(" 1"));
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo,
             QStringLiteral("L'") + soggetto(registro) + QStringLiteral(" n. 1 è stato inserito in archivio."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Informazione);

    // Read back: the same card on screen, the notes with their line break.
    clic(w, "cmdNuovo");
    clic(w, "cmdUltimo");
    QCOMPARE(posizione(w), QStringLiteral(" 1"));
    if (registro == Registro::Intestatari) {
        QCOMPARE(testo(w, "txtIntestatario01"), QStringLiteral("COMUNE DI VERONA"));
        QCOMPARE(controllo<CasellaNote>(w, "txtNot")->testoScheda(),
                 QStringLiteral("Sportello aperto il lunedì\r\nChiedere del sig. Rossi"));
    } else {
        QCOMPARE(testo(w, "txtAbitazioneCent"), QStringLiteral("05"));
    }

    // A card appended to a file with a partial tail goes over the tail.
    a.scrivi(nomeFile(registro), registroProva(registro, 2) + QByteArray(100, 'Z'));
    clic(w, "cmdNuovo");
    scrivi(w, primoCampo(registro), QStringLiteral("NOME 3"));
    scrivi(w, "txtIva", QStringLiteral("1003"));
    if (registro == Registro::Intestatari)
        scrivi(w, "txtCC", QStringLiteral("503"));
    else
        scrivi(w, "txtComune", QStringLiteral("COMUNE 3"));
    clic(w, "cmdSalva");
    QCOMPARE(a.leggi(nomeFile(registro)), registroProva(registro, 3));
    QCOMPARE(posizione(w), QStringLiteral(" 3"));
}

void TestRegistri::salvaSchedaCaricata_data()
{
    QTest::addColumn<Registro>("registro");
    QTest::newRow("intestatari") << Registro::Intestatari;
    QTest::newRow("esecutori") << Registro::Esecutori;
}

// A loaded card is written over itself; a number no longer in the registry
// is refused as a card that changed, and the card stays on screen.
void TestRegistri::salvaSchedaCaricata()
{
    QFETCH(Registro, registro);
    Ambiente a;
    a.scrivi(nomeFile(registro), registroProva(registro, 3));
    ArchivioAnagrafico *w = editore(registro);
    // From a new card, Primo then Avanti loads card 2.
    clic(w, "cmdPrimo");
    clic(w, "cmdAvanti");
    scrivi(w, primoCampo(registro), QStringLiteral("NOME 9"));
    scrivi(w, "txtIva", QStringLiteral("1009"));
    if (registro == Registro::Intestatari)
        scrivi(w, "txtCC", QStringLiteral("509"));
    else
        scrivi(w, "txtComune", QStringLiteral("COMUNE 9"));
    clic(w, "cmdSalva");
    // Only card 2 is rewritten, with the values of registroProva's card 9. Cards 1 and 3 stay in
    // place.
    QCOMPARE(a.leggi(nomeFile(registro)), registroProva(registro, {1, 9, 3}));
    QCOMPARE(posizione(w), QStringLiteral(" 2"));
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Le modifiche apportate all'") + soggetto(registro)
                                            + QStringLiteral(" n. 2 sono state inserite in archivio."));

    a.messaggi.azzera();
    // The file now has only one card, so card 2, still on screen, no longer exists in it.
    a.scrivi(nomeFile(registro), registroProva(registro, 1));
    clic(w, "cmdSalva");
    QCOMPARE(a.leggi(nomeFile(registro)), registroProva(registro, 1));
    // The save is refused with one message and one beep. The file stays as written, and the edits
    // stay on screen.
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Archivio modificato"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    QCOMPARE(a.messaggi.beeps, 1);
    QCOMPARE(posizione(w), QStringLiteral(" 2"));
    QCOMPARE(testo(w, primoCampo(registro)), QStringLiteral("NOME 9"));
    QCOMPARE(testo(w, "txtIva"), QStringLiteral("1009"));
}

void TestRegistri::salvaSenzaPrimoCampo_data()
{
    salvaSchedaCaricata_data();
}

void TestRegistri::salvaSenzaPrimoCampo()
{
    QFETCH(Registro, registro);
    Ambiente a;
    ArchivioAnagrafico *w = editore(registro);
    // A first field of blanks only counts as empty, even with other fields filled.
    scrivi(w, primoCampo(registro), QStringLiteral("   "));
    for (const char *nome : {"txtCas", "txtEma", "txtIva", "txtCarta"})
        scrivi(w, nome, QStringLiteral("1"));
    if (registro == Registro::Intestatari)
        scrivi(w, "txtIntestatario02", QStringLiteral("SECONDA RIGA"));
    controllo(w, "txtCas")->setFocus();
    clic(w, "cmdSalva");
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("E' necessario compilare il primo campo relativo all'")
                                            + soggetto(registro) + QStringLiteral("."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio non applicabile"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    QTRY_COMPARE(QApplication::focusWidget(), controllo(w, primoCampo(registro)));
    // Nothing reaches the file, and the card gets no number.
    QCOMPARE(a.leggi(nomeFile(registro)), QByteArray());
    QCOMPARE(posizione(w), QString());
}

void TestRegistri::noteCheNonEntrano_data()
{
    QTest::addColumn<Registro>("registro");
    QTest::addColumn<QByteArray>("note");  // the notes field as another program wrote it
    QTest::addColumn<int>("oltre");        // the characters too many once the line breaks are CR LF
    // Each row's notes are 600 bytes before conversion. Ten 59-byte lines with LF become 610 with
    // CR LF, 10 too many. 300+1+299 becomes 601, one too many. Five such lines, at 305 once
    // converted, fit.
    const QByteArray riga(59, 'a');
    QTest::newRow("a capo LF, 600 byte") << Registro::Intestatari << (riga + '\n').repeated(10) << 10;
    QTest::newRow("a capo CR, 600 byte") << Registro::Esecutori << (riga + '\r').repeated(10) << 10;
    QTest::newRow("un a capo LF di troppo")
        << Registro::Esecutori << QByteArray(300, 'b') + '\n' + QByteArray(299, 'c') << 1;
    QTest::newRow("a capo LF che entrano") << Registro::Intestatari << (riga + '\n').repeated(5) << 0;
    // The program's own: a last line break whose LF the width cut off.
    QTest::newRow("CR finale senza il suo LF") << Registro::Intestatari << QByteArray(599, 'd') + '\r' << 0;
}

// A card whose notes another program wrote with single line breaks is saved
// with them as CR LF. Notes that then no longer fit the field are not cut:
// the save is refused with a message that says how much to shorten them,
// the registry stays byte for byte, and once shortened they are saved whole.
void TestRegistri::noteCheNonEntrano()
{
    QFETCH(Registro, registro);
    QFETCH(QByteArray, note);
    QFETCH(int, oltre);
    Ambiente a;
    // Card 1 is built with the notes set raw, so the file holds the single line breaks as another
    // program wrote them.
    schede::Scheda s(registro == Registro::Intestatari ? SchedaIntestatario::tracciato()
                                                       : SchedaEsecutore::tracciato());
    s.decodifica(cartaProva(registro, 1));
    s.imposta(QStringLiteral("Not"), QString::fromLatin1(note));
    const QByteArray scritta = s.codifica();
    QVERIFY(scritta.contains(note));
    a.scrivi(nomeFile(registro), scritta);
    ArchivioAnagrafico *w = editore(registro);
    clic(w, "cmdPrimo");
    auto *casella = controllo<CasellaNote>(w, "txtNot");
    // The box shows every lone CR as a newline, like LF.
    QString attese = QString::fromLatin1(note).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QCOMPARE(casella->toPlainText(), attese);
    controllo(w, "txtCas")->setFocus();
    clic(w, "cmdSalva");
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    if (oltre > 0) {
        QCOMPARE(a.messaggi.ultimo().testo,
                 QStringLiteral("Le note sono troppo lunghe per essere salvate nella scheda, che ne contiene al "
                                "massimo 600 caratteri contando ogni a capo come due: accorciarle di almeno %1 e "
                                "salvare di nuovo.")
                     .arg(oltre == 1 ? QStringLiteral("un carattere") : QStringLiteral("%1 caratteri").arg(oltre)));
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio non applicabile"));
        QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
        QTRY_COMPARE(QApplication::focusWidget(), casella);
        QCOMPARE(a.leggi(nomeFile(registro)), scritta);
        // Shortened by as much, at the end.
        casella->moveCursor(QTextCursor::End);
        for (int i = 0; i < oltre; ++i)
            QTest::keyClick(casella, Qt::Key_Backspace);
        attese.chop(oltre);
        a.messaggi.azzera();
        clic(w, "cmdSalva");
        QCOMPARE(a.messaggi.mostrati.size(), 1);
    }
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
    const QByteArray salvata = a.leggi(nomeFile(registro));
    // The trailing-CR row is saved without edits, so the file must be byte for byte what was
    // written, and decoding is skipped.
    if (note.endsWith("d\r")) {
        // Saved unchanged, it is stored unchanged.
        QCOMPARE(salvata, scritta);
        return;
    }
    QVERIFY(s.decodifica(salvata));
    // The stored notes, with blanks removed by senzaBlank, must equal the box text with each
    // newline written as CR LF.
    QCOMPARE(schede::senzaBlank(s.valore(QStringLiteral("Not"))),
             attese.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

// A failure at any step of a save leaves the file as it was, partial tail
// included, and the card on screen with no number given to it.
void TestRegistri::guastiSalvataggio_data()
{
    QTest::addColumn<Registro>("registro");
    QTest::addColumn<int>("passo");
    QTest::addColumn<bool>("caricata");
    // Four failing steps times two registries times new or loaded card gives sixteen rows.
    const std::pair<const char *, Passo> passi[] = {{"apertura", Passo::Apertura}, {"scrittura", Passo::Scrittura},
                                                    {"flush", Passo::Flush}, {"chiusura", Passo::Chiusura}};
    for (Registro r : {Registro::Intestatari, Registro::Esecutori})
        for (const auto &[nome, passo] : passi)
            for (bool caricata : {false, true})
                QTest::addRow("%s %s %s", r == Registro::Intestatari ? "intestatari" : "esecutori", nome,
                              caricata ? "caricata" : "nuova")
                    << r << int(passo) << caricata;
}

void TestRegistri::guastiSalvataggio()
{
    QFETCH(Registro, registro);
    QFETCH(int, passo);
    QFETCH(bool, caricata);
    Ambiente a;
    // Two cards plus a 60-byte tail. The failed save must leave even the tail as it was.
    const QByteArray prima = registroProva(registro, 2) + QByteArray(60, 'Z');
    a.scrivi(nomeFile(registro), prima);
    ArchivioAnagrafico *w = editore(registro);
    if (caricata)
        clic(w, "cmdUltimo");
    scrivi(w, primoCampo(registro), QStringLiteral("BIANCHI"));
    a.messaggi.azzera();

    // The next file operation at this Passo fails, so the save click meets the failure at that
    // step.
    filesicuro::iniettaGuasto(Passo(passo));
    clic(w, "cmdSalva");
    QCOMPARE(a.leggi(nomeFile(registro)), prima);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, kSalvaFallito);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Messaggio di errore"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Critica);
    QCOMPARE(a.messaggi.beeps, 1);
    // A loaded card keeps its number " 2", the last card of two. A new card stays unnumbered. The
    // typed text survives either way.
    QCOMPARE(posizione(w), caricata ? QStringLiteral(" 2") : QString());
    QCOMPARE(testo(w, primoCampo(registro)), QStringLiteral("BIANCHI"));
}

void TestRegistri::navigazione_data()
{
    QTest::addColumn<Registro>("registro");
    QTest::addColumn<QString>("partenza");  // lblPosizione before the click
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("arrivo");
    for (Registro r : {Registro::Intestatari, Registro::Esecutori}) {
        const char *n = r == Registro::Intestatari ? "intestatari" : "esecutori";
        // An empty starting position means a new card. Both Avanti and Indietro then load card 1.
        QTest::addRow("%s nuova avanti", n) << r << "" << "cmdAvanti" << " 1";
        QTest::addRow("%s nuova indietro", n) << r << "" << "cmdIndietro" << " 1";
        QTest::addRow("%s prima", n) << r << " 2" << "cmdPrimo" << " 1";
        QTest::addRow("%s ultima", n) << r << " 1" << "cmdUltimo" << " 3";
        QTest::addRow("%s indietro da 1", n) << r << " 1" << "cmdIndietro" << " 1";
        QTest::addRow("%s avanti dall'ultima", n) << r << " 3" << "cmdAvanti" << " 3";
        // A shown position past the count is pulled back to the last card, 3.
        QTest::addRow("%s oltre il conteggio", n) << r << " 7" << "cmdAvanti" << " 3";
    }
}

// Browsing stays within 1 to the count, replaces edits without asking, and
// the buttons beside the boxes follow the card shown.
void TestRegistri::navigazione()
{
    QFETCH(Registro, registro);
    QFETCH(QString, partenza);
    QFETCH(QString, pulsante);
    QFETCH(QString, arrivo);
    Ambiente a;
    a.scrivi(nomeFile(registro), registroProva(registro, 3));
    ArchivioAnagrafico *w = editore(registro);
    // Cas is filled and the first field edited so the check shows that loading replaces both
    // without asking. The loaded cards leave Cas empty.
    scrivi(w, "txtCas", QStringLiteral("045 1"));
    controllo<QLabel>(w, "lblPosizione")->setText(partenza);
    scrivi(w, primoCampo(registro), QStringLiteral("MODIFICATO"));
    clic(w, pulsante.toLatin1().constData());

    QCOMPARE(posizione(w), arrivo);
    // registroProva's card n has first field "NOME n", so arrivo " 1" expects "NOME 1".
    QCOMPARE(testo(w, primoCampo(registro)), QStringLiteral("NOME") + arrivo);
    QCOMPARE(testo(w, "txtCas"), QString());
    QVERIFY(controllo(w, "cmdCheckIva")->isEnabled());
    QVERIFY(!controllo(w, "cmdCasa")->isEnabled());
    QVERIFY(a.messaggi.mostrati.isEmpty());
    // Browsing shows no message and never writes the file.
    QCOMPARE(a.leggi(nomeFile(registro)), registroProva(registro, 3));
}

void TestRegistri::registroVuoto_data()
{
    QTest::addColumn<Registro>("registro");
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<bool>("mancante");
    // The empty-registry message for Primo and Ultimo. Avanti uses a differently worded one, and
    // Indietro shows none.
    const QString nessuna = QStringLiteral("L'archivio non contiene nessuna scheda.");
    QTest::newRow("primo, mancante") << Registro::Intestatari << "cmdPrimo" << nessuna << true;
    QTest::newRow("avanti") << Registro::Intestatari << "cmdAvanti"
                            << "L'archivio non contiene alcuna scheda." << false;
    QTest::newRow("ultimo") << Registro::Esecutori << "cmdUltimo" << nessuna << false;
    QTest::newRow("indietro, mancante") << Registro::Esecutori << "cmdIndietro" << QString() << true;
}

// An empty or missing registry: the button's message (none for previous),
// a blank card, and a missing file left behind empty.
void TestRegistri::registroVuoto()
{
    QFETCH(Registro, registro);
    QFETCH(QString, pulsante);
    QFETCH(QString, messaggio);
    QFETCH(bool, mancante);
    Ambiente a;
    if (!mancante)
        a.scrivi(nomeFile(registro), QByteArray(30, ' '));
    ArchivioAnagrafico *w = editore(registro);
    // A position and two filled fields are set first, so the check shows the button clears all of
    // them.
    controllo<QLabel>(w, "lblPosizione")->setText(QStringLiteral(" 4"));
    scrivi(w, primoCampo(registro), QStringLiteral("QUALCOSA"));
    scrivi(w, "txtEma", QStringLiteral("a@b.it"));
    clic(w, pulsante.toLatin1().constData());

    if (messaggio.isEmpty()) {
        QVERIFY(a.messaggi.mostrati.isEmpty());
    } else {
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QCOMPARE(a.messaggi.ultimo().testo, messaggio);
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione!"));
        QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    }
    QCOMPARE(posizione(w), QString());
    QCOMPARE(testo(w, primoCampo(registro)), QString());
    QVERIFY(!controllo(w, "cmdEmail")->isEnabled());
    // A registry that was missing exists afterwards.
    QVERIFY(QFile::exists(a.percorso(nomeFile(registro))));
}

void TestRegistri::elimina_data()
{
    QTest::addColumn<Registro>("registro");
    QTest::addColumn<int>("quante");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("resta");
    QTest::addColumn<QString>("mostrata");
    // resta is the expected file after deletion, and mostrata the position then shown. Deleting
    // card 1 of 3 leaves cards 2 and 3, with old card 2 now shown as " 1".
    QTest::newRow("prima di 3") << Registro::Intestatari << 3 << 1
                                << registroProva(Registro::Intestatari, {2, 3}) << " 1";
    QTest::newRow("ultima di 3") << Registro::Intestatari << 3 << 3
                                 << registroProva(Registro::Intestatari, {1, 2}) << " 2";
    QTest::newRow("unica") << Registro::Intestatari << 1 << 1 << QByteArray() << "";
    QTest::newRow("esecutori, seconda di 3") << Registro::Esecutori << 3 << 2
                                             << registroProva(Registro::Esecutori, {1, 3}) << " 1";
    QTest::newRow("esecutori, unica") << Registro::Esecutori << 1 << 1 << QByteArray() << "";
}

// A confirmed deletion leaves the other cards in order, whole records only,
// no temporary copy, and the previous card on screen.
void TestRegistri::elimina()
{
    QFETCH(Registro, registro);
    QFETCH(int, quante);
    QFETCH(int, n);
    QFETCH(QByteArray, resta);
    QFETCH(QString, mostrata);
    Ambiente a;
    // A 20-byte tail follows the cards. After deletion, the file must hold whole cards only, with
    // the tail gone.
    a.scrivi(nomeFile(registro), registroProva(registro, quante) + QByteArray(20, 'Z'));
    ArchivioAnagrafico *w = editore(registro);
    // Setting the position to n−1 and clicking Avanti loads card n. For n = 1, " 0" goes to " 1".
    controllo<QLabel>(w, "lblPosizione")->setText(QStringLiteral(" %1").arg(n - 1));
    clic(w, "cmdAvanti");
    QCOMPARE(posizione(w), QStringLiteral(" %1").arg(n));

    // A No first changes nothing.
    a.messaggi.accoda(msg::Risposta::No);
    clic(w, "cmdElimina");
    // After No, the file keeps its length: quante cards of the registry's record size plus the
    // 20-byte tail.
    QCOMPARE(a.leggi(nomeFile(registro)).size(), qsizetype(quante * (registro == Registro::Intestatari ? 849 : 980) + 20));
    QCOMPARE(posizione(w), QStringLiteral(" %1").arg(n));

    a.messaggi.azzera();
    a.messaggi.accoda(msg::Risposta::Si);
    clic(w, "cmdElimina");
    QCOMPARE(a.leggi(nomeFile(registro)), resta);
    QCOMPARE(a.voci(), QStringList{nomeFile(registro)}); // no copy left beside it
    QCOMPARE(posizione(w), mostrata);
    // The shown card's first field carries its old number. Deleting card 1 shows old card 2, any
    // other deletion shows old n−1, and emptying the registry shows a blank card.
    QCOMPARE(testo(w, primoCampo(registro)), mostrata.isEmpty() ? QString() : QStringLiteral("NOME %1").arg(
                                                                                    resta.isEmpty() ? 0 : (n == 1 ? 2 : n - 1)));
    // Two messages: the Yes/No confirmation naming card n, then the completion notice.
    QCOMPARE(a.messaggi.mostrati.size(), 2);
    QCOMPARE(a.messaggi.mostrati.at(0).testo, QStringLiteral("Si vuole proprio cancellare l'") + soggetto(registro)
                                                  + QStringLiteral(" n. %1?").arg(n));
    QCOMPARE(a.messaggi.mostrati.at(0).titolo, QStringLiteral("Conferma eliminazione scheda"));
    QCOMPARE(a.messaggi.mostrati.at(0).icona, msg::Icona::Domanda);
    QCOMPARE(a.messaggi.mostrati.at(0).pulsanti, msg::Pulsanti::SiNo);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("La scheda è stata rimossa dall'archivio."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Cancellazione terminata"));
}

void TestRegistri::eliminaNonApplicabile()
{
    Ambiente a;
    a.scrivi(nomeFile(Registro::Esecutori), registroProva(Registro::Esecutori, 2));
    ArchivioAnagrafico *w = editore(Registro::Esecutori);
    // Typing a name matching card 1 without loading it leaves the card unnumbered, so deletion is
    // refused with an informational message and the file is untouched.
    scrivi(w, "txtEsecutore", QStringLiteral("NOME 1"));
    clic(w, "cmdElimina");
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo,
             QStringLiteral("La cancellazione può essere applicata soltanto ad una scheda già presente in archivio."
                            "\r\n\r\nSe si vuole semplicemente vuotare tutti i campi di testo, fare clic su Nuovo."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Operazione non applicabile"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Informazione);
    QCOMPARE(a.leggi(nomeFile(Registro::Esecutori)), registroProva(Registro::Esecutori, 2));
}

void TestRegistri::guastiEliminazione_data()
{
    QTest::addColumn<Registro>("registro");
    QTest::addColumn<int>("passo");
    QTest::addColumn<int>("occorrenza");
    // Apertura with occurrence 2 fails the second file opening, which the row names as the copy's.
    // Six steps for two registries give twelve rows.
    const std::tuple<const char *, Passo, int> passi[] = {
        {"apertura registro", Passo::Apertura, 1}, {"apertura copia", Passo::Apertura, 2},
        {"scrittura", Passo::Scrittura, 1},        {"flush", Passo::Flush, 1},
        {"chiusura", Passo::Chiusura, 1},          {"rinomina", Passo::Rinomina, 1}};
    for (Registro r : {Registro::Intestatari, Registro::Esecutori})
        for (const auto &[nome, passo, volta] : passi)
            QTest::addRow("%s %s", r == Registro::Intestatari ? "intestatari" : "esecutori", nome)
                << r << int(passo) << volta;
}

// A failure at any step leaves the registry exactly as it was, removes the
// temporary copy and keeps the card on screen.
void TestRegistri::guastiEliminazione()
{
    QFETCH(Registro, registro);
    QFETCH(int, passo);
    QFETCH(int, occorrenza);
    Ambiente a;
    a.scrivi(nomeFile(registro), registroProva(registro, 3));
    ArchivioAnagrafico *w = editore(registro);
    // Two Avanti clicks from a new card load card 1, then card 2.
    clic(w, "cmdAvanti");
    clic(w, "cmdAvanti");
    a.messaggi.azzera();
    a.messaggi.accoda(msg::Risposta::Si);

    filesicuro::iniettaGuasto(Passo(passo), occorrenza);
    clic(w, "cmdElimina");
    QCOMPARE(a.leggi(nomeFile(registro)), registroProva(registro, 3));
    // Whatever step failed, only the registry file remains in the directory.
    QCOMPARE(a.voci(), QStringList{nomeFile(registro)}); // no copy left beside it
    QCOMPARE(a.messaggi.mostrati.size(), 2);
    QCOMPARE(a.messaggi.ultimo().testo, kEliminaFallito);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Messaggio di errore"));
    // The failure message carries the Informazione icon, together with one beep.
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Informazione);
    QCOMPARE(a.messaggi.beeps, 1);
    QCOMPARE(posizione(w), QStringLiteral(" 2"));
    QCOMPARE(testo(w, primoCampo(registro)), QStringLiteral("NOME 2"));
}

void TestRegistri::esportazioneDalCedolarino_data()
{
    salvaSchedaCaricata_data();
}

// The slip window writes its fields into a fresh editor and shows it modal;
// a save there appends a new card holding those fields and nothing else.
void TestRegistri::esportazioneDalCedolarino()
{
    QFETCH(Registro, registro);
    Ambiente a;
    a.scrivi(nomeFile(registro), registroProva(registro, 2));
    FrmCedolarini *c = frmCedolarini();
    // Slip values include outer blanks and a one-digit cents value, so the check can show what the
    // export trims and what it leaves as typed.
    c->txtIntestatario01->setText(QStringLiteral("  COMUNE DI PADOVA "));
    c->txtIntestatario02->setText(QStringLiteral("TESORERIA"));
    c->txtCC->setText(QStringLiteral("87654321"));
    c->txtEsecutore->setText(QStringLiteral("VERDI ANNA"));
    c->txtComune->setText(QStringLiteral("PADOVA"));
    c->txtUbiCap->setText(QStringLiteral("35100"));
    c->txtCodFisc->setText(QStringLiteral("VRDNNA70A41G224X"));
    c->txtAltri->setText(QStringLiteral("99"));
    c->txtAltriCent->setText(QStringLiteral("5"));
    c->txtCifre->setText(QStringLiteral("99"));

    bool fatto = false;
    QString vista, numero;
    bool controlloFiscale = false;
    // The callback runs when the editor is shown modal. It records what the editor showed before
    // saving, then clicks Salva and cmdTools.
    quandoModale([&](Finestra *w) {
        vista = w->objectName();
        numero = posizione(w);
        controlloFiscale = controllo(w, "cmdCheckFisc")->isEnabled();
        clic(w, "cmdSalva");
        clic(w, "cmdTools");
        fatto = true;
    });
    if (registro == Registro::Intestatari) {
        ScriviCampi(frmIntestatari(), c->campiEsportazioneIntestatario());
        frmIntestatari()->mostraModale();
    } else {
        ScriviCampi(frmEsecutori(), c->campiEsportazioneEsecutore());
        frmEsecutori()->mostraModale();
    }
    QTRY_VERIFY(fatto);
    QCOMPARE(vista, QLatin1String(registro == Registro::Intestatari ? "frmIntestatari" : "frmEsecutori"));
    // The exported card opens unnumbered, as a new card.
    QCOMPARE(numero, QString());
    QCOMPARE(controlloFiscale, registro == Registro::Esecutori);

    const QByteArray file = a.leggi(nomeFile(registro));
    // The appended card holds only the exported fields. For holders, the first line is stored
    // trimmed, and none of the executor values in the slip appear.
    if (registro == Registro::Intestatari) {
        SchedaIntestatario s;
        s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("COMUNE DI PADOVA"));
        s.imposta(QStringLiteral("Intestatario02"), QStringLiteral("TESORERIA"));
        s.imposta(QStringLiteral("CC"), QStringLiteral("87654321"));
        QCOMPARE(file, registroProva(registro, 2) + s.codifica());
    } else {
        SchedaEsecutore s;
        s.imposta(QStringLiteral("Esecutore"), QStringLiteral("VERDI ANNA"));
        s.imposta(QStringLiteral("Comune"), QStringLiteral("PADOVA"));
        s.imposta(QStringLiteral("UbiCap"), QStringLiteral("35100"));
        s.imposta(QStringLiteral("CodFisc"), QStringLiteral("VRDNNA70A41G224X"));
        s.imposta(QStringLiteral("Altri"), QStringLiteral("99"));
        s.imposta(QStringLiteral("AltriCent"), QStringLiteral("5"));  // as written: not completed
        s.imposta(QStringLiteral("Cifre"), QStringLiteral("99"));
        // CentCifra is expected as "00" though the slip sets no cents for Cifre, while AltriCent
        // stays "5".
        s.imposta(QStringLiteral("CentCifra"), QStringLiteral("00"));
        QCOMPARE(file, registroProva(registro, 2) + s.codifica());
    }
    QCOMPARE(a.messaggi.ultimo().testo,
             QStringLiteral("L'") + soggetto(registro) + QStringLiteral(" n. 3 è stato inserito in archivio."));
}

void TestRegistri::sceltaArchivio_data()
{
    QTest::addColumn<QString>("azione");
    QTest::addColumn<QString>("aperta");
    // cmdApri opens the option checked at opening, which is the holders. A double click on an
    // option opens that option's editor.
    QTest::newRow("apri subito") << "cmdApri" << "frmIntestatari";
    QTest::newRow("doppio clic esecutori") << "optEsecutori" << "frmEsecutori";
    QTest::newRow("doppio clic intestatari") << "optIntestatari" << "frmIntestatari";
}

// The chooser gives its place to the chosen editor, modal, and comes back
// next time in its opening state.
void TestRegistri::sceltaArchivio()
{
    QFETCH(QString, azione);
    QFETCH(QString, aperta);
    Ambiente a;
    // Two rounds show that the chooser is built again in its opening state: holders checked in
    // dark red, executors in black.
    for (int volta = 0; volta < 2; ++volta) {
        FrmMenuAnagrafica *m = frmMenuAnagrafica();
        QVERIFY(m->optIntestatari->isChecked());
        QCOMPARE(coloreTesto(m->optIntestatari), colore::rossoScuro);
        QCOMPARE(coloreTesto(m->optEsecutori), colore::nero);
        QString vista;
        bool sceltaScaricata = false;
        quandoModale([&](Finestra *f) {
            vista = f->objectName();
            // When the editor is shown, the chooser must already be gone.
            sceltaScaricata = !Finestra::esiste<FrmMenuAnagrafica>();
            f->scarica();
        });
        m->mostra();
        if (azione == QLatin1String("cmdApri")) {
            clic(m, "cmdApri");
        } else {
            QWidget *opzione = controllo(m, azione.toLatin1().constData());
            QTest::mouseClick(opzione, Qt::LeftButton);
            // A single click marks the clicked option in dark red before the double click opens
            // it.
            QCOMPARE(coloreTesto(opzione), colore::rossoScuro);
            QTest::mouseDClick(opzione, Qt::LeftButton);
        }
        QTRY_COMPARE(vista, aperta);
        QVERIFY(sceltaScaricata);
        // Pending events are processed so the unloaded editor and chooser are gone before the next
        // round.
        lasciaScorrere();
    }
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

void TestRegistri::sceltaChiusaSenzaAprire()
{
    Ambiente a;
    FrmMenuAnagrafica *m = frmMenuAnagrafica();
    m->mostra();
    // Closing the chooser without a choice leaves neither the chooser nor either editor.
    m->close();
    lasciaScorrere();
    QVERIFY(!Finestra::esiste<FrmMenuAnagrafica>());
    QVERIFY(!Finestra::esiste<FrmIntestatari>());
    QVERIFY(!Finestra::esiste<FrmEsecutori>());
}

QTEST_MAIN(TestRegistri)
#include "tst_registri.moc"
