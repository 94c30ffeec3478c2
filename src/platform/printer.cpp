/*
 * Prints for the whole program through one Stampante, which holds the page, scale, position, font
 * and ink, and opens a job through the installed SistemaStampa on the first drawing call. The real
 * system makes each job a QPdfWriter (for the PDF printer, once a file name is chosen) or a
 * QPrinter (a CUPS printer), and both measure and draw in twips at kRisoluzione. The recording
 * double logs each operation into SistemaRegistrato::operazioni. Stampante turns its own scale
 * into twips before it calls a Dispositivo, and fineDocumento or annullaDocumento end the job.
 * After a failed open, every drawing call fails until one of them, or azzera, clears the failure.
 */
#include "platform/printer.h"

#include "common/fonts.h"
#include "platform/choosers.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace stampa {

namespace {

QFont fontDi(const Carattere &c)
{
    caratteri::impostaSostituti();
    QFont f(c.nome);
    // A size of zero or below becomes 1 point, so the font never gets a non-positive size.
    f.setPointSizeF(c.dimensione > 0 ? c.dimensione : 1.0);
    f.setBold(c.grassetto);
    f.setItalic(c.corsivo);
    f.setUnderline(c.sottolineato);
    f.setStrikeOut(c.barrato);
    return f;
}

QPageSize formatoPagina(int codice)
{
    // Codes 1, 5 and 9 are Letter, Legal and A4, and any other code gets Legal. Callers test for
    // kFormatoStampante before they come here.
    switch (codice) {
    case 1: return QPageSize(QPageSize::Letter);
    case 5: return QPageSize(QPageSize::Legal);
    case 9: return QPageSize(QPageSize::A4);
    default: return QPageSize(QPageSize::Legal);
    }
}

QSizeF dimensioneTwip(const QPageSize &carta, Orientamento o)
{
    // A point is 20 twips: Letter at 612×792 points gives 12240×15840 twips, and landscape swaps
    // the two sides.
    const QSizeF pt = carta.size(QPageSize::Point);
    QSizeF tw(pt.width() * 20.0, pt.height() * 20.0);
    if (o == Orientamento::Orizzontale)
        tw.transpose();
    return tw;
}

// The paper of a locale name such as "en_US.UTF-8" or "it_IT@euro".
QPageSize cartaDi(const QString &nomeLocale)
{
    // "en_US.UTF-8" becomes "en_US" and "it_IT@euro" becomes "it_IT". An empty name, "C" or
    // "POSIX" gives A4 without building a QLocale.
    QString nome = nomeLocale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (nome.isEmpty() || nome == QLatin1String("C") || nome == QLatin1String("POSIX"))
        return QPageSize(QPageSize::A4);
    // Where Letter is the custom.
    static const QList<QLocale::Territory> letter = {
        QLocale::UnitedStates, QLocale::Canada, QLocale::Mexico, QLocale::Chile, QLocale::Colombia,
        QLocale::CostaRica, QLocale::Guatemala, QLocale::Panama, QLocale::Philippines, QLocale::PuertoRico,
        QLocale::ElSalvador, QLocale::Venezuela, QLocale::Belize, QLocale::Nicaragua};
    // Only the territory counts: "es_MX" gives Letter and "es_ES" gives A4.
    const QLocale locale(nome);
    return QPageSize(letter.contains(locale.territory()) ? QPageSize::Letter : QPageSize::A4);
}

// The CUPS options of a job (name, value, name, value...), a property of
// Qt's CUPS print engine that its print dialog sets.
constexpr auto kOpzioniCups = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Every device measures at this resolution: the PDF printer's and a CUPS
// printer's job (both draw through Qt's PDF engine) and the measuring device.
constexpr int kRisoluzione = 1200;

QPageLayout::Orientation orientamentoQt(Orientamento o)
{
    return o == Orientamento::Orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// ---- Real devices ----------------------------------------------------------

// A text's width and a line's height on a device, in twips.
double larghezzaSu(QPaintDevice *d, const QString &t, const Carattere &c)
{
    // Device pixels are turned into twips at 1440 per inch: at 1200 dpi, a text 600 pixels wide is
    // 720 twips.
    return QFontMetricsF(fontDi(c), d).horizontalAdvance(t) * 1440.0 / d->logicalDpiX();
}

double altezzaSu(QPaintDevice *d, const Carattere &c)
{
    return QFontMetricsF(fontDi(c), d).height() * 1440.0 / d->logicalDpiY();
}

// A job on the PDF printer (a QPdfWriter) or on a CUPS printer (a QPrinter);
// both draw through a QPainter from the top-left corner of the printable
// area.
class DispositivoReale : public Dispositivo
{
public:
    // Exactly one of m_printer and m_pdf owns the device, and m_carta points at it, so drawing
    // needs no test of which kind it is. m_carta can read the moved pointer because it is declared
    // after both owners.
    explicit DispositivoReale(std::unique_ptr<QPrinter> p) : m_printer(std::move(p)), m_carta(m_printer.get()) {}
    explicit DispositivoReale(std::unique_ptr<QPdfWriter> w) : m_pdf(std::move(w)), m_carta(m_pdf.get()) {}

    bool avvia()
    {
        if (!m_painter.begin(m_carta))
            return false;
        // Twips to device pixels: at 1200 dpi the factor is 1200/1440, so one inch (1440 twips) is
        // 1200 pixels.
        m_scala = m_carta->logicalDpiX() / 1440.0;
        return true;
    }

    bool testo(double x, double y, const QString &t, const Carattere &c, const QColor &ink) override
    {
        // Drawing on a device whose painter never began, or has ended, returns false instead of
        // painting.
        if (!m_painter.isActive())
            return false;
        const QFont f = fontDi(c);
        m_painter.setFont(f);
        m_painter.setPen(ink);
        const QFontMetricsF fm(f, m_carta);
        // y is the top of the line, but drawText takes the baseline, so the font's ascent on this
        // device is added in pixels.
        m_painter.drawText(QPointF(x * m_scala, y * m_scala + fm.ascent()), t);
        return true;
    }

    bool rettangolo(double x1, double y1, double x2, double y2, const QColor &ink) override
    {
        if (!m_painter.isActive())
            return false;
        QPen pen(ink);
        // A pen of width 0 is Qt's cosmetic pen: one device pixel wide at any scale.
        pen.setWidth(0);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        const QPointF a(x1 * m_scala, y1 * m_scala), b(x2 * m_scala, y2 * m_scala);
        // A box that is flat in either direction is drawn as a line, so a rule given as a
        // rectangle still shows. Otherwise normalized() lets the two corners come in any order.
        if (a.x() == b.x() || a.y() == b.y())
            m_painter.drawLine(a, b);
        else
            m_painter.drawRect(QRectF(a, b).normalized());
        return true;
    }

    bool immagine(const QImage &img, double x, double y, double w, double h) override
    {
        if (!m_painter.isActive() || img.isNull())
            return false;
        m_painter.drawImage(QRectF(x * m_scala, y * m_scala, w * m_scala, h * m_scala), img);
        return true;
    }

    bool nuovaPagina() override { return m_painter.isActive() && m_carta->newPage(); }

    bool fine() override
    {
        if (!m_painter.isActive())
            return false;
        // For a CUPS job, the printer's state is checked after end(), so an error in the job
        // reports failure. A PDF job succeeds when its painter ends.
        return m_painter.end() && (!m_printer || m_printer->printerState() != QPrinter::Error);
    }

    void annulla() override
    {
        if (m_painter.isActive()) {
            // Only a QPrinter can abort. A PDF job is just ended, as at a normal finish.
            if (m_printer)
                m_printer->abort();
            m_painter.end();
        }
    }

    // Measures on the job's own device, so widths agree with what drawing on it produces.
    double larghezzaTesto(const QString &t, const Carattere &c) override { return larghezzaSu(m_carta, t, c); }
    double altezzaTesto(const Carattere &c) override { return altezzaSu(m_carta, c); }

private:
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPdfWriter> m_pdf;
    QPagedPaintDevice *m_carta = nullptr;
    QPainter m_painter;
    double m_scala = 1.0;
};

// Every QPrinter asks CUPS for the default printer and its driver file (PPD)
// as it is made, and again for the printer it is given: a print builds one
// for its job and nothing else. What else a print needs of a CUPS printer
// (its paper, its printable area) is asked once in the program's life, the
// default printer too, and text is measured before a job on a device of the
// same resolution and engine as the job's that asks CUPS nothing.
class SistemaReale : public SistemaStampa
{
public:
    QStringList stampanti() override
    {
        // The PDF printer always comes last, after the CUPS names.
        QStringList nomi = QPrinterInfo::availablePrinterNames();
        nomi.append(nomeStampantePdf());
        return nomi;
    }

    QString predefinita() override
    {
        // The default name is asked for once in the program's life. An empty answer, meaning no
        // default, gives the PDF printer every time without asking again.
        if (!m_predefinitaLetta) {
            m_predefinita = QPrinterInfo::defaultPrinterName();
            m_predefinitaLetta = true;
        }
        return m_predefinita.isEmpty() ? nomeStampantePdf() : m_predefinita;
    }

    bool ultimaAperturaAnnullata() const override { return m_annullata; }

    std::unique_ptr<Dispositivo> apri(const QString &nome, const Pagina &pagina) override
    {
        // Cleared on each call, so ultimaAperturaAnnullata tells about this call only. It becomes
        // true only when the file chooser returns no name.
        m_annullata = false;
        if (nome == nomeStampantePdf()) {
            QString file = chooser::servizio().salvaFile(QStringLiteral("Stampa su file PDF"),
                                                         QString(), QStringLiteral("Documenti PDF (*.pdf)"));
            if (file.isEmpty()) {
                m_annullata = true;
                return nullptr;
            }
            // The suffix is tested without regard to case: "conto.PDF" is kept and "conto" becomes
            // "conto.pdf".
            if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                file += QStringLiteral(".pdf");
            auto w = std::make_unique<QPdfWriter>(file);
            w->setResolution(kRisoluzione);
            w->setPageLayout(layoutPdf(pagina));
            auto d = std::make_unique<DispositivoReale>(std::move(w));
            // When the painter cannot begin on the new device, it is dropped and null is returned,
            // just as for a printer that does not exist.
            return d->avvia() ? std::move(d) : nullptr;
        }
        auto p = crea(nome, pagina);
        if (!p)
            return nullptr;
        auto d = std::make_unique<DispositivoReale>(std::move(p));
        return d->avvia() ? std::move(d) : nullptr;
    }

    // The printer name is not used: text is measured on one device at kRisoluzione, so widths are
    // the same for every printer and are known before any job is open.
    double larghezzaTesto(const QString &, const QString &testo, const Carattere &c) override
    {
        return larghezzaSu(misuratore(), testo, c);
    }
    double altezzaTesto(const QString &, const Carattere &c) override { return altezzaSu(misuratore(), c); }

    QSizeF areaStampabile(const QString &nome, const Pagina &pagina) override
    {
        // The paint rectangle in points becomes a size in twips, at 20 twips a point.
        const auto twip = [](const QRectF &r) { return QSizeF(r.width() * 20.0, r.height() * 20.0); };
        if (nome == nomeStampantePdf())
            return twip(layoutPdf(pagina).paintRect(QPageLayout::Point));
        // A CUPS printer's, asked once for each paper.
        const QString carta = pagina.formato == kFormatoStampante ? cartaDellaStampante(nome).key()
                                                                  : formatoPagina(pagina.formato).key();
        // The key joins the printer name, the paper's key (such as "A4") and the orientation's
        // number, so each combination is asked for once.
        const QString chiave = QStringLiteral("%1/%2/%3").arg(nome, carta).arg(int(pagina.orientamento));
        auto it = m_aree.constFind(chiave);
        if (it == m_aree.constEnd()) {
            // On a miss, one QPrinter is built only to read its paint rectangle. When the printer
            // cannot be made, the PDF layout's area is stored in its place, so a missing printer
            // is not asked again.
            auto p = crea(nome, pagina);
            it = m_aree.insert(chiave, twip(p ? p->pageLayout().paintRect(QPageLayout::Point)
                                              : layoutPdf(pagina).paintRect(QPageLayout::Point)));
        }
        return it.value();
    }

private:
    // The PDF printer's page: the locale's paper with kMargineMinimoCm free
    // at every edge, or a form's paper from its corner.
    static QPageLayout layoutPdf(const Pagina &pagina)
    {
        // On the printer's own paper, every margin is kMargineMinimoCm, turned into millimetres.
        // On a form's paper the margins are zero, so the paint rectangle is the whole sheet.
        const bool propria = pagina.formato == kFormatoStampante;
        const double mm = propria ? kMargineMinimoCm * 10.0 : 0.0;
        return QPageLayout(propria ? cartaDelLocale() : formatoPagina(pagina.formato),
                           orientamentoQt(pagina.orientamento), QMarginsF(mm, mm, mm, mm),
                           QPageLayout::Millimeter);
    }

    // A CUPS printer's paper: the one it names, else the locale's.
    QPageSize cartaDellaStampante(const QString &nome)
    {
        // Cached by printer name, an invalid answer too, so CUPS is asked once per printer. An
        // invalid size falls back to the locale's paper.
        auto it = m_carte.constFind(nome);
        if (it == m_carte.constEnd())
            it = m_carte.insert(nome, QPrinterInfo::printerInfo(nome).defaultPageSize());
        return it.value().isValid() ? it.value() : cartaDelLocale();
    }

    // A job's printer for a CUPS printer; null when there is no such printer.
    // The job names its paper to CUPS, whatever the queue's default: a form
    // is drawn from the paper's corner, as on the PDF printer (the printer's
    // own margins are not added to the form's); a list on the printer's own
    // paper keeps the printer's margins, at least kMargineMinimoCm each.
    std::unique_ptr<QPrinter> crea(const QString &nome, const Pagina &pagina)
    {
        if (nome.isEmpty())
            return nullptr;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setPrinterName(nome);
        // When the name does not stick (it is not a printer Qt knows), printerName() differs from
        // it, and null is returned instead of a job on some other printer.
        if (!p->isValid() || p->printerName() != nome)
            return nullptr;
        const bool propria = pagina.formato == kFormatoStampante;
        p->setPageSize(propria ? cartaDellaStampante(nome) : formatoPagina(pagina.formato));
        p->setPageOrientation(orientamentoQt(pagina.orientamento));
        if (propria) {
            // fullPage false puts the origin at the printable area. Each margin is the larger of
            // the printer's hardware minimum and the floor: a 4 mm minimum against a 10 mm floor
            // gives 10 mm.
            p->setFullPage(false);
            QPageLayout layout = p->pageLayout();
            // The units are switched first so that minimumMargins() comes in millimetres, like mm.
            layout.setUnits(QPageLayout::Millimeter);
            const QMarginsF minimi = layout.minimumMargins();
            const double mm = kMargineMinimoCm * 10.0;
            p->setPageMargins(QMarginsF(qMax(minimi.left(), mm), qMax(minimi.top(), mm),
                                        qMax(minimi.right(), mm), qMax(minimi.bottom(), mm)),
                              QPageLayout::Millimeter);
        } else {
            // With fullPage true, the origin is the paper's corner, so a form's coordinates are
            // measured from the edge of the sheet.
            p->setFullPage(true);
        }
        // The paper as the printer names it (Qt matched it to the printer's
        // own sizes); a queue's default paper would otherwise win.
        const QString carta = p->pageLayout().pageSize().key();
        // PageSize and media both name the paper, as name–value pairs.
        p->printEngine()->setProperty(kOpzioniCups, QStringList{QStringLiteral("PageSize"), carta,
                                                                QStringLiteral("media"), carta});
        return p;
    }

    // Measures text before a job: Qt's PDF engine at the jobs' resolution,
    // never painted on.
    QPdfWriter *misuratore()
    {
        // Built on first use and kept for the system's life. It writes into an in-memory buffer
        // that nothing is ever painted on.
        if (!m_misuratore) {
            m_misuratore = std::make_unique<QPdfWriter>(&m_nulla);
            m_misuratore->setResolution(kRisoluzione);
        }
        return m_misuratore.get();
    }

    bool m_annullata = false;
    bool m_predefinitaLetta = false;
    QString m_predefinita;
    QHash<QString, QPageSize> m_carte;
    QHash<QString, QSizeF> m_aree;
    QBuffer m_nulla;
    std::unique_ptr<QPdfWriter> m_misuratore;
};

// The default system; installa(nullptr) returns to it.
SistemaReale g_reale;
SistemaStampa *g_sistema = &g_reale;

// ---- Recording double ------------------------------------------------------

QFontMetricsF metricheA1440(const Carattere &c)
{
    // Point sizes measured at 1440 dpi: one pixel is one twip.
    static QImage dispositivo = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        // 1440 dpi is 1440/0.0254 ≈ 56693 dots per metre, rounded, so one pixel is one twip to
        // within rounding.
        img.setDotsPerMeterX(qRound(1440 / 0.0254));
        img.setDotsPerMeterY(qRound(1440 / 0.0254));
        return img;
    }();
    // One static image serves every measurement of the double, so its widths and heights depend on
    // nothing but the font.
    return QFontMetricsF(fontDi(c), &dispositivo);
}

} // namespace

