// The remote service through which every client creates, edits and deletes
// the users of the user base. Its rules keep at least one usable
// super administrator (one with FU_SuperAdministrateur, not deactivated,
// holding a password), apply the password policy of administrative persons
// to every user, give an identifier of an outside source (CAS,
// WS-Federation, SAML) to at most one user, and delete a user with
// everything that refers to him in one transaction.
//
//   CreerService<TServiceUtilisateur>(liste, base, netBase);
//   GetServiceUtilisateur(*base)->Creer(u"", u"DUPONT", u"Jean", login, {FU_UtilisateurBase}, numero);
//
// Accounts, functions, deactivation and deletion are in ServiceUtilisateur.cpp;
// the first super administrator in ServiceUtilisateurPremierSuperAdministrateur.cpp;
// logins, passwords, the certificate-download password and the hosting
// console in ServiceUtilisateurMotsDePasse.cpp; contact data and outside
// identifiers in ServiceUtilisateurCoordonnees.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"
#include "controller/servicesuti/ServiceBaseUtilisateurs.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

// Logins and passwords.
QL_RESOURCESTRING(ServiceUtilisateur_RS_MotDePasseNonConforme,
                  u"Ce mot de passe ne satisfait pas les contraintes de sécurité")
QL_RESOURCESTRING(ServiceUtilisateur_RS_LoginNonModifiable, u"Impossible de modifier le login de cet utilisateur")
QL_RESOURCESTRING(ServiceUtilisateur_RS_LoginVide, u"Un utilisateur ne peut pas avoir un login vide")
QL_RESOURCESTRING(ServiceUtilisateur_RS_IdentifiantDejaUtilise_S,
                  u"L'identifiant %s est déjà utilisé par un autre utilisateur.")
QL_RESOURCESTRING(ServiceUtilisateur_RS_ConsoleHebergementReservee,
                  u"Seuls les administrateurs potentiels peuvent accéder à la console d'hébergement")
// The first super administrator.
QL_RESOURCESTRING(ServiceUtilisateur_RS_UtilisateurNomPrenomExistant_SS, u"Un utilisateur %s %s existe déjà !")

class TXiUtilisateur;

// Accounts, functions, deactivation and deletion (with the two login
// messages above).
QL_RESOURCESTRING(ServiceUtilisateur_RS_AucuneFonction, u"Aucune fonction définie pour cet utilisateur")
QL_RESOURCESTRING(ServiceUtilisateur_RS_UtilisateurUniqueExistant,
                  u"Un utilisateur de ce genre \"unique\" existe déjà")
QL_RESOURCESTRING(ServiceUtilisateur_RS_NomObligatoire, u"Un utilisateur doit avoir un nom")
QL_RESOURCESTRING(ServiceUtilisateur_RS_FonctionNonModifiable, u"Impossible de modifier la fonction de cet utilisateur")
QL_RESOURCESTRING(ServiceUtilisateur_RS_FonctionObligatoire, u"Un utilisateur doit avoir au moins une fonction")
QL_RESOURCESTRING(ServiceUtilisateur_RS_SuperAdministrateurHorsAdministration,
                  u"L'utilisateur ne peut pas être superadministrateur car il est affecté à un groupe qui n'est pas "
                  u"un groupe d'administration")
QL_RESOURCESTRING(ServiceUtilisateur_RS_ConserverSuperAdministrateur,
                  u"Il est obligatoire de conserver un superadministrateur non désactivé.")
QL_RESOURCESTRING(ServiceUtilisateur_RS_AdministrateurDeBase, u"Cet utilisateur est administrateur de base")
QL_RESOURCESTRING(ServiceUtilisateur_RS_DesactivationPropreCompte,
                  u"Il est impossible de gérer la désactivation de son propre compte.")
QL_RESOURCESTRING(ServiceUtilisateur_RS_DesactivationDernierSuperAdministrateur,
                  u"Il est impossible de désactiver le dernier superadministrateur.")

// The creation of a user whose record already carries its authentication
// secret (a user read from another base), from the whole record, written as
// it is in one write: Creer's right and checks on the record's name, login
// (its secret's) and functions, the record keeping its secret, without the
// initial password Creer generates and fingerprints; the table draws its
// Ident. In the process only, never served; found on the user service with
// Interroger.
struct IServiceUtilisateurCreationAvecSecret : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5B0C7A3E-9E64-4F0B-8D2A-6C1F3E7B9A41}");

  virtual void CreerAvecContenu(const TypeUtilisateur& AContenu, uint32_t& ANumeroCree) = 0;
};

