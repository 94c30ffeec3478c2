#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <typeindex>

class QAbstractButton;
class QEventLoop;

// Base of every window of the program.
//
// Life cycle: not loaded -> loaded and hidden (its caricamento() ran) ->
// shown modeless or modal -> unloaded (scarica(): its scaricamento() runs,
// the window closes and is destroyed) -> the next reference through its
// accessor creates and loads a new one. Each window class has at most one
// instance, reached through its accessor function (frmMenu(), ...), which
// creates and loads the window on first reference without showing it.
class Finestra : public QWidget
{
    Q_OBJECT

public:
    explicit Finestra(const QString &nome, QWidget *parent = nullptr);
    ~Finestra() override;

    // Shows the window modeless.
    void mostra();
    // Shows the window modal and returns when it has been unloaded or hidden.
    void mostraModale();
    // Unloads the window (runs scaricamento(), closes it, forgets the instance).
    void scarica();

    bool scaricata() const { return m_scaricata; }
    bool modale() const { return m_cicloModale != nullptr; }

    // A wait for the desktop on this window's behalf (a document or an
    // address being handed over, a question about its applications): until
    // it ends the window takes no key, click or close request, so that it
    // gets no second request and cannot be left half-way, and the wait
    // cursor shows; the focus and the boxes stay as they are. One wait at a
    // time. Returns what ends it: once called, later calls, and calls once
    // the window has gone, do nothing. A window that goes ends its wait.
    std::function<void()> attendiDesktop();
    // Ends the wait, when there is one.
    void fineAttesaDesktop();
    bool inAttesaDesktop() const { return m_attesa != 0; }

    // Unloads every loaded window (the program is ending).
    static void scaricaTutte();
    // Loaded windows, in no particular order.
    static QList<Finestra *> caricate();

    // Accessor support: the one instance of T, created and loaded on demand.
    template <class T>
    static T *istanza()
    {
        Finestra *&slot = registro()[std::type_index(typeid(T))];
        if (!slot) {
            T *f = new T();
            slot = f;
            f->m_chiave = std::type_index(typeid(T));
            f->m_registrata = true;
            static_cast<Finestra *>(f)->caricamento();
            return f;
        }
        return static_cast<T *>(slot);
    }

    template <class T>
    static bool esiste()
    {
        auto it = registro().constFind(std::type_index(typeid(T)));
        return it != registro().constEnd() && it.value() != nullptr;
    }

    // Sizes and positions in twips.
    static int px(int twip);
    static int twip(int pixel);
    void impostaDimensioneTwip(int larghezza, int altezza, bool fissa = true);
    void centraSulloSchermo();

signals:
    void scaricataSegnale();

protected:
    // Set-up: runs once when the window is loaded.
    virtual void caricamento() {}
    // Runs whenever the window is unloaded, however that happens.
    virtual void scaricamento() {}

    // A close request from the desktop (the title bar's close box, Alt+F4),
    // once it is allowed at all: by default the window unloads, as its own
    // close box does; with a way out given (uscitaDa) it presses that button.
    virtual void chiusuraRichiesta();
    // The window's own way out, which a close request presses; while the
    // button is hidden or disabled the window has no way out and the request
    // is refused.
    void uscitaDa(QAbstractButton *pulsante);

    // A close request never ends the program by itself and never takes a
    // window away from under its message box or a window it opened modal.
    void closeEvent(QCloseEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    // Tab and Shift+Tab stop only on controls the user can see.
    bool focusNextPrevChild(bool avanti) override;

private:
    static QHash<std::type_index, Finestra *> &registro();
    void dimentica();
    // Takes the focus away from the window's controls without any of their
    // handlers seeing it leave.
    void rilasciaFuoco();

    std::type_index m_chiave = std::type_index(typeid(void));
    bool m_registrata = false;
    bool m_scaricata = false;
    bool m_scaricando = false;
    QEventLoop *m_cicloModale = nullptr;
    QPointer<QAbstractButton> m_uscita;
    quint64 m_attesa = 0;           // the wait for the desktop under way, 0 for none
    QObject *m_bloccoAttesa = nullptr;
};

// The answer that a window waits for (Finestra::attendiDesktop), started
// now: the wait ends when the answer comes, before it reaches fatto, and
// it reaches fatto only while the window lives. Without a window (null),
// nothing waits and the answer always reaches fatto.
template <class T>
std::function<void(T)> RispostaAttesa(Finestra *finestra, std::function<void(T)> fatto)
{
    std::function<void()> fine = finestra ? finestra->attendiDesktop() : std::function<void()>([] {});
    return [fine, io = QPointer<Finestra>(finestra), senzaFinestra = !finestra, fatto = std::move(fatto)](T valore) {
        fine();
        if (senzaFinestra || io)
            fatto(valore);
    };
}

// Window flags of a fixed dialog: title bar with close box only.
void impostaDialogoFisso(QWidget *w, bool inBarraApplicazioni = false);

// The main menu returns when a work area ends: shows a new main menu
// modeless, then unloads the closing window.
void RitornoMenu(Finestra *corrente);

// One window takes another's place.
enum class Modo { NonModale, Modale };
void PassaAFinestra(Finestra *corrente, Finestra *successore, Modo modo);
