#include "security/delegation/DecorationsParametresDelegation.h"

#include "framework/configuration/XMLUtils.h"

namespace ql {

std::vector<uint8_t> TDecorationParametresAvecCertificat::GetEmpreinteCertificat() {
  return FCertificat ? FCertificat->Empreinte(kAlgorithmeEmpreinteSHA1) : std::vector<uint8_t>{};
}

void TDecorationParametresAvecUrlDeService::EcrireXml(const platform::TNoeudXml& AParent) {
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(AParent, kNoeudUrlDeService, FUrl));
}

void TDecorationParametresAvecUrlDeService::LireXml(const platform::TNoeudXml& ANoeud) {
  FUrl = TXMLUtils::ValeurTexte(ANoeud, kNoeudUrlDeService, u"");
}

bool TDecorationParametresAvecUrlDeService::ReconnaitNoeud(const platform::TNoeudXml& AElement) {
  return !AElement.EstNul() && Utf8VersString(AElement.Nom()) == kNoeudUrlDeService;
}

}  // namespace ql
