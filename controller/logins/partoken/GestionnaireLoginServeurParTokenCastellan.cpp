/*
 * Starts a login for a user whose kind and identifier the caller supplies, by filling the base's
 * Loguer with fixed choices and default-constructed passwords and returning its answer unchanged.
 */
#include "controller/logins/partoken/GestionnaireLoginServeurParTokenCastellan.h"

#include <utility>

namespace ql {

TGestionnaireLoginServeurParTokenCastellan::TGestionnaireLoginServeurParTokenCastellan(
    IPtr<IGestionCallbackPasserellesLogin> ACallbacksPasserelles, IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
    IPtr<IGestionEvenementsLogin> AGestionEvenementsLogin, IPtr<ICustomJournal> AJournal,
    IPtr<IGestionSessionsUtilisateurs> ASessions)
    : TImplemente(std::move(ACallbacksPasserelles), std::move(AGestionBaseUTI), std::move(AGestionEvenementsLogin),
                  std::move(AJournal), std::move(ASessions), PL_QuorlaneJetonSAV) {}

TypeResultatReponseLogin TGestionnaireLoginServeurParTokenCastellan::LoguerParToken(
    const String& ANomCanal, const TGUID& AIdPasserelle, const TGUID& AIdInterlocuteurSource,
    const IPtr<IInterlocuteur>& AInterlocuteur, TypeStatutConnexion AStatutDemande, TypeDemandeJeton ADemanderJeton,
    uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur, TypeStatutConnexion& AStatutObtenu,
    bool& ARetrogradeEnConsult, TGUID& AJetonObtenu, TypeInfosIHMSecurisationCompte& AInfosIHMSecurisationCompte) {
  // The status is set to refused before the call, so a Loguer that raises or returns before
  // writing it leaves NonAutorise with the caller.
  AStatutObtenu = NonAutorise;
  // The arguments are matched by position: AIdentUtilisateur fills two neighbouring ones, so user
  // 42 goes in as 42, 42, then 0.
  return Loguer(ANomCanal, AIdPasserelle, AIdInterlocuteurSource, AInterlocuteur, KAP_Client, PQL_KX, GCM_ZTB,
                ML_ModeAdministratif, ML_Standard, AGenreUtilisateur, AIdentUtilisateur, AIdentUtilisateur, 0,
                AStatutDemande, ADemanderJeton, TGUID{}, TypeMotDePasseOffusque(), {}, TypeMotDePasseOffusque(),
                AStatutObtenu, ARetrogradeEnConsult, AJetonObtenu, AInfosIHMSecurisationCompte);
}

}  // namespace ql
