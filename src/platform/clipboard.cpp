#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace appunti {

void copiaTesto(const QString &testo)
{
    QClipboard *c = QGuiApplication::clipboard();
    if (!c)
        return;
    c->clear();
    c->setText(testo);
}

} // namespace appunti
