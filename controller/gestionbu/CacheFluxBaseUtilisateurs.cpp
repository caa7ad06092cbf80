/*
 * Keeps the last block written for the user base and drops it when the base announces a change.
 * Attacher subscribes to three sources, the publisher's two kinds of notification and the
 * transaction events, and Detacher undoes the same three. Between them a writer asks Bloc, and on
 * an empty answer calls AvantEcriture, tries Recycler, writes, then hands the result to Conserver.
 * Two things are held apart: FBloc, cleared on change, and FDerniereReponse, which survives
 * changes so its bytes can be reused.
 */
#include "controller/gestionbu/CacheFluxBaseUtilisateurs.h"

#include <utility>

#include "data/bases/BaseXi.h"
#include "data/netbase/NetBase.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/invocation/serialiseurs/FluxOctetsPartages.h"

namespace ql {

TCacheFluxBaseUtilisateurs::~TCacheFluxBaseUtilisateurs() { Detacher(); }

void TCacheFluxBaseUtilisateurs::Attacher(TNetBase& ANetBase) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Also covers the same base attached twice: its earlier subscriptions are removed before new
  // ones are added.
  Detacher();
  TBaseXi* const base = ANetBase.GetBase();
  // FNetBase is still null here, so Utilisable keeps answering false.
  if (base == nullptr) return;
  FNetBase = &ANetBase;
  base->GetPublisher().Abonner(TypeCallbackNotificationXi::De<&TCacheFluxBaseUtilisateurs::SurOperationXi>(this),
                               nullptr);
  base->GetPublisher().AbonnerATout(
      TypeCallbackNotification::De<TCacheFluxBaseUtilisateurs, &TCacheFluxBaseUtilisateurs::SurNotification>(this));
  ANetBase.GetGestionnaireEvenements().GetInvocateur<TEvenementTransaction>()->AjouterAbonne(
      TEvenementTransaction::De<&TCacheFluxBaseUtilisateurs::SurEvenementTransaction>(this));
}

void TCacheFluxBaseUtilisateurs::Detacher() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FBloc.reset();
  FDerniereReponse = {};
  // Cleared before unsubscribing, so a second call, such as the destructor's after an explicit
  // Detacher, returns at the next test.
  TNetBase* const netBase = std::exchange(FNetBase, nullptr);
  if (netBase == nullptr) return;
  netBase->ConserverEnregistrementsEcrits(false);
  netBase->GetGestionnaireEvenements().GetInvocateur<TEvenementTransaction>()->RetirerAbonne(
      TEvenementTransaction::De<&TCacheFluxBaseUtilisateurs::SurEvenementTransaction>(this));
  if (TBaseXi* const base = netBase->GetBase()) {
    static_cast<TPublisher&>(base->GetPublisher()).Desabonner(
        TypeCallbackNotification::De<TCacheFluxBaseUtilisateurs, &TCacheFluxBaseUtilisateurs::SurNotification>(this),
        {});
    base->GetPublisher().Desabonner(TypeCallbackNotificationXi::De<&TCacheFluxBaseUtilisateurs::SurOperationXi>(this),
                                    nullptr);
  }
}

bool TCacheFluxBaseUtilisateurs::Utilisable() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FNetBase == nullptr || !FNetBase->EstChargee() || FNetBase->AUneTransactionEnCours()) return false;
  TBaseXi* const base = FNetBase->GetBase();
  return base != nullptr && !base->NotificationsRetenues() && base->GetPublisher().GetCompteurInhibition() == 0;
}

TCacheFluxBaseUtilisateurs::TBloc TCacheFluxBaseUtilisateurs::Bloc() {
  // FBloc is withheld, not dropped, while unusable: a transaction that ends without a commit or a
  // notification finds it again afterwards.
  return Utilisable() ? FBloc : TBloc();
}

void TCacheFluxBaseUtilisateurs::AvantEcriture() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The tables the base holds now (a read may have made them again) copy
  // the records of the articles left unchanged since the last block.
  if (FNetBase != nullptr) FNetBase->ConserverEnregistrementsEcrits(true);
}

TCacheFluxBaseUtilisateurs::TBloc TCacheFluxBaseUtilisateurs::Conserver(TypeBlocFluxBaseUtilisateurs ABloc,
                                                                       uint64_t ASession) {
  // Must be read before ABloc is moved from below.
  FDerniereReponse = ABloc.Reponse;
  FSessionDerniereReponse = ASession;
  TBloc bloc = std::make_shared<const TypeBlocFluxBaseUtilisateurs>(std::move(ABloc));
  if (Utilisable()) FBloc = bloc;
  return bloc;
}

bool TCacheFluxBaseUtilisateurs::Recycler(TFluxOctetsPartages& AFlux) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Empty before the first Conserver and after Detacher: there is then nothing to write over.
  return !FDerniereReponse.empty() && AFlux.Recycler(FDerniereReponse, FSessionDerniereReponse);
}

}  // namespace ql
