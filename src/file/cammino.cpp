#include "file/cammino.h"

#include "file/altrui.h"
#include "file/descrittore.h"
#include "file/nomefile.h"

#include <cerrno>
#include <deque>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cammino {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMassimoCollegamenti = 40;

// One step of the walk: a component to look up, or, after the components
// a link stands for, the owner that what the link named must have.
struct Voce
{
    QByteArray nome;
    bool finale = false;      // the file itself, not a folder on its way
    bool verifica = false;    // a check, not a component
    uid_t proprietario = 0;   // with verifica
};

bool errore(int numero)
{
    errno = numero;
    return false;
}

// The components of a path, in order; the last one is the file's.
void accoda(std::deque<Voce> &coda, const QByteArray &percorso, bool finale, bool inTesta)
{
    const QList<QByteArray> parti = percorso.split('/');
    std::deque<Voce> nuove;
    for (int i = 0; i < parti.size(); ++i) {
        const bool ultima = i == parti.size() - 1;
        if (!ultima && (parti.at(i).isEmpty() || parti.at(i) == "."))
            continue;
        nuove.push_back(Voce{parti.at(i), finale && ultima, false, 0});
    }
    if (inTesta)
        coda.insert(coda.begin(), nuove.begin(), nuove.end());
    else
        coda.insert(coda.end(), nuove.begin(), nuove.end());
}

// What a walk reached.
struct Meta
{
    int cartella = -1;          // owned by the caller once the walk succeeded
    std::optional<uid_t> dovuto; // the owner the file must have
    bool collegamento = false;
    QList<Posto::Id> cartelleDelNome;
    QByteArray nome;
    Descrittore chiusa; // where the walk stopped: the folder this user may not search
};

// A step that could not be taken from the open folder corrente: when the
// system refused to look up a name there (EACCES; a path-only open asks
// nothing else), this user may not search that folder, which is kept.
bool fermo(Descrittore &corrente, Meta *m)
{
    if (errno == EACCES)
        m->chiusa.prendi(corrente.lascia());
    return false;
}

// Walks percorso, a relative one from the open folder base (AT_FDCWD: the
// working folder). With cartellaIntera, every component is a folder and
// the last one reached is handed back as the folder; otherwise the folder
// of the last component and its name.
bool cammina(int base, const QByteArray &percorso, bool seguiUltimo, bool cartellaIntera, Meta *m)
{
    if (percorso.isEmpty())
        return errore(ENOENT);
    Descrittore corrente(percorso.startsWith('/') ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                                                  : ::openat(base, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (corrente.fd < 0)
        return false;
    std::deque<Voce> coda;
    accoda(coda, percorso, !cartellaIntera, false);
    int collegamenti = 0;
    bool trovato = false;

    while (!coda.empty()) {
        const Voce v = coda.front();
        coda.pop_front();
        if (v.verifica) {
            if (v.finale) {
                // What a link at the file's own place named: checked when
                // the file is opened.
                if (m->dovuto.has_value() && *m->dovuto != v.proprietario)
                    return errore(EACCES);
                m->dovuto = v.proprietario;
                continue;
            }
            struct stat st;
            if (::fstat(corrente.fd, &st) != 0)
                return false;
            if (st.st_uid != v.proprietario)
                return errore(EACCES);
            continue;
        }
        if (trovato)
            continue; // only the checks of the file's own links are left
        if (v.finale) {
            if (v.nome.isEmpty() || v.nome == "." || v.nome == "..")
                return errore(EISDIR);
            struct stat qui;
            if (::fstat(corrente.fd, &qui) != 0)
                return false;
            m->cartelleDelNome.append(idFile(qui));
        } else if (v.nome.isEmpty() || v.nome == ".") {
            continue;
        } else if (v.nome == "..") {
            const int su = ::openat(corrente.fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (su < 0)
                return fermo(corrente, m);
            corrente.prendi(su);
            continue;
        }

        // The file itself need not be there (one still to be made).
        Descrittore voce(::openat(corrente.fd, v.nome.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (voce.fd < 0 && !(v.finale && errno == ENOENT))
            return fermo(corrente, m);
        struct stat st;
        if (voce.fd >= 0 && ::fstat(voce.fd, &st) != 0)
            return false;
        if (voce.fd >= 0 && S_ISLNK(st.st_mode) && (!v.finale || seguiUltimo)) {
            if (++collegamenti > kMassimoCollegamenti)
                return errore(ELOOP);
            // The link open as voce, whole.
            const QByteArray destinazione = destinazioneCollegamento(voce.fd, "");
            if (destinazione.isEmpty())
                return false;
            if (v.finale)
                m->collegamento = true;
            // A link someone else may have placed: only to what is theirs.
            if (altrui::scrivibileDaAltri(st))
                coda.push_front(Voce{QByteArray(), v.finale, true, st.st_uid});
            accoda(coda, destinazione, v.finale, true);
            if (destinazione.startsWith('/')) {
                const int radice = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (radice < 0)
                    return false;
                corrente.prendi(radice);
            }
            continue;
        }
        if (v.finale) {
            trovato = true;
            m->nome = v.nome;
            continue;
        }
        if (!S_ISDIR(st.st_mode))
            return errore(ENOTDIR);
        corrente.prendi(voce.lascia());
    }
    if (!cartellaIntera && !trovato)
        return errore(ENOENT);
    m->cartella = corrente.lascia();
    return true;
}

} // namespace

bool Posto::proprietarioAmmesso(uid_t proprietario) const
{
    return m_dovuto == kNessuno || proprietario == m_dovuto;
}

int Posto::duplicaCartella() const
{
    return m_cartella.valido() ? ::fcntl(m_cartella.fd, F_DUPFD_CLOEXEC, 0) : -1;
}

uid_t utente() { return altrui::esecutore(); }

bool raggiungi(const QString &percorso, Posto *posto, bool seguiUltimo)
{
    return raggiungi(AT_FDCWD, nomefile::perSistema(percorso), posto, seguiUltimo);
}

bool raggiungi(int cartella, const QByteArray &percorso, Posto *posto, bool seguiUltimo)
{
    *posto = Posto();
    Meta m;
    if (!cammina(cartella, percorso, seguiUltimo, false, &m))
        return false;
    posto->m_cartella.prendi(m.cartella);
    posto->m_nome = m.nome;
    posto->m_collegamento = m.collegamento;
    posto->m_dovuto = m.dovuto.value_or(Posto::kNessuno);
    posto->m_cartelleDelNome = m.cartelleDelNome;
    return true;
}

int apriCartella(const QString &percorso, bool elenco)
{
    Meta m;
    if (!cammina(AT_FDCWD, nomefile::perSistema(percorso), true, true, &m))
        return -1;
    Descrittore cartella(m.cartella);
    if (!elenco)
        return cartella.lascia();
    return ::openat(cartella.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int cartellaChiusa(const QString &percorso)
{
    Meta m;
    if (cammina(AT_FDCWD, nomefile::perSistema(percorso), true, true, &m)) {
        ::close(m.cartella);
        return -1;
    }
    return m.chiusa.lascia();
}

} // namespace cammino
