/*
 * Checks how the user base is put together and how it behaves when marked loaded. A subscriber
 * notes the session context value at the moment of each event, which reveals the order of the
 * reset and the notification. The other tests use the helper base to compare its tables, kind
 * associations and display queries with the expected lists, then place elements in families to see
 * which table a kind leads to. Table and query positions are part of what is checked, so adding or
 * moving one means updating the lists here.
 */
#include "controller/baseutilisateurs/BaseXiUTI.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/I_RequetesVisuIndividu.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "data/sessions/NotifieursSession.h"

#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/data/sessions/ContexteSessionDeTest.h"

namespace ql::test_BaseXiUTI {
namespace {

using TContexteEssai = tests::TContexteSessionDeTest;

// Records the context value each event impacting sessions finds.
class TAbonneImpact : public TImplemente<TObjetInterfacable, INotifImpactSessionsUtilisateur> {
 public:
  // The context is kept as a plain pointer, so it must outlive the subscriber; the test ensures
  // this by creating the context first.
  explicit TAbonneImpact(const TContexteEssai* AContexte) : TImplemente(true), FContexte(AContexte) {}
  void SurEvenementImpactantSessions(TypeEventImpactantSession AEvenement) override {
    // The value is copied when the event arrives. Reading the context after the call would show
    // the reset but not whether it came before the event.
    Evenements.emplace_back(AEvenement, FContexte->Valeur);
  }
  // The interface requires these four methods; they stay empty because the test observes events
  // only.
  void EntrerSectionImpersonnalisationEnTantQueApp(TypeContexteImpersonnalisation&) override {}
  void EntrerSectionImpersonnalisationEnTantQueClientLocale(TypeContexteImpersonnalisation&, bool) override {}
  void SortirSectionImpersonnalisation(const TypeContexteImpersonnalisation&) override {}
  void BasculerSurLaSessionApplicative() override {}
  std::vector<std::pair<TypeEventImpactantSession, int32_t>> Evenements;

