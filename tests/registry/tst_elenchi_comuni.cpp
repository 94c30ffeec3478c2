// The shared list routines on a small layout of their own: the visit of a
// record file, the lines, the order, the type-ahead, the tooltip, the list
// print and the search of a chosen line.
#include "ambiente.h"

#include "common/elenchi.h"
#include "common/lineprinter.h"
#include "common/recordfile.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace elenchi;

namespace {

const schede::Tracciato &prova()
{
    static const schede::Tracciato t{{QStringLiteral("Nome"), 10}, {QStringLiteral("Codice"), 4}};
    return t;
}

QByteArray record(const QString &nome, const QString &codice)
{
    schede::Scheda s(prova());
    s.imposta(0, nome);
    s.imposta(1, codice);
    return s.codifica();
}

RigaElenco formatoNome()
{
    return RigaElenco(prova()).campo(QStringLiteral("Nome")).testo(QStringLiteral("  -  n. ")).campo(
        QStringLiteral("Codice"));
}

} // namespace

class TestElenchiComuni : public QObject
{
    Q_OBJECT

private slots:
    void visitaOgniSchedaUnaVolta();
    void righeEChiave();
    void ordineDellaLista_data();
    void ordineDellaLista();
    void ricercaPerPrefisso();
    void suggerimento();
    void righeLunghe_data();
    void righeLunghe();
    void stampa();
    void stampaRifiutataOFallita();
    void impaginazioneDelleVoci();
    void schedaScelta();
};

void TestElenchiComuni::visitaOgniSchedaUnaVolta()
{
    Ambiente a;
    // A missing file is created empty and gives no visit.
    int visite = 0;
    QVERIFY(ScorriSchede(a.percorso("prova.dat"), prova(), [&](const SchedaLetta &) { return ++visite, true; }));
    QCOMPARE(visite, 0);
    QVERIFY(QFile::exists(a.percorso("prova.dat")));

    // Many blocks, and a trailing partial record that is never read.
    QByteArray dati;
    const int n = 200000; // 14-byte records: well over one block
    for (int i = 1; i <= n; ++i)
        dati += record(QString::number(i), QString());
    dati += "parziale";
    a.scrivi("prova.dat", dati);
    qint64 atteso = 1;
    bool inOrdine = true;
    QVERIFY(ScorriSchede(a.percorso("prova.dat"), prova(), [&](const SchedaLetta &s) {
        inOrdine = inOrdine && s.numero() == atteso && s.valore(0) == QString::number(atteso);
        ++atteso;
        return true;
    }));
    QVERIFY(inOrdine);
    QCOMPARE(atteso - 1, n);

    // The step can stop the visit.
    visite = 0;
    ScorriSchede(a.percorso("prova.dat"), prova(), [&](const SchedaLetta &s) { ++visite; return s.numero() < 3; });
    QCOMPARE(visite, 3);
}

void TestElenchiComuni::righeEChiave()
{
    Ambiente a;
    a.scrivi("prova.dat", record(QStringLiteral("  Rossi  "), QStringLiteral("7")) + record(QString(), QString())
                              + record(QStringLiteral("Bianchi è"), QStringLiteral(" 12 ")));
    const QStringList tutte = RigheFile(a.percorso("prova.dat"), formatoNome());
    QCOMPARE(tutte, QStringList({QStringLiteral("Rossi  -  n. 7  [ Rec. 1 ]"), QStringLiteral("  -  n.   [ Rec. 2 ]"),
                                 QStringLiteral("Bianchi è  -  n. 12  [ Rec. 3 ]")}));
    // A key leaves out the records whose key field is blank.
    RigaElenco perCodice = RigaElenco(prova()).chiave(QStringLiteral("Codice")).campo(QStringLiteral("Codice"));
    QCOMPARE(RigheFile(a.percorso("prova.dat"), perCodice),
             QStringList({QStringLiteral("7  [ Rec. 1 ]"), QStringLiteral("12  [ Rec. 3 ]")}));
    // Another ending.
    QCOMPARE(FinaleRiga(10, QStringLiteral("  [ ")), QStringLiteral("  [ 10 ]"));
}

