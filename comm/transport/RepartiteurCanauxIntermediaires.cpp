/*
 * Routes a connector's notifications through one map from channel to intermediary references. The
 * first registration subscribes this object to the connector's invokers and the last removal
 * unsubscribes it. Channel notifications look up their intermediaries and call them in the order
 * they joined. A deferred request goes only to channels marked beforehand, and it uses up the
 * marks of its kind.
 */
#include "comm/transport/RepartiteurCanauxIntermediaires.h"

#include <algorithm>
#include <utility>

#include "comm/transport/IntermediaireServiceCommunication.h"

namespace ql {

TRepartiteurCanauxIntermediaires::TRepartiteurCanauxIntermediaires(
    const IPtr<IConnecteurServiceCommunication>& AConnecteur)
    : TImplemente(true) {
  // Without a connector both invokers stay null: channels can still be registered, but nothing is
  // subscribed.
  if (!AConnecteur) return;
  FAbonnes = AConnecteur->GetAbonnes();
  FAbonnesDemandes = AConnecteur->GetAbonnesDemandesDifferees();
}

void TRepartiteurCanauxIntermediaires::Inscrire(uint64_t ACanal, std::shared_ptr<TReference> AReference) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Tested before the insertion below, after which the map would no longer show that this is the
  // first channel.
  if (FParCanal.empty()) Abonner();
  FParCanal[ACanal].push_back(std::move(AReference));
}

void TRepartiteurCanauxIntermediaires::Retirer(uint64_t ACanal, const std::shared_ptr<TReference>& AReference) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto entree = FParCanal.find(ACanal);
  if (entree != FParCanal.end()) {
    // Compares the shared pointers themselves, so the caller must hand back the reference it
    // registered.
    std::erase(entree->second, AReference);
    if (entree->second.empty()) {
      FParCanal.erase(entree);
      // Clears the marks of both kinds, so that a later registration under the same channel number
      // does not inherit them.
      for (auto& enAttente : FEnAttente) enAttente.erase(ACanal);
    }
  }
  if (FParCanal.empty()) Desabonner();
}

void TRepartiteurCanauxIntermediaires::SignalerAttente(uint64_t ACanal, uint8_t AGenre) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Any non-zero kind goes to the second set, and marking a channel twice counts once.
  FEnAttente[AGenre == 0 ? 0 : 1].insert(ACanal);
}

void TRepartiteurCanauxIntermediaires::Abonner() {
  if (FAbonne) return;
  FAbonne = true;
  if (FAbonnes) FAbonnes->AjouterAbonne(IPtr<IInterface>(static_cast<IAbonneCommunication*>(this)));
  if (FAbonnesDemandes)
    FAbonnesDemandes->AjouterAbonne(IPtr<IInterface>(static_cast<IAbonneServiceAvecDemandesDifferees*>(this)));
}

void TRepartiteurCanauxIntermediaires::Desabonner() {
  if (!FAbonne) return;
  FAbonne = false;
  // Keeps this object alive through both removals, in case an invoker gives up the last counted
  // reference to it.
  const IPtr<TRepartiteurCanauxIntermediaires> garde(this);
  if (FAbonnes) FAbonnes->RetirerAbonne(IPtr<IInterface>(static_cast<IAbonneCommunication*>(this)));
  if (FAbonnesDemandes)
    FAbonnesDemandes->RetirerAbonne(IPtr<IInterface>(static_cast<IAbonneServiceAvecDemandesDifferees*>(this)));
}

std::vector<IPtr<TIntermediaireServiceCommunication>> TRepartiteurCanauxIntermediaires::IntermediairesDe(
    uint64_t ACanal) const {
  std::vector<IPtr<TIntermediaireServiceCommunication>> intermediaires;
  const auto entree = FParCanal.find(ACanal);
  if (entree == FParCanal.end()) return intermediaires;
  for (const auto& reference : entree->second) {
    if (auto intermediaire = reference->Get()) intermediaires.push_back(std::move(intermediaire));
  }
  return intermediaires;
}

void TRepartiteurCanauxIntermediaires::TraiterFermetureCanal(uint64_t ACanal) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const auto& intermediaire : IntermediairesDe(ACanal)) intermediaire->TraiterFermetureCanal(ACanal);
}

void TRepartiteurCanauxIntermediaires::TraiterEnvoiDonnees(uint64_t ACanal, int32_t AIdEchange) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const auto& intermediaire : IntermediairesDe(ACanal)) intermediaire->TraiterEnvoiDonnees(ACanal, AIdEchange);
}

// The intermediaries share one vector, so a change made by one is seen by the next.
void TRepartiteurCanauxIntermediaires::TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const auto& intermediaire : IntermediairesDe(ACanal)) intermediaire->TraiterReceptionDonnees(ACanal, ADonnees);
}

void TRepartiteurCanauxIntermediaires::TraiterDemandeDifferee(uint8_t AGenre) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<TRepartiteurCanauxIntermediaires> garde(this);
  // What asks for the next request while these run waits for it.
  const std::set<uint64_t> canaux = std::exchange(FEnAttente[AGenre == 0 ? 0 : 1], {});
  for (const uint64_t canal : canaux) {
    // Looked up at each channel's turn: a channel removed by an earlier call gives an empty list
    // and is skipped.
    for (const auto& intermediaire : IntermediairesDe(canal)) intermediaire->TraiterDemandeDifferee(AGenre);
  }
}

}  // namespace ql
