#include "ambiente.h"
#include "ganci.h"
#include "guidata.h"

#include "common/ansi.h"
#include "registry/casellanote.h"
#include "registry/frmesecutori.h"
#include "registry/frmintestatari.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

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

const schede::Tracciato &tracciato(Archivio a)
{
    switch (a) {
    case Archivio::Anno: return SchedaCedolarino::tracciato();
    case Archivio::Intestatari: return SchedaIntestatario::tracciato();
    case Archivio::Esecutori: return SchedaEsecutore::tracciato();
    }
    return SchedaCedolarino::tracciato();
}

// A copy of three records whose second has the field's bytes (padded with
// blanks) in place of its own.
QByteArray conCampo(Archivio a, const char *campo, const QByteArray &byte)
{
    QByteArray copia = copiaProva(a, 3);
    const schede::Tracciato &t = tracciato(a);
    const int i = t.indice(QLatin1String(campo));
    Q_ASSERT(i >= 0);
    const int larghezza = t.campo(i).larghezza;
    copia.replace(backup::lunghezzaRecord(a) + t.posizione(i), larghezza, byte.leftJustified(larghezza, ' '));
    return copia;
}

// The reason given for a copy of the archive with damaged records.
QString danneggiata(Archivio a, qint64 primo, qint64 quanti = 1)
{
    const QString scheda = a == Archivio::Anno ? QStringLiteral("un cedolarino I.C.I. valido")
                           : a == Archivio::Intestatari
                               ? QStringLiteral("una scheda valida dell'archivio intestatari")
                               : QStringLiteral("una scheda valida dell'archivio esecutori");
    if (quanti == 1)
        return QStringLiteral("Il file selezionato è danneggiato: il record n. %1 non contiene %2.").arg(primo).arg(scheda);
    return QStringLiteral("Il file selezionato è danneggiato: %1 record, a partire dal n. %2, non contengono %3.")
        .arg(quanti)
        .arg(primo)
        .arg(scheda);
}

// Cards with every field filled as far as its box lets it: digits in the
// digits-only boxes, a tax code, accented text, and notes of several lines
// (one indented by a tab) that run to the field's end, where the width cuts
// a line break after its CR.
QByteArray schedeComplete(Archivio archivio, int n)
{
    const schede::Tracciato &t = tracciato(archivio);
    const QStringList maiuscole = {"Intestatario01", "Intestatario02", "Esecutore", "Comune", "UbiCap"};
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
                // The capitals boxes turn "a"-"z" into capitals and leave accented letters as typed.
                valore = QStringLiteral("%1 %2 ROSSI NICCOLÒ - VIA SANT'ANNA 3/B - 37100 VERONA ÀÈÉÌÒÙ àèéìòù")
                             .arg(maiuscole.contains(campo) ? campo.toUpper() : campo)
                             .arg(i);
                valore = valore.left(larghezza);
            }
            s.imposta(k, valore);
        }
        b += s.codifica();
    }
    return b;
}

// The year chooser open on 2009, as it stays beneath the year archive's wizard.
void apriSceltaAnno()
{
    frmSelezione()->txtAnno->setText(QStringLiteral("2009"));
    frmSelezione()->mostra();
}

// The wizard's pages: start, backup, restore.
QString pagina(Archivio a, int quale)
{
    static const char *nomi[3][3] = {{"frmBakFatt00", "frmBakFatt01", "frmRipFatt01"},
                                     {"frmBakClientiIN", "frmBakClientiIN01", "frmRipClientiIN01"},
                                     {"frmBakClientiES", "frmBakClientiES01", "frmRipClientiES01"}};
    return QString::fromLatin1(nomi[int(a)][quale]);
}

struct Esito
{
    bool finito = false;      // every page came and went
    bool restaAperta = false; // the restore page stayed open with the file chosen
};

// The file chosen on the archive's restore page and Effettua ripristino
// pressed, the question (if any) answered Yes; prima runs on the page just
// before the press.
Esito ripristina(Ambiente &a, Archivio archivio, const QString &scelta, const std::function<void()> &prima = {})
{
    Esito esito;
    a.scelte.percorsi = {scelta};
    Copione copione;
    copione.poi(pagina(archivio, 0), [](QWidget *w) {
               scegli(w, "optRipDDT");
               clic(w, "cmdAvanti");
           })
        .poi(pagina(archivio, 2), [&](QWidget *w) {
            clic(w, "cmdSelect");
            if (prima)
                prima();
            clic(w, "cmdEffettua");
            esito.restaAperta = w->isVisible() && testoDi(w, "lblCartella") == scelta;
            if (esito.restaAperta)
                clic(w, "cmdEsci");
        });
    copione.avvia();
    paginaInizio(archivio)->mostraModale();
    esito.finito = copione.finito();
    return esito;
}

