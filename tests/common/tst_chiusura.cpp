// Every window of the program as a Linux desktop treats it: the window
// manager's close request (the title bar's close box, Alt+F4) on any window
// leaves the program running with the right window on screen, or ends it
// only where that is the window's own exit (the sign-in, the main menu);
// every window and every message box carries the program's icon; a message
// box is wide enough for its whole title.

#include "ambiente.h"
#include "finestreprova.h"

#include "backup/pagine.h"
#include "f24/frmcomuni.h"
#include "f24/frmf24_01.h"
#include "f24/frmimpostaf24.h"
#include "f24/frmstampa_f24.h"
#include "ici/frmici.h"
#include "ici/frmici02.h"
#include "ici/frminfoici.h"
#include "ici/frmmenuici.h"
#include "print/frmgrafica.h"
#include "print/frmimposta.h"
#include "print/frmstampach8bisl1.h"
#include "registry/frmcalciva.h"
#include "registry/frmcarta.h"
#include "registry/frmcf.h"
#include "registry/frmemail.h"
#include "registry/frmesecutori.h"
#include "registry/frmfindesecutore.h"
#include "registry/frmfindintestatario.h"
#include "registry/frmintestatari.h"
#include "registry/frmmenuanagrafica.h"
#include "reports/frmfindvalori.h"
#include "reports/frmriepiloghi.h"
#include "reports/frmselezione01.h"
#include "reports/frmtoexcel.h"
#include "shell/archiviopassword.h"
#include "shell/disegni.h"
#include "shell/frmcambiapw.h"
#include "shell/frmhelpform.h"
#include "shell/frmmenu.h"
#include "shell/frmpassword.h"
#include "shell/frmsetnumpreven.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QTextLayout>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

using Azione = std::function<void()>;

// A close request as the window manager sends it.
void chiediChiusura(QWidget *w)
{
    QVERIFY(w->windowHandle());
    w->windowHandle()->close();
}

QStringList visibili()
{
    QStringList out;
    for (Finestra *f : Finestra::caricate())
        if (f->isVisible())
            out << f->objectName();
    out.sort();
    return out;
}

