/*
 * Runs the two steps of a login sequence: finding out who the user is, then logging that user in.
 * The login step hands everything to the performer the sequence owns. The identification step
 * builds a request object, puts it to the identification manager and copies the answer into the
 * caller's variables. Neither step stores its outcome in the sequence, so the user kind and
 * numbers pass from one to the other through the caller.
 */
#include "security/LogueurComplet.h"

#include "security/login/IdentificationUtilisateur.h"

namespace ql {

bool TLogueurComplet::LoguerUtilisateur(TypeGenreApplicationQuorlane AGenreClient, TypeProduitQuorlane AProduit,
                                        TypeGenreClientMetier AGenreClientMetier, TypeModeDeLogin AModeDeLogin,
                                        TypeMethodeDeLogin AMethodeDeLogin, TypeStatutConnexion AStatutDemande,
                                        uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateurBaseDemandee,
                                        uint32_t AIdentUtilisateurBasePubliee, uint32_t AIdentServeurDonnees,
                                        const TypeMotDePasseOffusque& AIdentifiantSysteme,
                                        const std::vector<TypeMotDePasseOffusque>& AIdentifiantsSystemePrecedents,
                                        const TypeMotDePasseOffusque& AJetonReconnexion2FA,
                                        TypeResultatReponseLogin& AResultat,
                                        TypeTableauGenresJetons& AGenresJetonsACompter,
                                        IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisationCompte) {
  // Emptied ahead of the performer test, so that a sequence without one still leaves no access
  // kinds or manager from an earlier attempt. AResultat is not reset: it goes in with the caller's
  // value and, without a performer, comes back unchanged.
  AGenresJetonsACompter.clear();
  AGestionSecurisationCompte = nullptr;
  if (!FLogueurElementaire) return false;
  return FLogueurElementaire->LoguerUtilisateur(
      AGenreClient, AProduit, AGenreClientMetier, AModeDeLogin, AMethodeDeLogin, AStatutDemande, AGenreUtilisateur,
      AIdentUtilisateurBaseDemandee, AIdentUtilisateurBasePubliee, AIdentServeurDonnees, AIdentifiantSysteme,
      AIdentifiantsSystemePrecedents, AJetonReconnexion2FA, AResultat, AGenresJetonsACompter,
      AGestionSecurisationCompte);
}

int32_t TLogueurCompletQuorlane::IdentifierUtilisateur(
    TypeGenreApplicationQuorlane AGenreClient, const std::vector<uint8_t>& ADefiIdentification,
    const std::vector<uint8_t>& AReponseDefiIdentification, TypeModeDeLogin AModeDeLogin,
    TypeMethodeDeLogin AMethodeDeLogin, const String& AGUIDService, TypeGenreBaseDemandee AGenreBaseDemandee,
    const String& AIdentifiantBase, uint8_t& AGenreUtilisateur, uint32_t& AIdentUtilisateurBaseDemandee,
    uint32_t& AIdentUtilisateurBasePubliee, String& AStrIdentite, TypeSecretAuthentification& ASecretAuth,
    TypeResultatReponseLogin& AResultat) {
  const IPtr<IInformationsIdentificationUtilisateur> informations =
      Creer<TInformationsIdentificationUtilisateurQuorlane>(AGenreClient, AModeDeLogin, AMethodeDeLogin,
                                                            ADefiIdentification, AReponseDefiIdentification,
                                                            AGUIDService, AGenreBaseDemandee, AIdentifiantBase);
  const IPtr<IResultatIdentification> resultat = FGestionnaireIdentification->Identifier(informations);
  if (!resultat) return 0;
  // The conversion comes before the first assignment, so a result of another kind raises while the
  // caller's variables still hold their old values.
  const IPtr<IResultatIdentificationQuorlane> quorlane = InterfaceExigee<IResultatIdentificationQuorlane>(resultat);
  AGenreUtilisateur = quorlane->GetGenreUtilisateur();
  AIdentUtilisateurBaseDemandee = quorlane->GetIdentUtilisateurBaseDemandee();
  AIdentUtilisateurBasePubliee = quorlane->GetIdentUtilisateurBasePubliee();
  AStrIdentite = quorlane->GetStrIdentite();
  ASecretAuth = quorlane->GetSecretAuth();
  AResultat = quorlane->GetResultatReponseLogin();
  // 1 means that the manager gave a result, whatever its result code: the caller has to read
  // AResultat as well.
  return 1;
}

}  // namespace ql
