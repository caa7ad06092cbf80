// The account-securing manager of a login of a user of the controller's user
// base, and its modifier.
//
// TGestionSecurisationCompteServeurBaseUTI answers everything the manager
// asks from the users and known-devices tables at the time of the call: the
// user is kept by his Ident, never by his article number, so that each call
// finds his current number again (a user deleted meanwhile makes every call
// that reads him raise EExceptionArticleInexistant). Texts read from the
// tables are deciphered and kept obfuscated at once; texts given by the
// manager are enciphered with the base's cipher before they are compared
// with the tables. A device is known by its system identifier or, failing
// that, by the first of its former identifiers that the user's known devices
// hold; its use is then recorded through the modifier. The reconnection
// tokens live in the base's token store (its object-by-class dictionary),
// keyed by the user's Ident in decimal; an empty token is never looked up
// nor stored.
//
// TModificationSecurisationCompteServeurBaseUTIAsync hands each change to
// the account-security service of the user base, asked again of the base's
// service registry on every call, which makes the change in a transaction
// and reports through the callbacks it is given.
//
// Main-thread classes: a manager serves one login on the thread of that
// login's calls.
//
//   TParametresGestionSecurisationCompte parametres;
//   parametres.GestionBaseUtilisateurs = gestionBU;
//   parametres.Modificateur = Creer<TModificationSecurisationCompteServeurBaseUTIAsync>(gestionBU);
//   parametres.IdentifiantSysteme = identifiant;
//   auto gestion = Creer<TGestionSecurisationCompteServeurBaseUTI>(std::move(parametres), numero, false);
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/securisationcompte/GestionSecurisationCompteServeur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"
#include "security/securisationcompte/I_ModificationSecurisationCompteServeurBase.h"

namespace ql {

QL_RESOURCESTRING(GestionSecurisationCompteServeurBaseUTI_RS_SourceConnexionInconnue, u"Source de connexion inconnue")
QL_RESOURCESTRING(GestionSecurisationCompteServeurBaseUTI_RS_IdentifiantDejaAttribue,
                  u"Cet identifiant est déjà attribué !")

class TGestionSecurisationCompteServeurBaseUTI final : public TGestionSecurisationCompteServeur {
  QL_CLASSE(TGestionSecurisationCompteServeurBaseUTI, TGestionSecurisationCompteServeur)

 public:
  // The manager of the user at ANumeroUtilisateur of the base of
  // AParametres.GestionBaseUtilisateurs, under the administrative policy;
  // the accounts are named in mails after the product of the manager's
  // application (the given LibelleCompte without one). ABaseClient: the
  // login is a connection of the client base. Raises
  // EExceptionArticleInexistant when there is no such user.
  TGestionSecurisationCompteServeurBaseUTI(TParametresGestionSecurisationCompte AParametres,
                                           uint32_t ANumeroUtilisateur, bool ABaseClient);
  // Remembers the current reconnection token of a validated manager.
  ~TGestionSecurisationCompteServeurBaseUTI() override;

  [[nodiscard]] uint32_t GetIdentUtilisateur() const { return FIdentUtilisateur; }
  [[nodiscard]] bool GetBaseClient() const { return FBaseClient; }

