#include "platform/office.h"

#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>

#ifdef QUORVALE_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

#include <locale.h>

namespace office {

namespace {
ServizioReale g_reale;
Servizio *g_servizio = &g_reale;

QString tipoMime(Tipo t)
{
    return t == Tipo::Foglio
        ? QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
        : QStringLiteral("application/vnd.oasis.opendocument.text");
}

// While it lives, the calling thread writes numbers with a full stop: the C
// numeric locale in place of the one the program runs under (Qt takes the
// user's at start, and an Italian one would put commas into the widths and
// margins the spreadsheet library formats with the C library). The other
// categories stay as they were.
class NumeriConPunto
{
public:
    NumeriConPunto()
    {
        const locale_t base = duplocale(uselocale(locale_t(nullptr)));
        if (base != locale_t(nullptr)) {
            m_locale = newlocale(LC_NUMERIC_MASK, "C", base);
            if (m_locale == locale_t(nullptr))
                freelocale(base);
        }
        if (m_locale != locale_t(nullptr))
            m_prima = uselocale(m_locale);
    }
    ~NumeriConPunto()
    {
        if (m_locale == locale_t(nullptr))
            return;
        uselocale(m_prima);
        freelocale(m_locale);
    }
    NumeriConPunto(const NumeriConPunto &) = delete;
    NumeriConPunto &operator=(const NumeriConPunto &) = delete;
    bool attivo() const { return m_locale != locale_t(nullptr); }

private:
    locale_t m_locale = locale_t(nullptr);
    locale_t m_prima = locale_t(nullptr);
};
} // namespace

Servizio &servizio() { return *g_servizio; }
void installa(Servizio *s) { g_servizio = s ? s : &g_reale; }

bool scriviFoglio(const QString &percorso, const Foglio &foglio)
{
#ifdef QUORVALE_HAVE_XLSXWRITER
    // Every call into the library runs with it: it formats widths, margins
    // and the like as it goes and when the workbook is closed.
    const NumeriConPunto numeri;
    if (!numeri.attivo())
        return false;
    // Constant memory: each row goes to the file when the next one starts,
    // so rows are written in order and nothing of a large sheet is kept.
    lxw_workbook_options opzioni = {};
    opzioni.constant_memory = LXW_TRUE;
    lxw_workbook *libro = workbook_new_opt(QFile::encodeName(percorso).constData(), &opzioni);
    if (!libro)
        return false;
    const QByteArray nome = foglio.nomeFoglio.toUtf8();
    lxw_worksheet *pagina = workbook_add_worksheet(libro, nome.isEmpty() ? nullptr : nome.constData());
    lxw_format *grassetto = workbook_add_format(libro);
    format_set_bold(grassetto);
    int r = 0;
    const auto scrivi = [&](const QStringList &riga) {
        lxw_format *fmt = foglio.righeGrassetto.contains(r) ? grassetto : nullptr;
        for (int c = 0; c < riga.size(); ++c) {
            const QByteArray testo = riga[c].toUtf8();
            worksheet_write_string(pagina, r, c, testo.constData(), fmt);
        }
        ++r;
    };
    for (const QStringList &riga : foglio.righe)
        scrivi(riga);
    if (foglio.righeSeguenti)
        foglio.righeSeguenti(scrivi);
    // The columns may be set after the rows: they are written ahead of them
    // when the workbook is closed.
    const QList<double> larghezze = foglio.larghezzeFinali ? foglio.larghezzeFinali() : foglio.larghezzeColonne;
    for (int c = 0; c < larghezze.size(); ++c)
        worksheet_set_column(pagina, c, c, larghezze[c], nullptr);
    const bool ok = workbook_close(libro) == LXW_NO_ERROR;
    if (ok)
        QFile(percorso).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return ok;
#else
    Q_UNUSED(percorso);
    Q_UNUSED(foglio);
    return false;
#endif
}

bool scriviDocumento(const QString &percorso, const QTextDocument &documento)
{
    QTextDocumentWriter w(percorso, "odf");
    const bool ok = w.write(&documento);
    if (ok)
        QFile(percorso).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return ok;
}

void ServizioReale::installato(Tipo tipo, shell::RispostaApplicazione fatto)
{
    shell::servizio().chiediApplicazione(tipoMime(tipo), std::move(fatto));
}

bool ServizioReale::apriFoglio(const Foglio &foglio, shell::Risposta fatto)
{
    const QString nome = nuovoFileTemporaneo(QStringLiteral(".xlsx"));
    if (nome.isEmpty() || !scriviFoglio(nome, foglio))
        return false;
    m_ultimo = nome;
    shell::servizio().apriDocumento(nome, std::move(fatto));
    return true;
}

bool ServizioReale::apriDocumento(const QTextDocument &documento, shell::Risposta fatto)
{
    const QString nome = nuovoFileTemporaneo(QStringLiteral(".odt"));
    if (nome.isEmpty() || !scriviDocumento(nome, documento))
        return false;
    m_ultimo = nome;
    shell::servizio().apriDocumento(nome, std::move(fatto));
    return true;
}

QUrl indirizzoTelefono(const QString &numero)
{
    const QString n = numero.trimmed();
    QString indirizzo;
    bool cifre = false;
    for (qsizetype i = 0; i < n.size(); ++i) {
        const char16_t c = n.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            cifre = true;
            indirizzo += QChar(c);
        } else if (c == u'-' || c == u'.' || c == u'(' || c == u')' || (c == u'+' && i == 0)) {
            indirizzo += QChar(c);
        } else if (c != u'/' && !n.at(i).isSpace()) {
            return QUrl();
        }
    }
    if (!cifre)
        return QUrl();
    return QUrl(QStringLiteral("tel:") + indirizzo, QUrl::StrictMode);
}

