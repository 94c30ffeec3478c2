#pragma once

// Ending the program. The program never ends because its last window
// closed; it ends when a window says so.
namespace applicazione {

class Servizio
{
public:
    virtual ~Servizio() = default;
    virtual void termina(int codice) = 0;
};

Servizio &servizio();
void installa(Servizio *s);

// Ends the program: every window still loaded is discarded. codice is the
// program's exit code: 0, or another number when it ends because it cannot
// go on (a password store it cannot use).
void termina(int codice = 0);

class ServizioReale : public Servizio
{
public:
    void termina(int codice) override;
};

// Test double: counts the requests instead of quitting the test runner.
class ServizioRegistrato : public Servizio
{
public:
    void termina(int codice) override
    {
        ++terminazioni;
        this->codice = codice;
    }
    int terminazioni = 0;
    int codice = 0; // the last request's
};

} // namespace applicazione
