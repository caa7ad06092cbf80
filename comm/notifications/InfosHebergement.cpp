/*
 * Keeps the hosting information in memory and pushes it whole to the applications after each
 * change. Both setters store first and then call Publier, which reads the stored value, so
 * changing one text sends the date, the texts and both thresholds again.
 */
#include "comm/notifications/InfosHebergement.h"

#include <vector>

#include "comm/notifications/I_NotifCSInfosHebergement.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"

namespace ql {

TInfosHebergement::TInfosHebergement(TGestionnaireInvocateursMultiplesCS* AInvocateurMultiple, int32_t ASeuil1,
                                     int32_t ASeuil2)
    : TObjetInterfacable(true), FInvocateurMultiple(AInvocateurMultiple), FSeuil1(ASeuil1), FSeuil2(ASeuil2) {}

TypeInfosHebergement TInfosHebergement::GetInfosHebergement() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FInfos;
}

void TInfosHebergement::SetInfosHebergement(const TypeInfosHebergement& AInfos) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FInfos = AInfos;
  Publier();
}

void TInfosHebergement::SetInfoPublication(TypePublicationHebergement AType, const String& AValeur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // at() raises std::out_of_range for an index outside the array, before anything is stored or
  // published.
  FInfos.InfosPublication.at(static_cast<size_t>(AType)) = AValeur;
  Publier();
}

void TInfosHebergement::Publier() {
  if (FInvocateurMultiple == nullptr) return;
  // The notification takes a vector; copying in array order keeps each text at the index of its
  // publication kind.
  const std::vector<String> publications(FInfos.InfosPublication.begin(), FInfos.InfosPublication.end());
  FInvocateurMultiple->GetInvocateur<INotifCSInfosHebergement>()
      ->InvocateurDe<INotifCSInfosHebergement>()
      ->SurModificationInfosHebergement(FInfos.DateEcheanceHebergement, publications, FSeuil1, FSeuil2);
}

}  // namespace ql