QImage immagine(const QIcon &icona)
{
    return icona.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

struct Riga
{
    const char *finestra;  // the window under test
    Azione contesto;       // the windows beneath it
    Azione apri;           // opens it as the program does (returns when a modal one has closed)
    QStringList attese;    // on screen after the close request; none: the program ends
};

const QList<Riga> &righe()
{
    static const QList<Riga> tutte = {
        {"frmPassword", [] {}, [] { frmPassword()->mostra(); }, {}},
        {"frmCambiaPW", [] {}, [] { frmCambiaPW()->mostra(); }, {"frmPassword"}},
        {"frmMenu", [] {}, menu, {}},
        {"frmHelpForm", menu, [] { frmHelpForm()->mostraModale(); }, {"frmMenu"}},
        {"frmSelezione", menu, [] { clic(frmMenu(), "cmdCedolarini"); }, {"frmMenu"}},
        {"frmSetNumPreven", sceltaAnno, [] { clic(frmSelezione(), "picSettings"); }, {"frmSelezione"}},
        {"frmImposta", sceltaAnno, [] { clic(frmSelezione(), "cmdMargini"); }, {"frmSelezione"}},
        {"frmToExcel", sceltaAnno, [] { clic(frmSelezione(), "cmdExcel"); }, {"frmSelezione"}},
        {"frmBakFatt00", sceltaAnno, [] { clic(frmSelezione(), "cmdBackup"); }, {"frmSelezione"}},
        {"frmBakFatt01", sceltaAnno, [] { modaleEPoi(frmBakFatt00(), "optBakDDT", "cmdAvanti"); }, {"frmSelezione"}},
        {"frmRipFatt01", sceltaAnno,
         [] { modaleEPoi(frmBakFatt00(), "optRipDDT", "cmdAvanti"); },
         {"frmSelezione"}},
        {"frmCedolarini", sceltaAnno, [] { clic(frmSelezione(), "cmdAnno"); }, {"frmMenu"}},
        {"frmStampaCH8bisL1", cedolarini, [] { frmStampaCH8bisL1()->mostraModale(); }, {"frmCedolarini"}},
        {"frmGrafica", cedolarini, [] { modaleEPoi(frmStampaCH8bisL1(), nullptr, "cmdGrafica"); }, {"frmCedolarini"}},
        {"frmFindValori", cedolarini, [] { frmFindValori()->mostraModale(); }, {"frmCedolarini"}},
        {"frmFindIntestatario01", cedolarini, [] { frmFindIntestatario01()->mostraModale(); }, {"frmCedolarini"}},
        {"frmFindEsecutore01", cedolarini, [] { frmFindEsecutore01()->mostraModale(); }, {"frmCedolarini"}},
        {"frmCF", cedolarini, [] { frmCF()->mostraModale(); }, {"frmCedolarini"}},
        {"frmF24_01", cedolarini, [] { frmF24_01()->mostraModale(); }, {"frmCedolarini"}},
        {"frmComuni", f24, [] { frmComuni()->mostraModale(); }, {"frmF24_01"}},
        {"frmStampa_F24", f24, [] { frmStampa_F24()->mostraModale(); }, {"frmF24_01"}},
        {"frmImpostaF24", f24, [] { frmImpostaF24()->mostraModale(); }, {"frmF24_01"}},
        {"frmMenuICI", menu, [] { frmMenuICI()->mostraModale(); }, {"frmMenu"}},
        {"frmICI", menu, [] { modaleEPoi(frmMenuICI(), nullptr, "cmdApri"); }, {"frmMenu"}},
        {"frmICI02", menu,
         [] { modaleEPoi(frmMenuICI(), "optEsecutori", "cmdApri"); },
         {"frmMenu"}},
        {"frmInfoICI", calcolatore, [] { frmInfoICI()->mostraModale(); }, {"frmICI"}},
        {"frmMenuAnagrafica", menu, [] { frmMenuAnagrafica()->mostraModale(); }, {"frmMenu"}},
        {"frmIntestatari", menu, [] { modaleEPoi(frmMenuAnagrafica(), nullptr, "cmdApri"); }, {"frmMenu"}},
        {"frmEsecutori", menu,
         [] { modaleEPoi(frmMenuAnagrafica(), "optEsecutori", "cmdApri"); },
         {"frmMenu"}},
        {"frmFindIntestatario", intestatari, [] { frmFindIntestatario()->mostraModale(); }, {"frmIntestatari"}},
        {"frmFindEsecutore", esecutori, [] { frmFindEsecutore()->mostraModale(); }, {"frmEsecutori"}},
        {"frmCalcIva", intestatari, [] { frmCalcIva()->mostraModale(); }, {"frmIntestatari"}},
        {"frmCarta", esecutori, [] { frmCarta()->mostraModale(); }, {"frmEsecutori"}},
        {"frmEmail", intestatari, [] { frmEmail()->mostraModale(); }, {"frmIntestatari"}},
        {"frmBakClientiIN", intestatari, [] { frmBakClientiIN()->mostraModale(); }, {"frmIntestatari"}},
        {"frmBakClientiIN01", intestatari, [] { modaleEPoi(frmBakClientiIN(), "optBakDDT", "cmdAvanti"); }, {"frmIntestatari"}},
        {"frmRipClientiIN01", intestatari,
         [] { modaleEPoi(frmBakClientiIN(), "optRipDDT", "cmdAvanti"); },
         {"frmIntestatari"}},
        {"frmBakClientiES", esecutori, [] { frmBakClientiES()->mostraModale(); }, {"frmEsecutori"}},
        {"frmBakClientiES01", esecutori, [] { modaleEPoi(frmBakClientiES(), "optBakDDT", "cmdAvanti"); }, {"frmEsecutori"}},
        {"frmRipClientiES01", esecutori,
         [] { modaleEPoi(frmBakClientiES(), "optRipDDT", "cmdAvanti"); },
         {"frmEsecutori"}},
        {"frmSelezione01", menu, [] { clic(frmMenu(), "cmdRiepilogo"); }, {"frmMenu"}},
        {"frmRiepiloghi", sceltaRiepilogo, [] { clic(frmSelezione01(), "cmdAnno"); }, {"frmMenu"}},
    };
    return tutte;
}

} // namespace

