/*
 * Relays update announcements to connected applications in two ways. The constructor subscribes
 * the interlocutor's multicast to the update client, which then reaches the applications without
 * passing through this class again. A second subscriber, on the interlocutor's router, reports
 * each new identity, and SurNouveauClient sends the current announcement to that one. The
 * destructor undoes both subscriptions.
 */
#include "controller/miseajour/DiffuseurMajProgrammee.h"

#include <utility>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "controller/miseajour/ImplNotifCS_MiseAJour.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"

namespace ql {

void TAbonneNouveauxClients::SurAjoutIdentifiantImage(const TGUID& AIdentifiant) {
  // FDiffuseur is null once the broadcaster has called Oublier; a late report is then dropped.
  if (FDiffuseur != nullptr) FDiffuseur->SurNouveauClient(AIdentifiant);
}

TDiffuseurMajProgrammee::TDiffuseurMajProgrammee(IPtr<IClientSvcMaj> AClientSvcMaj,
                                                 IPtr<IInterlocuteur> AInterlocuteurDiffusion)
    : FClientSvcMaj(std::move(AClientSvcMaj)), FInterlocuteurDiffusion(std::move(AInterlocuteurDiffusion)) {
  if (!FInterlocuteurDiffusion) return;
  FAbonneInterlocuteur = Creer<TAbonneNouveauxClients>(this);
  InterlocuteurRouteur(FInterlocuteurDiffusion).GetAbonnes()->AjouterAbonne(IPtr<IInterface>(FAbonneInterlocuteur));
  TGestionnaireInvocateursMultiplesCS* gestionnaire = FInterlocuteurDiffusion->GetNotificationsCS();
  // Without client-server notifications FInvocateurMultiple stays null, which the destructor and
  // SurNouveauClient both test.
  if (gestionnaire == nullptr) return;
  // Every kind of client.
  FInvocateurNotification = CreerInvocateurNotificationInterlocuteur(FInterlocuteurDiffusion, 0xFFFFFFFFu);
  DeclarerProxiesNotification<TImplNotifCSMiseAJour>(*gestionnaire, FInvocateurNotification);
  FInvocateurMultiple = gestionnaire->GetInvocateur<IAbonneClientSvcMaj>();
  if (FClientSvcMaj) FClientSvcMaj->AjouterAbonne(Diffusion());
}

TDiffuseurMajProgrammee::~TDiffuseurMajProgrammee() {
  // The same two conditions under which the constructor subscribed; Diffusion dereferences
  // FInvocateurMultiple, so that test must come first.
  if (FInvocateurMultiple && FClientSvcMaj) FClientSvcMaj->EnleverAbonne(Diffusion());
  if (FAbonneInterlocuteur) {
    // The subscriber is reference-counted and may outlive this object, so its raw pointer is
    // cleared before it is withdrawn.
    FAbonneInterlocuteur->Oublier();
    InterlocuteurRouteur(FInterlocuteurDiffusion).GetAbonnes()->RetirerAbonne(IPtr<IInterface>(FAbonneInterlocuteur));
  }
}

IPtr<IAbonneClientSvcMaj> TDiffuseurMajProgrammee::Diffusion() const {
  return FInvocateurMultiple->InvocateurDe<IAbonneClientSvcMaj>();
}

void TDiffuseurMajProgrammee::SurNouveauClient(const TGUID& AIdentifiant) {
  if (!FClientSvcMaj || !FInvocateurMultiple) return;
  TypeProduitQuorlane produit{};
  TypeGenreApplicationQuorlane genre{};
  TypeVersion version;
  int32_t secondes = 0;
  TypeNatureDelaiAvantMaj nature{};
  // Asked before the target is set: leaving after setting it would let the target linger until
  // some later notification.
  if (!FClientSvcMaj->MajProgrammee(produit, genre, version, secondes, nature)) return;
  // A targeted notification: the invoker clears the target once sent.
  FInterlocuteurDiffusion->SetIdCibleNotification(AIdentifiant);
  Diffusion()->SurMajProgrammee(produit, genre, version, secondes, nature);
}

}  // namespace ql
