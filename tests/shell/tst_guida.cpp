#include "ambiente.h"
#include "aiuti.h"
#include "finestre.h"
#include "parolepdf.h"

#include "backup/pagine.h"
#include "common/lineprinter.h"
#include "file/programfolder.h"
#include "reports/frmriepiloghi.h"
#include "reports/frmselezione01.h"
#include "shell/archiviopassword.h"
#include "shell/frmhelpform.h"
#include "shell/guidapdf.h"
#include "slips/frmselezione.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QTest>

#include <algorithm>

class TestGuida : public QObject
{
    Q_OBJECT

private slots:
    void spezzaRiga_data();
    void spezzaRiga();
    void pezziRiga_data();
    void pezziRiga();
    void mostraGuida();
    void stampaDellArgomento();
    void righeLungheEParoleLunghe();
    void cambiDiPagina();
    void stampaNonVoluta_data();
    void stampaNonVoluta();
    void guastoDentroIlTesto();
    void stampaSuPdf_data();
    void stampaSuPdf();
    void apriPdf_data();
    void apriPdf();
    void guidaAccantoAlProgramma();
    void guidaNominaOgniFinestra();
    void titoliMaiInFondoAllaPagina_data();
    void titoliMaiInFondoAllaPagina();
    void ultimaRigaMaiSolaInCima_data();
    void ultimaRigaMaiSolaInCima();
    void capitoliPerChiComincia_data();
    void capitoliPerChiComincia();
    void indiceESegnalibri();
    void segnalibriAiTitoli();
    void nomiMaiSpezzati_data();
    void nomiMaiSpezzati();
    void spazioTraParagrafi();
    void readmeComincia();
};

namespace {

using stampa::Carattere;
using stampa::Operazione;

Carattere font(const QString &nome, double punti, bool grassetto)
{
    Carattere c;
    c.nome = nome;
    c.dimensione = punti;
    c.grassetto = grassetto;
    return c;
}

const Carattere kTitolo = font(QStringLiteral("Verdana"), 10, true);
const Carattere kTesto = font(QStringLiteral("Verdana"), 8.25, false);
const Carattere kRiga = font(QStringLiteral("Verdana"), 6, false);
// The printable area of the test printer's own paper, portrait.
QSizeF area(Ambiente &a)
{
    stampa::Pagina p;
    p.formato = stampa::kFormatoStampante;
    p.orientamento = stampa::Orientamento::Verticale;
    return a.stampa.areaStampabile(QString(), p);
}

// The width the text may take: the printable width, 600 twips each side.
double utile(Ambiente &a) { return area(a).width() - 600 - 600; }

// Prints a topic answering Yes, the way the user does.
void stampaArgomento(const QString &titolo, const QString &testo)
{
    FrmHelpForm *h = frmHelpForm();
    h->lblTitolo->setText(titolo);
    h->txtTesto->impostaTesto(testo);
    QTest::mouseClick(h->cmdStampa, Qt::LeftButton);
}

// The texts printed in the body font.
QList<Operazione> corpo(const Ambiente &a)
{
    QList<Operazione> out;
    for (const Operazione &o : a.stampa.testi())
        if (o.carattere == kTesto && o.testo != QLatin1String(" "))
            out.append(o);
    return out;
}

// The built user guide and its source.
const QString kGuidaPdf = QStringLiteral(QUORVALE_PROGRAM_DIR "/Guida.pdf");
const QString kGuidaHtml = QStringLiteral(QUORVALE_GUIDA_HTML);

// A line of a PDF page: its words in order.
struct RigaPdf
{
    int pagina;
    QString testo;
    double y;       // the top of its first word
    double altezza; // the height of its first word: its font's size
};

// The lines of a PDF, page after page and from the top: the words of a page
// whose tops lie within 2 points of each other, left to right, whatever
// order pdftotext reads them in (it reads a column of page numbers apart).
// Words that touch (pdftotext parts them where a font changes, or at an
// invisible word joiner) are one word.
QList<RigaPdf> righe(const TestoPdf &t)
{
    QList<ParolaPdf> parole = t.parole;
    std::stable_sort(parole.begin(), parole.end(), [](const ParolaPdf &a, const ParolaPdf &b) {
        return a.pagina != b.pagina ? a.pagina < b.pagina : a.yMin < b.yMin;
    });
    QList<RigaPdf> out;
    QList<QList<ParolaPdf>> gruppi;
    for (const ParolaPdf &w : std::as_const(parole)) {
        if (gruppi.isEmpty() || gruppi.constLast().constFirst().pagina != w.pagina
            || w.yMin - gruppi.constLast().constFirst().yMin > 2)
            gruppi.push_back({});
        gruppi.last().push_back(w);
    }
    for (QList<ParolaPdf> &g : gruppi) {
        std::stable_sort(g.begin(), g.end(), [](const ParolaPdf &a, const ParolaPdf &b) { return a.xMin < b.xMin; });
        QString testo;
        for (qsizetype i = 0; i < g.size(); ++i) {
            if (i > 0 && g.at(i).xMin - g.at(i - 1).xMax > 0.5)
                testo += QLatin1Char(' ');
            testo += g.at(i).testo;
        }
        // Ligatures ("fi", "ff") read back as the letters they join.
        out.append({g.constFirst().pagina, testo.normalized(QString::NormalizationForm_KC), g.constFirst().yMin,
                    g.constFirst().yMax - g.constFirst().yMin});
    }
    return out;
}

// The lines of a PDF, the page numbers at their feet aside.
QList<RigaPdf> righeDelTesto(const TestoPdf &t)
{
    static const QRegularExpression numero(QStringLiteral("^\\d+$"));
    QList<RigaPdf> r = righe(t);
    r.removeIf([](const RigaPdf &riga) { return numero.match(riga.testo).hasMatch(); });
    return r;
}

// The lines of a PDF as one text, the page numbers aside, one blank between
// lines; a word broken at a hyphen at the end of a line is joined again.
QString testoContinuo(const TestoPdf &t)
{
    QString out;
    for (const RigaPdf &r : righeDelTesto(t)) {
        const bool spezzata = out.endsWith(QLatin1Char('-')) && !out.endsWith(QLatin1String(" -"));
        if (!out.isEmpty() && !spezzata)
            out += QLatin1Char(' ');
        out += r.testo;
    }
    return out;
}

// The headings of an HTML text, as they read; with a level, those of that
// level only.
QStringList titoliHtml(const QString &html, int livello = 0)
{
    QStringList out;
    static const QRegularExpression titolo(QStringLiteral("<h([1-6])[^>]*>(.*?)</h[1-6]>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    for (const auto &m : titolo.globalMatch(html)) {
        if (livello > 0 && m.captured(1).toInt() != livello)
            continue;
        QString t = m.captured(2);
        t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        t.replace(QLatin1String("&#39;"), QLatin1String("'")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        out << t.simplified();
    }
    return out;
}

// Where each heading stands: the index of the last line that reads it alone
// (the table of contents names the chapters first), or -1.
qsizetype rigaDelTitolo(const QList<RigaPdf> &r, const QString &titolo)
{
    for (qsizetype i = r.size() - 1; i >= 0; --i)
        if (r.at(i).testo == titolo)
            return i;
    return -1;
}

// The headings that end a page of the PDF (the page number at its foot
// aside), or that the PDF lacks.
QStringList titoliInFondo(const TestoPdf &t, const QStringList &titoli)
{
    const QList<RigaPdf> r = righeDelTesto(t);
    QStringList problemi;
    for (const QString &titolo : titoli) {
        const qsizetype i = rigaDelTitolo(r, titolo);
        if (i < 0)
            problemi << QStringLiteral("%1: not found on a line of its own").arg(titolo);
        else if (i + 1 == r.size() || r.at(i + 1).pagina != r.at(i).pagina)
            problemi << QStringLiteral("%1: ends page %2").arg(titolo).arg(r.at(i).pagina + 1);
    }
    return problemi;
}

// The bookmarks of a PDF's outline, each "page: title", read with pdftohtml.
QStringList segnalibri(const QString &pdf, QString *errore)
{
    QProcess p;
    p.start(QStringLiteral("pdftohtml"),
            {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"), pdf});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *errore = QStringLiteral("pdftohtml failed");
        return {};
    }
    // A PDF whose structure poppler has to mend is not what Qt and the
    // outline wrote.
    *errore = QString::fromUtf8(p.readAllStandardError()).trimmed();
    QStringList out;
    QXmlStreamReader x(p.readAllStandardOutput());
    bool dentro = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("outline"))
            dentro = true;
        else if (x.isEndElement() && x.name() == QLatin1String("outline"))
            dentro = false;
        else if (dentro && x.isStartElement() && x.name() == QLatin1String("item")) {
            const QString pagina = x.attributes().value(QLatin1String("page")).toString();
            out << pagina + QStringLiteral(": ") + x.readElementText().simplified();
        }
    }
    return out;
}

// qpdf run on a PDF: its exit code, its output and its errors.
struct Qpdf
{
    int codice = -1;
    QByteArray uscita;
    QString errori;
};

Qpdf qpdf(const QStringList &argomenti)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), argomenti);
    Qpdf out;
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        out.codice = p.exitCode();
    out.uscita = p.readAllStandardOutput();
    out.errori = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return out;
}

