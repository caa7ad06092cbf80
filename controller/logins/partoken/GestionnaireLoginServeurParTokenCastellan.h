// The login manager of the login by token. The controller neither
// identifies nor authenticates the user on this road: the party that hands
// in the client's login data answers for who the user is (only a valid
// super-administrator may, see ServicesLoginParTokenControleur.h), and the
// manager's one sequence checks that user against the user base and builds
// the account-securing manager of a login by token. It has no login
// observer and no login check of its own. Main thread only, as its base.
#pragma once

#include "controller/logins/GestionnairesLoginServeur.h"
#include "controller/logins/I_GestionnairesLoginServeur.h"

namespace ql {

class TGestionnaireLoginServeurParTokenCastellan
    : public TImplemente<TGestionnaireLoginServeur, IGestionnaireLoginServeurParTokenCastellan> {
  QL_CLASSE(TGestionnaireLoginServeurParTokenCastellan, TGestionnaireLoginServeur)

 public:
  // As TGestionnaireLoginServeur, with the protocol PL_QuorlaneJetonSAV.
  TGestionnaireLoginServeurParTokenCastellan(IPtr<IGestionCallbackPasserellesLogin> ACallbacksPasserelles,
                                             IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                             IPtr<IGestionEvenementsLogin> AGestionEvenementsLogin,
                                             IPtr<ICustomJournal> AJournal, IPtr<IGestionSessionsUtilisateurs> ASessions);

  [[nodiscard]] TypeResultatReponseLogin LoguerParToken(
      const String& ANomCanal, const TGUID& AIdPasserelle, const TGUID& AIdInterlocuteurSource,
      const IPtr<IInterlocuteur>& AInterlocuteur, TypeStatutConnexion AStatutDemande, TypeDemandeJeton ADemanderJeton,
      uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur, TypeStatutConnexion& AStatutObtenu,
      bool& ARetrogradeEnConsult, TGUID& AJetonObtenu,
      TypeInfosIHMSecurisationCompte& AInfosIHMSecurisationCompte) override;
};

}  // namespace ql
