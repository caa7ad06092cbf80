// The assignment service on a real user base: one record per (data server,
// user), the membership rule, the rights it asks, its array operations and
// the resynchronisation it announces.
#include "controller/servicesuti/groupes/ServiceAffectationUtilisateur.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "controller/logins/DroitsAdministratifsUTI.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/logins/QuiUTI.h"
#include "data/resultats/I_ResultatOperationTableau.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableau.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/groupes/AffectationsDeTest.h"

namespace ql::test_ServiceAffectationUtilisateur {
namespace {

using test::TAppelsBesoins;
using test::TDroitGestionServeurDeTest;

// The three sets nest: kPotentiel adds one function to kSimple and kSuperAdministrateur adds one
// to kPotentiel. A super administrator built from them is therefore also a potential
// administrator, so when he is refused a group the cause is the super administrator's own rule and
// not the lack of FU_AdminBasePotentiel.
const TypeFonctionsUtilisateur kSimple{FU_UtilisateurBase};
const TypeFonctionsUtilisateur kPotentiel{FU_UtilisateurBase, FU_AdminBasePotentiel};
const TypeFonctionsUtilisateur kSuperAdministrateur{FU_UtilisateurBase, FU_AdminBasePotentiel, FU_SuperAdministrateur};
// These texts are compared in full with what MessageLeve returns, down to the spaces and
// exclamation marks. A change of wording in the service has to be repeated here.
const char16_t kNonAdministrateur[] = u"Utilisateur non administrateur !!!";
const char16_t kSuperAdministrateurHorsAdministration[] =
    u"Un SuperAdministrateur ne peut appartenir qu'à un groupe d'administration !!!";
const char16_t kDroitsInsuffisants[] = u"Droits insuffisants";

// A data server, one group of each kind, under the application's right.
class ServiceAffectationUtilisateur : public ::testing::Test {
 protected:
  // The member initialisers below run before this body, so the data server and the five groups are
  // created through the bench while no session is open yet. The session opened here holds the
  // application's right, which lets the tests prepare their assignments before some of them
  // replace it.
  explicit ServiceAffectationUtilisateur(uint8_t AOptions2 = kOptionBaseUTIAdministrateursPotentielsSeuls)
      : Banc(AOptions2) {
    Banc.OuvrirSession(Creer<TDroitGestionServeurApplication>());
  }

  // Zero for AServeur stands for the fixture's own server, so this helper cannot be used to pass a
  // server number of 0 to the service. The number comes back through the service's output
  // parameter. It starts at 0, which lets a test see that nothing was written to it.
  uint32_t Affecter(uint32_t AUtilisateur, uint32_t AGroupe, uint32_t AServeur = 0) {
    uint32_t numero = 0;
    Banc.Affectations->AffecterUtilisateurAuGroupe(AServeur != 0 ? AServeur : Serveur, AUtilisateur, AGroupe, numero);
    return numero;
  }
  // The tests read 0 as "no assignment on this server". Only the fixture's server is looked at, so
  // an assignment made on another one does not show here.
  uint32_t Groupe(uint32_t AUtilisateur) const { return Banc.GroupeSurServeur(Serveur, AUtilisateur); }