class DispositivoRegistrato : public Dispositivo
{
public:
    DispositivoRegistrato(SistemaRegistrato *s, QString nome, Pagina pagina)
        : m_s(s), m_nome(std::move(nome)), m_pagina(pagina) {}

    bool registra(Operazione op)
    {
        // m_contatore counts the drawing calls on every device of this system, across jobs. The
        // call whose count equals falliscaOperazione fails and is not logged: with 3, the third
        // call fails. Neither fine nor annulla is counted, nor an image that is null.
        ++m_s->m_contatore;
        if (m_s->falliscaOperazione == m_s->m_contatore)
            return false;
        // Each logged operation is stamped with the printer, the page and the page number. The
        // page number starts at 1 and grows only after a NuovaPagina is logged.
        op.stampante = m_nome;
        op.pagina = m_pagina;
        op.numeroPagina = m_numeroPagina;
        m_s->operazioni.append(op);
        return true;
    }

    bool testo(double x, double y, const QString &t, const Carattere &c, const QColor &ink) override
    {
        Operazione op;
        op.tipo = Operazione::Testo;
        op.x = x; op.y = y; op.testo = t; op.carattere = c; op.inchiostro = ink;
        return registra(op);
    }
    bool rettangolo(double x1, double y1, double x2, double y2, const QColor &ink) override
    {
        Operazione op;
        op.tipo = Operazione::Rettangolo;
        op.x = x1; op.y = y1; op.x2 = x2; op.y2 = y2; op.inchiostro = ink;
        return registra(op);
    }
    bool immagine(const QImage &img, double x, double y, double w, double h) override
    {
        if (img.isNull())
            return false;
        Operazione op;
        op.tipo = Operazione::Immagine;
        op.x = x; op.y = y; op.x2 = x + w; op.y2 = y + h; op.dimensioneImmagine = img.size();
        return registra(op);
    }
    bool nuovaPagina() override
    {
        Operazione op;
        op.tipo = Operazione::NuovaPagina;
        const bool ok = registra(op);
        if (ok)
            ++m_numeroPagina;
        return ok;
    }
    bool fine() override
    {
        // With rifiutaFine, fine fails without logging a Fine or counting a finished document.
        // falliscaOperazione never applies to fine.
        if (m_s->rifiutaFine)
            return false;
        Operazione op;
        op.tipo = Operazione::Fine;
        op.stampante = m_nome;
        op.numeroPagina = m_numeroPagina;
        m_s->operazioni.append(op);
        ++m_s->documentiFiniti;
        return true;
    }
    void annulla() override { ++m_s->documentiAnnullati; }
    double larghezzaTesto(const QString &t, const Carattere &c) override { return metricheA1440(c).horizontalAdvance(t); }
    double altezzaTesto(const Carattere &c) override { return metricheA1440(c).height(); }

private:
    SistemaRegistrato *m_s;
    QString m_nome;
    Pagina m_pagina;
    int m_numeroPagina = 1;
};

