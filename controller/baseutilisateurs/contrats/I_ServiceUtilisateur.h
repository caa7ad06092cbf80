// The contracts through which the console, the SOAP layer and the product's
// applications change the users of the user base; the user-base services
// implement them, each call one transactional operation of the base.
//
// Conventions of the user base's contracts: article numbers are uint32_t;
// "out" parameters answer (the created article's number of every Creer);
// an operation on an array of numbers may take a TypeOptionOperationTableau
// and answer an IResultat (none: success); logins and other obfuscated
// identifiers are TypeLoginOffusque, passwords and PIN codes
// TypeMotDePasseOffusque; personal data kept enciphered travel enciphered
// (TypeChaineChiffree, the e-mail address TypeChaineChiffreeSensible);
// ANumeroServeurDonneesDuModifiant is the data server the change is made
// from.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "data/resultats/I_ResultatOperationTableau.h"
#include "framework/base/Chaine.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/DroitsServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

// A new operation has to be entered in three places: as a pure virtual method here, with its
// parameter names in QL_SERVICE_INVOCABLE, and with its right in QL_DROITS_SERVICE_INVOCABLE. Six
// operations, on the two password assignments, the e-mail address, the mobile number with its
// prefix and the CAS identifier, are declared again in IServiceUtilisateurAsync, so a change to
// one of those signatures has to be made there too. The methods that return an IResultat are
// marked nodiscard because a caller who drops the pointer cannot tell success, which is null, from
// a reported problem.
struct IServiceUtilisateur : virtual IInterface {
  // Identifies this contract and must differ from the identifier of IServiceUtilisateurAsync,
  // which declares methods of the same names. Callers and implementers built with different values
  // would no longer mean the same interface.
  static constexpr TGUID IID = QL_GUID("{962FC43B-DBEB-4C81-901F-C9CC16B65FCD}");

