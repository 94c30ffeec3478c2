#include "ambiente.h"
#include "../registry/registri_prova.h"

#include "slips/frmcedolarini.h"

#include <QtTest>

// A save or a deletion acts only on the record on screen: when the file was
// changed behind the window after the record was loaded (another program,
// a restore), the operation writes nothing and says so, and the window
// keeps what the user typed.

namespace {

enum class Archivio { Cedolarini, Intestatari, Esecutori };
enum class Cambio {
    Nessuno,             // the file as it was loaded: the operation goes ahead
    PrecedenteEliminata, // record 2 removed: record 3 is now the former 4
    SchedaRiscritta,     // record 3 holds other bytes (an older copy restored)
};

const QString kCambiato = QStringLiteral("L'archivio è stato modificato dopo la visualizzazione della scheda corrente: "
                                         "l'operazione è stata annullata e l'archivio è rimasto invariato.\r\n\r\n"
                                         "I dati presenti nella finestra non sono andati persi.");

struct Caso
{
    QString file;
    QByteArray (*record)(int);
    const char *primoCampo;
    QWidget *(*apri)();
    const char *salva;
    const char *elimina;
};

QByteArray cedolarino(int i) { return schedaProva(i); }
QByteArray intestatario(int i) { return cartaProva(Registro::Intestatari, i); }
QByteArray esecutore(int i) { return cartaProva(Registro::Esecutori, i); }

QWidget *finestraCedolarini()
{
    FrmCedolarini *w = frmCedolarini();
    w->lblFile->setText(QStringLiteral("2009"));
    w->mostra();
    return w;
}

QWidget *finestraIntestatari() { return editore(Registro::Intestatari); }
QWidget *finestraEsecutori() { return editore(Registro::Esecutori); }

Caso caso(Archivio archivio)
{
    switch (archivio) {
    case Archivio::Cedolarini:
        return {QStringLiteral("2009.ccp"), cedolarino, "txtEsecutore", finestraCedolarini, "imgSalva", "imgGuida"};
    case Archivio::Intestatari:
        return {nomeFile(Registro::Intestatari), intestatario, primoCampo(Registro::Intestatari), finestraIntestatari,
                "cmdSalva", "cmdElimina"};
    case Archivio::Esecutori:
        break;
    }
    return {nomeFile(Registro::Esecutori), esecutore, primoCampo(Registro::Esecutori), finestraEsecutori, "cmdSalva",
            "cmdElimina"};
}

QByteArray file(const Caso &c, std::initializer_list<int> numeri)
{
    QByteArray b;
    for (int i : numeri)
        b += c.record(i);
    return b;
}

} // namespace

Q_DECLARE_METATYPE(Archivio)
Q_DECLARE_METATYPE(Cambio)

class TestSchedaMostrata : public QObject
{
    Q_OBJECT

private slots:
    void operazioni_data();
    void operazioni();
};

void TestSchedaMostrata::operazioni_data()
{
    QTest::addColumn<Archivio>("archivio");
    QTest::addColumn<bool>("salva");
    QTest::addColumn<Cambio>("cambio");
    const struct
    {
        const char *nome;
        Archivio archivio;
    } archivi[] = {{"cedolarino", Archivio::Cedolarini},
                   {"intestatario", Archivio::Intestatari},
                   {"esecutore", Archivio::Esecutori}};
    for (const auto &r : archivi) {
        for (bool salva : {true, false}) {
            const char *op = salva ? "salva" : "elimina";
            QTest::addRow("%s, %s, archivio invariato", r.nome, op) << r.archivio << salva << Cambio::Nessuno;
            QTest::addRow("%s, %s, precedente eliminata", r.nome, op)
                << r.archivio << salva << Cambio::PrecedenteEliminata;
            QTest::addRow("%s, %s, scheda riscritta", r.nome, op) << r.archivio << salva << Cambio::SchedaRiscritta;
        }
    }
}

void TestSchedaMostrata::operazioni()
{
    QFETCH(Archivio, archivio);
    QFETCH(bool, salva);
    QFETCH(Cambio, cambio);
    const Caso c = caso(archivio);
    Ambiente a;
    a.scrivi(c.file, file(c, {1, 2, 3, 4, 5}));

    // Record 3 on screen, and the user's own text in its first box.
    QWidget *w = c.apri();
    clic(w, "cmdUltimo");
    clic(w, "cmdIndietro");
    clic(w, "cmdIndietro");
    QCOMPARE(posizione(w), QStringLiteral(" 3"));
    controllo<QLineEdit>(w, c.primoCampo)->setText(QStringLiteral("MODIFICATO"));

    // Meanwhile the file changes behind the window.
    QByteArray cambiato;
    if (cambio == Cambio::PrecedenteEliminata)
        cambiato = file(c, {1, 3, 4, 5});
    else if (cambio == Cambio::SchedaRiscritta)
        cambiato = file(c, {1, 2, 9, 4, 5});
    if (!cambiato.isNull())
        a.scrivi(c.file, cambiato);

    a.messaggi.azzera();
    a.messaggi.accoda(msg::Risposta::Si);
    clic(w, salva ? c.salva : c.elimina);

    if (cambio == Cambio::Nessuno) {
        QCOMPARE(a.messaggi.ultimo().titolo,
                 salva ? QStringLiteral("Salvataggio terminato") : QStringLiteral("Cancellazione terminata"));
        if (salva) {
            // Record 3 as the window holds it, the others as they were.
            const QByteArray dopo = a.leggi(c.file);
            const qsizetype l = c.record(1).size();
            QCOMPARE(dopo.size(), 5 * l);
            QCOMPARE(dopo.left(2 * l), file(c, {1, 2}));
            QCOMPARE(dopo.mid(3 * l), file(c, {4, 5}));
            QVERIFY(dopo.mid(2 * l, l).contains("MODIFICATO"));
        } else {
            QCOMPARE(a.leggi(c.file), file(c, {1, 2, 4, 5}));
        }
        return;
    }

    // Nothing written, one message (after the question of a deletion), and
    // the window as the user left it.
    QCOMPARE(a.leggi(c.file), cambiato);
    QCOMPARE(a.voci(), QStringList{c.file});
    QCOMPARE(a.messaggi.mostrati.size(), salva ? 1 : 2);
    QCOMPARE(a.messaggi.ultimo().testo, kCambiato);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Archivio modificato"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    QCOMPARE(a.messaggi.beeps, 1);
    QCOMPARE(posizione(w), QStringLiteral(" 3"));
    QCOMPARE(controllo<QLineEdit>(w, c.primoCampo)->text(), QStringLiteral("MODIFICATO"));

    // Browsing shows the record now stored there; saved again, it is written.
    if (salva) {
        clic(w, "cmdAvanti");
        clic(w, "cmdIndietro");
        controllo<QLineEdit>(w, c.primoCampo)->setText(QStringLiteral("DI NUOVO"));
        clic(w, c.salva);
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Salvataggio terminato"));
        const qsizetype l = c.record(1).size();
        QVERIFY(a.leggi(c.file).mid(2 * l, l).contains("DI NUOVO"));
        QCOMPARE(a.leggi(c.file).size(), cambiato.size());
    }
}

QTEST_MAIN(TestSchedaMostrata)
#include "tst_schedamostrata.moc"
