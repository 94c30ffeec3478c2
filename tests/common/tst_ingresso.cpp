// Every way the user puts text into a box meets the box's typing rule: keys,
// Ctrl+V, Shift+Insert, the context menu's Paste, the middle button, a drop
// and an input method. A paste, a drop or an input method's text is one
// value: all of it goes in, in one change, or nothing does, with one
// message. Text that another window writes stays as written.

#include "ambiente.h"

#include "f24/frmf24_01.h"
#include "ici/frmici.h"
#include "registry/casellanote.h"
#include "registry/frmcalciva.h"
#include "registry/frmesecutori.h"
#include "registry/frmintestatari.h"
#include "reports/frmfindvalori.h"
#include "slips/archivio.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QAction>
#include "common/elenchi.h"
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

// The ways a test puts text into a box. Copia and Sposta are drops offered with the copy or move
// action. Scritto is a direct setText, standing for another window's write. The vie table in
// caselle_data leaves Scritto out, so only the explicit "scritto:" rows use it.
enum class Via { Tasti, CtrlV, ShiftIns, Menu, Centrale, Copia, Sposta, MetodoInput, Scritto };

// Expected warning texts, compared word for word with the last message shown. The cedolarini digit
// boxes use kCifre; the F24 amount box uses kCifreF24, which differs by one word.
const QString kCifre = QStringLiteral("Digitare solo valori numerici.");
const QString kCifreF24 = QStringLiteral("Digitare solo caratteri numerici.");
const QString kPuntoCentesimi =
    QStringLiteral("Utilizzare la virgola (e NON il punto) per esprimere i centesimi di euro.");
const QString kVirgolaUsata = QStringLiteral("La virgola è già stata utilizzata.");

// The message for a character that the data files cannot hold.
QString nonMemorizzabile(const char *carattere, const char *codice)
{
    // The caller gives both the character and its code point, e.g. ("Ω", "U+03A9"), so the
    // expected text never depends on how the code formats code points.
    return QStringLiteral("Il carattere \"%1\" (%2) non può essere memorizzato negli archivi del programma.")
        .arg(QString::fromUtf8(carattere), QLatin1String(codice));
}
QString controlloNonMemorizzabile(const char *codice)
{
    // A control character's message carries only its code, e.g. "U+0081", and not the character
    // itself.
    return QStringLiteral("Il carattere di controllo %1 non può essere memorizzato negli archivi del programma.")
        .arg(QLatin1String(codice));
}

// Maps a window name from the data table to its window. An unknown name returns null, so caselle
// stops at QVERIFY(w).
Finestra *apri(const QString &nome)
{
    Finestra *w = nullptr;
    if (nome == QLatin1String("frmCedolarini")) {
        FrmCedolarini *c = frmCedolarini();
        c->lblFile->setText(QStringLiteral("2009"));
        w = c;
    } else if (nome == QLatin1String("frmF24_01")) {
        w = frmF24_01();
    } else if (nome == QLatin1String("frmIntestatari")) {
        w = frmIntestatari();
    } else if (nome == QLatin1String("frmEsecutori")) {
        w = frmEsecutori();
    } else if (nome == QLatin1String("frmCalcIva")) {
        w = frmCalcIva();
    } else if (nome == QLatin1String("frmSelezione")) {
        w = frmSelezione();
    } else if (nome == QLatin1String("frmICI")) {
        w = frmICI();
    }
    if (!w)
        return nullptr;
    // The window is shown and activated before keys and focus changes reach it. A window that
    // never becomes active only logs a warning; the row goes on and fails, if at all, on its own
    // checks.
    w->mostra();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the window did not become active");
    return w;
}

// Where the mouse and drops act: a scroll area's viewport.
QWidget *superficie(QWidget *box)
{
    if (auto *n = qobject_cast<CasellaNote *>(box))
        return n->viewport();
    // A line edit takes mouse and drop events itself.
    return box;
}

QString testoDi(QWidget *box)
{
    // A note box is read through testoScheda. The table expects its line breaks there as "\r\n":
    // "x\ry" pasted reads back as "x\r\ny".
    if (auto *n = qobject_cast<CasellaNote *>(box))
        return n->testoScheda();
    // Any box that is not a CasellaNote is taken to be a QLineEdit.
    return static_cast<QLineEdit *>(box)->text();
}

