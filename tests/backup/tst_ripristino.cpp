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

// Cards with every field filled as far as its box lets it: digits in the
// digits-only boxes, a tax code, accented text, and notes of several lines
// (one indented by a tab) that run to the field's end, where the width cuts
// a line break after its CR.
QByteArray schedeComplete(Archivio archivio, int n)
{
    const bool intestatari = archivio == Archivio::Intestatari;
    const schede::Tracciato &t = intestatari ? SchedaIntestatario::tracciato() : SchedaEsecutore::tracciato();
    QByteArray b;
    for (int i = 1; i <= n; ++i) {
        schede::Scheda s(t);
        for (int k = 0; k < t.numeroCampi(); ++k) {
            const QString campo = t.campo(k).nome;
            const int larghezza = t.campo(k).larghezza;
            QString valore;
            if (campo == QLatin1String("Not")) {
                valore = QStringLiteral("Prima riga della scheda %1\r\n\tseconda riga: così è, € 12,50\r\n").arg(i);
                while (valore.size() < larghezza - 1)
                    valore += QStringLiteral("parola ");
                valore = valore.left(larghezza - 1) + QStringLiteral("\r\noltre il campo");
            } else if (campo == QLatin1String("CodFisc")) {
                valore = QStringLiteral("RSSNCC80A01H50%1X").arg(i % 10);
            } else if (QStringList{"CC", "Iva", "Carta"}.contains(campo) || campo.endsWith(QLatin1String("Cent"))
                       || QStringList{"Terreni", "Aree", "Abitazione", "Altri", "Detrazione", "Cifre", "CentCifra"}
                              .contains(campo)) {
                valore = QString::number(1234567890123456LL + i).right(larghezza);
            } else if (campo == QLatin1String("Ema")) {
                valore = QStringLiteral("niccolo.rossi%1@esempio.it").arg(i);
            } else {
                valore = QStringLiteral("%1 %2 ROSSI NICCOLÒ - VIA SANT'ANNA 3/B - 37100 VERONA ÀÈÉÌÒÙ")
                             .arg(campo)
                             .arg(i);
                valore = valore.left(larghezza);
            }
            s.imposta(k, valore);
        }
        b += s.codifica();
    }
    return b;
}

QByteArray datiProva(const QString &nome)
{
    QFile f(QStringLiteral(QUORVALE_TEST_DATA "/") + nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
        if (a == Archivio::Anno)
            continue;

        // Real cards restore byte for byte; the other registry's copy is
        // refused, with one card (a payer card is longer than a holder
        // card) or many.
        const Archivio altro = a == Archivio::Intestatari ? Archivio::Esecutori : Archivio::Intestatari;
        const QString dati = a == Archivio::Intestatari ? QStringLiteral("intestatario_scheda.idb")
                                                        : QStringLiteral("esecutore_scheda.edb");
        const QString datiAltro = a == Archivio::Intestatari ? QStringLiteral("esecutore_scheda.edb")
                                                             : QStringLiteral("intestatario_scheda.idb");
        QVERIFY(!datiProva(dati).isEmpty() && !datiProva(datiAltro).isEmpty());
        QTest::addRow("%s: una scheda", nome) << a << copiaProva(a, 1) << QString();
        QTest::addRow("%s: scheda reale", nome) << a << datiProva(dati) << QString();
        QTest::addRow("%s: schede piene", nome) << a << schedeComplete(a, 7) << QString();
        QTest::addRow("%s: schede piene, record parziale in fondo", nome)
            << a << schedeComplete(a, 2) + schedeComplete(a, 1).left(300) << QString();
        QTest::addRow("%s: una scheda dell'altra anagrafica", nome) << a << copiaProva(altro, 1) << rifiuto;
        QTest::addRow("%s: più schede dell'altra anagrafica", nome) << a << copiaProva(altro, 5) << rifiuto;
        QTest::addRow("%s: scheda reale dell'altra anagrafica", nome) << a << datiProva(datiAltro) << rifiuto;
        QTest::addRow("%s: schede reali dell'altra anagrafica", nome)
            << a << datiProva(datiAltro) + datiProva(datiAltro) + datiProva(datiAltro) << rifiuto;
        QTest::addRow("%s: schede piene dell'altra anagrafica", nome) << a << schedeComplete(altro, 7) << rifiuto;
        QTest::addRow("%s: una scheda piena dell'altra anagrafica", nome)
            << a << schedeComplete(altro, 1) << rifiuto;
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
