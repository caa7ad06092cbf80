// A login sequence: what a login manager runs to log in one kind of client
// (client kind, login mode and method). A manager owns its sequences and
// tries them in the order they were added. A sequence hands the login itself
// to its elementary performer, which each kind of client implements.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_GenreClientMetier.h"
#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Classe.h"
#include "framework/base/TypeInfo.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/login/I_IdentificationUtilisateur.h"
#include "security/securisationcompte/I_GestionSecurisationCompteServeur.h"
#include "security/securisationcompte/Type_ContexteAuthSecurisationCompte.h"

namespace ql {

// The access kinds a login counts.
QL_ENUMERATION(TypeGenreJeton, GJ_Admin, GJ_Modif, GJ_Consult, GJ_ModifRestreinte)
using TypeTableauGenresJetons = std::vector<TypeGenreJeton>;

// Logs a user in once identified and authenticated: each kind of client's
// login managers implement LoguerUtilisateur.
class TLogueurElementaire : public TObject {
  QL_CLASSE(TLogueurElementaire, TObject)

 public:
  explicit TLogueurElementaire(TypeContexteAuthSecurisationCompte AContexte) : FContexteAuthSecurisationCompte(AContexte) {}
  ~TLogueurElementaire() override = default;
  TLogueurElementaire(const TLogueurElementaire&) = delete;
  TLogueurElementaire& operator=(const TLogueurElementaire&) = delete;

  // True when the user is logged in; AResultat, in and out, is the login's
  // result code. Out: the access kinds the login counts, in order, and the
  // server's account-securing manager of the login (nil when it has none).
  [[nodiscard]] virtual bool LoguerUtilisateur(
      TypeGenreApplicationQuorlane AGenreClient, TypeProduitQuorlane AProduit, TypeGenreClientMetier AGenreClientMetier,
      TypeModeDeLogin AModeDeLogin, TypeMethodeDeLogin AMethodeDeLogin, TypeStatutConnexion AStatutDemande,
      uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateurBaseDemandee, uint32_t AIdentUtilisateurBasePubliee,
      uint32_t AIdentServeurDonnees, const TypeMotDePasseOffusque& AIdentifiantSysteme,
      const std::vector<TypeMotDePasseOffusque>& AIdentifiantsSystemePrecedents,
      const TypeMotDePasseOffusque& AJetonReconnexion2FA, TypeResultatReponseLogin& AResultat,
      TypeTableauGenresJetons& AGenresJetonsACompter,
      IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisationCompte) = 0;

  TypeContexteAuthSecurisationCompte GetContexteAuthSecurisationCompte() const { return FContexteAuthSecurisationCompte; }

 private:
  TypeContexteAuthSecurisationCompte FContexteAuthSecurisationCompte;
};

class TLogueurComplet : public TObject {
  QL_CLASSE(TLogueurComplet, TObject)

 public:
  // Without a performer (a sequence whose performer is not built yet): its
  // login answers false.
  TLogueurComplet() = default;
  // Takes ownership of the performer.
  explicit TLogueurComplet(std::unique_ptr<TLogueurElementaire> ALogueurElementaire)
      : FLogueurElementaire(std::move(ALogueurElementaire)) {}
  ~TLogueurComplet() override = default;
  TLogueurComplet(const TLogueurComplet&) = delete;
  TLogueurComplet& operator=(const TLogueurComplet&) = delete;

  // Whether this sequence serves such a client; none until a kind of client
  // says so.
  [[nodiscard]] virtual bool EstConcernePar(TypeGenreApplicationQuorlane /*AGenreClient*/,
                                            TypeModeDeLogin /*AModeDeLogin*/,
                                            TypeMethodeDeLogin /*AMethodeDeLogin*/) {
    return false;
  }

