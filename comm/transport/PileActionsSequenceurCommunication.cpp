/*
 * Queues requests for a sequencer and plays them back: the proxy pushes them,
 * DepilerActionSequenceur takes one off the pile, and then either Executer runs it on the
 * sequencer or Annuler disposes of it.
 */
#include "comm/transport/PileActionsSequenceurCommunication.h"

#include <utility>

#include "comm/transport/SequenceurCommunication.h"

namespace ql {

std::unique_ptr<TActionSequenceurCommunication> DepilerActionSequenceur(TPileObjetsEmpilables& APile) {
  std::unique_ptr<TObjetEmpilable> objet;
  if (!APile.TryDepiler(objet)) return nullptr;
  // The downcast is unchecked, so APile must hold nothing but sequencer actions; release passes
  // sole ownership to the returned pointer, which keeps the object from being deleted twice.
  return std::unique_ptr<TActionSequenceurCommunication>(static_cast<TActionSequenceurCommunication*>(objet.release()));
}

// Requests to close a channel or to stop inherit this and vanish silently when cancelled.
void TActionSequenceurCommunication::Annuler(IAbonneCommunication&) {}

void TActionDemanderEnvoiDonnees::Executer(TSequenceurCommunication& ASequenceur) {
  ASequenceur.DemanderEnvoiDonnees(FCanal, FDonnees, FIdEchange);
}

void TActionDemanderEnvoiDonnees::Annuler(IAbonneCommunication& AAbonne) {
  // Exchange number 0 means no report: cancelling exchange 7 on channel 3 calls TraiterErreur with
  // channel 3, the text and gravity 0, while exchange 0 is dropped without a word.
  if (FIdEchange != 0)
    AAbonne.TraiterErreur(FCanal, ChargerChaineRessource(PileActionsSequenceurCommunication_RS_CommunicationInterrompue),
                          0);
}

void TActionDemanderFermetureCanal::Executer(TSequenceurCommunication& ASequenceur) {
  ASequenceur.DemanderFermetureCanal(FCanal, FRaison, FGravite);
}

void TActionDemanderArret::Executer(TSequenceurCommunication& ASequenceur) {
  ASequenceur.DemanderArret(FForcerFermeture);
}

TProxySequenceurCommunication::TProxySequenceurCommunication(IPtr<IAvecPileActionsSequenceurCommunication> ARecepteur)
    : FRecepteur(std::move(ARecepteur)) {}

void TProxySequenceurCommunication::DemanderEnvoiDonnees(uint64_t ACanal, const std::vector<uint8_t>& ADonnees,
                                                         int32_t AIdEchange) {
  FRecepteur->EmpilerAction(std::make_unique<TActionDemanderEnvoiDonnees>(ACanal, ADonnees, AIdEchange));
}

void TProxySequenceurCommunication::DemanderFermetureCanal(uint64_t ACanal, const String& ARaison,
                                                           int32_t AGravite) {
  FRecepteur->EmpilerAction(std::make_unique<TActionDemanderFermetureCanal>(ACanal, ARaison, AGravite));
}

void TProxySequenceurCommunication::DemanderArret(bool AForcerFermeture) {
  FRecepteur->EmpilerAction(std::make_unique<TActionDemanderArret>(AForcerFermeture));
}

}  // namespace ql
