// The user group service on a user base with its database object, under a
// session holding the application's rights, the family relation service
// real and the other sibling services it calls replaced by recording
// stand-ins, unless a test says otherwise (ServicesGroupesDeTest.h).
#include "controller/servicesuti/groupes/ServiceGroupeUtilisateurs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/resultats/I_ResultatOperationTableau.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/groupes/ServicesGroupesDeTest.h"

namespace ql::test_ServiceGroupeUtilisateurs {
namespace {

using test::TBancGroupesDeTest;

// Annonces() gives the announcements as a list of these names in the order they were made, so a
// comparison checks their number and order at once.
const std::string kAnnonceGroupes = "SurBesoinSynchroGroupeUtilisateurs";
const std::string kAnnonceRelations = "SurBesoinSynchroRelationFamille";
// The first flag is the one for GCM_ZTB and the second the one for GCM_VIESCOLAIRE, as the single
// changes further down show.
const TypeConnexionAutoriseeGenreClientMetier kConnexionsZTB{true, false};
const TypeDroitsGenreClientMetier kDroits{0x0F, 0xF0, 0x81};

// Builds the list expected when only groups were announced: AnnoncesGroupes(2) is the same name
// twice. An announcement of another kind in between makes the comparison fail.
std::vector<std::string> AnnoncesGroupes(size_t ANombre) { return std::vector<std::string>(ANombre, kAnnonceGroupes); }

// Every call would be valid if the right were there, so the message can only come from the check
// of the right.
TEST(ServiceGroupeUtilisateurs, WithoutTheRightToEditUsersEveryOperationIsRefusedAndNothingChanges) {
  TBancGroupesDeTest banc(0);
  banc.OuvrirSession(false);
  // The bench writes this group itself, past the service, which is why it can exist without the
  // right.
  const uint32_t groupe = banc.CreerGroupe(u"Profs");
  TServiceGroupeUtilisateurs& service = *banc.Service;
  const std::vector<uint32_t> groupes{groupe};
  std::vector<uint32_t> copies;
  uint32_t numero = 0;
  const std::vector<std::function<void()>> operations{
      [&] { service.Creer(GA_Modif, u"Autre", kConnexionsZTB, kDroits, numero); },
      [&] { service.CreerAvecOrigineCreation(GA_Modif, OCGU_CPE, u"Autre", kConnexionsZTB, kDroits, numero); },
      [&] { static_cast<void>(service.DupliquerTableau(groupes, copies, OOT_AnnulerSiErreur)); },
      [&] { service.ModifierAutorisation(groupe, GA_Consult); },
      [&] { service.ModifierNom(groupe, u"Direction"); },
      [&] { service.ModifierDroits(groupe, kDroits); },
      [&] { service.ModifierConnexionAutorisee(groupe, GCM_ZTB, true); },
      [&] { service.ModifierOptionsDeconnexionAutomatique(groupe, true, 60); },
      [&] { service.Supprimer(groupe); },
      [&] { static_cast<void>(service.SupprimerTableau(groupes, OOT_ContinuerSiErreur)); },
  };
  for (size_t i = 0; i < operations.size(); ++i) {
    // The trace counts from 1, so "10" in a failure message is the last call of the list.
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(MessageLeve(operations[i]), u"Droits insuffisants");
  }
  // The whole list of numbers is compared: a group created, copied or deleted by one of the calls
  // would show.
  EXPECT_EQ(banc.Groupes().GetNumerosArticles(), groupes);
  const TypeGroupeUtilisateurs lu = banc.Groupes().GetArticle(groupe);
  EXPECT_EQ(lu.Nom, u"Profs");
  EXPECT_EQ(lu.Autorisations, GA_Modif);
  EXPECT_FALSE(lu.DeconnexionAuto);
  EXPECT_TRUE(lu.Droits.empty());
  EXPECT_TRUE(banc.Annonces().empty());
}

// A creation stores its arguments and takes the remaining fields from the table's defaults. Creer
// has no parameter for the origin and records OCGU_Utilisateur; the other method stores the origin
// it is handed.
TEST(ServiceGroupeUtilisateurs, CreationStoresWhatItIsGivenAndAnnouncesTheGroups) {
  TBancGroupesDeTest banc(0);
  banc.OuvrirSession(true);
  uint32_t profs = 0;
  uint32_t cpe = 0;
  banc.Service->Creer(GA_ModifRestreinte, u"Profs", kConnexionsZTB, kDroits, profs);
  banc.Service->CreerAvecOrigineCreation(GA_Consult, OCGU_CPE, u"", kConnexionsZTB, {}, cpe);
  const TypeGroupeUtilisateurs lu = banc.Groupes().GetArticle(profs);
  EXPECT_EQ(lu.Nom, u"Profs");
  EXPECT_EQ(lu.Autorisations, GA_ModifRestreinte);
  EXPECT_EQ(lu.OrigineCreation, OCGU_Utilisateur);
  EXPECT_EQ(lu.ConnexionAutorisee, kConnexionsZTB);
  EXPECT_EQ(lu.Droits, kDroits);
  // The table's defaults for the rest.
  EXPECT_EQ(lu.DelaiDeconnexion, 7200u);
  EXPECT_TRUE(lu.Synchronise);
  // An empty name is not refused.
  EXPECT_EQ(banc.Groupes().GetArticle(cpe).OrigineCreation, OCGU_CPE);
  EXPECT_EQ(banc.Groupes().GetArticle(cpe).Nom, u"");
  // One announcement for each of the two creations, whichever method made them.
  EXPECT_EQ(banc.Annonces(), AnnoncesGroupes(2));
  // Without bit 0 a second administration group may be created.
  uint32_t admin1 = 0;
  uint32_t admin2 = 0;
  banc.Service->Creer(GA_Admin, u"Administration", kConnexionsZTB, kDroits, admin1);
  banc.Service->Creer(GA_Admin, u"Direction", kConnexionsZTB, kDroits, admin2);
  // Both creations of the same kind went through, because the bench was built with options 0. With
  // bit 0 set the second one is refused.
  EXPECT_EQ(banc.Groupes().GetNumerosParAutorisation(GA_Admin).size(), 2u);
}

TEST(ServiceGroupeUtilisateurs, CopiesTakeTheFirstFreeNameWithinThirtyTwoCharactersAndTheSourceSettings) {
  TBancGroupesDeTest banc(0);
  banc.OuvrirSession(true);
  TypeGroupeUtilisateurs source;
  // The defaults are filled in first and the settings written over them. In the other order the
  // preparation could wipe what the test has just set.
  banc.Groupes().PreparerNouvelArticle(&source);
  source.Nom = u"Profs";
  source.Autorisations = GA_ModifRestreinte;
  source.ConnexionAutorisee = kConnexionsZTB;
  source.Droits = kDroits;
  source.DeconnexionAuto = true;
  source.DelaiDeconnexion = 900;
  // The table's default is true, so only a copy that really takes the source's value can end with
  // false. The delay of 900 serves the same purpose against the default of 7200.
  source.Synchronise = false;
  const uint32_t profs = banc.Groupes().CreerArticle(source);
  // The first candidate name is taken in advance, which forces the search on to the next one,
  // "Profs - Copie (2)".
  static_cast<void>(banc.CreerGroupe(u"Profs - Copie"));
  const String long32 = u"Groupe des professeurs principal";
  // The cut only matters for a name already at the limit, so the test stops here if the literal is
  // changed to another length.
  ASSERT_EQ(long32.size(), 32u);
  const uint32_t long_ = banc.CreerGroupe(long32);

  // The list starts with a number of its own to show that the call replaces the contents: 2
  // elements are expected afterwards, not 3.
  std::vector<uint32_t> copies{999};
  EXPECT_FALSE(banc.Service->DupliquerTableau(std::vector<uint32_t>{profs, long_}, copies, OOT_ContinuerSiErreur));
  ASSERT_EQ(copies.size(), 2u);
  const TypeGroupeUtilisateurs copie = banc.Groupes().GetArticle(copies[0]);
  EXPECT_EQ(copie.Nom, u"Profs - Copie (2)");
  EXPECT_EQ(copie.Autorisations, GA_ModifRestreinte);
  EXPECT_EQ(copie.ConnexionAutorisee, kConnexionsZTB);
  EXPECT_EQ(copie.Droits, kDroits);
  EXPECT_TRUE(copie.DeconnexionAuto);
  EXPECT_EQ(copie.DelaiDeconnexion, 900u);
  EXPECT_FALSE(copie.Synchronise);
  // The source's name is cut so that the copy's has 32 characters.
  const String nomLong = banc.Groupes().GetArticle(copies[1]).Nom;
  // The suffix " - Copie" takes 8 characters, which leaves 32 - 8 = 24 for the source's name:
  // "Groupe des professeurs p".
  EXPECT_EQ(nomLong, u"Groupe des professeurs p - Copie");
  EXPECT_EQ(nomLong.size(), 32u);
  // One announcement per copy made, then one for the call.
  EXPECT_EQ(banc.Annonces(), AnnoncesGroupes(3));
}

// The option asks to go on after an error, yet the exception of the missing group leaves the call.
// For duplication the option does not turn a failure into a result, so a caller may be left with
// part of the copies.
TEST(ServiceGroupeUtilisateurs, ACopyThatFailsEndsTheCallAndKeepsTheCopiesMadeBefore) {
  TBancGroupesDeTest banc(0);
  banc.OuvrirSession(true);
  const uint32_t profs = banc.CreerGroupe(u"Profs");
  std::vector<uint32_t> copies;
  EXPECT_THROW(static_cast<void>(banc.Service->DupliquerTableau(std::vector<uint32_t>{profs, 4711, profs}, copies,
                                                                 OOT_ContinuerSiErreur)),
               EExceptionArticleInexistant);
  // The copy of the first element was made before the failure and is not undone.
  EXPECT_NE(banc.Groupes().ChercherNumeroParNom(u"Profs - Copie"), 0u);
  // The third element would have given this name, since "Profs - Copie" was already in use. Its
  // absence shows that the loop stopped at 4711.
  EXPECT_EQ(banc.Groupes().ChercherNumeroParNom(u"Profs - Copie (2)"), 0u);
  // Only the copy made is announced. The announcement that closes a complete call is not reached.
  EXPECT_EQ(banc.Annonces(), AnnoncesGroupes(1));
}

// At least one administration group must remain, whichever way the last one would be lost.
// Changing the kind and deleting carry separate messages for the same rule.
TEST(ServiceGroupeUtilisateurs, TheLastAdministrationGroupCanBeNeitherTurnedIntoAnotherKindNorDeleted) {
  TBancGroupesDeTest banc(0);
  banc.OuvrirSession(true);
  const uint32_t admin = banc.CreerGroupe(u"Administration", GA_Admin);
  EXPECT_EQ(MessageLeve([&] { banc.Service->ModifierAutorisation(admin, GA_Consult); }),
            u"Impossible de modifier le dernier groupe utilisateur de type Administration");
  EXPECT_EQ(MessageLeve([&] { banc.Service->Supprimer(admin); }),
            u"Impossible de supprimer le dernier groupe utilisateur de type Administration");
  // Giving it the kind it has is no change.
  banc.Service->ModifierAutorisation(admin, GA_Admin);
  // The check for the last group must apply only to a real change of kind, since this call has to
  // pass while the group is still the only one.
  EXPECT_EQ(banc.Groupes().GetArticle(admin).Autorisations, GA_Admin);

  // A second administration group lifts both refusals.
  const uint32_t direction = banc.CreerGroupe(u"Direction", GA_Admin);
  // After this change Direction is the only administration group left, so the protection passes to
  // it: the rule follows the count at the time of the call and not a particular group.
  banc.Service->ModifierAutorisation(admin, GA_Consult);
  EXPECT_EQ(banc.Groupes().GetArticle(admin).Autorisations, GA_Consult);
  EXPECT_EQ(MessageLeve([&] { banc.Service->Supprimer(direction); }),
            u"Impossible de supprimer le dernier groupe utilisateur de type Administration");
  // A third group brings the count of administration groups back to two, and the deletion refused
  // a moment ago is accepted.
  const uint32_t troisieme = banc.CreerGroupe(u"Vie scolaire", GA_Admin);
  banc.Service->Supprimer(direction);
  EXPECT_FALSE(banc.Groupes().ArticleExiste(direction));
  EXPECT_TRUE(banc.Groupes().ArticleExiste(troisieme));
  // A change of kind is not announced, a deletion is.
  EXPECT_EQ(banc.Annonces(), AnnoncesGroupes(1));
}

// The refusal depends on there being a member, not on what he may do: a potential administrator,
// who could join such a group, blocks the change as well.
TEST(ServiceGroupeUtilisateurs, AGroupWithAMemberCannotBecomeAnAdministrationGroup) {
  TBancGroupesDeTest banc(0);
  banc.OuvrirSession(true);
  for (const bool adminPotentiel : {false, true}) {
    SCOPED_TRACE(adminPotentiel);
    const uint32_t groupe = banc.CreerGroupe(adminPotentiel ? u"Direction" : u"Profs");
    static_cast<void>(banc.CreerMembre(groupe, adminPotentiel ? u"Durand" : u"Martin",
                                       adminPotentiel ? TypeFonctionsUtilisateur{FU_AdminBasePotentiel}
                                                      : TypeFonctionsUtilisateur{}));
    EXPECT_EQ(MessageLeve([&] { banc.Service->ModifierAutorisation(groupe, GA_Admin); }),
              u"Vous devez enlever les utilisateurs du profil avant de le transformer en \"Administration\".");
    EXPECT_EQ(banc.Groupes().GetArticle(groupe).Autorisations, GA_Modif);
    // Another kind is allowed with members.
    banc.Service->ModifierAutorisation(groupe, GA_Consult);
    EXPECT_EQ(banc.Groupes().GetArticle(groupe).Autorisations, GA_Consult);
  }
  const uint32_t vide = banc.CreerGroupe(u"Vide");
  // An empty group makes the same change without being refused, so it is the members that stood in
  // the way.
  banc.Service->ModifierAutorisation(vide, GA_Admin);
  EXPECT_EQ(banc.Groupes().GetArticle(vide).Autorisations, GA_Admin);
  // Three changes of kind went through in this test, and none of them is announced.
  EXPECT_TRUE(banc.Annonces().empty());
}

// The numbers of a group and of the records that hang on it, kept so that Existe can look for them
// after a deletion or a rollback.
struct TGroupePeuple {
  uint32_t Groupe = 0;
  std::vector<uint32_t> Affectations;
  uint32_t Modele = 0;
  uint32_t Relation = 0;
};

// A group with two members, a template and a family relation; beside it a
// group with one member, a template and a relation of its own, and a user
// placed in the same sub-family.
TGroupePeuple Peupler(TBancGroupesDeTest& ABanc, StringView ANom) {
  TGroupePeuple p;
  p.Groupe = ABanc.CreerGroupe(String(ANom));
  p.Affectations = {ABanc.CreerMembre(p.Groupe, String(ANom) + u"-1"), ABanc.CreerMembre(p.Groupe, String(ANom) + u"-2")};
  // The user of the first assignment serves again for the template and for the second relation, so
  // one person is tied to the group in several ways.
  const uint32_t utilisateur =
      ABanc.Base->GetTable<TXiAffectationUtilisateur>()->GetArticle(p.Affectations[0]).NumeroUtilisateur;
  p.Modele = ABanc.Base->GetTable<TXiModeleAffectationUtilisateur>()->CreerArticle(
      TypeModeleAffectationUtilisateur{0, ABanc.ModeleServeurDonnees, p.Groupe, utilisateur, false});
  TypeFamilleBU famille;
  // The group number makes the identifier differ from one call to the next, so that two populated
  // groups can stand in the same base.
  famille.GUID.D1 = static_cast<uint32_t>(p.Groupe);
  famille.Nom = String(ANom) + u"-famille";
  // The family admits both kinds because the group and one of its members are placed in the same
  // sub-family.
  famille.GenresFamilles = {GFBU_Utilisateur, GFBU_GroupeUtilisateurs};
  const uint32_t numeroFamille = ABanc.Base->GetTable<TXiFamilleBU>()->CreerArticle(famille);
  TypeSousFamilleBU sousFamille;
  sousFamille.GUID.D1 = static_cast<uint32_t>(p.Groupe);
  sousFamille.Nom = String(ANom) + u"-sous-famille";
  sousFamille.NumeroFamille = numeroFamille;
  const uint32_t numeroSousFamille = ABanc.Base->GetTable<TXiSousFamilleBU>()->CreerArticle(sousFamille);
  TXiRelationFamilleBU& relations = *ABanc.Base->GetTable<TXiRelationFamilleBU>();
  // Only this relation is kept in the structure. The member's own placement, made next, has to
  // survive the group and is checked by counting.
  p.Relation = relations.CreerArticle(
      TypeRelationFamilleBU{0, GFBU_GroupeUtilisateurs, p.Groupe, numeroFamille, numeroSousFamille});
  // The placement of a member stays.
  static_cast<void>(relations.CreerArticle(
      TypeRelationFamilleBU{0, GFBU_Utilisateur, utilisateur, numeroFamille, numeroSousFamille}));
  return p;
}

// Returns whether the group exists, and expects each dependent record to be in the same state. A
// deletion done halfway therefore fails inside this function, even when the caller gets the answer
// it expects for the group.
bool Existe(TBancGroupesDeTest& ABanc, const TGroupePeuple& AGroupe) {
  const bool groupe = ABanc.Groupes().ArticleExiste(AGroupe.Groupe);
  EXPECT_EQ(ABanc.Base->GetTable<TXiAffectationUtilisateur>()->ArticleExiste(AGroupe.Affectations[0]), groupe);
  EXPECT_EQ(ABanc.Base->GetTable<TXiAffectationUtilisateur>()->ArticleExiste(AGroupe.Affectations[1]), groupe);
  EXPECT_EQ(ABanc.Base->GetTable<TXiModeleAffectationUtilisateur>()->ArticleExiste(AGroupe.Modele), groupe);
  EXPECT_EQ(ABanc.Base->GetTable<TXiRelationFamilleBU>()->ArticleExiste(AGroupe.Relation), groupe);
  return groupe;
}

// Two populated groups stand side by side: one is deleted, and the other shows that the selection
// by group does not reach too far.
TEST(ServiceGroupeUtilisateurs, DeletingAGroupRemovesItsAssignmentsTemplatesAndRelationsInItsTransaction) {
  TBancGroupesDeTest banc(0);
  banc.OuvrirSession(true);
  const TGroupePeuple profs = Peupler(banc, u"Profs");
  const TGroupePeuple autre = Peupler(banc, u"Autre");
  // Each populated group brings two relations, its own and that of a member, so the count goes
  // from 4 to 3.
  const size_t relations = banc.Base->GetTable<TXiRelationFamilleBU>()->GetNumerosArticles().size();

  banc.Service->Supprimer(profs.Groupe);
  EXPECT_FALSE(Existe(banc, profs));
  EXPECT_TRUE(Existe(banc, autre));
  // Just one relation has gone. Selecting by number without looking at the kind could also take
  // the relation of a user, and the count would show it.
  EXPECT_EQ(banc.Base->GetTable<TXiRelationFamilleBU>()->GetNumerosArticles().size(), relations - 1);
  const auto T = [](uint32_t ANumero) { return std::to_string(ANumero); };
  // The journal fixes the order: the two assignments, one call each, and then the template. The
  // relation is missing from it because this bench uses the real relation service, which leaves
  // its trace in the announcements instead.
  EXPECT_EQ(banc.Voisins.Journal,
            (std::vector<std::string>{"Affectations.Supprimer(" + T(profs.Affectations[0]) + ") T1",
                                      "Affectations.Supprimer(" + T(profs.Affectations[1]) + ") T1",
                                      "Modeles.Supprimer(" + T(profs.Modele) + ") T1"}));
  EXPECT_EQ(banc.Annonces(), (std::vector<std::string>{kAnnonceRelations, kAnnonceGroupes}));
  // No transaction is left open once the call has returned, so a later operation does not join
  // this one by accident.
  EXPECT_FALSE(banc.Base->GetBaseTrans()->GetTransactionCourante());
}

// Each of the three siblings fails in turn. A deletion spread over several services must not keep
// the work of those that succeeded before the failure.
TEST(ServiceGroupeUtilisateurs, ASiblingThatFailsUndoesTheWholeDeletion) {
  for (const char* echec : {"Affectations.Supprimer", "Modeles.Supprimer", "Relations.SupprimerTableau"}) {
    SCOPED_TRACE(echec);
    const std::string relations = "Relations.SupprimerTableau";
    TBancGroupesDeTest banc(0, test::TVoisinsGroupesDeTest::Enregistreurs,
                            echec == relations ? test::TRelationsGroupesDeTest::Enregistreur
                                               : test::TRelationsGroupesDeTest::Reelles);
    banc.OuvrirSession(true);
    const TGroupePeuple profs = Peupler(banc, u"Profs");
    banc.Voisins.Echec = echec;
    // The sibling's own message reaches the caller. The service undoes its work but does not put
    // another error in its place.
    EXPECT_EQ(MessageLeve([&] { banc.Service->Supprimer(profs.Groupe); }), test::kEchecServiceVoisinDeTest);
    EXPECT_TRUE(Existe(banc, profs));
    // The group stays, so nobody may be told that it has gone.
    EXPECT_TRUE(banc.Annonces().empty());
  }
}

// The same guarantee with the real assignment and template services, which open their own
// operations inside the one started here. They must join it and not commit on their own.
TEST(ServiceGroupeUtilisateurs, WithTheRealAssignmentServicesTheDeletionIsOneTransactionToo) {
  for (const bool echec : {false, true}) {
    SCOPED_TRACE(echec);
    TBancGroupesDeTest banc(0, test::TVoisinsGroupesDeTest::Reels,
                            echec ? test::TRelationsGroupesDeTest::Enregistreur : test::TRelationsGroupesDeTest::Reelles);
    banc.OuvrirSession(true);
    const TGroupePeuple profs = Peupler(banc, u"Profs");
    const TGroupePeuple autre = Peupler(banc, u"Autre");
    if (echec) {
      banc.Voisins.Echec = "Relations.SupprimerTableau";
      EXPECT_EQ(MessageLeve([&] { banc.Service->Supprimer(profs.Groupe); }), test::kEchecServiceVoisinDeTest);
      EXPECT_TRUE(Existe(banc, profs));
      // The real assignment service announces users when its deletions hold. An empty list shows
      // that announcements belonging to an undone transaction are dropped.
      EXPECT_TRUE(banc.Annonces().empty());
    } else {
      banc.Service->Supprimer(profs.Groupe);
      EXPECT_FALSE(Existe(banc, profs));
      // The members' assignments are announced as users, after the commit.
      EXPECT_EQ(banc.Annonces(), (std::vector<std::string>{"SurBesoinSynchroUtilisateurs",
                                                            "SurBesoinSynchroUtilisateurs", kAnnonceRelations,
                                                            kAnnonceGroupes}));
    }
    EXPECT_TRUE(Existe(banc, autre));
    if (echec)
      EXPECT_EQ(banc.Voisins.Journal, std::vector<std::string>{"Relations.SupprimerTableau([" +
                                                               std::to_string(profs.Relation) + ";], #0) T1"});
    else
      EXPECT_TRUE(banc.Voisins.Journal.empty());
  }
}

// The sibling services are looked for only when there are records to hand to them. An empty group
// can be deleted on a bench that has none of them.
TEST(ServiceGroupeUtilisateurs, AGroupWithoutMembersNeedsNoSiblingService) {
  TBancGroupesDeTest banc(0, test::TVoisinsGroupesDeTest::Aucun);
  banc.OuvrirSession(true);
  const uint32_t vide = banc.CreerGroupe(u"Vide");
  banc.Service->Supprimer(vide);
  EXPECT_FALSE(banc.Groupes().ArticleExiste(vide));
  // With members, the missing service is a failure that changes nothing.
  const uint32_t profs = banc.CreerGroupe(u"Profs");
  const uint32_t affectation = banc.CreerMembre(profs, u"Martin");
  // The base class Exception is enough here: the test settles that the call fails and changes
  // nothing, not which error is raised.
  EXPECT_THROW(banc.Service->Supprimer(profs), Exception);
  EXPECT_TRUE(banc.Groupes().ArticleExiste(profs));
  EXPECT_TRUE(banc.Base->GetTable<TXiAffectationUtilisateur>()->ArticleExiste(affectation));
}

// The same three groups are deleted under both options. The one that is refused stands in the
// middle, so there is a deletion before it to undo and another after it to carry on with.
TEST(ServiceGroupeUtilisateurs, DeletingAnArrayGoesOnPastTheLastAdministrationGroupOrUndoesTheCallByOption) {
  for (const TypeOptionOperationTableau option : {OOT_ContinuerSiErreur, OOT_AnnulerSiErreur}) {
    SCOPED_TRACE(static_cast<int>(option));
    TBancGroupesDeTest banc(0);
    banc.OuvrirSession(true);
    const TGroupePeuple profs = Peupler(banc, u"Profs");
    // It is the only administration group on the bench, which is what makes its deletion fail.
    const uint32_t admin = banc.CreerGroupe(u"Administration", GA_Admin);
    const uint32_t vie = banc.CreerGroupe(u"Vie scolaire");
    const std::vector<uint32_t> groupes{profs.Groupe, admin, vie};
    if (option == OOT_ContinuerSiErreur) {
      const IPtr<IResultat> resultat = banc.Service->SupprimerTableau(groupes, option);
      ASSERT_TRUE(resultat);
      EXPECT_TRUE(resultat->EstErreur());
      EXPECT_EQ(Interroger<IResultatOperationTableau>(resultat)->GetEchecs(), std::vector<uint32_t>{admin});
      // The reason may stand in the result itself or in one of its sub-results, so all the texts
      // are joined before the search. The joined text is also printed if the search fails.
      std::string texte = StringVersUtf8(resultat->GetTexte());
      for (const IPtr<IResultat>& sous : resultat->GetTousLesSousResultats()) texte += "\n" + StringVersUtf8(sous->GetTexte());
      EXPECT_NE(texte.find("Impossible de supprimer le dernier groupe utilisateur de type Administration"),
                std::string::npos)
          << texte;
      EXPECT_FALSE(Existe(banc, profs));
      EXPECT_FALSE(banc.Groupes().ArticleExiste(vie));
      EXPECT_TRUE(banc.Groupes().ArticleExiste(admin));
      // Profs gives a relation and a group announcement, Vie scolaire has no relation and gives
      // one for the group, and the refused group gives none: three in all.
      EXPECT_EQ(banc.Annonces(), (std::vector<std::string>{kAnnonceRelations, kAnnonceGroupes, kAnnonceGroupes}));
    } else {
      EXPECT_EQ(MessageLeve([&] { static_cast<void>(banc.Service->SupprimerTableau(groupes, option)); }),
                u"Impossible de supprimer le dernier groupe utilisateur de type Administration");
      // Profs comes before the refused group in the array, so its deletion with all its dependent
      // records has been taken back.
      EXPECT_TRUE(Existe(banc, profs));
      EXPECT_TRUE(banc.Groupes().ArticleExiste(vie));
      EXPECT_TRUE(banc.Annonces().empty());
    }
  }
  // Without failure the array call answers nothing; every deletion counts.
  TBancGroupesDeTest banc(0);
  banc.OuvrirSession(true);
  const std::vector<uint32_t> groupes{banc.CreerGroupe(u"A"), banc.CreerGroupe(u"B")};
  // An empty pointer means that there was no failure, as for the array of assignments.
  EXPECT_FALSE(banc.Service->SupprimerTableau(groupes, OOT_AnnulerSiErreur));
  EXPECT_TRUE(banc.Groupes().GetNumerosArticles().empty());
  // The array call announces each group deleted and adds nothing for the call itself, unlike the
  // duplication, which ends with one more.
  EXPECT_EQ(banc.Annonces(), AnnoncesGroupes(2));
}

// The argument 1 sets option bit 0. The test lists what the bit forbids, then what it leaves open.
TEST(ServiceGroupeUtilisateurs, UnderOptionBitZeroTheAdministrationGroupIsUniqueAndUnchangeable) {
  TBancGroupesDeTest banc(1);
  banc.OuvrirSession(true);
  uint32_t admin = 0;
  // The first administration group may still be created. It is the second that is refused, whether
  // by creation or by copy.
  banc.Service->Creer(GA_Admin, u"Administration", kConnexionsZTB, kDroits, admin);
  uint32_t numero = 0;
  const String existe = u"un groupe utilisateurs de type \"Admin\" existe déjà !!";
  const String protege = u"Impossible de modifier le groupe \"Administration\"";
  std::vector<uint32_t> copies;
  // Each call stands beside the message it must raise. Renaming the group to the name it already
  // has is in the list on purpose: the protection comes before the comparison that would otherwise
  // make such a call do nothing.
  const std::vector<std::pair<String, std::function<void()>>> refus{
      {existe, [&] { banc.Service->Creer(GA_Admin, u"Direction", kConnexionsZTB, kDroits, numero); }},
      {existe, [&] { static_cast<void>(banc.Service->DupliquerTableau(std::vector{admin}, copies, OOT_AnnulerSiErreur)); }},
      {protege, [&] { banc.Service->ModifierNom(admin, u"Direction"); }},
      {protege, [&] { banc.Service->ModifierNom(admin, u"Administration"); }},
      {protege, [&] { banc.Service->ModifierAutorisation(admin, GA_Consult); }},
      {protege, [&] { banc.Service->ModifierDroits(admin, {}); }},
      {protege, [&] { banc.Service->ModifierConnexionAutorisee(admin, GCM_VIESCOLAIRE, true); }},
  };
  for (size_t i = 0; i < refus.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(MessageLeve(refus[i].second), refus[i].first);
  }
  EXPECT_EQ(banc.Groupes().GetNumerosParAutorisation(GA_Admin), std::vector<uint32_t>{admin});
  // The refused copy left no group under the name it would have been given.
  EXPECT_EQ(banc.Groupes().ChercherNumeroParNom(u"Administration - Copie"), 0u);
  TypeGroupeUtilisateurs lu = banc.Groupes().GetArticle(admin);
  EXPECT_EQ(lu.Nom, u"Administration");
  EXPECT_EQ(lu.Droits, kDroits);
  EXPECT_EQ(lu.ConnexionAutorisee, kConnexionsZTB);
  // The automatic disconnection may still be set.
  banc.Service->ModifierOptionsDeconnexionAutomatique(admin, true, 300);
  // The record is read again because lu is a copy taken before the change.
  lu = banc.Groupes().GetArticle(admin);
  EXPECT_TRUE(lu.DeconnexionAuto);
  EXPECT_EQ(lu.DelaiDeconnexion, 300u);
  // The other groups are as without the bit.
  const uint32_t profs = banc.CreerGroupe(u"Profs");
  banc.Service->ModifierNom(profs, u"Enseignants");
  EXPECT_EQ(banc.Groupes().GetArticle(profs).Nom, u"Enseignants");
}

// A call that repeats the current value is accepted without an error. Of the settings changed
// here, only the name leads to an announcement.
TEST(ServiceGroupeUtilisateurs, ChangesWriteOnlyWhatDiffersAndOnlyARenamingIsAnnounced) {
  TBancGroupesDeTest banc(0);
  banc.OuvrirSession(true);
  const uint32_t groupe = banc.CreerGroupe(u"Profs");
  // The name is the one the group already has, so the call ends without announcing anything.
  banc.Service->ModifierNom(groupe, u"Profs");
  EXPECT_TRUE(banc.Annonces().empty());
  banc.Service->ModifierNom(groupe, u"profs");  // names compare exactly
  EXPECT_EQ(banc.Annonces(), AnnoncesGroupes(1));
  // This setting and the next two are given twice with the same value. The second call has nothing
  // to change and must leave the record as the first one made it.
  banc.Service->ModifierDroits(groupe, kDroits);
  banc.Service->ModifierDroits(groupe, kDroits);
  banc.Service->ModifierConnexionAutorisee(groupe, GCM_VIESCOLAIRE, true);
  banc.Service->ModifierConnexionAutorisee(groupe, GCM_VIESCOLAIRE, true);
  banc.Service->ModifierOptionsDeconnexionAutomatique(groupe, true, 120);
  banc.Service->ModifierOptionsDeconnexionAutomatique(groupe, true, 120);
  banc.Service->ModifierAutorisation(groupe, GA_Consult);
  const TypeGroupeUtilisateurs lu = banc.Groupes().GetArticle(groupe);
  EXPECT_EQ(lu.Nom, u"profs");
  EXPECT_EQ(lu.Droits, kDroits);
  // Only the second flag was set. The first keeps its value of false, so the change touches one
  // kind of client and leaves the other alone.
  EXPECT_EQ(lu.ConnexionAutorisee, (TypeConnexionAutoriseeGenreClientMetier{false, true}));
  EXPECT_TRUE(lu.DeconnexionAuto);
  EXPECT_EQ(lu.DelaiDeconnexion, 120u);
  EXPECT_EQ(lu.Autorisations, GA_Consult);
  // Still the one announcement of the renaming: the changes of rights, connection, disconnection
  // and kind have added none.
  EXPECT_EQ(banc.Annonces(), AnnoncesGroupes(1));
  // A missing group is refused.
  EXPECT_THROW(banc.Service->ModifierNom(4711, u"Direction"), EExceptionArticleInexistant);
  // The group has to be found before its values can be compared, so a missing number raises and is
  // not treated as "nothing to change".
  EXPECT_THROW(banc.Service->ModifierDroits(4711, kDroits), EExceptionArticleInexistant);
}

// An enumeration can hold any value that a cast puts in it, so the service has to check the range
// itself before it stores or uses the value.
TEST(ServiceGroupeUtilisateurs, AKindOutsideItsEnumerationIsRefused) {
  TBancGroupesDeTest banc(0);
  banc.OuvrirSession(true);
  const uint32_t groupe = banc.CreerGroupe(u"Profs");
  uint32_t numero = 0;
  // The values 200, 4, 9 and 10 lie outside their enumerations. Each call is otherwise in order,
  // with an existing group or ordinary creation arguments.
  const std::vector<std::function<void()>> operations{
      [&] { banc.Service->ModifierConnexionAutorisee(groupe, static_cast<TypeGenreClientMetier>(200), true); },
      [&] { banc.Service->ModifierAutorisation(groupe, static_cast<TypeGenreAutorisation>(4)); },
      [&] { banc.Service->Creer(static_cast<TypeGenreAutorisation>(9), u"X", kConnexionsZTB, kDroits, numero); },
      [&] {
        banc.Service->CreerAvecOrigineCreation(GA_Modif, static_cast<TypeOrigineCreationGroupeUtilisateur>(10), u"X",
                                               kConnexionsZTB, kDroits, numero);
      },
  };
  for (size_t i = 0; i < operations.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(operations[i](), Exception);
  }
  // Neither of the two refused creations has left a record behind.
  EXPECT_EQ(banc.Groupes().GetNumerosArticles(), std::vector<uint32_t>{groupe});
  EXPECT_EQ(banc.Groupes().GetArticle(groupe).Autorisations, GA_Modif);
}

// Covers both the numbers a caller sends and those the service hands back, such as ANumeroCree or
// the array of copies. A number tied to no table would travel as an ordinary integer.
TEST(ServiceGroupeUtilisateurs, TheProxyCarriesTheGroupNumbersOfEveryOperation) {
  // No session is opened: the test reads the description of the service and calls none of its
  // operations.
  TBancGroupesDeTest banc(0);
  const IPtr<IInfoServiceInvocable> description =
      dynamic_cast<TProxyGeneriqueServiceInvocable&>(*banc.Services->GetProxy(IServiceGroupeUtilisateurs::IID))
          .GetInfoService();
  const std::vector<std::pair<const char16_t*, const char16_t*>> chemins{
      {u"Creer", u"ANumeroCree"},
      {u"CreerAvecOrigineCreation", u"ANumeroCree"},
      {u"DupliquerTableau", u"ATableauGroupeUtilisateurs.Elements"},
      {u"DupliquerTableau", u"ATableauGroupesDupliques.Elements"},
      {u"ModifierAutorisation", u"ANumeroGroupeUtilisateurs"},
      {u"ModifierNom", u"ANumeroGroupeUtilisateurs"},
      {u"ModifierDroits", u"ANumeroGroupeUtilisateurs"},
      {u"ModifierConnexionAutorisee", u"ANumeroGroupeUtilisateurs"},
      {u"ModifierOptionsDeconnexionAutomatique", u"ANumeroGroupeUtilisateurs"},
      {u"Supprimer", u"ANumeroGroupeUtilisateurs"},
      {u"SupprimerTableau", u"ATableauGroupesUtilisateurs.Elements"},
  };
  for (const auto& [methode, chemin] : chemins) {
    SCOPED_TRACE(StringVersUtf8(String(methode)) + " " + StringVersUtf8(String(chemin)));
    // A parameter with another kind of serialiser gives null here, and the ASSERT below ends the
    // test before the pointer is used. The trace then names the method and the path.
    auto* numeros = dynamic_cast<TSerialisateurNumeroArticle*>(
        description->MethodeParNom(methode)->ParametreDeChemin(chemin)->Serialisateur.Get());
    ASSERT_NE(numeros, nullptr);
    // All the paths lead to the same table, so one address serves for the whole list.
    EXPECT_EQ(numeros->GetTable(), &banc.Groupes());
  }
}

}  // namespace
}  // namespace ql::test_ServiceGroupeUtilisateurs
