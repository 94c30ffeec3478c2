#include "file/archiviofile.h"

#include "file/righeprofilo.h"
#include "file/safefile.h"

namespace archiviopassword {

QString cifrataIn(const QByteArray &contenuto)
{
    // The store is a profile file in Windows-1252; a usable one holds
    // nothing but the codes 32 to 126, which read alike in every one of
    // its code pages, and any byte beyond them is refused by integro()
    // however it is read: the lines are read here as Latin-1.
    // One character more than the store keeps, so that a longer value shows.
    return profilo::valore(profilo::righe(contenuto, &QString::fromLatin1), kSezione, kChiave, QString(),
                           kLunghezzaMassima + 2);
}

QString leggi(const QString &file)
{
    QByteArray dati;
    return filesicuro::leggiTutto(file, &dati, kByteMassimi) ? cifrataIn(dati) : QString();
}

bool integro(const QString &cifrata)
{
    return !cifrata.trimmed().isEmpty() && cifrata.size() <= kLunghezzaMassima && soloCaratteriAmmessi(cifrata);
}

bool soloCaratteriAmmessi(const QString &normalizzata)
{
    for (QChar c : normalizzata)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

} // namespace archiviopassword
