#include "ambiente.h"
#include "guidata.h"

#include "slips/frmselezione.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// The files a user may offer to each restore wizard: what is restored and
// what is refused before anything is asked or overwritten.

using backup::Archivio;

Q_DECLARE_METATYPE(Archivio)

namespace {

// The live file's name, the year archive's of 2009.
QString nomeVivo(Archivio a)
{
    return QFileInfo(backup::percorsoArchivio(a, QStringLiteral("2009"))).fileName();
}

QByteArray guidaPdf()
{
    QFile f(QStringLiteral(QUORVALE_PROGRAM_DIR "/Guida.pdf"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestRipristino : public QObject
{
    Q_OBJECT

private slots:
    void fileOfferti_data();
    void fileOfferti();
};

void TestRipristino::fileOfferti_data()
{
    QTest::addColumn<Archivio>("archivio");
    QTest::addColumn<QByteArray>("offerto");
    QTest::addColumn<QString>("rifiuto"); // the reason shown, empty when the copy is restored

    const QByteArray pdf = guidaPdf();
    QVERIFY(pdf.startsWith("%PDF-"));
    const QList<QPair<const char *, Archivio>> archivi = {
        {"anno", Archivio::Anno}, {"intestatari", Archivio::Intestatari}, {"esecutori", Archivio::Esecutori}};
    for (const auto &[nome, a] : archivi) {
        const int lunghezza = backup::lunghezzaRecord(a);
        const QString rifiuto =
            a == Archivio::Anno
                ? QStringLiteral("Il file selezionato non contiene nessun cedolarino I.C.I. da ripristinare: "
                                 "accertarsi di aver selezionato una copia di backup dell'archivio cedolarini "
                                 "(file con estensione .bkb).")
                : QStringLiteral("Il file selezionato non contiene nessuna scheda dell'archivio %1 da "
                                 "ripristinare: accertarsi di aver selezionato una copia di backup dell'archivio "
                                 "%1 (file con estensione %2).")
                      .arg(QLatin1String(nome), a == Archivio::Intestatari ? ".bki" : ".bke");
        QTest::addRow("%s: copia vera", nome) << a << copiaProva(a, 64) << QString();
        QTest::addRow("%s: record parziale in fondo", nome)
            << a << copiaProva(a, 3) + copiaProva(a, 1).left(lunghezza / 2) << QString();
        QTest::addRow("%s: guida in PDF", nome) << a << pdf << rifiuto;
        QTest::addRow("%s: file vuoto", nome) << a << QByteArray() << rifiuto;
        QTest::addRow("%s: meno di una scheda", nome) << a << copiaProva(a, 1).left(lunghezza - 1) << rifiuto;
        // 49 slips fill exactly 16 payer cards, all of them text.
        const QByteArray altra = a == Archivio::Anno ? copiaProva(Archivio::Intestatari, 5)
                                                     : copiaProva(Archivio::Anno, 49);
        QTest::addRow("%s: copia di un altro archivio", nome) << a << altra << rifiuto;
    }
}

void TestRipristino::fileOfferti()
{
    QFETCH(Archivio, archivio);
    QFETCH(QByteArray, offerto);
    QFETCH(QString, rifiuto);
    Ambiente a;
    QTemporaryDir altrove;
    const QString titoli[3][2] = {{"frmBakFatt00", "frmRipFatt01"},
                                  {"frmBakClientiIN", "frmRipClientiIN01"},
                                  {"frmBakClientiES", "frmRipClientiES01"}};
    if (archivio == Archivio::Anno) {
        frmSelezione()->txtAnno->setText(QStringLiteral("2009"));
        frmSelezione()->mostra();
    } else if (archivio == Archivio::Intestatari) {
        Finestra::istanza<FrmIntestatariFinto>()->mostra();
    } else {
        Finestra::istanza<FrmEsecutoriFinto>()->mostra();
    }
    const QByteArray vivo = copiaProva(archivio, 10);
    a.scrivi(nomeVivo(archivio), vivo);
    const QString scelta = altrove.filePath(QStringLiteral("scelto"));
    {
        QFile f(scelta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(offerto);
    }
    a.scelte.percorsi = {scelta};

    bool restaAperta = false;
    Copione copione;
    copione.poi(titoli[int(archivio)][0], [](QWidget *w) {
               scegli(w, "optRipDDT");
               clic(w, "cmdAvanti");
           })
        .poi(titoli[int(archivio)][1], [&](QWidget *w) {
            clic(w, "cmdSelect");
            clic(w, "cmdEffettua");
            restaAperta = w->isVisible() && testoDi(w, "lblCartella") == scelta;
            if (restaAperta)
                clic(w, "cmdEsci");
        });
    copione.avvia();
    paginaInizio(archivio)->mostraModale();
    QVERIFY(copione.finito());

    if (rifiuto.isEmpty()) {
        QCOMPARE(a.messaggi.mostrati.size(), 2); // the question, then the success
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Ripristino terminato"));
        QCOMPARE(a.leggi(nomeVivo(archivio)), offerto);
        return;
    }
    // Refused before the question: the live file is as it was, the page
    // stays open with its choice.
    QVERIFY(restaAperta);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile effettuare il ripristino.") + msg::kParagrafo
                                            + rifiuto + msg::kParagrafo
                                            + "Il file di archivio attualmente in uso non è stato modificato.");
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Ripristino non riuscito"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    QCOMPARE(a.leggi(nomeVivo(archivio)), vivo);
    QCOMPARE(QDir(a.cartella()).entryList(QDir::Files | QDir::Hidden), QStringList{nomeVivo(archivio)});
}

QTEST_MAIN(TestRipristino)
#include "tst_ripristino.moc"
