#include "ambiente.h"
#include "desktopprova.h"
#include "documentoodt.h"
#include "registri_prova.h"

#include "common/esportaword.h"
#include "registry/casellanote.h"
#include "registry/frmemail.h"
#include "shell/frmhelpform.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrlQuery>
#include <QTest>

class TestRegistriServizi : public QObject
{
    Q_OBJECT

private slots:
    void componi_data();
    void componi();
    void chiamataInCorso();
    void urlMailto_data();
    void urlMailto();
    void composizioneEmail();
    void emailSenzaIndirizzo();
    void emailNonConsegnata_data();
    void emailNonConsegnata();
    void emailInConsegna();
    void programmaDisinstallato();
    void documentoWord();
    void esportaWord_data();
    void esportaWord();
    void esportaWordImpossibile_data();
    void esportaWordImpossibile();
    void esportaWordSenzaNome();
    void schedaWordComeScritta();
    void guida();
};

void TestRegistriServizi::componi_data()
{
    QTest::addColumn<Registro>("registro");
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("casella");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("gestore");      // the desktop has a tel: handler
    QTest::addColumn<QString>("chiamato");  // the address asked for, empty for none
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<QString>("titolo");

    const QString errore = QStringLiteral("Impossibile stabilire una connessione telefonica.");
    QTest::newRow("casa, spazi dentro") << Registro::Intestatari << "cmdCasa" << "txtCas" << " 045 12 34 " << true
                                        << "0451234" << "" << "";
    QTest::newRow("cellulare esecutore") << Registro::Esecutori << "cmdCello" << "txtCel" << "+39 (333) 1.2/3"
                                         << true << "+39(333)1.23" << "" << "";
    QTest::newRow("nessun gestore") << Registro::Intestatari << "cmdUff" << "txtUff" << "0451" << false << "0451"
                                    << errore << "Messaggio di errore";
    QTest::newRow("nessun gestore, esecutore") << Registro::Esecutori << "cmdFax" << "txtFax" << " 06 1234567 "
                                               << false << "061234567" << errore << "Messaggio di errore";
    // A note beside the number: it is no number, and nothing is asked.
    QTest::newRow("numero con una nota") << Registro::Esecutori << "cmdUff" << "txtUff" << "045 8077111 (uff.)"
                                         << true << "" << errore << "Messaggio di errore";
    QTest::newRow("telefono vuoto") << Registro::Esecutori << "cmdCasa" << "txtCas" << "" << true << ""
                                    << "Non è stato specificato il numero di telefono." << "Dati incompleti";
    QTest::newRow("fax vuoto") << Registro::Intestatari << "cmdFax" << "txtFax" << "" << true << ""
                               << "Non è stato specificato il numero di fax." << "Dati incompleti";
    QTest::newRow("cellulare vuoto") << Registro::Intestatari << "cmdCello" << "txtCel" << "" << true << ""
                                     << "Non è stato specificato il numero di cellulare." << "Dati incompleti";
}