SistemaRegistrato::SistemaRegistrato()
    : nomi{QStringLiteral("Stampante di prova"), QStringLiteral("Ufficio laser"), nomeStampantePdf()}
    , nomePredefinita(QStringLiteral("Stampante di prova"))
{
}

std::unique_ptr<Dispositivo> SistemaRegistrato::apri(const QString &nome, const Pagina &pagina)
{
    // Either flag gives null with nothing logged. Otherwise an Inizio is logged before the device
    // exists.
    if (rifiutaInizio || annullaInizio)
        return nullptr;
    Operazione op;
    op.tipo = Operazione::Inizio;
    op.stampante = nome;
    op.pagina = pagina;
    operazioni.append(op);
    return std::make_unique<DispositivoRegistrato>(this, nome, pagina);
}

double SistemaRegistrato::larghezzaTesto(const QString &, const QString &testo, const Carattere &c)
{
    return metricheA1440(c).horizontalAdvance(testo);
}

double SistemaRegistrato::altezzaTesto(const QString &, const Carattere &c)
{
    return metricheA1440(c).height();
}

QSizeF SistemaRegistrato::areaStampabile(const QString &, const Pagina &pagina)
{
    // A form's paper is the whole sheet in twips, with no margins, as on the PDF printer.
    if (pagina.formato != kFormatoStampante)
        return dimensioneTwip(formatoPagina(pagina.formato), pagina.orientamento);
    const double margine = kMargineMinimoCm * kTwipPerCm;
    // The printer's own paper loses kMargineMinimoCm from each of its four sides, so twice that
    // from width and height.
    return dimensioneTwip(cartaPropria, pagina.orientamento) - QSizeF(2 * margine, 2 * margine);
}

