/*
 * Sends two notifications for one state change through the base's multicast invokers: a detailed
 * call with the number, state and user, then a general signal without arguments. The two public
 * functions share one template and differ only in the detailed call they hand it as a lambda.
 */
#include "controller/servicesuti/serveurs/AnnonceEtatServeursUTI.h"

#include <array>
#include <vector>

#include "controller/baseutilisateurs/I_NotifieurCSModificationDonneesRAMUTI.h"
#include "controller/baseutilisateurs/serveurs/I_NotifieurCSChangementEtatServeursUTI.h"
#include "data/bases/BaseXi.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"

namespace ql {

namespace {

// AModification tells the detailed change to the notifier it is given.
template <class FModification>
void AnnoncerEtatServeurUTI(const TBaseXi& ABase, FModification&& AModification) {
  TGestionnaireInvocateursMultiplesCS* gestionnaire = ABase.GetGestionnaireInvocateursMultiples();
  // Returning here also skips AModification, so the GUID is not converted when there is nobody to
  // tell.
  if (gestionnaire == nullptr) return;
  AModification(*gestionnaire->GetInvocateur<INotifieurCSModificationDonneesRAMUTI>()
                     ->InvocateurDe<INotifieurCSModificationDonneesRAMUTI>());
  // Sent after the detailed call, so that a subscriber which rereads its data on this signal has
  // already been sent the new state.
  gestionnaire->GetInvocateur<INotifieurCSChangementEtatServeursUTI>()
      ->InvocateurDe<INotifieurCSChangementEtatServeursUTI>()
      ->SurChangementEtatServeursUTI();
}

// The notifiers take the GUID as a byte vector. It has 16 elements whatever the GUID, so an empty
// GUID is announced as 16 bytes and not as an empty vector.
std::vector<uint8_t> OctetsUtilisePar(const TGUID& AUtilisePar) {
  const std::array<uint8_t, 16> octets = AUtilisePar.EnOctets();
  return {octets.begin(), octets.end()};
}

}  // namespace

void AnnoncerEtatServeurDonnees(const TBaseXi& ABase, uint32_t ANumeroServeurDonnees, TypeEtatServeur AEtat,
                                const TGUID& AUtilisePar) {
  AnnoncerEtatServeurUTI(ABase, [&](INotifieurCSModificationDonneesRAMUTI& ANotifieur) {
    ANotifieur.SurModificationEtatServeurDonnees(ANumeroServeurDonnees, AEtat, OctetsUtilisePar(AUtilisePar));
  });
}

void AnnoncerEtatServeurSecondaire(const TBaseXi& ABase, uint32_t ANumeroServeurSecondaire, TypeEtatServeur AEtat,
                                   const TGUID& AUtilisePar) {
  AnnoncerEtatServeurUTI(ABase, [&](INotifieurCSModificationDonneesRAMUTI& ANotifieur) {
    ANotifieur.SurModificationEtatServeurSecondaire(ANumeroServeurSecondaire, AEtat, OctetsUtilisePar(AUtilisePar));
  });
}

}  // namespace ql
