#include "common/esportaword.h"

#include "common/window.h"
#include "platform/messages.h"
#include "platform/office.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTextTableFormat>

namespace word {

namespace {

// Arial 14 on the text itself: the OpenDocument writer does not carry a
// document's default font into the file, only the fonts of the text. The
// family goes in under both of the names that writers of different Qt
// versions read.
QTextCharFormat formatoTesto()
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{QStringLiteral("Arial")});
    f.setProperty(QTextFormat::OldFontFamily, QStringLiteral("Arial"));
    f.setFontPointSize(14);
    return f;
}

QStringList righeDi(const QString &testo)
{
    QString t = testo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

// A text with line breaks, as paragraphs of their own.
void inserisciParagrafi(QTextCursor &c, const QString &testo)
{
    const QTextCharFormat f = formatoTesto();
    const QStringList parti = righeDi(testo);
    for (int i = 0; i < parti.size(); ++i) {
        if (i > 0)
            c.insertBlock(QTextBlockFormat(), f);
        c.insertText(parti.at(i), f);
    }
}

// A text with line breaks in one table cell: its lines stay in the cell's
// one paragraph, split by line breaks (a paragraph of its own would become
// a cell of its own in the file).
void inserisciInCella(QTextCursor &c, const QString &testo)
{
    c.insertText(righeDi(testo).join(QChar(QChar::LineSeparator)), formatoTesto());
}

} // namespace

QString rigaChiusura(const QDateTime &quando)
{
    return QStringLiteral("\r\nScheda creata in data ") + quando.date().toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral(" alle ore ") + quando.time().toString(QStringLiteral("HH:mm:ss"));
}

std::unique_ptr<QTextDocument> documento(const Scheda &scheda, const QDateTime &quando)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(14);
    doc->setDefaultFont(f);

    QTextCursor c(doc.get());
    c.setBlockCharFormat(formatoTesto());
    // The title, then an empty paragraph; the table follows it.
    inserisciParagrafi(c, scheda.titolo);
    c.insertBlock(QTextBlockFormat(), formatoTesto());
    if (!scheda.righe.isEmpty()) {
        QTextTableFormat formato;
        formato.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        formato.setBorder(0);
        QTextTable *tabella = c.insertTable(int(scheda.righe.size()), 2, formato);
        for (int r = 0; r < scheda.righe.size(); ++r) {
            QTextCursor cella = tabella->cellAt(r, 0).firstCursorPosition();
            inserisciInCella(cella, scheda.righe.at(r).etichetta);
            cella = tabella->cellAt(r, 1).firstCursorPosition();
            inserisciInCella(cella, scheda.righe.at(r).valore);
        }
    }
    QTextCursor fine(doc.get());
    fine.movePosition(QTextCursor::End);
    inserisciParagrafi(fine, rigaChiusura(quando));
    return doc;
}

namespace {

// Nothing on this desktop opens the sheet, or the desktop has not said.
void avvisaSenzaWord(bool senzaRisposta)
{
    msg::mostra(senzaRisposta ? shell::senzaRispostaDelDesktop(QStringLiteral("i documenti di testo"))
                              : QStringLiteral("L'applicativo Microsoft Word non è installato su questo computer."),
                QStringLiteral("Impossibile esportare in Microsoft Word"), msg::Icona::Critica);
}

} // namespace

void EsportaSchedaWord(Finestra *finestra, const std::function<Scheda()> &scheda,
                       const std::function<bool()> &controllo)
{
    if (finestra && finestra->inAttesaDesktop())
        return;
    const QPointer<Finestra> io(finestra);
    office::servizio().installato(
        office::Tipo::Documento,
        RispostaAttesa<shell::Applicazione>(finestra, [io, finestra, scheda, controllo](shell::Applicazione a) {
            if (a != shell::Applicazione::Presente) {
                avvisaSenzaWord(a == shell::Applicazione::NessunaRisposta);
                return;
            }
            if (controllo && !controllo())
                return;
            const auto doc = documento(scheda(), QDateTime::currentDateTime());
            const bool scritto = office::servizio().apriDocumento(
                *doc, RispostaAttesa<shell::Esito>(finestra, [](shell::Esito e) {
                    if (e != shell::Esito::Consegnato)
                        avvisaSenzaWord(e == shell::Esito::NessunaRisposta);
                }));
            // Nothing was handed over: nothing will answer.
            if (!scritto && io)
                io->fineAttesaDesktop();
        }));
}

void EsportaSchedaWord(Finestra *finestra, const Scheda &scheda, const std::function<bool()> &controllo)
{
    EsportaSchedaWord(finestra, [scheda] { return scheda; }, controllo);
}

} // namespace word