QList<Operazione> SistemaRegistrato::testi() const
{
    QList<Operazione> out;
    for (const auto &o : operazioni)
        if (o.tipo == Operazione::Testo)
            out.append(o);
    return out;
}

QList<Operazione> SistemaRegistrato::rettangoli() const
{
    QList<Operazione> out;
    for (const auto &o : operazioni)
        if (o.tipo == Operazione::Rettangolo)
            out.append(o);
    return out;
}

QList<Operazione> SistemaRegistrato::immagini() const
{
    QList<Operazione> out;
    for (const auto &o : operazioni)
        if (o.tipo == Operazione::Immagine)
            out.append(o);
    return out;
}

// ---- Program-wide printer --------------------------------------------------

SistemaStampa &sistema() { return *g_sistema; }

void installa(SistemaStampa *s)
{
    // The printer is reset so that nothing of the old system's job or settings is kept: an open
    // job is dropped without being ended.
    g_sistema = s ? s : &g_reale;
    stampante().azzera();
}

QString nomeStampantePdf() { return QStringLiteral("Stampa su file PDF"); }

QPageSize cartaDelLocale()
{
    // The first variable that is set decides, in the order LC_ALL, LC_PAPER, LANG. When none is
    // set, the result is A4.
    for (const char *variabile : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const QString nome = qEnvironmentVariable(variabile);
        if (!nome.isEmpty())
            return cartaDi(nome);
    }
    return cartaDi(QString());
}

