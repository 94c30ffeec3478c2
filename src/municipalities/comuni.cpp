#include "municipalities/comuni.h"

#include <QListWidget>

namespace quorvale {

namespace {
constexpr qsizetype numeroComuni = 8101;
}

void CaricaListaComuni(QListWidget *lstComuni)
{
    QStringList voci;
    voci.reserve(numeroComuni);
    CaricaComuniAB(voci);
    CaricaComuniC(voci);
    CaricaComuniDM(voci);
    CaricaComuniNP(voci);
    CaricaComuniQS(voci);
    CaricaComuniTZ(voci);

    lstComuni->clear();
    lstComuni->setUniformItemSizes(true);
    lstComuni->addItems(voci);
}

// Scanning backwards gives the same entry as selecting every match from the
// first to the last, and stops at the first hit.
int CercaComune(const QStringList &voci, const QString &testo)
{
    for (qsizetype i = voci.size() - 1; i >= 0; --i) {
        if (voci.at(i).contains(testo, Qt::CaseSensitive))
            return int(i);
    }
    return -1;
}

int CercaComune(const QListWidget *lstComuni, const QString &testo)
{
    for (int i = lstComuni->count() - 1; i >= 0; --i) {
        if (lstComuni->item(i)->text().contains(testo, Qt::CaseSensitive))
            return i;
    }
    return -1;
}

} // namespace quorvale
