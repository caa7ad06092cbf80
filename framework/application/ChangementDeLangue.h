// Language modules: the translation of the programs' resource strings.
//
// A language module is a gettext MO catalogue beside the executable, its
// messages keyed by resource key ("<Unit>_RS_<Name>"), its version in the
// header field "Project-Id-Version". The language description file, named
// after the executable with the extension ".lng" in the binaries folder,
// names the module and its languages:
//
//   [Configuration]
//   CheminMiseAJour=https://serveur/langues/   (optional update address)
//   [Module_Principal]                          (any section "Module_...")
//   Fichier=admin.mo                            (inside the binaries folder)
//   Langues=1036,2060,1033
//   LangueParDefaut=1036
//
// At start-up TChangementDeLangue reads it, chooses the language (command
// line "-Locale", per-user then per-machine registry choice, the default of
// the file) and sets it as the preferred UI language; ChargerModuleDeRessources
// then refreshes the module from the update address or checks its version
// against the program's, and installs it as the translator of every resource
// string (framework/base/ChaineRessource.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TCatalogueMO;
class TCustomTraceur;

QL_RESOURCESTRING(ChangementDeLangue_RS_ModuleIntrouvable, u"Module de ressource introuvable")
QL_RESOURCESTRING(ChangementDeLangue_RS_MauvaiseVersion,
                  u"La dll de ressources n'est pas dans la bonne version (%s au lieu de %s).")
QL_RESOURCESTRING(ChangementDeLangue_RS_Chargement, u"Chargement de %s")
QL_RESOURCESTRING(ChangementDeLangue_RS_MiseAJourDepuis, u"Mise à jour de %s depuis %s")
QL_RESOURCESTRING(ChangementDeLangue_RS_Md5Correct, u"%s MD5 OK, pas de MAJ")
QL_RESOURCESTRING(ChangementDeLangue_RS_Md5Invalide, u"%s MD5 invalide, mise à jour nécessaire")
QL_RESOURCESTRING(ChangementDeLangue_RS_EstAJour, u"%s est à jour")
QL_RESOURCESTRING(ChangementDeLangue_RS_EchecMiseAJour, u"Échec de la mise à jour de %s")
QL_RESOURCESTRING(ChangementDeLangue_RS_AdresseMiseAJourRefusee,
                  u"Adresse de mise à jour refusée (http ou https seulement) : %s")
QL_RESOURCESTRING(ChangementDeLangue_RS_ModuleTelechargeInvalide,
                  u"Le module téléchargé n'est pas un catalogue de messages valide")

// The registry key of the language choice, under the user's store or the
// machine's; the value is named by the executable's full path and holds the
// language identifier (REG_DWORD).
inline constexpr char16_t kClefRegistreLangues[] = u"\\Software\\Quorlane\\Locales";
// The command-line switches: "-MettreAJourDll faux" neither refreshes the
// module nor checks its version; "-Locale <identifier>" chooses the language.
inline constexpr char16_t kParametreMettreAJourDll[] = u"MettreAJourDll";
inline constexpr char16_t kValeurMettreAJourDllFaux[] = u"faux";
inline constexpr char16_t kParametreLocale[] = u"Locale";
// The largest module (and ".md5" answer) a refresh downloads.
inline constexpr std::size_t kTailleMaxModuleDeRessources = 64 * 1024 * 1024;
// The user agent of the refresh's requests.
inline constexpr char16_t kAgentMiseAJourModule[] = u"MiseAJourModuleDeRessources";

// One language the module offers.
struct TypeDefinitionLangue {
  uint16_t IdLangue = 0;
  // Its primary language (the low 10 bits of IdLangue).
  uint16_t IdLangueNeutre = 0;
  // No other offered language has the same primary language.
  bool SeuleLangueDeCetteLangueNeutre = false;
  // Its name in that language: alone when SeuleLangueDeCetteLangueNeutre,
  // else with the country ("Français (Belgique)").
  String Description;
  // The language chosen at start-up.
  bool Actif = false;

  static TypeDefinitionLangue Create(uint16_t AIdLangue, uint16_t AIdLangueDemarrage);
};

