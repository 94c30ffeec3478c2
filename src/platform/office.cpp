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
} // namespace

Servizio &servizio() { return *g_servizio; }
void installa(Servizio *s) { g_servizio = s ? s : &g_reale; }

bool scriviFoglio(const QString &percorso, const Foglio &foglio)
{
#ifdef QUORVALE_HAVE_XLSXWRITER
    lxw_workbook *libro = workbook_new(QFile::encodeName(percorso).constData());
    if (!libro)
        return false;
    const QByteArray nome = foglio.nomeFoglio.toUtf8();
    lxw_worksheet *pagina = workbook_add_worksheet(libro, nome.isEmpty() ? nullptr : nome.constData());
    lxw_format *grassetto = workbook_add_format(libro);
    format_set_bold(grassetto);
    for (int c = 0; c < foglio.larghezzeColonne.size(); ++c)
        worksheet_set_column(pagina, c, c, foglio.larghezzeColonne[c], nullptr);
    for (int r = 0; r < foglio.righe.size(); ++r) {
        lxw_format *fmt = foglio.righeGrassetto.contains(r) ? grassetto : nullptr;
        const QStringList &riga = foglio.righe[r];
        for (int c = 0; c < riga.size(); ++c) {
            const QByteArray testo = riga[c].toUtf8();
            worksheet_write_string(pagina, r, c, testo.constData(), fmt);
        }
    }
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

bool ServizioReale::installato(Tipo tipo)
{
    return !shell::applicazionePredefinita(tipoMime(tipo)).isEmpty();
}

bool ServizioReale::apriFoglio(const Foglio &foglio)
{
    const QString nome = nuovoFileTemporaneo(QStringLiteral(".xlsx"));
    if (nome.isEmpty() || !scriviFoglio(nome, foglio))
        return false;
    m_ultimo = nome;
    return shell::servizio().apriDocumento(nome);
}

bool ServizioReale::apriDocumento(const QTextDocument &documento)
{
    const QString nome = nuovoFileTemporaneo(QStringLiteral(".odt"));
    if (nome.isEmpty() || !scriviDocumento(nome, documento))
        return false;
    m_ultimo = nome;
    return shell::servizio().apriDocumento(nome);
}

bool ServizioReale::chiama(const QString &numero)
{
    const QString n = numero.trimmed();
    if (n.isEmpty())
        return false;
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(n);
    return shell::servizio().apriUrl(url);
}

bool ServizioRegistrato::apriFoglio(const Foglio &foglio)
{
    fogli.append(foglio);
    return esito;
}

bool ServizioRegistrato::apriDocumento(const QTextDocument &documento)
{
    documenti.append(documento.toPlainText());
    return esito;
}

} // namespace office