// The text of each <nobr> element of an HTML text (a command, a path, a
// file name), as it reads.
QStringList nomiInteri(const QString &html)
{
    QStringList out;
    static const QRegularExpression nobr(QStringLiteral("<nobr>(.*?)</nobr>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    for (const auto &m : nobr.globalMatch(html)) {
        QTextDocument d;
        d.setHtml(m.captured(1));
        out << d.toPlainText().simplified();
    }
    return out;
}

// The names of `nomi` (each as many times as it is there) that the lines
// of the PDF do not hold whole as many times, the lines that end with a
// slash (a path cut in two) and those that end with a hyphen after a letter
// or a digit, which read as a word hyphenated across two lines.
QStringList nomiSpezzati(const TestoPdf &t, const QStringList &nomi)
{
    const QList<RigaPdf> r = righe(t);
    QStringList spezzati;
    for (const QString &nome : QSet<QString>(nomi.begin(), nomi.end())) {
        qsizetype interi = 0;
        for (const RigaPdf &riga : r)
            interi += riga.testo.count(nome);
        if (interi < nomi.count(nome))
            spezzati << QStringLiteral("%1 (%2 of %3 whole)").arg(nome).arg(interi).arg(nomi.count(nome));
    }
    static const QRegularExpression trattino(QStringLiteral("[\\w]-$"));
    for (const RigaPdf &riga : r)
        if (riga.testo.endsWith(QLatin1Char('/')) || trattino.match(riga.testo).hasMatch())
            spezzati << QStringLiteral("page %1: %2").arg(riga.pagina + 1).arg(riga.testo);
    return spezzati;
}

// The pages that begin with the last line of a paragraph alone, the line
// before it ending the page before. The paragraphs (list items and headings
// too) are the blocks of the HTML text, as they read.
QStringList ultimeRigheSole(const TestoPdf &t, const QString &html)
{
    QTextDocument d;
    d.setHtml(html);
    QStringList paragrafi;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        const QString p = b.text().simplified().normalized(QString::NormalizationForm_KC);
        if (!p.isEmpty())
            paragrafi << p;
    }
    const QList<RigaPdf> r = righeDelTesto(t);
    QStringList problemi;
    for (int i = 1; i < r.size(); ++i) {
        if (r.at(i).pagina == r.at(i - 1).pagina)
            continue;
        const QString coppia = r.at(i - 1).testo + QLatin1Char(' ') + r.at(i).testo;
        for (const QString &p : std::as_const(paragrafi)) {
            if (p.endsWith(r.at(i).testo) && p.contains(coppia))
                problemi << QStringLiteral("page %1 begins with \"%2\"").arg(r.at(i).pagina + 1).arg(r.at(i).testo);
        }
    }
    return problemi;
}

// A text of many sections, each a heading (some with a subheading) over
// paragraphs and list items of every length: page after page, one of them
// would end a page with a heading or begin one with its last line alone.
// Each word names its paragraph and its place ("p12w3"), so that no two
// lines read alike. parole: how many words the paragraphs hold.
QString testoDiProva(int *parole)
{
    QString html = QStringLiteral("<html><body>");
    *parole = 0;
    int n = 0;
    const auto frase = [&](int lunghezza) {
        ++n;
        QString f;
        for (int j = 1; j <= lunghezza; ++j)
            f += QStringLiteral("p%1w%2 ").arg(n).arg(j);
        *parole += lunghezza;
        return f;
    };
    for (int i = 1; i <= 120; ++i) {
        html += QStringLiteral("<h2>Capitolo %1</h2>").arg(i);
        if (i % 3 == 0)
            html += QStringLiteral("<h3>Paragrafo %1</h3>").arg(i);
        for (int k = 0; k < i % 4 + 1; ++k)
            html += QStringLiteral("<p>%1</p>").arg(frase(n * 29 % 67 + 9));
        if (i % 5 == 0) {
            html += QStringLiteral("<ul><li>%1</li>").arg(frase(i % 30 + 12));
            html += QStringLiteral("<li>%1</li></ul>").arg(frase(i % 7 + 25));
        }
    }
    return html + QStringLiteral("</body></html>");
}

} // namespace

