/*
 * Recognises by exact name the files the program rewrites whole, and passes that test to
 * filesicuro::rimuoviRimasti, so only their leftover temporaries are removed, from a folder given
 * by path or already open.
 */
#include "shell/temporanei.h"

#include "file/safefile.h"
#include "print/margini.h"
#include "shell/archiviopassword.h"

#include <QRegularExpression>

namespace temporanei {

bool fileDelProgramma(const QString &nome)
{
    // Year archives, registries, and the backup copies of each.
    static const QRegularExpression kArchivi(QStringLiteral(
        "\\A(?:[0-9]{4}\\.ccp|Intestatari\\.idb|Esecutori\\.edb|Cedolarini_ICI_anno_[0-9]{4}\\.bkb"
        "|Backup_intestatari_[0-9]{1,2}_[0-9]{1,2}_[0-9]{4}\\.bki|Backup_esecutori_[0-9]{1,2}_[0-9]{1,2}_[0-9]{4}\\.bke)"
        "\\z"));
    // The pattern is anchored at both ends by \A and \z, so a name with any extra prefix or suffix
    // does not count.
    return nome == margini::kFile || nome == archiviopassword::kFile || kArchivi.match(nome).hasMatch();
}

int rimuoviRimasti(const QString &cartella)
{
    return filesicuro::rimuoviRimasti(cartella, fileDelProgramma);
}

int rimuoviRimasti(int cartella)
{
    return filesicuro::rimuoviRimasti(cartella, fileDelProgramma);
}

} // namespace temporanei
