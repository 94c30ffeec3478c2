#pragma once

#include "common/recordfile.h"

#include <QString>

// The slip record: 320 bytes, 24 text fields. The three yes/no fields hold
// "vero" or "falso".
class SchedaCedolarino : public schede::Scheda
{
public:
    SchedaCedolarino();

    static const schede::Tracciato &tracciato();
    static constexpr int kLunghezza = 320;

    static QString vero() { return QStringLiteral("vero"); }
    static QString falso() { return QStringLiteral("falso"); }
};

// The archive of one year: "<year>.ccp" in the program folder, holding
// SchedaCedolarino records in the order they were saved. Only a year of
// exactly four digits names an archive; any other text opens nothing.
class ArchivioAnnuale : public schede::FileSchede
{
public:
    // anno: the text of the slip window's lblFile (blanks at the ends do not count).
    explicit ArchivioAnnuale(const QString &anno);

    static bool annoValido(const QString &anno);
    // Empty when the year is not valid.
    static QString percorsoArchivio(const QString &anno);
};
