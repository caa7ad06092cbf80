/*
 * Builds itinerary steps, moves them through a formatter and gathers a connected interlocutor's
 * details into one record; it also supplies the generated call code of IAbonneInterlocuteur. A
 * step stands either for an interlocutor, with its GUID, or for an intermediary, with its
 * protection information. Writing and reading must keep the same field order.
 */
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"

#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/serialisation/Serialisation.h"
#include "framework/serialisation/resultats/RefJsonObject.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneInterlocuteur)

TypeInfoEtapeItineraire TypeInfoEtapeItineraire::CreerPourInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur) {
  TypeInfoEtapeItineraire etape;
  etape.EstInterlocuteur = true;
  // The GUID is kept beside the pointer because it is what serialisation writes; AInterlocuteur
  // must not be nil here.
  etape.IDInterlocuteur = AInterlocuteur->GetIdentifiant();
  etape.Interlocuteur = AInterlocuteur;
  return etape;
}

TypeInfoEtapeItineraire TypeInfoEtapeItineraire::CreerPourIntermediaire(const IPtr<IIntermediaire>& AIntermediaire) {
  TypeInfoEtapeItineraire etape;
  etape.InfoProtection_ = AIntermediaire->GetInfoProtection();
  return etape;
}

void TypeInfoEtapeItineraire::SerialiserDans(IFormatter& AFormateur) const {
  AFormateur.EcrireBytes(RefJsonObjectEnOctets(InfoProtection_));
  AFormateur.EcrireBooleen(EstInterlocuteur);
  // Written only after a true flag, so the reader must test the flag before it expects a GUID.
  if (EstInterlocuteur) AFormateur.EcrireGUID(IDInterlocuteur);
}

void TypeInfoEtapeItineraire::DeserialiserDepuis(IFormatter& AFormateur) {
  // The formatter's byte-array reader checks the length against the bytes
  // that remain before it allocates.
  InfoProtection_ = RefJsonObjectDepuisOctets(AFormateur.LireBytes());
  EstInterlocuteur = AFormateur.LireBooleen();
  IDInterlocuteur = EstInterlocuteur ? AFormateur.LireGUID() : TGUID{};
  // The pointer is not in the stream: a step read back is known by its GUID alone, and any
  // interlocutor held before is dropped.
  Interlocuteur = nullptr;
}

TypeInfoInterlocuteurConnecte TypeInfoInterlocuteurConnecte::Create(
    const TGUID& AIdentifiant, IPtr<IInterlocuteur> ACible, const TGUID& AIdIsolation,
    std::vector<TypeInfoEtapeItineraire> AInfoItineraire, bool AInfoItineraireProvisoire) {
  TypeInfoInterlocuteurConnecte info;
  info.Identifiant = AIdentifiant;
  info.Cible = std::move(ACible);
  info.IdIsolation = AIdIsolation;
  info.InfoItineraire = std::move(AInfoItineraire);
  info.InfoItineraireProvisoire = AInfoItineraireProvisoire;
  return info;
}

}  // namespace ql