  // ---- IGestionSecurisationCompteServeur: known devices and logins ----
  [[nodiscard]] bool LibellesSourceConnexionDejaConnus(const TypeMotDePasseOffusque& ALibelleSysteme,
                                                       const TypeMotDePasseOffusque& ALibelleSaisi) override;
  // The manager's preferences with the user's known devices, in the table's
  // order.
  [[nodiscard]] TypeInfosSaisiePreferencesSecurisationCompte GetInfosPourSaisiePreferences() override;
  // Both raise "Source de connexion inconnue" when the user has no device of
  // that kind and identifier.
  void RenommerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                     TypeGenreSourceConnexion AGenreSource,
                                     const TypeMotDePasseOffusque& AIdentifiantSysteme,
                                     const TypeMotDePasseOffusque& ALibelleSaisi) override;
  void SupprimerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                      TypeGenreSourceConnexion AGenreSource,
                                      const TypeMotDePasseOffusque& AIdentifiantSysteme) override;
  [[nodiscard]] bool ControlerNouveauLogin(const TypeLoginOffusque& ANouveauLogin, String& AMessageErreur) override;

 protected:
  [[nodiscard]] bool PersonnalisationMotDePasseNecessaire(TypeRaisonPersonnalisationMotDePasse& ARaison) override;
  [[nodiscard]] TypeModeGestionDoubleAuthentification GetModeDoubleAuthentification() override;
  [[nodiscard]] bool SourceConnexionInconnue(TypeMotDePasseOffusque& ALibelleSaisi) override;
  [[nodiscard]] bool JetonReconnexionConnu(const TypeMotDePasseOffusque& AJeton) override;
  [[nodiscard]] bool CodePINRenseigne() override;
  [[nodiscard]] String GetNomUtilisateur() override;
  [[nodiscard]] TypeLoginOffusque GetLoginUtilisateur() override;
  // The manager's contexts, with CBC_BaseClient for a client base's login.
  [[nodiscard]] TypesContexteBaseClient GetContextesBaseClient() override;
  void MemoriserJetonReconnexion(const TypeMotDePasseOffusque& AJeton) override;
  // Never for the SPR user nor for the users table's reserved numbers.
  [[nodiscard]] bool EstLoginModifiable() override;
  // "<base identifier>-<Ident>", the base identifier being the one the
  // user-base file's header gives.
  [[nodiscard]] String GetCleUtilisateurAnalyse() override;
  [[nodiscard]] bool VerifierCodePIN(const TypeMotDePasseOffusque& ACodePIN) override;
  [[nodiscard]] bool VerifierMotDePasse(const TypeMotDePasseOffusque& AMotDePasse) override;
  // Raises "Cet identifiant est déjà attribué !" when a user has ALogin.
  void RefuserLoginDejaUtilise(const TypeLoginOffusque& ALogin) override;

 private:
  [[nodiscard]] TXiUtilisateur& Utilisateurs();
  [[nodiscard]] TXiSourceConnexionConnue& SourcesConnues();
  // The user's current article number; raises EExceptionArticleInexistant
  // when he is gone.
  [[nodiscard]] uint32_t NumeroUtilisateur();
  [[nodiscard]] TypeUtilisateur Utilisateur();
  // The user's device of this kind with this identifier, 0 when none.
  [[nodiscard]] uint32_t ChercherSource(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenre,
                                        const TypeMotDePasseOffusque& AIdentifiantSysteme);
  // The base's text deciphered, kept obfuscated.
  [[nodiscard]] TypeMotDePasseOffusque Dechiffrer(const TypeChaineChiffree& AChaine);
  // The manager's text enciphered with the base's cipher.
  [[nodiscard]] TypeChaineChiffree Chiffrer(const TypeValeurOffusquee& AValeur);
  // The token store's key of the user: his Ident in decimal.
  [[nodiscard]] String CleJetons() const;

  uint32_t FIdentUtilisateur = 0;
  bool FBaseClient = false;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

class TModificationSecurisationCompteServeurBaseUTIAsync
    : public TImplemente<TObjetInterfacable, IModificationSecurisationCompteServeurBase> {
  QL_CLASSE(TModificationSecurisationCompteServeurBaseUTIAsync, TObjetInterfacable)

 public:
  explicit TModificationSecurisationCompteServeurBaseUTIAsync(IPtr<IGestionBaseUtilisateurs> AGestionBaseUtilisateurs);

  // Each raises "Aucune base d'utilisateurs n'est chargée." without a base,
  // and "Service non recensé" when the base has no account-security service.
  void EnregistrerChoixUtilisateur(const IPtr<ICallbackStatutOperation>& ACallback,
                                   const TypeInfosSecurisationCompte& AInfosSecurisationCompte) override;
  void SupprimerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                      uint32_t ANumeroSourceConnexion) override;
  void AffecterMotDePassePersonnalise(const IPtr<ICallbackStatutOperation>& ACallback,
                                      const TypeMotDePasseOffusque& AMotDePasse) override;
  void ModifierLogin(const IPtr<ICallbackStatutOperation>& ACallback, const TypeLoginOffusque& ALogin) override;
  void RenommerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                     TypeGenreSourceConnexion AGenreSource,
                                     const TypeChaineChiffree& AIdentifiantSysteme,
                                     const TypeChaineChiffree& ALibelleSaisi) override;
  void MettreAJourDateDerniereConnexion(uint32_t ANumeroSourceConnexion) override;
  void CreerNotificationApplicative(const String& ATitre, const String& AMessage, bool AAnalyseSecurite) override;
  void DemanderReinitialisationCodePIN() override;
  void VerifierCodeReinitialisationPIN(const TypeMotDePasseOffusque& ACodeReinit,
                                       const IPtr<ICallbackVerifierCodeReinitialisationPIN>& ACallback) override;
  void ModificationMotDePassePINSurDemandeSAV(const IPtr<ICallbackReinitialisationMdpPin>& ACallback,
                                              bool AChangementMotDePasse, bool AChangementCodePIN,
                                              bool ASuppressionSourcesConnexion) override;

 private:
  [[nodiscard]] IPtr<IServiceSecurisationCompteBU> Service();

  IPtr<IGestionBaseUtilisateurs> FGestionBaseUtilisateurs;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