void TestGuida::spezzaRiga_data()
{
    QTest::addColumn<QString>("riga");
    QTest::addColumn<double>("larghezza");
    QTest::addColumn<QStringList>("pezzi");
    QTest::newRow("ultimo blank che sta") << "uno due tre" << 7.0 << QStringList{"uno due ", "tre"};
    QTest::newRow("sta tutta, al millimetro") << "uno due tre" << 11.0 << QStringList{"uno due tre"};
    QTest::newRow("parola piu lunga della riga") << "abcdefghij" << 4.0 << QStringList{"abcd", "efgh", "ij"};
    QTest::newRow("parola lunga poi parole") << "abcdef gh" << 4.0 << QStringList{"abcd", "ef ", "gh"};
    QTest::newRow("blank doppi") << "ab  cd" << 3.0 << QStringList{"ab  ", "cd"};
    QTest::newRow("blank in testa") << " x" << 0.5 << QStringList{" ", "x"};
    QTest::newRow("un carattere almeno") << "xy" << 0.5 << QStringList{"x", "y"};
}

void TestGuida::spezzaRiga()
{
    QFETCH(QString, riga);
    QFETCH(double, larghezza);
    QFETCH(QStringList, pezzi);
    const auto perCarattere = [](const QString &s) { return double(s.size()); };
    QCOMPARE(stampalinee::spezzaRiga(riga, larghezza, perCarattere), pezzi);
}

// A line that begins with blanks keeps them on every line it breaks into;
// with a hanging indent the lines after the first are that much narrower.
void TestGuida::pezziRiga_data()
{
    QTest::addColumn<QString>("riga");
    QTest::addColumn<double>("larghezza");
    QTest::addColumn<double>("rientro");
    QTest::addColumn<QStringList>("pezzi");
    QTest::newRow("rientro su ogni pezzo") << "   uno due tre" << 8.0 << 0.0 << QStringList{"   uno ", "   due ", "   tre"};
    QTest::newRow("senza rientro") << "uno due tre" << 7.0 << 0.0 << QStringList{"uno due ", "tre"};
    QTest::newRow("parola lunga col rientro") << "  abcdefg" << 5.0 << 0.0 << QStringList{"  abc", "  def", "  g"};
    QTest::newRow("solo blank") << "   " << 8.0 << 0.0 << QStringList{"   "};
    QTest::newRow("vuota") << "" << 8.0 << 2.0 << QStringList{""};
    QTest::newRow("sporgente") << "uno due tre quattro" << 7.0 << 2.0 << QStringList{"uno due ", "tre ", "quatt", "ro"};
    QTest::newRow("sporgente coi blank") << "  uno due tre quattro" << 9.0 << 2.0
                                         << QStringList{"  uno due ", "  tre ", "  quatt", "  ro"};
    QTest::newRow("sporgente, sta tutta") << "uno due" << 7.0 << 2.0 << QStringList{"uno due"};
}

void TestGuida::pezziRiga()
{
    QFETCH(QString, riga);
    QFETCH(double, larghezza);
    QFETCH(double, rientro);
    QFETCH(QStringList, pezzi);
    const auto perCarattere = [](const QString &s) { return double(s.size()); };
    QCOMPARE(stampalinee::pezziRiga(riga, larghezza, perCarattere, rientro), pezzi);
}