class TstChiusura : public QObject
{
    Q_OBJECT

private slots:
    void richiestaDiChiusura_data();
    void richiestaDiChiusura();
    void riepilogoSenzaUscita();
    void messaggi_data();
    void messaggi();
    void nomiInteri();
};

void TstChiusura::richiestaDiChiusura_data()
{
    QTest::addColumn<int>("indice");
    for (int i = 0; i < righe().size(); ++i)
        QTest::newRow(righe().at(i).finestra) << i;
}

// Opens the window where the program opens it, sends it the window
// manager's close request once it is on screen, and looks at what is left.
void TstChiusura::richiestaDiChiusura()
{
    QFETCH(int, indice);
    const Riga &riga = righe().at(indice);
    const QString nome = QString::fromLatin1(riga.finestra);
    Ambiente a;
    QVERIFY(archiviopassword::scrivi(a.percorso(archiviopassword::kFile), archiviopassword::kPredefinita));
    riga.contesto();
    QVERIFY(!QTest::currentTestFailed());
    a.messaggi.azzera();

    const QImage icona = immagine(disegni::iconaProgramma());
    bool conIcona = false, sparita = false;
    quandoVisibile(nome, riga.apri, [&](Finestra *f) {
        conIcona = immagine(f->windowIcon()) == icona;
        chiediChiusura(f);
        lasciaScorrere();
        sparita = !visibile(nome);
    });
    if (QTest::currentTestFailed())
        return;
    lasciaScorrere(20);

    QVERIFY2(conIcona, "the window shows another icon than the program's");
    QVERIFY2(sparita, "the close request left the window on screen");
    if (riga.attese.isEmpty()) {
        // The window's own exit: the program ends, every window with it.
        QCOMPARE(a.applicazione.terminazioni, 1);
        QVERIFY(Finestra::caricate().isEmpty());
    } else {
        QCOMPARE(a.applicazione.terminazioni, 0);
        QCOMPARE(visibili(), riga.attese);
    }
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

// While a summary shows, "Esci" lies under "Indietro": the summary window
// has no way out then, and refuses the request; back on the choice page the
// request does what "Esci" does.
void TstChiusura::riepilogoSenzaUscita()
{
    Ambiente a;
    a.scrivi(QStringLiteral("2009.ccp"), QByteArray(320, ' '));
    sceltaRiepilogo();
    frmSelezione01()->txtAnno->setText(QStringLiteral("2009"));
    clic(frmSelezione01(), "cmdAnno");
    lasciaScorrere();
    QPointer<FrmRiepiloghi> r = frmRiepiloghi();
    QVERIFY(r->isVisible());
    clic(r, "optTutti");
    clic(r, "cmdAvanti");
    QVERIFY(r->cmdIndietro->isVisible());

    chiediChiusura(r);
    lasciaScorrere(20);
    QVERIFY(r);
    QCOMPARE(visibili(), QStringList{QStringLiteral("frmRiepiloghi")});
    QVERIFY(r->cmdIndietro->isVisible());

    clic(r, "cmdIndietro");
    chiediChiusura(r);
    lasciaScorrere(20);
    QVERIFY(!r);
    QCOMPARE(visibili(), QStringList{QStringLiteral("frmMenu")});
    QCOMPARE(a.applicazione.terminazioni, 0);
}

void TstChiusura::messaggi_data()
{
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("icona");
    QTest::newRow("senza titolo") << QString() << QStringLiteral("Ok.") << int(msg::Icona::Nessuna);
    QTest::newRow("breve, testo breve") << QStringLiteral("Accesso negato") << QStringLiteral("Password errata.")
                                        << int(msg::Icona::Critica);
    QTest::newRow("lungo, testo breve") << QStringLiteral("Attenzione: formato anno solare non valido")
                                        << QStringLiteral("Indicare l'anno solare utilizzando quattro cifre.")
                                        << int(msg::Icona::Informazione);
    QTest::newRow("lungo, domanda") << QStringLiteral("Controllo impostazioni separatore decimale")
                                    << QStringLiteral("Si desidera impostare la virgola?")
                                    << int(msg::Icona::Domanda);
    QTest::newRow("lungo, a capo") << QStringLiteral("Programma non installato correttamente")
                                   << QStringLiteral("Alcuni file.\r\n\r\nIl programma verrà ora terminato.")
                                   << int(msg::Icona::Esclamazione);
}

// The real message box, as the user meets it: the program's icon, and as
// wide as its title needs in the title bar (the title in bold, and room for
// the icon and the title bar's buttons, each at least as wide as a line of
// the title is high).
void TstChiusura::messaggi()
{
    QFETCH(QString, titolo);
    QFETCH(QString, testo);
    QFETCH(int, icona);
    Ambiente a;
    msg::installa(nullptr);
    frmMenu()->mostra();

    QString titoloMostrato;
    int larghezza = 0;
    QFont carattere;
    QImage iconaBox;
    QVERIFY(guardaBox([&] { msg::mostra(testo, titolo, msg::Icona(icona), msg::Pulsanti::Ok); },
                      [&](QMessageBox *box) {
                          titoloMostrato = box->windowTitle();
                          larghezza = box->width();
                          carattere = box->font();
                          iconaBox = immagine(box->windowIcon());
                      }));

    QCOMPARE(titoloMostrato, titolo.isEmpty() ? QStringLiteral("Quorvale") : titolo);
    QCOMPARE(iconaBox, immagine(disegni::iconaProgramma()));
    QFont grassetto(carattere);
    grassetto.setBold(true);
    const QFontMetrics fm(grassetto);
    const int serve = fm.horizontalAdvance(titoloMostrato) + 4 * fm.height();
    QVERIFY2(larghezza >= serve, qPrintable(QStringLiteral("%1 px wide, the title needs %2").arg(larghezza).arg(serve)));
    QCOMPARE(a.applicazione.terminazioni, 0);
}

// A message that names folders and a command, as the user reads it: at any
// width a line ends only at a blank, never after a slash or a hyphen inside
// a name ("…dei dati /" over "srv/quorvale" reads as two names, "scripts/"
// over "install --data" as a broken command); and Ctrl+C copies the text as
// written, ready to paste into a terminal.
void TstChiusura::nomiInteri()
{
    Ambiente a;
    msg::installa(nullptr);
    frmMenu()->mostra();
    const QString testo = QStringLiteral(
        "La cartella /srv/quorvale/dati-studio, indicata all'avvio come cartella dei dati, non contiene l'archivio "
        "delle password unins000.dll: chi installa il programma esegue scripts/install --data "
        "/srv/quorvale/dati-studio /opt/quorvale, che vi crea l'archivio delle password.");

    QString mostrato;
    QFont carattere;
    QString copiato;
    bool selezionabile = false;
    QVERIFY(guardaBox([&] { msg::mostra(testo, QStringLiteral("Cartella dei dati non valida"), msg::Icona::Critica); },
                      [&](QMessageBox *box) {
                          auto *etichetta = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                          if (!etichetta)
                              return;
                          mostrato = etichetta->text();
                          carattere = etichetta->font();
                          selezionabile = etichetta->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
                          // The whole text selected, as with the mouse, and copied.
                          QGuiApplication::clipboard()->clear();
                          etichetta->setSelection(0, int(mostrato.size()));
                          etichetta->setFocus();
                          QTest::keySequence(etichetta, QKeySequence::Copy);
                          copiato = QGuiApplication::clipboard()->text();
                      }));

    QVERIFY(!mostrato.isEmpty());
    if (selezionabile)
        QCOMPARE(copiato, testo);
    for (int larghezza = 40; larghezza <= 900; larghezza += 2) {
        QTextLayout impaginato(mostrato, carattere);
        QTextOption opzioni;
        opzioni.setWrapMode(QTextOption::WordWrap);
        impaginato.setTextOption(opzioni);
        impaginato.beginLayout();
        for (QTextLine riga = impaginato.createLine(); riga.isValid(); riga = impaginato.createLine()) {
            riga.setLineWidth(larghezza);
            const int fine = riga.textStart() + riga.textLength();
            QVERIFY2(fine >= mostrato.size() || mostrato.at(fine - 1).isSpace(),
                     qPrintable(QStringLiteral("%1 px: a line ends in \"%2\"")
                                    .arg(larghezza)
                                    .arg(mostrato.mid(riga.textStart(), riga.textLength()))));
        }
        impaginato.endLayout();
    }
}

QTEST_MAIN(TstChiusura)
#include "tst_chiusura.moc"
