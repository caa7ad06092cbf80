/*
 * Checks the process's parameters before anything starts and produces the help, the version line
 * or a refusal. OptionDeParametre searches the table kOptionsCastellan for the examination and
 * SyntaxesOptionsCastellan walks it for the help, so an entry added there is accepted and listed
 * at once. ExaminerLigneDeCommandeCastellan only decides and writes nothing;
 * RepondreLigneDeCommandeCastellan turns its verdict into output and an exit status, or into no
 * answer when the program must go on. The modes and the help and version switches stand outside
 * the table and are tested apart.
 */
#include "controller/application/LigneDeCommandeCastellan.h"

#include <algorithm>
#include <utility>

#include "comm/tcp/EnvoiHost.h"
#include "controller/application/ApplicationFermetureApplicationSoeurs.h"
#include "controller/application/InstancierApplication.h"
#include "framework/application/ChangementDeLangue.h"
#include "framework/application/DictionnaireTraductions.h"
#include "framework/application/DossiersApplication.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/application/VersionFichier.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/programme/ApplicationQuorlane.h"
#include "framework/servicesnt/ServiceControlManager.h"
#include "framework/systeme/LancementADistance.h"
#include "framework/systeme/LigneDeCommande.h"

namespace ql {

namespace {

// A switch of the command line.
struct TypeOptionLigneDeCommande {
  const char16_t* Nom;            // after "-" or "/"
  const TResourceString* Valeur;  // the name of its value in the help; nullptr: it takes none
  const TResourceString* Aide;    // what it does
  bool CasseIgnoree = false;      // the name compared without regard to case
};

// What the program, its libraries and its launchers (the service unit, the
// installation, the update and remote launches) put on its command line.
constexpr TypeOptionLigneDeCommande kOptionsCastellan[] = {
    {kParametreConsole, nullptr, &LigneDeCommandeCastellan_RS_AideConsole},
    {kParametreServiceSysteme, nullptr, &LigneDeCommandeCastellan_RS_AideService, true},
    {kParametreDonnees, &LigneDeCommandeCastellan_RS_ValeurDossier, &LigneDeCommandeCastellan_RS_AideDonnees},
    {kParametreInstance, &LigneDeCommandeCastellan_RS_ValeurNom, &LigneDeCommandeCastellan_RS_AideInstance},
    {kParametreAdministration, &LigneDeCommandeCastellan_RS_ValeurPort,
     &LigneDeCommandeCastellan_RS_AideAdministration},
    {kParametreLocale, &LigneDeCommandeCastellan_RS_ValeurLangue, &LigneDeCommandeCastellan_RS_AideLocale},
    {kParametreMettreAJourDll, &LigneDeCommandeCastellan_RS_ValeurFaux,
     &LigneDeCommandeCastellan_RS_AideMettreAJourDll},
    {kOptionForcerSuffixeXFCGApp, &LigneDeCommandeCastellan_RS_ValeurSuffixe,
     &LigneDeCommandeCastellan_RS_AideForcerSuffixe},
    {kParametreNumerosClesTraduction, nullptr, &LigneDeCommandeCastellan_RS_AideNumerosCles},
    {kParametreRechercherUniquement, nullptr, &LigneDeCommandeCastellan_RS_AideRechercherUniquement},
    {kParametreSAV, nullptr, &LigneDeCommandeCastellan_RS_AideSAV},
    {kParametreMaj, nullptr, &LigneDeCommandeCastellan_RS_AideMaj},
    {kSwitchCopieLocale, nullptr, &LigneDeCommandeCastellan_RS_AideCopieLocale},
    {kSwitchExeOriginal, &LigneDeCommandeCastellan_RS_ValeurChemin, &LigneDeCommandeCastellan_RS_AideExeOriginal},
    {kSwitchContexte, &LigneDeCommandeCastellan_RS_ValeurContexte, &LigneDeCommandeCastellan_RS_AideContexte},
    {kSwitchDebugSimulerDistant, nullptr, &LigneDeCommandeCastellan_RS_AideSimulerDistant},
};

// A new mode must be added here too: a first parameter missing from this list is taken for a
// switch, not found in the table, and refused.
bool EstModeCastellan(StringView AParametre) {
  return AParametre == kModeInstallationHebergee || AParametre == kModeInstallationServiceWindows ||
         AParametre == kModeSignalementAppAdmin || AParametre == kModeFermetureAppSoeurs;
}

bool EstFormeAideCastellan(StringView AParametre) {
  return std::find(std::begin(kFormesOptionAide), std::end(kFormesOptionAide), AParametre) !=
         std::end(kFormesOptionAide);
}

// The switch of the table that AParametre is, else nullptr.
const TypeOptionLigneDeCommande* OptionDeParametre(StringView AParametre) {
  // A lone "-" or "/" has no name to look up, and a word without a prefix is no switch; the
  // examination refuses both unless they stand as a value.
  if (AParametre.size() < 2 || (AParametre.front() != u'-' && AParametre.front() != u'/')) return nullptr;
  // Only one prefix character is dropped, so "--console" is looked up as "-console" and not found.
  const StringView nom = AParametre.substr(1);
  // The service switch matches as -svc or /SVC; for the other entries the case counts, and
  // "-Console" is not "-console".
  for (const TypeOptionLigneDeCommande& option : kOptionsCastellan)
    if (option.CasseIgnoree ? MemeTexte(nom, option.Nom) : nom == option.Nom) return &option;
  return nullptr;
}

// A value is given: not empty, and not a switch that was meant on its own
// (a path may begin with "/").
bool EstValeurOption(StringView AParametre) {
  // An empty value is refused here, and this test must stay first because front() needs at least
  // one character.
  if (AParametre.empty()) return false;
  if (AParametre.front() != u'-') return true;
  // A value may begin with "-" as long as it is no known switch: "-5" passes, while "-console",
  // "--help" or "--version" shows that the value was forgotten.
  return !OptionDeParametre(AParametre) && !EstFormeAideCastellan(AParametre) && AParametre != kOptionVersion;
}

TypeExamenLigneDeCommande RefusLigneDeCommande(String AMotif) {
  return {TypeReponseLigneDeCommande::Refuser, std::move(AMotif)};
}

// "  <syntaxe>  <aide>", the help texts in one column.
void AjouterLignesAlignees(const std::vector<std::pair<String, String>>& AEntrees, std::vector<String>& ALignes) {
  // The first pass finds the widest syntax, the second pads the others to it. With syntaxes of 8
  // and 12 characters, the first is followed by 12 - 8 + 2 = 6 spaces and the second by 2, so both
  // texts start in the same column.
  size_t largeur = 0;
  for (const auto& [syntaxe, aide] : AEntrees) largeur = std::max(largeur, syntaxe.size());
  for (const auto& [syntaxe, aide] : AEntrees)
    ALignes.push_back(u"  " + syntaxe + String(largeur - syntaxe.size() + 2, u' ') + aide);
}

// The texts are loaded at each call, not kept in statics: main loads the language module before it
// has the command line answered.
std::vector<std::pair<String, String>> FormesLancementCastellan() {
  const String programme = kNomProgrammeCastellan;
  const String options = ChargerChaineRessource(LigneDeCommandeCastellan_RS_Options);
  const auto forme = [&](const String& ASyntaxe, const TResourceString& AAide) {
    return std::pair<String, String>(programme + u" " + ASyntaxe, ChargerChaineRessource(AAide));
  };
  // The orders are shown between quotes because they must arrive as a single parameter: the
  // examination skips exactly one after INSTALLATION_HB.
  return {
      forme(Format(u"-%s %s", kParametreConsole, options), LigneDeCommandeCastellan_RS_FormeConsole),
      forme(Format(u"-%s %s", kParametreServiceSysteme, options), LigneDeCommandeCastellan_RS_FormeService),
      forme(Format(u"%s %s", kModeInstallationServiceWindows, options),
            LigneDeCommandeCastellan_RS_FormeInstallationService),
      forme(Format(u"%s '%s' %s", kModeInstallationHebergee,
                   ChargerChaineRessource(LigneDeCommandeCastellan_RS_ValeurOrdres), options),
            LigneDeCommandeCastellan_RS_FormeInstallationHebergee),
      forme(Format(u"%s %s", kModeSignalementAppAdmin, options), LigneDeCommandeCastellan_RS_FormeSignalementAppAdmin),
      forme(Format(u"%s [-%s]", kModeFermetureAppSoeurs, kParametreRechercherUniquement),
            LigneDeCommandeCastellan_RS_FormeFermetureAppSoeurs),
      forme(kFormesOptionAide[0], LigneDeCommandeCastellan_RS_AideAide),
      forme(kOptionVersion, LigneDeCommandeCastellan_RS_AideVersion),
  };
}

// Follows the order of the table, then adds the help and version switches, which have no entry in
// it.
std::vector<std::pair<String, String>> SyntaxesOptionsCastellan() {
  std::vector<std::pair<String, String>> syntaxes;
  for (const TypeOptionLigneDeCommande& option : kOptionsCastellan) {
    String syntaxe = u"-" + String(option.Nom);
    if (option.Valeur) syntaxe += u" " + ChargerChaineRessource(*option.Valeur);
    syntaxes.emplace_back(std::move(syntaxe), ChargerChaineRessource(*option.Aide));
  }
  // Joins the accepted forms on one line: "--help, -help, -h, /?".
  String aide;
  for (const char16_t* forme : kFormesOptionAide) aide += (aide.empty() ? u"" : u", ") + String(forme);
  syntaxes.emplace_back(std::move(aide), ChargerChaineRessource(LigneDeCommandeCastellan_RS_AideAide));
  syntaxes.emplace_back(kOptionVersion, ChargerChaineRessource(LigneDeCommandeCastellan_RS_AideVersion));
  return syntaxes;
}

}  // namespace

// Walks the parameters from left to right and stops at the first one that settles the answer.
// "-console --help" gives the help, whereas an unknown switch placed before "--help" gives a
// refusal.
TypeExamenLigneDeCommande ExaminerLigneDeCommandeCastellan() {
  const int32_t nombre = TLigneDeCommande::ParamCount();
  int32_t position = 1;
  // A mode counts in first place only; further on, the same word is refused as an unknown option.
  if (const String mode = TLigneDeCommande::ParamStr(1); EstModeCastellan(mode)) {
    // The hosted installation's orders are its second parameter, whatever
    // they hold: the installation checks them.
    position = mode == kModeInstallationHebergee ? 3 : 2;
  }
  // When INSTALLATION_HB comes without orders, the position is already 3 for a count of 1: nothing
  // is examined and the program starts.
  for (; position <= nombre; ++position) {
    const String parametre = TLigneDeCommande::ParamStr(position);
    // Tested before the table, where these forms would not be found and would be refused as
    // unknown.
    if (EstFormeAideCastellan(parametre)) return {TypeReponseLigneDeCommande::Aide, {}};
    if (parametre == kOptionVersion) return {TypeReponseLigneDeCommande::Version, {}};
    const TypeOptionLigneDeCommande* option = OptionDeParametre(parametre);
    if (!option) return RefusLigneDeCommande(Format(LigneDeCommandeCastellan_RS_OptionInconnue_S, parametre));
    if (!option->Valeur) continue;
    // The test on the last position comes first, so that no parameter beyond the count is read.
    if (position == nombre || !EstValeurOption(TLigneDeCommande::ParamStr(position + 1)))
      return RefusLigneDeCommande(Format(LigneDeCommandeCastellan_RS_ValeurManquante_S, parametre));
    // Steps over the value, which must not be examined as a switch. For "-administration 8080
    // -console", position goes from 1 to 2 here, then the loop moves it to 3, on "-console".
    ++position;
  }
  // The default verdict is Lancer, with an empty reason; an empty command line ends here too.
  return {};
}

// Each section is aligned on its own, so a long launch form does not push the switches' texts to
// the right.
std::vector<String> LignesAideCastellan() {
  std::vector<String> lignes{ChargerChaineRessource(LigneDeCommandeCastellan_RS_TitreUsage)};
  AjouterLignesAlignees(FormesLancementCastellan(), lignes);
  lignes.push_back(ChargerChaineRessource(LigneDeCommandeCastellan_RS_TitreOptions));
  AjouterLignesAlignees(SyntaxesOptionsCastellan(), lignes);
  lignes.push_back(ChargerChaineRessource(LigneDeCommandeCastellan_RS_RegleOptions));
  return lignes;
}

// Relies on main having called DefinirVersionExecutable before the command line is answered.
String LigneVersionCastellan() { return Format(u"%s %s", kNomProgrammeCastellan, VersionExecutable().EnChaine()); }

String LigneRenvoiAideCastellan() {
  return Format(LigneDeCommandeCastellan_RS_VoirAide_SS, kNomProgrammeCastellan, kFormesOptionAide[0]);
}

// The caller must test whether there is an answer, not its value: status 0 is an answer that ends
// the program, and only nullopt lets it go on.
std::optional<int32_t> RepondreLigneDeCommandeCastellan() {
  const TypeExamenLigneDeCommande examen = ExaminerLigneDeCommandeCastellan();
  switch (examen.Reponse) {
    case TypeReponseLigneDeCommande::Lancer:
      return std::nullopt;
    case TypeReponseLigneDeCommande::Aide:
      for (const String& ligne : LignesAideCastellan()) EcrireLigneSortieStandard(ligne);
      return 0;
    case TypeReponseLigneDeCommande::Version:
      EcrireLigneSortieStandard(LigneVersionCastellan());
      return 0;
    case TypeReponseLigneDeCommande::Refuser:
      break;
  }
  // The reason comes first, then the whole help, all on the standard error so that the standard
  // output stays empty on a refusal.
  EcrireLigneSortieErreur(examen.Motif);
  for (const String& ligne : LignesAideCastellan()) EcrireLigneSortieErreur(ligne);
  return kCodeSortieLigneDeCommandeRefusee;
}

}  // namespace ql