 private:
  const TContexteEssai* FContexte;
};

TEST(BaseXiUTI, MarkedLoadedTheUserBaseResetsItsSessionContextThenTellsTheSessions) {
  const IPtr<TContexteEssai> contexte = Creer<TContexteEssai>();
  const IPtr<INotifieurEventImpactantSession> notifieur = Creer<TNotifieurEventImpactantSession>();
  const IPtr<TAbonneImpact> abonne = Creer<TAbonneImpact>(contexte.Get());
  notifieur->GetInvocateur()->AjouterAbonne(IPtr<INotifImpactSessionsUtilisateur>(abonne));
  // The base gets the same notifier and context that the subscriber is tied to, without which
  // nothing could be observed.
  const std::unique_ptr<TBaseXiUTI> base = CreerBaseXi<TBaseXiUTI>(0, nullptr, notifieur, 2, 2, contexte);
  // A base with session: its services save and restore the context value.
  TBaseXiAvecSession& avecSession = *base;
  // A value other than 0 is needed for the later reset to be visible.
  avecSession.SetValeurContexteSession(7);
  EXPECT_EQ(contexte->Valeur, 7);

  // Marking the base as not open must neither send an event nor touch the context, which keeps its
  // 7.
  base->SetOuverte(false);
  EXPECT_TRUE(abonne->Evenements.empty());
  EXPECT_EQ(contexte->Valeur, 7);
  base->SetOuverte(true);
  using TEvenement = std::pair<TypeEventImpactantSession, int32_t>;
  // A single event is expected, seen with the value 0. Had the sessions been told before the
  // reset, the pair would hold 7.
  EXPECT_EQ(abonne->Evenements, (std::vector<TEvenement>{{EIS_ChargementBase, 0}}));
}

TEST(BaseXiUTI, TablesInTheBasesOrderKindsAndDisplayQueries) {
  TBaseUtilisateursDeTest base;
  std::vector<String> classes;
  for (int32_t i = 0; i < base.Base->GetNbTables(); ++i)
    classes.push_back(base.Base->GetTableParIndex(i)->ClassName());
  // The whole list is compared in index order, so a table that is missing, added or moved makes
  // the test fail.
  EXPECT_EQ(classes,
            (std::vector<String>{
                u"TXiCompteExpediteur", u"TXiFamilleBU", u"TXiGroupeUtilisateurs", u"TXiModeleServeurDonnees",
                u"TXiNotificationApplicative", u"TXiPaysBU", u"TXiPolitiqueSecurite", u"TXiRegionBU",
                u"TXiServeurDonnees", u"TXiServeurSecondaire", u"TXiSousFamilleBU", u"TXiUtilisateurServeurDonnees",
                u"TXiVilleBU", u"TXiUtilisateur", u"TXiAffectationUtilisateur", u"TXiCibleNotificationApplicative",
                u"TXiContexteNotificationApplicative", u"TXiIdSourceIdentifiant", u"TXiInformationsExpediteur",
                u"TXiModeleAffectationUtilisateur", u"TXiRelationFamilleBU", u"TXiSourceConnexionConnue"}));

  const std::vector<TXiClientServeur_*> genres =
      base.Base->GetAssocGenres().GetTables(TypeInfo<TypeGenreFamilleBU>());
  // The size is asserted first because the entries are then read by using the kind itself as the
  // index.
  ASSERT_EQ(genres.size(), 2u);
  EXPECT_EQ(genres[GFBU_Utilisateur], base.Utilisateurs);
  EXPECT_EQ(genres[GFBU_GroupeUtilisateurs], base.Groupes);
  // Order matters here too: the users' table comes first, then that of the data server users.
  EXPECT_EQ(base.Base->GetAssocGenres().GetTables(TypeInfo<TypeGenreUtilisateur>()),
            (std::vector<TXiClientServeur_*>{base.Utilisateurs, base.Base->GetTable<TXiUtilisateurServeurDonnees>()}));
  EXPECT_EQ(base.Base->GetAssocGenres().GetTables(TypeInfo<TypeGenreContexteNotifApp>()),
            std::vector<TXiClientServeur_*>{base.Utilisateurs});
  for (int32_t i = 0; i < base.Base->GetNbTables(); ++i)
    EXPECT_EQ(base.Base->GetTableParIndex(i)->GetAssocGenres(), &base.Base->GetAssocGenres());

  // Stops the test if the count differs, since positions 0 to 4 are read below.
  ASSERT_EQ(base.Base->GetNbRequetes(), 5);
  EXPECT_EQ(base.Base->GetRequetes(0), &base.Base->GetRequetesUtilisateur());
  EXPECT_EQ(base.Base->GetRequetes(1), &base.Requetes);
  EXPECT_EQ(base.Requetes.GetAssocGenres(), &base.Base->GetAssocGenres());
  EXPECT_EQ(base.Requetes.GetTableRelations(), base.Relations);
  // The base hands out its queries under a common type; the cast both checks the real class at
  // this position and gives access to its tables. A null result stops the test before it is used.
  const auto* serveurs = dynamic_cast<TRequetesVisuServeurDonnees*>(base.Base->GetRequetes(2));
  ASSERT_NE(serveurs, nullptr);
  EXPECT_EQ(serveurs->GetTableServeursDonnees(), base.Base->GetTable<TXiServeurDonnees>());
  const auto* secondaires = dynamic_cast<TRequetesVisuServeurSecondaire*>(base.Base->GetRequetes(3));
  ASSERT_NE(secondaires, nullptr);
  EXPECT_EQ(secondaires->GetTableServeursDonnees(), base.Base->GetTable<TXiServeurDonnees>());
  EXPECT_EQ(secondaires->GetTableServeursSecondaires(), base.Base->GetTable<TXiServeurSecondaire>());
  // The users' display queries answer the individual's interface.
  EXPECT_NE(dynamic_cast<IRequetesVisuIndividu*>(base.Base->GetRequetes(4)), nullptr);
  for (int32_t i = 0; i < base.Base->GetNbRequetes(); ++i)
    EXPECT_EQ(base.Base->GetRequetes(i)->GetAssocGenres(), &base.Base->GetAssocGenres());
}

TEST(BaseXiUTI, ThePlacementOfAnElementGoesThroughTheTableItsKindDesignates) {
  TBaseUtilisateursDeTest base;
  // The family admits both kinds, so the refusal further down cannot come from the family
  // rejecting the kind.
  const uint32_t famille = base.CreerFamille(u"Classes", {GFBU_Utilisateur, GFBU_GroupeUtilisateurs}, 1);
  const uint32_t sousFamille = base.CreerSousFamille(famille, u"3e A", 2);
  const uint32_t utilisateur = base.CreerUtilisateur(u"Ana");
  // A profile of another number than the user's: only the kind's table counts.
  base.CreerGroupe(u"Profs");
  // This second profile gets a number that no user has. If both tables count from 1, Ana is 1,
  // Profs 1 and Élèves 2.
  const uint32_t profil = base.CreerGroupe(u"Élèves");
  // Guards the premise of the test: with equal numbers, the placement expected to fail would find
  // Ana and succeed.
  ASSERT_NE(profil, utilisateur);
  EXPECT_NE(base.Placer(GFBU_Utilisateur, utilisateur, famille, sousFamille), 0u);
  EXPECT_NE(base.Placer(GFBU_GroupeUtilisateurs, profil, famille, sousFamille), 0u);
  // The same number was accepted just above as a profile. Under the user kind it is looked up
  // among the users, where it matches no record, so the reference is refused.
  EXPECT_THROW(base.Placer(GFBU_Utilisateur, profil, famille, sousFamille), EExceptionReferencementInvalide);
  EXPECT_EQ(base.Requetes.GetNomSousFamille(sousFamille), u"3e A");
}

}  // namespace
}  // namespace ql::test_BaseXiUTI
