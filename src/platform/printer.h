#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

// The printer. One program-wide printer object (stampante()) keeps the
// current printer, the page set-up, the scale, the current position, the
// font and the ink, and prints text, rectangles and pictures the way the
// program's print routines expect: a text is placed with its top-left corner
// at the current position; printing it with a line end moves to x 0 of the
// next line, without one moves just after it.
//
// The document begins with the first thing printed and ends with
// fineDocumento(). Every operation answers false when it fails; the print
// routines decide whether to go on.
//
// Devices come from a SistemaStampa: the real one lists the CUPS printers and
// a printer that writes a PDF file; tests install a recording one.
namespace stampa {

enum class Scala { Twip, Centimetri };
enum class Orientamento { Verticale = 1, Orizzontale = 2 };

// Paper codes: the printer's own paper, or a form's paper (Letter 1,
// Legal 5, A4 9).
constexpr int kFormatoStampante = 0;
constexpr int kFormatoLegal = 5;
constexpr double kTwipPerCm = 1440.0 / 2.54;
// On the printer's own paper the printable area keeps at least this much
// free at every edge: the PDF printer's, whose paper has no edge of its own,
// and a real printer's that would print closer.
constexpr double kMargineMinimoCm = 1.0;

struct Carattere
{
    QString nome = QStringLiteral("Arial");
    double dimensione = 10.0; // points
    bool grassetto = false;
    bool corsivo = false;
    bool sottolineato = false;
    bool barrato = false;

    bool operator==(const Carattere &) const = default;
};

// What a device is asked to print on, from the page set-up. The printer's
// own paper (the default) serves lists, summaries and help topics; the forms
// ask for their own paper, printed from its printable area as it is.
struct Pagina
{
    int formato = kFormatoStampante;
    Orientamento orientamento = Orientamento::Verticale;
};

// A print job on one device. Coordinates are twips from the top-left corner
// of the printable area.
class Dispositivo
{
public:
    virtual ~Dispositivo() = default;
    virtual bool testo(double x, double y, const QString &testo, const Carattere &c, const QColor &inchiostro) = 0;
    virtual bool rettangolo(double x1, double y1, double x2, double y2, const QColor &inchiostro) = 0;
    virtual bool immagine(const QImage &img, double x, double y, double larghezza, double altezza) = 0;
    virtual bool nuovaPagina() = 0;
    virtual bool fine() = 0;
    virtual void annulla() = 0;
    // Metrics on the job's own device, in twips.
    virtual double larghezzaTesto(const QString &testo, const Carattere &c) = 0;
    virtual double altezzaTesto(const Carattere &c) = 0;
};

class SistemaStampa
{
public:
    virtual ~SistemaStampa() = default;
    // Device names, in the system's order.
    virtual QStringList stampanti() = 0;
    // The system's default printer, or empty.
    virtual QString predefinita() = 0;
    // Starts a job; null when it cannot begin.
    virtual std::unique_ptr<Dispositivo> apri(const QString &nome, const Pagina &pagina) = 0;
    // True when the last apri() returned null because the user cancelled
    // (the PDF printer's file chooser), not because of a failure.
    virtual bool ultimaAperturaAnnullata() const { return false; }
    // Metrics, in twips, before a job begins; while one runs the printer
    // measures on the job's own device.
    virtual double larghezzaTesto(const QString &nome, const QString &testo, const Carattere &c) = 0;
    virtual double altezzaTesto(const QString &nome, const Carattere &c) = 0;
    virtual QSizeF areaStampabile(const QString &nome, const Pagina &pagina) = 0;
};

SistemaStampa &sistema();
void installa(SistemaStampa *s); // null: the real system

class Stampante
{
public:
    // Printers.
    QStringList elenco() const;
    QString corrente() const;
    // Makes the printer of this exact device name current; false when none.
    bool rendiCorrente(const QString &nome);
    // Back to the system's default (or the first listed printer).
    void ripristina();

    // Page set-up, before the document begins.
    bool impostaFormato(int codice);
    bool impostaOrientamento(Orientamento o);
    int formato() const { return m_pagina.formato; }
    Orientamento orientamento() const { return m_pagina.orientamento; }

    // Scale: unit and the coordinate of the left edge.
    bool impostaScala(Scala s);
    Scala scala() const { return m_scala; }
    bool impostaScalaSinistra(double v);
    double scalaSinistra() const { return m_scalaSinistra; }
    double larghezzaPagina() const; // in the scale unit
    double altezzaPagina() const;

    // Current position, in the scale unit.
    double x() const { return m_x; }
    double y() const { return m_y; }
    bool impostaX(double v);
    bool impostaY(double v);

