#include "ambiente.h"
#include "guidata.h"

#include "file/nomefile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The backup and restore pages show the folder or the file chosen whole, as
// the user sees it: a short path on one line in the label's own place; a
// longer one over lines that end after its slashes, the label grown inside
// its frame; one longer still with the frame and the page grown beneath it
// and kept on the screen; the page back to its own size and place for a
// short path; and the copy made with exactly the folder or file chosen.

using backup::Archivio;

namespace {

enum class Posto { Proprio, Cornice, Pagina };

// A screen as low as a small laptop's: a page grown for a long path goes up
// to stay on it.
constexpr char kSchermo[] = R"({"screens": [{"name": "basso", "x": 0, "y": 0, "width": 1024, "height": 640}]})";

const QString kIntestatari = QStringLiteral("Intestatari.idb");

// A folder under base as a firm's folders are named, with blanks, hyphens,
// a dash between two years and digits after a slash, made as long as
// lunghezza at least; nome, when given, is the first of its names.
QString cartellaLunga(const QString &base, int lunghezza, const QString &nome)
{
    static const QStringList nomi = {
        QStringLiteral("studio associato rossi-bianchi"), QStringLiteral("archivio pratiche ICI"),
        QStringLiteral("2023–2024"), QStringLiteral("contribuenti provincia di reggio-emilia"),
        QStringLiteral("condominio via garibaldi 17a, scala b"), QStringLiteral("copie di sicurezza")};
    QString percorso = base;
    if (!nome.isEmpty())
        percorso += QLatin1Char('/') + nome;
    for (int i = 0; percorso.size() < lunghezza; ++i)
        percorso += QLatin1Char('/') + nomi.at(i % nomi.size());
    QDir().mkpath(percorso);
    return percorso;
}

// The path as written of what the label shows: without what was added to
// place the ends of its lines, each no-break space that shows one of its
// blanks as that blank.
QString senzaAggiunti(QString testo)
{
    return testo.remove(QChar(0x2060)).remove(QChar(0x200B)).remove(QChar::LineSeparator)
        .replace(QChar(QChar::Nbsp), QLatin1Char(' '));
}

// The page's controls whose places a path may change, after the page itself
// (0, where it is on the screen): the label (1), its frame (2), the panel (3)
// and what lies beneath.
const char *const kControlli[] = {"lblCartella", "fraPath", "picContainer", "Line1", "Line2", "Line3", "Line4",
                                  "cmdEffettua", "imgMano02", "cmdIndietro", "cmdEsci"};

QList<QRect> posti(QWidget *pagina)
{
    QList<QRect> p{pagina->frameGeometry()};
    for (const char *nome : kControlli)
        p << figlio(pagina, nome)->geometry();
    return p;
}

// Every character drawn where the label's layout puts it: ink in each
// line's place and nowhere else in the label.
void inchiostroNelleRighe(EtichettaPercorso *etichetta, const QList<EtichettaPercorso::Riga> &righe)
{
    auto *cornice = etichetta->parentWidget();
    const QImage immagine = cornice->grab().toImage();
    QCOMPARE(immagine.size(), cornice->size());
    const QRect area(etichetta->mapTo(cornice, QPoint(0, 0)), etichetta->size());
    QList<QRect> luoghi;
    for (const EtichettaPercorso::Riga &r : righe)
        luoghi << r.posto.toAlignedRect().adjusted(-1, -1, 1, 1).translated(area.topLeft());
    QList<bool> scritta(luoghi.size(), false);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The label's dark red on the frame's white.
            if (qGreen(immagine.pixel(x, y)) >= 128)
                continue;
            int i = 0;
            while (i < luoghi.size() && !luoghi.at(i).contains(x, y))
                ++i;
            QVERIFY2(i < luoghi.size(), qPrintable(QStringLiteral("ink at %1,%2 outside every line").arg(x).arg(y)));
            scritta[i] = true;
        }
    }
    for (int i = 0; i < scritta.size(); ++i)
        QVERIFY2(scritta.at(i), qPrintable(QStringLiteral("nothing drawn of line %1: \"%2\"")
                                               .arg(i)
                                               .arg(senzaAggiunti(righe.at(i).testo))));
}

