#pragma once

#include <QPlainTextEdit>

// The notes box of a card: several lines, a vertical scroll bar, and a
// typing limit in bytes of the record, each line break counting as the two
// bytes CR LF it is stored as. Only characters the record can hold go in
// (Windows-1252, with line breaks and tabs); a character it cannot hold,
// typed, is refused with a message that names it. A paste, a drop or what
// an input method commits is one value: refused whole, with that message,
// when any character of it is refused, otherwise put in in one step, cut
// to the limit. Text written by the program is never cut.
class CasellaNote : public QPlainTextEdit
{
    Q_OBJECT

public:
    CasellaNote(const QString &nome, int limite, QWidget *parent = nullptr);

    // The text as the record keeps it: line breaks as CR LF.
    QString testoScheda() const;
    // Writes a record's text (CR LF, CR or LF line breaks).
    void impostaTestoScheda(const QString &testo);

    // The length the text takes in the record.
    static int lunghezzaScheda(const QString &testoCasella);
    // The bytes by which the text overruns the record's field, 0 when the
    // field keeps all of it (what it keeps reads back as the same text).
    // Text written by the program is never cut, and a record written by
    // another program with single LF or CR line breaks may hold notes that
    // take more room as CR LF.
    int eccedenza() const;
    // The field's width in bytes.
    int limite() const { return m_limite; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void insertFromMimeData(const QMimeData *dati) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    // A value put in at the caret in one step; false when nothing went in.
    bool immetti(const QString &testo);
    int spazio() const;  // bytes still free, the selection counted as free
    int m_limite;
    bool m_entrato = false;
};
