// The special folders on this system, and the application's internal folder.
//
// The machine's data root is the command-line switch "-donnees <dossier>",
// else the environment variable QL_DONNEES, else $XDG_DATA_HOME (or
// ~/.local/share): the folders of the applications go below it, in the
// maker's folder.
#pragma once

#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// The maker's folder name.
inline constexpr char16_t kNomDossierSociete[] = u"Quorlane";
// The command-line switch and the environment variable that set the data root.
inline constexpr char16_t kParametreDonnees[] = u"donnees";
inline constexpr char kVariableDonnees[] = "QL_DONNEES";
// The environment variable that overrides the base of RepertoireInterneApplication.
inline constexpr char kVariableSurchargeRepertoires[] = "QL_SURCHARGE_REPERTOIRES";
// The command-line switch naming the instance's sub-folder.
inline constexpr char16_t kParametreInstance[] = u"instance";

// The machine's data root (see above), without trailing separator.
String DossierDonneesMachine();
// The user's documents folder: $XDG_DOCUMENTS_DIR, else ~/Documents.
String DossierDocumentsUtilisateur();
// $TEMP, else $TMPDIR, else /tmp.
String DossierTemporaireApplication();

// The special folders of one application (its information gives product,
// name, version and country). Freed at its last reference.
class TDossierSpecial : public TImplemente<TObjetInterfacable, IDossierSpecial> {
  QL_CLASSE(TDossierSpecial, TObjetInterfacable)

 public:
  explicit TDossierSpecial(IPtr<IInformationApplication> AInformation);

  String GetDossierSpecial(int32_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                           StringView ANom = u"") override;
  String GetDossierDonneesApplication() override;

 private:
  IPtr<IInformationApplication> FInformation;
  String FDossierDonneesApplication;
};

// The application's internal folder, with a final '/': the base (the
// machine's data root, or $QL_SURCHARGE_REPERTOIRES when set and not empty),
// the maker's folder, "_Interne", "Applications", then the executable's
// full path without extension, each '/' turned into '#'.
String RepertoireInterneApplication();
// The same for a given executable path (what the function above uses).
String RepertoireInterneApplicationPour(StringView ACheminExecutable);

}  // namespace ql