// A dial button hands the number, as a tel: address, to the desktop's
// telephone handler; a blank box gives its message, and so do a desktop
// with no telephone application, to which nothing is handed over, and a
// text that is no number.
void TestRegistriServizi::componi()
{
    QFETCH(Registro, registro);
    QFETCH(QString, pulsante);
    QFETCH(QString, casella);
    QFETCH(QString, numero);
    QFETCH(bool, gestore);
    QFETCH(QString, chiamato);
    QFETCH(QString, messaggio);
    QFETCH(QString, titolo);
    Ambiente a;
    // The telephone service itself, on the desktop's answer.
    office::ServizioReale telefono;
    office::installa(&telefono);
    a.shell.gestore = gestore;
    ArchivioAnagrafico *w = editore(registro);
    scrivi(w, casella.toLatin1().constData(), numero);
    QWidget *b = controllo(w, pulsante.toLatin1().constData());
    if (numero.isEmpty()) {
        b->setEnabled(true);  // the blank case, reached through the handler itself
        controllo(w, "txtEma")->setFocus();
    }
    QTest::mouseClick(b, Qt::LeftButton);
    lasciaScorrere();

    QStringList passati;
    for (const QUrl &u : std::as_const(a.shell.urls))
        passati << QString::fromLatin1(u.toEncoded());
    QCOMPARE(passati, gestore && !chiamato.isEmpty() ? QStringList{QStringLiteral("tel:") + chiamato} : QStringList());
    QCOMPARE(a.shell.gestoriChiesti, chiamato.isEmpty() ? QStringList() : QStringList{QStringLiteral("tel")});
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    if (messaggio.isEmpty()) {
        QVERIFY(a.messaggi.mostrati.isEmpty());
        return;
    }
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, messaggio);
    QCOMPARE(a.messaggi.ultimo().titolo, titolo);
    QCOMPARE(a.messaggi.ultimo().icona, numero.isEmpty() ? msg::Icona::Esclamazione : msg::Icona::Critica);
    if (numero.isEmpty())
        QTRY_COMPARE(QApplication::focusWidget(), controllo(w, casella.toLatin1().constData()));
}