  // Banc has to stay the first member: the initialisers of the numbers below call it, and C++
  // initialises members in the order of their declaration.
  test::TBancAffectations Banc;
  uint32_t Serveur = Banc.CreerServeurDonnees(u"{SERVEUR-1}");
  // There are two administration groups so that a move can stay within that kind. Each of the
  // other three kinds has one group.
  uint32_t Admin = Banc.CreerGroupe(u"Administration", GA_Admin);
  uint32_t Direction = Banc.CreerGroupe(u"Direction", GA_Admin);
  uint32_t Modif = Banc.CreerGroupe(u"Modification", GA_Modif);
  uint32_t Restreint = Banc.CreerGroupe(u"Saisie", GA_ModifRestreinte);
  uint32_t Consult = Banc.CreerGroupe(u"Consultation", GA_Consult);
};

// TEST_F builds its fixture without arguments, so running without the option takes a class of its
// own that hands 0 to the base constructor.
class ServiceAffectationUtilisateurSansOption : public ServiceAffectationUtilisateur {
 protected:
  ServiceAffectationUtilisateurSansOption() : ServiceAffectationUtilisateur(0) {}
};

// The key is the pair (server, user). The test follows one user through a creation, a repetition,
// a move and a second server, and compares the record number at each step.
TEST_F(ServiceAffectationUtilisateur, OneRecordPerServerAndUserIsCreatedThenMovedAndReassigningWritesNothing) {
  const uint32_t utilisateur = Banc.CreerUtilisateur(u"Durand", kSimple);
  const uint32_t autreServeur = Banc.CreerServeurDonnees(u"{SERVEUR-2}");
  const uint32_t numero = Affecter(utilisateur, Modif);
  ASSERT_NE(numero, 0u);
  EXPECT_EQ(Groupe(utilisateur), Modif);
  EXPECT_TRUE(Banc.TableAffectations().GetArticle(numero).Synchronise);
  EXPECT_EQ(Banc.Abonne->Appels, TAppelsBesoins{"SurBesoinSynchroUtilisateurs"});

  // The same group again: the same number, no write, nothing announced.
  const IPtr<test::TEspionEcrituresXi> espion = Creer<test::TEspionEcrituresXi>(Banc.TableAffectations());
  // The spy goes in after the first assignment, so its count starts at 0 and leaves the creation
  // out.
  espion->Installer();
  EXPECT_EQ(Affecter(utilisateur, Modif), numero);
  EXPECT_EQ(espion->Ecritures, 0);
  EXPECT_EQ(Banc.Abonne->Appels.size(), 1u);

  // Another group: the record moves, under the same number.
  EXPECT_EQ(Affecter(utilisateur, Consult), numero);
  // The count goes from 0 to 1 here: the move is a single write on the existing record, not a
  // deletion followed by a creation, which would also have changed the number.
  EXPECT_EQ(espion->Ecritures, 1);
  // The spy is taken off before the assignment on the second server, whose creation is not part of
  // this count.
  espion->Retirer();
  EXPECT_EQ(Groupe(utilisateur), Consult);
  EXPECT_EQ(Banc.Abonne->Appels, TAppelsBesoins(2, "SurBesoinSynchroUtilisateurs"));

  // Another data server: a record of its own.
  const uint32_t ailleurs = Affecter(utilisateur, Modif, autreServeur);
  EXPECT_NE(ailleurs, numero);
  // Two records for one user are right here, because each belongs to a different data server.
  EXPECT_EQ(Banc.TableAffectations().GetNumerosParUtilisateur(utilisateur).size(), 2u);
}

// Two rules meet in this table: an administration group wants a potential administrator, and a
// super administrator may join nothing else. The first depends on the option that the default
// fixture switches on.
TEST_F(ServiceAffectationUtilisateur, TheMembershipRuleHoldsForEveryKindOfGroup) {
  struct TCas {
    const char16_t* Nom;
    TypeFonctionsUtilisateur Fonctions;
    uint32_t Groupe;
    const char16_t* Refus;  // none: accepted
  };
  const TCas cas[] = {
      {u"simple/admin", kSimple, Admin, kNonAdministrateur},
      {u"potential/admin", kPotentiel, Admin, nullptr},
      {u"super/admin", kSuperAdministrateur, Admin, nullptr},
      {u"simple/modif", kSimple, Modif, nullptr},
      {u"potential/consult", kPotentiel, Consult, nullptr},
      {u"super/modif", kSuperAdministrateur, Modif, kSuperAdministrateurHorsAdministration},
      {u"super/restricted", kSuperAdministrateur, Restreint, kSuperAdministrateurHorsAdministration},
      {u"super/consult", kSuperAdministrateur, Consult, kSuperAdministrateurHorsAdministration},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Nom));
    // Each case gets a new user, so no assignment left by an earlier case can turn a creation into
    // a move.
    const uint32_t utilisateur = Banc.CreerUtilisateur(c.Nom, c.Fonctions);
    const uint32_t groupe = c.Groupe;
    if (c.Refus == nullptr) {
      Affecter(utilisateur, groupe);
      EXPECT_EQ(Groupe(utilisateur), groupe);
    } else {
      EXPECT_EQ(MessageLeve([&] { Affecter(utilisateur, groupe); }), c.Refus);
      // A refusal has to come before the record is created. An assignment left behind would give
      // the group's number here instead of 0.
      EXPECT_EQ(Groupe(utilisateur), 0u);
    }
  }
}

