#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <optional>

class Finestra;
class QAction;
class QMenu;
class QTextLayout;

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
// The text of a disabled control on a background of ours.
inline const QColor grigioSpento = QColor(128, 128, 128);
// An invalid colour stands for the system window colour.
inline const QColor finestraSistema = QColor();
}

// Background and text colours of a widget through its palette, passed on to
// the controls it holds. Whatever the desktop's colour scheme, a background
// of ours carries text of ours: the widget's own colour (impostaColoreTesto)
// or black, and grey while disabled; the system window colour (an invalid
// colour) carries the system's text, or the widget's own colour where that
// reads at least 4.5:1 on it.
void impostaSfondo(QWidget *w, const QColor &c);
QColor sfondo(const QWidget *w);
// The text colour of a widget, kept through later changes of its background;
// while disabled its text is grey.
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
// - Ctrl+V reaches alTasto as the control character it types (22), and
//   pastes only when alTasto keeps it; Shift+Insert, the context menu's
//   Paste and the middle button paste straight away;
// - a paste, a drop or what an input method commits is one value: each line
//   break (CR LF, CR or LF) and tab becomes a blank, then its characters meet
//   alTasto one by one as typed; if any is refused (by alTasto, with its
//   warning, or as a character the data files cannot hold, with a message
//   naming it) nothing of it goes in and the box keeps its text and
//   selection; otherwise it goes in in one step, one change of the text;
//   a refused drop is ignored;
// - the typing limit cuts typing and pasting at that many characters, but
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

    // The text the box is going to hold with the characters of a value
    // accepted so far, while they meet alTasto; the box's text otherwise.
    // A key rule that looks at the box reads this.
    QString testoInIngresso() const { return m_inIngresso ? m_testoInIngresso : text(); }

    // The Paste entry of a box's standard context menu.
    static QAction *azioneIncolla(QMenu *menu);
    // Pops up a box's standard context menu at dove, its Paste entry handing
    // the clipboard's text to immetti (disabled for a read-only box or an
    // empty clipboard).
    static void menuConIncolla(QWidget *casella, QMenu *menu, const QPoint &dove, bool solaLettura,
                               const std::function<void(const QString &)> &immetti);

signals:
    void fuocoPreso();
    void fuocoPerso();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    // A value meeting the box's rule in place of the text from inizio to
    // fine: what of it goes in (cut to the limit), or nothing, with the
    // message, when a character is refused.
    std::optional<QString> vaglia(const QString &testo, int inizio, int fine);
    // A value put in at the selection (or the caret) in one step; true when
    // the box's text changed.
    bool immetti(const QString &testo);
    bool immetti(const QString &testo, int inizio, int fine);
    int m_limite = 0;
    bool m_inIngresso = false;
    QString m_testoInIngresso;
    // The selection when a drag came in, given back if its drop is refused
    // (m_cursore -1: none kept).
    int m_selezioneInizio = -1;
    int m_selezioneLunghezza = 0;
    int m_cursore = -1;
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

// A label that shows a file's or a folder's path whole (or a short caption
// in its place). Its text is the path as given. Where it fits on one line it
// is one line; otherwise each line holds as much of it as fits, up to one
// of its slashes, or, in a name that a line cannot hold, up to any of its
// characters (msg::percorsoMostrato), never to a blank, a hyphen or a dash
// of one of its names: the label lays its text out and draws it so itself,
// in its font, colour and alignment. heightForWidth is the height those
// lines need, so that the window can give the label room for all of them.
class EtichettaPercorso : public Etichetta
{
    Q_OBJECT
public:
    explicit EtichettaPercorso(const QString &nome, const QString &testo = QString(), QWidget *parent = nullptr);

    // A line as the label draws it: its text (the path's characters among
    // the invisible ones that place the ends of the lines) and where it
    // lies in the label.
    struct Riga
    {
        QString testo;
        QRectF posto;
    };
    QList<Riga> righe() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int larghezza) const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QRect areaTesto() const;
    // The text laid out on lines as wide as larghezza, one beneath the other
    // from 0; answers their height.
    qreal impagina(QTextLayout &impaginato, qreal larghezza) const;
    // Where the first line's top left corner goes in the label.
    QPointF origine(const QRect &area, qreal altezza) const;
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