void TestElenchiComuni::ordineDellaLista_data()
{
    QTest::addColumn<QStringList>("righe");
    QTest::addColumn<QStringList>("attese");
    QTest::newRow("senza maiuscole") << QStringList{"bianchi", "Abate", "BIANCA", "abbado"}
                                     << QStringList{"Abate", "abbado", "BIANCA", "bianchi"};
    QTest::newRow("numeri come testo") << QStringList{"X  [ Rec. 9 ]", "X  [ Rec. 10 ]", "X  [ Rec. 1 ]"}
                                       << QStringList{"X  [ Rec. 1 ]", "X  [ Rec. 10 ]", "X  [ Rec. 9 ]"};
    QTest::newRow("blank prima") << QStringList{"Zeta", "1 via", "   -  C/C n.   [ Rec. 4 ]"}
                                 << QStringList{"   -  C/C n.   [ Rec. 4 ]", "1 via", "Zeta"};
}

void TestElenchiComuni::ordineDellaLista()
{
    QFETCH(QStringList, righe);
    QFETCH(QStringList, attese);
    ListaRighe lista;
    RiempiElenco(&lista, righe);
    QCOMPARE(RigheElenco(&lista), attese);
    QVERIFY(RigaScelta(&lista).isEmpty());
}

void TestElenchiComuni::ricercaPerPrefisso()
{
    ListaRighe lista;
    QLabel avviso;
    avviso.hide();
    RiempiElenco(&lista, QStringList{"ROSSI MARIO", "Rossi Anna", "Bianchi", "Verdi Rossi"});
    struct Caso { QString testo; QString scelta; };
    const QList<Caso> casi = {
        {"ro", "Rossi Anna"},  // case does not count; first in list order
        {"rossi m", "ROSSI MARIO"},
        {"rossi mx", ""},      // no line begins with it
        {"Rossi", "Rossi Anna"},
        {"ssi", ""},           // inside a line only
        {"", ""},              // empty text
        {" Rossi", ""},        // taken as typed
    };
    for (const Caso &c : casi) {
        FiltraElenco(&lista, c.testo, &avviso);
        QCOMPARE(RigaScelta(&lista), c.scelta);
        QCOMPARE(avviso.isHidden(), c.scelta.isEmpty());
    }
}

void TestElenchiComuni::suggerimento()
{
    Ambiente a;
    ListaRighe lista;
    PreparaElenco(&lista);
    lista.resize(200, 120);
    QStringList righe;
    for (int i = 0; i < 40; ++i)
        righe.append(QStringLiteral("Riga %1 molto lunga, più larga della lista").arg(i, 2, 10, QLatin1Char('0')));
    RiempiElenco(&lista, righe);
    lista.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lista));

    const QPoint primo = lista.rettangoloRiga(0).center();
    QTest::mouseMove(lista.viewport(), primo);
    QTRY_COMPARE(lista.toolTip(), QStringLiteral(" Riga 00 molto lunga, più larga della lista "));
    // A button held: the tooltip stays.
    SuggerimentoElenco(&lista, lista.rettangoloRiga(1).center(), Qt::LeftButton);
    QCOMPARE(lista.toolTip(), QStringLiteral(" Riga 00 molto lunga, più larga della lista "));
    // Scrolled: the line under the pointer, not the row on screen.
    lista.scrollTo(lista.indice(39));
    SuggerimentoElenco(&lista, lista.rettangoloRiga(39).center(), Qt::NoButton);
    QCOMPARE(lista.toolTip(), QStringLiteral(" Riga 39 molto lunga, più larga della lista "));

    // Below the last line, or over an empty list: no tooltip.
    ListaRighe corta;
    PreparaElenco(&corta);
    corta.resize(200, 120);
    RiempiElenco(&corta, QStringList{"Sola"});
    SuggerimentoElenco(&corta, QPoint(10, 100), Qt::NoButton);
    QCOMPARE(corta.toolTip(), QString());
    SuggerimentoElenco(&corta, corta.rettangoloRiga(0).center(), Qt::NoButton);
    QCOMPARE(corta.toolTip(), QStringLiteral(" Sola "));
    RiempiElenco(&corta, QStringList{});
    SuggerimentoElenco(&corta, QPoint(10, 5), Qt::NoButton);
    QCOMPARE(corta.toolTip(), QString());
}

void TestElenchiComuni::righeLunghe_data()
{
    QTest::addColumn<QString>("iniziale");
    QTest::addColumn<bool>("piuLarga");
    for (const char *i : {"a", "m", "z"}) {
        QTest::newRow(qPrintable(QStringLiteral("fino alla più larga, %1").arg(QLatin1String(i))))
            << QString::fromLatin1(i) << true;
        QTest::newRow(qPrintable(QStringLiteral("larghe come la lista, %1").arg(QLatin1String(i))))
            << QString::fromLatin1(i) << false;
    }
}