void digita(QWidget *box, const QString &testo)
{
    // One key a character, as the keyboard sends it (a character beyond
    // 16 bits as one key).
    for (const char32_t c : QStringView(testo).toUcs4()) {
        // One character a key, even beyond 16 bits: '😀' (U+1F600) goes as one event whose text is
        // a surrogate pair.
        const QString t = QString::fromUcs4(&c, 1);
        // ASCII gets the key code of its upper case, as a keyboard sends it: 'a' gives 0x41,
        // Qt::Key_A, with text "a". Other characters, such as 'ł', get key 0 and travel only in
        // the event's text.
        QKeyEvent giu(QEvent::KeyPress, c < 128 ? int(QChar(char16_t(c)).toUpper().unicode()) : 0,
                      Qt::NoModifier, t);
        QApplication::sendEvent(box, &giu);
        // The release repeats the press's key and text, so the box sees a whole keystroke.
        QKeyEvent su(QEvent::KeyRelease, giu.key(), Qt::NoModifier, t);
        QApplication::sendEvent(box, &su);
    }
}

void incollaDalMenu(QWidget *box)
{
    // A keyboard-style context menu at (2, 2). The menu is then found as the active popup.
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(box, &e);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    // A failed check here returns only from this helper. The test is already marked failed, and
    // the caller's own checks follow.
    QVERIFY(menu);
    QAction *incolla = CasellaTesto::azioneIncolla(menu);
    QVERIFY(incolla);
    // Paste must be enabled, since immetti has just put the text on the clipboard.
    QVERIFY(incolla->isEnabled());
    incolla->trigger();
    // The menu is closed so no popup stays open after the row.
    menu->close();
}

// A drop at the right end of the box; true when the drop was taken, with
// the action it was offered.
bool trascina(QWidget *box, const QString &testo, Qt::DropAction azione)
{
    QWidget *s = superficie(box);
    QMimeData dati;
    dati.setText(testo);
    // Two pixels in from the right edge, halfway down, so a drop lands after any text.
    // selezioneConservata expects "ROMA" followed by the dropped value.
    const QPoint fondo(s->width() - 2, s->height() / 2);
    // Enter, move and drop are sent in that order, as a real drag delivers them.
    QDragEnterEvent entra(fondo, azione, &dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &entra);
    QDragMoveEvent sopra(fondo, azione, &dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &sopra);
    QDropEvent lascia(QPointF(fondo), azione, &dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &lascia);
    // A drop counts as taken only if it was accepted and its action was not changed from the one
    // offered.
    return lascia.isAccepted() && lascia.dropAction() == azione;
}

// Puts the text in; for a drop, whether it was taken.
bool immetti(Ambiente &a, QWidget *box, Via via, const QString &testo)
{
    // Focus first, so key and input-method events reach this box.
    box->setFocus();
    // Clipboard and selection both hold the text. Ctrl+V, Shift+Insert and the menu paste from the
    // clipboard; the middle button pastes the selection.
    a.appunti.appunti = testo;
    a.appunti.selezione = testo;
    switch (via) {
    case Via::Tasti: digita(box, testo); break;
    case Via::CtrlV: QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); break;
    case Via::ShiftIns: QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); break;
    case Via::Menu: incollaDalMenu(box); break;
    case Via::Centrale: {
        QWidget *s = superficie(box);
        // The middle click uses the same point as drops, near the right end.
        QTest::mouseClick(s, Qt::MiddleButton, {}, QPoint(s->width() - 2, s->height() / 2));
        break;
    }
    // Only the two drop ways report a result.
    case Via::Copia: return trascina(box, testo, Qt::CopyAction);
    case Via::Sposta: return trascina(box, testo, Qt::MoveAction);
    case Via::MetodoInput: {
        // Only a commit string, no preedit, so the whole text arrives as one committed value.
        QInputMethodEvent e;
        e.setCommitString(testo);
        QApplication::sendEvent(box, &e);
        break;
    }
    // Scritto writes straight into the line edit. Its rows expect the text exactly as given and no
    // message.
    case Via::Scritto: static_cast<QLineEdit *>(box)->setText(testo); break;
    }
    // Every other way reports false; caselle checks this value only for drops.
    return false;
}

bool trascinamento(Via via) { return via == Via::Copia || via == Via::Sposta; }

// One expected outcome: the box's text, how many messages were shown, and the last one's text.
struct Attesa
{
    // In the generated rows an empty risultato also means a drop is expected to be refused, since
    // preso is !risultato.isEmpty().
    QString risultato;
    int messaggi = 0;
    QString avviso; // the last message
};

