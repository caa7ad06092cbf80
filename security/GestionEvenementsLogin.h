// The login events of the controller: the login services multicast, through
// the manager's invokers, each answer they send to a client (identification,
// authentication) and each PIN check, so that other components (the
// blacklisting of the TCP server, the connection traces) can follow them.
// Main thread only.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/PtrMethode.h"
#include "framework/base/TypeInfo.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/login/Type_ResultatsLogin.h"

namespace ql {

// An identification answer sent to the client of the channel ANomCanal.
struct TEvenementReponseIdentificationServeur
    : TPtrMethode<TEvenementReponseIdentificationServeur, const String& /*ANomCanal*/, const TGUID& /*AIdInterlocuteur*/,
                  bool /*AConnexionDirecte*/, uint8_t /*AGenreUtilisateur*/, uint32_t /*AIdentUtilisateur*/,
                  const String& /*AStrIdentite*/, TypeResultatReponseLogin /*AResultat*/> {};
// An authentication answer.
struct TEvenementReponseAuthentificationServeur
    : TPtrMethode<TEvenementReponseAuthentificationServeur, const String& /*ANomCanal*/,
                  const TGUID& /*AIdInterlocuteur*/, bool /*AConnexionDirecte*/, TypeResultatReponseLogin /*AResultat*/> {};
// A PIN check, and the check of a PIN-reset code.
struct TEvenementVerificationCodePIN
    : TPtrMethode<TEvenementVerificationCodePIN, const String& /*ANomCanal*/, const TGUID& /*AIdInterlocuteur*/,
                  bool /*AConnexionDirecte*/, bool /*ASucces*/> {};
struct TEvenementVerificationCodeReinitPIN
    : TPtrMethode<TEvenementVerificationCodeReinitPIN, const String& /*ANomCanal*/, const TGUID& /*AIdInterlocuteur*/,
                  bool /*AConnexionDirecte*/, bool /*ASucces*/> {};

// A client's login starts on the channel ANomCanal, possibly through the
// gateway AIdPasserelle.
struct TEvenementInitialisationLoginServeur
    : TPtrMethode<TEvenementInitialisationLoginServeur, const TGUID& /*AIdInterlocuteur*/,
                  const TGUID& /*AIdPasserelle*/, const String& /*ANomCanal*/> {};
// The login's end: the session opened and the status obtained.
struct TEvenementReponseLoginServeur
    : TPtrMethode<TEvenementReponseLoginServeur, const TGUID& /*AIdInterlocuteurLogin*/, const TGUID& /*AIdSession*/,
                  uint8_t /*AGenreUtilisateur*/, TypeStatutConnexion /*AStatutObtenu*/,
                  TypeResultatReponseLogin /*AResultat*/> {};
// A login given up before its session opened.
struct TEvenementAnnulationLoginServeur : TPtrMethode<TEvenementAnnulationLoginServeur, const TGUID& /*AIdSession*/> {};
// A login named a gateway that is not registered.
struct TEvenementSignalementAbsencePasserelle
    : TPtrMethode<TEvenementSignalementAbsencePasserelle, const TGUID& /*AIdPasserelle*/> {};
// A relogin named a session that no longer exists (AJetonLogin, a session
// identifier); the TCP event trace follows it.
struct TEvenementSignalementSessionReloginAbsente
    : TPtrMethode<TEvenementSignalementSessionReloginAbsente, const TGUID& /*AIdInterlocuteurLogin*/,
                  const TGUID& /*AJetonLogin*/> {};

struct IGestionEvenementsLogin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3E8D4C1A-6F27-4B90-A5D3-81C2E9F04B67}");

  // The manager of the login events' invokers (policy geiAbandonner).
  virtual TGestionnaireInvocateursMultiples& GetGestionnaireInvocateurs() = 0;
};

// Subscribes AAbonne to its login event's invoker in AGestionnaire, or, when
// not AAbonner, removes it: a subscriber of several events switches each
// with one call.
template <class TEvenement>
void BasculerAbonnementLogin(TGestionnaireInvocateursMultiples& AGestionnaire, TEvenement AAbonne, bool AAbonner) {
  if (AAbonner)
    AGestionnaire.GetInvocateur<TEvenement>()->AjouterAbonne(AAbonne);
  else
    AGestionnaire.GetInvocateur<TEvenement>()->RetirerAbonne(AAbonne);
}

class TGestionEvenementsLogin : public TImplemente<TObjetInterfacable, IGestionEvenementsLogin> {
  QL_CLASSE(TGestionEvenementsLogin, TObjetInterfacable)

 public:
  // Freed with its last reference.
  TGestionEvenementsLogin() : TImplemente(true), FGestionnaire(geiAbandonner) {}

  TGestionnaireInvocateursMultiples& GetGestionnaireInvocateurs() override {
    QL_VERIFIER_SEQUENCE(FSequence);
    return FGestionnaire;
  }

 private:
  TGestionnaireInvocateursMultiples FGestionnaire;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