// While the desktop is asked, a second click calls nobody and the wait
// cursor shows; a desktop that does not answer in time is said to, and
// the next click asks again.
void TestRegistriServizi::chiamataInCorso()
{
    Ambiente a;
    office::ServizioReale telefono;
    office::installa(&telefono);
    a.shell.trattieni = true;
    a.shell.risponde = false;
    ArchivioAnagrafico *w = editore(Registro::Intestatari);
    scrivi(w, "txtCel", QStringLiteral("333 1234567"));
    clic(w, "cmdCello");
    clic(w, "cmdCello");
    lasciaScorrere();
    QCOMPARE(a.shell.gestoriChiesti, QStringList{QStringLiteral("tel")});
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QVERIFY(a.messaggi.mostrati.isEmpty());

    a.shell.rispondi();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile stabilire una connessione telefonica.")
                                            + msg::kParagrafo
                                            + QStringLiteral("Il desktop non ha indicato in tempo quale programma "
                                                             "usare per le chiamate: riprovare tra qualche istante."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Messaggio di errore"));

    a.shell.risponde = true;
    clic(w, "cmdCello");
    a.shell.rispondi();
    QCOMPARE(a.shell.gestoriChiesti.size(), 2);
    QCOMPARE(a.shell.urls, QList<QUrl>{QUrl(QStringLiteral("tel:3331234567"))});
    QCOMPARE(a.messaggi.mostrati.size(), 1);
}

void TestRegistriServizi::urlMailto_data()
{
    QTest::addColumn<QStringList>("parti");   // recipient, subject, body, copy, blind copy
    QTest::addColumn<QStringList>("chiavi");  // the query's keys, in order
    QTest::newRow("solo destinatario") << QStringList{"a@b.it", "", "", "", ""} << QStringList{};
    QTest::newRow("oggetto") << QStringList{"a@b.it", "Saluti", "", "", ""} << QStringList{"Subject"};
    QTest::newRow("tutto") << QStringList{"a@b.it", "Ogg", "Testo", "c@d.it", "e@f.it"}
                           << QStringList{"Subject", "Body", "CC", "BCC"};
    QTest::newRow("corpo e ccn") << QStringList{"a@b.it", "", "Testo", "", "e@f.it"} << QStringList{"Body", "BCC"};
    QTest::newRow("oggetto di blank") << QStringList{"a@b.it", "   ", "", "", ""} << QStringList{"Subject"};
    QTest::newRow("caratteri di delimitazione")
        << QStringList{"x y?z#w&v@b.it", "a & b = c? #1 100%", "riga 1\nè & ?\nfine", "c@d.it, e@f.it", "g+h@i.it"}
        << QStringList{"Subject", "Body", "CC", "BCC"};
    QTest::newRow("destinatario vuoto") << QStringList{"", "Ogg", "", "", ""} << QStringList{"Subject"};
    // A CR or LF would start a header of its own: the header fields lose
    // them, the body keeps its line breaks.
    QTest::newRow("a capo nelle intestazioni")
        << QStringList{"a@b.it\r\n", "Ogg\r\nBcc: x@y.it", "riga 1\nriga 2", "c@d.it\nBcc: z@w.it", "\re@f.it"}
        << QStringList{"Subject", "Body", "CC", "BCC"};
    QTest::newRow("intestazione di soli a capo") << QStringList{"a@b.it", "\r\n", "", "", ""} << QStringList{};
}

// Every part reaches the mail program whole: what the user typed in one box
// never spills into another part of the URL.
void TestRegistriServizi::urlMailto()
{
    QFETCH(QStringList, parti);
    QFETCH(QStringList, chiavi);
    const QUrl url = indirizzoMailto(parti.at(0), parti.at(1), parti.at(2), parti.at(3), parti.at(4));
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    const auto unaRiga = [](QString t) { return t.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')); };
    QCOMPARE(url.path(QUrl::FullyDecoded), unaRiga(parti.at(0)));
    QCOMPARE(url.hasQuery(), !chiavi.isEmpty());
    QCOMPARE(url.hasFragment(), false);

    const QUrlQuery query(url);
    QStringList trovate;
    for (const auto &voce : query.queryItems(QUrl::FullyDecoded))
        trovate.append(voce.first);
    QCOMPARE(trovate, chiavi);
    const QStringList nomi = {"Subject", "Body", "CC", "BCC"};
    for (int i = 0; i < 4; ++i) {
        QString atteso = parti.at(i + 1);
        if (nomi.at(i) == QLatin1String("Body"))
            atteso.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        else
            atteso = unaRiga(atteso);
        QCOMPARE(query.queryItemValue(nomi.at(i), QUrl::FullyDecoded), atteso);
    }
    // The encoded form carries no raw blank, line break or accented letter.
    const QByteArray codificato = url.toEncoded();
    for (char c : {' ', '\n', '\r', '#'})
        QVERIFY(!codificato.contains(c));
    QVERIFY(codificato.startsWith("mailto:"));
}

// The mail button opens the composer with the card's address; "Invia" hands
// the message over and closes the composer.
void TestRegistriServizi::composizioneEmail()
{
    Ambiente a;
    ArchivioAnagrafico *w = editore(Registro::Esecutori);
    scrivi(w, "txtEma", QStringLiteral("  rossi@example.it "));
    QString indirizzo;
    bool invioFuoco = false;
    quandoModale([&](Finestra *f) {
        auto *e = static_cast<FrmEmail *>(f);
        indirizzo = e->txtIndirizzo->text();
        QTest::keyClicks(e->txtOggetto, QStringLiteral("ICI & IMU"));
        e->txtCorpo->setFocus();
        QTest::keyClicks(e->txtCorpo, QStringLiteral("Buongiorno"));
        QTest::keyClick(e->txtCorpo, Qt::Key_Return);
        invioFuoco = e->focusWidget() == e->cmdInvia;
        QTest::mouseClick(e->cmdInvia, Qt::LeftButton);
    });
    clic(w, "cmdEmail");
    QCOMPARE(indirizzo, QStringLiteral("rossi@example.it"));
    QVERIFY(invioFuoco);
    QCOMPARE(a.shell.urls.size(), 1);
    const QUrl url = a.shell.urls.first();
    QCOMPARE(url.path(), QStringLiteral("rossi@example.it"));
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded), QStringLiteral("ICI & IMU"));
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded), QStringLiteral("Buongiorno"));
    QVERIFY(!Finestra::esiste<FrmEmail>());
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