void TestGuida::mostraGuida()
{
    Ambiente a;
    for (const QString &separatore : {QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n")}) {
        QString titolo, testo;
        bool modale = false;
        quandoAperta([&] {
            FrmHelpForm *h = frmHelpForm();
            titolo = h->lblTitolo->text();
            testo = h->txtTesto->testo();
            modale = h->modale();
            h->cmdChiudi->click();
        });
        MostraGuida(QStringLiteral("Argomento di prova"), {QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre")},
                    separatore);
        QCOMPARE(titolo, QStringLiteral("Argomento di prova"));
        QCOMPARE(testo, QStringLiteral("uno") + separatore + QStringLiteral("due") + separatore + QStringLiteral("tre"));
        QVERIFY(modale);
        lasciaScorrere();
        QVERIFY(!Finestra::esiste<FrmHelpForm>());
    }
}

void TestGuida::stampaDellArgomento()
{
    Ambiente a;
    a.messaggi.accoda(msg::Risposta::Si);
    stampaArgomento(QStringLiteral("  Titolo di prova "), QStringLiteral("Primo paragrafo.\r\n\r\nSecondo\r\n"));

    QCOMPARE(a.messaggi.mostrati.size(), 1);
    const msg::Richiesta &d = a.messaggi.ultimo();
    QCOMPARE(d.testo, QStringLiteral("Si desidera stampare il testo corrente?"));
    QCOMPARE(d.titolo, QStringLiteral("Stampa argomento della guida in linea"));
    QCOMPARE(d.icona, msg::Icona::Domanda);
    QCOMPARE(d.pulsanti, msg::Pulsanti::SiNo);
    QVERIFY(!d.beep);

    const double hT = a.stampa.altezzaTesto(QString(), kTitolo);
    const double hC = a.stampa.altezzaTesto(QString(), kTesto);
    const double hR = a.stampa.altezzaTesto(QString(), kRiga);
    const double y0 = 5 * hT; // the body follows the header's five lines
    struct Atteso { QString testo; double y; Carattere c; };
    const QList<Atteso> attesi = {
        {" ", 0, kTitolo}, {" ", hT, kTitolo}, {" ", 2 * hT, kTitolo},
        {"Titolo di prova", 3 * hT, kTitolo}, {" ", 4 * hT, kTitolo},
        {"Primo paragrafo.", y0, kTesto}, {"Secondo", y0 + 2 * hC, kTesto},
        {" ", y0 + 4 * hC, kTesto},
        {QString(59, QLatin1Char('_')), y0 + 5 * hC, kRiga}, {" ", y0 + 5 * hC + hR, kRiga},
    };
    const QList<Operazione> testi = a.stampa.testi();
    QCOMPARE(testi.size(), attesi.size());
    for (int i = 0; i < attesi.size(); ++i) {
        QCOMPARE(testi[i].testo, attesi[i].testo);
        QCOMPARE(testi[i].x, 600.0);
        QVERIFY2(qAbs(testi[i].y - attesi[i].y) < 0.01, qPrintable(QString::number(i)));
        QCOMPARE(testi[i].carattere, attesi[i].c);
        QCOMPARE(testi[i].pagina.orientamento, stampa::Orientamento::Verticale);
        QCOMPARE(testi[i].pagina.formato, stampa::kFormatoStampante);
    }
    QCOMPARE(a.stampa.operazioni.constLast().tipo, Operazione::Fine);
    QCOMPARE(a.stampa.documentiFiniti, 1);
    QCOMPARE(stampa::stampante().scalaSinistra(), 0.0);
}

void TestGuida::righeLungheEParoleLunghe()
{
    Ambiente a;
    QString frase;
    for (int i = 0; i < 60; ++i)
        frase += QStringLiteral("parola%1 ").arg(i * 7);
    frase += QStringLiteral("fine");
    const QString parolone(300, QLatin1Char('W'));
    a.messaggi.accoda(msg::Risposta::Si);
    stampaArgomento(QStringLiteral("T"), frase + QStringLiteral("\r\n") + parolone);

    const auto largo = [&a](const QString &s) { return a.stampa.larghezzaTesto(QString(), s, kTesto); };
    const QList<Operazione> righe = corpo(a);
    QStringList frasi, pezzi;
    for (const Operazione &o : righe) {
        QVERIFY(largo(o.testo) <= utile(a));
        QVERIFY(!o.testo.startsWith(QLatin1Char(' ')));
        QCOMPARE(o.x, 600.0);
        (o.testo.startsWith(QLatin1Char('W')) ? pezzi : frasi).append(o.testo);
    }
    QVERIFY(frasi.size() >= 3);
    QVERIFY(pezzi.size() >= 3);
    // Nothing lost, nothing printed twice.
    QCOMPARE(frasi.join(QString()), frase);
    QCOMPARE(pezzi.join(QString()), parolone);
    // Each line is as long as it can be: the next word, or character, would not fit.
    for (int i = 0; i + 1 < frasi.size(); ++i)
        QVERIFY(largo(frasi[i] + frasi[i + 1].section(QLatin1Char(' '), 0, 0)) > utile(a));
    for (int i = 0; i + 1 < pezzi.size(); ++i)
        QVERIFY(largo(pezzi[i] + QLatin1Char('W')) > utile(a));
}

void TestGuida::cambiDiPagina()
{
    Ambiente a;
    QStringList righe;
    for (int i = 1; i <= 400; ++i)
        righe << QStringLiteral("riga %1").arg(i);
    a.messaggi.accoda(msg::Risposta::Si);
    stampaArgomento(QStringLiteral("Titolo"), righe.join(QStringLiteral("\r\n")));

    int pagine = 0;
    bool primaDopoIlSalto = false;
    QStringList stampate;
    for (const Operazione &o : a.stampa.operazioni) {
        if (o.tipo == Operazione::NuovaPagina) {
            ++pagine;
            primaDopoIlSalto = true;
            continue;
        }
        if (o.tipo != Operazione::Testo)
            continue;
        QVERIFY(o.y + a.stampa.altezzaTesto(QString(), o.carattere) <= area(a).height() - 10 + 0.01);
        if (primaDopoIlSalto)
            QCOMPARE(o.y, 300.0);
        primaDopoIlSalto = false;
        if (o.carattere == kTesto && o.testo != QLatin1String(" "))
            stampate << o.testo;
    }
    QVERIFY(pagine >= 1);
    QCOMPARE(pagine, a.stampa.operazioni.constLast().numeroPagina - 1);
    QCOMPARE(stampate, righe);
    int titoli = 0;
    for (const Operazione &o : a.stampa.testi())
        titoli += o.testo == QLatin1String("Titolo");
    QCOMPARE(titoli, 1);
}

void TestGuida::stampaNonVoluta_data()
{
    QTest::addColumn<int>("caso");
    QTest::newRow("risposta No") << 0;
    QTest::newRow("testo vuoto") << 1;
    QTest::newRow("nessuna stampante") << 2;
    QTest::newRow("scelta del file PDF annullata") << 3;
}

void TestGuida::stampaNonVoluta()
{
    QFETCH(int, caso);
    Ambiente a;
    a.messaggi.accoda(caso == 0 ? msg::Risposta::No : msg::Risposta::Si);
    if (caso == 2) {
        a.stampa.nomi.clear();
        a.stampa.nomePredefinita.clear();
        a.stampa.rifiutaInizio = true;
    }
    if (caso == 3)
        a.stampa.annullaInizio = true;
    stampaArgomento(QStringLiteral("Titolo"), caso == 1 ? QString() : QStringLiteral("Testo"));

    switch (caso) {
    case 0:
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QVERIFY(a.stampa.operazioni.isEmpty());
        break;
    case 1:
        // Header, rule and blank lines; no body and no message.
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QCOMPARE(a.stampa.testi().size(), 8);
        QVERIFY(corpo(a).isEmpty());
        QCOMPARE(a.stampa.documentiFiniti, 1);
        break;
    case 2:
        QCOMPARE(a.messaggi.mostrati.size(), 2);
        QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Si è verificato un errore durante l'operazione di stampa."));
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione!"));
        QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Critica);
        QVERIFY(!a.messaggi.ultimo().beep);
        QVERIFY(a.stampa.operazioni.isEmpty());
        break;
    case 3:
        // A cancel ends the print quietly: only the question was shown.
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QVERIFY(a.stampa.operazioni.isEmpty());
        QCOMPARE(a.stampa.documentiFiniti, 0);
        break;
    }
    QVERIFY(!stampa::stampante().documentoAperto());
}

void TestGuida::guastoDentroIlTesto()
{
    Ambiente a;
    a.messaggi.accoda(msg::Risposta::Si);
    a.stampa.falliscaOperazione = 7; // the second body line
    stampaArgomento(QStringLiteral("Titolo"), QStringLiteral("uno\r\ndue\r\ntre"));

    QCOMPARE(a.messaggi.mostrati.size(), 2);
    QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione!"));
    // The text stops at the failure; the rule and the end of the document follow.
    QStringList testi;
    for (const Operazione &o : a.stampa.testi())
        testi << o.testo;
    QVERIFY(testi.contains(QStringLiteral("uno")));
    QVERIFY(!testi.contains(QStringLiteral("due")));
    QVERIFY(!testi.contains(QStringLiteral("tre")));
    QVERIFY(testi.contains(QString(59, QLatin1Char('_'))));
    QCOMPARE(a.stampa.documentiFiniti, 1);
}

// The topic printed to a PDF file: the locale's paper, portrait, nothing
// within 1 cm of an edge on any page, and a long indented line going on at
// its indentation.
void TestGuida::stampaSuPdf_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QSizeF>("carta"); // points, portrait
    QTest::newRow("C") << "C.UTF-8" << QSizeF(595.3, 841.9);
    QTest::newRow("it_IT") << "it_IT.UTF-8" << QSizeF(595.3, 841.9);
    QTest::newRow("en_US") << "en_US.UTF-8" << QSizeF(612, 792);
}

