#pragma once

#include "backup/copia.h"

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The pictures of the backup wizards, drawn by the program itself.
namespace figurebackup {

// Start page.
QPixmap logo(QSize dimensione);          // two disks
QPixmap titolo(QSize dimensione);        // "Gestione backup" in red
QPixmap mano(QSize dimensione, bool versoDestra);

// Button faces: a small drawing and the button's words; the disabled face
// of the icon is greyed.
enum class Faccia { Esci, Avanti, Indietro, Cartella, File, Backup, Ripristino };
QIcon faccia(Faccia tipo, const QString &parole, QSize dimensione);

// A page's illustration: two disks, an arrow (down to the disk for a
// backup, up from it for a restore) and the archive's own picture.
QPixmap illustrazione(backup::Archivio archivio, bool ripristino, QSize dimensione);

} // namespace figurebackup