// A long line first, in the middle or last of the list: shown alike, whole
// with the list scrolling sideways to it, or cut at the list's edge.
void TestElenchiComuni::righeLunghe()
{
    QFETCH(QString, iniziale);
    QFETCH(bool, piuLarga);
    Ambiente a;
    ListaRighe lista;
    PreparaElenco(&lista);
    lista.impostaLarghezza(piuLarga ? ListaRighe::Larghezza::RigaPiuLarga : ListaRighe::Larghezza::Lista);
    lista.resize(200, 120);
    const QString lunga = iniziale + QStringLiteral(" riga lunga, più larga della lista: ") + QString(60, QLatin1Char('w'));
    RiempiElenco(&lista, QStringList{"g corta", lunga, "c corta", "t corta"});
    lista.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lista));
    const int r = RigheElenco(&lista).indexOf(lunga);
    QCOMPARE(r, iniziale == "a" ? 0 : iniziale == "m" ? 2 : 3);
    const int testo = QFontMetrics(lista.font()).horizontalAdvance(lunga);
    for (int k = 0; k < lista.count(); ++k) {
        if (piuLarga)
            QVERIFY(lista.rettangoloRiga(k).width() > testo);
        else
            QCOMPARE(lista.rettangoloRiga(k).width(), lista.viewport()->width());
    }
    if (piuLarga)
        QVERIFY(lista.horizontalScrollBar()->maximum() + lista.viewport()->width() > testo);
    else
        QCOMPARE(lista.horizontalScrollBar()->maximum(), 0);
}

void TestElenchiComuni::stampa()
{
    Ambiente a;
    QStringList righe;
    for (int i = 1; i <= 120; ++i)
        righe.append(QStringLiteral("Voce %1").arg(i));
    ModelloStampa m = ModelloElencoAnagrafica(QStringLiteral("Stampa elenco prove"), QStringLiteral("Elenco prove"),
                                              righe.size());
    m.momento = QDateTime(QDate(2024, 3, 3), QTime(9, 5, 7));
    QVERIFY(StampaElenco(righe, m));

    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Premere OK per dare inizio alla stampa."));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Stampa elenco prove"));
    QCOMPARE(a.messaggi.ultimo().pulsanti, msg::Pulsanti::OkAnnulla);
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Nessuna);

    const QList<stampa::Operazione> testi = a.stampa.testi();
    const QString regola(30, QLatin1Char('_'));
    QStringList attesi = {" ", "Elenco prove", regola, "   "};
    attesi += righe;
    attesi += {regola, "   ", "Totale voci in elenco: 120", regola,
               "Scheda stampata in data 03/03/2024 alle ore 09:05:07."};
    QStringList stampati;
    for (const auto &o : testi)
        stampati.append(o.testo);
    QCOMPARE(stampati, attesi);

    // Sizes, font, landscape, 600 twips in from the edge, lines going down.
    // The printer's own paper, landscape.
    QCOMPARE(testi.first().pagina.orientamento, stampa::Orientamento::Orizzontale);
    QCOMPARE(testi.first().pagina.formato, stampa::kFormatoStampante);
    for (int i = 0; i < testi.size(); ++i) {
        const double attesa = i < 4 ? 18 : i < 124 ? 12 : i == 126 ? 12 : i == 128 ? 10 : 18;
        QCOMPARE(testi[i].carattere.dimensione, attesa);
        QCOMPARE(testi[i].carattere.nome, QStringLiteral("Times New Roman"));
        QVERIFY(!testi[i].carattere.grassetto && !testi[i].carattere.corsivo && !testi[i].carattere.barrato);
        QCOMPARE(testi[i].x, 600.0);
        if (i > 0 && testi[i].numeroPagina == testi[i - 1].numeroPagina)
            QVERIFY(testi[i].y > testi[i - 1].y);
    }
    // 120 lines of 12 points do not fit one landscape page: the next page
    // goes on from its top.
    const double altezza = a.stampa.areaStampabile(QString(), testi.first().pagina).height();
    const int ultimaPagina = testi.last().numeroPagina;
    QVERIFY(ultimaPagina >= 2);
    for (int i = 1; i < testi.size(); ++i)
        if (testi[i].numeroPagina != testi[i - 1].numeroPagina) {
            QVERIFY(testi[i].y < 300);
            QVERIFY(testi[i - 1].y + 200 < altezza);
        }
    QCOMPARE(a.stampa.documentiFiniti, 1);
    QCOMPARE(stampa::stampante().scalaSinistra(), 0.0);
    QCOMPARE(TestoPiede(QDateTime(QDate(2009, 12, 31), QTime(23, 59, 0))),
             QStringLiteral("Scheda stampata in data 31/12/2009 alle ore 23:59:00."));
}

