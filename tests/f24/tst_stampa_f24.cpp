// The F24 print dialog and the F24 data printed through it.

#include "ambiente.h"
#include "attesaf24.h"

#include "f24/frmf24_01.h"
#include "f24/frmstampa_f24.h"
#include "f24/modellof24.h"
#include "f24/stampaf24.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTimer>

using stampa::Operazione;

namespace {

// Positions are compared in cm with a tolerance of 1e-4.
bool vicino(double a, double b) { return qAbs(a - b) < 1e-4; }

// Converts the measured width from twips to cm by dividing by kTwipPerCm.
double larghezzaCm(stampa::SistemaRegistrato &s, const QString &testo, const stampa::Carattere &c)
{
    return s.larghezzaTesto(QString(), testo, c) / stampa::kTwipPerCm;
}

// The text printed at (x, y) cm, or a null string when nothing is there.
QString testoIn(const QList<Operazione> &ops, double x, double y)
{
    // Returns the first text whose x and y both fall within the tolerance. A null result means
    // nothing was printed there, which is different from a printed blank " ".
    for (const Operazione &o : ops)
        if (vicino(o.xCm(), x) && vicino(o.yCm(), y))
            return o.testo;
    return QString();
}

void stampaF24()
{
    QTest::mouseClick(frmStampa_F24()->cmdStampa, Qt::LeftButton);
}

} // namespace

class TstStampaF24 : public QObject
{
    Q_OBJECT

private slots:
    void moduloCompletoConMargini();
    void datiNelleCaselleDelModulo();
    void casiLimite_data();
    void casiLimite();
    void margini_data();
    void margini();
    void stampanteScelta();
    void campoNonStampabile_data();
    void campoNonStampabile();
    void lavoroNonRiuscito_data();
    void lavoroNonRiuscito();
    void senzaStampanti();
    void daF24();
};

// The 9,0 values of the [Margini] section must have no effect: only the F24 section's +1,5 and
// -0,5 move the texts. For example, an item placed at 3.0, 7.0 cm is expected at 4.5, 6.5 cm.
void TstStampaF24::moduloCompletoConMargini()
{
    Ambiente amb;
    amb.scrivi("Cedolarini.ini", "[Margini]\r\nSinistro=+9,0\r\nSuperiore=+9,0\r\n"
                                 "[Margini F24]\r\nSinistro=+1,5\r\nSuperiore=-0,5\r\n");
    FrmF24_01 *w = frmF24_01();
    riempiF24(w);

    FrmStampa_F24 *d = frmStampa_F24();
    QCOMPARE(d->lblSinistro->text(), QStringLiteral("+1,5"));
    QCOMPARE(d->lblSuperiore->text(), QStringLiteral("-0,5"));
    stampaF24();

    QVERIFY(amb.messaggi.mostrati.isEmpty());
    QVERIFY(!Finestra::esiste<FrmStampa_F24>());
    QCOMPARE(amb.stampa.documentiFiniti, 1);
    const Operazione &inizio = amb.stampa.operazioni.first();
    QCOMPARE(inizio.tipo, Operazione::Inizio);
    QCOMPARE(inizio.stampante, QStringLiteral("Stampante di prova"));
    QCOMPARE(inizio.pagina.formato, 5);
    QCOMPARE(inizio.pagina.orientamento, stampa::Orientamento::Verticale);
    QCOMPARE(amb.stampa.operazioni.last().tipo, Operazione::Fine);
    // The print draws no rectangles, only texts.
    QVERIFY(amb.stampa.rettangoli().isEmpty());

    const QList<Operazione> testi = amb.stampa.testi();
    const QList<Atteso> attesi = stampaAttesaF24();
    QCOMPARE(attesi.size(), 90);
    QCOMPARE(testi.size(), attesi.size());
    for (int i = 0; i < attesi.size(); ++i) {
        const Atteso &a = attesi[i];
        // For right-aligned items a.x is where the text ends, so the expected start is a.x minus
        // the width measured in the same font. A right end of 6.80 with a width of 0.50 starts at
        // 6.30, and the +1,5 margin moves it to 7.80.
        const double x = a.aDestra ? a.x - larghezzaCm(amb.stampa, a.testo, a.font) : a.x;
        // Labels each failure with the item's number, counted from 1, and its text.
        const QByteArray dove = QByteArray("print ") + QByteArray::number(i + 1) + " \"" + a.testo.toUtf8() + "\"";
        QVERIFY2(testi[i].testo == a.testo, dove + ": " + testi[i].testo.toUtf8());
        QVERIFY2(testi[i].carattere == a.font, dove + ": " + testi[i].carattere.nome.toUtf8());
        QVERIFY2(vicino(testi[i].xCm(), x + 1.5), dove + " x " + QByteArray::number(testi[i].xCm()));
        QVERIFY2(vicino(testi[i].yCm(), a.y - 0.5), dove + " y " + QByteArray::number(testi[i].yCm()));
        QCOMPARE(testi[i].inchiostro, QColor(Qt::black));
    }

    // The print changes nothing in the F24 window.
    QCOMPARE(w->txtDebito->text(), QStringLiteral("1234,56"));
    QVERIFY(Finestra::esiste<FrmF24_01>());
}

