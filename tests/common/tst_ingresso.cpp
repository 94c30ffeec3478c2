// Every way the user puts text into a box meets the box's typing rule: keys,
// Ctrl+V, Shift+Insert, the context menu's Paste and a drop. Text that
// another window writes stays as written.

#include "ambiente.h"

#include "f24/frmf24_01.h"
#include "slips/frmcedolarini.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

namespace {

enum class Via { Tasti, CtrlV, ShiftIns, Menu, Trascina, Scritto };

const QString kCifre = QStringLiteral("Digitare solo valori numerici.");
const QString kCifreF24 = QStringLiteral("Digitare solo caratteri numerici.");

void digita(QWidget *box, const QString &testo)
{
    // One key a character, as the keyboard sends it (a character beyond
    // 16 bits as one key).
    for (const char32_t c : QStringView(testo).toUcs4()) {
        const QString t = QString::fromUcs4(&c, 1);
        QKeyEvent giu(QEvent::KeyPress, c < 128 ? int(QChar(char16_t(c)).toUpper().unicode()) : 0,
                      Qt::NoModifier, t);
        QApplication::sendEvent(box, &giu);
        QKeyEvent su(QEvent::KeyRelease, giu.key(), Qt::NoModifier, t);
        QApplication::sendEvent(box, &su);
    }
}

void incollaDalMenu(CasellaTesto *box)
{
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(box, &e);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *incolla = CasellaTesto::azioneIncolla(menu);
    QVERIFY(incolla);
    QVERIFY(incolla->isEnabled());
    incolla->trigger();
    menu->close();
}

void trascina(CasellaTesto *box, const QString &testo)
{
    QMimeData dati;
    dati.setText(testo);
    const QPointF fondo(box->width() - 2, box->height() / 2.0);
    QDragEnterEvent entra(fondo.toPoint(), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &entra);
    QDropEvent lascia(fondo, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &lascia);
}

void immetti(CasellaTesto *box, Via via, const QString &testo)
{
    box->setFocus();
    if (via != Via::Tasti && via != Via::Trascina && via != Via::Scritto)
        QApplication::clipboard()->setText(testo);
    switch (via) {
    case Via::Tasti: digita(box, testo); break;
    case Via::CtrlV: QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); break;
    case Via::ShiftIns: QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); break;
    case Via::Menu: incollaDalMenu(box); break;
    case Via::Trascina: trascina(box, testo); break;
    case Via::Scritto: box->setText(testo); break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Via)

class TestIngresso : public QObject
{
    Q_OBJECT

private slots:
    void caselle_data();
    void caselle();
};

void TestIngresso::caselle_data()
{
    QTest::addColumn<QString>("casella");
    QTest::addColumn<Via>("via");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("risultato");
    QTest::addColumn<QString>("avviso"); // the one warning shown, or none

    const QList<QPair<const char *, Via>> vie = {{"tasti", Via::Tasti},       {"Ctrl+V", Via::CtrlV},
                                                 {"Maiusc+Ins", Via::ShiftIns}, {"menu", Via::Menu},
                                                 {"trascinato", Via::Trascina}};
    const auto riga = [](const char *caso, const char *via) { return QByteArray(caso) + " / " + via; };
    const QString cinese = QString::fromUtf8("ROMA 北京");
    const QString emoji = QString::fromUtf8("ok😀");
    const QString larghe = QString::fromUtf8("１２３");
    for (const auto &[nome, via] : vie) {
        const bool incolla = via != Via::Tasti && via != Via::Trascina;
        // Digits: pasting is Ctrl+V, which the digit rule refuses; a drop is
        // typed and stops at the first refused character.
        QTest::newRow(riga("cifre con lettera", nome))
            << "txtCifre" << via << "1e9"
            << (incolla ? QString() : via == Via::Tasti ? QStringLiteral("19") : QStringLiteral("1")) << kCifre;
        QTest::newRow(riga("cifre piene", nome))
            << "txtCC" << via << QString::fromUtf8("12") + larghe << (incolla ? QString() : QStringLiteral("12"))
            << kCifre;
        // Amounts with the decimal comma (F24).
        QTest::newRow(riga("importo", nome))
            << "txtDebito" << via << "12,50" << (incolla ? QString() : QStringLiteral("12,50"))
            << (incolla ? kCifreF24 : QString());
        // Capitals, the typing limit, and characters the file cannot hold.
        QTest::newRow(riga("maiuscole", nome))
            << "txtEsecutore" << via << QString::fromUtf8("n° 1 – rossi") << QString::fromUtf8("N° 1 – ROSSI")
            << QString();
        QTest::newRow(riga("limite", nome)) << "txtUbiCap" << via << "1234567a" << "12345" << QString();
        QTest::newRow(riga("cinese", nome)) << "txtEsecutore" << via << cinese << "ROMA " << QString();
        QTest::newRow(riga("emoji", nome)) << "txtEsecutore" << via << emoji << "OK" << QString();
    }
    // Another window's write is not typing.
    QTest::newRow("scritto: cifre") << "txtCifre" << Via::Scritto << "1e9" << "1e9" << QString();
    QTest::newRow("scritto: oltre il limite") << "txtUbiCap" << Via::Scritto << "1234567a" << "1234567a" << QString();
    QTest::newRow("scritto: minuscole") << "txtEsecutore" << Via::Scritto << "rossi" << "rossi" << QString();
}

void TestIngresso::caselle()
{
    QFETCH(QString, casella);
    QFETCH(Via, via);
    QFETCH(QString, testo);
    QFETCH(QString, risultato);
    QFETCH(QString, avviso);
    Ambiente a;
    Finestra *w = nullptr;
    if (casella == QLatin1String("txtDebito")) {
        w = frmF24_01();
    } else {
        FrmCedolarini *c = frmCedolarini();
        c->lblFile->setText(QStringLiteral("2009"));
        w = c;
    }
    w->mostra();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *box = w->findChild<CasellaTesto *>(casella);
    QVERIFY(box);
    box->clear();
    immetti(box, via, testo);
    QCOMPARE(box->text(), risultato);
    if (avviso.isEmpty()) {
        QVERIFY(a.messaggi.mostrati.isEmpty());
    } else {
        QCOMPARE(a.messaggi.mostrati.size(), via == Via::Tasti ? qsizetype(testo.size() - risultato.size()) : 1);
        QCOMPARE(a.messaggi.ultimo().testo, avviso);
    }
}

QTEST_MAIN(TestIngresso)
#include "tst_ingresso.moc"
