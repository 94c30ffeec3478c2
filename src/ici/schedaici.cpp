#include "ici/schedaici.h"

#include "platform/messages.h"
#include "platform/office.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace ici {

QString rigaChiusura(const QDateTime &quando)
{
    return QStringLiteral("\r\nScheda creata in data ") + quando.toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral(" alle ore ") + quando.toString(QStringLiteral("HH:mm:ss"));
}

void componiScheda(const SchedaCalcolo &scheda, const QDateTime &quando, QTextDocument &documento)
{
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(14);
    documento.clear();
    documento.setDefaultFont(arial);
    QTextCharFormat formato;
    formato.setFontFamilies({QStringLiteral("Arial")});
    formato.setFontPointSize(14);

    QTextCursor cursore(&documento);
    cursore.setCharFormat(formato);
    cursore.insertText(scheda.titolo, formato);
    // Two paragraph ends after the title; the table takes the place of the
    // second, empty paragraph, so one empty line separates it from the title.
    cursore.insertBlock();
    if (!scheda.righe.isEmpty()) {
        QTextTable *tabella = cursore.insertTable(int(scheda.righe.size()), 2);
        for (int r = 0; r < scheda.righe.size(); ++r) {
            tabella->cellAt(r, 0).firstCursorPosition().insertText(scheda.righe.at(r).first, formato);
            tabella->cellAt(r, 1).firstCursorPosition().insertText(scheda.righe.at(r).second, formato);
        }
    }
    // The closing line goes at the end of the document, below the table;
    // its leading line break opens a paragraph of its own.
    cursore.movePosition(QTextCursor::End);
    const QStringList righe = rigaChiusura(quando).split(QStringLiteral("\r\n"));
    for (int i = 0; i < righe.size(); ++i) {
        if (i > 0)
            cursore.insertBlock();
        cursore.insertText(righe.at(i), formato);
    }
}

void esportaScheda(const SchedaCalcolo &scheda)
{
    if (!office::servizio().installato(office::Tipo::Documento)) {
        msg::mostra(QStringLiteral("L'applicativo Microsoft Word non è installato su questo computer."),
                    QStringLiteral("Impossibile esportare in Microsoft Word"), msg::Icona::Critica);
        return;
    }
    QTextDocument documento;
    componiScheda(scheda, QDateTime::currentDateTime(), documento);
    office::servizio().apriDocumento(documento);
}

} // namespace ici
