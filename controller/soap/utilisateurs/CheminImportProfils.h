// The one check of the user-base files the SOAP ports read from a path the
// client gives (RemplacerFichierProfils, FusionnerFichierProfils): only a
// regular file whose resolved path lies inside the controller's import
// folder is accepted, so that a client cannot make the controller read any
// other file of its machine.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(CheminImportProfils_RS_CheminNonAutorise_S, u"Chemin non autorisé : %s")

// The import folder's name beside the user-base file, by default.
inline constexpr char16_t kNomDossierImportProfils[] = u"Import";

// The canonical path of AFichierProfil when it names a regular file inside
// the import folder ADossierImport (empty: "Import" beside AFichierBase, the
// user-base file); the folder is created (mode 0700) when missing, so that
// an administrator can fill it. A symbolic link is followed: one leading out
// of the folder resolves out. Anything else (an empty path, a folder, a file
// elsewhere, a missing file, no folder at all) raises "Chemin non autorisé :
// %s" quoting the path's first 260 characters.
[[nodiscard]] String CheminImportProfilsAutorise(const String& AFichierProfil, StringView ADossierImport,
                                                 StringView AFichierBase);

}  // namespace ql
