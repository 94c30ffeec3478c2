/*
 * Implements the per-box input rules: key callbacks stored in a CasellaTesto's alTasto that pass,
 * change or drop each typed character by writing to their int argument, the completion of cents
 * boxes, the tax-code mask and a few helpers. Each key callback lets CampoSuccessivo handle Enter
 * first, then applies its own rule. The cents completion lives in an event-filter object parented
 * to its box, so it is destroyed with the box and needs no other owner.
 */
#include "common/keyfilters.h"

#include "common/ansi.h"
#include "common/behaviours.h"
#include "common/controls.h"
#include "common/recordfile.h"
#include "common/window.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

// Watches its box and, through an application-wide filter, every mouse press, so the box is
// completed both when it loses the focus and when a click elsewhere in its window would read it
// without taking the focus.
class UscitaCentesimi : public QObject
{
public:
    UscitaCentesimi(QLineEdit *casella, QColor riposo)
        : QObject(casella), m_casella(casella), m_riposo(riposo)
    {
        casella->installEventFilter(this);
        // A press anywhere else in the window: the tools that save, print or
        // hand the slip on take no focus, yet they read the box.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress) {
            auto *w = qobject_cast<QWidget *>(o);
            // The press must be on another widget of the box's own window while the box still has
            // the focus; presses on objects that are not widgets give a null cast and are ignored.
            if (w && w != m_casella && m_casella->hasFocus() && w->window() == m_casella->window())
                completa();
            // Every path returns false, so no event is ever consumed; the filter only observes.
            return false;
        }
        if (o != m_casella || e->type() != QEvent::FocusOut)
            return false;
        // A message box or a menu taking the focus for a moment is not leaving the box.
        const auto motivo = static_cast<QFocusEvent *>(e)->reason();
        if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
            return false;
        impostaSfondo(m_casella, m_riposo);
        completa();
        return false;
    }

private:
    void completa()
    {
        // Only a single character is completed: "5" becomes "50", while an empty box or "05" stay
        // as they are.
        if (m_casella->text().size() == 1)
            m_casella->setText(m_casella->text() + QLatin1Char('0'));
    }

    QLineEdit *m_casella;
    QColor m_riposo;
};

const QString &vietatiCodFisc()
{
    // By Windows-1252 code: / < > ? ! \ | * : ' = ^ | % & $ , ; . # ° § à ì ù è é ò ç - ( ) + £ [ ] @ _ blank
    static const QString v = [] {
        static const unsigned char codici[] = {
            0x2F, 0x3C, 0x3E, 0x3F, 0x21, 0x5C, 0x7C, 0x2A, 0x3A, 0x27, 0x3D, 0x5E, 0x7C,
            0x25, 0x26, 0x24, 0x2C, 0x3B, 0x2E, 0x23, 0xB0, 0xA7, 0xE0, 0xEC, 0xF9, 0xE8,
            0xE9, 0xF2, 0xE7, 0x2D, 0x28, 0x29, 0x2B, 0xA3, 0x5B, 0x5D, 0x40, 0x5F, 0x20,
        };
        QString s;
        for (unsigned char c : codici)
            s += QChar(c); // all below 0x100: the same code point in Latin-1
        return s;
    }();
    return v;
}

} // namespace

void AvvisoCarattere(char32_t carattere)
{
    // The code point in at least four uppercase hexadecimal digits: 0xE9 gives "U+00E9".
    const QString codice = QStringLiteral("U+%1").arg(uint(carattere), 4, 16, QLatin1Char('0')).toUpper();
    // A control character has no glyph to show, so only its code is named.
    const QString nome = ansi::controllo(carattere) ? QStringLiteral("Il carattere di controllo %1").arg(codice)
                                   : QStringLiteral("Il carattere \"%1\" (%2)")
                                         .arg(QString::fromUcs4(&carattere, 1), codice);
    msg::mostra(nome + QStringLiteral(" non pu\u00f2 essere memorizzato negli archivi del programma."),
                QStringLiteral("Attenzione: carattere non valido"), msg::Icona::Esclamazione);
}

QString TestoSuUnaRiga(const QString &testo)
{
    QString t = testo;
    // The CR LF pair is replaced first so that it becomes one blank, not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t;
}

void FiltroCifre(CasellaTesto *casella, QWidget *successivo, const AvvisoCifre &avviso,
                 std::function<bool(int &)> propria)
{
    QPointer<QWidget> dopo(successivo);
    casella->alTasto = [dopo, avviso, propria](int &c) {
        if (CampoSuccessivo(dopo, c))
            return;
        if (c == 8 || (c >= '0' && c <= '9'))
            return;
        // propria sees only characters the digit rule did not accept, and when it returns true its
        // possibly changed character stands.
        if (propria && propria(c))
            return;
        msg::mostra(avviso.testo, avviso.titolo, avviso.icona);
        c = 0;
    };
}

void FiltroMaiuscole(CasellaTesto *casella, QWidget *successivo)
{
    QPointer<QWidget> dopo(successivo);
    casella->alTasto = [dopo](int &c) {
        if (CampoSuccessivo(dopo, c))
            return;
        // Only ASCII letters are raised, by the 32 between "a" and "A"; accented letters pass
        // unchanged.
        if (c >= 'a' && c <= 'z')
            c -= 32;
    };
}

void CompletaCentesimi(QLineEdit *casella, const QColor &riposo)
{
    // The filter is owned by the box through its QObject parent, so the pointer need not be kept.
    new UscitaCentesimi(casella, riposo);
}

QString FiltroCodFisc(QLineEdit *casella, const QString &testo, bool *sostituito)
{
    const QString &vietati = vietatiCodFisc();
    QString out = testo;
    bool cambiato = false;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (vietati.contains(out.at(i))) {
            out[i] = QLatin1Char('*');
            cambiato = true;
        }
    }
    // The caret is placed from the box's current text, not from out.
    if (cambiato && casella)
        casella->setCursorPosition(int(casella->text().size()));
    if (sostituito)
        *sostituito = cambiato;
    return out;
}

void CambioCodFisc(QLineEdit *casella, QWidget *pulsante)
{
    AbilitaPulsantePerLunghezza(casella, pulsante, 16);
    // The box is the connection's context, so the handler goes away with the box.
    QObject::connect(casella, &QLineEdit::textChanged, casella, [casella] {
        bool sostituito = false;
        const QString mascherato = FiltroCodFisc(casella, casella->text(), &sostituito);
        if (!sostituito)
            return;
        // setText fires textChanged again; on that pass the text already equals its mask, so
        // setText is not called a second time and the recursion ends.
        if (mascherato != casella->text())
            casella->setText(mascherato);
        casella->setCursorPosition(int(casella->text().size()));
    });
}

void ApriControllo(const QString &testo, QLineEdit *casellaControllo, Finestra *controllo)
{
    if (casellaControllo)
        casellaControllo->setText(schede::senzaBlank(testo));
    if (controllo)
        controllo->mostraModale();
}
