// sudo as an administrator meets it, for the tests that run a command as
// the one it is given to: installed setuid root by the test, in a folder
// of the test's own, and started by a user, it runs its command as root
// with the variables sudo sets (SUDO_USER, SUDO_UID, SUDO_GID), the rest
// of the environment as it is.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fputs("usage: sudo COMMAND [ARGUMENT...]\n", stderr);
        return 1;
    }
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const struct passwd *voce = ::getpwuid(uid);
    const std::string nome = voce ? voce->pw_name : std::to_string(uid);
    ::setenv("SUDO_USER", nome.c_str(), 1);
    ::setenv("SUDO_UID", std::to_string(uid).c_str(), 1);
    ::setenv("SUDO_GID", std::to_string(gid).c_str(), 1);
    const gid_t radice = 0;
    if (::setgroups(1, &radice) != 0 || ::setgid(0) != 0 || ::setuid(0) != 0) {
        std::fprintf(stderr, "sudo: %s\n", std::strerror(errno));
        return 1;
    }
    ::execvp(argv[1], argv + 1);
    std::fprintf(stderr, "sudo: %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
