/*
 * Declares the chooser service behind a process-wide pointer: the abstract interface, its accessor
 * and installer, the real dialogs, and a double that answers from a queue of paths and records
 * each title asked for.
 */
#pragma once

#include <QList>
#include <QString>

// Folder, open-file and save-file choosers. An empty result means cancelled.
namespace chooser {

class Servizio
{
public:
    virtual ~Servizio() = default;
    virtual QString cartella(const QString &titolo, const QString &iniziale) = 0;
    virtual QString apriFile(const QString &titolo, const QString &cartella,
                             const QString &filtro) = 0;
    virtual QString salvaFile(const QString &titolo, const QString &iniziale,
                              const QString &filtro) = 0;
};

Servizio &servizio();
void installa(Servizio *s);

class ServizioReale : public Servizio
{
public:
    QString cartella(const QString &titolo, const QString &iniziale) override;
    QString apriFile(const QString &titolo, const QString &cartella, const QString &filtro) override;
    QString salvaFile(const QString &titolo, const QString &iniziale, const QString &filtro) override;
};

// Test double: answers from a queue of paths (empty queue: cancelled).
class ServizioRegistrato : public Servizio
{
public:
    // The double ignores the starting folder and the filter; it keeps only the title.
    QString cartella(const QString &titolo, const QString &) override { return prossimo(titolo); }
    QString apriFile(const QString &titolo, const QString &, const QString &) override { return prossimo(titolo); }
    QString salvaFile(const QString &titolo, const QString &, const QString &) override { return prossimo(titolo); }

    QList<QString> percorsi;
    // One title per call, cancelled calls included, in call order.
    QList<QString> titoli;

private:
    QString prossimo(const QString &titolo)
    {
        titoli.append(titolo);
        // Paths are taken from the front; an empty queue answers with an empty path, which callers
        // read as cancelled.
        return percorsi.isEmpty() ? QString() : percorsi.takeFirst();
    }
};

} // namespace chooser
