/*
 * Carries the service address between its decoration and the settings' XML, and finds it on a
 * configuration object through its interface. Reading and direct setting both pass through
 * SetUrlDeService, which keeps the stored address in lower case.
 */
#include "security/delegation/DecorationsParametresDelegation.h"

#include "framework/configuration/XMLUtils.h"
#include "framework/texte/Chaine.h"

namespace ql {

String UrlDeServiceDecoree(IInterface* AParametres) {
  IPtr<IDecorationParametresAvecUrlDeService> url;
  return AParametres != nullptr && Supports<IDecorationParametresAvecUrlDeService>(AParametres, url)
             ? url->GetUrlDeService()
             : String();
}

std::vector<uint8_t> TDecorationParametresAvecCertificat::GetEmpreinteCertificat() {
  return FCertificat ? FCertificat->Empreinte(kAlgorithmeEmpreinteSHA1) : std::vector<uint8_t>{};
}

void TDecorationParametresAvecUrlDeService::EcrireXml(const platform::TNoeudXml& AParent) {
  if (FUrl.empty()) return;
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(AParent, kNoeudUrlDeService, FUrl));
}

void TDecorationParametresAvecUrlDeService::LireXml(const platform::TNoeudXml& ANoeud) {
  if (ANoeud.EstNul()) return;
  const platform::TNoeudXml url = ANoeud.PremierElement(StringVersUtf8(kNoeudUrlDeService));
  // Returning here leaves FUrl as it was, whereas a child that is present but empty replaces it
  // with the empty text.
  if (url.EstNul()) return;
  SetUrlDeService(TXMLUtils::ValeurTexte(url, u"", u""));
}

void TDecorationParametresAvecUrlDeService::SetUrlDeService(StringView AUrl) { FUrl = EnMinuscules(AUrl); }

bool TDecorationParametresAvecUrlDeService::EstPresent(const platform::TNoeudXml& AElement) {
  return !AElement.EstNul() && !AElement.PremierElement(StringVersUtf8(kNoeudUrlDeService)).EstNul();
}

}  // namespace ql