// A kind the service does not know must lead to a refusal and not fall through to the rules of
// another kind.
TEST_F(ServiceAffectationUtilisateur, AGroupOfAnUnknownKindTakesNobody) {
  TXiGroupeUtilisateurs& groupes = *Banc.Base->GetTable<TXiGroupeUtilisateurs>();
  // The record is changed directly in the table to give an existing group the kind 9. The group
  // keeps its number, so the refusal is due to its kind and not to a missing record.
  TypeGroupeUtilisateurs groupe = groupes.GetArticle(Modif);
  groupe.Autorisations = static_cast<TypeGenreAutorisation>(9);
  groupes.ModifierArticle(Modif, groupe);
  const uint32_t utilisateur = Banc.CreerUtilisateur(u"Durand", kSimple);
  EXPECT_EQ(MessageLeve([&] { Affecter(utilisateur, Modif); }), u"Groupe de type inconnu");
  EXPECT_EQ(Groupe(utilisateur), 0u);
}

TEST_F(ServiceAffectationUtilisateur, ASuperAdministratorMovesBetweenAdministrationGroupsOnly) {
  const uint32_t super = Banc.CreerUtilisateur(u"Martin", kSuperAdministrateur);
  const uint32_t numero = Affecter(super, Admin);
  // The same number comes back because the move rewrites the one record of this server and user.
  EXPECT_EQ(Affecter(super, Direction), numero);
  EXPECT_EQ(Groupe(super), Direction);
  EXPECT_EQ(MessageLeve([&] { Affecter(super, Consult); }), kSuperAdministrateurHorsAdministration);
  EXPECT_EQ(Groupe(super), Direction);
  // Two announcements: the creation in Admin and the move to Direction. The refused move to
  // Consult adds none.
  EXPECT_EQ(Banc.Abonne->Appels.size(), 2u);
}

// With options 0 the first rule of the table is lifted: kSimple, refused by Admin in the default
// fixture, is accepted.
TEST_F(ServiceAffectationUtilisateurSansOption, AUserWhoIsNoPotentialAdministratorMayJoinAnAdministrationGroup) {
  const uint32_t utilisateur = Banc.CreerUtilisateur(u"Durand", kSimple);
  Affecter(utilisateur, Admin);
  EXPECT_EQ(Groupe(utilisateur), Admin);
  // The super administrator's rule does not depend on the option.
  const uint32_t super = Banc.CreerUtilisateur(u"Martin", kSuperAdministrateur);
  EXPECT_EQ(MessageLeve([&] { Affecter(super, Modif); }), kSuperAdministrateurHorsAdministration);
}

// The refused user stands between two accepted ones. The last user's assignment shows that the
// loop goes on after a refusal, and the call itself returns normally, so a caller who wants to
// know who was left out has to read the assignments.
TEST_F(ServiceAffectationUtilisateur, AnArrayAssignmentSkipsTheUsersRefusedWithoutReportingThem) {
  const uint32_t premier = Banc.CreerUtilisateur(u"Durand", kSimple);
  const uint32_t super = Banc.CreerUtilisateur(u"Martin", kSuperAdministrateur);
  const uint32_t dernier = Banc.CreerUtilisateur(u"Petit", kPotentiel);
  Banc.Affectations->AffecterTableauUtilisateursAuGroupe(Serveur, std::vector<uint32_t>{premier, super, dernier},
                                                         Modif);
  EXPECT_EQ(Groupe(premier), Modif);
  EXPECT_EQ(Groupe(super), 0u);
  EXPECT_EQ(Groupe(dernier), Modif);
  // One announcement for each user assigned, not one for the call: three users, one refused, gives
  // 2.
  EXPECT_EQ(Banc.Abonne->Appels, TAppelsBesoins(2, "SurBesoinSynchroUtilisateurs"));
}

