#pragma once

#include "common/controls.h"
#include "common/window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

// Helpers shared by the shell's tests.

// A mouse press and release on a control, the release over it or outside.
inline void premiERilascia(QWidget *w, Qt::MouseButton pulsante = Qt::LeftButton, bool rilascioSopra = true)
{
    QTest::mousePress(w, pulsante, {}, QPoint(2, 2));
    QTest::mouseRelease(w, pulsante, {}, rilascioSopra ? QPoint(2, 2) : QPoint(-40, -40));
}

// Types a text character by character, any character included.
inline void digita(QWidget *w, const QString &testo)
{
    for (QChar c : testo) {
        QKeyEvent premuto(QEvent::KeyPress, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown,
                          Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &premuto);
        QKeyEvent rilasciato(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &rilasciato);
    }
}

// A mouse move over a control.
inline void muoviSopra(QWidget *w)
{
    const QPoint p(2, 2);
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Runs azione on the next turn of the event loop: the way to answer a modal
// window that the code under test is about to show.
template <class F>
void quandoAperta(F azione)
{
    QTimer::singleShot(0, azione);
}
