/*
 * Wires small behaviours onto existing widgets through signal connections or event filters. These
 * are focus colouring, Enter moving the focus, a button enabled from its boxes, labels and images
 * acting as buttons, coloured radio options, a close button and a path in the data folder. Each
 * helper only makes connections, and the widgets' later events produce the effects. Where a widget
 * is given as the connection's context, the connection ends when that widget is destroyed.
 */
#include "common/behaviours.h"

#include "common/controls.h"
#include "common/window.h"
#include "file/programfolder.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

namespace {

class FiltroFuoco : public QObject
{
public:
    // Parented to the widget, so the filter is deleted with it.
    FiltroFuoco(QWidget *w, QColor riposo) : QObject(w), m_riposo(riposo)
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *w = static_cast<QWidget *>(o);
        if (e->type() == QEvent::FocusIn)
            impostaSfondo(w, colore::gialloChiaro);
        else if (e->type() == QEvent::FocusOut)
            impostaSfondo(w, m_riposo);
        // Returning false lets the widget still handle its own focus events.
        return false;
    }

private:
    QColor m_riposo;
};

QColor coloreEtichetta(QLabel *l, bool sfondo)
{
    return sfondo ? l->palette().color(QPalette::Window) : l->palette().color(QPalette::WindowText);
}

void coloraEtichetta(QLabel *l, bool sfondo, const QColor &c)
{
    if (sfondo) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, c);
        l->setPalette(p);
        l->setAutoFillBackground(true);
    } else {
        impostaColoreTesto(l, c);
    }
}

} // namespace

void EvidenziaCampo(QWidget *casella, const QColor &riposo)
{
    // The widget owns the filter, so the pointer from new need not be kept.
    new FiltroFuoco(casella, riposo);
}

bool CampoSuccessivo(QWidget *successivo, int carattere)
{
    // Only a carriage return is consumed. It returns true even when there is no next widget, so
    // the caller can treat the key as handled.
    if (carattere != 13)
        return false;
    if (successivo)
        successivo->setFocus(Qt::OtherFocusReason);
    return true;
}

void AbilitaPulsante(const QList<QLineEdit *> &caselle, QWidget *pulsante)
{
    // The QPointer is checked before each use, so a deleted button is never touched.
    QPointer<QWidget> bersaglio(pulsante);
    auto aggiorna = [caselle, bersaglio] {
        if (!bersaglio)
            return;
        // The button is enabled only when every box holds more than blanks, so boxes "a" and " "
        // leave it disabled. Its state changes only on text changes, not when the connection is
        // made.
        bool pieno = true;
        for (QLineEdit *c : caselle)
            if (c->text().trimmed().isEmpty())
                pieno = false;
        bersaglio->setEnabled(pieno);
    };
    for (QLineEdit *c : caselle)
        QObject::connect(c, &QLineEdit::textChanged, pulsante, aggiorna);
}

void AbilitaPulsantePerLunghezza(QLineEdit *casella, QWidget *pulsante, int lunghezza)
{
    QObject::connect(casella, &QLineEdit::textChanged, pulsante, [casella, pulsante, lunghezza] {
        // Counts UTF-16 units of the untrimmed text, so spaces count toward lunghezza.
        pulsante->setEnabled(casella->text().size() >= lunghezza);
    });
}

