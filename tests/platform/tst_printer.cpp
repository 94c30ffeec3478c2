/*
 * Tests the printer object returned by stampa::stampante() against the print backend kept in the
 * Ambiente fixture's stampa member, which records texts, rectangles and finished documents and can
 * be told to refuse or fail. Each test builds its own Ambiente before taking the printer, drives
 * it through calls such as stampa, rettangolo and fineDocumento, and then checks what the backend
 * recorded. The cases cover choosing the current printer by name, position and scale arithmetic,
 * jobs whose start, end or single operation fails, and the paper size chosen from the locale
 * variables.
 */
#include "ambiente.h"

#include "platform/printer.h"

#include <QTest>

using stampa::Operazione;

class TestStampante : public QObject
{
    Q_OBJECT

private slots:
    void stampanteCorrentePerNomeEsatto()
    {
        Ambiente a;
        auto &s = stampa::stampante();
        QCOMPARE(s.corrente(), QStringLiteral("Stampante di prova"));
        // The match is case-sensitive: "ufficio laser" is refused and the current printer stays
        // unchanged, while "Ufficio laser" is accepted.
        QVERIFY(!s.rendiCorrente(QStringLiteral("ufficio laser")));
        QCOMPARE(s.corrente(), QStringLiteral("Stampante di prova"));
        QVERIFY(s.rendiCorrente(QStringLiteral("Ufficio laser")));
        QCOMPARE(s.corrente(), QStringLiteral("Ufficio laser"));
        // Without a system default, the first listed printer.
        a.stampa.nomePredefinita.clear();
        s.ripristina();
        QCOMPARE(s.corrente(), a.stampa.nomi.first());
    }

    void posizioniEScala()
    {
        Ambiente a;
        auto &s = stampa::stampante();
        s.impostaScala(stampa::Scala::Twip);
        s.impostaScalaSinistra(-600);
        // Printing with a line end moves to a new line, so x is back at 0 in the user scale.
        QVERIFY(s.stampa(QStringLiteral(" ")));
        QCOMPARE(s.x(), 0.0); // a new line starts at x 0, 600 twips from the edge
        s.impostaX(0);
        s.impostaY(300);
        // The second argument false prints without a line end.
        QVERIFY(s.stampa(QStringLiteral("Titolo"), false));
        QVERIFY(s.x() > 0); // without a line end the position moves past the text
        s.impostaScalaSinistra(0);
        s.impostaScala(stampa::Scala::Centimetri);
        // In centimetres 2.54 is one inch, 1440 twips, and 1.27 is 720 twips, as the third
        // recorded text shows.
        s.impostaX(2.54);
        s.impostaY(1.27);
        QVERIFY(s.stampa(QStringLiteral("A")));
        QVERIFY(s.rettangolo(1, 1, 2, 3));
        QVERIFY(s.fineDocumento());

        const QList<Operazione> t = a.stampa.testi();
        // The three texts are " ", "Titolo" and "A"; the rectangle is recorded apart from them.
        QCOMPARE(t.size(), 3);
        QCOMPARE(t[0].x, 600.0); // x 0 with the left edge at -600
        QCOMPARE(t[1].x, 600.0);
        QCOMPARE(t[1].y, 300.0);
        QCOMPARE(t[2].x, 1440.0);
        QCOMPARE(t[2].y, 720.0);
        const QList<Operazione> r = a.stampa.rettangoli();
        QCOMPARE(r.size(), 1);
        // Compared within 1e-9 rather than exactly.
        QVERIFY(qAbs(r[0].x2Cm() - 2.0) < 1e-9 && qAbs(r[0].y2Cm() - 3.0) < 1e-9);
        QCOMPARE(a.stampa.documentiFiniti, 1);
    }

    void lavoroCheNonIniziaONonFinisce()
    {
        Ambiente a;
        auto &s = stampa::stampante();
        // While the start is refused, printing, drawing and ending the document all report
        // failure.
        a.stampa.rifiutaInizio = true;
        QVERIFY(!s.stampa(QStringLiteral("x")));
        QVERIFY(!s.rettangolo(0, 0, 1, 1));
        QVERIFY(!s.fineDocumento());
        // The next job starts afresh.
        a.stampa.rifiutaInizio = false;
        // Only the end is refused here: the text still prints, and the document cannot be
        // finished.
        a.stampa.rifiutaFine = true;
        QVERIFY(s.stampa(QStringLiteral("x")));
        QVERIFY(!s.fineDocumento());
        a.stampa.rifiutaFine = false;
        QVERIFY(s.stampa(QStringLiteral("x")));
        QVERIFY(s.fineDocumento());
        // Nothing printed at all is not a failure.
        QVERIFY(s.fineDocumento());
    }

    void operazioneFallitaNonFermaIlLavoro()
    {
        Ambiente a;
        auto &s = stampa::stampante();
        // The second operation fails, but the third still prints and the job ends, leaving two
        // recorded texts.
        a.stampa.falliscaOperazione = 2;
        QVERIFY(s.stampa(QStringLiteral("uno")));
        QVERIFY(!s.stampa(QStringLiteral("due")));
        QVERIFY(s.stampa(QStringLiteral("tre")));
        QVERIFY(s.fineDocumento());
        QCOMPARE(a.stampa.testi().size(), 2);
    }

    // The paper of the user's locale, by the usual precedence of LC_ALL,
    // LC_PAPER and LANG; whether or not the locale is installed.
    void cartaDelLocale_data()
    {
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcPaper");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("letter");
        QTest::newRow("italiano") << "it_IT.UTF-8" << "" << "" << false;
        QTest::newRow("americano") << "en_US.UTF-8" << "" << "" << true;
        QTest::newRow("C") << "C.UTF-8" << "" << "" << false;
        QTest::newRow("nulla") << "" << "" << "" << false;
        QTest::newRow("carta americana, lingua italiana") << "" << "en_US.UTF-8" << "it_IT.UTF-8" << true;
        // LC_ALL overrides both LC_PAPER and LANG.
        QTest::newRow("LC_ALL prima di tutto") << "it_IT@euro" << "en_US" << "en_US" << false;
        // With only LANG set, Canada gives Letter.
        QTest::newRow("canadese, dalla lingua") << "" << "" << "fr_CA.UTF-8" << true;
        QTest::newRow("britannico") << "" << "" << "en_GB.UTF-8" << false;
    }
    void cartaDelLocale()
    {
        QFETCH(QString, lcAll);
        QFETCH(QString, lcPaper);
        QFETCH(QString, lang);
        QFETCH(bool, letter);
        const char *nomi[] = {"LC_ALL", "LC_PAPER", "LANG"};
        const QString valori[] = {lcAll, lcPaper, lang};
        // The previous values are saved so each row leaves the environment as it found it; qgetenv
        // returns a null array for an unset variable, which the restore loop then unsets again.
        QList<QByteArray> prima;
        for (int i = 0; i < 3; ++i) {
            prima << qgetenv(nomi[i]);
            if (valori[i].isEmpty())
                qunsetenv(nomi[i]);
            else
                qputenv(nomi[i], valori[i].toUtf8());
        }
        const QPageSize carta = stampa::cartaDelLocale();
        // The restore runs before QCOMPARE, so a failing row still leaves the variables as they
        // were.
        for (int i = 0; i < 3; ++i) {
            if (prima.at(i).isNull())
                qunsetenv(nomi[i]);
            else
                qputenv(nomi[i], prima.at(i));
        }
        QCOMPARE(carta.id(), letter ? QPageSize::Letter : QPageSize::A4);
    }
};

QTEST_MAIN(TestStampante)
#include "tst_printer.moc"
