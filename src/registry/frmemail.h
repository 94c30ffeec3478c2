#pragma once

#include "common/controls.h"
#include "common/window.h"
#include "platform/shell.h"

#include <QUrl>

class QPlainTextEdit;

// The mailto: URL of a message: the recipient, then the subject, body, copy
// and blind copy that are present (at least one character, blanks count),
// as "?Subject=...&Body=...&CC=...&BCC=...". Every part is percent-encoded,
// so that a "&", "?", "#", "=", "%", blank, line break or accented letter in
// one part stays in that part; line breaks of the body go as CR LF. The
// recipient, subject, copy and blind copy are header fields of one line: a CR
// or LF in them is left out.
QUrl indirizzoMailto(const QString &destinatario, const QString &oggetto, const QString &corpo,
                     const QString &copia, const QString &copiaNascosta);

// InviaMailto: hands the URL to the default mail program, without waiting;
// fatto is told how it went. Nothing is handed over to a desktop without one.
void InviaMailto(const QString &destinatario, const QString &oggetto, const QString &corpo,
                 const QString &copia, const QString &copiaNascosta, shell::Risposta fatto);

// The e-mail composer: the card editors write the address into
// txtIndirizzo and show it modal; "Invia" hands the message to the default
// mail program and closes the composer once the program has taken it. While
// the desktop is at it the composer takes nothing typed, no second "Invia"
// and no close; when nothing took the message, it stays, as typed.
class FrmEmail : public Finestra
{
    Q_OBJECT

public:
    FrmEmail();

    void Invia();

    QWidget *picPannello;
    Etichetta *lblIndirizzo;
    CasellaTesto *txtIndirizzo;
    Etichetta *lblCc;
    CasellaTesto *txtCC;
    Etichetta *lblCcn;
    CasellaTesto *txtCCN;
    Etichetta *lblOggetto;
    CasellaTesto *txtOggetto;
    Etichetta *lblTesto;
    QPlainTextEdit *txtCorpo;
    QFrame *Line1;
    Pulsante *cmdInvia;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

FrmEmail *frmEmail();
