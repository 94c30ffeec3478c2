#include "platform/printer.h"

#include "common/fonts.h"
#include "platform/choosers.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace stampa {

namespace {

QFont fontDi(const Carattere &c)
{
    caratteri::impostaSostituti();
    QFont f(c.nome);
    f.setPointSizeF(c.dimensione > 0 ? c.dimensione : 1.0);
    f.setBold(c.grassetto);
    f.setItalic(c.corsivo);
    f.setUnderline(c.sottolineato);
    f.setStrikeOut(c.barrato);
    return f;
}

QPageSize formatoPagina(int codice)
{
    switch (codice) {
    case 1: return QPageSize(QPageSize::Letter);
    case 5: return QPageSize(QPageSize::Legal);
    case 9: return QPageSize(QPageSize::A4);
    default: return QPageSize(QPageSize::Legal);
    }
}

QSizeF dimensioneTwip(const QPageSize &carta, Orientamento o)
{
    const QSizeF pt = carta.size(QPageSize::Point);
    QSizeF tw(pt.width() * 20.0, pt.height() * 20.0);
    if (o == Orientamento::Orizzontale)
        tw.transpose();
    return tw;
}

// The paper of a locale name such as "en_US.UTF-8" or "it_IT@euro".
QPageSize cartaDi(const QString &nomeLocale)
{
    QString nome = nomeLocale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (nome.isEmpty() || nome == QLatin1String("C") || nome == QLatin1String("POSIX"))
        return QPageSize(QPageSize::A4);
    // Where Letter is the custom.
    static const QList<QLocale::Territory> letter = {
        QLocale::UnitedStates, QLocale::Canada, QLocale::Mexico, QLocale::Chile, QLocale::Colombia,
        QLocale::CostaRica, QLocale::Guatemala, QLocale::Panama, QLocale::Philippines, QLocale::PuertoRico,
        QLocale::ElSalvador, QLocale::Venezuela, QLocale::Belize, QLocale::Nicaragua};
    const QLocale locale(nome);
    return QPageSize(letter.contains(locale.territory()) ? QPageSize::Letter : QPageSize::A4);
}

// A printer's own paper: the one it names, else the locale's.
QPageSize cartaDellaStampante(const QString &nome)
{
    if (nome != nomeStampantePdf()) {
        const QPageSize carta = QPrinterInfo::printerInfo(nome).defaultPageSize();
        if (carta.isValid())
            return carta;
    }
    return cartaDelLocale();
}

// ---- Real devices ----------------------------------------------------------

class DispositivoReale : public Dispositivo
{
public:
    explicit DispositivoReale(std::unique_ptr<QPrinter> p) : m_printer(std::move(p)) {}

    bool avvia()
    {
        if (!m_painter.begin(m_printer.get()))
            return false;
        m_scala = m_printer->resolution() / 1440.0;
        return true;
    }

    bool testo(double x, double y, const QString &t, const Carattere &c, const QColor &ink) override
    {
        if (!m_painter.isActive())
            return false;
        const QFont f = fontDi(c);
        m_painter.setFont(f);
        m_painter.setPen(ink);
        const QFontMetricsF fm(f, m_printer.get());
        m_painter.drawText(QPointF(x * m_scala, y * m_scala + fm.ascent()), t);
        return true;
    }

    bool rettangolo(double x1, double y1, double x2, double y2, const QColor &ink) override
    {
        if (!m_painter.isActive())
            return false;
        QPen pen(ink);
        pen.setWidth(0);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        const QPointF a(x1 * m_scala, y1 * m_scala), b(x2 * m_scala, y2 * m_scala);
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

    bool nuovaPagina() override { return m_painter.isActive() && m_printer->newPage(); }

    bool fine() override
    {
        if (!m_painter.isActive())
            return false;
        return m_painter.end() && m_printer->printerState() != QPrinter::Error;
    }

    void annulla() override
    {
        if (m_painter.isActive()) {
            m_printer->abort();
            m_painter.end();
        }
    }

private:
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    double m_scala = 1.0;
};

class SistemaReale : public SistemaStampa
{
public:
    QStringList stampanti() override
    {
        QStringList nomi = QPrinterInfo::availablePrinterNames();
        nomi.append(nomeStampantePdf());
        return nomi;
    }

    QString predefinita() override
    {
        const QString d = QPrinterInfo::defaultPrinterName();
        return d.isEmpty() ? nomeStampantePdf() : d;
    }