void TestGuida::stampaSuPdf()
{
    QFETCH(QString, locale);
    QFETCH(QSizeF, carta);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    Ambiente a;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("argomento.pdf"));
    QString lunga = QStringLiteral("     ");
    for (int i = 0; i < 40; ++i)
        lunga += QStringLiteral("rientro%1 ").arg(i);
    QStringList righe = {QStringLiteral("Prima"), lunga};
    for (int i = 1; i <= 150; ++i)
        righe << QStringLiteral("riga%1").arg(i);
    {
        StampaSuPdfReale suPdf(a, pdf, locale);
        QVERIFY(suPdf.pronta());
        a.messaggi.accoda(msg::Risposta::Si);
        stampaArgomento(QStringLiteral("Titolo"), righe.join(QStringLiteral("\r\n")));
    }

    QCOMPARE(a.messaggi.mostrati.size(), 1);
    const TestoPdf t = leggiPdf(pdf);
    QVERIFY2(t.errore.isEmpty(), qPrintable(t.errore));
    QVERIFY(t.pagine.size() >= 2);
    for (const QSizeF &p : t.pagine) {
        QVERIFY2(qAbs(p.width() - carta.width()) < 1 && qAbs(p.height() - carta.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(p.width()).arg(p.height())));
    }
    const QStringList fuori = fuoriMargine(t, 72 / 2.54);
    QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(QStringLiteral("; "))));
    QStringList stampate;
    double xRientro = -1, yUltima = -1;
    int righeRientro = 0;
    for (const ParolaPdf &w : t.parole) {
        if (w.testo.startsWith(QLatin1String("riga")))
            stampate << w.testo;
        if (w.testo.startsWith(QLatin1String("rientro"))) {
            // The first word of each line of the indented text.
            if (w.yMin != yUltima) {
                yUltima = w.yMin;
                ++righeRientro;
                if (xRientro < 0)
                    xRientro = w.xMin;
                QVERIFY2(qAbs(w.xMin - xRientro) < 0.5, qPrintable(w.testo));
            }
        }
    }
    QVERIFY(righeRientro >= 2);
    QCOMPARE(stampate.size(), 150);
}

void TestGuida::apriPdf_data()
{
    QTest::addColumn<bool>("presente");
    QTest::addColumn<bool>("dallIcona");
    QTest::newRow("manca, dalla scritta") << false << false;
    QTest::newRow("manca, dall'icona") << false << true;
    QTest::newRow("presente, dalla scritta col destro") << true << false;
    QTest::newRow("presente, dall'icona") << true << true;
}

void TestGuida::apriPdf()
{
    QFETCH(bool, presente);
    QFETCH(bool, dallIcona);
    Ambiente a;
    if (presente)
        a.scrivi(QStringLiteral("Guida.pdf"), "%PDF-1.4\n");
    FrmHelpForm *h = frmHelpForm();
    h->mostra();
    QWidget *premuto = dallIcona ? static_cast<QWidget *>(h->imgPDF) : static_cast<QWidget *>(h->lblPDF);
    const QColor navy(0, 0, 128);
    QCOMPARE(coloreTesto(h->lblPDF), navy);
    QTest::mousePress(premuto, presente && !dallIcona ? Qt::RightButton : Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(coloreTesto(h->lblPDF), QColor(192, 0, 0));
    QTest::mouseRelease(premuto, presente && !dallIcona ? Qt::RightButton : Qt::LeftButton, {}, QPoint(-50, -50));
    QCOMPARE(coloreTesto(h->lblPDF), navy);

    QCOMPARE(a.shell.documenti, QList<QString>{a.percorso(QStringLiteral("Guida.pdf"))});
    lasciaScorrere();
    QVERIFY(!QGuiApplication::overrideCursor());
    if (presente) {
        QVERIFY(a.messaggi.mostrati.isEmpty());
    } else {
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("File della guida non trovato."));
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione: impossibile aprire il file"));
        QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Esclamazione);
        QVERIFY(!a.messaggi.ultimo().beep);
    }
    QVERIFY(Finestra::esiste<FrmHelpForm>());
}

