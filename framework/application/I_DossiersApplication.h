// The special folders of an application: where it keeps its data, and the
// overrides of the roots that an installation records.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/application/Type_NiveauDossier.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IContexteExecution;

// The roots a special folder starts from.
inline constexpr int32_t kBaseDonneesMachine = 0;  // the machine's data root
inline constexpr int32_t kBaseDocuments = 1;       // the user's documents folder
inline constexpr int32_t kBaseTemporaire = 2;      // the temporary folder

// Option bits.
inline constexpr uint32_t kOptionCreerDossier = 1;     // create the folder and its parents (mode 0700)
inline constexpr uint32_t kOptionSousDossierPays = 2;  // add the distribution country's code

struct IDossierSpecial : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0F3A9E61-5C2B-4D87-A1E4-7B6C92D05E38}");

  // GetDossierPourBase with the application kind's code as application part.
  virtual String GetDossier(int32_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                            StringView ANom = u"") = 0;
  // The folder below the root ABase (kBase...), ending with '/': the maker,
  // then by level the product code, APartieApplication, "TOUTES VERSIONS" or
  // the version folder; then the country code (kOptionSousDossierPays), ANom
  // when not empty, and the value of the switch "instance" when given. An
  // empty root gives the program's folder instead of the maker's tree.
  // Raises EArgumentException for an unknown root, and for an "instance"
  // value that is not a plain folder name.
  virtual String GetDossierPourBase(StringView APartieApplication, int32_t ABase, TypeNiveauDossierSpecial ANiveau,
                                    uint32_t AOptions, StringView ANom = u"") = 0;
  // The data folder of an execution context, by its kind: "Serveurs",
  // "Plannings" or "Installations" then its identifier in the versioned
  // country folder; kind 3 the versioned folder alone.
  virtual String GetDossierDonneesContexte(IContexteExecution& AContexte) = 0;
  // The application's data folder, computed on first use and kept.
  virtual String GetDossierDonnees() = 0;
  // Replaces it and creates it; true when it exists afterwards.
  [[nodiscard]] virtual bool SetDossierDonnees(StringView ADossier) = 0;
};

// The root overrides to record in the machine's key store at start.
struct ISurchargeRepertoiresWindows : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C41F7A2E-93B6-4E05-8D1C-5A7E20B94F16}");

  // Adds the pair when the name is not recorded yet; false otherwise.
  virtual bool AjouterSurcharge(StringView ANom, StringView ADossier) = 0;
  virtual std::vector<String> NomsSurcharges() = 0;
  // Raises EListError "Élément introuvable" for a name never recorded.
  virtual String ValeurSurcharge(StringView ANom) = 0;
};

}  // namespace ql