void TestElenchiComuni::stampaRifiutataOFallita()
{
    const ModelloStampa m = ModelloElencoAnagrafica("Stampa elenco prove", "Elenco prove", 2);
    const QStringList righe = {"Uno", "Due"};
    {
        Ambiente a; // empty list: refused, no confirmation, no beep
        QVERIFY(!StampaElenco({}, m));
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("La lista non contiene nessuna voce."));
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione: stampa non applicabile"));
        QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
        QCOMPARE(a.messaggi.beeps, 0);
        QVERIFY(a.stampa.operazioni.isEmpty());
    }
    {
        Ambiente a; // Cancel: nothing printed, no further box
        a.messaggi.accoda(msg::Risposta::Annulla);
        QVERIFY(!StampaElenco(righe, m));
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QVERIFY(a.stampa.operazioni.isEmpty());
    }
    const auto controllaGuasto = [](Ambiente &a) {
        QCOMPARE(a.messaggi.mostrati.size(), 2);
        const msg::Richiesta &r = a.messaggi.ultimo();
        QCOMPARE(r.testo, QStringLiteral("Si è verificato un errore durante l'operazione di stampa.\r\n\r\n"
                                         "Accertarsi che la stampante sia configurata correttamente."));
        QCOMPARE(r.titolo, QStringLiteral("Attenzione: operazione non eseguibile"));
        QCOMPARE(r.icona, msg::Icona::Critica);
        QVERIFY(r.beep);
        QCOMPARE(a.stampa.documentiFiniti, 0);
    };
    {
        Ambiente a; // the job cannot begin
        a.stampa.rifiutaInizio = true;
        QVERIFY(!StampaElenco(righe, m));
        controllaGuasto(a);
    }
    {
        Ambiente a; // a line fails: nothing more is printed
        a.stampa.falliscaOperazione = 6;
        QVERIFY(!StampaElenco(righe, m));
        controllaGuasto(a);
        QCOMPARE(a.stampa.testi().size(), 5);
        QCOMPARE(a.stampa.documentiAnnullati, 1);
    }
    {
        Ambiente a; // the document cannot be ended
        a.stampa.rifiutaFine = true;
        QVERIFY(!StampaElenco(righe, m));
        controllaGuasto(a);
    }
    {
        Ambiente a; // the user called the PDF file chooser off: no failure message
        a.stampa.annullaInizio = true;
        QVERIFY(!StampaElenco(righe, m));
        QCOMPARE(a.messaggi.mostrati.size(), 1);
    }
}

