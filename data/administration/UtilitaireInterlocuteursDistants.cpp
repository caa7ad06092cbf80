/*
 * Walks a route from its far end to choose the link to encipher, then passes that link and the key
 * to the interlocutor; the two enciphering functions differ only in answering false or raising
 * when the walk finds nothing.
 */
#include "data/administration/UtilitaireInterlocuteursDistants.h"

#include "framework/base/Exception.h"

namespace ql {

bool ChercherIntermediaireAChiffrer(const TGUID& AIdPropre, const std::vector<TypeInfoEtapeItineraire>& AItineraire,
                                    TGUID& ACanal) {
  const size_t n = AItineraire.size();
  // Stops at index 1 so that a - 1 exists; an empty or one-step route never enters the body.
  for (size_t a = n; a-- > 1;) {
    if (AItineraire[a].EstInterlocuteur) continue;
    // AItineraire[a] is the route's last intermediary.
    if (AItineraire[a - 1].EstInterlocuteur) return false;
    // With intermediaries at 0 and 1 and an interlocutor at 2, a is 1 and step 2 names the
    // channel.
    ACanal = a == n - 1 ? AIdPropre : AItineraire[a + 1].IDInterlocuteur;
    return true;
  }
  return false;
}

bool ChiffrerCanalInterlocuteurDistant(IInterlocuteur& AInterlocuteur, const std::vector<uint8_t>& ACle) {
  const TGUID propre = AInterlocuteur.GetIdentifiant();
  const TGUID distant = AInterlocuteur.GetIdentifiantDistant();
  const std::vector<TypeInfoEtapeItineraire> itineraire = AInterlocuteur.GetItineraire(distant);
  TGUID canal{};
  if (!ChercherIntermediaireAChiffrer(propre, itineraire, canal)) return false;
  AInterlocuteur.ActiverChiffrement(propre, distant, canal, ACle);
  return true;
}

void ChiffrerCanalInterlocuteurDistantOuErreur(IInterlocuteur& AInterlocuteur, const std::vector<uint8_t>& ACle) {
  if (!ChiffrerCanalInterlocuteurDistant(AInterlocuteur, ACle))
    throw Exception(ChargerChaineRessource(UtilitaireInterlocuteursDistants_RS_IntermediaireIntrouvable));
}

}  // namespace ql
