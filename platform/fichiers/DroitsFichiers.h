// Rights on the data files and folders: the service's own user owns them,
// folders with mode 0700 and files with mode 0600, whatever rights another
// system would open to all local users. What the product's other accounts
// must reach (the machine-wide list of servers) is shared with the product's
// group only: folders 02770 (their files take the folder's group), files
// 0660, never open to other users.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace ql::platform {

// Makes the path owned by the process's user with mode 0700 (a folder) or
// 0600 (anything else). Without AForcer a path that is so already is left
// untouched; AForcer writes owner and mode again. A symbolic link is never
// followed (ERROR_INVALID_PARAMETER). Answers 0, or the code of the errno
// of the call that failed.
int32_t ReserverAuProprietaire(const std::string& AChemin, bool AForcer);

// The product's group, shared by the service and the accounts that
// administer it.
inline constexpr char kGroupeProduit[] = "castellan";
// Its number; nothing when the machine has no such group.
std::optional<uint32_t> GroupeProduit();
// The number of the machine's group ANom (its user database, NSS included);
// nothing when there is no such group.
std::optional<uint32_t> GroupeSysteme(const std::string& ANom);
// The user and primary group numbers of the machine's account ANom (its user
// database, NSS included); nothing when there is no such account.
std::optional<std::pair<uint32_t, uint32_t>> CompteSysteme(const std::string& ANom);

// Makes the folder AChemin and its missing parents: each folder made here is
// 02770 with the product's group (this user's group when there is none, or
// when this user may not give it); folders that exist are left as they are.
// Raises ErreurPlateforme ("CreateDirectory") when a part cannot be made or
// is not a folder (a symbolic link is not followed), or when the folder is
// open to other users.
void CreerDossierPartageGroupe(const std::string& AChemin);

// Creates the file AChemin when missing (mode 0660, it takes its folder's
// group) and gives a file of this user's that mode when it has another; a
// file of another user is left as it is. A symbolic link is never followed.
// Raises ErreurPlateforme ("CreateFile") when it cannot be created, is not a
// regular file, or is open to other users.
void PreparerFichierPartageGroupe(const std::string& AChemin);

}  // namespace ql::platform