// The guide is one of the program's own files: with a data folder of its
// own, the program opens the guide beside the executable, never a file of
// that name in the data folder.
void TestGuida::guidaAccantoAlProgramma()
{
    Ambiente a;
    QTemporaryDir programma;
    cartella::impostaPropri(programma.path());
    a.scrivi(QStringLiteral("Guida.pdf"), "%PDF-1.4\n% nella cartella dei dati\n");
    QFile f(programma.filePath(QStringLiteral("Guida.pdf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    FrmHelpForm *h = frmHelpForm();
    h->mostra();
    premiERilascia(h->imgPDF);
    QCOMPARE(a.shell.documenti, QList<QString>{programma.filePath(QStringLiteral("Guida.pdf"))});
    lasciaScorrere();
    QVERIFY(a.messaggi.mostrati.isEmpty());
}

// Every window names itself in its title bar; the guide names each by that
// title. The titles are read from the windows, as the program makes them
// and, where it adds the year when it shows one, as it shows it: the guide
// gives those as their words followed by the year. The summary window and
// the year archive's backup and restore pages always get their year's title
// before they show, so the title they are made with never reaches a title
// bar, nor the guide.
void TestGuida::guidaNominaOgniFinestra()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const TestoPdf pdf = leggiPdf(kGuidaPdf);
    QVERIFY2(pdf.errore.isEmpty(), qPrintable(pdf.errore));
    const QString guida = testoContinuo(pdf);

    Ambiente a;
    QVERIFY(archiviopassword::scrivi(a.percorso(archiviopassword::kFile), archiviopassword::kPredefinita));
    const QStringList conAnno = {QStringLiteral("frmRiepiloghi"), QStringLiteral("frmBakFatt01"),
                                 QStringLiteral("frmRipFatt01")};
    QStringList titoli, maiMostrati;
    for (const FinestraProgramma &f : finestreProgramma()) {
        QPointer<Finestra> w = f.apri();
        QVERIFY2(w, f.nome);
        (conAnno.contains(QLatin1String(f.nome)) ? maiMostrati : titoli) << w->windowTitle().simplified();
        w->scarica();
        lasciaScorrere();
    }
    QCOMPARE(titoli.size() + maiMostrati.size(), 42);
    QCOMPARE(maiMostrati.size(), conAnno.size());

    // The summary window, opened from its year chooser.
    const QString anno = QStringLiteral("2031");
    frmSelezione01()->mostra();
    frmSelezione01()->txtAnno->setText(anno);
    QTest::mouseClick(frmSelezione01()->cmdAnno, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Finestra::esiste<FrmRiepiloghi>() && frmRiepiloghi()->isVisible(), 10000);
    titoli << frmRiepiloghi()->windowTitle();
    frmRiepiloghi()->scarica();

    // The year archive's backup and restore pages, from the start page.
    frmSelezione()->txtAnno->setText(anno);
    for (bool copia : {true, false}) {
        FrmBakFatt00 *inizio = frmBakFatt00();
        inizio->mostra();
        QTest::mouseClick(copia ? static_cast<QWidget *>(inizio->optBakDDT) : inizio->optRipDDT, Qt::LeftButton, {},
                          QPoint(12, 8));
        bool letta = false;
        quandoAperta([&] {
            Finestra *pagina = copia ? static_cast<Finestra *>(frmBakFatt01()) : frmRipFatt01();
            titoli << pagina->windowTitle();
            letta = true;
            pagina->scarica();
        });
        QTest::mouseClick(inizio->cmdAvanti, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(letta, 10000);
    }
    QCOMPARE(titoli.size(), 42);

    QStringList mancanti;
    for (QString t : std::as_const(titoli)) {
        t = t.simplified();
        if (t.endsWith(QLatin1Char(' ') + anno))
            t.chop(anno.size() + 1);
        if (!t.isEmpty() && !guida.contains(t))
            mancanti << t;
    }
    QVERIFY2(mancanti.isEmpty(), qPrintable(mancanti.join(QStringLiteral("; "))));
    for (const QString &t : std::as_const(maiMostrati))
        QVERIFY2(!guida.contains(t), qPrintable(t));
}

// No page of the guide ends with a heading: the built guide, and a guide
// whose sections of every length throw a heading at the foot of the pages
// again and again, one lone and one above a subheading.
void TestGuida::titoliMaiInFondoAllaPagina_data()
{
    QTest::addColumn<bool>("guida");
    QTest::newRow("Guida.pdf") << true;
    QTest::newRow("sezioni di ogni lunghezza") << false;
}

void TestGuida::titoliMaiInFondoAllaPagina()
{
    QFETCH(bool, guida);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QString html, pdf = kGuidaPdf;
    int parole = 0;
    QTemporaryDir dir;
    if (guida) {
        QFile f(kGuidaHtml);
        QVERIFY(f.open(QIODevice::ReadOnly));
        html = QString::fromUtf8(f.readAll());
    } else {
        html = QStringLiteral("<html><body>");
        for (int i = 1; i <= 90; ++i) {
            html += QStringLiteral("<h2>Capitolo %1</h2>").arg(i);
            if (i % 2 == 0)
                html += QStringLiteral("<h3>Paragrafo %1</h3>").arg(i);
            QString frase;
            for (int j = 1; j <= i * 7 % 97 + 1; ++j)
                frase += QStringLiteral("parola%1 ").arg(j);
            html += QStringLiteral("<p>%1</p>").arg(frase);
            parole += i * 7 % 97 + 1;
        }
        html += QStringLiteral("</body></html>");
        pdf = dir.filePath(QStringLiteral("prova.pdf"));
        QString errore;
        QVERIFY2(guidapdf::scrivi(html, pdf, &errore), qPrintable(errore));
    }
    const TestoPdf t = leggiPdf(pdf);
    QVERIFY2(t.errore.isEmpty(), qPrintable(t.errore));
    QVERIFY(t.pagine.size() >= 4);
    for (const QSizeF &p : t.pagine)
        QVERIFY(qAbs(p.width() - 595.3) < 1 && qAbs(p.height() - 841.9) < 1);
    const QStringList titoli = titoliHtml(html);
    QVERIFY(titoli.size() >= 10);
    const QStringList problemi = titoliInFondo(t, titoli);
    QVERIFY2(problemi.isEmpty(), qPrintable(problemi.join(QStringLiteral("; "))));
    const QStringList fuori = fuoriMargine(t, 14 * 72 / 25.4);
    QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(QStringLiteral("; "))));
    if (!guida) {
        // Moving a heading loses nothing: every section's words, in order.
        const QString testo = testoContinuo(t);
        qsizetype da = 0;
        for (const QString &titolo : titoli) {
            da = testo.indexOf(titolo, da);
            QVERIFY2(da >= 0, qPrintable(titolo));
        }
        QCOMPARE(testo.count(QStringLiteral("parola")), parole);
    }
}

// No page of the guide begins with the last line of a paragraph alone: the
// built guide, and a text of paragraphs and list items of every length,
// laid out under both rules at once (no heading ends a page either) and
// losing no word.
void TestGuida::ultimaRigaMaiSolaInCima_data()
{
    QTest::addColumn<bool>("guida");
    QTest::newRow("Guida.pdf") << true;
    QTest::newRow("paragrafi di ogni lunghezza") << false;
}

void TestGuida::ultimaRigaMaiSolaInCima()
{
    QFETCH(bool, guida);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QString html, pdf = kGuidaPdf;
    int parole = 0;
    QTemporaryDir dir;
    if (guida) {
        QFile f(kGuidaHtml);
        QVERIFY(f.open(QIODevice::ReadOnly));
        html = QString::fromUtf8(f.readAll());
    } else {
        html = testoDiProva(&parole);
        pdf = dir.filePath(QStringLiteral("prova.pdf"));
        QString errore;
        QVERIFY2(guidapdf::scrivi(html, pdf, &errore), qPrintable(errore));
    }
    const TestoPdf t = leggiPdf(pdf);
    QVERIFY2(t.errore.isEmpty(), qPrintable(t.errore));
    QVERIFY(t.pagine.size() >= 9);
    const QStringList sole = ultimeRigheSole(t, html);
    QVERIFY2(sole.isEmpty(), qPrintable(sole.join(QStringLiteral("; "))));
    if (!guida) {
        const QStringList titoli = titoliHtml(html);
        const QStringList inFondo = titoliInFondo(t, titoli);
        QVERIFY2(inFondo.isEmpty(), qPrintable(inFondo.join(QStringLiteral("; "))));
        const QStringList fuori = fuoriMargine(t, 14 * 72 / 25.4);
        QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(QStringLiteral("; "))));
        // Every word once, in order.
        static const QRegularExpression parola(QStringLiteral("^p(\\d+)w(\\d+)$"));
        int lette = 0, paragrafo = 0, posto = 0;
        for (const ParolaPdf &w : t.parole) {
            const QRegularExpressionMatch m = parola.match(w.testo);
            if (!m.hasMatch())
                continue;
            const int p = m.captured(1).toInt(), n = m.captured(2).toInt();
            QVERIFY2(p == paragrafo ? n == posto + 1 : p == paragrafo + 1 && n == 1, qPrintable(w.testo));
            paragrafo = p;
            posto = n;
            ++lette;
        }
        QCOMPARE(lette, parole);
    }
}

