// The special folders of an application: where it keeps its data.
#pragma once

#include <cstdint>

#include "framework/application/Type_NiveauDossier.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

// The bases a special folder starts from.
inline constexpr int32_t kBaseDonneesMachine = 0;  // the machine's data root
inline constexpr int32_t kBaseDocuments = 1;       // the user's documents folder
inline constexpr int32_t kBaseTemporaire = 2;      // the temporary folder

// Option bits.
inline constexpr uint32_t kOptionCreerDossier = 1;  // create the folder and its parents (mode 0700)
inline constexpr uint32_t kOptionSousDossierPays = 2;  // add the distribution country's code

struct IDossierSpecial : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0F3A9E61-5C2B-4D87-A1E4-7B6C92D05E38}");

  // The folder below the base ABase (kBase...): maker, then by level the
  // product, the application, "TOUTES VERSIONS" or "VERSION <version>",
  // then the country code (kOptionSousDossierPays), ANom when not empty,
  // and the value of the command-line switch "instance" when given. No
  // trailing separator. Raises EArgumentException for an unknown base, and
  // for an "instance" value that is not a plain folder name.
  virtual String GetDossierSpecial(int32_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                                   StringView ANom = u"") = 0;
  // The application's own data folder (machine data root, application
  // level, created), computed once and kept.
  virtual String GetDossierDonneesApplication() = 0;
};

}  // namespace ql
