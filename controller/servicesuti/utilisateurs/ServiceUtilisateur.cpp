/*
 * Creates, edits, deactivates and deletes the records of the user table, each public method
 * running its body inside an Operation tied to a method of IServiceUtilisateur. Edits read the
 * whole record, change their fields and write it back. The methods that change the functions of an
 * existing user, one at a time or by array, end in AppliquerFonctions, which holds the rules on
 * the super-administrator role. Both ways of creating share VerifierCreation, while deletion first
 * removes the dependent records through sibling services in one transaction. A refusal is an
 * exception, thrown before the user's own record is written.
 */
#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"

#include <algorithm>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/contrats/I_ServicesFamillesLieuxBU.h"
#include "controller/baseutilisateurs/contrats/I_ServicesGroupesAffectations.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/expediteurs/I_ServicesExpediteurs.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/logins/InstanciateurQuiApplication.h"
#include "controller/logins/QuiUTI.h"
#include "controller/servicesuti/groupes/ServiceAffectationUtilisateur.h"
#include "data/resultats/OperationTableau.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"

namespace ql {

namespace {

// Marked noreturn because callers use it as a guard: the code after such a call relies on the
// refused condition being false.
[[noreturn]] void LeverServiceUtilisateur(const TResourceString& AMessage) {
  throw Exception(ChargerChaineRessource(AMessage));
}

// Whether the login's clear value is empty (never set counts as empty); the
// clear copy is wiped before it is freed.
bool ServiceUtilisateurLoginVide(const TypeLoginOffusque& ALogin) {
  // A login never set returns here, before GetValeur is asked for a value.
  if (!ALogin.EstDefinie()) return true;
  String clair = ALogin.GetValeur();
  // Emptiness is read before the wipe, since clair no longer says anything about the login
  // afterwards.
  const bool vide = clair.empty();
  EffacerTamponSecret(clair);
  return vide;
}

// The sibling's array result: an error in it ends the step like an
// exception would.
void ServiceUtilisateurVerifierResultat(const IPtr<IResultat>& AResultat) {
  // A null result counts as success. Needed after the array calls of siblings, which report a
  // failure in the returned object: left unread, that failure would let the caller carry on.
  if (AResultat && AResultat->EstErreur()) AResultat->CreerException()->Lever();
}

}  // namespace

// The table pointer is dereferenced without a test, so the base must hold a TXiUtilisateur table
// before this is called. The reference is not const, which lets the const checks and the writing
// methods share this one access.
TXiUtilisateur& TServiceUtilisateur::Utilisateurs() const { return *GetBaseUTI()->GetTable<TXiUtilisateur>(); }

// Pairs parameter names with the table whose record numbers they carry. The names are plain
// strings, so the compiler does not notice when a parameter is renamed on one side only. The
// ".Elements" entry covers the numbers inside the array, and the two server parameters point to
// one table.
void TServiceUtilisateur::DeclarerProxies() {
  TBaseXiUTI& base = *GetBaseUTI();
  TXiUtilisateur* utilisateurs = &Utilisateurs();
  TXiServeurDonnees* serveurs = base.GetTable<TXiServeurDonnees>();
  DeclarerServiceUTI<IServiceUtilisateur>({
      {u"ANumeroCree", utilisateurs},
      {u"ANumeroUtilisateur", utilisateurs},
      {u"ATableauUtilisateurs.Elements", utilisateurs},
      {u"ANumeroServeurDonnees", serveurs},
      {u"ANumeroServeurDonneesDuModifiant", serveurs},
      {u"ANumeroGroupe", base.GetTable<TXiGroupeUtilisateurs>()},
      {u"ANumeroVille", base.GetTable<TXiVilleBU>()},
      {u"ANumeroRegion", base.GetTable<TXiRegionBU>()},
      {u"ANumeroPays", base.GetTable<TXiPaysBU>()},
  });
}

// ---- The super-administrator role

void TServiceUtilisateur::VerifierRoleSuperAdministrateur() const {
  // Without a session, or with a session that has no identity, qui stays null and the check below
  // is given false.
  const IPtr<ISessionUtilisateur> session = GetSessionCourante();
  TQui* qui = session ? session->GetQui() : nullptr;
  // The application's own session is recognised as its filler recognises it.
  const bool application = dynamic_cast<TQuiApplication*>(qui) != nullptr;
  // The null test comes first because EstSuperAdministrateur is called through qui. The
  // application's own session passes without holding the role.
  VerifierDroit(qui != nullptr && (application || qui->EstSuperAdministrateur()));
}

// ---- Creation

void TServiceUtilisateur::VerifierLoginDisponible(const TypeLoginOffusque& ALogin, uint32_t ANumeroExclu) const {
  // Looked up as the unique login index compares, so that every login the
  // table would refuse is named here first.
  TypeLoginOffusque cle = ALogin.Dupliquer();
  // The mode is set on a duplicate, so the caller's login keeps its own way of comparing. With
  // case and accents ignored, "elodie" finds the holder of "Élodie".
  cle.ModeComparaison = TCompareOptions{coIgnoreCase, coIgnoreNonSpace};
  const uint32_t titulaire = Utilisateurs().ChercherNumeroParLogin(cle);
  // 0 means that nobody holds the login. ANumeroExclu lets a user keep its own login: holder 12
  // with 12 excluded returns, holder 12 with 15 excluded throws. A creation passes 0, which
  // excludes nobody.
  if (titulaire == 0 || titulaire == ANumeroExclu) return;
  // The clear login is needed just long enough to build the message and is wiped before the throw
  // leaves the function. The message itself still contains it.
  String clair = ALogin.GetValeur();
  String message = Format(ServiceUtilisateur_RS_IdentifiantDejaUtilise_S, clair);
  EffacerTamponSecret(clair);
  throw Exception(std::move(message));
}

// Runs the checks shared by both ways of creating and writes nothing; the first rule broken
// decides the message. The return value tells whether the user holds FU_SPRHistorique, which
// CreerUtilisateur needs to decide on an initial password.
bool TServiceUtilisateur::VerifierCreation(const String& ANom, const TypeLoginOffusque& ALogin,
                                           TypeFonctionsUtilisateur AFonctions) const {
  if (AFonctions.EstVide()) LeverServiceUtilisateur(ServiceUtilisateur_RS_AucuneFonction);
  const bool historique = AFonctions.Contient(FU_SPRHistorique);
  // One user at most may be created with FU_SPRHistorique: the creation is refused as soon as the
  // table finds a holder.
  if (historique && Utilisateurs().ChercherPremierAvecFonction(FU_SPRHistorique) != 0)
    LeverServiceUtilisateur(ServiceUtilisateur_RS_UtilisateurUniqueExistant);
  if (ANom.empty()) LeverServiceUtilisateur(ServiceUtilisateur_RS_NomObligatoire);
  // Tested before the lookup, so an empty login gets its own message and is never searched for.
  if (ServiceUtilisateurLoginVide(ALogin)) LeverServiceUtilisateur(ServiceUtilisateur_RS_LoginVide);
  VerifierLoginDisponible(ALogin, 0);
  return historique;
}

// Opens no Operation and does not check the super-administrator role itself; Creer does both
// before calling it. A new caller must do the same.
uint32_t TServiceUtilisateur::CreerUtilisateur(const String& ACivilite, const String& ANom, const String& APrenom,
                                               const TypeLoginOffusque& ALogin, TypeFonctionsUtilisateur AFonctions) {
  TXiUtilisateur& utilisateurs = Utilisateurs();
  const bool historique = VerifierCreation(ANom, ALogin, AFonctions);
  // Starting from NouveauContenu gives the fields not assigned below the values of a new record.
  TypeUtilisateur utilisateur = utilisateurs.NouveauContenu();
  utilisateur.Civilite = ACivilite;
  utilisateur.Nom = ANom;
  utilisateur.Prenom = APrenom;
  utilisateur.SecretAuthentification.SurNouvelUtilisateur(ALogin);
  // A user with FU_SPRHistorique gets no initial password; the others get one generated under the
  // password policy.
  if (!historique) utilisateur.SecretAuthentification.AffecterMotDePasseInitial(GenererMotDePasseSelonPolitique());
  // Exactly the functions asked: FU_SuperAdministrateur brings nothing here.
  utilisateur.FonctionsUtilisateur = AFonctions;
  const uint32_t numero = utilisateurs.CreerArticle(utilisateur);
  // Signalled after the write, so a creation that throws asks for no synchronisation.
  SignalerBesoinSynchro(GOSBP_Utilisateur);
  return numero;
}

void TServiceUtilisateur::Creer(const String& ACivilite, const String& ANom, const String& APrenom,
                                const TypeLoginOffusque& ALogin, TypeFonctionsUtilisateur AFonctions,
                                uint32_t& ANumeroCree) {
  Operation<&IServiceUtilisateur::Creer>({}, [&] {
    // Granting this function asks for the role on top of the operation, and the check comes before
    // anything is written.
    if (AFonctions.Contient(FU_SuperAdministrateur)) VerifierRoleSuperAdministrateur();
    ANumeroCree = CreerUtilisateur(ACivilite, ANom, APrenom, ALogin, AFonctions);
  });
}

void TServiceUtilisateur::CreerAvecContenu(const TypeUtilisateur& AContenu, uint32_t& ANumeroCree) {
  // Runs as the operation Creer, so both entry points are governed by the same interface method.
  Operation<&IServiceUtilisateur::Creer>({}, [&] {
    if (AContenu.FonctionsUtilisateur.Contient(FU_SuperAdministrateur)) VerifierRoleSuperAdministrateur();
    // The returned flag is dropped because it only serves to choose whether a password is
    // generated, and none is generated here.
    static_cast<void>(
        VerifierCreation(AContenu.Nom, AContenu.SecretAuthentification.Login, AContenu.FonctionsUtilisateur));
    // The content is written as received, including its authentication secret; unlike in
    // CreerUtilisateur, nothing is filled in or replaced.
    ANumeroCree = Utilisateurs().CreerArticle(AContenu);
    SignalerBesoinSynchro(GOSBP_Utilisateur);
  });
}

void TServiceUtilisateur::CreerEtAffecterAuGroupe(const String& ACivilite, const String& ANom, const String& APrenom,
                                                  TypeFonctionsUtilisateur AFonctions, const TypeLoginOffusque& ALogin,
                                                  uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe,
                                                  uint32_t& ANumeroCree) {
  // The transaction ties the two steps together: if the assignment to the group throws, the user
  // just created is rolled back too.
  Operation<&IServiceUtilisateur::CreerEtAffecterAuGroupe>({.Transaction = true}, [&] {
    uint32_t numero = 0;
    Creer(ACivilite, ANom, APrenom, ALogin, AFonctions, numero);
    // Receives the number of the new assignment, which the caller is not given.
    uint32_t affectation = 0;
    GetServiceBaseUTI<IServiceAffectationUtilisateur>(*GetBaseUTI())
        ->AffecterUtilisateurAuGroupe(ANumeroServeurDonnees, numero, ANumeroGroupe, affectation);
    // Handed over once both steps have succeeded, so a failure does not leave the caller with the
    // number of a user that was rolled back.
    ANumeroCree = numero;
  });
}

// ---- Names

void TServiceUtilisateur::ModifierCivilite(uint32_t ANumeroUtilisateur, const String& ACivilite) {
  // The need for synchronisation is declared in the options of the operation, so the body does not
  // call SignalerBesoinSynchro.
  Operation<&IServiceUtilisateur::ModifierCivilite>({.Besoins = {GOSBP_Utilisateur}}, [&] {
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
    utilisateur.Civilite = ACivilite;
    Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
  });
}

void TServiceUtilisateur::ModifierNom(uint32_t ANumeroUtilisateur, const String& ANom) {
  Operation<&IServiceUtilisateur::ModifierNom>({.Besoins = {GOSBP_Utilisateur}}, [&] {
    // Same rule as at creation: a user always has a last name. It is checked before the record is
    // read.
    if (ANom.empty()) LeverServiceUtilisateur(ServiceUtilisateur_RS_NomObligatoire);
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
    utilisateur.Nom = ANom;
    Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
  });
}

void TServiceUtilisateur::ModifierPrenom(uint32_t ANumeroUtilisateur, const String& APrenom) {
  // An empty first name is accepted, here as at creation.
  Operation<&IServiceUtilisateur::ModifierPrenom>({.Besoins = {GOSBP_Utilisateur}}, [&] {
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
    utilisateur.Prenom = APrenom;
    Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
  });
}

// ---- Functions

void TServiceUtilisateur::AppliquerFonctions(uint32_t ANumeroUtilisateur, TypeUtilisateur AUtilisateur,
                                             TypeFonctionsUtilisateur AFonctions) {
  // The earlier functions are kept because several rules below depend on what is gained or lost,
  // not on the new set alone.
  const TypeFonctionsUtilisateur avant = AUtilisateur.FonctionsUtilisateur;
  // The functions of such a user are frozen: even a request for the very same set is refused.
  if (avant.Contient(FU_SPRHistorique)) LeverServiceUtilisateur(ServiceUtilisateur_RS_FonctionNonModifiable);
  // Also catches a removal that takes away the last function, since RetirerFonctions passes what
  // is left.
  if (AFonctions.EstVide()) LeverServiceUtilisateur(ServiceUtilisateur_RS_FonctionObligatoire);
  const bool superAdministrateur = AFonctions.Contient(FU_SuperAdministrateur);
  const bool etaitSuperAdministrateur = avant.Contient(FU_SuperAdministrateur);
  // The role implies FU_AdminBasePotentiel. Removing that function from a super administrator who
  // holds both therefore has no effect: the set arrives with the role alone and the function is
  // put back.
  if (superAdministrateur) AFonctions.Inclure(FU_AdminBasePotentiel);
  // Asked when the role is gained or lost. Other changes to a super administrator's functions do
  // not need it.
  if (superAdministrateur != etaitSuperAdministrateur) VerifierRoleSuperAdministrateur();

  const TXiAffectationUtilisateur& affectations = *GetBaseUTI()->GetTable<TXiAffectationUtilisateur>();
  // A user with a modification, restricted modification or consultation authorisation cannot
  // become super administrator. GA_Admin is not in the list, so administration assignments are no
  // obstacle.
  if (superAdministrateur && !etaitSuperAdministrateur &&
      affectations.AUneAutorisationParmi(ANumeroUtilisateur, {GA_Modif, GA_ModifRestreinte, GA_Consult}))
    LeverServiceUtilisateur(ServiceUtilisateur_RS_SuperAdministrateurHorsAdministration);
  // Keeps a valid super administrator in the base: losing the role is refused when the count made
  // for this user's number is 0.
  if (etaitSuperAdministrateur && !superAdministrateur &&
      Utilisateurs().CompterSuperAdministrateursValides(ANumeroUtilisateur) == 0)
    LeverServiceUtilisateur(ServiceUtilisateur_RS_ConserverSuperAdministrateur);
  // Applies when the base has this option set and the function is really being lost: a user with a
  // GA_Admin assignment must then keep FU_AdminBasePotentiel. With the bit clear, the loss is
  // accepted.
  if ((GetBaseUTI()->GetOptions2() & kOptionBaseUTIAdministrateursPotentielsSeuls) != 0 &&
      !AFonctions.Contient(FU_AdminBasePotentiel) && avant.Contient(FU_AdminBasePotentiel) &&
      affectations.AUneAutorisationParmi(ANumeroUtilisateur, {GA_Admin}))
    LeverServiceUtilisateur(ServiceUtilisateur_RS_AdministrateurDeBase);

  // Reached when every rule above has passed, so a refusal leaves the record untouched.
  // AUtilisateur is a copy, and its other fields are written back as the caller read them.
  AUtilisateur.FonctionsUtilisateur = AFonctions;
  Utilisateurs().ModifierArticle(ANumeroUtilisateur, AUtilisateur);
  SignalerBesoinSynchro(GOSBP_Utilisateur);
}

void TServiceUtilisateur::ModifierFonctions(uint32_t ANumeroUtilisateur, TypeFonctionsUtilisateur AFonctions) {
  Operation<&IServiceUtilisateur::ModifierFonctions>({}, [&] {
    // Replaces the whole set: a function held before and missing from AFonctions is lost.
    AppliquerFonctions(ANumeroUtilisateur, Utilisateurs().GetArticle(ANumeroUtilisateur), AFonctions);
  });
}

void TServiceUtilisateur::AjouterFonctions(uint32_t ANumeroUtilisateur, TypeFonctionsUtilisateur AFonctions) {
  Operation<&IServiceUtilisateur::AjouterFonctions>({}, [&] {
    const TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
    TypeFonctionsUtilisateur fonctions = utilisateur.FonctionsUtilisateur;
    // Union of the two sets, for example 1 | 4 = 5. The operands are promoted to int, hence the
    // cast back to eight bits. A function already held changes nothing.
    fonctions.Bits = static_cast<uint8_t>(fonctions.Bits | AFonctions.Bits);
    AppliquerFonctions(ANumeroUtilisateur, utilisateur, fonctions);
  });
}

void TServiceUtilisateur::RetirerFonctions(uint32_t ANumeroUtilisateur, TypeFonctionsUtilisateur AFonctions) {
  Operation<&IServiceUtilisateur::RetirerFonctions>({}, [&] {
    const TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
    TypeFonctionsUtilisateur fonctions = utilisateur.FonctionsUtilisateur;
    // Clears the given bits, for example 5 & ~4 = 1. Removing a function the user does not hold
    // changes nothing, while removing the last one gives 0, which AppliquerFonctions refuses.
    fonctions.Bits = static_cast<uint8_t>(fonctions.Bits & ~AFonctions.Bits);
    AppliquerFonctions(ANumeroUtilisateur, utilisateur, fonctions);
  });
}

void TServiceUtilisateur::ModifierAdminPotentiel(uint32_t ANumeroUtilisateur, bool AAdminPotentiel) {
  Operation<&IServiceUtilisateur::ModifierAdminPotentiel>({}, [&] {
    // Both branches end in AppliquerFonctions, so setting this one function can still be refused
    // by its rules.
    if (AAdminPotentiel) {
      AjouterFonctions(ANumeroUtilisateur, {FU_AdminBasePotentiel});
    } else {
      RetirerFonctions(ANumeroUtilisateur, {FU_AdminBasePotentiel});
    }
  });
}

IPtr<IResultat> TServiceUtilisateur::ModifierTableauAdminPotentiel(std::span<const uint32_t> ATableauUtilisateurs,
                                                                   bool AAdminPotentiel) {
  return Operation<&IServiceUtilisateur::ModifierTableauAdminPotentiel>({}, [&] {
    // Each number goes through the single-user method with its full checks. OOT_ContinuerSiErreur
    // lets the remaining users be handled when one is refused, so callers must read the result to
    // learn which changes were made.
    return ExecuterOperationTableau(ATableauUtilisateurs, OOT_ContinuerSiErreur,
                                    TypeGenreResultatTableauPartiel::Modification, &Utilisateurs(),
                                    [&](uint32_t ANumero) { ModifierAdminPotentiel(ANumero, AAdminPotentiel); });
  });
}

void TServiceUtilisateur::ModifierSuperAdministrateur(uint32_t ANumeroUtilisateur, bool ASuperAdministrateur) {
  Operation<&IServiceUtilisateur::ModifierSuperAdministrateur>({}, [&] {
    if (ASuperAdministrateur) {
      // AppliquerFonctions would add FU_AdminBasePotentiel by itself; naming it here makes the
      // resulting set explicit.
      AjouterFonctions(ANumeroUtilisateur, {FU_AdminBasePotentiel, FU_SuperAdministrateur});
    } else {
      // The potential administrator's function stays.
      RetirerFonctions(ANumeroUtilisateur, {FU_SuperAdministrateur});
    }
  });
}

IPtr<IResultat> TServiceUtilisateur::ModifierTableauSuperAdministrateur(std::span<const uint32_t> ATableauUtilisateurs,
                                                                        bool ASuperAdministrateur) {
  return Operation<&IServiceUtilisateur::ModifierTableauSuperAdministrateur>({}, [&] {
    // Users are checked one by one against the base as already changed. If 4 and 9 are the last
    // two valid super administrators and both are to lose the role, 4 loses it and 9 is then
    // refused.
    return ExecuterOperationTableau(
        ATableauUtilisateurs, OOT_ContinuerSiErreur, TypeGenreResultatTableauPartiel::Modification, &Utilisateurs(),
        [&](uint32_t ANumero) { ModifierSuperAdministrateur(ANumero, ASuperAdministrateur); });
  });
}

// ---- Deactivation

void TServiceUtilisateur::GererDesactivation(uint32_t ANumeroUtilisateur, bool ADesactive) {
  Operation<&IServiceUtilisateur::GererDesactivation>({}, [&] {
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
    const IPtr<ISessionUtilisateur> session = GetSessionCourante();
    // Casting a null pointer gives null, so a missing session and an identity that is not a
    // TQuiUTI both skip the test on one's own account.
    auto* qui = dynamic_cast<TQuiUTI*>(session ? session->GetQui() : nullptr);
    // ADesactive is not looked at, so users can neither deactivate nor reactivate their own
    // account.
    if (qui != nullptr && qui->GetNumeroUtilisateur() == ANumeroUtilisateur)
      LeverServiceUtilisateur(ServiceUtilisateur_RS_DesactivationPropreCompte);
    const bool superAdministrateur = TXiUtilisateur::EstSuperAdministrateur(utilisateur);
    // The role is asked to deactivate a super administrator, not to reactivate one.
    if (ADesactive && superAdministrateur) VerifierRoleSuperAdministrateur();
    // The last valid super administrator cannot be deactivated. One whose connection is already
    // forbidden skips this test, since deactivating it again takes no valid one away.
    if (ADesactive && superAdministrateur && !TXiUtilisateur::EstConnexionInterdite(utilisateur) &&
        Utilisateurs().CompterSuperAdministrateursValides(ANumeroUtilisateur) == 0)
      LeverServiceUtilisateur(ServiceUtilisateur_RS_DesactivationDernierSuperAdministrateur);
    TXiUtilisateur::DefinirConnexionInterdite(utilisateur, ADesactive);
    Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
  });
}

// ---- Deletion

void TServiceUtilisateur::Supprimer(uint32_t ANumeroUtilisateur) {
  Operation<&IServiceUtilisateur::Supprimer>({}, [&] {
    TXiUtilisateur& utilisateurs = Utilisateurs();
    // Both checks come before the transaction, so a refusal here has deleted nothing.
    VerifierArticleSupprimable(utilisateurs, ANumeroUtilisateur);
    if (utilisateurs.EstSuperAdministrateurParNumero(ANumeroUtilisateur)) VerifierRoleSuperAdministrateur();
    TBaseXiUTI& base = *GetBaseUTI();
    // Dependent records go first and the user last, all in one transaction: a failure at any step
    // brings back what the earlier steps removed.
    ExecuterEnTransaction([&] {
      // A sibling is called only when it has something to delete: an empty
      // call would still ask for its own right.
      const std::vector<uint32_t> sources =
          base.GetTable<TXiSourceConnexionConnue>()->GetNumerosParUtilisateur(ANumeroUtilisateur);
      if (!sources.empty()) {
        const auto service = GetServiceBaseUTI<IServiceGestionDoubleAuthentification>(base);
        // The numbers were collected in a vector beforehand, so the deletions do not disturb the
        // list being walked. The loops below work the same way.
        for (const uint32_t source : sources) service->SupprimerSourceConnexionConnue(source);
      }
      const std::vector<uint32_t> affectations =
          base.GetTable<TXiAffectationUtilisateur>()->GetNumerosParUtilisateur(ANumeroUtilisateur);
      if (!affectations.empty()) {
        const auto service = GetServiceBaseUTI<IServiceAffectationUtilisateur>(base);
        for (const uint32_t affectation : affectations) service->Supprimer(affectation);
      }
      const std::vector<uint32_t> modeles =
          base.GetTable<TXiModeleAffectationUtilisateur>()->GetNumerosParUtilisateur(ANumeroUtilisateur);
      if (!modeles.empty()) {
        const auto service = GetServiceBaseUTI<IServiceModeleAffectationUtilisateur>(base);
        for (const uint32_t modele : modeles) service->Supprimer(modele);
      }
      const std::vector<uint32_t> identifiants =
          base.GetTable<TXiIdSourceIdentifiant>()->GetNumerosParUtilisateur(ANumeroUtilisateur);
      if (!identifiants.empty()) {
        const auto service = GetServiceBaseUTI<IServiceIdSourceIdentifiant>(base);
        for (const uint32_t identifiant : identifiants) service->Supprimer(identifiant);
      }
      // The kind GFBU_Utilisateur goes with the number, as a relation can also concern elements of
      // other kinds.
      const std::vector<uint32_t> relations =
          base.GetTable<TXiRelationFamilleBU>()->GetRelationsElement(GFBU_Utilisateur, ANumeroUtilisateur);
      if (!relations.empty()) {
        // The array deletion returns its errors instead of throwing them. Turning them into an
        // exception is what makes the surrounding transaction roll back; without it the user would
        // be deleted despite the failure.
        ServiceUtilisateurVerifierResultat(
            GetServiceBaseUTI<IServiceRelationFamilleBU>(base)->SupprimerTableau(relations, OOT_AnnulerSiErreur));
      }
      const std::vector<uint32_t> informations =
          base.GetTable<TXiInformationsExpediteur>()->GetNumerosParUtilisateur(ANumeroUtilisateur, GU_BaseUti);
      if (!informations.empty()) {
        ServiceUtilisateurVerifierResultat(GetServiceBaseUTI<IServiceInformationsExpediteur>(base)->SupprimerTableau(
            informations, OOT_AnnulerSiErreur));
      }
      const std::vector<uint32_t> cibles =
          base.GetTable<TXiCibleNotificationApplicative>()->GetNumerosParUtilisateur(ANumeroUtilisateur);
      if (!cibles.empty()) {
        ServiceUtilisateurVerifierResultat(
            GetServiceBaseUTI<IServiceNotificationApplicative>(base)->SupprimerTableauCible(cibles,
                                                                                           OOT_AnnulerSiErreur));
      }
      // Read once the targets are gone, each notification once.
      std::vector<uint32_t> notifications =
          base.GetTable<TXiContexteNotificationApplicative>()->GetNotificationsDeUtilisateur(ANumeroUtilisateur);
      // std::unique drops neighbouring duplicates only, hence the sort: {7, 3, 7} becomes {3, 7,
      // 7}, then {3, 7}. Otherwise notification 7 would be submitted twice to a deletion that
      // cancels on error.
      std::sort(notifications.begin(), notifications.end());
      notifications.erase(std::unique(notifications.begin(), notifications.end()), notifications.end());
      if (!notifications.empty()) {
        ServiceUtilisateurVerifierResultat(
            GetServiceBaseUTI<IServiceNotificationApplicative>(base)->SupprimerTableau(notifications,
                                                                                      OOT_AnnulerSiErreur));
      }
      static_cast<void>(utilisateurs.GetArticle(ANumeroUtilisateur));  // raises once the user is gone
      // Comes last, once the dependent records collected above no longer refer to the user.
      utilisateurs.SupprimerArticle(ANumeroUtilisateur);
      SignalerBesoinSynchro(GOSBP_Utilisateur);
    });
  });
}

IPtr<IResultat> TServiceUtilisateur::SupprimerTableau(std::span<const uint32_t> ATableauUtilisateurs) {
  return Operation<&IServiceUtilisateur::SupprimerTableau>({}, [&] {
    // Each user is deleted in the transaction of its own Supprimer call: one that fails keeps all
    // its records, and the others in the array are still deleted.
    return ExecuterOperationTableau(ATableauUtilisateurs, OOT_ContinuerSiErreur,
                                    TypeGenreResultatTableauPartiel::Suppression, &Utilisateurs(),
                                    [&](uint32_t ANumero) { Supprimer(ANumero); });
  });
}

}  // namespace ql
