// The login gateways' callbacks: a product server that relays the logins of
// its own clients registers, under its gateway identifier, the callback
// through which the login managers report the progress of those logins.
// Main thread only, where remote calls and interlocutor notifications are
// dispatched: the sequence checker says so rather than a lock. When a
// gateway's interlocutor goes away, its callback is removed.
#pragma once

#include <unordered_map>

#include "framework/base/GUID.h"
#include "framework/base/HachageGUID.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

// The callback a gateway hands over when it registers; the controller only
// calls it.
struct ICallbackPasserelleLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D0AEA11F-9FEB-4B7F-B74C-4D2D7385034B}");
};

struct IGestionCallbackPasserellesLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{56850A56-0D9C-4423-9B5B-5E1CB5A71619}");

  // True with the gateway's callback when one is registered; false and nil
  // otherwise.
  virtual bool TrouverCallback(const TGUID& AIdPasserelle, IPtr<ICallbackPasserelleLogin>& ACallback) = 0;
  // Registers the callback, replacing any earlier one of that gateway.
  virtual void EnregistrerCallback(const TGUID& AIdPasserelle, const IPtr<ICallbackPasserelleLogin>& ACallback) = 0;
};

class TGestionCallbackPasserellesLogin : public TImplemente<TObjetInterfacable, IGestionCallbackPasserellesLogin> {
  QL_CLASSE(TGestionCallbackPasserellesLogin, TObjetInterfacable)

 public:
  // AInterlocuteur: the controller's own interlocutor. AAbonnesInterlocuteur:
  // the list of its subscribers (nil: none), which the store joins until it
  // goes, to hear of the disconnection of each gateway.
  explicit TGestionCallbackPasserellesLogin(IPtr<IInterlocuteur> AInterlocuteur,
                                            IPtr<IInvocateurMultipleInterface> AAbonnesInterlocuteur = nullptr);
  ~TGestionCallbackPasserellesLogin() override;

  bool TrouverCallback(const TGUID& AIdPasserelle, IPtr<ICallbackPasserelleLogin>& ACallback) override;
  void EnregistrerCallback(const TGUID& AIdPasserelle, const IPtr<ICallbackPasserelleLogin>& ACallback) override;

  const IPtr<IInterlocuteur>& GetInterlocuteur() const { return FInterlocuteur; }

 private:
  class TAbonneInterlocuteur;

  // The interlocutor AInterlocuteur went away: the callback of the gateway
  // it stood for goes too.
  void SurDeconnexionInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur);

  IPtr<IInterlocuteur> FInterlocuteur;
  IPtr<IInvocateurMultipleInterface> FAbonnesInterlocuteur;
  IPtr<TAbonneInterlocuteur> FAbonne;
  std::unordered_map<TGUID, IPtr<ICallbackPasserelleLogin>> FCallbacks;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
