/*
 * Reads an OpenDocument text for the tests. estrai runs unzip to pull one entry of the archive
 * into memory, and leggiOdt streams content.xml once through QXmlStreamReader, keeping only a
 * little state as it goes. Text styles met along the way map a style name to its font. The stack
 * of open spans tells which style a run of characters carries. A table depth counter sends each
 * paragraph either into the current cell or into the plain paragraph list, and styles.xml is kept
 * only as raw text.
 */
#include "documentoodt.h"

#include <QHash>
#include <QProcess>
#include <QXmlStreamReader>

namespace {

// unzip -p writes the entry to standard output. trovata is true only when unzip exits normally
// with code 0, so a missing entry leaves it false with empty output. On the 30 s timeout trovata
// is left as it was and errore is set.
QByteArray estrai(const QString &zip, const QString &voce, bool *trovata, QString *errore)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, voce});
    if (!p.waitForFinished(30000)) {
        *errore = QStringLiteral("unzip did not finish");
        return {};
    }
    *trovata = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

// Trims each line on its own, so "  a \t\n b " becomes "a\nb".
QString pulito(const QString &testo)
{
    QStringList righe = testo.split(QLatin1Char('\n'));
    for (QString &r : righe)
        r = r.trimmed();
    return righe.join(QLatin1Char('\n'));
}

} // namespace

DocumentoOdt leggiOdt(const QString &percorso)
{
    DocumentoOdt d;
    bool trovato = false;
    // errore is the result's own field, so an unzip timeout is what the caller reads back.
    const QByteArray contenuto = estrai(percorso, QStringLiteral("content.xml"), &trovato, &d.errore);
    if (!trovato) {
        if (d.errore.isEmpty())
            d.errore = QStringLiteral("no content.xml in ") + percorso;
        return d;
    }
    // d.stili itself receives whether styles.xml was found.
    const QByteArray stili = estrai(percorso, QStringLiteral("styles.xml"), &d.stili, &d.errore);
    if (d.stili)
        d.xmlStili = QString::fromUtf8(stili);

    const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    const QString st = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString tx = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString tb = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");

    QHash<QString, QString> font; // text style -> "family size"
    QString stile;                // the text style being read
    QStringList span;             // the open spans' styles
    // Table nesting depth: while it is above zero, paragraphs count as cell text.
    int tabelle = 0;
    QStringList riga;
    QString cella, paragrafo;
    bool inParagrafo = false;

    QXmlStreamReader x(contenuto);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto ns = x.namespaceUri();
            const auto nome = x.name();
            const auto a = x.attributes();
            if (ns == st && nome == QLatin1String("style")
                && a.value(st, QStringLiteral("family")) == QLatin1String("text")) {
                stile = a.value(st, QStringLiteral("name")).toString();
            } else if (ns == st && nome == QLatin1String("text-properties") && !stile.isEmpty()) {
                font.insert(stile, a.value(fo, QStringLiteral("font-family")).toString() + QLatin1Char(' ')
                                       + a.value(fo, QStringLiteral("font-size")).toString());
            } else if (ns == tx && (nome == QLatin1String("p") || nome == QLatin1String("h"))) {
                inParagrafo = true;
                paragrafo.clear();
            } else if (ns == tx && nome == QLatin1String("span")) {
                span.append(a.value(tx, QStringLiteral("style-name")).toString());
            } else if (ns == tx && nome == QLatin1String("line-break")) {
                paragrafo += QLatin1Char('\n');
            } else if (ns == tx && nome == QLatin1String("tab")) {
                paragrafo += QLatin1Char('\t');
            } else if (ns == tx && nome == QLatin1String("s")) {
                // text:s stands for c spaces, so c="3" gives three; a missing or zero c still
                // gives one.
                paragrafo += QString(qMax(1, a.value(tx, QStringLiteral("c")).toInt()), QLatin1Char(' '));
            } else if (ns == tb && nome == QLatin1String("table")) {
                ++tabelle;
            } else if (ns == tb && nome == QLatin1String("table-row")) {
                riga.clear();
            } else if (ns == tb && nome == QLatin1String("table-cell")) {
                cella.clear();
            }
        } else if (x.isEndElement()) {
            const auto ns = x.namespaceUri();
            const auto nome = x.name();
            if (ns == st && nome == QLatin1String("style")) {
                stile.clear();
            } else if (ns == tx && nome == QLatin1String("span")) {
                if (!span.isEmpty())
                    span.removeLast();
            } else if (ns == tx && (nome == QLatin1String("p") || nome == QLatin1String("h"))) {
                inParagrafo = false;
                const QString testo = pulito(paragrafo);
                // Two paragraphs "a" and "b" in one cell give the cell "a\nb".
                if (tabelle > 0)
                    cella += (cella.isEmpty() ? QString() : QStringLiteral("\n")) + testo;
                else
                    d.paragrafi.append(testo);
            } else if (ns == tb && nome == QLatin1String("table-cell")) {
                riga.append(cella);
            } else if (ns == tb && nome == QLatin1String("table-row")) {
                d.righe.append(riga);
            } else if (ns == tb && nome == QLatin1String("table")) {
                --tabelle;
            }
        } else if (x.isCharacters() && inParagrafo) {
            // Blanks and line ends of the layout count as one blank.
            const QString testo = x.text().toString();
            paragrafo += testo.simplified().isEmpty() && !testo.isEmpty() ? QStringLiteral(" ") : testo;
            // Only runs with visible text add a font entry. Text outside any span records
            // "(none)", and a span whose style was not among the text styles records an empty
            // string.
            if (!testo.trimmed().isEmpty())
                d.caratteri.append(span.isEmpty() ? QStringLiteral("(none)") : font.value(span.last()));
        }
    }
    if (x.hasError())
        d.errore = x.errorString();
    return d;
}
