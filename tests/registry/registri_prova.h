/*
 * Gives the registry tests one switch, Registro, that picks either the holders' or the executors'
 * registry, and maps it to a file name, the first editor box and the word used for the subject.
 * cartaProva encodes a card whose name and VAT fields carry its index, and the two registroProva
 * overloads join such cards into the bytes of a registry file. editore opens the matching card
 * editor and waits for it to become active. quandoModale polls for the next modal window, so a
 * test can answer it while the modal call blocks.
 */
#pragma once

// Helpers of the registry tests: the two registries side by side, cards
// that tell each other apart, and the editors opened as the user sees them.

#include "../slips/schede_prova.h"

#include "registry/archivi.h"
#include "registry/frmesecutori.h"
#include "registry/frmintestatari.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

enum class Registro { Intestatari, Esecutori };
// Lets Registro be used as a column type in QTest data tables.
Q_DECLARE_METATYPE(Registro)

inline QString nomeFile(Registro r)
{
    return r == Registro::Intestatari ? QStringLiteral("Intestatari.idb") : QStringLiteral("Esecutori.edb");
}

inline const char *primoCampo(Registro r)
{
    return r == Registro::Intestatari ? "txtIntestatario01" : "txtEsecutore";
}

inline QString soggetto(Registro r)
{
    return r == Registro::Intestatari ? QStringLiteral("intestatario") : QStringLiteral("esecutore");
}

// Card i: name "NOME i", VAT number 1000 + i, no telephones.
inline QByteArray cartaProva(Registro r, int i)
{
    // Cards differ by index: for i = 3 the name is "NOME 3" and the VAT field "1003", so a test
    // can tell which card a list line or an editor shows.
    if (r == Registro::Intestatari) {
        SchedaIntestatario s;
        s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("NOME %1").arg(i));
        s.imposta(QStringLiteral("CC"), QString::number(500 + i));
        s.imposta(QStringLiteral("Iva"), QString::number(1000 + i));
        return s.codifica();
    }
    SchedaEsecutore s;
    s.imposta(QStringLiteral("Esecutore"), QStringLiteral("NOME %1").arg(i));
    s.imposta(QStringLiteral("Comune"), QStringLiteral("COMUNE %1").arg(i));
    s.imposta(QStringLiteral("Iva"), QString::number(1000 + i));
    return s.codifica();
}

// Cards follow the order given, so {3, 1} yields card 3 and then card 1; an empty list gives an
// empty registry.
inline QByteArray registroProva(Registro r, std::initializer_list<int> numeri)
{
    QByteArray b;
    for (int i : numeri)
        b += cartaProva(r, i);
    return b;
}

// Cards 1 through quante; zero or less gives an empty byte array.
inline QByteArray registroProva(Registro r, int quante)
{
    QByteArray b;
    for (int i = 1; i <= quante; ++i)
        b += cartaProva(r, i);
    return b;
}

inline ArchivioAnagrafico *editore(Registro r)
{
    ArchivioAnagrafico *w = r == Registro::Intestatari ? static_cast<ArchivioAnagrafico *>(frmIntestatari())
                                                       : static_cast<ArchivioAnagrafico *>(frmEsecutori());
    w->mostra();
    w->activateWindow();
    // A failure here only warns, so the test goes on and fails on its own checks.
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the card editor did not become active");
    return w;
}

inline QString testo(QWidget *w, const char *nome) { return controllo<QLineEdit>(w, nome)->text(); }
inline QString posizione(QWidget *w) { return controllo<QLabel>(w, "lblPosizione")->text(); }
inline void scrivi(QWidget *w, const char *nome, const QString &t) { controllo<QLineEdit>(w, nome)->setText(t); }

// Runs azione on the first window shown modal from now on.
inline void quandoModale(std::function<void(Finestra *)> azione)
{
    // The timer lives on the heap and deletes itself once a modal window is found; until then it
    // polls every 10 ms.
    auto *t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, azione] {
        for (Finestra *f : Finestra::caricate()) {
            if (f->modale()) {
                t->stop();
                t->deleteLater();
                azione(f);
                return;
            }
        }
    });
    t->start();
}

