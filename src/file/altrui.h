#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// Whether a user other than the one running the program and the superuser
// may have written something: the one question behind the check of the
// program's own files at start, the install, and the rule for following a
// symbolic link.
//
// Someone else may have written an object when
// - it belongs to someone else (an owner may always change what is theirs);
// - it is a file whose permission bits let others write it, or a folder
//   asked about alone whose bits let others make or replace names in it
//   (write and search): the group's bits unless the group is plainly the
//   runner's own (the private group Debian gives each user with the umask
//   002: the runner's primary group, named as the runner, with no one else
//   listed in it and no other account's primary group), the others' bits,
//   or, under an ACL (or one that cannot be read), its mask (the group's
//   bits then), which counts as a group with others in it;
// - its folder is given and lets others replace the object at its name:
//   the folder belongs to someone else, or others may write it and its
//   sticky bit does not keep them from this name (with the sticky bit, only
//   the name's owner, the folder's owner and the superuser may rename or
//   remove it). A folder given with its own folder is asked about its name
//   only: what it holds counts for the next name on a way, asked with it.
// A link's permission bits mean nothing: only its owner counts.
namespace altrui {

// The user whose writes are the runner's own: the one the system checks
// file permissions for.
uid_t esecutore();

// A user's and a group's name, as messages show them: the number where the
// system knows no name. Safe from any thread.
QString nomeUtente(uid_t uid);
QString nomeGruppo(gid_t gid);
// A user's home folder as the user database gives it, as bytes; empty where
// it gives none.
QByteArray casaUtente(uid_t uid);

// Whether the group gid may hold someone besides the runner: any group but
// the runner's plainly own (its primary group, named as the runner, with
// no other member listed, and no other account's primary group among the
// accounts the system lists). Where the system cannot list its accounts
// (an error, or a list without the runner's own, as a directory service
// that lists only the local accounts gives), every group may hold someone
// else.
bool gruppoConAltri(gid_t gid);

// Whether this process has the group gid: as its own, or among its others
// (the groups its session began with).
bool haIlGruppo(gid_t gid);
// The groups this process has: its own first, then its others.
std::vector<gid_t> gruppi();

// Whether an ACL whose reading failed (errno as acl_get_file left it) may
// be there: a file system without ACLs has none; any other failure counts
// as an ACL that may let anyone in.
bool aclIgnota();

// Whether the user database lists the user uid in the group gid: as its
// primary group, or among the group's members. A session counts a group
// added only from its next login, so the user's running processes may
// lack one that is listed.
bool elencatoNelGruppo(uid_t uid, gid_t gid);

// st: what is asked about; cartella, when given: the folder holding its
// name. conAcl: whether st carries an ACL beyond its permission bits.
bool scrivibileDaAltri(const struct stat &st, const struct stat *cartella = nullptr, bool conAcl = false);

// The same for an open object (a descriptor; O_PATH will do), its ACL read
// from it; cartella: the open folder holding its name, or -1. What cannot
// be looked at counts as written by others.
bool scrivibileDaAltri(int fd, int cartella = -1);

} // namespace altrui
