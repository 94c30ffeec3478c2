/*
 * Makes the tests meet file permissions when run as root. Given folders and all they hold pass to
 * uid and gid 65534, and the file-system ids switch to it until the destructor restores 0.
 */
#include "utentecomune.h"

#include <QDirIterator>
#include <QFile>

#include <sys/fsuid.h>
#include <unistd.h>

namespace {
constexpr unsigned kNessuno = 65534;

void cedi(const QString &percorso)
{
    // lchown changes a symbolic link itself, not what it points to.
    if (::lchown(QFile::encodeName(percorso).constData(), kNessuno, kNessuno) != 0)
        qWarning("cannot hand %s over", qPrintable(percorso));
}
} // namespace

UtenteComune::UtenteComune(const QStringList &cartelle)
{
    if (::geteuid() != 0) {
        m_attivo = true;
        return;
    }
    for (const QString &c : cartelle) {
        cedi(c);
        QDirIterator it(c, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            cedi(it.next());
    }
    ::setfsgid(kNessuno);
    ::setfsuid(kNessuno);
    m_cambiato = true;
    // setfsuid reports the previous id; asking again tells the current one.
    m_attivo = unsigned(::setfsuid(kNessuno)) == kNessuno;
}

UtenteComune::~UtenteComune()
{
    // Only ids this object changed are restored.
    if (!m_cambiato)
        return;
    ::setfsuid(0);
    ::setfsgid(0);
}