// One input tried two ways. Typing refuses character by character and keeps the rest. A value is
// refused whole. "4a6" typed gives "46" and one message; pasted, it gives "" and one message.
struct Caso
{
    const char *nome;
    QString testo;
    Attesa tasti;  // typed, key by key
    Attesa valore; // pasted, dropped or committed, one value
    // When set, the Tasti row is not generated.
    bool soloValore = false; // no keys type it (line breaks, tabs)
};

struct Tipo
{
    const char *nome;
    const char *finestra;
    const char *casella;
    // When set, every Ctrl+V row of this type expects an empty box and one message with this text,
    // whatever the case. So "123" pasted by Ctrl+V into txtNumFab is refused with kCifre.
    QString avvisoCtrlV; // what Ctrl+V meets in a box without control characters
    QList<Caso> casi;
};

} // namespace

// Needed for Via to be a QTest column and to be fetched with QFETCH.
Q_DECLARE_METATYPE(Via)

class TestIngresso : public QObject
{
    Q_OBJECT

private slots:
    void caselle_data();
    void caselle();
    void selezioneConservata_data();
    void selezioneConservata();
    void ricercaIncollata();
    void ricercaLeggibile();
};

void TestIngresso::caselle_data()
{
    QTest::addColumn<QString>("finestra");
    QTest::addColumn<QString>("casella");
    QTest::addColumn<QString>("prima"); // the box's text beforehand, all selected
    QTest::addColumn<Via>("via");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("risultato");
    QTest::addColumn<int>("messaggi");
    QTest::addColumn<QString>("avviso"); // the last message, when any
    QTest::addColumn<bool>("preso");     // a drop: taken with its action

    // 605 characters against the note box's limit: the table expects the first 600 kept, with no
    // message.
    const QString lungo = QString(605, QLatin1Char('n'));
    const QString ommega = nonMemorizzabile("Ω", "U+03A9");
    const QString c81 = controlloNonMemorizzabile("U+0081");
    // Over the limit is cut, not refused: "123456" into txtNumFab becomes "1234" both ways, with 0
    // messages. Full-width digits typed give "12" and three messages, one a refused key; pasted,
    // they give one.
    const QList<Tipo> tipi = {
        {"cifre", "frmCedolarini", "txtNumFab", kCifre,
         {{"accettato", "123", {"123"}, {"123"}},
          {"rifiutato in mezzo", "4a6", {"46", 1, kCifre}, {"", 1, kCifre}},
          {"oltre Windows-1252", QString::fromUtf8("1ł2"), {"12", 1, kCifre}, {"", 1, kCifre}},
          {"a capo e tabulazione", "1\r\n2\t3", {}, {"", 1, kCifre}, true},
          {"oltre il limite", "123456", {"1234"}, {"1234"}}}},
        {"importo", "frmF24_01", "txtDebito", kCifreF24,
         {{"accettato", "12,50", {"12,50"}, {"12,50"}},
          {"rifiutato in mezzo", "1.000,50", {"1000,50", 1, kPuntoCentesimi}, {"", 1, kPuntoCentesimi}},
          {"virgola ripetuta", "12,,5", {"12,5", 1, kVirgolaUsata}, {"", 1, kVirgolaUsata}},
          {"oltre Windows-1252", QString::fromUtf8("12ł"), {"12", 1, kCifreF24}, {"", 1, kCifreF24}},
          {"a capo", "12,50\r\n", {}, {"", 1, kCifreF24}, true},
          {"oltre il limite", "123456789012,50", {"12345678901"}, {"12345678901"}}}},
        {"maiuscole", "frmCedolarini", "txtComune", QString(),
         {{"accettato", "sant'ambrogio", {"SANT'AMBROGIO"}, {"SANT'AMBROGIO"}},
          {"rifiutato in mezzo", QString::fromUtf8("ab\u0081cd"), {"ABCD", 1, c81}, {"", 1, c81}},
          {"oltre Windows-1252", QString::fromUtf8("Ωmega"), {"MEGA", 1, ommega}, {"", 1, ommega}},
          {"a capo e tabulazione", "via roma 1\r\ntorino\tto", {}, {"VIA ROMA 1 TORINO TO"}, true},
          {"a capo da solo", "a\rb\nc", {}, {"A B C"}, true},
          {"oltre il limite", "abcdefghijklmnopqrstuvwxyz0123", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01"},
           {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01"}}}},
        {"note", "frmIntestatari", "txtNot", QString(),
         {{"accettato", QString::fromUtf8("caffè € 5"), {QString::fromUtf8("caffè € 5")},
           {QString::fromUtf8("caffè € 5")}},
          {"rifiutato in mezzo", QString::fromUtf8("ab\u0081cd"), {"abcd", 1, c81}, {"", 1, c81}},
          {"oltre Windows-1252", QString::fromUtf8("Ωmega"), {"mega", 1, ommega}, {"", 1, ommega}},
          {"a capo e tabulazione", "riga 1\r\nriga 2\tfine\nx\ry", {},
           {"riga 1\r\nriga 2\tfine\r\nx\r\ny"}, true},
          {"oltre il limite", lungo, {lungo.left(600)}, {lungo.left(600)}}}},
        // The boxes of the last round.
        {"cifre del totale", "frmCedolarini", "txtCifre", kCifre,
         {{"lettera", "1e9", {"19", 1, kCifre}, {"", 1, kCifre}}}},
        {"cifre del conto", "frmCedolarini", "txtCC", kCifre,
         {{"cifre piene", QString::fromUtf8("12１２３"), {"12", 3, kCifre}, {"", 1, kCifre}}}},
        {"maiuscole dell'esecutore", "frmCedolarini", "txtEsecutore", QString(),
         {{"accenti e simboli", QString::fromUtf8("n° 1 – rossi"), {QString::fromUtf8("N° 1 – ROSSI")},
           {QString::fromUtf8("N° 1 – ROSSI")}},
          {"cinese", QString::fromUtf8("ROMA 北京"), {"ROMA ", 2, nonMemorizzabile("京", "U+4EAC")},
           {"", 1, nonMemorizzabile("北", "U+5317")}},
          {"emoji", QString::fromUtf8("ok😀"), {"OK", 1, nonMemorizzabile("😀", "U+1F600")},
           {"", 1, nonMemorizzabile("😀", "U+1F600")}}}},
        {"CAP", "frmCedolarini", "txtUbiCap", QString(),
         {{"oltre il limite", "1234567a", {"12345"}, {"12345"}}}},
    };
    // The eight ways tried for each case. Scritto has its own rows below.
    const QList<QPair<const char *, Via>> vie = {
        {"tasti", Via::Tasti},       {"Ctrl+V", Via::CtrlV},           {"Maiusc+Ins", Via::ShiftIns},
        {"menu", Via::Menu},         {"tasto centrale", Via::Centrale}, {"trascinato copiando", Via::Copia},
        {"trascinato spostando", Via::Sposta}, {"metodo di input", Via::MetodoInput}};
    // One row for each type, case and way, named like "cifre / accettato / Ctrl+V".
    for (const Tipo &t : tipi) {
        for (const Caso &c : t.casi) {
            for (const auto &[nomeVia, via] : vie) {
                if (via == Via::Tasti && c.soloValore)
                    continue;
                // Typing expects the case's tasti outcome; every other way expects its valore
                // outcome, unless the Ctrl+V override below applies.
                Attesa a = via == Via::Tasti ? c.tasti : c.valore;
                if (via == Via::CtrlV && !t.avvisoCtrlV.isEmpty())
                    a = {QString(), 1, t.avvisoCtrlV};
                QTest::addRow("%s / %s / %s", t.nome, c.nome, nomeVia)
                    << t.finestra << t.casella << QString() << via << c.testo << a.risultato << a.messaggi
                    << a.avviso << !a.risultato.isEmpty();
            }
        }
    }

    // Pure digits pasted into the number boxes of every window go in.
    const QList<std::tuple<const char *, const char *, const char *, const char *>> cifre = {
        {"frmCedolarini", "txtCC", "", "12345678"},       {"frmCedolarini", "txtCifre", "", "12345678"},
        {"frmCedolarini", "txtTerreni", "", "1234567"},   {"frmIntestatari", "txtCC", "", "12345678"},
        {"frmIntestatari", "txtIva", "", "12345678"},     {"frmEsecutori", "txtTerreni", "", "1234567"},
        {"frmCalcIva", "txtIva", "", "12345678"},         {"frmSelezione", "txtAnno", "", "1234"},
        {"frmICI", "txtRendita", "0,00", "12345678"},     {"frmF24_01", "txtNumImm", "", "123"},
        {"frmF24_01", "txtDebito", "0,00", "12345678"},
    };
    // Only the menu and Shift+Insert are tried here, since Ctrl+V in the digit boxes meets
    // avvisoCtrlV. The paste is always "12345678", cut to each box's limit: txtTerreni keeps
    // "1234567" and txtAnno "1234". "0,00" in an amount box is selected and replaced.
    for (const auto &[finestra, casella, prima, risultato] : cifre)
        for (const auto &[nomeVia, via] : {std::pair{"menu", Via::Menu}, std::pair{"Maiusc+Ins", Via::ShiftIns}})
            QTest::addRow("cifre incollate in %s.%s / %s", finestra, casella, nomeVia)
                << finestra << casella << prima << via << "12345678" << risultato << 0 << QString() << false;
    // A refused figure dropped on an amount leaves it as it was.
    QTest::newRow("rendita, migliaia col punto / trascinato")
        << "frmICI" << "txtRendita" << "0,00" << Via::Copia << "1.000,50" << "0,00" << 1 << kPuntoCentesimi << false;

    // Another window's write is not typing.
    QTest::newRow("scritto: cifre") << "frmCedolarini" << "txtCifre" << QString() << Via::Scritto << "1e9" << "1e9"
                                    << 0 << QString() << false;
    // Text longer than the CAP box takes stays whole when written directly.
    QTest::newRow("scritto: oltre il limite") << "frmCedolarini" << "txtUbiCap" << QString() << Via::Scritto
                                              << "1234567a" << "1234567a" << 0 << QString() << false;
    // Lower case written directly is not turned to upper case.
    QTest::newRow("scritto: minuscole") << "frmCedolarini" << "txtEsecutore" << QString() << Via::Scritto << "rossi"
                                        << "rossi" << 0 << QString() << false;
    // A control character written directly stays in the box.
    QTest::newRow("scritto: carattere di controllo")
        << "frmCedolarini" << "txtComune" << QString() << Via::Scritto << QString::fromUtf8("a\u0081")
        << QString::fromUtf8("a\u0081") << 0 << QString() << false;
}

void TestIngresso::caselle()
{
    QFETCH(QString, finestra);
    QFETCH(QString, casella);
    QFETCH(QString, prima);
    QFETCH(Via, via);
    QFETCH(QString, testo);
    QFETCH(QString, risultato);
    QFETCH(int, messaggi);
    QFETCH(QString, avviso);
    QFETCH(bool, preso);
    Ambiente a;
    Finestra *w = apri(finestra);
    QVERIFY(w);
    auto *box = w->findChild<QWidget *>(casella);
    QVERIFY(box);
    // A note box starts empty. A line edit gets prima, all selected, so a paste replaces it.
    if (auto *n = qobject_cast<CasellaNote *>(box)) {
        n->clear();
    } else {
        auto *l = qobject_cast<QLineEdit *>(box);
        l->setText(prima);
        l->selectAll();
    }
    box->setFocus();
    // Reset after the setup, so only messages raised by immetti are counted.
    a.messaggi.azzera();

    const bool trascinato = immetti(a, box, via, testo);
    QCOMPARE(testoDi(box), risultato);
    QCOMPARE(a.messaggi.mostrati.size(), messaggi);
    if (messaggi > 0) {
        QCOMPARE(a.messaggi.ultimo().testo, avviso);
        // Every expected warning is shown without a beep.
        QCOMPARE(a.messaggi.ultimo().beep, false);
    }
    // Whether a drop was taken is checked only for the two drop ways.
    if (trascinamento(via))
        QCOMPARE(trascinato, preso);
}

// Ways that deliver one value and can replace the selection. Typing, the middle button and a
// copying drop are not tried here.
void TestIngresso::selezioneConservata_data()
{
    QTest::addColumn<Via>("via");
    QTest::newRow("Ctrl+V") << Via::CtrlV;
    QTest::newRow("Maiusc+Ins") << Via::ShiftIns;
    QTest::newRow("menu") << Via::Menu;
    QTest::newRow("metodo di input") << Via::MetodoInput;
    QTest::newRow("trascinato spostando") << Via::Sposta;
}

// A refused value leaves the box's text and selection as they were, and
// a value accepted replaces the selection.
void TestIngresso::selezioneConservata()
{
    QFETCH(Via, via);
    Ambiente a;
    auto *c = static_cast<FrmCedolarini *>(apri(QStringLiteral("frmCedolarini")));
    QVERIFY(c);
    c->txtComune->setText(QStringLiteral("ROMA"));
    c->txtComune->setFocus();
    c->txtComune->selectAll();
    // The 'ł' makes the whole value refused, so a drop reports false and the box keeps "ROMA"
    // selected.
    QVERIFY(!immetti(a, c->txtComune, via, QString::fromUtf8("sant'ambrogio ł x")));
    QCOMPARE(c->txtComune->text(), QStringLiteral("ROMA"));
    QCOMPARE(c->txtComune->selectedText(), QStringLiteral("ROMA"));
    QCOMPARE(a.messaggi.mostrati.size(), 1);
    // The message names the refused character, 'ł' (U+0142).
    QCOMPARE(a.messaggi.ultimo().testo, nonMemorizzabile("ł", "U+0142"));
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione: carattere non valido"));
    QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);

    // The same box, now with a value it accepts. The messages are not reset.
    const bool preso = immetti(a, c->txtComune, via, QStringLiteral("sant'ambrogio"));
    // A drop goes where it falls, after the text; a paste replaces the selection.
    QCOMPARE(c->txtComune->text(),
             trascinamento(via) ? QStringLiteral("ROMASANT'AMBROGIO") : QStringLiteral("SANT'AMBROGIO"));
    QCOMPARE(preso, trascinamento(via));
    // Still one message: the accepted value adds none.
    QCOMPARE(a.messaggi.mostrati.size(), 1);
}

// A long paste into the slip search box is one change: the list is
// filtered once, and the line it begins is selected.
void TestIngresso::ricercaIncollata()
{
    Ambiente a;
    SchedaCedolarino s;
    // One slip for 35,00, so the search list starts with one line.
    s.imposta(QStringLiteral("CC"), QStringLiteral("300"));
    s.imposta(QStringLiteral("Cifre"), QStringLiteral("35"));
    s.imposta(QStringLiteral("CentCifra"), QStringLiteral("00"));
    s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("COMUNE DI ROMA"));
    s.imposta(QStringLiteral("Esecutore"), QStringLiteral("ROSSI MARIO"));
    a.scrivi(QStringLiteral("2009.ccp"), s.codifica());
    frmCedolarini()->lblFile->setText(QStringLiteral("2009"));
    FrmFindValori *w = frmFindValori();
    w->mostra();
    QCOMPARE(w->List1->count(), 1);
    // Counts textChanged to show that a paste is a single change.
    QSignalSpy cambi(w->Text1, &QLineEdit::textChanged);

    immetti(a, w->Text1, Via::Menu, QStringLiteral("35,00 euro su c/c"));
    QCOMPARE(cambi.size(), 1);
    QCOMPARE(w->List1->rigaSelezionata(), 0);
    QVERIFY(w->lblClick->isVisible());

    w->Text1->clear();
    // clear() also emits textChanged, so the spy is reset after it.
    cambi.clear();
    // 11 characters and then 10000 more: 10011 in all.
    const QString lungo = QStringLiteral("35,00 euro ") + QString(10000, QLatin1Char('x'));
    immetti(a, w->Text1, Via::ShiftIns, lungo);
    // All of the long paste goes in, in one change, with no warning. No line is selected (-1) and
    // lblClick is hidden.
    QCOMPARE(w->Text1->text(), lungo);
    QCOMPARE(cambi.size(), 1);
    QCOMPARE(w->List1->rigaSelezionata(), -1);
    QVERIFY(!w->lblClick->isVisible());
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

// What is typed into the search box shows on the black window: the box
// holds ink that stands out from its ground.
void TestIngresso::ricercaLeggibile()
{
    Ambiente a;
    frmCedolarini()->lblFile->setText(QStringLiteral("2009"));
    FrmFindValori *w = frmFindValori();
    w->mostra();
    const auto contrasto = [w] {
        // The box as drawn on screen, read back as an image.
        const QImage img = w->Text1->grab().toImage();
        int minimo = 255, massimo = 0;
        // A 4-pixel border is left out, so the frame is not counted as text or ground.
        for (int y = 4; y < img.height() - 4; ++y) {
            for (int x = 4; x < img.width() - 4; ++x) {
                const int l = qGray(img.pixel(x, y));
                minimo = qMin(minimo, l);
                massimo = qMax(massimo, l);
            }
        }
        // The spread between the darkest and lightest gray levels, 0 to 255.
        return massimo - minimo;
    };
    QTest::keyClicks(w->Text1, QStringLiteral("ROSSI"));
    // Over 128 means the typed text differs from its ground by more than half of the gray range.
    QVERIFY2(contrasto() > 128, qPrintable(QString::number(contrasto())));
}

QTEST_MAIN(TestIngresso)
#include "tst_ingresso.moc"
