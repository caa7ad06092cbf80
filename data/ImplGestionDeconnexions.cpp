/*
 * Keeps a list of watched images paired with their interlocutors, and turns the loss of an
 * interlocutor into one subscriber call per image. Surveiller adds a watch, ArreterSurveillance
 * takes one out, and SignalerDeconnexion removes the lost interlocutor's watches before telling
 * the subscribers.
 */
#include "data/ImplGestionDeconnexions.h"

#include <algorithm>

namespace ql {

TGestionDeconnexions::TGestionDeconnexions()
    : TImplemente(true), FInvocateur(TInvocateurMultiple::CreerInvocateur<IAbonneDeconnexions>(geiAbandonner)) {}

void TGestionDeconnexions::Surveiller(const TGUID& AIdImage, const IPtr<IInterlocuteur>& AInterlocuteur,
                                      const String& ARaison) {
  FRaisons.push_back(ARaison);
  FSurveillances.push_back({AIdImage, AInterlocuteur});
}

void TGestionDeconnexions::ArreterSurveillance(const TGUID& AIdImage, const TGUID& AIdInterlocuteur,
                                               const String& ARaison) {
  FRaisons.push_back(ARaison);
  // Only the first match goes, so an image watched twice under one interlocutor needs two stops.
  const auto trouvee = std::find_if(FSurveillances.begin(), FSurveillances.end(), [&](const TSurveillance& s) {
    return s.IdImage == AIdImage && s.Interlocuteur && s.Interlocuteur->GetIdentifiant() == AIdInterlocuteur;
  });
  if (trouvee != FSurveillances.end()) FSurveillances.erase(trouvee);
}

void TGestionDeconnexions::SignalerDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur, bool AServeur) {
  // The images are copied out and their watches erased before the first call, so a subscriber that
  // changes the watches does not disturb this loop.
  std::vector<TGUID> images;
  std::erase_if(FSurveillances, [&](const TSurveillance& s) {
    if (s.Interlocuteur != AInterlocuteur) return false;
    images.push_back(s.IdImage);
    return true;
  });
  const IPtr<IAbonneDeconnexions> abonnes = FInvocateur->InvocateurDe<IAbonneDeconnexions>();
  for (const TGUID& image : images) {
    if (AServeur)
      abonnes->SurSuppressionIdentifiantImageServeur(image, AInterlocuteur);
    else
      abonnes->SurSuppressionIdentifiantImageClient(image, AInterlocuteur);
  }
}

}  // namespace ql
