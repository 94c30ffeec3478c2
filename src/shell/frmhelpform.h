#pragma once

#include "common/controls.h"
#include "common/window.h"
#include "platform/messages.h"

#include <QPlainTextEdit>
#include <QStringList>

// A locked multi-line text box that keeps its text exactly as written,
// line ends (CR LF) included.
class AreaTesto : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit AreaTesto(const QString &nome, QWidget *parent = nullptr);

    QString testo() const { return m_testo; }
    void impostaTesto(const QString &testo);

private:
    QString m_testo;
};

// The help window: shows the topic its caller wrote, prints it and opens the
// user guide.
class FrmHelpForm : public Finestra
{
    Q_OBJECT

public:
    FrmHelpForm();

    Pulsante *cmdLogo;
    Etichetta *lblTitolo;
    QFrame *picTesto;
    AreaTesto *txtTesto;
    Figura *imgPDF;
    Etichetta *lblPDF;
    Pulsante *cmdStampa;
    Pulsante *cmdChiudi;

    // The print of the topic (cmdStampa).
    void stampaArgomento();
};

FrmHelpForm *frmHelpForm();

// Writes a topic into the help window and shows it modal; returns when the
// help window has been closed.
void MostraGuida(const QString &titolo, const QStringList &paragrafi,
                 const QString &separatore = msg::kParagrafo);
