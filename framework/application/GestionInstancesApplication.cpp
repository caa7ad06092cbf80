/*
 * Limits how many copies of an application run at once by giving each copy a numbered place backed
 * by a lock file. The constructor builds a base name from the application's information, and every
 * lock file name derives from it, so copies compete only when their names match. Taking a place
 * keeps its lock in the object until destruction, while probing releases it at once. The holder
 * can then write its identity into the locked file, which another copy reads back to say who is in
 * the way.
 */
#include "framework/application/GestionInstancesApplication.h"

#include "framework/application/MessagesInterProcessus.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "platform/systeme/MessagesFenetre.h"
#include "platform/chiffrement/Md5.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/VerrouFichier.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// The lock file of a place: the place's name may hold any character and be
// long, so the file is named after its digest.
std::unique_ptr<platform::TVerrouFichier> OuvrirVerrouPlace(const String& ANomPlace) {
  const std::string fichier = "instance-" + platform::EmpreinteMd5Hexa(StringVersUtf8(ANomPlace)) + ".verrou";
  return std::make_unique<platform::TVerrouFichier>(platform::CheminVerrou(fichier));
}

}  // namespace

TGestionInstancesApplication::TGestionInstancesApplication(IInformationApplication& AInformation, bool AGlobal,
                                                           int32_t ANombreParties, StringView ASuffixe)
    : TImplemente(true) {
  // Only the first ANombreParties numbers count: with 2, versions 3.4.1 and 3.4.7 both give "3.4"
  // and share the same places.
  const String version = TypeVersion::Create(AInformation.GetVersion(), ANombreParties, true).EnChaine(u".");
  const String application =
      AInformation.Titre() + version + CodePaysDistribution(AInformation.Pays());
  FNom = Format(u"%s\\%s%s", AGlobal ? u"Global" : u"Local", application, ASuffixe);
  FMessage = platform::EnregistrerMessageFenetre(FNom);
}

// Defined here because the header only forward-declares TVerrouFichier, and destroying the
// unique_ptr needs the complete type.
TGestionInstancesApplication::~TGestionInstancesApplication() = default;

String TGestionInstancesApplication::NomPlace(int32_t APlace) const {
  return APlace > 1 ? FNom + Format(u"%d", APlace) : FNom;
}

bool TGestionInstancesApplication::PrendrePlace(int32_t AMaximum) {
  // AMaximum is not compared with the place already held.
  if (FVerrou) return true;  // a place is already ours
  // The lowest free place wins; an AMaximum of 0 or less tries none and gives false.
  for (int32_t place = 1; place <= AMaximum; ++place) {
    std::unique_ptr<platform::TVerrouFichier> verrou = OuvrirVerrouPlace(NomPlace(place));
    if (verrou->EssayerAcquerir()) {
      FVerrou = std::move(verrou);
      FPlacePrise = place;
      return true;
    }
  }
  return false;
}

bool TGestionInstancesApplication::VerifierInstances(int32_t AMaximum, String& AMessage, bool ADiffuser) {
  AMessage.clear();
  if (PrendrePlace(AMaximum)) return true;
  AMessage = AMaximum == 1 ? ChargerChaineRessource(GestionInstancesApplication_RS_UneSeuleFois)
                           : Format(GestionInstancesApplication_RS_PlusieursFois, AMaximum);
  // The running copies are told, so that one of them comes to the front.
  if (ADiffuser && FMessage != 0) DiffuserMessageInterProcessus(FMessage, true);
  return false;
}

bool TGestionInstancesApplication::AutreInstanceLancee(int32_t AMaximum) {
  for (int32_t place = 1; place <= AMaximum; ++place) {
    std::unique_ptr<platform::TVerrouFichier> verrou = OuvrirVerrouPlace(NomPlace(place));
    if (!verrou->EssayerAcquerir()) return true;
    verrou->Liberer();
  }
  return false;
}

void TGestionInstancesApplication::InscrireDetenteur(StringView ADescription) {
  if (!FVerrou) return;
  String description(ADescription);
  // A line break left in the description would add a line, and TryLireDetenteur would refuse the
  // whole text.
  for (char16_t& c : description)
    if (c == u'\n' || c == u'\r') c = u' ';
  const std::string contenu =
      std::to_string(platform::IdentifiantProcessusCourant()) + "\n" + StringVersUtf8(description) + "\n";
  AppelerPlateforme([&] { FVerrou->EcrireContenu(contenu); });
}

bool TGestionInstancesApplication::TryLireDetenteur(int32_t APlace, TDetenteurPlaceInstance& ADetenteur) const {
  std::string contenu;
  try {
    // The lock is not tried here, so a successful read does not prove that the place is still
    // held.
    contenu = OuvrirVerrouPlace(NomPlace(APlace))->LireContenu(kTailleMaxDetenteurPlace);
  } catch (const platform::ErreurPlateforme&) {
    return false;
  }
  // "<process id>\n<description>\n", whole.
  const size_t finProcessus = contenu.find('\n');
  // The second line break must be the last character: "12\nposte\n" has 9 characters with breaks
  // at 2 and 8, so it passes, while "12\n" has no second one and is refused.
  if (finProcessus == std::string::npos || contenu.empty() || contenu.back() != '\n' ||
      contenu.find('\n', finProcessus + 1) != contenu.size() - 1)
    return false;
  int32_t processus = 0;
  if (!TryChaineEnEntier(Utf8VersString(std::string_view(contenu).substr(0, finProcessus)), processus) ||
      processus <= 0)
    return false;
  // ADetenteur is filled only after every check, so a false result leaves it unchanged.
  ADetenteur.Processus = static_cast<uint32_t>(processus);
  ADetenteur.Description =
      Utf8VersString(std::string_view(contenu).substr(finProcessus + 1, contenu.size() - finProcessus - 2));
  return true;
}

}  // namespace ql