TEST_F(ServiceAffectationUtilisateur, RemovingTakesTheUserOutOnlyOfTheGroupNamed) {
  const uint32_t premier = Banc.CreerUtilisateur(u"Durand", kSimple);
  const uint32_t second = Banc.CreerUtilisateur(u"Petit", kSimple);
  Affecter(premier, Modif);
  Affecter(second, Modif);
  // The two assignments above have announced themselves. Clearing the list lets the next checks
  // count the removals alone.
  Banc.Abonne->Appels.clear();

  // Both users are in Modif, so naming Consult or Restreint matches nothing. The service has to
  // compare the group before it deletes, since the record is found by server and user alone.
  Banc.Affectations->RetirerUtilisateurDuGroupe(Serveur, premier, Consult);
  Banc.Affectations->RetirerTableauUtilisateursDuGroupe(Serveur, std::vector<uint32_t>{premier, second}, Restreint);
  EXPECT_EQ(Groupe(premier), Modif);
  EXPECT_EQ(Groupe(second), Modif);
  EXPECT_TRUE(Banc.Abonne->Appels.empty());

  Banc.Affectations->RetirerUtilisateurDuGroupe(Serveur, premier, Modif);
  EXPECT_EQ(Groupe(premier), 0u);
  // A user without an assignment there is no failure.
  Banc.Affectations->RetirerTableauUtilisateursDuGroupe(Serveur, std::vector<uint32_t>{premier, second}, Modif);
  EXPECT_EQ(Groupe(second), 0u);
  // One announcement for the first user's own removal and one for the second user's. The first
  // user appears again in the array but has no assignment left, so he adds none.
  EXPECT_EQ(Banc.Abonne->Appels, TAppelsBesoins(2, "SurBesoinSynchroUtilisateurs"));
}

// A failure at the first, a middle or the last number of an array
// deletion: with OOT_AnnulerSiErreur it raises and nothing is deleted (no
// resynchronisation announced), the deletions made before it undone too;
// with OOT_ContinuerSiErreur the other numbers are deleted and the failure
// reported.
TEST_F(ServiceAffectationUtilisateur, AnArrayDeletionUndoesEverythingOrGoesOnAsTheOptionSays) {
  // The letter lives outside both loops so that every user gets a name of his own: 3 positions, 2
  // options and 2 users use the 12 letters from A to L.
  char16_t initiale = u'A';
  for (const size_t echec : {0u, 1u, 2u})
    for (const TypeOptionOperationTableau option : {OOT_AnnulerSiErreur, OOT_ContinuerSiErreur}) {
      SCOPED_TRACE(testing::Message() << "failure at " << echec << ", option " << static_cast<int>(option));
      std::vector<uint32_t> valides;
      for (int i = 0; i < 2; ++i)
        valides.push_back(Affecter(Banc.CreerUtilisateur(String(1, initiale++), kSimple), i == 0 ? Modif : Consult));
      // The number must belong to no record: with 8 as the last number given, 108 is used. The
      // checks below rest on it being absent.
      const uint32_t absent = valides.back() + 100;
      std::vector<uint32_t> numeros = valides;
      // For positions 0, 1 and 2 the array becomes {absent, a, b}, {a, absent, b} and {a, b,
      // absent}. In the last one both valid deletions come before the failure, which is the case
      // that needs them undone.
      numeros.insert(numeros.begin() + static_cast<std::ptrdiff_t>(echec), absent);
      Banc.Abonne->Appels.clear();

      if (option == OOT_AnnulerSiErreur) {
        EXPECT_THROW(static_cast<void>(Banc.Affectations->SupprimerTableau(numeros, option)),
                     EExceptionArticleInexistant);
        for (const uint32_t numero : valides) EXPECT_TRUE(Banc.TableAffectations().ArticleExiste(numero)) << numero;
        // Deletions made before the failure must not have been announced when they are undone,
        // otherwise the subscriber would be told of a change that did not take place.
        EXPECT_TRUE(Banc.Abonne->Appels.empty());
        continue;
      }
      const IPtr<IResultat> resultat = Banc.Affectations->SupprimerTableau(numeros, option);
      ASSERT_TRUE(resultat);
      // The failures are listed by the number that was asked for, and only the absent one is
      // there.
      EXPECT_EQ(Interroger<IResultatOperationTableau>(resultat)->GetEchecs(), std::vector<uint32_t>{absent});
      for (const uint32_t numero : valides) EXPECT_FALSE(Banc.TableAffectations().ArticleExiste(numero)) << numero;
      EXPECT_EQ(Banc.Abonne->Appels, TAppelsBesoins(2, "SurBesoinSynchroUtilisateurs"));
    }
  // Without a failure, all or nothing deletes everything.
  const std::vector<uint32_t> tous{Affecter(Banc.CreerUtilisateur(u"Durand", kSimple), Modif),
                                   Affecter(Banc.CreerUtilisateur(u"Petit", kSimple), Consult)};
  // An empty pointer is the answer when nothing failed, so a caller must test the result before
  // reading it.
  EXPECT_FALSE(Banc.Affectations->SupprimerTableau(tous, OOT_AnnulerSiErreur));
  for (const uint32_t numero : tous) EXPECT_FALSE(Banc.TableAffectations().ArticleExiste(numero)) << numero;
}

