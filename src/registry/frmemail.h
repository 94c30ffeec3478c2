#pragma once

#include "common/controls.h"
#include "common/window.h"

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

// InviaMailto: hands the URL to the default mail program. False when the
// desktop has none (nothing is then handed over) or could not open it.
bool InviaMailto(const QString &destinatario, const QString &oggetto, const QString &corpo,
                 const QString &copia, const QString &copiaNascosta);

// The e-mail composer: the card editors write the address into
// txtIndirizzo and show it modal; "Invia" hands the message to the default
// mail program and closes the composer.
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
