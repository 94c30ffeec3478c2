#include "shell/guidapdf.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cctype>
#include <memory>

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

// The text of a <nobr> element made unbreakable: Qt's HTML reader keeps no
// "white-space: nowrap" on a run of text, so the text says it itself. Each
// run of blanks becomes one no-break space, and a word joiner (U+2060,
// invisible, and left out of the PDF's text) goes wherever else a line could
// break, as after a slash or a hyphen. Tags and entities inside are kept.
QString indivisibile(const QString &interno)
{
    struct Pezzo
    {
        QString testo; // as it goes out
        bool carattere; // a character of the text (an entity is one), not a tag
    };
    QList<Pezzo> pezzi;
    QString piano; // the characters alone, the blanks as no-break spaces
    for (qsizetype i = 0; i < interno.size();) {
        const QChar c = interno.at(i);
        qsizetype fine = i + 1;
        if (c == QLatin1Char('<') || c == QLatin1Char('&')) {
            const qsizetype chiusura = interno.indexOf(c == QLatin1Char('<') ? QLatin1Char('>') : QLatin1Char(';'), i);
            if (chiusura >= 0)
                fine = chiusura + 1;
        }
        const QString pezzo = interno.mid(i, fine - i);
        if (c == QLatin1Char('<') && fine > i + 1) {
            pezzi.append({pezzo, false});
        } else if (c.isSpace()) {
            while (fine < interno.size() && interno.at(fine).isSpace())
                ++fine;
            pezzi.append({QString(QChar::Nbsp), true});
            piano += QChar::Nbsp;
        } else {
            pezzi.append({pezzo, true});
            piano += pezzo == QLatin1String("&nbsp;") ? QChar(QChar::Nbsp)
                : c == QLatin1Char('&') && fine > i + 1 ? QLatin1Char('x')
                                                       : c;
        }
        i = fine;
    }
    QTextBoundaryFinder aCapo(QTextBoundaryFinder::Line, piano);
    QString out;
    qsizetype n = 0;
    for (const Pezzo &p : std::as_const(pezzi)) {
        if (p.carattere) {
            aCapo.setPosition(n);
            if (n > 0 && aCapo.isAtBoundary())
                out += QChar(0x2060);
            ++n;
        }
        out += p.testo;
    }
    return out;
}

// The HTML text with every <nobr> element's text made unbreakable.
QString senzaACapoNeiNomi(const QString &html)
{
    static const QRegularExpression nobr(QStringLiteral("<nobr>(.*?)</nobr>"),
                                         QRegularExpression::DotMatchesEverythingOption
                                             | QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype da = 0;
    for (const QRegularExpressionMatch &m : nobr.globalMatch(html)) {
        out += QStringView(html).mid(da, m.capturedStart() - da);
        out += indivisibile(m.captured(1));
        da = m.capturedEnd();
    }
    out += QStringView(html).mid(da);
    return out;
}

// The blocks of the table of contents carry this state.
constexpr int kIndice = 1;

// The chapters: the headings of level 2 but the table of contents' own.
QList<QTextBlock> capitoli(const QTextDocument &doc)
{
    QList<QTextBlock> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() == 2 && b.userState() != kIndice && !b.text().trimmed().isEmpty())
            out.append(b);
    return out;
}

// Puts the table of contents before the first chapter: a heading like a
// chapter's, "Indice", then a line for each chapter with its title and, at
// the right margin, its page from `pagine` (a question mark until the pages
// are known). Margins and tab positions are lengths in pixels of 96 dpi (as
// the guide's style sheet writes them), whatever the paint device; a right
// tab that leaves its line no room to spare wraps its text.
void inserisciIndice(const QList<QTextBlock> &elenco, const QList<int> &pagine, const QPaintDevice &pdf)
{
    if (elenco.size() < 2)
        return;
    QStringList titoli;
    for (const QTextBlock &b : elenco)
        titoli << b.text().simplified();
    const QTextBlock primo = elenco.first();
    QTextCursor c(primo);
    const QTextCharFormat carattereTitolo = primo.begin().fragment().charFormat();
    // Splitting the first chapter's heading at its start leaves an empty
    // heading of the same format before it: the table's own.
    c.insertBlock();
    c.movePosition(QTextCursor::PreviousBlock);
    c.insertText(QStringLiteral("Indice"), carattereTitolo);
    c.block().setUserState(kIndice);

    QTextBlockFormat voce;
    voce.setTopMargin(0);
    voce.setBottomMargin(2);
    voce.setHeadingLevel(0);
    voce.setTabPositions({QTextOption::Tab(pdf.width() * 96.0 / pdf.logicalDpiX() - 12, QTextOption::RightTab)});
    QTextCharFormat testo;
    testo.setForeground(Qt::black);
    QTextBlockFormat ultima = voce;
    ultima.setBottomMargin(0);
    for (qsizetype i = 0; i < titoli.size(); ++i) {
        c.insertBlock(i + 1 < titoli.size() ? voce : ultima, testo);
        const QString pagina = i < pagine.size() ? QString::number(pagine.at(i) + 1) : QStringLiteral("?");
        c.insertText(titoli.at(i) + QLatin1Char('\t') + pagina);
        c.block().setUserState(kIndice);
    }
}