// The assignment, the user and the group are each missing in turn. The exception type is the same
// for all three, so it does not tell a caller which record was not found.
TEST_F(ServiceAffectationUtilisateur, MissingRecordsRaiseArticleInexistant) {
  const uint32_t utilisateur = Banc.CreerUtilisateur(u"Durand", kSimple);
  const uint32_t numero = Affecter(utilisateur, Modif);
  const uint32_t absent = 9999;
  EXPECT_THROW(Banc.Affectations->Supprimer(absent), EExceptionArticleInexistant);
  EXPECT_THROW(Affecter(absent, Modif), EExceptionArticleInexistant);
  EXPECT_THROW(Affecter(Banc.CreerUtilisateur(u"Petit", kSimple), absent), EExceptionArticleInexistant);
  // Moving to a group that does not exist.
  EXPECT_THROW(Affecter(utilisateur, absent), EExceptionArticleInexistant);
  // The failed move left the record as it was: the group is looked up before anything is written.
  EXPECT_EQ(Banc.TableAffectations().GetArticle(numero).NumeroGroupeUtilisateurs, Modif);
}

TEST_F(ServiceAffectationUtilisateur, EveryOperationNeedsTheRightOfTheDataServers) {
  const uint32_t utilisateur = Banc.CreerUtilisateur(u"Durand", kSimple);
  const uint32_t numero = Affecter(utilisateur, Modif);
  const std::vector<uint32_t> utilisateurs{utilisateur};
  // Two ways of having no right: first no session at all, then a session opened with a null right.
  // Both must give the same message.
  for (const bool session : {false, true}) {
    SCOPED_TRACE(session);
    if (session)
      Banc.OuvrirSession(nullptr);
    else
      Banc.Accesseur->Session = nullptr;
    uint32_t sortie = 0;
    EXPECT_EQ(MessageLeve([&] { Banc.Affectations->Supprimer(numero); }), kDroitsInsuffisants);
    EXPECT_EQ(MessageLeve([&] {
                // Even the option that goes on after errors and answers success does not hide the
                // missing right. It is checked for the call as a whole, before the single numbers
                // are handled.
                static_cast<void>(Banc.Affectations->SupprimerTableau(std::vector<uint32_t>{numero},
                                                                      OOT_ContinuerSiErreurRetourSucces));
              }),
              kDroitsInsuffisants);
    EXPECT_EQ(MessageLeve([&] { Banc.Affectations->AffecterUtilisateurAuGroupe(Serveur, utilisateur, Consult, sortie); }),
              kDroitsInsuffisants);
    EXPECT_EQ(MessageLeve([&] {
                Banc.Affectations->AffecterTableauUtilisateursAuGroupe(Serveur, utilisateurs, Consult);
              }),
              kDroitsInsuffisants);
    // The group named is the one the user is really in. With another group there would be nothing
    // to remove, and the case would say less about the right.
    EXPECT_EQ(MessageLeve([&] { Banc.Affectations->RetirerUtilisateurDuGroupe(Serveur, utilisateur, Modif); }),
              kDroitsInsuffisants);
    EXPECT_EQ(MessageLeve([&] {
                Banc.Affectations->RetirerTableauUtilisateursDuGroupe(Serveur, utilisateurs, Modif);
              }),
              kDroitsInsuffisants);
  }
  EXPECT_EQ(Groupe(utilisateur), Modif);
}

