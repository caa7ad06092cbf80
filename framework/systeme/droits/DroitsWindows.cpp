/*
 * Turns a parsed SDDL descriptor into an owner-and-group permission mode. CreerDroitsWindows
 * parses the text, then the TDroitsWindows constructor reduces the entries through
 * DescripteurSecuriteDeSddl and links the result into the attributes it exposes. A parsing failure
 * surfaces as a framework Exception before any rights object exists.
 */
#include "framework/systeme/droits/DroitsWindows.h"

#include <string>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql {

namespace {

constexpr uint32_t kModeLecture = 4;
constexpr uint32_t kModeEcriture = 2;
constexpr uint32_t kModeExecution = 1;
constexpr uint32_t kModeTout = kModeLecture | kModeEcriture | kModeExecution;

// The data rights of files inside the specific masks.
constexpr uint32_t kFichierLireDonnees = 0x0001;
constexpr uint32_t kFichierEcrireDonnees = 0x0002;
constexpr uint32_t kFichierAjouterDonnees = 0x0004;
constexpr uint32_t kFichierExecuter = 0x0020;

// Read, write and execute (4, 2, 1) of an access mask.
uint32_t ModeDuMasque(uint32_t AMasque) {
  if (AMasque & platform::kDroitGenericAll) return kModeTout;
  // Bits add up: mask 0x1F01FF carries no generic right, yet its data bits 0x1, 0x2, 0x4 and 0x20
  // give 4 | 2 | 1 = 7.
  uint32_t mode = 0;
  if (AMasque & (platform::kDroitGenericRead | kFichierLireDonnees)) mode |= kModeLecture;
  if (AMasque & (platform::kDroitGenericWrite | kFichierEcrireDonnees | kFichierAjouterDonnees)) mode |= kModeEcriture;
  if (AMasque & (platform::kDroitGenericExecute | kFichierExecuter)) mode |= kModeExecution;
  return mode;
}

bool EstSidCompteService(const std::string& ASid) {
  return ASid == "S-1-5-18"         // SY, the system
         || ASid == "S-1-5-32-544";  // BA, the administrators
}

constexpr char kSidTousLesUtilisateurs[] = "S-1-1-0";  // WD

bool EstSidGroupeService(const std::string& ASid) {
  return ASid == kSidTousLesUtilisateurs
         || ASid == "S-1-5-32-545"  // BU, the local users
         || ASid == "S-1-5-11"      // AU, the authenticated users
         || ASid == "S-1-5-4";      // IU, the interactive users
}

}  // namespace

TypeDescripteurSecurite DescripteurSecuriteDeSddl(const platform::TDescripteurSddl& ADescripteur) {
  // The owner starts at 6 and bits are only ever added, so no deny entry can take its read and
  // write away.
  uint32_t proprietaire = kModeLecture | kModeEcriture;
  uint32_t groupe = 0;
  if (!ADescripteur.AvecDacl || ADescripteur.DaclNulle) {
    proprietaire = kModeTout;
    groupe = kModeTout;
  } else {
    uint32_t refusGroupe = 0;
    for (const platform::TEntreeSddl& entree : ADescripteur.Entrees) {
      if (entree.Drapeaux & platform::kHeritageSeul) continue;
      const uint32_t mode = ModeDuMasque(entree.Masque);
      if (EstSidGroupeService(entree.Sid)) (entree.Refus ? refusGroupe : groupe) |= mode;
      // Everyone takes in the service's account too.
      if ((EstSidCompteService(entree.Sid) || entree.Sid == kSidTousLesUtilisateurs) && !entree.Refus)
        proprietaire |= mode;
    }
    // Applied after the loop, so a deny wins wherever it stands in the list: allow 6 with deny 2
    // leaves 4.
    groupe &= ~refusGroupe;
  }
  TypeDescripteurSecurite descripteur;
  // When the denies leave the group nothing, tdGroupeCompteService is chosen and the mode's group
  // digit is 0.
  descripteur.Groupe =
      groupe != 0 ? TypeTitulaireDroits::tdGroupeService : TypeTitulaireDroits::tdGroupeCompteService;
  // Owner 6 and group 4 give octal 0640; the digit for others stays zero.
  descripteur.Mode = proprietaire << 6 | groupe << 3;
  return descripteur;
}

TDroitsWindows::TDroitsWindows(const platform::TDescripteurSddl& ADescripteur, bool AHeritable)
    : TImplemente(true), FDescripteur(DescripteurSecuriteDeSddl(ADescripteur)) {
  // Points into this same object, so the attributes are valid only while it lives.
  FAttributs.Descripteur = &FDescripteur;
  FAttributs.HeriterHandle = AHeritable;
}

IPtr<IDroitsWindows> CreerDroitsWindows(const String& ASddl, bool AHeritable) {
  platform::TDescripteurSddl descripteur;
  try {
    descripteur = platform::LireSddl(StringVersUtf8(ASddl));
  } catch (const platform::ErreurPlateforme& erreur) {
    throw Exception(
        Format(DroitsWindows_RS_DescripteurImpossible_DS, erreur.Code(), MessageSystemeErreur(erreur.Code())));
  }
  return Creer<TDroitsWindows>(descripteur, AHeritable);
}

}  // namespace ql
