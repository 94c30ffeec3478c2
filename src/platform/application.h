#pragma once

// Ending the program. The program never ends because its last window
// closed; it ends when a window says so.
namespace applicazione {

class Servizio
{
public:
    virtual ~Servizio() = default;
    virtual void termina() = 0;
};

Servizio &servizio();
void installa(Servizio *s);

// Ends the program: every window still loaded is discarded.
void termina();

class ServizioReale : public Servizio
{
public:
    void termina() override;
};

// Test double: counts the requests instead of quitting the test runner.
class ServizioRegistrato : public Servizio
{
public:
    void termina() override { ++terminazioni; }
    int terminazioni = 0;
};

} // namespace applicazione