TEST_F(ServiceAffectationUtilisateur, TheRightIsAskedAboutTheDataServerAndGroupAndItsRefusalChangesNothing) {
  const uint32_t utilisateur = Banc.CreerUtilisateur(u"Durand", kSimple);
  const uint32_t numero = Affecter(utilisateur, Modif);
  const uint32_t autre = Banc.CreerUtilisateur(u"Petit", kSimple);
  // This right is present but answers false, and it notes each question put to it. That separates
  // a right which is missing from one which refuses.
  const IPtr<TDroitGestionServeurDeTest> droit = Creer<TDroitGestionServeurDeTest>(false);
  Banc.OuvrirSession(droit);
  Banc.Abonne->Appels.clear();

  EXPECT_EQ(MessageLeve([&] { Affecter(utilisateur, Consult); }), kDroitsInsuffisants);
  EXPECT_EQ(MessageLeve([&] { Banc.Affectations->Supprimer(numero); }), kDroitsInsuffisants);
  // Removing asks nothing itself, but deleting the assignment does.
  EXPECT_EQ(MessageLeve([&] { Banc.Affectations->RetirerUtilisateurDuGroupe(Serveur, utilisateur, Modif); }),
            kDroitsInsuffisants);
  const std::string serveur = std::to_string(Serveur);
  // The order follows the three calls above. Assigning asks about the server and the group, while
  // deleting asks about the server alone. The third question comes from the deletion that the
  // removal carries out.
  EXPECT_EQ(droit->Questions, (std::vector<std::string>{"PeutAffecterAuGroupe " + serveur + " " + std::to_string(Consult),
                                                        "PeutGererAffectations " + serveur,
                                                        "PeutGererAffectations " + serveur}));

  // The array operations only need the right's presence: each refusal of a
  // single user is one of its silent failures.
  droit->Questions.clear();
  Banc.Affectations->AffecterTableauUtilisateursAuGroupe(Serveur, std::vector<uint32_t>{autre}, Modif);
  Banc.Affectations->RetirerTableauUtilisateursDuGroupe(Serveur, std::vector<uint32_t>{utilisateur}, Modif);
  const IPtr<IResultat> resultat =
      Banc.Affectations->SupprimerTableau(std::vector<uint32_t>{numero}, OOT_ContinuerSiErreur);
  ASSERT_TRUE(resultat);
  EXPECT_EQ(Interroger<IResultatOperationTableau>(resultat)->GetEchecs(), std::vector<uint32_t>{numero});
  // One question for the single element of each of the three calls. The right is still consulted
  // user by user, even though only the array deletion reports the refusal.
  EXPECT_EQ(droit->Questions.size(), 3u);
  EXPECT_EQ(Groupe(utilisateur), Modif);
  EXPECT_EQ(Groupe(autre), 0u);
  EXPECT_TRUE(Banc.Abonne->Appels.empty());

  // The same calls answered true go through.
  droit->Reponse = true;
  // The same record is moved from Modif to Consult, so the number is the one obtained at the
  // start, and the next line can delete by it.
  EXPECT_EQ(Affecter(utilisateur, Consult), numero);
  Banc.Affectations->Supprimer(numero);
  EXPECT_EQ(Groupe(utilisateur), 0u);
}