// The chapters a newcomer reads first and when something goes wrong: each
// under its heading, covering its subjects with the names and the messages
// the program shows.
void TestGuida::capitoliPerChiComincia_data()
{
    QTest::addColumn<QString>("capitolo");
    QTest::addColumn<QString>("seguente"); // empty: the last chapter
    QTest::addColumn<QStringList>("argomenti");
    QTest::newRow("primi passi")
        << "2. Primi passi" << "3. La cartella del programma e i file dei dati"
        << QStringList{"Avviare il programma", "quorvale", "scripts/run", "~/Quorvale", "~/Quorvale/quorvale",
                       "scripts/run --folder CARTELLA", "README",
                       "Il primo accesso", "«Bravissimoquel»", "bravissimoquel", "Entra", "Cambia password",
                       "Il primo cedolarino", "«Quorvale - Selezione archivio annuale»", "Apri archivio",
                       "«Quorvale - Compilazione e stampa cedolarini e Mod. F24»", "Salva",
                       "sono stati inseriti in archivio.", "La stampa in un file PDF",
                       "«Stampa cedolarino postale Ch 8 Bis ICI»", "«Stampa cedolarino I.C.I. completo di grafica»",
                       "Stampante selezionata", "Stampa su file PDF", "Stampa fronte cedolarino I.C.I."};
    QTest::newRow("quando qualcosa non va")
        << "17. Quando qualcosa non va" << QString()
        << QStringList{"La password dimenticata", "unins000.dll", "bravissimoquel", "scripts/run",
                       "Programma non installato correttamente", "«Quorvale già in esecuzione»", ".quorvale.lock",
                       "«Archivio modificato»", "Archivio modificato", "Trova",
                       "Manca il visualizzatore di PDF o il foglio di calcolo",
                       "Su questo computer non è installato un programma predefinito per la visualizzazione dei "
                       "file PDF.",
                       "L'applicativo Microsoft Excel non è installato su questo computer.", ".xlsx",
                       "LibreOffice Calc", "Una cartella che si può soltanto leggere",
                       "Il sistema non permette di salvare i dati.", "Impossibile eliminare il cedolarino corrente.",
                       "Impossibile eliminare la scheda.", "Un ripristino rifiutato", "Ripristino non riuscito",
                       ".bkb", ".bki", ".bke", "il file è danneggiato"};
}

void TestGuida::capitoliPerChiComincia()
{
    QFETCH(QString, capitolo);
    QFETCH(QString, seguente);
    QFETCH(QStringList, argomenti);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const TestoPdf pdf = leggiPdf(kGuidaPdf);
    QVERIFY2(pdf.errore.isEmpty(), qPrintable(pdf.errore));
    QStringList titoli = {capitolo};
    if (!seguente.isEmpty())
        titoli << seguente;
    // Each heading on a line of its own.
    const QStringList inFondo = titoliInFondo(pdf, titoli);
    QVERIFY2(inFondo.isEmpty(), qPrintable(inFondo.join(QStringLiteral("; "))));
    const QString guida = testoContinuo(pdf);
    const qsizetype da = guida.lastIndexOf(capitolo);
    const qsizetype a = seguente.isEmpty() ? guida.size() : guida.indexOf(seguente, da);
    QVERIFY(da >= 0 && a > da);
    const QString testo = guida.mid(da, a - da);
    QStringList mancanti;
    for (const QString &argomento : std::as_const(argomenti))
        if (!testo.contains(argomento))
            mancanti << argomento;
    QVERIFY2(mancanti.isEmpty(), qPrintable(mancanti.join(QStringLiteral("; "))));
}

// The guide opens with a table of contents, and its outline has a bookmark
// for every chapter: each names the page where the chapter's heading
// stands, the page that the table gives the chapter.
void TestGuida::indiceESegnalibri()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty())
        QSKIP("poppler-utils is not installed");
    QFile f(kGuidaHtml);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList capitoli = titoliHtml(QString::fromUtf8(f.readAll()), 2);
    QVERIFY(capitoli.size() >= 10);
    QString errore;
    const QStringList libro = segnalibri(kGuidaPdf, &errore);
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    const TestoPdf t = leggiPdf(kGuidaPdf);
    QVERIFY2(t.errore.isEmpty(), qPrintable(t.errore));
    const QList<RigaPdf> r = righeDelTesto(t);

    qsizetype indice = 0;
    while (indice < r.size() && r.at(indice).testo != QLatin1String("Indice"))
        ++indice;
    QVERIFY(indice < r.size());
    QCOMPARE(r.at(indice).pagina, 0);
    QStringList attesi, tabella, tabellaAttesa;
    for (qsizetype i = 0; i < capitoli.size(); ++i) {
        const qsizetype titolo = rigaDelTitolo(r, capitoli.at(i));
        QVERIFY2(titolo > indice + capitoli.size(), qPrintable(capitoli.at(i)));
        const QString pagina = QString::number(r.at(titolo).pagina + 1);
        attesi << pagina + QStringLiteral(": ") + capitoli.at(i);
        tabellaAttesa << capitoli.at(i) + QLatin1Char(' ') + pagina;
        tabella << r.at(indice + 1 + i).testo;
    }
    QCOMPARE(tabella, tabellaAttesa);
    QCOMPARE(libro, attesi);
}

// The outline as a reader finds it: a file whose structure qpdf has
// nothing to say about, the bookmarks shown as it opens, the outline's
// count of its bookmarks right, and each bookmark at the top of its
// chapter's heading, on its page, leaving the left edge and the zoom as they
// are.
void TestGuida::segnalibriAiTitoli()
{
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("qpdf or poppler-utils is not installed");
    const Qpdf controllo = qpdf({QStringLiteral("--check"), kGuidaPdf});
    QVERIFY2(controllo.codice == 0 && controllo.errori.isEmpty() && !controllo.uscita.contains("WARNING"),
             qPrintable(controllo.errori + QLatin1Char('\n') + QString::fromUtf8(controllo.uscita)));

    const Qpdf letto = qpdf({QStringLiteral("--json=2"), QStringLiteral("--json-key=outlines"),
                             QStringLiteral("--json-key=qpdf"), kGuidaPdf});
    QCOMPARE(letto.codice, 0);
    const QJsonObject json = QJsonDocument::fromJson(letto.uscita).object();
    const QJsonObject oggetti = json.value(QLatin1String("qpdf")).toArray().at(1).toObject();
    const auto valore = [&oggetti](const QString &chiave) {
        return oggetti.value(chiave).toObject().value(QLatin1String("value")).toObject();
    };
    const QJsonObject trailer = valore(QStringLiteral("trailer"));
    const QJsonObject catalogo = valore(QStringLiteral("obj:") + trailer.value(QLatin1String("/Root")).toString());
    QCOMPARE(catalogo.value(QLatin1String("/Type")).toString(), QStringLiteral("/Catalog"));
    QCOMPARE(catalogo.value(QLatin1String("/PageMode")).toString(), QStringLiteral("/UseOutlines"));
    const QJsonArray libro = json.value(QLatin1String("outlines")).toArray();
    QVERIFY(libro.size() >= 10);
    const QJsonObject radice =
        valore(QStringLiteral("obj:") + catalogo.value(QLatin1String("/Outlines")).toString());
    QCOMPARE(radice.value(QLatin1String("/Count")).toInt(), libro.size());

    const TestoPdf t = leggiPdf(kGuidaPdf);
    QVERIFY2(t.errore.isEmpty(), qPrintable(t.errore));
    const QList<RigaPdf> r = righeDelTesto(t);
    QStringList fuori;
    for (const QJsonValue &v : libro) {
        const QJsonObject s = v.toObject();
        const QString titolo = s.value(QLatin1String("title")).toString();
        const QJsonArray dest = s.value(QLatin1String("dest")).toArray();
        const int pagina = s.value(QLatin1String("destpageposfrom1")).toInt() - 1;
        const qsizetype i = rigaDelTitolo(r, titolo);
        if (i < 0 || dest.size() != 5 || dest.at(1).toString() != QLatin1String("/XYZ") || !dest.at(2).isNull()
            || !dest.at(4).isNull()) {
            fuori << titolo + QStringLiteral(": ")
                    + QString::fromUtf8(QJsonDocument(dest).toJson(QJsonDocument::Compact));
            continue;
        }
        // Points from the page's lower edge, as the destination counts them.
        const double cima = t.pagine.at(r.at(i).pagina).height() - r.at(i).y;
        const double y = dest.at(3).toDouble();
        if (pagina != r.at(i).pagina || qAbs(y - cima) > 2)
            fuori << QStringLiteral("%1: page %2 at %3, heading on page %4 at %5")
                         .arg(titolo)
                         .arg(pagina + 1)
                         .arg(y)
                         .arg(r.at(i).pagina + 1)
                         .arg(cima);
    }
    QVERIFY2(fuori.isEmpty(), qPrintable(fuori.join(QStringLiteral("; "))));
}