void PulsanteEtichetta(QLabel *etichetta, QWidget *icona, const OpzioniEtichetta &o,
                       std::function<void()> comando)
{
    const OpzioniEtichetta op = o;
    auto *ev = EventiMouse::di(etichetta);
    // Pressing paints the label in the pressed colour. Releasing restores the rest colour and only
    // then runs the command.
    QObject::connect(ev, &EventiMouse::premuto, etichetta, [etichetta, op](Qt::MouseButton) {
        coloraEtichetta(etichetta, op.sfondo, op.premuto);
    });
    QObject::connect(ev, &EventiMouse::rilasciato, etichetta, [etichetta, op, comando](Qt::MouseButton) {
        coloraEtichetta(etichetta, op.sfondo, op.riposo);
        if (comando)
            comando();
    });
    if (!icona)
        return;
    auto *evi = EventiMouse::di(icona);
    QPointer<QLabel> l(etichetta);
    // These connections live as long as the icon, so the QPointer skips the colouring once the
    // label is gone.
    if (op.iconaColora) {
        QObject::connect(evi, &EventiMouse::premuto, icona, [l, op](Qt::MouseButton) {
            if (l)
                coloraEtichetta(l, op.sfondo, op.premuto);
        });
        QObject::connect(evi, &EventiMouse::rilasciato, icona, [l, op](Qt::MouseButton) {
            if (l)
                coloraEtichetta(l, op.sfondo, op.riposo);
        });
    }
    // With iconaSulClic the command runs on a click, through clicked for a button and through
    // cliccato otherwise. Without it, the command runs on any release over the icon.
    if (op.iconaSulClic) {
        if (auto *b = qobject_cast<QAbstractButton *>(icona))
            QObject::connect(b, &QAbstractButton::clicked, icona, [comando] { if (comando) comando(); });
        else
            QObject::connect(evi, &EventiMouse::cliccato, icona, [comando] { if (comando) comando(); });
    } else {
        QObject::connect(evi, &EventiMouse::rilasciato, icona, [comando](Qt::MouseButton) {
            if (comando)
                comando();
        });
    }
    Q_UNUSED(coloreEtichetta);
}

void PulsanteImmagine(QWidget *icona, QPoint posizioneTwip, std::function<void()> comando, bool sulClic)
{
    auto *ev = EventiMouse::di(icona);
    QObject::connect(ev, &EventiMouse::premuto, icona, [icona](Qt::MouseButton) {
        // Pressing shifts the image 20 twips right and down from where it is. Release puts it back
        // at the posizioneTwip given at set-up, not where it was when pressed.
        const QPoint p = ::posizioneTwip(icona);
        posizionaTwip(icona, p.x() + 20, p.y() + 20);
    });
    QObject::connect(ev, &EventiMouse::rilasciato, icona, [icona, posizioneTwip, comando, sulClic](Qt::MouseButton) {
        posizionaTwip(icona, posizioneTwip.x(), posizioneTwip.y());
        if (!sulClic && comando)
            comando();
    });
    // With sulClic the command waits for cliccato instead of running on release.
    if (sulClic)
        QObject::connect(ev, &EventiMouse::cliccato, icona, [comando] { if (comando) comando(); });
}

void EvidenziaOpzione(const QList<QRadioButton *> &opzioni, const QColor &scelto, const QColor &altro,
                      std::function<void(QRadioButton *)> passi)
{
    for (QRadioButton *o : opzioni) {
        // A click recolours every option, the clicked one with scelto and the others with altro,
        // and then hands the clicked one to passi. Checking an option from code emits no clicked,
        // so it colours nothing.
        QObject::connect(o, &QRadioButton::clicked, o, [o, opzioni, scelto, altro, passi] {
            for (QRadioButton *x : opzioni)
                impostaColoreTesto(x, x == o ? scelto : altro);
            if (passi)
                passi(o);
        });
    }
}

void ChiudiFinestra(QAbstractButton *pulsante, Finestra *finestra)
{
    QPointer<Finestra> f(finestra);
    // finestra is the context, so the connection ends with it; the QPointer also guards the call
    // to scarica.
    QObject::connect(pulsante, &QAbstractButton::clicked, finestra, [f] {
        if (f)
            f->scarica();
    });
}

QString PercorsoProgramma(const QString &nomeFile)
{
    QString cartella = cartella::dati();
    // The slash is added only when it is missing, so "/d" and "/d/" both give "/d/a.pdf" for
    // "a.pdf".
    if (!cartella.endsWith(QLatin1Char('/')))
        cartella += QLatin1Char('/');
    return cartella + nomeFile;
}