  // The first three parameters share the type String, so swapping title, last name and first name
  // compiles without a warning. The user is created without a password, as the signature carries
  // none; one is given through the password operations below.
  virtual void Creer(const String& ACivilite, const String& ANom, const String& APrenom,
                     const TypeLoginOffusque& ALogin, TypeFonctionsUtilisateur AFonctions, uint32_t& ANumeroCree) = 0;
  // Takes AFonctions before ALogin, the reverse of Creer, and the invocation string below follows
  // this order. The data server comes before the group, both as plain uint32_t, so exchanging them
  // compiles. Creation and assignment are one call and so one transaction: a failed assignment
  // does not leave a user without a group, as a separate Creer followed by an assignment could.
  virtual void CreerEtAffecterAuGroupe(const String& ACivilite, const String& ANom, const String& APrenom,
                                       TypeFonctionsUtilisateur AFonctions, const TypeLoginOffusque& ALogin,
                                       uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe,
                                       uint32_t& ANumeroCree) = 0;
  // Differs from the other creations: it answers no number, takes no title or functions, and
  // receives the password at once. Its right is also built by hand in the table below, combining
  // the session level, the capability CreerPremierSuperAdministrateur and the server
  // administration right, instead of the user administration right that Creer asks.
  virtual void CreerPremierSuperAdministrateur(const String& ANom, const String& APrenom,
                                               const TypeLoginOffusque& ALogin,
                                               const TypeMotDePasseOffusque& AMotDePasse) = 0;
  // The single-field setters from here on take the user's article number first and the new value
  // second. One call changes one field, so changing title, last name and first name takes three
  // calls and three separate transactions.
  virtual void ModifierCivilite(uint32_t ANumeroUtilisateur, const String& ACivilite) = 0;
  // Has the same parameter types as ModifierCivilite and ModifierPrenom, so the compiler does not
  // catch a call to the wrong one of the three.
  virtual void ModifierNom(uint32_t ANumeroUtilisateur, const String& ANom) = 0;
  // Asks the user administration right, like the title and last name, and not the account-security
  // right that ModifierLogin asks.
  virtual void ModifierPrenom(uint32_t ANumeroUtilisateur, const String& APrenom) = 0;
  // Asks IDroitGestionSecuriteUTI, since the login belongs to the credentials and not to the civil
  // identity. Unlike the password operations under the same right, it receives no data server
  // number, so an implementation has no such number from the caller to use in its check.
  virtual void ModifierLogin(uint32_t ANumeroUtilisateur, const TypeLoginOffusque& ALogin) = 0;
  // Both parameters are uint32_t, the user first and the data server of the change second;
  // exchanging them compiles and would address another user. The second number serves the method's
  // own check of how far the session's right reaches.
  virtual void EffacerMotDePasse(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonneesDuModifiant) = 0;
  // Has the same signature as AffecterMotDePassePersonnalise, so the choice between an initial and
  // a personal password rests on the method called and not on a parameter. The password travels as
  // TypeMotDePasseOffusque, which keeps it from being passed as an ordinary String.
  virtual void AffecterMotDePasseInitial(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                                         uint32_t ANumeroServeurDonneesDuModifiant) = 0;
  // This single-user form has an asynchronous twin but no array form, whereas the initial password
  // has both. A change to the parameters has to be repeated in IServiceUtilisateurAsync and in
  // both invocation lists.
  virtual void AffecterMotDePassePersonnalise(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                                              uint32_t ANumeroServeurDonneesDuModifiant) = 0;
  // Takes no password and has no out parameter for one: the generated values are not handed back
  // through the signature, and the IResultat tells the outcome. The span does not own its numbers,
  // so the caller's array must outlive the call.
  [[nodiscard]] virtual IPtr<IResultat> GenererAutomatiquementMotDePasseTableau(
      std::span<const uint32_t> ATableauUtilisateurs, uint32_t ANumeroServeurDonneesDuModifiant) = 0;
  // One password is passed for the whole array, so the listed users receive the same initial
  // value; GenererAutomatiquementMotDePasseTableau is the form that takes none from the caller.
  // For users 4, 7 and 9 this is one call and one transaction, against three of each with
  // AffecterMotDePasseInitial.
  [[nodiscard]] virtual IPtr<IResultat> AffecterMotDePasseInitialTableau(std::span<const uint32_t> ATableauUtilisateurs,
                                                                         const TypeMotDePasseOffusque& AMotDePasse,
                                                                         uint32_t ANumeroServeurDonneesDuModifiant) = 0;
  // The definition arrives as raw bytes, so the signature says nothing of their format and the
  // compiler cannot check it. Although it concerns the password, it asks the user administration
  // right and takes no data server number, unlike the assignments above.
  virtual void AffecterDefinitionMotDePasse(uint32_t ANumeroUtilisateur, const std::vector<uint8_t>& AContenu) = 0;
  // One method serves both directions: true deactivates the user and false lifts the deactivation.
  // The flag is negative, so passing an "active" value unchanged would do the opposite of what is
  // meant.
  virtual void GererDesactivation(uint32_t ANumeroUtilisateur, bool ADesactive) = 0;
  // Carries the functions the user is to have, where the next two carry a difference. With
  // functions A and B held, passing C here is meant to leave C, while AjouterFonctions with C is
  // meant to leave A, B and C.
  virtual void ModifierFonctions(uint32_t ANumeroUtilisateur, TypeFonctionsUtilisateur AFonctions) = 0;
  // Spares the caller a read of the current functions before the write; reading, completing the
  // set and calling ModifierFonctions could overwrite a change made in between.
  virtual void AjouterFonctions(uint32_t ANumeroUtilisateur, TypeFonctionsUtilisateur AFonctions) = 0;
  // The counterpart of AjouterFonctions, with an identical signature: the set names the functions
  // to take away, not those to keep.
  virtual void RetirerFonctions(uint32_t ANumeroUtilisateur, TypeFonctionsUtilisateur AFonctions) = 0;
  // Sets a flag of its own, distinct from the functions and from the super-administrator state,
  // which have their own operations. It returns void, so a caller who needs an IResultat has to
  // use the array form, even for one user.
  virtual void ModifierAdminPotentiel(uint32_t ANumeroUtilisateur, bool AAdminPotentiel) = 0;
  // Applies one value to the whole array; users who need different values have to be split over
  // two calls, one with true and one with false. It takes no TypeOptionOperationTableau, unlike
  // the postal address arrays.
  [[nodiscard]] virtual IPtr<IResultat> ModifierTableauAdminPotentiel(std::span<const uint32_t> ATableauUtilisateurs,
                                                                      bool AAdminPotentiel) = 0;
  // The right in the table is the ordinary user administration right, which is not enough by
  // itself: the implementation has to ask for the super-administrator role too. Leaving that out
  // would let a session with the ordinary right promote or demote.
  virtual void ModifierSuperAdministrateur(uint32_t ANumeroUtilisateur, bool ASuperAdministrateur) = 0;
  // The role check of the single form applies here as well, since the table again names just the
  // user administration right. As the flag is shared by the array, promotions and demotions cannot
  // be mixed in one call.
  [[nodiscard]] virtual IPtr<IResultat> ModifierTableauSuperAdministrateur(
      std::span<const uint32_t> ATableauUtilisateurs, bool ASuperAdministrateur) = 0;
  // The caller enciphers the line before the call: the parameter is a TypeChaineChiffree, not a
  // String. The four address lines are separate fields with one operation for each, so replacing a
  // complete address takes several transactions and can be seen half changed between them.
  virtual void ModifierAdresse1(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) = 0;
  // Differs from its three neighbours by the digit in its name alone, so the compiler does not
  // notice a line written to the wrong field.
  virtual void ModifierAdresse2(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) = 0;
  // As for the other lines, there is no array form, while postal code, city, region and country
  // below exist as array forms alone.
  virtual void ModifierAdresse3(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) = 0;
  // Last of the address lines; a further one would need its own method, invocation entry and
  // right.
  virtual void ModifierAdresse4(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) = 0;
  // There is no single-user form, so changing one user means passing an array of one number. The
  // enciphered postal code is the same for the whole array, and AOption tells how the array
  // operation is carried out.
  [[nodiscard]] virtual IPtr<IResultat> ModifierTableauCodePostal(std::span<const uint32_t> ATableauUtilisateurs,
                                                                  const TypeChaineChiffree& ACodePostal,
                                                                  TypeOptionOperationTableau AOption) = 0;
  // Takes the article number of the city, not its name, so the city has to exist as an article of
  // its own. The postal code is not changed along with it and needs its own call.
  [[nodiscard]] virtual IPtr<IResultat> ModifierTableauVille(std::span<const uint32_t> ATableauUtilisateurs,
                                                             uint32_t ANumeroVille,
                                                             TypeOptionOperationTableau AOption) = 0;
  // City, region and country operations have identical parameter types, so a region's number
  // passed to ModifierTableauVille compiles and would be read as a city's number.
  [[nodiscard]] virtual IPtr<IResultat> ModifierTableauRegion(std::span<const uint32_t> ATableauUtilisateurs,
                                                              uint32_t ANumeroRegion,
                                                              TypeOptionOperationTableau AOption) = 0;
  // The country is set independently of the region and city: no parameter links them, so a caller
  // who changes one has to bring the others into line with further calls.
  [[nodiscard]] virtual IPtr<IResultat> ModifierTableauPays(std::span<const uint32_t> ATableauUtilisateurs,
                                                            uint32_t ANumeroPays,
                                                            TypeOptionOperationTableau AOption) = 0;
  // Uses TypeChaineChiffreeSensible where the address lines use TypeChaineChiffree; the distinct
  // type has to be kept in the asynchronous twin too.
  virtual void ModifierEmail(uint32_t ANumeroUtilisateur, const TypeChaineChiffreeSensible& AEmail) = 0;
  // Prefix and number are two fields with two operations, so a new mobile number from another
  // country takes both calls. Both travel as plain String, not in an enciphered type.
  virtual void ModifierIndicatifTelephonePortable(uint32_t ANumeroUtilisateur, const String& AIndicatif) = 0;
  // Holds the number without its prefix, which the operation above carries. It is a string, which
  // keeps leading zeros: "0612" would become 612 as an integer.
  virtual void ModifierNumeroTelephonePortable(uint32_t ANumeroUtilisateur, const String& ANumero) = 0;
  // The landline pair mirrors the mobile pair but has no asynchronous twin.
  virtual void ModifierIndicatifTelephoneFixe(uint32_t ANumeroUtilisateur, const String& AIndicatif) = 0;
  // Has the same types as ModifierNumeroTelephonePortable, so writing a number to the wrong
  // telephone field compiles.
  virtual void ModifierNumeroTelephoneFixe(uint32_t ANumeroUtilisateur, const String& ANumero) = 0;
  // The LDAP identifier is the one external identifier here without an array operation to clear
  // it; CAS, ADFS and SAML each have one.
  virtual void ModifierIdentifiantLDAP(uint32_t ANumeroUtilisateur, const String& AIdentifiant) = 0;
  // The one external identifier that also has an asynchronous twin. The value is a plain String,
  // not a TypeLoginOffusque as the login is.
  virtual void ModifierIdentifiantCAS(uint32_t ANumeroUtilisateur, const String& AIdentifiant) = 0;
  // Returns void, unlike most array operations here, so it gives no IResultat from which a caller
  // could learn which users were not handled.
  virtual void EffacerIdentifiantCASTableau(std::span<const uint32_t> ATableauUtilisateurs) = 0;
  // The CAS, ADFS and SAML identifiers are separate fields: setting one does not take the others
  // as parameters, and a user may need a call for each system in use.
  virtual void ModifierIdentifiantADFS(uint32_t ANumeroUtilisateur, const String& AIdentifiant) = 0;
  // Clears one kind of identifier; removing the three kinds from the same users takes three calls,
  // hence three transactions.
  virtual void EffacerIdentifiantADFSTableau(std::span<const uint32_t> ATableauUtilisateurs) = 0;
  // Follows the pattern of the CAS and ADFS setters, under the same user administration right.
  virtual void ModifierIdentifiantSAML(uint32_t ANumeroUtilisateur, const String& AIdentifiant) = 0;
  // Like its CAS and ADFS counterparts, it takes a non-owning span, which has to stay valid for
  // the duration of the call.
  virtual void EffacerIdentifiantSAMLTableau(std::span<const uint32_t> ATableauUtilisateurs) = 0;
  // Takes no password, so it demands a change without supplying a new value. The table asks the
  // account-security right before it runs, which the array form below does not.
  virtual void ForcerChangementMotPasse(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonneesDuModifiant) = 0;
  // The table lets this call through with kDroitLibre, so an implementation must keep its check of
  // each user. For users 4, 7 and 9, with 7 refused, the answer is a non-null IResultat that
  // reports 7, instead of one refusal of the whole call.
  [[nodiscard]] virtual IPtr<IResultat> ForcerChangementMotPasseTableau(std::span<const uint32_t> ATableauUtilisateurs,
                                                                        uint32_t ANumeroServeurDonneesDuModifiant) = 0;
  // The password leaves through the out parameter, so the caller has to keep what it receives
  // here. It concerns the certificate download, not the login, and therefore asks the user
  // administration right and no data server number.
  virtual void GenererMotDePasseTelechargementCertificat(uint32_t ANumeroUtilisateur,
                                                         TypeMotDePasseOffusque& AMotDePasse) = 0;
  // Undoes GenererMotDePasseTelechargementCertificat and does not touch the user's login password,
  // which EffacerMotDePasse clears.
  virtual void EffacerMotDePasseTelechargementCertificat(uint32_t ANumeroUtilisateur) = 0;
  // An authorisation kept apart from the functions and the administrator flags, so granting those
  // does not set this one.
  virtual void ModifierAutorisationAccesConsoleHebergement(uint32_t ANumeroUtilisateur, bool AAutoriser) = 0;
  // Takes the number alone; to keep the account but stop its use, GererDesactivation is the
  // reversible choice.
  virtual void Supprimer(uint32_t ANumeroUtilisateur) = 0;
  // Answers an IResultat, which the single form cannot, and takes no TypeOptionOperationTableau
  // through which the caller could choose how the array is handled.
  [[nodiscard]] virtual IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauUtilisateurs) = 0;
};
// Each entry pairs a method with its parameter names in the order of the C++ signature, with "out"
// before those that answer. The names are text, so the compiler does not compare them with the
// declaration: CreerEtAffecterAuGroupe lists seven inputs and then "out ANumeroCree", matching its
// eight parameters. Reordering or renaming a parameter above means editing its string here.
QL_SERVICE_INVOCABLE(IServiceUtilisateur,
                     (Creer, "ACivilite, ANom, APrenom, ALogin, AFonctions, out ANumeroCree"),
                     (CreerEtAffecterAuGroupe,
                      "ACivilite, ANom, APrenom, AFonctions, ALogin, ANumeroServeurDonnees, ANumeroGroupe, "
                      "out ANumeroCree"),
                     (CreerPremierSuperAdministrateur, "ANom, APrenom, ALogin, AMotDePasse"),
                     (ModifierCivilite, "ANumeroUtilisateur, ACivilite"),
                     (ModifierNom, "ANumeroUtilisateur, ANom"),
                     (ModifierPrenom, "ANumeroUtilisateur, APrenom"),
                     (ModifierLogin, "ANumeroUtilisateur, ALogin"),
                     (EffacerMotDePasse, "ANumeroUtilisateur, ANumeroServeurDonneesDuModifiant"),
                     (AffecterMotDePasseInitial, "ANumeroUtilisateur, AMotDePasse, ANumeroServeurDonneesDuModifiant"),
                     (AffecterMotDePassePersonnalise,
                      "ANumeroUtilisateur, AMotDePasse, ANumeroServeurDonneesDuModifiant"),
                     (GenererAutomatiquementMotDePasseTableau,
                      "ATableauUtilisateurs, ANumeroServeurDonneesDuModifiant"),
                     (AffecterMotDePasseInitialTableau,
                      "ATableauUtilisateurs, AMotDePasse, ANumeroServeurDonneesDuModifiant"),
                     (AffecterDefinitionMotDePasse, "ANumeroUtilisateur, AContenu"),
                     (GererDesactivation, "ANumeroUtilisateur, ADesactive"),
                     (ModifierFonctions, "ANumeroUtilisateur, AFonctions"),
                     (AjouterFonctions, "ANumeroUtilisateur, AFonctions"),
                     (RetirerFonctions, "ANumeroUtilisateur, AFonctions"),
                     (ModifierAdminPotentiel, "ANumeroUtilisateur, AAdminPotentiel"),
                     (ModifierTableauAdminPotentiel, "ATableauUtilisateurs, AAdminPotentiel"),
                     (ModifierSuperAdministrateur, "ANumeroUtilisateur, ASuperAdministrateur"),
                     (ModifierTableauSuperAdministrateur, "ATableauUtilisateurs, ASuperAdministrateur"),
                     (ModifierAdresse1, "ANumeroUtilisateur, AAdresse"),
                     (ModifierAdresse2, "ANumeroUtilisateur, AAdresse"),
                     (ModifierAdresse3, "ANumeroUtilisateur, AAdresse"),
                     (ModifierAdresse4, "ANumeroUtilisateur, AAdresse"),
                     (ModifierTableauCodePostal, "ATableauUtilisateurs, ACodePostal, AOption"),
                     (ModifierTableauVille, "ATableauUtilisateurs, ANumeroVille, AOption"),
                     (ModifierTableauRegion, "ATableauUtilisateurs, ANumeroRegion, AOption"),
                     (ModifierTableauPays, "ATableauUtilisateurs, ANumeroPays, AOption"),
                     (ModifierEmail, "ANumeroUtilisateur, AEmail"),
                     (ModifierIndicatifTelephonePortable, "ANumeroUtilisateur, AIndicatif"),
                     (ModifierNumeroTelephonePortable, "ANumeroUtilisateur, ANumero"),
                     (ModifierIndicatifTelephoneFixe, "ANumeroUtilisateur, AIndicatif"),
                     (ModifierNumeroTelephoneFixe, "ANumeroUtilisateur, ANumero"),
                     (ModifierIdentifiantLDAP, "ANumeroUtilisateur, AIdentifiant"),
                     (ModifierIdentifiantCAS, "ANumeroUtilisateur, AIdentifiant"),
                     (EffacerIdentifiantCASTableau, "ATableauUtilisateurs"),
                     (ModifierIdentifiantADFS, "ANumeroUtilisateur, AIdentifiant"),
                     (EffacerIdentifiantADFSTableau, "ATableauUtilisateurs"),
                     (ModifierIdentifiantSAML, "ANumeroUtilisateur, AIdentifiant"),
                     (EffacerIdentifiantSAMLTableau, "ATableauUtilisateurs"),
                     (ForcerChangementMotPasse, "ANumeroUtilisateur, ANumeroServeurDonneesDuModifiant"),
                     (ForcerChangementMotPasseTableau, "ATableauUtilisateurs, ANumeroServeurDonneesDuModifiant"),
                     (GenererMotDePasseTelechargementCertificat, "ANumeroUtilisateur, out AMotDePasse"),
                     (EffacerMotDePasseTelechargementCertificat, "ANumeroUtilisateur"),
                     (ModifierAutorisationAccesConsoleHebergement, "ANumeroUtilisateur, AAutoriser"),
                     (Supprimer, "ANumeroUtilisateur"),
                     (SupprimerTableau, "ATableauUtilisateurs"))