Stampante &stampante()
{
    static Stampante s;
    return s;
}

QStringList Stampante::elenco() const { return sistema().stampanti(); }

QString Stampante::corrente() const
{
    // An explicit choice wins, even if the name has since left the list. Then the default is used,
    // then the first listed; the result is empty only when the list is empty.
    if (m_correnteScelta)
        return m_corrente;
    const QString d = sistema().predefinita();
    if (!d.isEmpty())
        return d;
    const QStringList tutte = sistema().stampanti();
    return tutte.isEmpty() ? QString() : tutte.first();
}

bool Stampante::rendiCorrente(const QString &nome)
{
    // Only a name that exactly matches one now listed is accepted. An unknown name leaves the
    // current choice as it was.
    const QStringList tutte = sistema().stampanti();
    for (const QString &n : tutte) {
        if (n == nome) {
            m_corrente = n;
            m_correnteScelta = true;
            return true;
        }
    }
    return false;
}

void Stampante::ripristina()
{
    m_corrente.clear();
    m_correnteScelta = false;
}

bool Stampante::impostaFormato(int codice)
{
    // The page cannot change while a job is open. Negative codes are refused; any other code is
    // accepted, and formatoPagina turns unknown codes into Legal.
    if (m_dispositivo || codice < 0)
        return false;
    m_pagina.formato = codice;
    return true;
}