// The path in the label, whole, as the user sees it (a name that is no
// plain text as the shell writes it); a line may end inside oltre, a name
// wider than a line, after any character.
void percorsoMostrato(QWidget *pagina, const QString &scelta, Posto atteso, const QList<QRect> &propri,
                      const QString &oltre = QString())
{
    auto *etichetta = figlio<EtichettaPercorso>(pagina, "lblCartella");
    auto *cornice = figlio<QGroupBox>(pagina, "fraPath");
    QVERIFY(etichetta && cornice);
    const QString percorso = nomefile::mostrato(scelta);
    QCOMPARE(etichetta->text(), percorso);
    const qsizetype da = oltre.isEmpty() ? -1 : percorso.indexOf(oltre);
    const qsizetype a = oltre.isEmpty() ? -1 : da + oltre.size();
    const QList<EtichettaPercorso::Riga> righe = etichetta->righe();
    QVERIFY(!righe.isEmpty());

    // Every line inside the label, the label inside its frame's border.
    const QRectF area = etichetta->contentsRect();
    QString mostrato;
    QList<qsizetype> inizi;
    for (const EtichettaPercorso::Riga &r : righe) {
        QVERIFY2(r.posto.left() >= area.left() - 0.5 && r.posto.right() <= area.right() + 0.5
                     && r.posto.top() >= area.top() - 0.5 && r.posto.bottom() <= area.bottom() + 0.5,
                 qPrintable(QStringLiteral("the line \"%1\" at %2,%3 %4x%5 in a label %6x%7")
                                .arg(senzaAggiunti(r.testo))
                                .arg(r.posto.x()).arg(r.posto.y()).arg(r.posto.width()).arg(r.posto.height())
                                .arg(etichetta->width()).arg(etichetta->height())));
        inizi << senzaAggiunti(mostrato).size();
        mostrato += r.testo;
    }
    QCOMPARE(senzaAggiunti(mostrato), percorso);
    QVERIFY(cornice->rect().adjusted(1, 1, -1, -1).contains(etichetta->geometry()));

    // The lines end after a slash, or inside the name no line can hold.
    for (qsizetype inizio : inizi.mid(1))
        QVERIFY2(percorso.at(inizio - 1) == QLatin1Char('/') || (inizio > da && inizio < a),
                 qPrintable(QStringLiteral("a line ends after \"%1\"").arg(percorso.left(inizio))));
    QCOMPARE(righe.size() == 1, atteso == Posto::Proprio);

    // The rest of the page beneath the frame, as far as the path needs.
    const QList<QRect> ora = posti(pagina);
    const int crescita = ora.at(2).height() - propri.at(2).height();
    switch (atteso) {
    case Posto::Proprio:
        QCOMPARE(ora, propri);
        break;
    case Posto::Cornice:
        QVERIFY(ora.at(1).height() > propri.at(1).height());
        QCOMPARE(ora.mid(2), propri.mid(2));
        QCOMPARE(ora.at(0), propri.at(0));
        break;
    case Posto::Pagina: {
        QVERIFY(crescita > 0);
        QCOMPARE(ora.at(0).height(), propri.at(0).height() + crescita);
        // Up from its place only as far as its screen needs.
        const QRect area = pagina->screen()->availableGeometry();
        QCOMPARE(ora.at(0).top(),
                 qMax(area.top(), qMin(propri.at(0).top(), area.bottom() + 1 - ora.at(0).height())));
        QCOMPARE(ora.at(3).height(), propri.at(3).height() + crescita);
        for (int i = 4; i < ora.size(); ++i)
            QCOMPARE(ora.at(i), propri.at(i).translated(0, crescita));
        break;
    }
    }
    auto *contenitore = figlio(pagina, "picContainer");
    QVERIFY(cornice->geometry().bottom() < figlio(pagina, "Line1")->y());
    QVERIFY(contenitore->rect().contains(figlio(pagina, "cmdEffettua")->geometry()));
    for (const char *nome : {"cmdIndietro", "cmdEsci"})
        QVERIFY(figlio(pagina, nome)->y() > contenitore->geometry().bottom()
                && pagina->rect().contains(figlio(pagina, nome)->geometry()));
    QVERIFY(pagina->screen()->availableGeometry().contains(pagina->frameGeometry()));

    inchiostroNelleRighe(etichetta, righe);
}

} // namespace

Q_DECLARE_METATYPE(Posto)

class TestPercorsi : public QObject
{
    Q_OBJECT

private slots:
    void percorsoIntero_data();
    void percorsoIntero();
};

void TestPercorsi::percorsoIntero_data()
{
    QTest::addColumn<bool>("ripristino");
    QTest::addColumn<int>("lunghezza");
    QTest::addColumn<QString>("nome");  // the first name under the test's folder
    QTest::addColumn<bool>("oltre");    // a name wider than a line
    QTest::addColumn<Posto>("posto");

    const QString lungo = QStringLiteral("archivio-") + QString(150, QLatin1Char('x'));
    QTest::newRow("backup, breve") << false << 0 << "" << false << Posto::Proprio;
    // As in the report: a folder of about 170 characters needs three lines.
    QTest::newRow("backup, tre righe") << false << 170 << "" << false << Posto::Cornice;
    QTest::newRow("backup, nome più largo della riga") << false << 0 << lungo << true << Posto::Cornice;
    // Shown as the shell writes it; the copy goes into the folder itself.
    QTest::newRow("backup, a capo nel nome") << false << 0 << "copie\nvecchie" << false << Posto::Proprio;
    QTest::newRow("backup, la pagina cresce") << false << 600 << "" << false << Posto::Pagina;
    QTest::newRow("ripristino, tre righe") << true << 170 << "" << false << Posto::Cornice;
    QTest::newRow("ripristino, la pagina cresce") << true << 600 << "" << false << Posto::Pagina;
}

