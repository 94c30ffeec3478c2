#pragma once

// Small helpers of the slip tests: slip records that tell each other apart,
// and clicks on a window's named controls.

#include "slips/archivio.h"

#include <QByteArray>
#include <QTest>
#include <QWidget>

// Slip i: account 100 + i, holder "INTESTATARIO i", advance ticked on odd i.
inline QByteArray schedaProva(int i)
{
    SchedaCedolarino s;
    s.imposta(QStringLiteral("CC"), QString::number(100 + i));
    s.imposta(QStringLiteral("Cifre"), QString::number(i * 10));
    s.imposta(QStringLiteral("CentCifra"), QStringLiteral("50"));
    s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("INTESTATARIO %1").arg(i));
    s.imposta(QStringLiteral("Esecutore"), QStringLiteral("ESECUTORE %1").arg(i));
    s.imposta(QStringLiteral("CodFisc"), QStringLiteral("RSSMRA80A01H500%1").arg(i % 10));
    s.imposta(QStringLiteral("AnnoImposta"), QStringLiteral("09"));
    s.imposta(QStringLiteral("Acconto"), i % 2 ? SchedaCedolarino::vero() : SchedaCedolarino::falso());
    s.imposta(QStringLiteral("Saldo"), SchedaCedolarino::falso());
    s.imposta(QStringLiteral("Ravvedimento"), SchedaCedolarino::falso());
    return s.codifica();
}

// The archive of slips da..a, in order; numeri lists the slips explicitly.
inline QByteArray archivioProva(std::initializer_list<int> numeri)
{
    QByteArray b;
    for (int i : numeri)
        b += schedaProva(i);
    return b;
}

inline QByteArray archivioProva(int quante)
{
    QByteArray b;
    for (int i = 1; i <= quante; ++i)
        b += schedaProva(i);
    return b;
}

template <class T = QWidget>
T *controllo(QWidget *finestra, const char *nome)
{
    T *w = finestra->findChild<T *>(QLatin1String(nome));
    if (!w)
        qFatal("control %s not found", nome);
    return w;
}

inline void clic(QWidget *finestra, const char *nome)
{
    QTest::mouseClick(controllo(finestra, nome), Qt::LeftButton);
}

// Types a text key by key; characters beyond ASCII arrive as their text.
inline void digitaTasti(QWidget *w, const QString &testo)
{
    for (QChar c : testo) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
