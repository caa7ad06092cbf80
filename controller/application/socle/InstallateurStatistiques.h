// The statistics-log providers' list and its first provider, the password
// changes' journal. The stop closes the list, once every provider has left it,
// before their entries go.
#pragma once

#include <cstdint>

#include "controller/application/ContexteInstallationControleur.h"

namespace ql {

// The statistics-log providers' export: its sub-folder and the writer
// product (PQL_KX).
inline constexpr char16_t kSousDossierExportStatistiques[] = u"Controller";
inline constexpr uint8_t kProduitExportStatistiques = 4;

TPorteeEnregistrements InstallerStatistiques(TContexteInstallationControleur& AContexte);
// What it makes for the installers after it, and what it reads of theirs.
inline constexpr TypeDeclarationInstallateur kInstallateurStatistiques{
    u"InstallerStatistiques", InstallerStatistiques, {siJournalChangementsMdP}, {}};

}  // namespace ql
