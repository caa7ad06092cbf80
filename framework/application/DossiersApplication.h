// The special folders on this system, and the application's internal folder.
//
// The machine's data root is the command-line switch "-donnees <dossier>",
// else the environment variable QL_DONNEES, else $XDG_DATA_HOME (or
// ~/.local/share): the folders of the applications go below it, in the
// maker's folder.
#pragma once

#include <map>
#include <vector>

#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(DossierSpecial_RS_DossierNonCree_SS,
                  u"Le dossier %s ne peut pas être créé (%s) : donnez au compte qui lance le programme le droit "
                  u"d'y écrire, ou choisissez un autre dossier de données (option -donnees <dossier> ou variable "
                  u"QL_DONNEES).")
QL_RESOURCESTRING(DossierSpecial_RS_DossierDonneesNonInscriptible_SS,
                  u"Le dossier de données %s n'est pas accessible en écriture (%s) : donnez au compte qui lance le "
                  u"programme le droit d'y écrire, ou choisissez un autre dossier de données (option -donnees "
                  u"<dossier> ou variable QL_DONNEES).")

// A folder of the program's data that cannot be made or written: the
// program cannot keep anything, so it stops, naming the folder.
QL_DECLARER_EXCEPTION(EDossierDonneesInaccessible, Exception)

// The maker's folder name.
inline constexpr char16_t kNomDossierSociete[] = u"Quorlane";
// The command-line switch and the environment variable that set the data root.
inline constexpr char16_t kParametreDonnees[] = u"donnees";
inline constexpr char kVariableDonnees[] = "QL_DONNEES";
// The key of the machine's store holding the root overrides, and the value
// names of the two roots (the folder of an executable, without final '/',
// names the data root of the programs of that folder).
inline constexpr char16_t kClefSurchargeRepertoires[] = u"SOFTWARE\\Quorlane\\SurchargeRepertoiresWindows";
inline constexpr char16_t kSurchargeDonneesCommunes[] = u"CSIDL_COMMON_APPDATA";
inline constexpr char16_t kSurchargeDocuments[] = u"CSIDL_MYDOCUMENTS";
// Another way to set the value "CSIDL_COMMON_APPDATA" (below the key store's).
inline constexpr char kVariableSurchargeRepertoires[] = "QL_SURCHARGE_REPERTOIRES";
// The command-line switch naming the instance's sub-folder.
inline constexpr char16_t kParametreInstance[] = u"instance";

// The machine's data root (see above), without trailing separator.
String DossierDonneesMachine();
// The user's documents folder: $XDG_DOCUMENTS_DIR, else ~/Documents.
String DossierDocumentsUtilisateur();
// $TEMP, else $TMPDIR, else the system's temporary folder.
String DossierTemporaireApplication();

// The overrides to record (see ISurchargeRepertoiresWindows).
class TSurchargeRepertoireWindows : public TImplemente<TObjetInterfacable, ISurchargeRepertoiresWindows> {
  QL_CLASSE(TSurchargeRepertoireWindows, TObjetInterfacable)

 public:
  TSurchargeRepertoireWindows() : TImplemente(true) {}

  bool AjouterSurcharge(StringView ANom, StringView ADossier) override;
  std::vector<String> NomsSurcharges() override;
  String ValeurSurcharge(StringView ANom) override;

 private:
  std::map<String, String> FSurcharges;
};

// The two roots after the overrides of the machine's store: the value named
// by the running program's folder, else "CSIDL_COMMON_APPDATA", else
// $QL_SURCHARGE_REPERTOIRES, else DossierDonneesMachine; "CSIDL_MYDOCUMENTS"
// else DossierDocumentsUtilisateur. Store failures are ignored.
String DossierDonneesCommunes();
String DossierDocumentsCommun();

// The special folders of one application (its information gives product,
// kind, version and country). Freed at its last reference.
class TDossierSpecial : public TImplemente<TObjetInterfacable, IDossierSpecial> {
  QL_CLASSE(TDossierSpecial, TObjetInterfacable)

 public:
  // Records ASurcharges in the machine's store (skipped without the right to
  // write it; a failed value write raises), then reads the two roots. With
  // AContexte, the data folder is that context's. AInformation may be
  // nullptr (the data folder is then not versioned).
  explicit TDossierSpecial(IPtr<IInformationApplication> AInformation, IContexteExecution* AContexte = nullptr,
                           ISurchargeRepertoiresWindows* ASurcharges = nullptr);

  String GetDossier(int32_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                    StringView ANom = u"") override;
  String GetDossierPourBase(StringView APartieApplication, int32_t ABase, TypeNiveauDossierSpecial ANiveau,
                            uint32_t AOptions, StringView ANom = u"") override;
  String GetDossierDonneesContexte(IContexteExecution& AContexte) override;
  String GetDossierDonnees() override;
  [[nodiscard]] bool SetDossierDonnees(StringView ADossier) override;

 private:
  String DossierVersion() const;

  IPtr<IInformationApplication> FInformation;
  String FDossierDonnees;
  String FDossierDonneesCommunes;
  String FDossierDocuments;
};

// The application's internal folder, with a final '/': the data root after
// the overrides, the maker's folder, "_Interne", "Applications", then the
// executable's full path without extension (the running program's when
// empty), each '/' turned into '#' and every ':' removed.
String DossierInterneApplication(StringView ACheminExecutable = u"");

}  // namespace ql
