/*
 * Checks, within a test, that a message box shows its text whole and inside its label, box and
 * screen, and reports where its wrapped lines begin. posizioniScritte maps each character shown to
 * its offset in the text as written. righeMostrate renders the box, reads the label's text
 * document, checks each line's width and bottom against the label, and maps every line start
 * through that table. When a check fails, the lambda returns early, so the list may be empty or
 * partial while the test is marked failed.
 */
#include "righebox.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWindow>

// For "a", U+2060, "b" this gives 0, 1, 1, 2: the joiner shares the place of the "b" after it, and
// the last entry is the written length.
QList<qsizetype> posizioniScritte(const QString &mostrato)
{
    QList<qsizetype> pos;
    qsizetype scritto = 0;
    for (QChar c : mostrato) {
        pos << scritto;
        if (c != QChar(0x2060) && c != QChar(0x200B))
            ++scritto;
    }
    pos << scritto;
    return pos;
}

QList<qsizetype> righeMostrate(QMessageBox *box, const QString &testo)
{
    QList<qsizetype> inizi;
    const auto *etichetta = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    // QVERIFY and QCOMPARE return on failure, which only a void function allows, so the checks run
    // inside a lambda while the outer function still returns its list.
    [&] {
        QVERIFY(etichetta);
        const QRect area = box->screen()->availableGeometry();
        const QRect testoSulloSchermo(etichetta->mapToGlobal(QPoint(0, 0)), etichetta->size());
        QVERIFY2(area.contains(testoSulloSchermo),
                 qPrintable(QStringLiteral("the text at %1,%2 %3x%4 on a screen at %5,%6 %7x%8")
                                .arg(testoSulloSchermo.x()).arg(testoSulloSchermo.y())
                                .arg(testoSulloSchermo.width()).arg(testoSulloSchermo.height())
                                .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
        // The box, frame included, on its screen.
        const QRect cornice = box->geometry().marginsAdded(box->windowHandle()->frameMargins());
        QVERIFY2(area.contains(cornice),
                 qPrintable(QStringLiteral("the box's frame at %1,%2 %3x%4 on a screen at %5,%6 %7x%8")
                                .arg(cornice.x()).arg(cornice.y()).arg(cornice.width()).arg(cornice.height())
                                .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
        QVERIFY(box->rect().contains(etichetta->geometry()));
        // The lines as the label lays them out and draws them.
        box->grab();
        const auto *documento = etichetta->findChild<QTextDocument *>();
        QVERIFY2(documento, "the box's text is laid out by a text document");
        const QString mostrato = etichetta->text();
        // Its characters as they are (a no-break space stays one), each
        // paragraph ended by a line end.
        QCOMPARE(documento->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), mostrato);
        // The joiners and invisible spaces added; a path's blanks shown as
        // no-break spaces.
        QString scritto = mostrato;
        scritto.remove(QChar(0x2060)).remove(QChar(0x200B)).replace(QChar(QChar::Nbsp), QLatin1Char(' '));
        QCOMPARE(scritto, testo);
        const QList<qsizetype> pos = posizioniScritte(mostrato);
        const qreal larghezza = documento->textWidth();
        // A positive width shows the label wraps its text; the lines are measured against it.
        QVERIFY(larghezza > 0 && larghezza <= etichetta->contentsRect().width());
        for (QTextBlock blocco = documento->begin(); blocco.isValid(); blocco = blocco.next()) {
            const QTextLayout *impaginato = blocco.layout();
            const qreal cima = documento->documentLayout()->blockBoundingRect(blocco).top();
            for (int i = 0; i < impaginato->lineCount(); ++i) {
                const QTextLine riga = impaginato->lineAt(i);
                // The block's position plus the line's offset in the block is the line's start in
                // the whole shown text.
                const int inizio = blocco.position() + riga.textStart();
                const QString testoRiga = mostrato.mid(inizio, riga.textLength());
                // Half a pixel allows for rounding of fractional widths and heights.
                QVERIFY2(riga.naturalTextWidth() <= larghezza + 0.5,
                         qPrintable(QStringLiteral("a line %1 px wide in %2: \"%3\"")
                                        .arg(riga.naturalTextWidth()).arg(larghezza).arg(testoRiga)));
                QVERIFY2(cima + riga.y() + riga.height() <= etichetta->contentsRect().height() + 0.5,
                         qPrintable(QStringLiteral("a line below the label: \"%1\"").arg(testoRiga)));
                // A block's first line starts after a line end, not at a wrap, so only the later
                // lines are reported.
                if (i > 0)
                    inizi << pos.at(inizio);
            }
        }
    }();
    return inizi;
}
