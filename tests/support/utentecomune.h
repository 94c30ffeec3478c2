#pragma once

#include <QStringList>

// File permissions do not bind the superuser, yet the tests of read-only
// folders and unreadable files must meet them as a user does. While an
// object lives, files are reached as an ordinary user (the file-system user
// "nobody"), to whom the given folders, with all they hold, then belong.
// Running as an ordinary user, it changes nothing. Create it after the
// folders it names, so that it ends before they are removed.
class UtenteComune
{
public:
    explicit UtenteComune(const QStringList &cartelle);
    ~UtenteComune();
    UtenteComune(const UtenteComune &) = delete;
    UtenteComune &operator=(const UtenteComune &) = delete;

    // Whether permissions now bind the tests (false if the change failed).
    bool attivo() const { return m_attivo; }

private:
    bool m_cambiato = false;
    bool m_attivo = false;
};