using TypeDefinitionsLangues = std::vector<TypeDefinitionLangue>;

// The registry choice of the machine's store (AParMachine) or the user's:
// false when the key or the value is missing, is not an identifier, or on
// any failure.
bool LireLangueRegistre(bool AParMachine, StringView ANomValeur, uint16_t& AIdLangue);
// Writes it, creating the key; a failure raises the system-error exception.
void EcrireLangueRegistre(bool AParMachine, StringView ANomValeur, uint16_t AIdLangue);

// A catalogue mapped read-only, shared by whoever uses it: it stays mapped
// until the last holder lets it go.
using THandleModuleDeRessources = std::shared_ptr<const TCatalogueMO>;

// One language module file.
class TModuleDeRessources {
 public:
  // ATraceur (not owned, may be nullptr) receives the progress lines.
  TModuleDeRessources(String ANomFichier, TCustomTraceur* ATraceur);
  ~TModuleDeRessources();
  TModuleDeRessources(const TModuleDeRessources&) = delete;
  TModuleDeRessources& operator=(const TModuleDeRessources&) = delete;

  // The catalogue, mapped on the first call; nullptr when the file is
  // missing or is not a catalogue. With AAppelantProprietaire the caller
  // takes it over and the object forgets it, so the next call maps the file
  // again; otherwise the object keeps it until it is destroyed.
  THandleModuleDeRessources Handle(bool AAppelantProprietaire);

  // Installs the catalogue (Handle(true)) as the translator of every
  // resource string, freeing the one it replaces. A file that does not load
  // leaves the installed translator as it is. Main thread only, at start-up
  // before other threads read resource strings.
  void AttacherATousLesModules();

  // Refreshes the file from AAdresseMiseAJour followed by its file name
  // (http or https only): when the server's ".md5" of it matches the file's
  // digest nothing is downloaded; otherwise the module is downloaded and
  // replaces the file when it reads as a catalogue no larger than
  // kTailleMaxModuleDeRessources. True when the file is up to date or was
  // replaced. Failures (a stop of the application during the wait included)
  // are traced, never raised.
  bool MettreAJour(StringView AAdresseMiseAJour);

 private:
  bool TelechargerSiNecessaire(const String& AAdresse);
  void Tracer(const String& ALigne) const;

  String FNomFichier;
  TCustomTraceur* FTraceur;
  THandleModuleDeRessources FDernierHandle;
};

// Where a program's language files lie: its binaries folder and its
// executable's full path (which names the ".lng" file and the registry
// choice).
struct TypeEmplacementLangues {
  String DossierBinaire;
  String CheminExecutable;

  // The running program's.
  static TypeEmplacementLangues DuProgramme();
};

class TChangementDeLangue {
 public:
  // Reads the description file and chooses the language (see above); the
  // chosen language becomes the process's preferred UI language. Raises
  // "Module de ressource introuvable" when no module section names an
  // existing file and no update address is set, the conversion error for a
  // language identifier that is not a decimal number of 16 bits.
  explicit TChangementDeLangue(const TypeEmplacementLangues& AEmplacement = TypeEmplacementLangues::DuProgramme());

  // Refreshes (update address set) or checks the version of the module, then
  // installs it; true when it was installed.
  bool ChargerModuleDeRessources(TCustomTraceur* ATraceur = nullptr);

  const String& CheminMiseAJour() const { return FCheminMiseAJour; }
  const String& NomFichierDll() const { return FNomFichierDll; }
  const TypeDefinitionsLangues& Definitions() const { return FDefinitionsLangues; }

 private:
  String FCheminMiseAJour;
  String FNomFichierDll;
  TypeDefinitionsLangues FDefinitionsLangues;
};

// The process-wide TChangementDeLangue of the running program, created on
// the first call (which raises what its constructor raises).
TChangementDeLangue& SingletonChangementDeLangue();
// ChargerModuleDeRessources of the singleton.
bool ChargerModuleLangue(TCustomTraceur* ATraceur = nullptr);
// A copy of the singleton's languages.
TypeDefinitionsLangues DefinitionsLangues();

}  // namespace ql
