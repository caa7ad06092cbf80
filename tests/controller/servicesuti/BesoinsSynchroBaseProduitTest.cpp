// The resynchronisation announcements on a subscriber that records them,
// one table of cases over a real user base and its transactions.
#include "controller/servicesuti/BesoinsSynchroBaseProduit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/servicesuti/InstanciateurBaseUTIServeur.h"
#include "data/netbase/NetBase.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"

namespace ql::test_BesoinsSynchroBaseProduit {
namespace {

using TAppels = std::vector<std::string>;

// Keeps the name of each announcement it receives, in order of arrival, so a test can compare both
// the number of announcements and their sequence with one vector comparison.
class TAbonneBesoinsSynchro : public TImplemente<TObjetInterfacable, INotifieurCSBesoinSynchroUTIBaseProduit>,
                              public test::TNotifieurCSBesoinSynchroUTIBaseProduitEnregistreur {
 public:
  TAbonneBesoinsSynchro() : TImplemente(true) {}
  TAppels Appels;
  // When true, every announcement ends in an exception, which lets a case check that a commit
  // survives a failing subscriber.
  bool EnPanne = false;

 protected:
  // The arguments of the announcement are dropped: these tests compare operation names only.
  void Noter(const char* AOperation, std::vector<std::string>) override {
    // The name is stored before the throw, so a call that fails still counts. The case with a
    // raising subscriber relies on it: it expects both kU and kG although each call threw.
    Appels.emplace_back(AOperation);
    if (EnPanne) throw Exception(u"abonné en panne");
  }
};

// A user base whose database object announces the needs, with one recording
// subscriber.
class BesoinsSynchroBaseProduit : public ::testing::Test {
 public:
  // The option has to be set here because nothing is announced while its bit is clear. The local
  // base pointer only satisfies the instantiator's signature; the tests reach the base through
  // NetBase.
  BesoinsSynchroBaseProduit() {
    TBaseXi* base = nullptr;
    Instanciateur->InstancierBase(0, base, NetBase);
    NetBase->SetOptions(kOptionNetBaseAnnonceBesoinsSynchro);
    Invocateur()->AjouterAbonne(Abonne);
  }
  ~BesoinsSynchroBaseProduit() override {
    // The subscriber leaves first, so nothing that happens during the rollbacks below can reach
    // it. The loop then closes whatever a failed assertion left open, asking for the current
    // transaction again after each rollback until there is none.
    Invocateur()->RetirerAbonne(Abonne);
    while (const IPtr<ITransactionBase> courante = Courante()) courante->Rollback();
  }

  // Subscribing and unsubscribing both go through this lookup, so they must get the same invoker
  // from the base's manager for the removal to take effect.
  IPtr<IInvocateurMultipleInterface> Invocateur() const {
    return NetBase->GetBase()->GetGestionnaireInvocateursMultiples()->GetInvocateur<INotifieurCSBesoinSynchroUTIBaseProduit>();
  }
  // Null when no transaction is open, which is how the tests check that a scenario closed
  // everything it started.
  IPtr<ITransactionBase> Courante() const { return NetBase->GetBase()->GetBaseTrans()->GetTransactionCourante(); }
  IPtr<ITransactionBase> Demarrer() const { return NetBase->GetBase()->DemarrerTransaction(false); }
  void Signaler(TypeGenreOperationSynchroBaseProduit ABesoin) { SignalerBesoinSynchro(*NetBase, ABesoin); }

