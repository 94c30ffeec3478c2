#pragma once

#include <QString>
#include <QtGlobal>

// The password store's name and size bound, which the install needs as the
// program does: the install makes a data folder's first store and judges
// what stands at its name.
namespace archiviopassword {

inline const QString kFile = QStringLiteral("unins000.dll");
// The longest store: its one section and line take a few hundred bytes.
constexpr qint64 kByteMassimi = 4096;

} // namespace archiviopassword