void ServizioReale::chiama(const QString &numero, shell::Risposta fatto)
{
    // A text that is no number goes nowhere, and is said to have failed
    // as a refused call is.
    shell::servizio().apriUrl(indirizzoTelefono(numero), std::move(fatto));
}

void ServizioRegistrato::installato(Tipo tipo, shell::RispostaApplicazione fatto)
{
    const bool presente = tipo == Tipo::Foglio ? foglioInstallato : documentoInstallato;
    const shell::Applicazione a = !risponde ? shell::Applicazione::NessunaRisposta
                                  : presente ? shell::Applicazione::Presente
                                             : shell::Applicazione::Assente;
    dai([fatto, a] { fatto(a); });
}

void ServizioRegistrato::consegna(const shell::Risposta &fatto)
{
    const shell::Esito e = !risponde ? shell::Esito::NessunaRisposta
                           : esito   ? shell::Esito::Consegnato
                                     : shell::Esito::NonConsegnato;
    dai([fatto, e] { fatto(e); });
}

bool ServizioRegistrato::apriFoglio(const Foglio &foglio, shell::Risposta fatto)
{
    if (!scritto)
        return false;
    Foglio tenuto = foglio;
    if (foglio.righeSeguenti)
        foglio.righeSeguenti([&tenuto](const QStringList &riga) { tenuto.righe.append(riga); });
    if (foglio.larghezzeFinali)
        tenuto.larghezzeColonne = foglio.larghezzeFinali();
    tenuto.righeSeguenti = nullptr;
    tenuto.larghezzeFinali = nullptr;
    fogli.append(tenuto);
    consegna(fatto);
    return true;
}

bool ServizioRegistrato::apriDocumento(const QTextDocument &documento, shell::Risposta fatto)
{
    if (!scritto)
        return false;
    documenti.append(documento.toPlainText());
    consegna(fatto);
    return true;
}

void ServizioRegistrato::chiama(const QString &numero, shell::Risposta fatto)
{
    numeri.append(numero);
    consegna(fatto);
}

} // namespace office
