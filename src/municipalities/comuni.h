#pragma once

#include <QString>
#include <QStringList>

class QListWidget;

namespace quorvale {

// The municipality list of the code picker: 8,101 entries such as
// "A952, BOLZANO .BOZEN. BZ", in name order. The first four characters of an
// entry are the cadastral code.
//
// Each filler appends its own entries, in list order, after whatever the list
// already holds; it neither empties nor sorts the list. They run in this order.
void CaricaComuniAB(QStringList &lista); // names A and B, 1,022 entries
void CaricaComuniC(QStringList &lista);  // names C, 1,497 entries
void CaricaComuniDM(QStringList &lista); // names D to M, 2,056 entries
void CaricaComuniNP(QStringList &lista); // names N to P, 1,024 entries
void CaricaComuniQS(QStringList &lista); // names Q to S, 1,537 entries
void CaricaComuniTZ(QStringList &lista); // names T to Z, 965 entries

// The picker's list as its load builds it: empties lstComuni, then adds the
// entries of all six fillers, in order, in one addition with uniform item sizes.
void CaricaListaComuni(QListWidget *lstComuni);

// The picker's search: the index of the last entry that contains testo
// exactly as given (not trimmed, capitals differing from small letters), or -1
// when no entry contains it. An empty testo is contained in every entry: the
// picker refuses a blank search before it gets here.
int CercaComune(const QStringList &voci, const QString &testo);
int CercaComune(const QListWidget *lstComuni, const QString &testo);

} // namespace quorvale
