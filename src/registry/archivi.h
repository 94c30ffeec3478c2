#pragma once

#include "common/recordfile.h"

#include <QString>

// The two registries: the holders ("Intestatari.idb", 849-byte cards) and
// the payers ("Esecutori.edb", 980-byte cards), each a record file of the
// program folder whose fields are shown in the card editor's boxes
// "txt" + field name.

// One holder card: 849 bytes, 12 text fields.
class SchedaIntestatario : public schede::Scheda
{
public:
    SchedaIntestatario();

    static const schede::Tracciato &tracciato();
    static constexpr int kLunghezza = 849;
};

// One payer card: 980 bytes, 24 text fields.
class SchedaEsecutore : public schede::Scheda
{
public:
    SchedaEsecutore();

    static const schede::Tracciato &tracciato();
    static constexpr int kLunghezza = 980;
};

// The holder registry "Intestatari.idb" in the program folder.
class ArchivioIntestatari : public schede::FileSchede
{
public:
    ArchivioIntestatari();

    static QString percorsoArchivio();
};

// The payer registry "Esecutori.edb" in the program folder.
class ArchivioEsecutori : public schede::FileSchede
{
public:
    ArchivioEsecutori();

    static QString percorsoArchivio();
};
