/*
 * Keeps a map from gateway identifier to login callback, filled by registration and emptied by
 * registration of null or by a disconnection. A small subscriber object receives the interlocutor
 * events and hands disconnections to the store through a plain pointer, which is cut when the
 * store is destroyed.
 */
#include "security/GestionCallbackPasserellesLogin.h"

#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"
#include "framework/invocation/services/InterfaceGeneree.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ICallbackPasserelleLogin)

// The store's subscriber to the controller interlocutor's events: it hears
// only of disconnections, and is cut from the store when the store goes.
class TGestionCallbackPasserellesLogin::TAbonneInterlocuteur : public TAbonneInterlocuteurSansEffet {
 public:
  // The pointer back is not counted: the store already holds the subscriber, and a counted one
  // would keep both alive for good.
  explicit TAbonneInterlocuteur(TGestionCallbackPasserellesLogin* AGestion) : FGestion(AGestion) {}

  void SurDeconnexion(const IPtr<IInterlocuteur>& AInterlocuteur) override {
    if (FGestion != nullptr && AInterlocuteur) FGestion->SurDeconnexionInterlocuteur(AInterlocuteur);
  }
  void Couper() { FGestion = nullptr; }

 private:
  TGestionCallbackPasserellesLogin* FGestion;
};

TGestionCallbackPasserellesLogin::TGestionCallbackPasserellesLogin(
    IPtr<IInterlocuteur> AInterlocuteur, IPtr<IInvocateurMultipleInterface> AAbonnesInterlocuteur)
    : TImplemente(true),
      FInterlocuteur(std::move(AInterlocuteur)),
      FAbonnesInterlocuteur(std::move(AAbonnesInterlocuteur)),
      FAbonne(Creer<TAbonneInterlocuteur>(this)) {
  if (FAbonnesInterlocuteur) FAbonnesInterlocuteur->AjouterAbonne(IPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FAbonne.Get())));
}

TGestionCallbackPasserellesLogin::~TGestionCallbackPasserellesLogin() {
  // Unsubscribed first, then the map goes with the members.
  if (FAbonnesInterlocuteur)
    FAbonnesInterlocuteur->RetirerAbonne(IPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FAbonne.Get())));
  // The subscriber may outlive the store if someone else still holds a reference; a late
  // notification then finds null and does nothing.
  FAbonne->Couper();
}

bool TGestionCallbackPasserellesLogin::TrouverCallback(const TGUID& AIdPasserelle,
                                                       IPtr<ICallbackPasserelleLogin>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto trouve = FCallbacks.find(AIdPasserelle);
  // The output is overwritten in both cases, so a caller's earlier callback never survives a
  // failed search.
  ACallback = trouve != FCallbacks.end() ? trouve->second : nullptr;
  return ACallback != nullptr;
}

void TGestionCallbackPasserellesLogin::EnregistrerCallback(const TGUID& AIdPasserelle,
                                                           const IPtr<ICallbackPasserelleLogin>& ACallback) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A null callback unregisters the gateway, so the map holds no null entry.
  if (ACallback)
    FCallbacks[AIdPasserelle] = ACallback;
  else
    FCallbacks.erase(AIdPasserelle);
}

void TGestionCallbackPasserellesLogin::SurDeconnexionInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Erasing an absent key does nothing, so interlocutors that registered no callback need no test.
  FCallbacks.erase(AInterlocuteur->GetIdentifiantDistant());
}

}  // namespace ql