// The guide's text as one long page of the page's width, its table of
// contents giving the chapters the pages in `pagine`. The width comes last:
// a document edited after it is laid out only as far as the edit.
std::unique_ptr<QTextDocument> componi(const QString &html, QPdfWriter &pdf, const QFont &base,
                                       const QList<int> &pagine)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(&pdf);
    doc->setDefaultFont(base);
    doc->setHtml(senzaACapoNeiNomi(html));
    QTextFrameFormat cornice = doc->rootFrame()->frameFormat();
    cornice.setMargin(0);
    doc->rootFrame()->setFrameFormat(cornice);
    inserisciIndice(capitoli(*doc), pagine, pdf);
    doc->setTextWidth(pdf.width());
    return doc;
}

// The page a line is on, from 0.
int paginaDi(const QList<int> &prime, int riga)
{
    return int(std::upper_bound(prime.begin(), prime.end(), riga) - prime.begin()) - 1;
}

// A bookmark of the PDF's outline: where a chapter's heading stands.
struct Segnalibro
{
    QString titolo;
    int pagina; // from 0
    qreal y;    // its top, in points from the page's lower edge
};

// A text string of PDF: UTF-16 with its byte order mark, in hexadecimal.
QByteArray testoPdf(const QString &s)
{
    QByteArray out = "<FEFF";
    for (const QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

// Adds an outline with the bookmarks to the PDF that Qt wrote, which has
// none (QPdfWriter offers no way to write one): an incremental update at the
// file's end, as the PDF format provides, with the outline's objects, a new
// catalog that points to it and opens the file with the bookmarks shown, and
// its own cross-reference section and trailer pointing back to Qt's.
bool aggiungiSegnalibri(const QString &file, const QList<Segnalibro> &segnalibri, QString *motivo)
{
    const auto guasto = [motivo, &file](const char *cosa) {
        *motivo = QStringLiteral("%1: %2").arg(file, QLatin1String(cosa));
        return false;
    };
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return guasto("impossibile leggere il PDF");
    const QByteArray d = f.readAll();
    f.close();

    // The cross-reference table of the file, from the last one.
    static const QRegularExpression reStart(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QString coda = QString::fromLatin1(d.right(64));
    const QRegularExpressionMatch inizio = reStart.match(coda);
    if (!inizio.hasMatch())
        return guasto("fine del PDF inattesa");
    const qsizetype xref = inizio.captured(1).toLongLong();
    if (d.mid(xref, 4) != "xref")
        return guasto("tabella dei riferimenti non trovata");
    QHash<int, qint64> posizioni;
    qsizetype i = xref + 4;
    const auto saltaBlank = [&d, &i] {
        while (i < d.size() && std::isspace(static_cast<unsigned char>(d.at(i))))
            ++i;
    };
    const auto numero = [&d, &i] {
        qsizetype j = i;
        while (j < d.size() && std::isdigit(static_cast<unsigned char>(d.at(j))))
            ++j;
        const qint64 n = j > i ? d.mid(i, j - i).toLongLong() : -1;
        i = j;
        return n;
    };
    for (;;) {
        saltaBlank();
        if (d.mid(i, 7) == "trailer")
            break;
        const qint64 primo = numero();
        saltaBlank();
        const qint64 quanti = numero();
        if (primo < 0 || quanti < 0)
            return guasto("tabella dei riferimenti illeggibile");
        saltaBlank();
        for (qint64 k = 0; k < quanti; ++k, i += 20) {
            const QByteArray voce = d.mid(i, 20);
            if (voce.size() < 18)
                return guasto("tabella dei riferimenti troncata");
            if (voce.at(17) == 'n')
                posizioni.insert(int(primo + k), voce.left(10).toLongLong());
        }
    }
    const QString trailer = QString::fromLatin1(d.mid(i, d.size() - i));
    static const QRegularExpression reSize(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression reRoot(QStringLiteral("/Root\\s+(\\d+)\\s+(\\d+)\\s+R"));
    static const QRegularExpression reInfo(QStringLiteral("/Info\\s+\\d+\\s+\\d+\\s+R"));
    static const QRegularExpression reId(QStringLiteral("/ID\\s*\\[[^\\]]*\\]"));
    const QRegularExpressionMatch size = reSize.match(trailer), root = reRoot.match(trailer);
    if (!size.hasMatch() || !root.hasMatch())
        return guasto("trailer inatteso");

    // The body of object n ("<< ... >>"), empty when it is not where the
    // table says.
    const auto oggetto = [&d, &posizioni](int n) {
        const qint64 da = posizioni.value(n, -1);
        const QByteArray testa = QByteArray::number(n) + ' ';
        if (da < 0 || d.mid(da, testa.size()) != testa)
            return QByteArray();
        const qsizetype apre = d.indexOf("obj", da);
        const qsizetype chiude = d.indexOf("endobj", da);
        if (apre < 0 || chiude < apre)
            return QByteArray();
        return d.mid(apre + 3, chiude - apre - 3).trimmed();
    };
    const int nCatalogo = root.captured(1).toInt();
    const QByteArray catalogo = oggetto(nCatalogo);
    if (!catalogo.startsWith("<<") || !catalogo.endsWith(">>") || catalogo.contains("/Outlines")
        || catalogo.contains("/PageMode"))
        return guasto("catalogo inatteso");
    static const QRegularExpression rePages(QStringLiteral("/Pages\\s+(\\d+)\\s+\\d+\\s+R"));
    const QRegularExpressionMatch pages = rePages.match(QString::fromLatin1(catalogo));
    const QString albero = pages.hasMatch() ? QString::fromLatin1(oggetto(pages.captured(1).toInt())) : QString();
    static const QRegularExpression reKids(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression reRif(QStringLiteral("(\\d+)\\s+(\\d+)\\s+R"));
    const QRegularExpressionMatch kids = reKids.match(albero);
    if (!kids.hasMatch())
        return guasto("elenco delle pagine non trovato");
    QStringList pagine;
    for (const QRegularExpressionMatch &m : reRif.globalMatch(kids.captured(1))) {
        // One level of pages, as Qt writes them.
        if (oggetto(m.captured(1).toInt()).contains("/Type /Pages"))
            return guasto("albero delle pagine inatteso");
        pagine << m.captured(1) + QLatin1Char(' ') + m.captured(2) + QStringLiteral(" R");
    }

    QList<Segnalibro> validi;
    for (const Segnalibro &s : segnalibri)
        if (s.pagina >= 0 && s.pagina < pagine.size())
            validi.append(s);
    if (validi.size() != segnalibri.size())
        return guasto("segnalibro fuori dalle pagine");
    if (validi.isEmpty())
        return true;

    const int primoNuovo = size.captured(1).toInt();
    const int nIndice = primoNuovo;
    const auto rif = [](int n) { return QByteArray::number(n) + " 0 R"; };
    QByteArray agg = d.endsWith('\n') ? QByteArray() : QByteArray("\n");
    QList<QPair<int, qint64>> scritti;
    const auto scriviOggetto = [&](int n, int generazione, const QByteArray &corpo) {
        scritti.append({n, d.size() + agg.size()});
        agg += QByteArray::number(n) + ' ' + QByteArray::number(generazione) + " obj\n" + corpo + "\nendobj\n";
    };
    const int k = int(validi.size());
    scriviOggetto(nIndice, 0,
                  "<< /Type /Outlines /First " + rif(nIndice + 1) + " /Last " + rif(nIndice + k) + " /Count "
                      + QByteArray::number(k) + " >>");
    for (int j = 0; j < k; ++j) {
        const Segnalibro &s = validi.at(j);
        QByteArray corpo = "<< /Title " + testoPdf(s.titolo) + " /Parent " + rif(nIndice);
        if (j > 0)
            corpo += " /Prev " + rif(nIndice + j);
        if (j + 1 < k)
            corpo += " /Next " + rif(nIndice + j + 2);
        corpo += " /Dest [" + pagine.at(s.pagina).toLatin1() + " /XYZ null " + QByteArray::number(s.y, 'f', 2)
            + " null] >>";
        scriviOggetto(nIndice + 1 + j, 0, corpo);
    }
    const int generazioneCatalogo = root.captured(2).toInt();
    scriviOggetto(nCatalogo, generazioneCatalogo,
                  catalogo.chopped(2).trimmed() + "\n/Outlines " + rif(nIndice) + "\n/PageMode /UseOutlines\n>>");

    const qint64 nuovoXref = d.size() + agg.size();
    const auto voce = [](qint64 posizione, int generazione) {
        return QByteArray::number(posizione).rightJustified(10, '0') + ' '
            + QByteArray::number(generazione).rightJustified(5, '0') + " n\r\n";
    };
    agg += "xref\n" + QByteArray::number(nCatalogo) + " 1\n" + voce(scritti.constLast().second, generazioneCatalogo);
    agg += QByteArray::number(primoNuovo) + ' ' + QByteArray::number(k + 1) + '\n';
    for (int j = 0; j <= k; ++j)
        agg += voce(scritti.at(j).second, 0);
    agg += "trailer\n<< /Size " + QByteArray::number(primoNuovo + k + 1) + " /Root " + QByteArray::number(nCatalogo)
        + ' ' + QByteArray::number(generazioneCatalogo) + " R";
    const QRegularExpressionMatch info = reInfo.match(trailer), id = reId.match(trailer);
    if (info.hasMatch())
        agg += ' ' + info.captured(0).toLatin1();
    if (id.hasMatch())
        agg += ' ' + id.captured(0).toLatin1();
    agg += " /Prev " + QByteArray::number(xref) + " >>\nstartxref\n" + QByteArray::number(nuovoXref) + "\n%%EOF\n";

    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(agg) != agg.size() || !f.flush())
        return guasto("impossibile scrivere i segnalibri");
    f.close();
    return f.error() == QFileDevice::NoError || guasto("impossibile scrivere i segnalibri");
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
    QList<Segnalibro> segnalibri;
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
        // cut into pages between its lines; laid out again with the
        // chapters' pages in the table of contents, as long as writing them
        // moves a chapter.
        std::unique_ptr<QTextDocument> documento;
        QList<Riga> r;
        QList<int> prime, righeCapitoli, pagineCapitoli, scritte;
        QList<QTextBlock> elenco;
        for (int volta = 0; volta < 4; ++volta) {
            documento = componi(html, pdf, base, scritte);
            elenco = capitoli(*documento);
            r = righe(*documento);
            prime = primeRighe(r, altezza);
            QHash<int, int> primaRiga;
            for (int i = int(r.size()) - 1; i >= 0; --i)
                primaRiga.insert(r.at(i).blocco, i);
            righeCapitoli.clear();
            pagineCapitoli.clear();
            for (const QTextBlock &b : std::as_const(elenco)) {
                righeCapitoli.append(primaRiga.value(b.blockNumber(), -1));
                pagineCapitoli.append(righeCapitoli.constLast() < 0 ? 0 : paginaDi(prime, righeCapitoli.constLast()));
            }
            if (pagineCapitoli == scritte)
                break;
            scritte = pagineCapitoli;
        }
        if (prime.isEmpty())
            return fallita(QStringLiteral("guida vuota"));
        const QTextDocument &doc = *documento;
        const qreal punto = pdf.resolution() / 72.0;

        // A bookmark for each chapter, at its heading's top.
        const QRectF carta = pdf.pageLayout().fullRectPoints();
        const QRectF testo = pdf.pageLayout().paintRectPoints();
        for (qsizetype i = 0; i < elenco.size(); ++i) {
            const int riga = righeCapitoli.at(i);
            if (riga < 0)
                continue;
            const qreal dallaCima = (r.at(riga).cima - r.at(prime.at(pagineCapitoli.at(i))).cima) / punto;
            segnalibri.append({elenco.at(i).text().simplified(), pagineCapitoli.at(i),
                               carta.height() - testo.top() - dallaCima});
        }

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
            // lower edge, so that a line is drawn only on its own page. A
            // page that the first paragraph fills to its end leaves the
            // layout nothing: an empty clip would have it draw everything.
            const qreal da = prima.numero > 0 ? disegnaSeguito(p, doc, prima, fondo) + 1 : cima + 1;
            if (fondo - da - 1 > 0) {
                QAbstractTextDocumentLayout::PaintContext ctx;
                ctx.clip = QRectF(0, da, pagina.width(), fondo - da - 1);
                ctx.palette.setColor(QPalette::Text, Qt::black);
                doc.documentLayout()->draw(&p, ctx);
            }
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
    QString motivo;
    if (!aggiungiSegnalibri(temporaneo, segnalibri, &motivo))
        return fallita(motivo);
    QFile::remove(file);
    if (!QFile::rename(temporaneo, file))
        return fallita(QStringLiteral("impossibile scrivere %1").arg(file));
    return true;
}

} // namespace guidapdf
