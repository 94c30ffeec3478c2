#pragma once

class QWidget;

// The keys of the desktop, the same on every control of every window:
// - Return and keypad Enter on a focused push button click it, once, and
//   never another (default) button of its window;
// - an arrow key in a group of option buttons moves to the next option of
//   the group (Down and Right) or the previous one (Up and Left), round the
//   group, and chooses it as a click does; a group is one Tab stop, its
//   chosen option;
// - a control that the user cannot see (hidden, lying outside its
//   containers, or covered whole by another control lying over it) is never
//   a Tab stop and no key acts on it: when a control covers the one holding
//   the focus, the focus moves on to the next Tab stop.
namespace tastiera {

// Installs the keys for the whole program; the window base calls it, more
// calls do nothing.
void installa();

// True when no part of the control shows: it lies outside its containers or
// a visible control above it (or above one of its containers) covers what
// of it would show.
bool coperto(const QWidget *controllo);

// The Tab stop that comes after (or before) the focus of the window, the
// controls that cannot be seen left out; nullptr when there is none.
QWidget *prossimaFermata(QWidget *finestra, bool avanti);

} // namespace tastiera