void TstStampaF24::datiNelleCaselleDelModulo()
{
    // A full print laid over the program's own blank form: every character
    // falls inside one of the form's boxes, in both copies, measured with the
    // print's fonts.
    Ambiente amb;
    FrmF24_01 *w = frmF24_01();
    w->txtCodFisc->setText(QStringLiteral("RSSMRA80A01H501U"));
    w->txtAnagrafici->setText(QStringLiteral("DELL'ACQUA BIANCHI MARIA TERESA      ROMA"));
    w->txtCodice->setText(QStringLiteral("M888"));  // the widest letter a municipality code starts with
    for (QCheckBox *c : {w->chkRavvedimento, w->chkVariati, w->chkAcconto, w->chkSaldo, w->chkVersamento})
        c->setChecked(true);
    w->txtNumImm->setText(QStringLiteral("888"));
    w->txtCodTrib->setEditText(QStringLiteral("3900"));
    w->txtAnno->setText(QStringLiteral("8888"));
    w->txtDetrazione->setText(QStringLiteral("888888,88"));
    w->txtDebito->setText(QStringLiteral("88888888,88"));
    stampaF24();
    QVERIFY(amb.messaggi.mostrati.isEmpty());

    // The form's boxes as modellof24 defines them. If the list were empty, no text could pass the
    // check.
    const QList<modellof24::Casella> caselle = modellof24::caselle();
    QVERIFY(!caselle.isEmpty());
    int stampati = 0;
    for (const Operazione &o : amb.stampa.testi()) {
        if (o.testo.trimmed().isEmpty())
            continue;
        ++stampati;
        // Texts below kSecondaCopia belong to the second copy. They are moved up by that offset so
        // the single set of boxes checks both copies.
        const double dy = o.yCm() > stampaf24::kSecondaCopia ? stampaf24::kSecondaCopia : 0.0;
        // The text's rectangle starts at its printed point and uses its measured width and the
        // font's height. A box must contain the whole rectangle, not only its corner.
        const QRectF testo(o.xCm(), o.yCm() - dy, larghezzaCm(amb.stampa, o.testo, o.carattere),
                           amb.stampa.altezzaTesto(QString(), o.carattere) / stampa::kTwipPerCm);
        bool dentro = false;
        for (const modellof24::Casella &c : caselle)
            dentro = dentro || c.riquadro.contains(testo);
        QVERIFY2(dentro, qPrintable(QStringLiteral("\"%1\" at %2, %3 (%4 x %5 cm) is in no box of the form")
                                        .arg(o.testo).arg(o.xCm()).arg(o.yCm()).arg(testo.width())
                                        .arg(testo.height())));
    }
    // Blank texts are skipped and each copy prints the same characters, so the total is twice the
    // count for one copy.
    QCOMPARE(stampati, 2 * (16 + 1 + 4 + 5 + 3 + 8 + 10));
}

