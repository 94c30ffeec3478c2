#include "shell/guidapdf.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

namespace guidapdf {

namespace {

// A line of text of the guide laid out as one long page, in document
// coordinates.
struct Riga
{
    qreal cima;
    qreal fondo;
    int blocco;   // the number of its block (paragraph, list item, heading)
    int numero;   // its place in the block, from 0
    int righe;    // the lines of its block
    bool titolo;  // a heading's
};

// Where the lines of a block are placed from, in document coordinates.
QPointF origine(const QTextDocument &doc, const QTextBlock &b)
{
    return doc.documentLayout()->blockBoundingRect(b).topLeft() - b.layout()->boundingRect().topLeft();
}

QList<Riga> righe(const QTextDocument &doc)
{
    // The layout is made as it is asked for: all of it, first.
    doc.size();
    QList<Riga> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout *l = b.layout();
        if (!l || l->lineCount() == 0 || b.text().trimmed().isEmpty())
            continue;
        const qreal y = origine(doc, b).y();
        const bool titolo = b.blockFormat().headingLevel() > 0;
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine riga = l->lineAt(i);
            out.append({y + riga.y(), y + riga.y() + riga.height(), b.blockNumber(), i, l->lineCount(), titolo});
        }
    }
    return out;
}

// Draws the lines of the paragraph that a page begins in the middle of,
// from the page's first line to the paragraph's end or the page's, with
// the paragraph's background. The layout would draw them too, but with the
// line above the page: hidden by the page's clip, still there for whoever
// reads the text of the file.
qreal disegnaSeguito(QPainter &p, const QTextDocument &doc, const Riga &prima, qreal fondo)
{
    const QTextBlock b = doc.findBlockByNumber(prima.blocco);
    const QTextLayout *l = b.layout();
    const QPointF o = origine(doc, b);
    const QRectF rettangolo = doc.documentLayout()->blockBoundingRect(b);
    const QBrush sfondo = b.blockFormat().background();
    if (sfondo.style() != Qt::NoBrush)
        p.fillRect(QRectF(rettangolo.left(), prima.cima, rettangolo.width(), rettangolo.bottom() - prima.cima),
                   sfondo);
    p.setPen(Qt::black);
    for (int i = prima.numero; i < l->lineCount() && o.y() + l->lineAt(i).y() < fondo; ++i)
        l->lineAt(i).draw(&p, o);
    return rettangolo.bottom();
}

// The first line of each page, from the page that begins with the first
// line: each page takes the lines that fit in `altezza`, then gives back to
// the next page what the two rules ask.
QList<int> primeRighe(const QList<Riga> &r, qreal altezza)
{
    QList<int> out;
    if (r.isEmpty())
        return out;
    int i = 0;
    out.append(i);
    for (;;) {
        const qreal cima = r.at(i).cima;
        int j = i + 1; // a line taller than a page still goes on one page
        while (j < r.size() && r.at(j).fondo <= cima + altezza)
            ++j;
        if (j == r.size())
            break;
        int k = j;
        for (bool mossa = true; mossa && k > i;) {
            mossa = false;
            // The last line of a paragraph never begins a page alone.
            if (r.at(k).numero > 0 && r.at(k).numero == r.at(k).righe - 1) {
                --k;
                mossa = true;
            }
            // A heading never ends a page: it goes on with what follows.
            while (k > i && r.at(k - 1).titolo) {
                k -= r.at(k - 1).numero + 1;
                mossa = true;
            }
        }
        if (k <= i)
            k = j;
        out.append(k);
        i = k;
    }
    return out;
}

} // namespace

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
        const qreal altezza = pagina.height() - banda;

        // The text is laid out as one long page of the page's width, then
        // cut into pages between its lines.
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&pdf);
        doc.setDefaultFont(base);
        doc.setHtml(html);
        QTextFrameFormat cornice = doc.rootFrame()->frameFormat();
        cornice.setMargin(0);
        doc.rootFrame()->setFrameFormat(cornice);
        doc.setTextWidth(pagina.width());
        const QList<Riga> r = righe(doc);
        const QList<int> prime = primeRighe(r, altezza);
        if (prime.isEmpty())
            return fallita(QStringLiteral("guida vuota"));

        QPainter p;
        if (!p.begin(&pdf))
            return fallita(QStringLiteral("impossibile scrivere %1").arg(temporaneo));
        QFont numero = base;
        numero.setPointSizeF(8);
        for (int i = 0; i < prime.size(); ++i) {
            if (i > 0)
                pdf.newPage();
            const Riga &prima = r.at(prime.at(i));
            const qreal cima = prima.cima;
            const qreal fondo = i + 1 < prime.size() ? r.at(prime.at(i + 1)).cima : doc.size().height();
            p.save();
            p.translate(0, -cima);
            p.setClipRect(QRectF(0, cima, pagina.width(), qMin(fondo - cima, altezza)));
            // The layout draws the paragraphs that begin on the page: its
            // clip leaves out the page's first paragraph when the page begins
            // in its middle, and, by a hair, a line that begins on the page's
            // lower edge, so that a line is drawn only on its own page.
            const qreal da = prima.numero > 0 ? disegnaSeguito(p, doc, prima, fondo) + 1 : cima + 1;
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = QRectF(0, da, pagina.width(), qMax<qreal>(fondo - da - 1, 0));
            ctx.palette.setColor(QPalette::Text, Qt::black);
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
