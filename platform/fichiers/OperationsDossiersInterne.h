// What the folder units of the platform share over the system's folder
// streams (not for use outside platform/): the reading of a listing.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <functional>
#include <string>

namespace ql::platform {

// Reads the folder stream ADossier to its end and calls AEntree with each
// name but "." and "..", and with what fstatat(ADescripteur, name,
// AOptionsEtat) tells of it: AT_SYMLINK_NOFOLLOW describes a link itself, 0
// what it leads to. A name that no longer answers (gone meanwhile, or a
// dangling link followed) is skipped. A failed read raises
// ErreurPlateforme("FindNextFile").
void ParcourirFluxDossier(DIR* ADossier, int ADescripteur, int AOptionsEtat,
                          const std::function<void(std::string ANom, const struct stat& AEtat)>& AEntree);

}  // namespace ql::platform