// The line printer's entries on the recording printer (A4 portrait, 72
// points, a few lines a page): an entry that does not fit what is left of
// the page moves to the next whole, its further lines a hanging indent to
// the right; an entry taller than a page starts where it is and breaks line
// by line; entries kept together move together, unless together they are
// taller than a page.
void TestElenchiComuni::impaginazioneDelleVoci()
{
    Ambiente a;
    stampa::Stampante &p = stampa::stampante();
    QVERIFY(p.impostaScala(stampa::Scala::Twip));
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(72);
    stampa::Carattere c;
    c.nome = f.family();
    c.dimensione = 72;
    const double h = a.stampa.altezzaTesto(QString(), c);
    const QSizeF area = a.stampa.areaStampabile(QString(), stampa::Pagina{});
    const int perPagina = int(area.height() / h);
    QVERIFY(perPagina >= 5);
    stampalinee::Margini m;
    m.sinistro = 600;
    m.destro = 600;
    const double utile = area.width() - 1200;
    // Words "<segno>1 <segno>2 ..." until the text is righe lines wide.
    const auto parole = [&](const QString &segno, double righe) {
        QString t;
        for (int i = 1; a.stampa.larghezzaTesto(QString(), t, c) < righe * utile; ++i)
            t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + segno + QString::number(i);
        return stampalinee::Voce{t, f};
    };
    const auto stampate = [&a](const QString &segno) {
        QList<stampa::Operazione> r;
        for (const stampa::Operazione &o : a.stampa.testi())
            if (o.testo.startsWith(segno))
                r << o;
        return r;
    };

    QList<stampalinee::Voce> voci;
    for (int i = 0; i < perPagina - 2; ++i)
        voci << stampalinee::Voce{QStringLiteral("riga"), f};
    voci << parole(QStringLiteral("b"), 2.2) << parole(QStringLiteral("c"), perPagina + 1.5);
    QVERIFY(StampaVoci(voci, m, 360));
    // Two lines were left on the first page: the entry of three or more moved.
    const QList<stampa::Operazione> b = stampate(QStringLiteral("b"));
    QVERIFY(b.size() >= 3 && b.size() < perPagina);
    for (int i = 0; i < b.size(); ++i) {
        QCOMPARE(b[i].numeroPagina, 2);
        QCOMPARE(b[i].y, i * h);
        QCOMPARE(b[i].x, i == 0 ? 600.0 : 960.0);
    }
    // The tall one goes on right under it, over the next page.
    const QList<stampa::Operazione> cc = stampate(QStringLiteral("c"));
    QVERIFY(cc.size() > perPagina);
    QCOMPARE(cc.first().numeroPagina, 2);
    QCOMPARE(cc.first().y, b.size() * h);
    QVERIFY(cc.last().numeroPagina >= 3);
    for (int i = 1; i < cc.size(); ++i)
        QCOMPARE(cc[i].x, 960.0);
    QVERIFY(p.fineDocumento());

    a.stampa.operazioni.clear();
    voci.clear();
    for (int i = 0; i < perPagina - 2; ++i)
        voci << stampalinee::Voce{QStringLiteral("riga"), f};
    for (int i = 0; i < 3; ++i)
        voci << stampalinee::Voce{QStringLiteral("chiusura"), f, i < 2};
    for (int i = 0; i <= perPagina; ++i)
        voci << stampalinee::Voce{QStringLiteral("insieme"), f, i < perPagina};
    QVERIFY(StampaVoci(voci, m, 360));
    const QList<stampa::Operazione> chiusura = stampate(QStringLiteral("chiusura"));
    QCOMPARE(chiusura.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(chiusura[i].numeroPagina, 2);
        QCOMPARE(chiusura[i].y, i * h);
    }
    const QList<stampa::Operazione> insieme = stampate(QStringLiteral("insieme"));
    QCOMPARE(insieme.first().numeroPagina, 2);
    QCOMPARE(insieme.first().y, 3 * h);
    QCOMPARE(insieme.last().numeroPagina, 3);
    QVERIFY(p.fineDocumento());
}

void TestElenchiComuni::schedaScelta()
{
    Ambiente a;
    a.scrivi("prova.dat", record("Rossi", "1") + record("Rossi", "1") + record("Verdi", ""));
    const RigaElenco f = formatoNome();
    const auto riga = [&f](const SchedaLetta &s) { return f.riga(s); };
    // Equal cards: the line's record number tells them apart.
    auto t = TrovaSchedaScelta(a.percorso("prova.dat"), prova(), "Rossi  -  n. 1  [ Rec. 2 ]", riga);
    QVERIFY(t);
    QCOMPARE(t->numero, 2);
    QCOMPARE(t->scheda.valore("Nome"), QStringLiteral("Rossi"));
    // A line that no record gives any more, or none chosen.
    QVERIFY(!TrovaSchedaScelta(a.percorso("prova.dat"), prova(), "Rossi  -  n. 1  [ Rec. 4 ]", riga));
    QVERIFY(!TrovaSchedaScelta(a.percorso("assente.dat"), prova(), QString(), riga));
    QVERIFY(!QFile::exists(a.percorso("assente.dat")));

    ListaRighe lista;
    RiempiElenco(&lista, RigheFile(a.percorso("prova.dat"), f));
    int scritte = 0;
    QVERIFY(!CaricaSchedaScelta(&lista, a.percorso("prova.dat"), prova(), riga, [&](const SchedaTrovata &) { ++scritte; }));
    lista.setCurrentRow(2);
    QVERIFY(CaricaSchedaScelta(&lista, a.percorso("prova.dat"), prova(), riga, [&](const SchedaTrovata &s) {
        ++scritte;
        QCOMPARE(s.numero, 3);
    }));
    QCOMPARE(scritte, 1);
}

QTEST_MAIN(TestElenchiComuni)
#include "tst_elenchi_comuni.moc"
