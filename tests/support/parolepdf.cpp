/*
 * Reads a PDF's word boxes for layout checks, and sends printing to a real PDF. leggiPdf runs
 * pdftotext -bbox to standard output and walks its page and word elements, giving each word the
 * index of the last page seen. fuoriMargine then lists the words whose box comes within margine of
 * a page edge. StampaSuPdfReale sets LC_ALL for its own lifetime and makes the system's PDF
 * printer the current one.
 */
#include "parolepdf.h"

#include "ambiente.h"

#include <QProcess>
#include <QXmlStreamReader>

TestoPdf leggiPdf(const QString &percorso)
{
    TestoPdf t;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), percorso, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        t.errore = QStringLiteral("pdftotext: ") + QString::fromUtf8(p.readAllStandardError());
        return t;
    }
    QXmlStreamReader x(p.readAllStandardOutput());
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        // A missing attribute reads as 0.
        const auto numero = [&a](const char *nome) { return a.value(QLatin1String(nome)).toDouble(); };
        if (x.name() == QLatin1String("page")) {
            t.pagine.append(QSizeF(numero("width"), numero("height")));
        } else if (x.name() == QLatin1String("word")) {
            ParolaPdf w;
            w.pagina = int(t.pagine.size()) - 1;
            w.xMin = numero("xMin");
            w.yMin = numero("yMin");
            w.xMax = numero("xMax");
            w.yMax = numero("yMax");
            w.testo = x.readElementText();
            t.parole.append(w);
        }
    }
    if (x.hasError())
        t.errore = x.errorString();
    return t;
}

QStringList fuoriMargine(const TestoPdf &t, double margine)
{
    QStringList fuori;
    for (const ParolaPdf &w : t.parole) {
        const QSizeF p = t.pagine.value(w.pagina);
        // With margine 36 on a 612 by 792 page, a word ending at x 590 is listed, since 590 > 576.
        if (w.xMin < margine || w.yMin < margine || w.xMax > p.width() - margine || w.yMax > p.height() - margine)
            fuori << QStringLiteral("%1 at %2, %3").arg(w.testo).arg(w.xMin).arg(w.yMin);
    }
    return fuori;
}

StampaSuPdfReale::StampaSuPdfReale(Ambiente &a, const QString &pdf, const QString &locale)
    : m_localePrima(qgetenv("LC_ALL"))
{
    qputenv("LC_ALL", locale.toUtf8());
    stampa::installa(nullptr); // the real printer system; the Ambiente puts the double back
    m_pronta = stampa::stampante().rendiCorrente(stampa::nomeStampantePdf());
    a.scelte.percorsi = {pdf};
}

StampaSuPdfReale::~StampaSuPdfReale()
{
    // A null saved value means LC_ALL was unset before; this is told apart from set but empty.
    if (m_localePrima.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", m_localePrima);
}
