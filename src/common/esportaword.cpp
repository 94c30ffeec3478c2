#include "common/esportaword.h"

#include "platform/messages.h"
#include "platform/office.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTextTableFormat>

namespace word {

namespace {

// A text with line breaks goes in as separate paragraphs of the same cell.
void inserisci(QTextCursor &c, const QString &testo)
{
    QString t = testo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList parti = t.split(QLatin1Char('\n'));
    for (int i = 0; i < parti.size(); ++i) {
        if (i > 0)
            c.insertBlock();
        c.insertText(parti.at(i));
    }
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
    // The title, then an empty paragraph; the table follows it.
    c.insertText(scheda.titolo);
    c.insertBlock();
    if (!scheda.righe.isEmpty()) {
        QTextTableFormat formato;
        formato.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        formato.setBorder(0);
        QTextTable *tabella = c.insertTable(int(scheda.righe.size()), 2, formato);
        for (int r = 0; r < scheda.righe.size(); ++r) {
            QTextCursor cella = tabella->cellAt(r, 0).firstCursorPosition();
            inserisci(cella, scheda.righe.at(r).etichetta);
            cella = tabella->cellAt(r, 1).firstCursorPosition();
            inserisci(cella, scheda.righe.at(r).valore);
        }
    }
    QTextCursor fine(doc.get());
    fine.movePosition(QTextCursor::End);
    inserisci(fine, rigaChiusura(quando));
    return doc;
}

bool WordInstallato()
{
    if (office::servizio().installato(office::Tipo::Documento))
        return true;
    msg::mostra(QStringLiteral("L'applicativo Microsoft Word non è installato su questo computer."),
                QStringLiteral("Impossibile esportare in Microsoft Word"), msg::Icona::Critica);
    return false;
}

bool EsportaSchedaWord(const std::function<Scheda()> &scheda, const std::function<bool()> &controllo)
{
    if (!WordInstallato())
        return false;
    if (controllo && !controllo())
        return false;
    const auto doc = documento(scheda(), QDateTime::currentDateTime());
    return office::servizio().apriDocumento(*doc);
}

bool EsportaSchedaWord(const Scheda &scheda, const std::function<bool()> &controllo)
{
    return EsportaSchedaWord([&scheda] { return scheda; }, controllo);
}

} // namespace word