// The real administrative right is used here in place of the recording one. It decides from the
// acting user's own functions and group, so the actor changes from case to case.
TEST_F(ServiceAffectationUtilisateur, AnAdministratorWhoIsNoSuperAdministratorGivesOnlyHisOwnAdministrationGroup) {
  const uint32_t administrateur = Banc.CreerUtilisateur(u"Admin", kPotentiel);
  // This assignment is made under the fixture's application right and defines what "his own" group
  // means below. The super administrator gets no assignment, which shows that he needs none to
  // give Direction.
  Affecter(administrateur, Admin);
  const uint32_t super = Banc.CreerUtilisateur(u"Super", kSuperAdministrateur);
  const IPtr<IGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateursDeTest>(Banc.Base);
  struct TCas {
    const char16_t* Nom;
    uint32_t Acteur;
    uint32_t Groupe;
    bool Accepte;
  };
  const TCas cas[] = {
      {u"own administration group", administrateur, Admin, true},
      {u"another administration group", administrateur, Direction, false},
      {u"a modification group", administrateur, Modif, true},
      {u"super-administrator, any administration group", super, Direction, true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Nom));
    // The actor is identified by the value of GetIdent and not by his record number.
    const auto qui = std::make_unique<TQuiUTI>(
        gestion, static_cast<int32_t>(Banc.Base->GetTable<TXiUtilisateur>()->GetIdent(c.Acteur)));
    Banc.OuvrirSession(Creer<TDroitGestionServeurAdministratifKX>(gestion, qui.get()));
    // The user to assign is a potential administrator in every case, so the membership rule
    // accepts him for each of these groups. A refusal can then only come from the right.
    const uint32_t utilisateur = Banc.CreerUtilisateur(String(c.Nom), kPotentiel);
    if (c.Accepte) {
      Affecter(utilisateur, c.Groupe);
      EXPECT_EQ(Groupe(utilisateur), c.Groupe);
    } else {
      EXPECT_EQ(MessageLeve([&] { Affecter(utilisateur, c.Groupe); }), kDroitsInsuffisants);
      EXPECT_EQ(Groupe(utilisateur), 0u);
    }
    // The right was built on the raw pointer of qui, which is destroyed at the end of each turn.
    // Dropping the session first keeps it from outliving the object its right was given.
    Banc.Accesseur->Session = nullptr;
  }
}

// Each number carried by the proxy is tied to a table through its serialiser. The table pairs a
// method and a parameter path with the table expected; the suffix ".Elements" reaches the numbers
// inside an array.
TEST_F(ServiceAffectationUtilisateur, TheProxyCarriesTheNumbersOfTheirTables) {
  const IPtr<IInfoServiceInvocable> description =
      dynamic_cast<TProxyGeneriqueServiceInvocable&>(*Banc.Liste.GetProxy(IServiceAffectationUtilisateur::IID))
          .GetInfoService();
  TBaseXiUTI& base = *Banc.Base;
  struct TCas {
    const char16_t* Methode;
    const char16_t* Chemin;
    TXiClientServeur_* Table;
  };
  const TCas cas[] = {
      {u"Supprimer", u"ANumeroAffectationUtilisateur", &Banc.TableAffectations()},
      {u"SupprimerTableau", u"ATableauAffectationsUtilisateur.Elements", &Banc.TableAffectations()},
      {u"AffecterUtilisateurAuGroupe", u"ANumeroCreeOuModifie", &Banc.TableAffectations()},
      {u"AffecterUtilisateurAuGroupe", u"ANumeroServeurDonnees", base.GetTable<TXiServeurDonnees>()},
      {u"AffecterUtilisateurAuGroupe", u"ANumeroUtilisateur", base.GetTable<TXiUtilisateur>()},
      {u"AffecterUtilisateurAuGroupe", u"ANumeroGroupe", base.GetTable<TXiGroupeUtilisateurs>()},
      {u"AffecterTableauUtilisateursAuGroupe", u"ATableauUtilisateurs.Elements", base.GetTable<TXiUtilisateur>()},
      {u"RetirerTableauUtilisateursDuGroupe", u"ANumeroServeurDonnees", base.GetTable<TXiServeurDonnees>()},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Chemin));
    // The cast gives null when the parameter is described as a plain integer, and the ASSERT below
    // then stops the test before the pointer is used.
    auto* numeros = dynamic_cast<TSerialisateurNumeroArticle*>(
        description->MethodeParNom(c.Methode)->ParametreDeChemin(c.Chemin)->Serialisateur.Get());
    ASSERT_NE(numeros, nullptr);
    // Addresses are compared, so the serialiser must refer to the very table of this user base and
    // not just to one of the same type.
    EXPECT_EQ(numeros->GetTable(), c.Table);
  }
}

}  // namespace
}  // namespace ql::test_ServiceAffectationUtilisateur
