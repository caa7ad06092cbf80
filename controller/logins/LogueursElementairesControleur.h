// The controller's elementary login performers: once a user is identified,
// they check him against the user base (connection forbidden, group of his
// assignment on the data server, business kind, requested status), give
// the access kinds the login counts, and for the client in administration
// mode build the account-security manager of the session.
//
// Refusals are results, never exceptions: each answers false with its
// result code. A user record that cannot be read counts as a record with no
// functions. The performers keep nothing between calls: they read the user
// base from the remote-invocation threads.
//
//   TLogueurElementaireClientModeAdministratif logueur(
//       gestionBU, indicateur, false, CSC_Quorlane, envoiMail);
//   TypeTableauGenresJetons genres;
//   IPtr<IGestionSecurisationCompteServeur> securisation;
//   bool ok = logueur.LoguerUtilisateur(KAP_Client, produit, genreMetier, ML_ModeAdministratif, ML_Standard,
//                                       DemandeModif, GU_BaseUti, ident, ident, identServeur, poste, {},
//                                       jeton2FA, resultat, genres, securisation);
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "framework/application/Type_GenreAutorisation.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/Interface.h"
#include "security/LogueurComplet.h"

namespace ql {

// The access kinds, in order, that a group's authorisation gives for a
// requested status; none for a status the authorisation does not serve
// (DemandeInvite, DemandeAdmin, any Autorise* value, NonAutorise).
[[nodiscard]] TypeTableauGenresJetons GenresJetonsParAutorisation(TypeGenreAutorisation AAutorisation,
                                                                  TypeStatutConnexion AStatutDemande);

// Answers whether the logins of the client in administration mode count as
// connections to a client base.
struct IIndicateurConnexionBaseClient : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B263B16C-03AB-4C0E-B08B-C0D2DF4FE9DF}");
  [[nodiscard]] virtual bool EstConnexionBaseClient() = 0;
};

// What the performers read of a login request: the user and the data
// server by Ident (0: none), and the device's identifiers and the
// reconnection token that the account-security manager is given (read
// where the caller keeps them, for the length of the call).
struct TypeDemandeLoginElementaire {
  TypeGenreClientMetier GenreClientMetier;
  TypeMethodeDeLogin MethodeDeLogin;
  TypeStatutConnexion StatutDemande;
  uint32_t IdentUtilisateur;  // in the published base
  uint32_t IdentServeurDonnees;
  const TypeMotDePasseOffusque& IdentifiantSysteme;
  const std::vector<TypeMotDePasseOffusque>& IdentifiantsSystemePrecedents;
  const TypeMotDePasseOffusque& JetonReconnexion2FA;
};

// The performers that read the controller's user base. LoguerUtilisateur
// reads the user, empties the outputs, sets AResultat to RRL_LoginOk and
// refuses a forbidden connection (RRL_UtilisateurDesactive) unless by the
// automatic method; then each kind of client checks the rest in
// VerifierUtilisateur.
class TLogueurElementaireAdministratif : public TLogueurElementaire {
  QL_CLASSE(TLogueurElementaireAdministratif, TLogueurElementaire)

