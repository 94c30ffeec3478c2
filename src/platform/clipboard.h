#pragma once

#include <QString>

// The system clipboard, the one place that reads and writes it.
namespace appunti {

class Servizio
{
public:
    virtual ~Servizio() = default;
    // Empties the clipboard and puts a plain text on it.
    virtual void copiaTesto(const QString &testo) = 0;
    // The plain text on the clipboard (empty when none); with selezione,
    // the text of the mouse selection.
    virtual QString testo(bool selezione) = 0;
    // Whether the system has a mouse selection (pasted by the middle button).
    virtual bool haSelezione() = 0;
};

// The installed service (the real one in the program, the double in tests).
Servizio &servizio();
void installa(Servizio *s);

void copiaTesto(const QString &testo);
QString testo(bool selezione = false);
bool haSelezione();

class ServizioReale : public Servizio
{
public:
    void copiaTesto(const QString &testo) override;
    QString testo(bool selezione) override;
    bool haSelezione() override;
};

// Test double: a clipboard and a mouse selection of its own.
class ServizioRegistrato : public Servizio
{
public:
    void copiaTesto(const QString &t) override { appunti = t; }
    QString testo(bool sel) override { return sel ? selezione : appunti; }
    bool haSelezione() override { return conSelezione; }

    QString appunti;
    QString selezione;
    bool conSelezione = true;
};

} // namespace appunti