void TestRegistriServizi::emailSenzaIndirizzo()
{
    Ambiente a;
    ArchivioAnagrafico *w = editore(Registro::Intestatari);
    scrivi(w, "txtEma", QStringLiteral("   "));
    controllo(w, "cmdEmail")->setEnabled(true);
    controllo(w, "txtCas")->setFocus();
    clic(w, "cmdEmail");
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo,
             QStringLiteral("Impossibile lanciare il programma predefinito per la gestione della posta elettronica "
                            "in quanto non è stato specificato l'indirizzo e-mail."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione: dati incompleti"));
    QTRY_COMPARE(QApplication::focusWidget(), controllo(w, "txtEma"));
    QVERIFY(!Finestra::esiste<FrmEmail>());
}

void TestRegistriServizi::emailNonConsegnata_data()
{
    QTest::addColumn<bool>("gestore");   // the desktop has a mailto: handler
    QTest::addColumn<bool>("esito");     // the hand-off to it succeeds
    QTest::addColumn<bool>("risponde");  // the desktop answers in time
    QTest::addColumn<QString>("testo");
    const QString nessuno = QStringLiteral("Non è stato possibile individuare il software predefinito per la "
                                           "gestione della posta elettronica.");
    QTest::newRow("nessun programma di posta") << false << true << true << nessuno;
    QTest::newRow("consegna fallita") << true << false << true << nessuno;
    QTest::newRow("desktop che non risponde")
        << true << true << false
        << QStringLiteral("Il desktop non ha indicato in tempo quale programma usare per la posta elettronica: il "
                          "messaggio è rimasto nella finestra, riprovare tra qualche istante.");
}

// No mail program, one that fails, or a desktop that does not say in time:
// the failure is told and the composer stays with everything typed. With
// no program, nothing is handed over.
void TestRegistriServizi::emailNonConsegnata()
{
    QFETCH(bool, gestore);
    QFETCH(bool, esito);
    QFETCH(bool, risponde);
    QFETCH(QString, testo);
    Ambiente a;
    a.shell.gestore = gestore;
    a.shell.esito = esito;
    a.shell.risponde = risponde;
    FrmEmail *e = frmEmail();
    e->mostra();
    const QList<QPair<QLineEdit *, QString>> caselle = {{e->txtIndirizzo, QStringLiteral("a@b.it")},
                                                        {e->txtCC, QStringLiteral("c@d.it")},
                                                        {e->txtCCN, QStringLiteral("e@f.it")},
                                                        {e->txtOggetto, QStringLiteral("Prova")}};
    for (const auto &[c, t] : caselle)
        QTest::keyClicks(c, t);
    e->txtCorpo->setPlainText(QStringLiteral("Gentile cliente,\nin allegato."));
    QTest::mouseClick(e->cmdInvia, Qt::LeftButton);
    QTRY_COMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.shell.gestoriChiesti, QStringList{QStringLiteral("mailto")});
    QCOMPARE(a.shell.urls.size(), gestore && risponde ? 1 : 0);
    QCOMPARE(a.messaggi.ultimo().testo, testo);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Invio e-mail fallito"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Critica);
    lasciaScorrere();
    QVERIFY(Finestra::esiste<FrmEmail>());
    QVERIFY(frmEmail()->isVisible());
    for (const auto &[c, t] : caselle) {
        QCOMPARE(c->text(), t);
        QVERIFY(c->isEnabled());
    }
    QCOMPARE(frmEmail()->txtCorpo->toPlainText(), QStringLiteral("Gentile cliente,\nin allegato."));
    QCOMPARE(QApplication::focusWidget(), frmEmail()->cmdInvia);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// While the message is being handed over the composer takes no typing, no
// second "Invia" and no close; a failed hand-off gives it all back, and the
// next "Invia" that goes through closes it.
void TestRegistriServizi::emailInConsegna()
{
    Ambiente a;
    a.shell.trattieni = true;
    a.shell.esito = false;
    bool fatto = false;
    quandoModale([&](Finestra *f) {
        auto *e = static_cast<FrmEmail *>(f);
        // A failed check here still ends the modal show.
        const auto chiudi = qScopeGuard([&] {
            a.shell.rispondi();
            if (Finestra::esiste<FrmEmail>())
                frmEmail()->scarica();
        });
        QTest::keyClicks(e->txtOggetto, QStringLiteral("Saldo"));
        QTest::mouseClick(e->cmdInvia, Qt::LeftButton);
        QCOMPARE(a.shell.urls.size(), 1);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QTest::keyClicks(e->txtOggetto, QStringLiteral(" 2009"));
        QTest::mouseClick(e->cmdInvia, Qt::LeftButton);
        e->Invia();
        e->close();
        lasciaScorrere();
        QVERIFY(e->isVisible());
        QCOMPARE(a.shell.urls.size(), 1);
        QCOMPARE(e->txtOggetto->text(), QStringLiteral("Saldo"));

        a.shell.rispondi();
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QVERIFY(e->isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QTest::keyClicks(e->txtOggetto, QStringLiteral(" 2009"));
        a.shell.esito = true;
        QTest::mouseClick(e->cmdInvia, Qt::LeftButton);
        a.shell.rispondi();
        fatto = true;
    });
    FrmEmail *e = frmEmail();
    e->txtIndirizzo->setText(QStringLiteral("a@b.it"));
    e->mostraModale();
    QVERIFY(fatto);
    QVERIFY(!Finestra::esiste<FrmEmail>());
    QCOMPARE(a.shell.urls.size(), 2);
    QCOMPARE(QUrlQuery(a.shell.urls.last()).queryItemValue(QStringLiteral("Subject")), QStringLiteral("Saldo 2009"));
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The desktop's own tools, with applications whose program was
// uninstalled (their desktop entries left behind): as with none at all,
// the call is said to have failed, the e-mail stays in its window, the
// card's sheet is said to have no word processor, and nothing is written
// on the terminal.
void TestRegistriServizi::programmaDisinstallato()
{
    Ambiente a;
    shell::installa(nullptr);
    office::installa(nullptr);
    DesktopProva desktop;
    for (const char *tipo :
         {"x-scheme-handler/tel", "x-scheme-handler/mailto", "application/vnd.oasis.opendocument.text"})
        desktop.registra(QLatin1String(tipo), QStringLiteral("/usr/lib/quorvale-prova/disinstallato %u"));
    // The sheet's folder goes with the desktop's runtime folder.
    const auto fine = qScopeGuard([] { office::rimuoviDocumentiDellaSessione(); });
    TerminaleCatturato terminale;

    ArchivioAnagrafico *w = editore(Registro::Esecutori);
    scrivi(w, "txtCas", QStringLiteral("045 1234567"));
    clic(w, "cmdCasa");
    QTRY_COMPARE_WITH_TIMEOUT(a.messaggi.mostrati.size(), 1, 3 * shell::kAttesaDesktop);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile stabilire una connessione telefonica."));

    FrmEmail *e = frmEmail();
    e->mostra();
    QTest::keyClicks(e->txtIndirizzo, QStringLiteral("a@b.it"));
    QTest::keyClicks(e->txtOggetto, QStringLiteral("Prova"));
    QTest::mouseClick(e->cmdInvia, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(a.messaggi.mostrati.size(), 2, 3 * shell::kAttesaDesktop);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Non è stato possibile individuare il software predefinito "
                                                       "per la gestione della posta elettronica."));
    lasciaScorrere();
    QVERIFY(frmEmail()->isVisible());
    QCOMPARE(frmEmail()->txtOggetto->text(), QStringLiteral("Prova"));

    scrivi(w, "txtEsecutore", QStringLiteral("ROSSI MARIO"));
    clic(w, "cmdWord");
    QTRY_COMPARE_WITH_TIMEOUT(a.messaggi.mostrati.size(), 3, 3 * shell::kAttesaDesktop);
    QCOMPARE(a.messaggi.ultimo().testo,
             QStringLiteral("L'applicativo Microsoft Word non è installato su questo computer."));
    QCOMPARE(terminale.scritto(), QByteArray());
}

// The sheet: title, an empty paragraph, the table cell by cell, and the
// closing line with the date and time.
void TestRegistriServizi::documentoWord()
{
    const word::Scheda s{QStringLiteral("TITOLO"),
                         {{QStringLiteral("Intestatario:"), QStringLiteral("RIGA 1\r\n")},
                          {QStringLiteral("C/C n."), QString()}}};
    const auto doc = word::documento(s, QDateTime(QDate(2009, 3, 5), QTime(14, 7, 9)));
    QCOMPARE(doc->toPlainText().split(QLatin1Char('\n')),
             (QStringList{"TITOLO", "", "Intestatario:", "RIGA 1", "", "C/C n.", "", "",
                          "Scheda creata in data 05/03/2009 alle ore 14:07:09"}));
    QCOMPARE(doc->defaultFont().family(), QStringLiteral("Arial"));
    QCOMPARE(doc->defaultFont().pointSizeF(), 14.0);
    QCOMPARE(word::rigaChiusura(QDateTime(QDate(2010, 12, 31), QTime(9, 5, 0))),
             QStringLiteral("\r\nScheda creata in data 31/12/2010 alle ore 09:05:00"));
}

void TestRegistriServizi::esportaWord_data()
{
    QTest::addColumn<Registro>("registro");
    QTest::addColumn<QStringList>("righe");  // the table, cell by cell
    QTest::newRow("intestatario")
        << Registro::Intestatari
        << QStringList{"SCHEDA INTESTATARIO", "", "Intestatario:", "COMUNE DI X", "", "C/C n.", "123",
                       "Tel. casa:", "", "Tel. ufficio:", "", "Fax:", "", "Cellulare:", "", "E-mail:", "x@y.it",
                       "Partita IVA:", "", "Codice fiscale:", "", "Carta di credito:", "", "Note:", "riga a", "riga b"};
    QTest::newRow("esecutore")
        << Registro::Esecutori
        << QStringList{"SCHEDA ESECUTORE", "", "Contribuente:", "COMUNE DI X",
                       "Comune di ubicazione degli immobili:", "", "CAP ubicazione:", "", "Tel. casa:", "",
                       "Tel. ufficio:", "", "Fax:", "", "Cellulare:", "", "E-mail:", "x@y.it", "Partita IVA:", "",
                       "Codice fiscale:", "", "Carta di credito:", "", "Terreni agricoli:", "€ 12,5",
                       "Aree fabbricabili:", "€ ,", "Abitazione principale:", "€ ,", "Altri fabbricati:", "€ ,",
                       "Detrazione:", "€ ,", "Totale I.C.I. versata:", "€ 12,5", "Note:", "riga a", "riga b"};
}

// The Word button exports the boxes as they stand, trimmed, unsaved edits
// included.
void TestRegistriServizi::esportaWord()
{
    QFETCH(Registro, registro);
    QFETCH(QStringList, righe);
    Ambiente a;
    ArchivioAnagrafico *w = editore(registro);
    scrivi(w, primoCampo(registro), QStringLiteral(" COMUNE DI X "));
    if (registro == Registro::Intestatari) {
        scrivi(w, "txtCC", QStringLiteral("123"));
    } else {
        for (const char *n : {"txtTerreni", "txtCifre"})
            scrivi(w, n, QStringLiteral("12"));
        for (const char *n : {"txtTerreniCent", "txtCentCifra"})
            scrivi(w, n, QStringLiteral("5"));
    }
    scrivi(w, "txtEma", QStringLiteral("x@y.it"));
    controllo<CasellaNote>(w, "txtNot")->impostaTestoScheda(QStringLiteral(" riga a\r\nriga b "));
    clic(w, "cmdWord");

    QTRY_COMPARE(a.office.documenti.size(), 1);
    QVERIFY(a.messaggi.mostrati.isEmpty());
    QStringList testo = a.office.documenti.first().split(QLatin1Char('\n'));
    QVERIFY(testo.last().startsWith(QLatin1String("Scheda creata in data ")));
    QCOMPARE(testo.at(testo.size() - 2), QString());  // the paragraph after the table
    QCOMPARE(testo.mid(0, testo.size() - 2), righe);
    QCOMPARE(a.leggi(nomeFile(registro)), QByteArray());
}

void TestRegistriServizi::esportaWordImpossibile_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("scritto"); // the sheet was written
    const QString nessuno = QStringLiteral("L'applicativo Microsoft Word non è installato su questo computer.");
    const QString muto = QStringLiteral("Il desktop non ha indicato in tempo quale programma usare per i documenti "
                                        "di testo: riprovare tra qualche istante.");
    QTest::newRow("nessun programma") << "nessuno" << nessuno << false;
    QTest::newRow("programma che non si avvia") << "non si avvia" << nessuno << true;
    QTest::newRow("desktop che non risponde") << "muto" << muto << false;
    QTest::newRow("desktop che non risponde alla consegna") << "muto alla consegna" << muto << true;
    // The hand-off alone fails: passed over without a word.
    QTest::newRow("scheda non scritta") << "non scritta" << "" << false;
}

// No word processor, one that cannot start, a desktop that does not answer
// in time: the message and nothing else. While the desktop is at it, the
// editor takes no second click, no typing and no close, and shows the wait
// cursor.
void TestRegistriServizi::esportaWordImpossibile()
{
    QFETCH(QString, caso);
    QFETCH(QString, testo);
    QFETCH(bool, scritto);
    Ambiente a;
    a.office.documentoInstallato = caso != QLatin1String("nessuno");
    a.office.esito = caso != QLatin1String("non si avvia");
    a.office.risponde = caso != QLatin1String("muto");
    a.office.scritto = caso != QLatin1String("non scritta");
    a.office.trattieni = true;
    const QPointer<ArchivioAnagrafico> w = editore(Registro::Intestatari);
    scrivi(w, "txtIntestatario01", QStringLiteral("COMUNE DI X"));
    const auto inAttesa = [&] {
        clic(w, "cmdWord");
        clic(w, "cmdTools");
        w->close();
        QTest::keyClicks(controllo(w, "txtCas"), QStringLiteral("06"));
        lasciaScorrere();
        QVERIFY(w && w->isVisible());
        QCOMPARE(controllo<QLineEdit>(w, "txtCas")->text(), QString());
        QCOMPARE(a.office.inSospeso(), 1);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QVERIFY(a.messaggi.mostrati.isEmpty());
    };
    clic(w, "cmdWord");
    inAttesa(); // the question
    if (QTest::currentTestFailed())
        return;
    // The desktop has named the word processor; then it does not answer.
    if (caso == QLatin1String("muto alla consegna"))
        a.office.risponde = false;
    a.office.rispondi();
    if (scritto) {
        inAttesa(); // the hand-off
        if (QTest::currentTestFailed())
            return;
        a.office.rispondi();
    }
    QCOMPARE(a.office.inSospeso(), 0);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(a.office.documenti.size(), scritto ? 1 : 0);
    QTest::keyClicks(controllo(w, "txtCas"), QStringLiteral("06"));
    QCOMPARE(controllo<QLineEdit>(w, "txtCas")->text(), QStringLiteral("06"));
    if (testo.isEmpty()) {
        QVERIFY(a.messaggi.mostrati.isEmpty());
        return;
    }
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, testo);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Impossibile esportare in Microsoft Word"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Critica);
}