 public:
  TLogueurElementaireAdministratif(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                   TypeContexteAuthSecurisationCompte AContexteAuthSecurisationCompte);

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
                                       IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisationCompte) final;

  // The group of the user's assignment on the data server, both given by
  // Ident; false when there is none.
  [[nodiscard]] bool GetGroupeUtilisateur(uint32_t AIdentUtilisateur, uint32_t AIdentServeurDonnees,
                                          TypeGroupeUtilisateurs& AGroupe) const;

 protected:
  // What the performers read of the user: his number (0 when unknown),
  // whether he is the super-administrator and his functions (none when his
  // record cannot be read).
  struct TUtilisateurLu {
    uint32_t Numero = 0;
    bool SPR = false;
    bool ConnexionInterdite = false;
    TypeFonctionsUtilisateur Fonctions;
  };
  [[nodiscard]] TUtilisateurLu LireUtilisateur(uint32_t AIdentUtilisateur) const;

  // The checks of a kind of client, once the user is read and allowed to
  // connect: true when he is logged in, AResultat set either way. Out: the
  // access kinds to count and the account-security manager, both empty on
  // entry.
  [[nodiscard]] virtual bool VerifierUtilisateur(
      const TypeDemandeLoginElementaire& ADemande, const TUtilisateurLu& AUtilisateur,
      TypeResultatReponseLogin& AResultat, TypeTableauGenresJetons& AGenresJetonsACompter,
      IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisationCompte) = 0;
  // A user other than the super-administrator needs a GA_Admin group on
  // the data server: RRL_GroupeInconnu without one, RRL_DroitsInsuffisants
  // with another; both false.
  [[nodiscard]] bool VerifierGroupeAdministrateur(uint32_t AIdentUtilisateur, uint32_t AIdentServeurDonnees,
                                                  TypeResultatReponseLogin& AResultat) const;

  const IPtr<IGestionBaseUtilisateurs>& GetGestionBaseUTI() const { return FGestionBaseUTI; }

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

// Data servers and secondary servers: an administrator's group on the data
// server asked for.
class TLogueurElementaireServeur : public TLogueurElementaireAdministratif {
  QL_CLASSE(TLogueurElementaireServeur, TLogueurElementaireAdministratif)

 public:
  using TLogueurElementaireAdministratif::TLogueurElementaireAdministratif;

 protected:
  [[nodiscard]] bool VerifierUtilisateur(const TypeDemandeLoginElementaire& ADemande,
                                         const TUtilisateurLu& AUtilisateur, TypeResultatReponseLogin& AResultat,
                                         TypeTableauGenresJetons& AGenresJetonsACompter,
                                         IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisationCompte) override;
};

// The administration clients: with a data server, an administrator's group
// there; without, FU_AdminBasePotentiel.
class TLogueurElementaireAdminClientControleur : public TLogueurElementaireAdministratif {
  QL_CLASSE(TLogueurElementaireAdminClientControleur, TLogueurElementaireAdministratif)

 public:
  using TLogueurElementaireAdministratif::TLogueurElementaireAdministratif;

 protected:
  [[nodiscard]] bool VerifierUtilisateur(const TypeDemandeLoginElementaire& ADemande,
                                         const TUtilisateurLu& AUtilisateur, TypeResultatReponseLogin& AResultat,
                                         TypeTableauGenresJetons& AGenresJetonsACompter,
                                         IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisationCompte) override;
};

// The client in administration mode: the group of the data server decides
// the business kind and the access kinds; a successful login gets its
// account-security manager. AAutoriserSPRSeul: only holders of
// FU_SuperAdministrateur (and the super-administrator) may log in to a data
// server. The client-base indicator and the mail sender may be nil.
class TLogueurElementaireClientModeAdministratif : public TLogueurElementaireAdministratif {
  QL_CLASSE(TLogueurElementaireClientModeAdministratif, TLogueurElementaireAdministratif)

 public:
  TLogueurElementaireClientModeAdministratif(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                             IPtr<IIndicateurConnexionBaseClient> AIndicateurBaseClient,
                                             bool AAutoriserSPRSeul,
                                             TypeContexteAuthSecurisationCompte AContexteAuthSecurisationCompte,
                                             IPtr<IGestionEnvoiMail> AGestionEnvoiMail);

  [[nodiscard]] bool GetAutoriserSPRSeul() const { return FAutoriserSPRSeul; }

 protected:
  [[nodiscard]] bool VerifierUtilisateur(const TypeDemandeLoginElementaire& ADemande,
                                         const TUtilisateurLu& AUtilisateur, TypeResultatReponseLogin& AResultat,
                                         TypeTableauGenresJetons& AGenresJetonsACompter,
                                         IPtr<IGestionSecurisationCompteServeur>& AGestionSecurisationCompte) override;

 private:
  IPtr<IIndicateurConnexionBaseClient> FIndicateurBaseClient;
  bool FAutoriserSPRSeul;
  IPtr<IGestionEnvoiMail> FGestionEnvoiMail;
};

}  // namespace ql
