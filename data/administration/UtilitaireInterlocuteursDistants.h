// Finds, on the route from an interlocutor to the distant one it stands for,
// the channel to encipher (the link between the route's last two adjacent
// intermediaries) and asks the interlocutor to switch it on with a key. The
// console calls it once it has authenticated the controller it administers.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"

namespace ql {

QL_RESOURCESTRING(UtilitaireInterlocuteursDistants_RS_IntermediaireIntrouvable,
                  u"Le canal de communication à chiffrer n'a pas pu être identifié.")

// The channel of AItineraire to encipher, seen from the interlocutor AIdPropre:
// named by the interlocutor that follows the last two adjacent intermediaries,
// or by AIdPropre when the route ends with them. False (ACanal unchanged) when
// the route has no such pair or its last intermediary follows an interlocutor.
bool ChercherIntermediaireAChiffrer(const TGUID& AIdPropre, const std::vector<TypeInfoEtapeItineraire>& AItineraire,
                                    TGUID& ACanal);

// Reads the interlocutor's own identifier, the distant one's, then its route
// to it; when a channel is found, asks the interlocutor to encipher it with
// (own, distant, channel, key). Answers whether a channel was found.
bool ChiffrerCanalInterlocuteurDistant(IInterlocuteur& AInterlocuteur, const std::vector<uint8_t>& ACle = {});

// The same; raises Exception (IntermediaireIntrouvable) when no channel is found.
void ChiffrerCanalInterlocuteurDistantOuErreur(IInterlocuteur& AInterlocuteur, const std::vector<uint8_t>& ACle = {});

}  // namespace ql
