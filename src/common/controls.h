#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

class Finestra;
class QAction;
class QMenu;

// Named colours of the layouts, from Windows colour values (0x00BBGGRR).
QColor coloreVB(quint32 bbggrr);
namespace colore {
inline const QColor gialloChiaro = QColor(255, 255, 192);  // focus colour
inline const QColor grigioChiaro = QColor(224, 224, 224);
inline const QColor bianco = QColor(255, 255, 255);
inline const QColor blu = QColor(0, 0, 128);                // navy
inline const QColor rossoScuro = QColor(192, 0, 0);
inline const QColor giallo = QColor(255, 255, 0);
inline const QColor nero = QColor(0, 0, 0);
inline const QColor rosso = QColor(255, 0, 0);
inline const QColor bluScuro = QColor(0, 0, 64);
inline const QColor bluMedio = QColor(0, 0, 192);
inline const QColor verde = QColor(0, 192, 0);
inline const QColor arancio = QColor(255, 128, 0);
inline const QColor grigio = QColor(192, 192, 192);
// An invalid colour stands for the system window colour.
inline const QColor finestraSistema = QColor();
}

// Background and text colours of a widget through its palette.
void impostaSfondo(QWidget *w, const QColor &c);
QColor sfondo(const QWidget *w);
void impostaColoreTesto(QWidget *w, const QColor &c);
QColor coloreTesto(const QWidget *w);

// A font of the layouts (Verdana 8.25 and so on).
QFont carattere(const QString &nome, double punti, bool grassetto = false,
                bool sottolineato = false);

// A panel: a named frame with its own background, placed in twips.
QFrame *pannello(const QString &nome, QWidget *genitore, const QColor &sfondo, int x, int y, int larghezza,
                 int altezza);

// Places a control in twips inside its parent.
void posizionaTwip(QWidget *w, int x, int y, int larghezza = -1, int altezza = -1);
QPoint posizioneTwip(const QWidget *w);

// The hand pointer of buttons, icons and caption labels.
QCursor cursoreMano();

// A text box with the key handling of the layouts:
// - alTasto runs for each character typed, control characters included
//   (Enter 13, Backspace 8, Ctrl+V 22 ...), before it reaches the box; it may
//   change the character or drop it by setting it to 0;
// - every other way the user puts text in the box is typing too: a paste
//   (Ctrl+V, Shift+Insert, the context menu, the middle button) first runs
//   alTasto on Ctrl+V (22), then, like a drop or an input method, hands its
//   characters to alTasto one by one, line breaks and tabs left out; the
//   first character refused ends it, its warning shown once;
// - a character the data files cannot hold (not in Windows-1252) never goes
//   in;
// - the typing limit stops typing and pasting at that many characters, but
//   text written by the program (setText, insert) is never cut nor filtered;
// - the text-change signal (textChanged) fires for typing and writes alike.
class CasellaTesto : public QLineEdit
{
    Q_OBJECT

public:
    explicit CasellaTesto(const QString &nome, QWidget *parent = nullptr);

    std::function<void(int &carattere)> alTasto;

    void impostaLimite(int caratteri) { m_limite = caratteri; }
    int limite() const { return m_limite; }

    // A paste command with this text, as Ctrl+V brings it.
    void incolla(const QString &testo);
    // The Paste entry of a box's standard context menu.
    static QAction *azioneIncolla(QMenu *menu);

signals:
    void fuocoPreso();
    void fuocoPerso();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    // Text entering as typed, character by character; false when a
    // character was refused or the limit was reached.
    bool scrivi(const QString &testo);
    bool inserisci(const QString &testo);
    int m_limite = 0;
};

// Mouse events of any control (labels, pictures, icons, buttons), the way
// the layouts use them: press and release with the button, a click (left
// button released over the control), a double click and moves.
class EventiMouse : public QObject
{
    Q_OBJECT

public:
    static EventiMouse *di(QWidget *w);

signals:
    void premuto(Qt::MouseButton pulsante);
    void rilasciato(Qt::MouseButton pulsante);
    void cliccato();
    void doppioClic();
    void mosso();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    explicit EventiMouse(QWidget *w);
};

// A label (caption, link, hidden state holder).
class Etichetta : public QLabel
{
    Q_OBJECT
public:
    explicit Etichetta(const QString &nome, const QString &testo = QString(), QWidget *parent = nullptr);
};

// A picture box or image.
class Figura : public QLabel
{
    Q_OBJECT
public:
    explicit Figura(const QString &nome, const QPixmap &immagine = QPixmap(), QWidget *parent = nullptr);
};

// A button, plain or showing a picture.
class Pulsante : public QPushButton
{
    Q_OBJECT
public:
    explicit Pulsante(const QString &nome, const QString &testo = QString(), QWidget *parent = nullptr);
};

// An option button that also reports double clicks.
class Opzione : public QRadioButton
{
    Q_OBJECT
public:
    explicit Opzione(const QString &nome, const QString &testo, QWidget *parent = nullptr);
signals:
    void doppioClic();
protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};