    // Font and ink.
    const Carattere &carattere() const { return m_carattere; }
    bool impostaNomeCarattere(const QString &nome);
    bool impostaDimensione(double punti);
    bool impostaGrassetto(bool v);
    bool impostaCorsivo(bool v);
    bool impostaSottolineato(bool v);
    bool impostaBarrato(bool v);
    bool impostaInchiostro(const QColor &c);
    QColor inchiostro() const { return m_inchiostro; }

    // Output.
    bool stampa(const QString &testo, bool aCapo = true);
    double larghezzaTesto(const QString &testo) const;
    double altezzaTesto(const QString &testo = QStringLiteral("X")) const;
    bool rettangolo(double x1, double y1, double x2, double y2);
    // Size <= 0: the picture's own size.
    bool immagine(const QImage &img, double x, double y, double larghezza = 0, double altezza = 0);
    bool nuovaPagina();
    // Ends the document and sends it. False when the job could not begin or end.
    bool fineDocumento();
    // Drops the document without sending it.
    void annullaDocumento();

    bool documentoAperto() const { return m_dispositivo != nullptr; }
    // The last job did not begin because the user cancelled it; such a job
    // needs no failure message.
    bool annullatoDallUtente() const { return m_annullato; }

    // Back to the state of a freshly started program (tests).
    void azzera();

private:
    double inTwip(double v) const { return m_scala == Scala::Centimetri ? v * kTwipPerCm : v; }
    double daTwip(double v) const { return m_scala == Scala::Centimetri ? v / kTwipPerCm : v; }
    bool assicuraDocumento();

    QString m_corrente;
    bool m_correnteScelta = false;
    Pagina m_pagina;
    Scala m_scala = Scala::Twip;
    double m_scalaSinistra = 0;
    double m_x = 0;
    double m_y = 0;
    Carattere m_carattere;
    QColor m_inchiostro = Qt::black;
    std::unique_ptr<Dispositivo> m_dispositivo;
    bool m_lavoroFallito = false;
    bool m_annullato = false;
};

Stampante &stampante();

// The printer that writes a PDF file the user names; always listed.
QString nomeStampantePdf();

// The paper of the user's locale (LC_ALL, else LC_PAPER, else LANG): Letter
// where that is the custom, A4 elsewhere and for the C locale. The PDF
// printer's own paper, and a real printer's when it names none.
QPageSize cartaDelLocale();

// ---- Test double -----------------------------------------------------------

struct Operazione
{
    enum Tipo { Inizio, Testo, Rettangolo, Immagine, NuovaPagina, Fine };
    Tipo tipo = Testo;
    QString stampante;
    double x = 0, y = 0, x2 = 0, y2 = 0; // twips from the printable area's corner
    QString testo;
    Carattere carattere;
    QColor inchiostro;
    QSize dimensioneImmagine;
    Pagina pagina;
    int numeroPagina = 1;

    double xCm() const { return x / kTwipPerCm; }
    double yCm() const { return y / kTwipPerCm; }
    double x2Cm() const { return x2 / kTwipPerCm; }
    double y2Cm() const { return y2 / kTwipPerCm; }
};

// Records every operation. Text metrics come from the fonts themselves at
// 1440 dpi, so they match what a real device measures closely.
class SistemaRegistrato : public SistemaStampa
{
public:
    SistemaRegistrato();

    QStringList stampanti() override { return nomi; }
    QString predefinita() override { return nomePredefinita; }
    std::unique_ptr<Dispositivo> apri(const QString &nome, const Pagina &pagina) override;
    double larghezzaTesto(const QString &nome, const QString &testo, const Carattere &c) override;
    double altezzaTesto(const QString &nome, const Carattere &c) override;
    QSizeF areaStampabile(const QString &nome, const Pagina &pagina) override;

    QList<Operazione> operazioni;
    QStringList nomi;
    // The printers' own paper; its printable area keeps kMargineMinimoCm free
    // at every edge, and the recorded positions start at its corner.
    QPageSize cartaPropria = QPageSize(QPageSize::A4);
    QString nomePredefinita;
    bool rifiutaInizio = false;
    bool rifiutaFine = false;
    bool annullaInizio = false; // the job does not begin, as if the user cancelled
    bool ultimaAperturaAnnullata() const override { return annullaInizio; }
    int falliscaOperazione = 0; // the n-th drawing operation (from 1) fails; 0: none
    int documentiFiniti = 0;
    int documentiAnnullati = 0;

    QList<Operazione> testi() const;
    QList<Operazione> rettangoli() const;
    QList<Operazione> immagini() const;

private:
    friend class DispositivoRegistrato;
    int m_contatore = 0;
};

} // namespace stampa
