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

QString testo(bool selezione)
{
    QClipboard *c = QGuiApplication::clipboard();
    return c ? c->text(selezione ? QClipboard::Selection : QClipboard::Clipboard) : QString();
}

bool haSelezione()
{
    QClipboard *c = QGuiApplication::clipboard();
    return c && c->supportsSelection();
}

} // namespace appunti