// No command, path or file name of the guide (a <nobr> of its text) is cut
// across two lines: the built guide, and names put at every place of a line.
void TestGuida::nomiMaiSpezzati_data()
{
    QTest::addColumn<bool>("guida");
    QTest::newRow("Guida.pdf") << true;
    QTest::newRow("nomi in ogni punto della riga") << false;
}

void TestGuida::nomiMaiSpezzati()
{
    QFETCH(bool, guida);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QString html, pdf = kGuidaPdf;
    QTemporaryDir dir;
    if (guida) {
        QFile f(kGuidaHtml);
        QVERIFY(f.open(QIODevice::ReadOnly));
        html = QString::fromUtf8(f.readAll());
    } else {
        // A paragraph for each place the names may begin at.
        html = QStringLiteral("<html><body>");
        for (int i = 0; i < 60; ++i)
            html += QStringLiteral("<p>") + QStringLiteral("ab ").repeated(i)
                + QStringLiteral("il file <b><nobr>build/program/unins000.dll</nobr></b> e il comando "
                                 "<nobr>cp -a CARTELLA NUOVA-CARTELLA</nobr> e "
                                 "<nobr>~/.config/quorvale/internazionali.ini</nobr> fine.</p>");
        html += QStringLiteral("</body></html>");
        pdf = dir.filePath(QStringLiteral("prova.pdf"));
        QString errore;
        QVERIFY2(guidapdf::scrivi(html, pdf, &errore), qPrintable(errore));
    }
    const QStringList nomi = nomiInteri(html);
    QVERIFY(nomi.size() >= 15);
    // A name that ends with a hyphen reads as a hyphenated word wherever a
    // line ends after it.
    for (const QString &nome : nomi)
        QVERIFY2(!nome.endsWith(QLatin1Char('-')), qPrintable(nome));
    const TestoPdf t = leggiPdf(pdf);
    QVERIFY2(t.errore.isEmpty(), qPrintable(t.errore));
    const QStringList spezzati = nomiSpezzati(t, nomi);
    QVERIFY2(spezzati.isEmpty(), qPrintable(spezzati.join(QStringLiteral("; "))));
}

// Paragraphs stand apart: the first line of a paragraph that follows
// another lies further below it than the lines of a paragraph lie from each
// other.
void TestGuida::spazioTraParagrafi()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QFile f(kGuidaHtml);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QTextDocument d;
    d.setHtml(QString::fromUtf8(f.readAll()));
    QStringList paragrafi;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() == 0 && !b.textList())
            paragrafi << b.text().simplified().normalized(QString::NormalizationForm_KC);
    const TestoPdf t = leggiPdf(kGuidaPdf);
    QVERIFY2(t.errore.isEmpty(), qPrintable(t.errore));
    const QList<RigaPdf> r = righeDelTesto(t);
    // The commonest of the values counted, in tenths.
    const auto piuComune = [](const QHash<int, int> &conteggi) {
        int valore = 0;
        for (auto it = conteggi.cbegin(); it != conteggi.cend(); ++it)
            if (it.value() > conteggi.value(valore))
                valore = it.key();
        return valore / 10.0;
    };
    // The body text's size: the commonest height of a line.
    QHash<int, int> altezze;
    for (const RigaPdf &riga : r)
        ++altezze[qRound(riga.altezza * 10)];
    const double corpo = piuComune(altezze);
    const auto nelCorpo = [corpo](const RigaPdf &riga) { return qAbs(riga.altezza - corpo) < 0.5; };
    // The pitch of a paragraph's lines: the commonest step between lines.
    QHash<int, int> passi;
    for (qsizetype i = 1; i < r.size(); ++i)
        if (r.at(i).pagina == r.at(i - 1).pagina && nelCorpo(r.at(i)) && nelCorpo(r.at(i - 1)))
            ++passi[qRound((r.at(i).y - r.at(i - 1).y) * 10)];
    const double passo = piuComune(passi);
    int controllati = 0;
    QStringList stretti;
    for (qsizetype i = 1; i < r.size(); ++i) {
        const RigaPdf &sopra = r.at(i - 1), &riga = r.at(i);
        if (riga.pagina != sopra.pagina || !nelCorpo(riga) || !nelCorpo(sopra) || riga.testo.size() < 30)
            continue;
        const auto apre = [&riga](const QString &p) { return p.startsWith(riga.testo); };
        const auto chiude = [&sopra](const QString &p) { return p.endsWith(sopra.testo); };
        if (std::none_of(paragrafi.begin(), paragrafi.end(), apre)
            || std::none_of(paragrafi.begin(), paragrafi.end(), chiude))
            continue;
        ++controllati;
        if (riga.y - sopra.y < passo + 4)
            stretti << riga.testo;
    }
    QVERIFY2(controllati >= 20, qPrintable(QString::number(controllati)));
    QVERIFY2(stretti.isEmpty(), qPrintable(stretti.join(QStringLiteral("; "))));
}

// The README opens with the two commands: the program's and the tests'.
void TestGuida::readmeComincia()
{
    QFile f(QStringLiteral(QUORVALE_README));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringList comandi;
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (riga.startsWith("    ") && comandi.size() < 2)
            comandi << QString::fromUtf8(riga.trimmed());
    QCOMPARE(comandi, (QStringList{QStringLiteral("scripts/run"), QStringLiteral("scripts/test")}));
}

QTEST_MAIN(TestGuida)
#include "tst_guida.moc"