// A blank first box: its message and the focus in that box, and nothing
// is written.
void TestRegistriServizi::esportaWordSenzaNome()
{
    Ambiente a;
    ArchivioAnagrafico *e = editore(Registro::Esecutori);
    scrivi(e, "txtEsecutore", QStringLiteral("   "));
    controllo(e, "txtCas")->setFocus();
    clic(e, "cmdWord");
    QTRY_COMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo,
             QStringLiteral("E' necessario compilare il primo campo relativo all'esecutore."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Esportazione in MS Word non applicabile"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    QTRY_COMPARE(QApplication::focusWidget(), controllo(e, "txtEsecutore"));
    QVERIFY(a.office.documenti.isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The card sheet as the word processor reads it: every text in Arial 14,
// and a value of two lines in its one cell, its lines inside it.
void TestRegistriServizi::schedaWordComeScritta()
{
    Ambiente a;
    // The document goes to a runtime folder of the test's own.
    QTemporaryDir runtime;
    const QByteArray runtimePrima = qgetenv("XDG_RUNTIME_DIR");
    const bool runtimeImpostata = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const auto rimetti = qScopeGuard([&] {
        if (runtimeImpostata)
            qputenv("XDG_RUNTIME_DIR", runtimePrima);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    });
    office::ServizioReale reale;
    office::installa(&reale);
    ArchivioAnagrafico *w = editore(Registro::Intestatari);
    scrivi(w, "txtIntestatario01", QStringLiteral("COMUNE DI TORINO"));
    scrivi(w, "txtIntestatario02", QStringLiteral("TESORERIA"));
    scrivi(w, "txtCC", QStringLiteral("123"));
    controllo<CasellaNote>(w, "txtNot")->impostaTestoScheda(QStringLiteral("riga a\r\nriga b\r\nriga c"));
    clic(w, "cmdWord");

    QTRY_COMPARE(a.shell.documenti.size(), 1);
    QVERIFY(a.messaggi.mostrati.isEmpty());
    const DocumentoOdt d = leggiOdt(a.shell.documenti.first());
    QFile::remove(a.shell.documenti.first());
    office::rimuoviDocumentiDellaSessione();
    QVERIFY2(d.errore.isEmpty(), qPrintable(d.errore));

    QVERIFY(!d.caratteri.isEmpty());
    for (const QString &c : d.caratteri)
        QCOMPARE(c, QStringLiteral("Arial 14pt"));
    if (d.stili) // nothing else names a font of its own
        QVERIFY2(!d.xmlStili.contains(QLatin1String("font-family")) || d.xmlStili.contains(QLatin1String("Arial")),
                 qPrintable(d.xmlStili));

    QCOMPARE(d.paragrafi.value(0), QStringLiteral("SCHEDA INTESTATARIO"));
    QCOMPARE(d.righe.size(), 11);
    for (const QStringList &r : d.righe)
        QCOMPARE(r.size(), 2);
    QCOMPARE(d.righe.first(), (QStringList{"Intestatario:", "COMUNE DI TORINO\nTESORERIA"}));
    QCOMPARE(d.righe.at(1), (QStringList{"C/C n.", "123"}));
    QCOMPARE(d.righe.last(), (QStringList{"Note:", "riga a\nriga b\nriga c"}));
    QVERIFY(d.paragrafi.last().startsWith(QLatin1String("Scheda creata in data ")));
}

void TestRegistriServizi::guida()
{
    Ambiente a;
    ArchivioAnagrafico *w = editore(Registro::Esecutori);
    QString titolo, testo;
    quandoModale([&](Finestra *f) {
        titolo = frmHelpForm()->lblTitolo->text();
        testo = frmHelpForm()->txtTesto->testo();
        f->scarica();
    });
    clic(w, "cmdGuida");
    QCOMPARE(titolo, QStringLiteral("Anagrafica intestatari ed esecutori"));
    QCOMPARE(testo, ArchivioAnagrafico::paragrafiGuida().join(QStringLiteral("\r\n\r\n")));
    QCOMPARE(ArchivioAnagrafico::paragrafiGuida().size(), 6);
    QVERIFY(testo.startsWith(QStringLiteral("L'applicativo Anagrafica è composto")));
}

QTEST_MAIN(TestRegistriServizi)
#include "tst_registri_servizi.moc"