// Each box given the focus and its text typed key by key (characters
// beyond ASCII arrive as their text, as from a keyboard).
void digita(const QList<QPair<QLineEdit *, const char *>> &caselle)
{
    for (const auto &[casella, testo] : caselle) {
        casella->setFocus(Qt::MouseFocusReason);
        for (QChar ch : QString::fromUtf8(testo)) {
            if (ch.unicode() < 128)
                QTest::keyClick(casella, char(ch.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, casella, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
}

// The tools that act when the mouse is released on them.
void premiERilascia(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(2, 2));
}

// Notes typed line by line (Return between them); a tab, which the key
// moves the focus with, pasted in at the start of the last line.
void scriviNote(Ambiente &a, QPlainTextEdit *note, const QString &testo)
{
    note->setFocus(Qt::MouseFocusReason);
    const QStringList righe = testo.split(QLatin1Char('\n'));
    for (int i = 0; i < righe.size(); ++i) {
        if (i > 0)
            QTest::keyClick(note, Qt::Key_Return);
        if (i > 0 && i + 1 == righe.size()) {
            a.appunti.appunti = QStringLiteral("\t");
            QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
        }
        for (QChar ch : righe.at(i))
            QTest::sendKeyEvent(QTest::Click, note, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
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

void scriviFile(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

// The archive's editor (or the year chooser) on screen, as the wizard is
// opened from there; ten records in the live file and the file offered at
// scelta. Returns the live file's bytes.
QByteArray prepara(Ambiente &a, Archivio archivio, const QString &scelta, const QByteArray &offerto)
{
    if (archivio == Archivio::Anno)
        apriSceltaAnno();
    else if (archivio == Archivio::Intestatari)
        Finestra::istanza<FrmIntestatariFinto>()->mostra();
    else
        Finestra::istanza<FrmEsecutoriFinto>()->mostra();
    const QByteArray vivo = copiaProva(archivio, 10);
    a.scrivi(nomeVivo(archivio), vivo);
    scriviFile(scelta, offerto);
    return vivo;
}

} // namespace

class TestRipristino : public QObject
{
    Q_OBJECT

private slots:
    void fileOfferti_data();
    void fileOfferti();
    void copieDalleFinestre();
    void copiaTroncata_data();
    void copiaTroncata();
    void cambiatoSottoLaDomanda_data();
    void cambiatoSottoLaDomanda();
    void tagliataSenzaDomanda_data();
    void tagliataSenzaDomanda();
    void regoleDelleCaselle_data();
    void regoleDelleCaselle();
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
        // One record cut short is a copy cut short (the question says so);
        // a few bytes of one tell nothing.
        QTest::addRow("%s: una scheda meno un byte", nome) << a << copiaProva(a, 1).left(lunghezza - 1) << QString();
        QTest::addRow("%s: l'inizio di una scheda", nome) << a << copiaProva(a, 1).left(6) << rifiuto;
        // 49 slips fill exactly 16 payer cards, all of them text.
        const QByteArray altra = a == Archivio::Anno ? copiaProva(Archivio::Intestatari, 5)
                                                     : copiaProva(Archivio::Anno, 49);
        QTest::addRow("%s: copia di un altro archivio", nome) << a << altra << rifiuto;

        // One record among right ones holding what no box could have left
        // in a field (refused), or what a box or a window does leave there.
        struct Campo
        {
            const char *caso;
            const char *campo;
            QByteArray byte;
            bool ripristinata;
        };
        const QList<Campo> comuni = {
            {"codice fiscale in minuscolo", "CodFisc", "rssmra80a01l781x", false},
            {"codice fiscale con un carattere mascherato", "CodFisc", "RSSMRA80A01*781X", true},
            {"codice fiscale con uno spazio", "CodFisc", "RSSMRA80 01L781X", false},
            {"NUL dopo il testo", "CodFisc", QByteArray("RSSMRA\0", 7), false},
        };
        QList<Campo> campi;
        if (a == Archivio::Anno) {
            campi = {
                {"conto con spazi", "CC", "12 34 56", false},
                {"conto preceduto da uno spazio", "CC", " 123456", false},
                {"importo con lettere", "Cifre", "12O", false},
                {"importo con spazi", "Terreni", "1 200", false},
                {"importo negativo del calcolo", "Cifre", "-61", true},
                {"segno senza cifre", "Cifre", "-", false},
                {"centesimi negativi", "CentCifra", "-5", false},
                {"centesimi di una cifra", "AltriCent", "5", true},
                {"anno d'imposta con lettere", "AnnoImposta", "O9", false},
                {"intestatario in minuscolo", "Intestatario01", "Comune di Verona", false},
                {"esecutore con accenti minuscoli", "Esecutore", "ROSSI NICCOL\xF2 - VIA SANT'ANNA 3/B", true},
                {"CAP in minuscolo", "UbiCap", "vr", false},
                {"spunta in maiuscolo", "Acconto", "VERO ", false},
                {"spunta senza lo spazio", "Saldo", QByteArray("vero\0", 5), false},
            };
        } else if (a == Archivio::Intestatari) {
            campi = {
                {"conto con spazi", "CC", "12 34 56", false},
                {"intestatario in minuscolo", "Intestatario01", "Rossi Niccol\xF2", false},
                {"seconda riga in minuscolo", "Intestatario02", "VIA roma 1", false},
                {"partita IVA con lettere", "Iva", "0021515023A", false},
                {"carta con spazi", "Carta", "4111 1111", false},
                {"telefono con testo", "Cas", "045 8077111 (uff.)", true},
                {"prima riga vuota", "Intestatario01", "", false},
            };
        } else {
            campi = {
                {"importo con spazi", "Abitazione", "1 200", false},
                {"totale con lettere", "Cifre", "1A0", false},
                {"totale negativo del calcolo", "Cifre", "-61", true},
                {"centesimi negativi", "TerreniCent", "-5", false},
                {"comune in minuscolo", "Comune", "Verona", false},
                {"CAP in minuscolo", "UbiCap", "vr", false},
                {"note con CR senza LF", "Not", "prima riga\rseconda", false},
                {"prima riga vuota", "Esecutore", "", false},
            };
        }
        for (const Campo &c : comuni + campi)
            QTest::addRow("%s: %s", nome, c.caso) << a << conCampo(a, c.campo, c.byte)
                                                  << (c.ripristinata ? QString() : danneggiata(a, 2));
        // Several damaged records: the first one named, and how many.
        QByteArray guasti = copiaProva(a, 12);
        for (int n : {9, 5, 11})
            guasti[(n - 1) * lunghezza] = '\0';
        QTest::addRow("%s: tre record danneggiati fra dodici", nome) << a << guasti << danneggiata(a, 5, 3);
        QTest::addRow("%s: un solo record, danneggiato", nome)
            << a << QByteArray(copiaProva(a, 1)).replace(0, 1, "\0") << rifiuto;
        if (a == Archivio::Anno) {
            SchedaCedolarino vuota;
            for (const char *spunta : {"Acconto", "Saldo", "Ravvedimento"})
                vuota.imposta(QLatin1String(spunta), SchedaCedolarino::falso());
            QTest::addRow("anno: tre record NUL e un cedolarino")
                << a << QByteArray(3 * lunghezza, '\0') + copiaProva(a, 1) << danneggiata(a, 1, 3);
            QTest::addRow("anno: un cedolarino e un record NUL")
                << a << copiaProva(a, 1) + QByteArray(lunghezza, '\0') << danneggiata(a, 2);
            QTest::addRow("anno: cedolarino vuoto") << a << copiaProva(a, 2) + vuota.codifica() << danneggiata(a, 3);
            QTest::addRow("anno: soltanto record NUL") << a << QByteArray(4 * lunghezza, '\0') << rifiuto;
            continue;
        }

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
        // A card with its name alone reads as a card of either registry
        // followed by a partial one, or as the start of one: it is a whole
        // card of the other.
        schede::Scheda soloNome(tracciato(altro));
        soloNome.imposta(0, QStringLiteral("ROSSI MARIO"));
        QTest::addRow("%s: una scheda dell'altra anagrafica con il solo nome", nome)
            << a << soloNome.codifica() << rifiuto;
    }
}

void TestRipristino::fileOfferti()
{
    QFETCH(Archivio, archivio);
    QFETCH(QByteArray, offerto);
    QFETCH(QString, rifiuto);
    Ambiente a;
    QTemporaryDir altrove;
    const QString scelta = altrove.filePath(QStringLiteral("scelto"));
    const QByteArray vivo = prepara(a, archivio, scelta, offerto);
    if (rifiuto.isEmpty())
        a.messaggi.accoda(msg::Risposta::Si);

    const Esito esito = ripristina(a, archivio, scelta);
    QVERIFY(esito.finito);

    if (rifiuto.isEmpty()) {
        // A copy that ends with a partial record, as its archive did, is
        // restored whole too, after the user was told of it.
        QCOMPARE(a.messaggi.mostrati.first().testo.contains(QStringLiteral("incompleto")),
                 backup::codaIncompleta(archivio, offerto.size()) > 0);
        QCOMPARE(a.messaggi.mostrati.size(), 2); // the question, then the success
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Ripristino terminato"));
        QCOMPARE(a.leggi(nomeVivo(archivio)), offerto);
        return;
    }
    // Refused before the question: the live file is as it was, the page
    // stays open with its choice.
    QVERIFY(esito.restaAperta);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile effettuare il ripristino.") + msg::kParagrafo
                                            + rifiuto + msg::kParagrafo
                                            + "Il file di archivio attualmente in uso non è stato modificato.");
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Ripristino non riuscito"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
    QCOMPARE(a.leggi(nomeVivo(archivio)), vivo);
    QCOMPARE(QDir(a.cartella()).entryList(QDir::Files | QDir::Hidden), QStringList{nomeVivo(archivio)});
}

void TestRipristino::copieDalleFinestre()
{
    // The three archives as the windows write them, typed, pasted and
    // carried over from window to window, backed up by their wizards and
    // restored over files that have changed since.
    Ambiente a;
    QTemporaryDir copie;
    FrmCedolarini *c = frmCedolarini();
    c->lblFile->setText(QStringLiteral("2009"));
    c->mostra();

    // A slip typed in small letters, with a slip of the tax code.
    digita({{c->txtCC, "1234567"},
            {c->txtCifre, "1234"},
            {c->txtIntestatario01, "comune di verona"},
            {c->txtIntestatario02, "servizio tributi - i.c.i."},
            {c->txtEsecutore, "rossi niccolò - 37100 verona - via sant'anna 3/b"},
            {c->txtComune, "sant'ambrogio di v."},
            {c->txtUbiCap, "37015"},
            {c->txtCodFisc, "rssncc80a01-781x"},
            {c->txtTerreni, "120"},
            {c->txtTerreniCent, "5"},
            {c->txtAbitazione, "350"},
            {c->txtDetrazione, "103"},
            {c->txtDetrazioneCent, "29"},
            {c->txtNumFab, "2"}});
    QTest::mouseClick(c->chkAcconto, Qt::LeftButton);
    clic(c, "imgSalva");

    // A second one whose amounts come from the single-payment calculator:
    // a deduction larger than the tax gives a negative amount.
    clic(c, "imgNuovo");
    digita({{c->txtIntestatario01, "comune di bussolengo"}, {c->txtEsecutore, "bianchi luca"}});
    Copione calcolo;
    calcolo.poi(QStringLiteral("frmMenuICI"), [](QWidget *w) { clic(w, "cmdApri"); })
        .poi(QStringLiteral("frmICI"), [](QWidget *w) {
            const char *ingressi[][2] = {{"txtRendita", "100"}, {"txtFattore", "100"}, {"txtMesi", "12"},
                                         {"txtPossesso", "100"}, {"txtAliquota", "4"},
                                         {"txtDetrazione", "103,29"}, {"txtProprietari", "1"}};
            for (const auto &[casella, testo] : ingressi) {
                auto *e = figlio<QLineEdit>(w, casella);
                e->selectAll();
                QTest::keyClicks(e, QLatin1String(testo));
            }
            clic(w, "cmdCalcola");
            premiERilascia(figlio(w, "lblImporta"));
        });
    calcolo.avvia();
    clic(c, "imgCalcolaICI");
    QVERIFY(calcolo.finito());
    QCOMPARE(c->txtCifre->text(), QStringLiteral("-61"));
    QTest::mouseClick(c->chkRavvedimento, Qt::LeftButton);
    clic(c, "imgSalva");

    // That slip's holder and payer exported into the registries.
    for (auto [icona, editor] : {std::pair{c->imgEsporta01, "frmIntestatari"}, std::pair{c->imgEsporta02, "frmEsecutori"}}) {
        Copione esporta;
        esporta.poi(QLatin1String(editor), [](QWidget *w) {
            clic(w, "cmdSalva");
            clic(w, "cmdTools");
        });
        esporta.avvia();
        premiERilascia(icona);
        QVERIFY(esporta.finito());
    }

    // Cards typed in their editors: a pasted line, notes of several lines
    // with accents and a pasted tab.
    FrmIntestatari *h = frmIntestatari();
    h->mostra();
    digita({{h->txtIntestatario01, "comune di verona"}, {h->txtCC, "1234567"}, {h->txtCas, "045 8077111"},
            {h->txtEma, "tributi@comune.verona.it"}, {h->txtIva, "00215150236"}, {h->txtCodFisc, "00215150236"},
            {h->txtCarta, "4111111111111111"}});
    a.appunti.appunti = QStringLiteral("ufficio tributi\r\npiano terra");
    QTest::keyClick(h->txtIntestatario02, Qt::Key_V, Qt::ControlModifier);
    scriviNote(a, h->txtNot, QStringLiteral("sportello aperto il lunedì\nchiedere del sig. rossi (€ 2,50)"));
    clic(h, "cmdSalva");
    clic(h, "cmdTools");

    FrmEsecutori *e = frmEsecutori();
    e->mostra();
    digita({{e->txtEsecutore, "verdi anna - 37121 verona - corso porta nuova 12"},
            {e->txtComune, "verona"},
            {e->txtUbiCap, "37121"},
            {e->txtCel, "+39 333 1234567"},
            {e->txtCodFisc, "vrdnna70b42l781y"},
            {e->txtTerreni, "70"},
            {e->txtTerreniCent, "5"},
            {e->txtAree, "1200"},
            {e->txtAreeCent, "40"},
            {e->txtCifre, "1270"},
            {e->txtCentCifra, "45"}});
    scriviNote(a, e->txtNot, QStringLiteral("villetta con giardino\n\nscadenza: 16 giugno — più avanti"));
    clic(e, "cmdSalva");
    clic(e, "cmdTools");

    const QList<Archivio> archivi = {Archivio::Anno, Archivio::Intestatari, Archivio::Esecutori};
    // What the windows wrote, as the rules above must take it.
    const QByteArray anno = a.leggi(nomeVivo(Archivio::Anno));
    const QByteArray intestatari = a.leggi(nomeVivo(Archivio::Intestatari));
    const QByteArray esecutori = a.leggi(nomeVivo(Archivio::Esecutori));
    QCOMPARE(anno.size(), 2 * 320);
    QCOMPARE(intestatari.size(), 2 * 849);
    QCOMPARE(esecutori.size(), 2 * 980);
    QVERIFY(anno.contains("ROSSI NICCOL\xF2 - 37100") && anno.contains("RSSNCC80A01*781X")
            && anno.contains("-61     00"));
    QVERIFY(intestatari.contains("UFFICIO TRIBUTI PIANO TERRA") && intestatari.contains("luned\xEC\r\n\t"));
    QVERIFY(esecutori.contains("-61     00") && esecutori.contains("\r\n\r\n\tscadenza"));

    apriSceltaAnno();
    for (Archivio archivio : archivi) {
        const QByteArray scritto = a.leggi(nomeVivo(archivio));
        a.scelte.percorsi = {copie.path()};
        Copione salva;
        salva.poi(pagina(archivio, 0), [](QWidget *w) {
                 scegli(w, "optBakDDT");
                 clic(w, "cmdAvanti");
             })
            .poi(pagina(archivio, 1), [](QWidget *w) {
                clic(w, "cmdSelect");
                clic(w, "cmdEffettua");
            });
        salva.avvia();
        paginaInizio(archivio)->mostraModale();
        QVERIFY(salva.finito());
        const QString copia =
            backup::percorsoCopia(copie.path(), backup::nomeCopia(archivio, QStringLiteral("2009"), QDate::currentDate()));
        QFile f(copia);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), scritto);

        a.scrivi(nomeVivo(archivio), copiaProva(archivio, 4));
        a.messaggi.azzera();
        QVERIFY(ripristina(a, archivio, copia).finito);
        QCOMPARE(a.messaggi.mostrati.size(), 2);
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Ripristino terminato"));
        QCOMPARE(a.leggi(nomeVivo(archivio)), scritto);
    }
}

void TestRipristino::copiaTroncata_data()
{
    QTest::addColumn<Archivio>("archivio");
    QTest::addColumn<int>("interi");      // the copy's whole records, before its partial one
    QTest::addColumn<int>("resto");       // the bytes of the partial one
    QTest::addColumn<bool>("vivo");       // there is an archive in use to overwrite
    QTest::addColumn<bool>("si");         // the answer to the question: Yes
    QTest::addColumn<QString>("avviso");  // what the question says of the copy
    const QList<std::tuple<const char *, Archivio, int>> archivi = {
        {"anno", Archivio::Anno, 2}, {"intestatari", Archivio::Intestatari, 1}, {"esecutori", Archivio::Esecutori, 3}};
    for (const auto &[nome, a, molte] : archivi) {
        const bool anno = a == Archivio::Anno;
        const int lunghezza = backup::lunghezzaRecord(a);
        // Five bytes off the last record; four off the only one; one byte
        // past the whole records.
        const QList<std::tuple<const char *, int, int>> tagli = {
            {"cinque byte in meno", molte, lunghezza - 5},
            {"un solo record, quattro byte in meno", 0, lunghezza - 4},
            {"un byte oltre i record interi", molte, 1}};
        for (const auto &[taglio, interi, resto] : tagli) {
            QString restano;
            if (interi == 0)
                restano = anno ? QStringLiteral("non conterrà nessun cedolarino")
                               : QStringLiteral("non conterrà nessuna scheda");
            else if (interi == 1)
                restano = anno ? QStringLiteral("conterrà soltanto l'unico cedolarino completo della copia")
                               : QStringLiteral("conterrà soltanto l'unica scheda completa della copia");
            else
                restano = (anno ? QStringLiteral("conterrà soltanto i %1 cedolarini completi della copia")
                                : QStringLiteral("conterrà soltanto le %1 schede complete della copia"))
                              .arg(interi);
            const QString avviso = QStringLiteral("%1 record della copia di backup selezionata è incompleto (%2 byte "
                                                  "invece di %3) e non verrà letto: dopo il ripristino l'archivio %4.")
                                       .arg(interi == 0 ? QStringLiteral("unico") : QStringLiteral("ultimo"))
                                       .arg(resto)
                                       .arg(lunghezza)
                                       .arg(restano);
            for (bool vivo : {true, false}) {
                for (bool si : {false, true})
                    QTest::addRow("%s: %s, %s, %s", nome, taglio, vivo ? "archivio in uso" : "nessun archivio",
                                  si ? "Sì" : "No")
                        << a << interi << resto << vivo << si << avviso;
            }
        }
    }
}

// A copy cut short, as a failing USB stick leaves it, however many records
// it holds, one included: the question before anything is replaced says
// that its last record is incomplete and will not be read, and proposes
// No. No leaves the archive in use byte for byte (or missing); Yes restores
// the copy as it is.
void TestRipristino::copiaTroncata()
{
    QFETCH(Archivio, archivio);
    QFETCH(int, interi);
    QFETCH(int, resto);
    QFETCH(bool, vivo);
    QFETCH(bool, si);
    QFETCH(QString, avviso);
    Ambiente a;
    QTemporaryDir altrove;
    const QString scelta = altrove.filePath(QStringLiteral("scelto"));
    const QByteArray troncata = copiaProva(archivio, interi + 1).chopped(backup::lunghezzaRecord(archivio) - resto);
    const QByteArray inUso = prepara(a, archivio, scelta, troncata);
    QStringList durante;
    a.messaggi.mentreAperto = [&](const msg::Richiesta &r) {
        if (r.titolo == QStringLiteral("Conferma ripristino"))
            durante = a.voci();
    };
    a.messaggi.accoda(si ? msg::Risposta::Si : msg::Risposta::No);

    // No archive in use: gone after the page has shown its size.
    const Esito esito = ripristina(a, archivio, scelta, [&] {
        if (!vivo)
            QFile::remove(a.percorso(nomeVivo(archivio)));
    });
    QVERIFY(esito.finito);
    QVERIFY(a.messaggi.mostrati.size() >= 1);
    const msg::Richiesta domanda = a.messaggi.mostrati.first();
    QCOMPARE(domanda.titolo, QStringLiteral("Conferma ripristino"));
    QCOMPARE(domanda.pulsanti, msg::Pulsanti::SiNo);
    QCOMPARE(domanda.predefinita, msg::Risposta::No);
    QString attesa;
    if (vivo) {
        attesa = (archivio == Archivio::Anno
                      ? QStringLiteral("Attenzione: si sta per sovrascrivere il file di archivio attualmente in uso "
                                       "relativo ai cedolarini dell'anno solare 2009 con la copia di backup "
                                       "selezionata.")
                      : QStringLiteral("Attenzione: si sta per sovrascrivere il file di archivio attualmente in uso "
                                       "con la copia di backup selezionata."))
                 + msg::kParagrafo + QStringLiteral("L'") + avviso + msg::kParagrafo
                 + QStringLiteral("Si vuole proprio sovrascrivere il file esistente?");
    } else {
        attesa = QStringLiteral("Attenzione: l'") + avviso + msg::kParagrafo
                 + QStringLiteral("Si vuole ripristinare ugualmente la copia di backup selezionata?");
    }
    QCOMPARE(domanda.testo, attesa);
    // Nothing was replaced while the question was up.
    QCOMPARE(durante, vivo ? QStringList{nomeVivo(archivio)} : QStringList());

    if (!si) {
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QVERIFY(esito.restaAperta);
        QCOMPARE(a.voci(), vivo ? QStringList{nomeVivo(archivio)} : QStringList());
        if (vivo)
            QCOMPARE(a.leggi(nomeVivo(archivio)), inUso);
        return;
    }
    QCOMPARE(a.messaggi.mostrati.size(), 2);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Ripristino terminato"));
    QCOMPARE(a.leggi(nomeVivo(archivio)), troncata);
    QCOMPARE(a.voci(), QStringList{nomeVivo(archivio)});
    // What is read of it is its whole records.
    schede::FileSchede f(a.percorso(nomeVivo(archivio)), backup::lunghezzaRecord(archivio));
    QVERIFY(f.apri());
    QCOMPARE(f.numeroSchede(), interi);
    f.chiudi();
}

// The file chosen is replaced by something else while the overwrite
// question is on screen: what would be written is what is checked, so the
// live file stays as it was, and the reason given is the new file's.
void TestRipristino::cambiatoSottoLaDomanda_data()
{
    QTest::addColumn<Archivio>("archivio");
    QTest::addColumn<QString>("sostituto"); // another archive's copy, a damaged copy, a cut one
    const QList<QPair<const char *, Archivio>> archivi = {
        {"anno", Archivio::Anno}, {"intestatari", Archivio::Intestatari}, {"esecutori", Archivio::Esecutori}};
    for (const auto &[nome, a] : archivi) {
        QTest::addRow("%s: un altro archivio", nome) << a << "altro";
        QTest::addRow("%s: una copia danneggiata", nome) << a << "danneggiata";
        QTest::addRow("%s: una copia troncata", nome) << a << "troncata";
    }
}

void TestRipristino::cambiatoSottoLaDomanda()
{
    QFETCH(Archivio, archivio);
    QFETCH(QString, sostituto);
    Ambiente a;
    QTemporaryDir altrove;
    const QString scelta = altrove.filePath(QStringLiteral("scelto"));
    const QByteArray vivo = prepara(a, archivio, scelta, copiaProva(archivio, 4));
    QByteArray altra = archivio == Archivio::Anno ? copiaProva(Archivio::Intestatari, 5)
                                                  : copiaProva(Archivio::Anno, 49);
    QString motivo = QStringLiteral("Il file selezionato non contiene");
    if (sostituto == QLatin1String("danneggiata")) {
        altra = copiaProva(archivio, 4).replace(2 * backup::lunghezzaRecord(archivio), 1, "\0");
        motivo = danneggiata(archivio, 3);
    } else if (sostituto == QLatin1String("troncata")) {
        // Cut short since the question said nothing of it.
        altra = copiaProva(archivio, 4).chopped(5);
        motivo = QStringLiteral("Il file selezionato è cambiato dopo la conferma, e ora il suo ultimo record è "
                                "incompleto: premere di nuovo Effettua ripristino per decidere se ripristinarlo così "
                                "com'è.");
    }
    a.messaggi.mentreAperto = [&](const msg::Richiesta &r) {
        if (r.titolo == QStringLiteral("Conferma ripristino"))
            scriviFile(scelta, altra);
    };
    a.messaggi.accoda(msg::Risposta::Si);

    const Esito esito = ripristina(a, archivio, scelta);
    QVERIFY(esito.finito);
    QCOMPARE(a.messaggi.mostrati.size(), 2); // the question, then the refusal
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Ripristino non riuscito"));
    QVERIFY2(a.messaggi.ultimo().testo.contains(motivo), qPrintable(a.messaggi.ultimo().testo));
    QCOMPARE(a.leggi(nomeVivo(archivio)), vivo);
    QCOMPARE(QDir(a.cartella()).entryList(QDir::Files | QDir::Hidden), QStringList{nomeVivo(archivio)});
}

// A whole copy restored where no archive is in use, so that nothing is
// asked, cut short between the look at it and the copy: it is refused, the
// reason names no moment of a question that was never asked, and nothing
// is made.
void TestRipristino::tagliataSenzaDomanda_data()
{
    regoleDelleCaselle_data();
}

void TestRipristino::tagliataSenzaDomanda()
{
    QFETCH(Archivio, archivio);
    Ambiente a;
    QTemporaryDir altrove;
    const QString scelta = altrove.filePath(QStringLiteral("scelto"));
    prepara(a, archivio, scelta, copiaProva(archivio, 4));
    const auto azzera = qScopeGuard([] { ganci::azzera(); });
    const Esito esito = ripristina(a, archivio, scelta, [&] {
        QFile::remove(a.percorso(nomeVivo(archivio)));
        // The copy is looked at first; the archive in use is sought next.
        ganci::allaChiamata(ganci::Momento::Prima, a.percorso(nomeVivo(archivio)),
                            [&] { scriviFile(scelta, copiaProva(archivio, 4).chopped(5)); });
    });
    QVERIFY(esito.finito);
    QCOMPARE(ganci::inAttesa(), 0);
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Ripristino non riuscito"));
    QCOMPARE(a.messaggi.ultimo().testo,
             QStringLiteral("Impossibile effettuare il ripristino.") + msg::kParagrafo
                 + QStringLiteral("Il file selezionato è cambiato, e ora il suo ultimo record è incompleto: premere "
                                  "di nuovo Effettua ripristino per decidere se ripristinarlo così com'è.")
                 + msg::kParagrafo + QStringLiteral("Il file di archivio attualmente in uso non è stato modificato."));
    QCOMPARE(a.voci(), QStringList());
}

// The restore takes, in each field, exactly the characters its box takes:
// every Windows-1252 character, typed into the real box between two that
// the box takes (before one, in a field of two) or pasted there, against
// the same bytes in a record of a copy. What windows other than the box
// write (a calculator's minus sign, the notes' CR LF) is tried above.
void TestRipristino::regoleDelleCaselle_data()
{
    QTest::addColumn<Archivio>("archivio");
    QTest::newRow("anno") << Archivio::Anno;
    QTest::newRow("intestatari") << Archivio::Intestatari;
    QTest::newRow("esecutori") << Archivio::Esecutori;
}

void TestRipristino::regoleDelleCaselle()
{
    QFETCH(Archivio, archivio);
    Ambiente a;
    Finestra *editore = nullptr;
    if (archivio == Archivio::Anno)
        editore = frmCedolarini();
    else if (archivio == Archivio::Intestatari)
        editore = frmIntestatari();
    else
        editore = frmEsecutori();
    editore->mostra();

    const schede::Tracciato &t = tracciato(archivio);
    QStringList differenze;
    for (int k = 0; k < t.numeroCampi(); ++k) {
        const QString campo = t.campo(k).nome;
        if (editore->findChild<QCheckBox *>(QStringLiteral("chk") + campo))
            continue;
        auto *casella = editore->findChild<CasellaTesto *>(QStringLiteral("txt") + campo);
        auto *note = editore->findChild<CasellaNote *>(QStringLiteral("txt") + campo);
        QVERIFY2(casella || note, qPrintable(campo));
        // A box the user cannot type into (the slip's cents of the amount)
        // holds what other windows write there: the payer card's box of
        // the same field, tried with the payers.
        if (casella && casella->isReadOnly())
            continue;
        QWidget *w = casella ? static_cast<QWidget *>(casella) : note;
        const auto svuota = [&] {
            if (casella)
                casella->setText(QString());
            else
                note->impostaTestoScheda(QString());
            w->setFocus(Qt::MouseFocusReason);
        };
        const auto testo = [&] { return casella ? casella->text() : note->testoScheda(); };
        // As from a keyboard: Backspace, Tab and Return by their keys, any
        // other character as the text of a key.
        const auto digitaCarattere = [&](QChar ch) {
            switch (ch.unicode()) {
            case 8: QTest::keyClick(w, Qt::Key_Backspace); return;
            case 9: QTest::keyClick(w, Qt::Key_Tab); return;
            case 13: QTest::keyClick(w, Qt::Key_Return); return;
            default: QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        };
        // A character the box takes: a capital, or else a digit.
        svuota();
        digitaCarattere(QLatin1Char('A'));
        const char p = testo() == QLatin1String("A") ? 'A' : '1';
        const bool inMezzo = t.campo(k).larghezza >= 3;

        for (int b = 0; b < 256; ++b) {
            const QByteArray byte = (inMezzo ? QByteArray(1, p) : QByteArray()) + char(b) + p;
            const QString valore = ansi::decodifica(byte);
            svuota();
            for (QChar ch : valore)
                digitaCarattere(ch);
            bool presa = testo() == valore;
            if (!presa) {
                svuota();
                a.appunti.appunti = valore;
                QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
                presa = testo() == valore;
            }
            const bool ripristinata = backup::riconosci(archivio, conCampo(archivio, campo.toLatin1().constData(), byte))
                                      == backup::Riconoscimento::Copia;
            if (presa != ripristinata)
                differenze << QStringLiteral("%1, byte 0x%2: %3")
                                  .arg(campo)
                                  .arg(b, 2, 16, QLatin1Char('0'))
                                  .arg(presa ? QStringLiteral("la casella lo prende, il ripristino no")
                                             : QStringLiteral("il ripristino lo prende, la casella no"));
        }
        a.messaggi.azzera();
    }
    QCOMPARE(differenze.join(QLatin1Char('\n')), QString());
}

QTEST_MAIN(TestRipristino)
#include "tst_ripristino.moc"
