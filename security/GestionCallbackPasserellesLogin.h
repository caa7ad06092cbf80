// The login gateways' callbacks: a product server that relays the logins of
// its own clients registers, under its gateway identifier, the callback
// through which the login managers report the progress of those logins.
// Main thread only, where remote calls and interlocutor notifications are
// dispatched: the sequence checker says so rather than a lock. When a
// gateway's interlocutor goes away, its callback is removed.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/HachageGUID.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/login/Type_ResultatsLogin.h"

namespace ql {

// The callback a gateway hands over when it registers; the controller only
// calls it, to report each step of the login of one of the gateway's
// clients. ANomCanal is the client's channel at the gateway,
// AIdInterlocuteurLogin the client's interlocutor; a login token is the
// session's GUID, as in the login events.
struct ICallbackPasserelleLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D0AEA11F-9FEB-4B7F-B74C-4D2D7385034B}");

  // The client's login has begun.
  virtual void SignalerInitialiser(const String& ANomCanal, const TGUID& AIdInterlocuteurLogin) = 0;
  // The identification answered AReponseIdentification for the user of
  // that kind and number, known by AStrIdentite.
  virtual void SignalerReponseIdentificationClient(const String& ANomCanal, const TGUID& AIdInterlocuteurLogin,
                                                   TypeResultatReponseLogin AReponseIdentification,
                                                   uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                                   const String& AStrIdentite) = 0;
  virtual void SignalerReponseAuthentificationClient(const String& ANomCanal, const TGUID& AIdInterlocuteurLogin,
                                                     TypeResultatReponseLogin AReponseAuthentification) = 0;
  // The check of the client's PIN code, then of its PIN reset code.
  virtual void SignalerVerificationCodePIN(const String& ANomCanal, const TGUID& AIdInterlocuteurLogin,
                                           bool ASucces) = 0;
  virtual void SignalerVerificationCodeReinitPIN(const String& ANomCanal, const TGUID& AIdInterlocuteurLogin,
                                                 bool ASucces) = 0;
  // The client is logged in: what it is, what it asked and what it got.
  // AVersion: the numbers of the client's version, major first
  // (TypeVersion::Numeros), the version record's one field as it travels.
  virtual void SignalerReponseLoginClient(const TGUID& AIdInterlocuteurLogin, const String& ANomPoste,
                                          TypeProduitQuorlane AGenreProduit, TypeGenreApplicationQuorlane AGenreClient,
                                          const std::vector<uint32_t>& AVersion, TypeStatutConnexion AStatutDemande,
                                          TypeStatutConnexion AStatutObtenu, bool ARetrogradeEnConsult,
                                          uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                          TypeProtocoleLogin AProtocoleLogin, TypeModeDeLogin AModeDeLogin,
                                          const TGUID& AJetonLogin, bool ARelogin) = 0;
  // The client is logged out; the gateway closes these sessions.
  virtual void SignalerClientDelogue(const TGUID& AIdInterlocuteurLogin, const std::vector<TGUID>& ASessionsAFermer) = 0;
};
QL_SERVICE_INVOCABLE(ICallbackPasserelleLogin,
                     (SignalerInitialiser, "ANomCanal, AIdInterlocuteurLogin"),
                     (SignalerReponseIdentificationClient,
                      "ANomCanal, AIdInterlocuteurLogin, AReponseIdentification, AGenreUtilisateur, AIdentUtilisateur, "
                      "AStrIdentite"),
                     (SignalerReponseAuthentificationClient, "ANomCanal, AIdInterlocuteurLogin, AReponseAuthentification"),
                     (SignalerVerificationCodePIN, "ANomCanal, AIdInterlocuteurLogin, ASucces"),
                     (SignalerVerificationCodeReinitPIN, "ANomCanal, AIdInterlocuteurLogin, ASucces"),
                     (SignalerReponseLoginClient,
                      "AIdInterlocuteurLogin, ANomPoste, AGenreProduit, AGenreClient, AVersion, AStatutDemande, "
                      "AStatutObtenu, ARetrogradeEnConsult, AGenreUtilisateur, AIdentUtilisateur, AProtocoleLogin, "
                      "AModeDeLogin, AJetonLogin, ARelogin"),
                     (SignalerClientDelogue, "AIdInterlocuteurLogin, ASessionsAFermer"))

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