class TServiceUtilisateur
    : public TImplemente<TServiceBaseUtilisateurs, IServiceUtilisateur, IServiceUtilisateurCreationAvecSecret> {
  QL_CLASSE(TServiceUtilisateur, TServiceBaseUtilisateurs)

 public:
  using TImplemente::TImplemente;

  // Accounts, functions, deactivation, deletion (ServiceUtilisateur.cpp).
  void Creer(const String& ACivilite, const String& ANom, const String& APrenom, const TypeLoginOffusque& ALogin,
             TypeFonctionsUtilisateur AFonctions, uint32_t& ANumeroCree) override;
  void CreerAvecContenu(const TypeUtilisateur& AContenu, uint32_t& ANumeroCree) override;
  void CreerEtAffecterAuGroupe(const String& ACivilite, const String& ANom, const String& APrenom,
                               TypeFonctionsUtilisateur AFonctions, const TypeLoginOffusque& ALogin,
                               uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe, uint32_t& ANumeroCree) override;
  void ModifierCivilite(uint32_t ANumeroUtilisateur, const String& ACivilite) override;
  void ModifierNom(uint32_t ANumeroUtilisateur, const String& ANom) override;
  void ModifierPrenom(uint32_t ANumeroUtilisateur, const String& APrenom) override;
  void GererDesactivation(uint32_t ANumeroUtilisateur, bool ADesactive) override;
  void ModifierFonctions(uint32_t ANumeroUtilisateur, TypeFonctionsUtilisateur AFonctions) override;
  void AjouterFonctions(uint32_t ANumeroUtilisateur, TypeFonctionsUtilisateur AFonctions) override;
  void RetirerFonctions(uint32_t ANumeroUtilisateur, TypeFonctionsUtilisateur AFonctions) override;
  void ModifierAdminPotentiel(uint32_t ANumeroUtilisateur, bool AAdminPotentiel) override;
  [[nodiscard]] IPtr<IResultat> ModifierTableauAdminPotentiel(std::span<const uint32_t> ATableauUtilisateurs,
                                                              bool AAdminPotentiel) override;
  void ModifierSuperAdministrateur(uint32_t ANumeroUtilisateur, bool ASuperAdministrateur) override;
  [[nodiscard]] IPtr<IResultat> ModifierTableauSuperAdministrateur(std::span<const uint32_t> ATableauUtilisateurs,
                                                                   bool ASuperAdministrateur) override;
  void Supprimer(uint32_t ANumeroUtilisateur) override;
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauUtilisateurs) override;

  // The first super administrator (ServiceUtilisateurPremierSuperAdministrateur.cpp).
  void CreerPremierSuperAdministrateur(const String& ANom, const String& APrenom, const TypeLoginOffusque& ALogin,
                                       const TypeMotDePasseOffusque& AMotDePasse) override;

  // Logins, passwords, certificate download, hosting console
  // (ServiceUtilisateurMotsDePasse.cpp).
  void ModifierLogin(uint32_t ANumeroUtilisateur, const TypeLoginOffusque& ALogin) override;
  void EffacerMotDePasse(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonneesDuModifiant) override;
  void AffecterMotDePasseInitial(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                                 uint32_t ANumeroServeurDonneesDuModifiant) override;
  void AffecterMotDePassePersonnalise(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                                      uint32_t ANumeroServeurDonneesDuModifiant) override;
  [[nodiscard]] IPtr<IResultat> GenererAutomatiquementMotDePasseTableau(
      std::span<const uint32_t> ATableauUtilisateurs, uint32_t ANumeroServeurDonneesDuModifiant) override;
  [[nodiscard]] IPtr<IResultat> AffecterMotDePasseInitialTableau(std::span<const uint32_t> ATableauUtilisateurs,
                                                                 const TypeMotDePasseOffusque& AMotDePasse,
                                                                 uint32_t ANumeroServeurDonneesDuModifiant) override;
  void AffecterDefinitionMotDePasse(uint32_t ANumeroUtilisateur, const std::vector<uint8_t>& AContenu) override;
  void ForcerChangementMotPasse(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonneesDuModifiant) override;
  [[nodiscard]] IPtr<IResultat> ForcerChangementMotPasseTableau(std::span<const uint32_t> ATableauUtilisateurs,
                                                                uint32_t ANumeroServeurDonneesDuModifiant) override;
  void GenererMotDePasseTelechargementCertificat(uint32_t ANumeroUtilisateur,
                                                 TypeMotDePasseOffusque& AMotDePasse) override;
  void EffacerMotDePasseTelechargementCertificat(uint32_t ANumeroUtilisateur) override;
  void ModifierAutorisationAccesConsoleHebergement(uint32_t ANumeroUtilisateur, bool AAutoriser) override;

  // Contact data and outside identifiers (ServiceUtilisateurCoordonnees.cpp).
  void ModifierAdresse1(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) override;
  void ModifierAdresse2(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) override;
  void ModifierAdresse3(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) override;
  void ModifierAdresse4(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) override;
  [[nodiscard]] IPtr<IResultat> ModifierTableauCodePostal(std::span<const uint32_t> ATableauUtilisateurs,
                                                          const TypeChaineChiffree& ACodePostal,
                                                          TypeOptionOperationTableau AOption) override;
  [[nodiscard]] IPtr<IResultat> ModifierTableauVille(std::span<const uint32_t> ATableauUtilisateurs,
                                                     uint32_t ANumeroVille, TypeOptionOperationTableau AOption) override;
  [[nodiscard]] IPtr<IResultat> ModifierTableauRegion(std::span<const uint32_t> ATableauUtilisateurs,
                                                      uint32_t ANumeroRegion,
                                                      TypeOptionOperationTableau AOption) override;
  [[nodiscard]] IPtr<IResultat> ModifierTableauPays(std::span<const uint32_t> ATableauUtilisateurs,
                                                    uint32_t ANumeroPays, TypeOptionOperationTableau AOption) override;
  void ModifierEmail(uint32_t ANumeroUtilisateur, const TypeChaineChiffreeSensible& AEmail) override;
  void ModifierIndicatifTelephonePortable(uint32_t ANumeroUtilisateur, const String& AIndicatif) override;
  void ModifierNumeroTelephonePortable(uint32_t ANumeroUtilisateur, const String& ANumero) override;
  void ModifierIndicatifTelephoneFixe(uint32_t ANumeroUtilisateur, const String& AIndicatif) override;
  void ModifierNumeroTelephoneFixe(uint32_t ANumeroUtilisateur, const String& ANumero) override;
  void ModifierIdentifiantLDAP(uint32_t ANumeroUtilisateur, const String& AIdentifiant) override;
  void ModifierIdentifiantCAS(uint32_t ANumeroUtilisateur, const String& AIdentifiant) override;
  void EffacerIdentifiantCASTableau(std::span<const uint32_t> ATableauUtilisateurs) override;
  void ModifierIdentifiantADFS(uint32_t ANumeroUtilisateur, const String& AIdentifiant) override;
  void EffacerIdentifiantADFSTableau(std::span<const uint32_t> ATableauUtilisateurs) override;
  void ModifierIdentifiantSAML(uint32_t ANumeroUtilisateur, const String& AIdentifiant) override;
  void EffacerIdentifiantSAMLTableau(std::span<const uint32_t> ATableauUtilisateurs) override;

 protected:
  void DeclarerProxies() override;

 private:
  TXiUtilisateur& Utilisateurs() const;

  // Shared steps without a right check of their own, one owner file each.
  // ServiceUtilisateur.cpp: Creer's steps after its right.
  uint32_t CreerUtilisateur(const String& ACivilite, const String& ANom, const String& APrenom,
                            const TypeLoginOffusque& ALogin, TypeFonctionsUtilisateur AFonctions);
  // ServiceUtilisateur.cpp: the checks of a creation on its name, login and
  // functions; whether the functions make the historical user.
  bool VerifierCreation(const String& ANom, const TypeLoginOffusque& ALogin, TypeFonctionsUtilisateur AFonctions) const;
  // ServiceUtilisateurMotsDePasse.cpp: a random password meeting the policy
  // of administrative persons.
  [[nodiscard]] TypeMotDePasseOffusque GenererMotDePasseSelonPolitique() const;
  // ServiceUtilisateurMotsDePasse.cpp: checks AMotDePasse against that
  // policy, then sets it as the user's personalised or initial password,
  // writes and signals.
  void AppliquerMotDePasse(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                           bool APersonnalise);

  // ServiceUtilisateur.cpp: "L'identifiant %s est déjà utilisé par un autre
  // utilisateur." when a user other than ANumeroExclu (0: none) holds ALogin
  // as the login index compares them (case and accents ignored).
  void VerifierLoginDisponible(const TypeLoginOffusque& ALogin, uint32_t ANumeroExclu) const;
  // ServiceUtilisateur.cpp: granting or withdrawing FU_SuperAdministrateur,
  // and deactivating or deleting a super administrator, are for a super
  // administrator or the application's own session: "Droits insuffisants"
  // otherwise.
  void VerifierRoleSuperAdministrateur() const;
  // ServiceUtilisateur.cpp: gives AUtilisateur, read from ANumeroUtilisateur,
  // the functions AFonctions under the function rules, writes and signals.
  void AppliquerFonctions(uint32_t ANumeroUtilisateur, TypeUtilisateur AUtilisateur,
                          TypeFonctionsUtilisateur AFonctions);
};

}  // namespace ql