    std::unique_ptr<QPrinter> crea(const QString &nome, const Pagina &pagina)
    {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (nome == nomeStampantePdf()) {
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        } else {
            p->setPrinterName(nome);
        }
        const bool propria = pagina.formato == kFormatoStampante;
        p->setPageSize(propria ? cartaDellaStampante(nome) : formatoPagina(pagina.formato));
        p->setPageOrientation(pagina.orientamento == Orientamento::Orizzontale
                                  ? QPageLayout::Landscape : QPageLayout::Portrait);
        p->setFullPage(false);
        if (propria) {
            // The printer's own margins, at least kMargineMinimoCm each.
            QPageLayout layout = p->pageLayout();
            layout.setUnits(QPageLayout::Millimeter);
            const QMarginsF minimi = layout.minimumMargins();
            const double mm = kMargineMinimoCm * 10.0;
            p->setPageMargins(QMarginsF(qMax(minimi.left(), mm), qMax(minimi.top(), mm),
                                        qMax(minimi.right(), mm), qMax(minimi.bottom(), mm)),
                              QPageLayout::Millimeter);
        }
        return p;
    }

    bool ultimaAperturaAnnullata() const override { return m_annullata; }

    std::unique_ptr<Dispositivo> apri(const QString &nome, const Pagina &pagina) override
    {
        m_annullata = false;
        auto p = crea(nome, pagina);
        if (nome == nomeStampantePdf()) {
            QString file = chooser::servizio().salvaFile(QStringLiteral("Stampa su file PDF"),
                                                         QString(), QStringLiteral("Documenti PDF (*.pdf)"));
            if (file.isEmpty()) {
                m_annullata = true;
                return nullptr;
            }
            if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                file += QStringLiteral(".pdf");
            p->setOutputFileName(file);
        } else if (!p->isValid()) {
            return nullptr;
        }
        auto d = std::make_unique<DispositivoReale>(std::move(p));
        if (!d->avvia())
            return nullptr;
        return d;
    }

    double larghezzaTesto(const QString &nome, const QString &testo, const Carattere &c) override
    {
        QPrinter p(QPrinter::HighResolution);
        if (nome != nomeStampantePdf() && !nome.isEmpty())
            p.setPrinterName(nome);
        const QFontMetricsF fm(fontDi(c), &p);
        return fm.horizontalAdvance(testo) * 1440.0 / p.resolution();
    }

    double altezzaTesto(const QString &nome, const Carattere &c) override
    {
        QPrinter p(QPrinter::HighResolution);
        if (nome != nomeStampantePdf() && !nome.isEmpty())
            p.setPrinterName(nome);
        const QFontMetricsF fm(fontDi(c), &p);
        return fm.height() * 1440.0 / p.resolution();
    }

    QSizeF areaStampabile(const QString &nome, const Pagina &pagina) override
    {
        auto p = crea(nome, pagina);
        const QRectF r = p->pageLayout().paintRect(QPageLayout::Point);
        return QSizeF(r.width() * 20.0, r.height() * 20.0);
    }

private:
    bool m_annullata = false;
};

SistemaReale g_reale;
SistemaStampa *g_sistema = &g_reale;

// ---- Recording double ------------------------------------------------------

QFontMetricsF metricheA1440(const Carattere &c)
{
    // Point sizes measured at 1440 dpi: one pixel is one twip.
    static QImage dispositivo = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(qRound(1440 / 0.0254));
        img.setDotsPerMeterY(qRound(1440 / 0.0254));
        return img;
    }();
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
        ++m_s->m_contatore;
        if (m_s->falliscaOperazione == m_s->m_contatore)
            return false;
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
    if (pagina.formato != kFormatoStampante)
        return dimensioneTwip(formatoPagina(pagina.formato), pagina.orientamento);
    const double margine = kMargineMinimoCm * kTwipPerCm;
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
    g_sistema = s ? s : &g_reale;
    stampante().azzera();
}

QString nomeStampantePdf() { return QStringLiteral("Stampa su file PDF"); }

QPageSize cartaDelLocale()
{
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
    if (m_lavoroFallito)
        return false;
    m_annullato = false;
    m_dispositivo = sistema().apri(corrente(), m_pagina);
    if (!m_dispositivo) {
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
    return daTwip(sistema().larghezzaTesto(corrente(), testo, m_carattere));
}

double Stampante::altezzaTesto(const QString &) const
{
    return daTwip(sistema().altezzaTesto(corrente(), m_carattere));
}

bool Stampante::rettangolo(double x1, double y1, double x2, double y2)
{
    if (!assicuraDocumento())
        return false;
    const bool ok = m_dispositivo->rettangolo(inTwip(x1 - m_scalaSinistra), inTwip(y1),
                                              inTwip(x2 - m_scalaSinistra), inTwip(y2), m_inchiostro);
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