// The folder or file chosen; then a short one; then the first again, which
// the copy uses.
void TestPercorsi::percorsoIntero()
{
    QFETCH(bool, ripristino);
    QFETCH(int, lunghezza);
    QFETCH(QString, nome);
    QFETCH(bool, oltre);
    QFETCH(Posto, posto);
    Ambiente a;
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString cartella = cartellaLunga(base.path(), lunghezza, nome);
    const QString breve = base.filePath(QStringLiteral("copie"));
    QDir().mkpath(breve);
    const QString copia = backup::nomeCopia(Archivio::Intestatari, QString(), QDate::currentDate());
    const QByteArray vivo(849, 'v');
    const QByteArray salvata = copiaProva(Archivio::Intestatari, 2);
    a.scrivi(kIntestatari, vivo);
    QString scelta = cartella, sceltaBreve = breve;
    if (ripristino) {
        // Two copies told apart, the live file replaced on Yes.
        scelta = cartella + QLatin1Char('/') + copia;
        sceltaBreve = breve + QLatin1Char('/') + copia;
        const QList<QPair<QString, QByteArray>> copie{{scelta, salvata},
                                                      {sceltaBreve, copiaProva(Archivio::Intestatari, 1)}};
        for (const auto &[nome, dati] : copie) {
            QFile file(nome);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(dati) == dati.size() && file.flush());
        }
        a.messaggi.accoda(msg::Risposta::Si);
    }
    a.scelte.percorsi = {scelta, sceltaBreve, scelta};

    Copione copione;
    copione.poi(QStringLiteral("frmBakClientiIN"),
                [&](QWidget *w) {
                    scegli(w, ripristino ? "optRipDDT" : "optBakDDT");
                    clic(w, "cmdAvanti");
                })
        .poi(ripristino ? QStringLiteral("frmRipClientiIN01") : QStringLiteral("frmBakClientiIN01"),
             [&](QWidget *w) {
                 const QList<QRect> propri = posti(w);
                 clic(w, "cmdSelect");
                 percorsoMostrato(w, scelta, posto, propri, oltre ? nome : QString());
                 if (QTest::currentTestFailed())
                     return clic(w, "cmdEsci");
                 // A short one: the page as it was.
                 clic(w, "cmdSelect");
                 percorsoMostrato(w, sceltaBreve, Posto::Proprio, propri);
                 if (QTest::currentTestFailed())
                     return clic(w, "cmdEsci");
                 clic(w, "cmdSelect");
                 percorsoMostrato(w, scelta, posto, propri, oltre ? nome : QString());
                 if (QTest::currentTestFailed())
                     return clic(w, "cmdEsci");
                 clic(w, "cmdEffettua");
                 // A copy that fails leaves the page up.
                 if (w->isVisible())
                     clic(w, "cmdEsci");
             });
    copione.avvia();
    frmBakClientiIN()->mostraModale();
    QVERIFY(copione.finito());
    if (QTest::currentTestFailed())
        return;

    // The copy made with exactly what was chosen.
    QCOMPARE(a.messaggi.ultimo().titolo,
             ripristino ? QStringLiteral("Ripristino terminato") : QStringLiteral("Salvataggio terminato"));
    if (ripristino) {
        QCOMPARE(a.leggi(kIntestatari), salvata);
    } else {
        QFile fatta(cartella + QLatin1Char('/') + copia);
        QVERIFY(fatta.open(QIODevice::ReadOnly));
        QCOMPARE(fatta.readAll(), vivo);
        QCOMPARE(QDir(breve).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

int main(int argc, char **argv)
{
    // The platform's one screen, set before the application starts.
    QTemporaryDir cartella;
    QFile configurazione(cartella.filePath(QStringLiteral("schermo.json")));
    if (!cartella.isValid() || !configurazione.open(QIODevice::WriteOnly)
        || configurazione.write(kSchermo) != qint64(sizeof kSchermo - 1) || !configurazione.flush()) {
        std::fprintf(stderr, "tst_percorsi: the screen's file could not be written in %s\n", qPrintable(cartella.path()));
        return 1;
    }
    configurazione.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(configurazione.fileName()));
    QApplication app(argc, argv);
    TestPercorsi prova;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prova, argc, argv);
}

#include "tst_percorsi.moc"
