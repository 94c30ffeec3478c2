#include "shell/guidapdf.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <memory>

namespace guidapdf {

namespace {

// The top of a block's first line, in document coordinates. A line that
// the layout moves onto the next page keeps its block's place and has its
// own position moved: the block's rectangle starts where the block would
// have started, on the earlier page.
qreal cimaPrimaRiga(const QTextDocument &doc, const QTextBlock &b)
{
    const QRectF r = doc.documentLayout()->blockBoundingRect(b);
    const QTextLayout *l = b.layout();
    if (!l || l->lineCount() == 0)
        return r.top();
    return r.top() + l->lineAt(0).y();
}

// The first block after b that shows some text.
QTextBlock successivoConTesto(QTextBlock b)
{
    for (b = b.next(); b.isValid(); b = b.next()) {
        if (!b.text().trimmed().isEmpty())
            return b;
    }
    return b;
}

// The last block before b that shows some text.
QTextBlock precedenteConTesto(QTextBlock b)
{
    for (b = b.previous(); b.isValid(); b = b.previous()) {
        if (!b.text().trimmed().isEmpty())
            return b;
    }
    return b;
}

bool titolo(const QTextBlock &b)
{
    return b.blockFormat().headingLevel() > 0 && !b.text().trimmed().isEmpty();
}

} // namespace

int titoloInFondo(const QTextDocument &doc)
{
    const qreal altezza = doc.pageSize().height();
    if (altezza <= 0)
        return -1;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (!titolo(b) || (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            continue;
        const QTextBlock dopo = successivoConTesto(b);
        if (!dopo.isValid())
            return -1;
        if (int(cimaPrimaRiga(doc, dopo) / altezza) <= int(cimaPrimaRiga(doc, b) / altezza))
            continue;
        // The headings right above it (a section's title over its first
        // subsection's) go to the next page with it.
        QTextBlock primo = b;
        for (QTextBlock p = precedenteConTesto(primo); p.isValid() && titolo(p); p = precedenteConTesto(p))
            primo = p;
        return primo.blockNumber();
    }
    return -1;
}

bool scrivi(const QString &html, const QString &file, QString *errore)
{
    const auto fallita = [errore](const QString &motivo) {
        if (errore)
            *errore = motivo;
        return false;
    };
    const QString temporaneo = file + QStringLiteral(".tmp");
    {
        QPdfWriter pdf(temporaneo);
        pdf.setTitle(QStringLiteral("Quorvale - Guida all'uso"));
        pdf.setCreator(QStringLiteral("Quorvale"));
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter));

        QFont base(QStringLiteral("Verdana"));
        base.setPointSizeF(10);
        // The page number stands in a band of 1 cm under the text.
        const qreal banda = pdf.resolution() / 2.54;
        const QSizeF pagina(pdf.width(), pdf.height());
        // The text is laid out afresh after each heading it moves, since
        // each move shifts what follows.
        QSet<int> salti;
        std::unique_ptr<QTextDocument> impaginato;
        for (;;) {
            impaginato = std::make_unique<QTextDocument>();
            QTextDocument &d = *impaginato;
            d.documentLayout()->setPaintDevice(&pdf);
            d.setDefaultFont(base);
            d.setHtml(html);
            QTextFrameFormat cornice = d.rootFrame()->frameFormat();
            cornice.setMargin(0);
            cornice.setBottomMargin(banda);
            d.rootFrame()->setFrameFormat(cornice);
            for (int n : std::as_const(salti)) {
                const QTextBlock b = d.findBlockByNumber(n);
                QTextBlockFormat f = b.blockFormat();
                f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
                QTextCursor(b).setBlockFormat(f);
            }
            d.setPageSize(pagina);
            const int n = titoloInFondo(d);
            if (n < 0 || salti.contains(n))
                break;
            salti.insert(n);
        }
        const QTextDocument &doc = *impaginato;

        QPainter p;
        if (!p.begin(&pdf))
            return fallita(QStringLiteral("impossibile scrivere %1").arg(temporaneo));
        QFont numero = base;
        numero.setPointSizeF(8);
        const int pagine = doc.pageCount();
        for (int i = 0; i < pagine; ++i) {
            if (i > 0)
                pdf.newPage();
            p.save();
            p.translate(0, -i * pagina.height());
            // A line is drawn on the page where it begins; one that begins on
            // the very edge of the page would be drawn on both pages, hidden
            // on one but still there for whoever reads the text of the file.
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = QRectF(0, i * pagina.height() + 1, pagina.width(), pagina.height() - 2);
            ctx.palette.setColor(QPalette::Text, Qt::black);
            p.setClipRect(ctx.clip);
            doc.documentLayout()->draw(&p, ctx);
            p.restore();
            p.setFont(numero);
            p.setPen(Qt::black);
            p.drawText(QRectF(0, pagina.height() - banda, pagina.width(), banda), Qt::AlignHCenter | Qt::AlignBottom,
                       QString::number(i + 1));
        }
        p.end();
    }
    if (QFile(temporaneo).size() == 0)
        return fallita(QStringLiteral("guida vuota"));
    QFile::remove(file);
    if (!QFile::rename(temporaneo, file))
        return fallita(QStringLiteral("impossibile scrivere %1").arg(file));
    return true;
}

} // namespace guidapdf
