/*
 * Appends the addresses TFournisseurUrlSecondaires gives for the user base, built with the same
 * segment as the main reply address, after whatever the base class adds.
 */
#include "controller/delegation/wsfed/ImplDelegationAuthentificationWsFedControleur.h"

#include "controller/delegation/saml/FournisseurUrlSecondaires.h"

namespace ql {

void TDelegationAuthentificationWsFedControleur::AjouterPointsAccesSecondaires(std::vector<String>& APoints) {
  TDelegationAuthentificationWsFed::AjouterPointsAccesSecondaires(APoints);
  for (String& url : Creer<TFournisseurUrlSecondaires>(FGestionBaseUTI, String(kSegmentClientWsFed))->GetUrls())
    APoints.push_back(std::move(url));
}

}  // namespace ql