  // The instantiator is declared before the base it makes, so it is destroyed after it.
  IPtr<TInstanciateurBaseUTIDeTest> Instanciateur = Creer<TInstanciateurBaseUTIDeTest>(nullptr, nullptr);
  IPtr<TNetBase> NetBase;
  IPtr<TAbonneBesoinsSynchro> Abonne = Creer<TAbonneBesoinsSynchro>();
};

// Expected for a user need and for an assignment need alike, since both are announced by the same
// operation.
constexpr char kU[] = "SurBesoinSynchroUtilisateurs";
constexpr char kG[] = "SurBesoinSynchroGroupeUtilisateurs";

TEST_F(BesoinsSynchroBaseProduit, AnnouncementsFollowTheOutermostCommitOnly) {
  // A scenario captures nothing and receives the fixture by reference, which is why the fixture's
  // members are public.
  struct TCas {
    const char* Nom;
    std::function<void(BesoinsSynchroBaseProduit&)> Scenario;
    TAppels Attendus;
  };
  const std::vector<TCas> cas{
      {"two user changes and a group change, committed",
       [](BesoinsSynchroBaseProduit& F) {
         const IPtr<ITransactionBase> t = F.Demarrer();
         F.Signaler(GOSBP_Utilisateur);
         // The same need signalled twice is not merged: kU is expected twice.
         F.Signaler(GOSBP_Utilisateur);
         F.Signaler(GOSBP_GroupeUtilisateur);
         // Checked here because the comparison after the scenario could not tell an early
         // announcement from one made by the commit.
         EXPECT_TRUE(F.Abonne->Appels.empty()) << "nothing before the commit";
         t->Commit();
       },
       {kU, kU, kG}},
      {"rolled back",
       [](BesoinsSynchroBaseProduit& F) {
         const IPtr<ITransactionBase> t = F.Demarrer();
         F.Signaler(GOSBP_Utilisateur);
         F.Signaler(GOSBP_GroupeUtilisateur);
         t->Rollback();
       },
       {}},
      {"nested: announced at the outermost commit, in order",
       [](BesoinsSynchroBaseProduit& F) {
         const IPtr<ITransactionBase> externe = F.Demarrer();
         F.Signaler(GOSBP_GroupeUtilisateur);
         const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
         F.Signaler(GOSBP_Utilisateur);
         // The inner commit only hands its needs to the enclosing transaction, which appends them
         // to its own: the group need signalled earlier stays ahead of the user need, hence kG,
         // then kU.
         interne->Commit();
         EXPECT_TRUE(F.Abonne->Appels.empty()) << "nothing at the nested commit";
         externe->Commit();
       },
       {kG, kU}},
      {"nested and rolled back inside a committed transaction",
       [](BesoinsSynchroBaseProduit& F) {
         const IPtr<ITransactionBase> externe = F.Demarrer();
         const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
         F.Signaler(GOSBP_Utilisateur);
         // The rollback drops the needs of the inner level before they are handed up, so the outer
         // commit has nothing to announce.
         interne->Rollback();
         externe->Commit();
       },
       {}},
      {"nested, the outermost rolled back",
       [](BesoinsSynchroBaseProduit& F) {
         const IPtr<ITransactionBase> externe = F.Demarrer();
         const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
         F.Signaler(GOSBP_Utilisateur);
         interne->Commit();
         // The user need already moved to the outer transaction at the inner commit, and is lost
         // with it.
         externe->Rollback();
       },
       {}},
      {"outside any transaction: at once",
       [](BesoinsSynchroBaseProduit& F) {
         F.Signaler(GOSBP_Utilisateur);
         // With no transaction to wait for, the announcement is made during the call itself, so it
         // is visible before the scenario returns.
         EXPECT_EQ(F.Abonne->Appels, TAppels{kU});
       },
       {kU}},
      {"every kind, an assignment announced as a user change",
       [](BesoinsSynchroBaseProduit& F) {
         const IPtr<ITransactionBase> t = F.Demarrer();
         // The assignment stands at both ends of the list, so kU must appear first and last, with
         // the three family kinds between in the order signalled.
         for (const auto besoin : {GOSBP_AffectationUtilisateur, GOSBP_Famille, GOSBP_SousFamille,
                                   GOSBP_RelationFamille, GOSBP_AffectationUtilisateur})
           F.Signaler(besoin);
         t->Commit();
       },
       {kU, "SurBesoinSynchroFamille", "SurBesoinSynchroSousFamille", "SurBesoinSynchroRelationFamille", kU}},
      {"more needs than a treatment keeps in place, in two levels: every one, in order",
       [](BesoinsSynchroBaseProduit& F) {
         const IPtr<ITransactionBase> externe = F.Demarrer();
         for (int i = 0; i < 3; ++i) F.Signaler(GOSBP_GroupeUtilisateur);
         const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
         // Indices 0 to 4 give user, family, user, family, user. Added to the three group needs of
         // the outer level they make eight, and the sub-family need signalled after the inner
         // commit comes ninth.
         for (int i = 0; i < 5; ++i) F.Signaler(i % 2 == 0 ? GOSBP_Utilisateur : GOSBP_Famille);
         interne->Commit();
         F.Signaler(GOSBP_SousFamille);
         externe->Commit();
       },
       {kG, kG, kG, kU, "SurBesoinSynchroFamille", kU, "SurBesoinSynchroFamille", kU, "SurBesoinSynchroSousFamille"}},
      {"more needs than a treatment keeps in place, rolled back",
       [](BesoinsSynchroBaseProduit& F) {
         const IPtr<ITransactionBase> t = F.Demarrer();
         for (int i = 0; i < 9; ++i) F.Signaler(GOSBP_Utilisateur);
         t->Rollback();
       },
       {}},
      {"option bit clear: never",
       [](BesoinsSynchroBaseProduit& F) {
         // The complement sets all the other option bits, so the silence that follows can only
         // come from this one being clear.
         F.NetBase->SetOptions(~kOptionNetBaseAnnonceBesoinsSynchro);
         F.Signaler(GOSBP_Utilisateur);
         const IPtr<ITransactionBase> t = F.Demarrer();
         F.Signaler(GOSBP_GroupeUtilisateur);
         // No treatment is attached to the transaction at all, rather than an empty one that would
         // announce nothing.
         EXPECT_EQ(t->ChercherTraitementPostCommit(kNomTraitementBesoinSynchro), nullptr);
         t->Commit();
       },
       {}},
      {"a raising subscriber does not fail the commit",
       [](BesoinsSynchroBaseProduit& F) {
         F.Abonne->EnPanne = true;
         const IPtr<ITransactionBase> t = F.Demarrer();
         F.Signaler(GOSBP_Utilisateur);
         EXPECT_NO_THROW(t->Commit());
         // The exception must not leave the transaction open either.
         EXPECT_FALSE(F.Courante());
         // This need is signalled outside a transaction, so it checks that the immediate path also
         // absorbs the subscriber's exception.
         EXPECT_NO_THROW(F.Signaler(GOSBP_GroupeUtilisateur));
       },
       {kU, kG}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The cases share one fixture, so what an earlier one changed is put back: the recorded calls,
    // the failure switch and the option bit that one case clears.
    Abonne->Appels.clear();
    Abonne->EnPanne = false;
    NetBase->SetOptions(kOptionNetBaseAnnonceBesoinsSynchro);
    c.Scenario(*this);
    EXPECT_EQ(Abonne->Appels, c.Attendus);
    // A transaction left open would turn the next case's outermost transaction into a nested one
    // and falsify its result.
    EXPECT_FALSE(Courante());
  }
}

// Looks at the treatments themselves, where the other test looks only at the announcements: where
// a need is held while two transactions are open, and when it moves.
TEST_F(BesoinsSynchroBaseProduit, EveryEnclosingTransactionGetsOneTreatmentNamedForItsRollbackInfo) {
  const IPtr<ITransactionBase> externe = Demarrer();
  const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
  Signaler(GOSBP_Utilisateur);
  Signaler(GOSBP_Utilisateur);
  // The cast gives null both when no treatment has that name and when it is of another class, so
  // the assertions below cover the two.
  auto* traitementInterne = dynamic_cast<TTraitementPostCommitBesoinSynchro*>(
      interne->ChercherTraitementPostCommit(u"InfoRollback_BesoinSynchro"));
  auto* traitementExterne = dynamic_cast<TTraitementPostCommitBesoinSynchro*>(
      externe->ChercherTraitementPostCommit(u"InfoRollback_BesoinSynchro"));
  ASSERT_NE(traitementInterne, nullptr);
  ASSERT_NE(traitementExterne, nullptr);
  // Two signals share one treatment holding two needs; a second treatment is not added for the
  // second signal.
  EXPECT_EQ(traitementInterne->GetBesoins().size(), 2u);
  // Signalling attached a treatment to the outer transaction as well, but it stays empty until the
  // inner commit hands it the needs.
  EXPECT_TRUE(traitementExterne->GetBesoins().empty());
  interne->Commit();
  EXPECT_EQ(traitementExterne->GetBesoins(),
            (std::vector<TypeGenreOperationSynchroBaseProduit>{GOSBP_Utilisateur, GOSBP_Utilisateur}));
  externe->Commit();
  EXPECT_EQ(Abonne->Appels, (TAppels{kU, kU}));
}

// A serialisation context that notes its destruction: given to an
// interlocutor, it goes when the interlocutor goes.
class TContexteTemoin : public TContexteSerialisation {
 public:
  // The flag is written when the context is destroyed, so it must outlive the context.
  explicit TContexteTemoin(bool* ADetruit) : FDetruit(ADetruit) {}

 protected:
  ~TContexteTemoin() override { *FDetruit = true; }

 private:
  bool* FDetruit;
};

// The base a server instantiates and publishes, as the controller's
// instantiator makes it.
class TInstanciateurServeurEssai : public TInstanciateurBaseUTIServeur {
 public:
  TInstanciateurServeurEssai()
      : TInstanciateurBaseUTIServeur(nullptr,
                                     Creer<TGestionSessionsUtilisateurs>(nullptr, Creer<TGestionSessionCourante>(),
                                                                         Creer<TNotifieurChangementSession>(), nullptr, nullptr, nullptr),
                                     nullptr, kGenreBaseUTIServeur, 0, nullptr) {}
  // The locals have the derived types that the longer overload fills by reference. The base is
  // published before it is handed out, so the caller receives it as a served base.
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TBaseXiUTI* base = nullptr;
    IPtr<TNetBaseUTI> netBase;
    // Found only thanks to the using declaration below: the override above would otherwise hide
    // the inherited overloads of the same name.
    InstancierBase(static_cast<uint32_t>(AGenre), kOptionsBaseUTIControleur, 0, nullptr, base, netBase);
    PublierBaseCreee(*netBase);
    ABase = base;
    ANetBase = netBase;
  }
  using TInstanciateurBaseUTIServeur::InstancierBase;
  IPtr<IInterlocuteur> GetInterlocuteurPublication() override { return nullptr; }
};

TEST(BesoinsSynchroBaseServie, AServedUserBaseAnnouncesItsNeeds) {
  const IPtr<TInstanciateurServeurEssai> instanciateur = Creer<TInstanciateurServeurEssai>();
  TBaseXi* base = nullptr;
  IPtr<TNetBase> netBase;
  instanciateur->InstancierBase(0, base, netBase);
  // The option comes from the instantiation itself here; unlike the fixture, this test does not
  // set it.
  EXPECT_TRUE(netBase->OptionActive(kOptionNetBaseAnnonceBesoinsSynchro));
  bool interlocuteurDetruit = false;
  auto* interlocuteur = dynamic_cast<TInterlocuteur*>(netBase->GetInterlocuteur().Get());
  ASSERT_NE(interlocuteur, nullptr);
  // The interlocutor gets the only reference to the witness, so the flag turns true when the
  // interlocutor lets go of it.
  interlocuteur->SetContexteSerialisation(Creer<TContexteTemoin>(&interlocuteurDetruit));
  const IPtr<IInvocateurMultipleInterface> invocateur =
      base->GetGestionnaireInvocateursMultiples()->GetInvocateur<INotifieurCSBesoinSynchroUTIBaseProduit>();
  const IPtr<TAbonneBesoinsSynchro> abonne = Creer<TAbonneBesoinsSynchro>();
  invocateur->AjouterAbonne(abonne);
  // No transaction is open, so the need is announced before the call returns.
  SignalerBesoinSynchro(*netBase, GOSBP_GroupeUtilisateur);
  invocateur->RetirerAbonne(abonne);
  EXPECT_EQ(abonne->Appels, TAppels{kG});
  // The base's own interlocutor, through which the need went, goes with it.
  netBase = nullptr;
  // The raw interlocutor pointer does not prolong its life, but the invoker and the instantiator
  // are still held at this point: the check also shows that neither of them keeps the interlocutor
  // alive.
  EXPECT_TRUE(interlocuteurDetruit);
}

}  // namespace
}  // namespace ql::test_BesoinsSynchroBaseProduit
