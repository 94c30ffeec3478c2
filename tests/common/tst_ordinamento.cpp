#include "common/ansi.h"
#include "common/elenchi.h"
#include "reports/riepilogo.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <algorithm>

namespace {

// The order the lists keep, worked out pair by pair: the user's locale
// (Italian for C), case ignored, numbers as text, punctuation counted;
// lines that compare equal keep their order.
QStringList ordinateAPasso(QStringList righe)
{
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Italian, QLocale::Italy);
    QCollator c(locale);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    std::stable_sort(righe.begin(), righe.end(),
                     [&c](const QString &a, const QString &b) { return c.compare(a, b) < 0; });
    return righe;
}

// Names that collate alike in many ways (case, repeats), accented letters,
// punctuation, blanks and numbers, in a shuffled order.
QStringList nomiMescolati(int quanti)
{
    static const char *const nomi[] = {"Rossi Mario", "ROSSI MARIO", "rossi mario", "Àlfa", "alfa", "ALFA",
                                       "Èrcole", "ercole", "d'Angelo", "D'ANGELO", "de luca", "De Luca",
                                       "DE-LUCA", "", " ", "Zeta 10", "zeta 9", "Zeta  9", "1abc", "_x",
                                       "Müller", "MULLER", "perché", "PERCHE", "é", "E", "e"};
    QRandomGenerator caso(13);
    QStringList r;
    for (int i = 0; i < quanti; ++i) {
        const int k = caso.bounded(int(std::size(nomi)) + 40);
        r << (k < int(std::size(nomi)) ? QString::fromUtf8(nomi[k])
                                       : QStringLiteral("Via %1 n. %2").arg(caso.bounded(300)).arg(k));
    }
    return r;
}

} // namespace

class TestOrdinamento : public QObject
{
    Q_OBJECT

private slots:
    // A long list (its sort keys made by several threads) sorts exactly as
    // the lines compare pair by pair, equal lines in their first order.
    void listaLungaComeAPasso()
    {
        for (int quanti : {5, 20000}) {
            const QStringList righe = nomiMescolati(quanti);
            QStringList ordinate = righe;
            elenchi::OrdinaRighe(ordinate);
            QCOMPARE(ordinate, ordinateAPasso(righe));
        }
    }

    // Each name once whatever its case: of the names alike but for case,
    // the first in the sorted order stays (so, among equals, the first met).
    // Every character of the code page alone and in capitals among them:
    // the archive's bytes are told apart as toLower tells their texts.
    void nomiUniciComeAPasso()
    {
        QStringList nomi = nomiMescolati(20000);
        for (int b = 1; b < 256; ++b) {
            const QString c = ansi::decodifica(QByteArray(1, char(b)));
            for (const QString &n : {c.toUpper(), c})
                if (ansi::decodifica(ansi::codifica(n)) == n)
                    nomi << n;
        }
        QStringList attesi;
        QSet<QString> visti;
        for (const QString &n : ordinateAPasso(nomi)) {
            if (!visti.contains(n.toLower())) {
                visti.insert(n.toLower());
                attesi << n;
            }
        }
        QCOMPARE(riepilogo::nomiUnici(nomi), attesi);
        QCOMPARE(riepilogo::nomiUnici({"rossi", "ROSSI", "Bianchi", "rossi", "BIANCHI"}),
                 (QStringList{"Bianchi", "rossi"}));

        // The same kept as an archive's bytes while it is read (little room
        // made at first: the block grows on the way).
        riepilogo::Nomi compatti(4, 16);
        for (const QString &n : nomi)
            compatti.aggiungi(ansi::codifica(n));
        QCOMPARE(compatti.unici(), attesi);
    }

    // Compact lines sort as their texts do.
    void righeCompatteComeTesti()
    {
        const QStringList righe = nomiMescolati(20000);
        const elenchi::RigheCompatte compatte = elenchi::RigheCompatte::da(righe);
        QStringList ordinate;
        for (quint32 i : elenchi::OrdineRighe(compatte))
            ordinate << compatte.testo(i);
        QCOMPARE(ordinate, ordinateAPasso(righe));
    }
};

QTEST_GUILESS_MAIN(TestOrdinamento)
#include "tst_ordinamento.moc"