// Each campi entry is "box name=value", split at the first '='. Each attesi entry is "x=text" for
// row y of the first copy, and " " marks a box that is printed blank.
void TstStampaF24::casiLimite_data()
{
    QTest::addColumn<QStringList>("campi");          // name=value
    QTest::addColumn<double>("y");
    QTest::addColumn<QStringList>("attesi");         // x=text on that row of the first copy

    // An 11-character tax code fills the first boxes of the row and leaves the later ones, such as
    // those at 9.70 and 11.62, blank.
    QTest::newRow("codice fiscale di 11")
        << QStringList{"txtCodFisc=12345678901"} << 3.63
        << QStringList{"4.38=1", "8.74=0", "9.22=1", "9.70= ", "11.62= "};
    // A zero debt still prints "0" and the two decimal digits in the last boxes, with blanks
    // before them. An empty deduction prints only blanks.
    QTest::newRow("debito 0,00, detrazione vuota")
        << QStringList{"txtDebito=0,00", "txtDetrazione="} << 6.92
        << QStringList{"17.45= ", "18.65= ", "18.85=0", "19.17=0", "19.44=0",
                       "13.65= ", "14.65= ", "14.97= ", "15.24= "};
    QTest::newRow("detrazione di sei cifre")
        << QStringList{"txtDetrazione=123456,78"} << 6.92
        << QStringList{"13.65=1", "14.65=6", "14.97=7", "15.24=8"};
    // Missing decimals are filled with zeros: "12,5" prints 1 2 5 0 and "120," prints 1 2 0 0 0.
    QTest::newRow("importo lasciato senza decimali")
        << QStringList{"txtDebito=12,5", "txtDetrazione=120,"} << 6.92
        << QStringList{"18.65=1", "18.85=2", "19.17=5", "19.44=0", "14.25=1", "14.45=2", "14.65=0",
                       "14.97=0", "15.24=0"};
    // The minus sign takes the box just left of the first digit, at 18.45.
    QTest::newRow("importo negativo")
        << QStringList{"txtDebito=-12"} << 6.92
        << QStringList{"18.45=-", "18.65=1", "18.85=2", "19.17=0"};
}

void TstStampaF24::casiLimite()
{
    QFETCH(QStringList, campi);
    QFETCH(double, y);
    QFETCH(QStringList, attesi);
    Ambiente amb;
    FrmF24_01 *w = frmF24_01();
    for (const QString &c : campi)
        w->findChild<QLineEdit *>(c.section(QLatin1Char('='), 0, 0))->setText(c.section(QLatin1Char('='), 1));
    stampaF24();
    QVERIFY(amb.messaggi.mostrati.isEmpty());
    QCOMPARE(amb.stampa.documentiFiniti, 1);

    const QList<Operazione> ops = amb.stampa.testi();
    // Each expected character is checked in both copies, the second 13.05 cm lower than the first.
    for (double dy : {0.0, 13.05}) {
        for (const QString &a : attesi) {
            const double x = a.section(QLatin1Char('='), 0, 0).toDouble();
            const QString t = testoIn(ops, x, y + dy);
            QVERIFY2(!t.isNull(), qPrintable(QStringLiteral("nothing at %1, %2").arg(x).arg(y + dy)));
            QCOMPARE(t, a.section(QLatin1Char('='), 1));
        }
    }
}

// The margin columns are the label texts the print reads. Text that is not a number, and a decimal
// point instead of a comma, shift nothing. Two decimals are kept: "+1,15" shifts x by 1.15 cm.
void TstStampaF24::margini_data()
{
    QTest::addColumn<QString>("sinistro");
    QTest::addColumn<QString>("superiore");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::newRow("nessuno") << "" << "" << 0.0 << 0.0;
    QTest::newRow("meno mezzo centimetro a sinistra") << "-0,5" << "+1,5" << -0.5 << 1.5;
    QTest::newRow("centesimi") << "+1,15" << "+0,10" << 1.15 << 0.1;
    QTest::newRow("non numeri") << "abc" << "1.5" << 0.0 << 0.0;
}

