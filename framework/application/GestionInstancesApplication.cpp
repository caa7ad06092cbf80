#include "framework/application/GestionInstancesApplication.h"

#include "framework/application/MessagesInterProcessus.h"
#include "framework/base/Format.h"
#include "platform/systeme/MessagesFenetre.h"
#include "platform/chiffrement/Md5.h"
#include "platform/fichiers/VerrouFichier.h"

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
  const String version = TypeVersion::Create(AInformation.GetVersion(), ANombreParties, true).EnChaine(u".");
  const String application =
      AInformation.Titre() + version + CodePaysDistribution(AInformation.Pays());
  FNom = Format(u"%s\\%s%s", AGlobal ? u"Global" : u"Local", application, ASuffixe);
  FMessage = platform::EnregistrerMessageFenetre(FNom);
}

TGestionInstancesApplication::~TGestionInstancesApplication() = default;

String TGestionInstancesApplication::NomPlace(int32_t APlace) const {
  return APlace > 1 ? FNom + Format(u"%d", APlace) : FNom;
}

bool TGestionInstancesApplication::PrendrePlace(int32_t AMaximum) {
  if (FVerrou) return true;  // a place is already ours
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

}  // namespace ql