bool Stampante::impostaOrientamento(Orientamento o)
{
    if (m_dispositivo)
        return false;
    m_pagina.orientamento = o;
    return true;
}

bool Stampante::impostaScala(Scala s)
{
    if (s == m_scala)
        return true;
    // The position stays where it is on the page.
    const double xt = inTwip(m_x), yt = inTwip(m_y), st = inTwip(m_scalaSinistra);
    m_scala = s;
    m_x = daTwip(xt);
    m_y = daTwip(yt);
    m_scalaSinistra = daTwip(st);
    return true;
}

bool Stampante::impostaScalaSinistra(double v)
{
    m_scalaSinistra = v;
    return true;
}

double Stampante::larghezzaPagina() const
{
    return daTwip(sistema().areaStampabile(corrente(), m_pagina).width());
}

double Stampante::altezzaPagina() const
{
    return daTwip(sistema().areaStampabile(corrente(), m_pagina).height());
}

// The value is stored even when it is not finite, but the call then reports false.
bool Stampante::impostaX(double v) { m_x = v; return std::isfinite(v); }
bool Stampante::impostaY(double v) { m_y = v; return std::isfinite(v); }

bool Stampante::impostaNomeCarattere(const QString &nome)
{
    if (nome.trimmed().isEmpty())
        return false;
    m_carattere.nome = nome;
    return true;
}