void TstStampaF24::margini()
{
    QFETCH(QString, sinistro);
    QFETCH(QString, superiore);
    QFETCH(double, dx);
    QFETCH(double, dy);
    Ambiente amb;
    FrmF24_01 *w = frmF24_01();
    w->txtCodice->setText(QStringLiteral("A001"));
    w->chkVersamento->setChecked(true);
    w->txtNumImm->setText(QStringLiteral("123"));
    FrmStampa_F24 *d = frmStampa_F24();
    // The margins are written straight into the dialog's labels, not into the settings file, so
    // only the labels can move the print.
    d->lblSinistro->setText(sinistro);
    d->lblSuperiore->setText(superiore);
    stampaF24();

    const QList<Operazione> ops = amb.stampa.testi();
    QCOMPARE(testoIn(ops, 1.32 + dx, 6.92 + dy), QStringLiteral("A"));
    QCOMPARE(testoIn(ops, 2.37 + dx, 19.97 + dy), QStringLiteral("1"));
    QCOMPARE(testoIn(ops, 1.32 + dx, 10.22 + dy), QStringLiteral("X"));
    QCOMPARE(testoIn(ops, 1.32 + dx, 23.27 + dy), QStringLiteral("X"));
    // The number of buildings ends at 6.80 whatever its length.
    const double w123 = larghezzaCm(amb.stampa, QStringLiteral("123"), verdanaF24());
    QCOMPARE(testoIn(ops, 6.80 + dx - w123, 6.92 + dy), QStringLiteral("123"));
}

// The chosen printer is the one the job uses. The dialog opened next shows it again as its current
// choice.
void TstStampaF24::stampanteScelta()
{
    Ambiente amb;
    amb.stampa.nomi = {QStringLiteral("Laser"), QStringLiteral("Ufficio laser")};
    amb.stampa.nomePredefinita = QStringLiteral("Laser");
    FrmStampa_F24 *d = frmStampa_F24();
    QCOMPARE(d->cboPrinters->count(), 2);
    QCOMPARE(d->cboPrinters->currentText(), QStringLiteral("Laser"));
    d->cboPrinters->setCurrentIndex(1);
    stampaF24();
    QCOMPARE(amb.stampa.operazioni.first().stampante, QStringLiteral("Ufficio laser"));
    QCOMPARE(frmStampa_F24()->cboPrinters->currentText(), QStringLiteral("Ufficio laser"));

    // "Annulla" prints nothing and leaves the current printer.
    d = frmStampa_F24();
    d->cboPrinters->setCurrentIndex(0);
    QTest::mouseClick(d->cmdAnnulla, Qt::LeftButton);
    QVERIFY(!Finestra::esiste<FrmStampa_F24>());
    QCOMPARE(amb.stampa.documentiFiniti, 1);
    QCOMPARE(stampa::stampante().corrente(), QStringLiteral("Ufficio laser"));
}

void TstStampaF24::campoNonStampabile_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valore");
    // The message quotes the refused field's name in double quotes. Eight integer digits still
    // print, while eleven, or seven in the deduction, do not.
    QTest::addColumn<QString>("nome");   // empty: it prints
    QTest::newRow("debito di undici cifre") << "txtDebito" << "12345678901" << "importi a debito versati";
    QTest::newRow("debito di otto cifre") << "txtDebito" << "12345678,9" << "";
    QTest::newRow("detrazione di sette cifre") << "txtDetrazione" << "1234567,00" << "detrazione ICI abitaz. principale";
    QTest::newRow("codice fiscale di 17") << "txtCodFisc" << "RSSMRA80A01H501UX" << "Codice fiscale";
    QTest::newRow("codice comune di 5") << "txtCodice" << "H5011" << "codice comune";
    QTest::newRow("due virgole") << "txtDebito" << "1,2,3" << "importi a debito versati";
    QTest::newRow("sola virgola") << "txtDetrazione" << "," << "detrazione ICI abitaz. principale";
}