// The right of each operation, checked before it runs; whether the session's account-security right covers that user
// (its own account, that data server) is the method's own check; the array of ForcerChangementMotPasseTableau asks it
// of each user, each refusal reported in the result; creating or demoting a super administrator asks the super-
// administrator role in the method.
QL_DROITS_SERVICE_INVOCABLE(IServiceUtilisateur,
                            (Creer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (CreerEtAffecterAuGroupe, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (CreerPremierSuperAdministrateur,
                             TDroitOperation{.Niveau = kNiveauSession,
                                             .Capacite = TypeCapaciteAdministrationServeur::CreerPremierSuperAdministrateur,
                                             .DroitSession = IDroitAdministrationServeur::IID}),
                            (ModifierCivilite, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierNom, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierPrenom, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierLogin, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (EffacerMotDePasse, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (AffecterMotDePasseInitial, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (AffecterMotDePassePersonnalise, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (GenererAutomatiquementMotDePasseTableau, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (AffecterMotDePasseInitialTableau, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (AffecterDefinitionMotDePasse, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (GererDesactivation, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierFonctions, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (AjouterFonctions, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (RetirerFonctions, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierAdminPotentiel, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierTableauAdminPotentiel, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierSuperAdministrateur, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierTableauSuperAdministrateur, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierAdresse1, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierAdresse2, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierAdresse3, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierAdresse4, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierTableauCodePostal, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierTableauVille, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierTableauRegion, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierTableauPays, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierEmail, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierIndicatifTelephonePortable, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierNumeroTelephonePortable, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierIndicatifTelephoneFixe, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierNumeroTelephoneFixe, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierIdentifiantLDAP, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierIdentifiantCAS, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (EffacerIdentifiantCASTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierIdentifiantADFS, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (EffacerIdentifiantADFSTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierIdentifiantSAML, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (EffacerIdentifiantSAMLTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ForcerChangementMotPasse, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (ForcerChangementMotPasseTableau, kDroitLibre),
                            (GenererMotDePasseTelechargementCertificat,
                             DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (EffacerMotDePasseTelechargementCertificat,
                             DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierAutorisationAccesConsoleHebergement,
                             DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (Supprimer, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (SupprimerTableau, DroitDeSession<IDroitAdministrationUtilisateurs>()))

// The asynchronous twins of operations of IServiceUtilisateur, with their
// parameters and no result.
struct IServiceUtilisateurAsync : virtual IInterface {
  // A separate identifier, because this is a distinct interface that does not derive from
  // IServiceUtilisateur; holding one of them does not give the other.
  static constexpr TGUID IID = QL_GUID("{BB6A7F2C-26C3-4701-9216-A105E72CA725}");

  // As the method returns void and has no out parameter, the caller learns nothing of the outcome
  // from it; the synchronous form is the one to use when the next step depends on the new
  // password.
  virtual void AffecterMotDePasseInitial(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                                         uint32_t ANumeroServeurDonneesDuModifiant) = 0;
  // Asks the same account-security right as its synchronous form, so choosing this interface does
  // not loosen what is required.
  virtual void AffecterMotDePassePersonnalise(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                                              uint32_t ANumeroServeurDonneesDuModifiant) = 0;
  // Two asynchronous calls for one user have no result to wait on through this contract, so a
  // caller who needs them in a given order should use the synchronous form.
  virtual void ModifierEmail(uint32_t ANumeroUtilisateur, const TypeChaineChiffreeSensible& AEmail) = 0;
  // Has a twin here for the mobile prefix, while the landline prefix can be changed through the
  // synchronous contract alone.
  virtual void ModifierIndicatifTelephonePortable(uint32_t ANumeroUtilisateur, const String& AIndicatif) = 0;
  // Changes the number without the prefix; a caller who changes both makes two calls, and neither
  // tells when it has finished.
  virtual void ModifierNumeroTelephonePortable(uint32_t ANumeroUtilisateur, const String& ANumero) = 0;
  // Sets the identifier for one user; clearing it for an array remains with
  // EffacerIdentifiantCASTableau in the synchronous contract.
  virtual void ModifierIdentifiantCAS(uint32_t ANumeroUtilisateur, const String& AIdentifiant) = 0;
};
// The strings repeat those of the synchronous list for the same six methods, and none contains
// "out", in keeping with a contract that answers nothing. An operation that has to return a value
// therefore does not belong here.
QL_SERVICE_INVOCABLE(IServiceUtilisateurAsync,
                     (AffecterMotDePasseInitial, "ANumeroUtilisateur, AMotDePasse, ANumeroServeurDonneesDuModifiant"),
                     (AffecterMotDePassePersonnalise,
                      "ANumeroUtilisateur, AMotDePasse, ANumeroServeurDonneesDuModifiant"),
                     (ModifierEmail, "ANumeroUtilisateur, AEmail"),
                     (ModifierIndicatifTelephonePortable, "ANumeroUtilisateur, AIndicatif"),
                     (ModifierNumeroTelephonePortable, "ANumeroUtilisateur, ANumero"),
                     (ModifierIdentifiantCAS, "ANumeroUtilisateur, AIdentifiant"))
// The right of each operation, checked before it runs; whether the account-security right covers that user is the
// method's own check.
QL_DROITS_SERVICE_INVOCABLE(IServiceUtilisateurAsync,
                            (AffecterMotDePasseInitial, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (AffecterMotDePassePersonnalise, DroitDeSession<IDroitGestionSecuriteUTI>()),
                            (ModifierEmail, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierIndicatifTelephonePortable, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierNumeroTelephonePortable, DroitDeSession<IDroitAdministrationUtilisateurs>()),
                            (ModifierIdentifiantCAS, DroitDeSession<IDroitAdministrationUtilisateurs>()))

}  // namespace ql