bool Stampante::impostaDimensione(double punti)
{
    // !(punti > 0) also rejects NaN, so the accepted range is above 0 up to 2048.
    if (!(punti > 0) || punti > 2048)
        return false;
    m_carattere.dimensione = punti;
    return true;
}

bool Stampante::impostaGrassetto(bool v) { m_carattere.grassetto = v; return true; }
bool Stampante::impostaCorsivo(bool v) { m_carattere.corsivo = v; return true; }
bool Stampante::impostaSottolineato(bool v) { m_carattere.sottolineato = v; return true; }
bool Stampante::impostaBarrato(bool v) { m_carattere.barrato = v; return true; }
bool Stampante::impostaInchiostro(const QColor &c) { m_inchiostro = c; return c.isValid(); }

bool Stampante::assicuraDocumento()
{
    if (m_dispositivo)
        return true;
    // After a failed open, drawing fails at once without asking the system again (no second file
    // chooser). fineDocumento, annullaDocumento or azzera clear the failure.
    if (m_lavoroFallito)
        return false;
    m_annullato = false;
    m_dispositivo = sistema().apri(corrente(), m_pagina);
    if (!m_dispositivo) {
        // Records whether the failure was the user's cancellation rather than an error.
        m_annullato = sistema().ultimaAperturaAnnullata();
        m_lavoroFallito = true;
        return false;
    }
    return true;
}