void TstStampaF24::campoNonStampabile()
{
    QFETCH(QString, campo);
    QFETCH(QString, valore);
    QFETCH(QString, nome);
    Ambiente amb;
    frmF24_01()->findChild<QLineEdit *>(campo)->setText(valore);
    stampaF24();
    QVERIFY(!Finestra::esiste<FrmStampa_F24>());
    if (nome.isEmpty()) {
        QVERIFY(amb.messaggi.mostrati.isEmpty());
        QCOMPARE(amb.stampa.documentiFiniti, 1);
        return;
    }
    // A refused field starts no job at all, and the F24 box keeps the refused text.
    QVERIFY(amb.stampa.operazioni.isEmpty());
    QCOMPARE(amb.messaggi.mostrati.size(), 1);
    QVERIFY2(amb.messaggi.ultimo().testo.contains(QLatin1Char('"') + nome + QLatin1Char('"')),
             qPrintable(amb.messaggi.ultimo().testo));
    QCOMPARE(amb.messaggi.ultimo().titolo, QStringLiteral("Impossibile eseguire la stampa"));
    QCOMPARE(amb.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    QCOMPARE(frmF24_01()->findChild<QLineEdit *>(campo)->text(), valore);
}

void TstStampaF24::lavoroNonRiuscito_data()
{
    QTest::addColumn<int>("caso");
    QTest::newRow("non inizia") << 0;
    QTest::newRow("non finisce") << 1;
    QTest::newRow("scelta del file annullata") << 2;
}

void TstStampaF24::lavoroNonRiuscito()
{
    QFETCH(int, caso);
    Ambiente amb;
    // Case 0 refuses the start of the job, case 1 its end, and case 2 cancels the choice of the
    // file.
    amb.stampa.rifiutaInizio = caso == 0;
    amb.stampa.rifiutaFine = caso == 1;
    amb.stampa.annullaInizio = caso == 2;
    riempiF24(frmF24_01());
    stampaF24();
    QVERIFY(!Finestra::esiste<FrmStampa_F24>());
    QCOMPARE(amb.stampa.documentiFiniti, 0);
    // All three cases finish no document, but only the cancelled file choice shows no message.
    if (caso == 2) {
        QVERIFY(amb.messaggi.mostrati.isEmpty());
        return;
    }
    QCOMPARE(amb.messaggi.mostrati.size(), 1);
    QCOMPARE(amb.messaggi.ultimo().testo,
             QStringLiteral("Accertarsi che la stampante sia collegata al computer e che sia configurata correttamente."));
    QCOMPARE(amb.messaggi.ultimo().titolo, QStringLiteral("Impossibile eseguire la stampa"));
    QCOMPARE(amb.messaggi.ultimo().icona, msg::Icona::Critica);
}

void TstStampaF24::senzaStampanti()
{
    // Opened from the F24 window with no printer: the message, no dialog,
    // and the user is back in the F24 window.
    Ambiente amb;
    amb.stampa.nomi.clear();
    amb.stampa.nomePredefinita.clear();
    FrmF24_01 *w = frmF24_01();
    w->mostra();
    QTest::mousePress(w->lblStampa, Qt::LeftButton);
    QTest::mouseRelease(w->lblStampa, Qt::LeftButton);
    QCOMPARE(amb.messaggi.mostrati.size(), 1);
    QCOMPARE(amb.messaggi.ultimo().titolo, QStringLiteral("Impossibile eseguire la stampa"));
    QCOMPARE(amb.messaggi.ultimo().icona, msg::Icona::Critica);
    QVERIFY(!Finestra::esiste<FrmStampa_F24>());
    QVERIFY(w->isVisible());
}

void TstStampaF24::daF24()
{
    // The print link of the F24 window opens the dialog modal; its print
    // closes it and the F24 window keeps its data.
    Ambiente amb;
    FrmF24_01 *w = frmF24_01();
    riempiF24(w);
    w->mostra();
    bool fatto = false;
    // The print link opens the dialog as modal, so the release on imgStampa returns only after
    // this timer callback has printed and closed it.
    QTimer::singleShot(0, [&] {
        QVERIFY(frmStampa_F24()->modale());
        QTest::mouseClick(frmStampa_F24()->cmdStampa, Qt::LeftButton);
        fatto = true;
    });
    QTest::mousePress(w->imgStampa, Qt::LeftButton);
    QTest::mouseRelease(w->imgStampa, Qt::LeftButton);
    QTRY_VERIFY(fatto);
    QVERIFY(!Finestra::esiste<FrmStampa_F24>());
    QCOMPARE(amb.stampa.documentiFiniti, 1);
    QCOMPARE(w->txtAnagrafici->text(), QStringLiteral("ROSSI MARIO"));
    // The link ends in blue 0, 0, 192, as the margin link does.
    QCOMPARE(w->lblStampa->palette().color(QPalette::WindowText), QColor(0, 0, 192));
}

QTEST_MAIN(TstStampaF24)
#include "tst_stampa_f24.moc"