  // Empties the out values, then hands the call to the performer and
  // answers its answer.
  [[nodiscard]] bool LoguerUtilisateur(TypeGenreApplicationQuorlane AGenreClient, TypeProduitQuorlane AProduit,
                                       TypeGenreClientMetier AGenreClientMetier, TypeModeDeLogin AModeDeLogin,
                                       TypeMethodeDeLogin AMethodeDeLogin, TypeStatutConnexion AStatutDemande,
                                       uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateurBaseDemandee,
                                       uint32_t AIdentUtilisateurBasePubliee, uint32_t AIdentServeurDonnees,
                                       const TypeMotDePasseOffusque& AIdentifiantSysteme,
                                       const std::vector<TypeMotDePasseOffusque>& AIdentifiantsSystemePrecedents,
                                       const TypeMotDePasseOffusque& AJetonReconnexion2FA,
                                       TypeResultatReponseLogin& AResultat,
                                       TypeTableauGenresJetons& AGenresJetonsACompter,
                                       IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisationCompte);

  TLogueurElementaire* GetLogueurElementaire() const { return FLogueurElementaire.get(); }

 private:
  std::unique_ptr<TLogueurElementaire> FLogueurElementaire;
};

// The sequences of the product's own method: an identification then an
// authentication by challenge and answer.
class TLogueurCompletQuorlane : public TLogueurComplet {
  QL_CLASSE(TLogueurCompletQuorlane, TLogueurComplet)

 public:
  TLogueurCompletQuorlane() = default;
  TLogueurCompletQuorlane(std::unique_ptr<TLogueurElementaire> ALogueurElementaire,
                          IPtr<IGestionnaireIdentification> AGestionnaireIdentification,
                          IPtr<IGestionnaireVerificationLoginMotDePasse> AGestionnaireVerificationLoginMotDePasse)
      : TLogueurComplet(std::move(ALogueurElementaire)),
        FGestionnaireIdentification(std::move(AGestionnaireIdentification)),
        FGestionnaireVerificationLoginMotDePasse(std::move(AGestionnaireVerificationLoginMotDePasse)) {}

  // Asks the identification manager with the client's request. Nothing
  // recognised: 0, the in-out values untouched. An own-method result: its
  // user kind, numbers, identity, secret and result code copied into them,
  // and 1. A result of another kind raises EInvalidCast "Interface non
  // supportée".
  [[nodiscard]] int32_t IdentifierUtilisateur(
      TypeGenreApplicationQuorlane AGenreClient, const std::vector<uint8_t>& ADefiIdentification,
      const std::vector<uint8_t>& AReponseDefiIdentification, TypeModeDeLogin AModeDeLogin,
      TypeMethodeDeLogin AMethodeDeLogin, const String& AGUIDService, TypeGenreBaseDemandee AGenreBaseDemandee,
      const String& AIdentifiantBase, uint8_t& AGenreUtilisateur, uint32_t& AIdentUtilisateurBaseDemandee,
      uint32_t& AIdentUtilisateurBasePubliee, String& AStrIdentite, TypeSecretAuthentification& ASecretAuth,
      TypeResultatReponseLogin& AResultat);

  const IPtr<IGestionnaireIdentification>& GetGestionnaireIdentification() const { return FGestionnaireIdentification; }
  const IPtr<IGestionnaireVerificationLoginMotDePasse>& GetGestionnaireVerificationLoginMotDePasse() const {
    return FGestionnaireVerificationLoginMotDePasse;
  }

 private:
  IPtr<IGestionnaireIdentification> FGestionnaireIdentification;
  IPtr<IGestionnaireVerificationLoginMotDePasse> FGestionnaireVerificationLoginMotDePasse;
};

// The sequences of the login by token: the user's identity was established
// beforehand by another party. Owns its token identification manager.
class TLogueurCompletParToken : public TLogueurComplet {
  QL_CLASSE(TLogueurCompletParToken, TLogueurComplet)

 public:
  TLogueurCompletParToken() = default;
  TLogueurCompletParToken(std::unique_ptr<TLogueurElementaire> ALogueurElementaire,
                          IPtr<IGestionnaireIdentification> AGestionnaireIdentification)
      : TLogueurComplet(std::move(ALogueurElementaire)),
        FGestionnaireIdentification(std::move(AGestionnaireIdentification)) {}

  const IPtr<IGestionnaireIdentification>& GetGestionnaireIdentification() const { return FGestionnaireIdentification; }

 private:
  IPtr<IGestionnaireIdentification> FGestionnaireIdentification;
};

}  // namespace ql