bool Stampante::stampa(const QString &testo, bool aCapo)
{
    if (!assicuraDocumento())
        return false;
    bool ok = true;
    if (!testo.isEmpty())
        ok = m_dispositivo->testo(inTwip(m_x - m_scalaSinistra), inTwip(m_y), testo, m_carattere, m_inchiostro);
    // The position moves even when drawing failed, and an empty text with aCapo still moves down
    // one line height.
    if (aCapo) {
        m_x = 0;
        m_y += altezzaTesto(testo);
    } else {
        m_x += larghezzaTesto(testo);
    }
    return ok;
}

double Stampante::larghezzaTesto(const QString &testo) const
{
    if (m_dispositivo)
        return daTwip(m_dispositivo->larghezzaTesto(testo, m_carattere));
    return daTwip(sistema().larghezzaTesto(corrente(), testo, m_carattere));
}

double Stampante::altezzaTesto(const QString &) const
{
    if (m_dispositivo)
        return daTwip(m_dispositivo->altezzaTesto(m_carattere));
    return daTwip(sistema().altezzaTesto(corrente(), m_carattere));
}

bool Stampante::rettangolo(double x1, double y1, double x2, double y2)
{
    if (!assicuraDocumento())
        return false;
    const bool ok = m_dispositivo->rettangolo(inTwip(x1 - m_scalaSinistra), inTwip(y1),
                                              inTwip(x2 - m_scalaSinistra), inTwip(y2), m_inchiostro);
    // The position is left at the second corner.
    m_x = x2;
    m_y = y2;
    return ok;
}

bool Stampante::immagine(const QImage &img, double x, double y, double larghezza, double altezza)
{
    if (img.isNull())
        return false;
    if (!assicuraDocumento())
        return false;
    double w = inTwip(larghezza), h = inTwip(altezza);
    // A size of zero or below in either direction makes both sides the image's natural size.
    // Missing resolution is taken as 3780 dots per metre (about 96 dpi): 96 pixels become about
    // 1440 twips.
    if (larghezza <= 0 || altezza <= 0) {
        const double dpmX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() : 3780;
        const double dpmY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() : 3780;
        w = img.width() / dpmX / 0.0254 * 1440.0;
        h = img.height() / dpmY / 0.0254 * 1440.0;
    }
    return m_dispositivo->immagine(img, inTwip(x - m_scalaSinistra), inTwip(y), w, h);
}

bool Stampante::nuovaPagina()
{
    if (!assicuraDocumento())
        return false;
    const bool ok = m_dispositivo->nuovaPagina();
    m_x = 0;
    m_y = 0;
    return ok;
}

bool Stampante::fineDocumento()
{
    // Reports false when the open had failed, even though no job exists. fine() always runs on an
    // open job, and the failure is cleared so the next drawing call tries a new job.
    bool ok = !m_lavoroFallito;
    if (m_dispositivo) {
        ok = m_dispositivo->fine() && ok;
        m_dispositivo.reset();
    }
    m_lavoroFallito = false;
    m_x = 0;
    m_y = 0;
    return ok;
}

void Stampante::annullaDocumento()
{
    if (m_dispositivo) {
        m_dispositivo->annulla();
        m_dispositivo.reset();
    }
    m_lavoroFallito = false;
    m_x = 0;
    m_y = 0;
}

void Stampante::azzera()
{
    // The device is dropped without fine or annulla.
    m_dispositivo.reset();
    m_lavoroFallito = false;
    m_annullato = false;
    m_corrente.clear();
    m_correnteScelta = false;
    m_pagina = Pagina();
    m_scala = Scala::Twip;
    m_scalaSinistra = 0;
    m_x = m_y = 0;
    m_carattere = Carattere();
    m_inchiostro = Qt::black;
}

} // namespace stampa
