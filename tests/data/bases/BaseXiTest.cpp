/*
 * Exercises a base of Xi tables from its construction to its services. One small base, built by
 * CreerBaseXi, serves nearly all the tests: its tables and hooks write to a journal, and its query
 * brings in a counter that takes part in transactions. Where transactions or held back
 * notifications matter, a fixture links that base to an in-memory transaction side and cuts the
 * link at the end. The other tests cover the publisher, initial articles, purging, service lookup
 * and the registered parameter formats.
 */
#include "data/bases/BaseXi.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/base/Format.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/interlocuteurs/InterlocuteurSansRoutage.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/serialisation/MetaInfo.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/bases/BaseTransDeTest.h"
#include "tests/data/bases/CompteurTransactionnelDeTest.h"

namespace ql::test_BaseXi {
namespace {

struct TValeur {
  uint32_t Ident = 0;
  int32_t Valeur = 0;
};
QL_ARTICLE(TValeur, Ident, Valeur)

struct TLienValeur {
  uint32_t Ident = 0;
  uint32_t NumeroValeur = 0;
};
QL_ARTICLE(TLienValeur, Ident, NumeroValeur)

// What the construction and the tables did, in order.
using TJournal = std::vector<String>;

// A table that notes its references' declaration and whether every table of
// the base had the kind association by then.
class TXiJournalise : public TXiClientServeur<TValeur> {
  QL_CLASSE(TXiJournalise, TXiClientServeur_)

 public:
  TXiJournalise(String ANom, TJournal* AJournal, TBaseXi* ABase) : FNom(std::move(ANom)), FJournal(AJournal), FBase(ABase) {}
  void DeclarerReferencements() override {
    bool toutesAssociees = true;
    // One table without its association is enough to change the journal entry, so the text proves
    // the state of the whole base at that moment, not just of this table.
    for (int32_t i = 0; i < FBase->GetNbTables(); ++i) toutesAssociees &= FBase->GetTableParIndex(i)->GetAssocGenres() != nullptr;
    FJournal->push_back(u"DeclarerReferencements " + FNom + (toutesAssociees ? u" (genres)" : u" (sans genres)"));
  }

 private:
  String FNom;
  TJournal* FJournal;
  TBaseXi* FBase;
};

// A class of its own, so that a lookup by class finds exactly one table and the link table has an
// unambiguous target.
class TXiAutre : public TXiClientServeur<TValeur> {
  QL_CLASSE(TXiAutre, TXiClientServeur_)
};

// Created first, references a table created after it.
class TXiLienValeur : public TXiClientServeur<TLienValeur> {
  QL_CLASSE(TXiLienValeur, TXiClientServeur_)

 public:
  explicit TXiLienValeur(TBaseXi* ABase) : FBase(ABase) {}
  void DeclarerReferencements() override {
    // The lookup works although TXiAutre is added last, because references are declared once all
    // the tables exist. Done while the tables are being created, it would run before the target is
    // in the base.
    DeclarerReferencementSimple(u"NumeroValeur", FBase->GetTable<TXiAutre>(), false);
  }

 private:
  TBaseXi* FBase;
};

using tests::TCompteurTransactionnel;

class TRequetesJournalisees : public TRequetesXi {
  QL_CLASSE(TRequetesJournalisees, TRequetesXi)

 public:
  explicit TRequetesJournalisees(TObjetTransactionnel* AObjet) : FObjet(AObjet) {}
  // Hands out a plain pointer; the counter itself is held by the base's Compteur member.
  std::vector<TObjetTransactionnel*> GetObjetsTransactionnels() override { return {FObjet}; }

 private:
  TObjetTransactionnel* FObjet;
};

// Three tables (the link table first, referencing the last), two of one
// class, and a query with a transactional object.
class TBaseDeTest : public TBaseXi {
  QL_CLASSE(TBaseDeTest, TBaseXi)

 public:
  explicit TBaseDeTest(int32_t AGenre) : TBaseXi(AGenre) {}
  ~TBaseDeTest() override = default;

  TJournal Journal;
  // Initialised with the object itself, so it already exists when CreerRequetes passes its address
  // to the query. The hooks below run after the constructor, since virtual calls made from the
  // TBaseXi constructor would not reach these overrides.
  IPtr<TCompteurTransactionnel> Compteur = Creer<TCompteurTransactionnel>();
  // Filled by a test after construction: the base asks for the list when it purges, not when it is
  // built.
  std::vector<const std::type_info*> ClassesAPurger;

 protected:
  void Initialiser() override { Journal.push_back(u"Initialiser"); }
  void CreerTables() override {
    Journal.push_back(u"CreerTables");
    // The order of the calls sets the indexes the tests rely on: 0 for the links, 1 and 2 for the
    // two journalised tables, 3 for TXiAutre.
    AjouterTable(Creer<TXiLienValeur>(this));
    AjouterTable(Creer<TXiJournalise>(u"premiere", &Journal, this));
    AjouterTable(Creer<TXiJournalise>(u"seconde", &Journal, this));
    AjouterTable(Creer<TXiAutre>());
  }
  void DeclarerGenres() override { Journal.push_back(u"DeclarerGenres"); }
  void CreerRequetes() override {
    Journal.push_back(u"CreerRequetes");
    DeclarerRequetes(Creer<TRequetesJournalisees>(Compteur.Get()));
  }
  void CreerRequetesVisu() override { Journal.push_back(u"CreerRequetesVisu"); }
  std::vector<const std::type_info*> GetClassesAPurger() const override { return ClassesAPurger; }
};

TEST(BaseXi, ConstructionInOrderAndTablesByClass) {
  const std::unique_ptr<TBaseDeTest> base = CreerBaseXi<TBaseDeTest>(3);
  // Only the two journalised tables write an entry for their references, so the link table and
  // TXiAutre do not show here. The suffix (genres) on the first of them means that even the tables
  // after it had their association already.
  EXPECT_EQ(base->Journal, (TJournal{u"Initialiser", u"CreerTables", u"DeclarerGenres", u"CreerRequetes",
                                     u"CreerRequetesVisu", u"DeclarerReferencements premiere (genres)",
                                     u"DeclarerReferencements seconde (genres)"}));
  EXPECT_EQ(base->GetGenreBase(), 3);
  ASSERT_EQ(base->GetNbTables(), 4);
  EXPECT_NE(base->GetRequetes(0)->GetAssocGenres(), nullptr);
  // Both tables of one class are listed; the class answers the one added last.
  EXPECT_EQ(base->GetTable<TXiJournalise>(), base->GetTableParIndex(2));
  EXPECT_NE(base->GetTableParIndex(1), base->GetTableParIndex(2));
  EXPECT_EQ(base->GetTable<TXiLienValeur>(), base->GetTableParIndex(0));
  EXPECT_EQ(base->GetTable<TXiAutre>(), base->GetTableParIndex(3));
  // The lookup goes by exact class: the common parent of all four tables finds none of them.
  EXPECT_EQ(base->GetTable(typeid(TXiClientServeur_)), nullptr);
  EXPECT_THROW(base->GetTableParIndex(4), EListError);
  // The first table's reference reaches the table created after it.
  auto* liens = base->GetTable<TXiLienValeur>();
  auto* autres = base->GetTable<TXiAutre>();
  ASSERT_EQ(liens->GetReferencements().size(), 1u);
  EXPECT_EQ(liens->GetReferencements()[0]->GetTableDest(nullptr), autres);
  // The target table is still empty, so number 9 refers to nothing and the creation is refused.
  // The same creation passes below once it uses a number the target table returned.
  EXPECT_THROW(liens->CreerArticle(TLienValeur{0, 9}), EExceptionReferencementInvalide);
  const uint32_t cible = autres->CreerArticle(TValeur{0, 1});
  EXPECT_NE(liens->CreerArticle(TLienValeur{0, cible}), 0u);
  // The query's transactional object became the base's.
  EXPECT_EQ(base->GetObjetsTransactionnels().Nombre(), 1);
}

// ---- Transactions

struct TBaseAvecTransactions {
  // Declared before Trans, which keeps a reference to it: members are destroyed in reverse order,
  // so the base outlives the object that refers to it.
  std::unique_ptr<TBaseDeTest> Base = CreerBaseXi<TBaseDeTest>(0);
  IPtr<tests::TBaseTransDeTest> Trans = Creer<tests::TBaseTransDeTest>(*Base);
  TBaseAvecTransactions() {
    TSetupBaseXi::SetBaseTrans(*Base, Trans);
    TSetupBaseXi::SetNom(*Base, u"Essai");
  }
  // The current transaction and Trans hold each other, so the cycle has to be broken by hand. The
  // link from the base is then cut while both objects still exist.
  ~TBaseAvecTransactions() {
    Trans->SetTransactionCourante(nullptr);
    TSetupBaseXi::SetBaseTrans(*Base, nullptr);
  }
  TXiClientServeur_& Table(int32_t AIndex) const { return *Base->GetTableParIndex(AIndex); }
};

TEST(BaseXi, TransactionsCoverEveryTableAndTransactionalObject) {
  TBaseAvecTransactions essai;
  TBaseDeTest& base = *essai.Base;
  // Two tables share this class and a lookup by class answers the second, so the first can only be
  // reached by its index.
  auto* premiere = static_cast<TXiJournalise*>(base.GetTableParIndex(1));
  auto* seconde = base.GetTable<TXiJournalise>();
  auto* autres = base.GetTable<TXiAutre>();
  // Created before any transaction opens, so the rollback below must bring back its value 1 rather
  // than remove the article.
  const uint32_t gardee = autres->CreerArticle(TValeur{0, 1});
  {
    SCOPED_TRACE("rollback after changes in three tables and the object");
    IPtr<ITransactionBase> transaction = base.DemarrerTransaction(false);
    // Every table reports a transaction as soon as the base opens one, before any change has
    // reached it.
    for (int32_t i = 0; i < base.GetNbTables(); ++i) EXPECT_TRUE(base.GetTableParIndex(i)->EnTransaction());
    premiere->CreerArticle(TValeur{0, 10});
    seconde->CreerArticle(TValeur{0, 20});
    // The current ident is passed back in, so that only Valeur changes.
    autres->ModifierArticle(gardee, TValeur{autres->GetIdent(gardee), 2});
    essai.Base->Compteur->Modifier(5);
    transaction->Rollback();
    EXPECT_EQ(premiere->GetNbArticles(), 0);
    EXPECT_EQ(seconde->GetNbArticles(), 0);
    EXPECT_EQ(autres->GetArticle(gardee).Valeur, 1);
    EXPECT_EQ(essai.Base->Compteur->Valeur, 0);
    for (int32_t i = 0; i < base.GetNbTables(); ++i) EXPECT_FALSE(base.GetTableParIndex(i)->EnTransaction());
  }
  {
    SCOPED_TRACE("commit keeps them");
    IPtr<ITransactionBase> transaction = base.DemarrerTransaction(false);
    premiere->CreerArticle(TValeur{0, 10});
    essai.Base->Compteur->Modifier(7);
    transaction->Commit();
    EXPECT_EQ(premiere->GetNbArticles(), 1);
    EXPECT_EQ(essai.Base->Compteur->Valeur, 7);
    EXPECT_EQ(essai.Base->Compteur->NbNiveauxSansCopie(), 0);
  }
  {
    SCOPED_TRACE("a forgotten transaction leaves the levels open");
    // Used directly instead of through DemarrerTransaction, because the test needs to make the
    // level forget what it opened before cancelling it.
    TypeTransactionBaseXi memoire;
    memoire.Demarrer(base);
    memoire.Reinitialiser();
    memoire.Annuler();  // forgot everything: nothing rolled back
    EXPECT_TRUE(premiere->EnTransaction());
    // The forgotten level can no longer close anything, so the tables and the transactional
    // objects are each validated by hand. Otherwise the level would still be open for the steps
    // below.
    for (int32_t i = 0; i < base.GetNbTables(); ++i) base.GetTableParIndex(i)->ValiderTransaction();
    base.GetObjetsTransactionnels().Valider();
  }
  // Emptying the base also resets the transactional objects: the counter goes from the committed 7
  // back to 0.
  base.Vider();
  for (int32_t i = 0; i < base.GetNbTables(); ++i) EXPECT_EQ(base.GetTableParIndex(i)->GetNbArticles(), 0);
  EXPECT_EQ(essai.Base->Compteur->Valeur, 0);
}

// A base's level reaches a table only when a change does, in the enclosing
// levels too: each case is a sequence of base begins (B), commits (C),
// rollbacks (R) and changes of one table's article (M and the value), the
// article checked after each step against a model of the levels.
TEST(BaseXi, ATableJoinsTheBasesLevelsWhenAChangeFirstReachesIt) {
  // Example, "B M1 B M2 R C": the model saves 0, moves to 1, saves 1, moves to 2, goes back to 1
  // on the rollback and keeps 1 on the commit. With "C R" at the end instead, the inner commit
  // keeps 2 and the outer rollback returns to 0.
  const char* const cas[] = {
      "B M1 C",         "B M1 R",         "B B M1 C R",        "B B M1 C C",        "B B C M1 R",
      "B B R M1 C",     "B M1 B M2 R C",  "B M1 B M2 C R",     "B B B M1 C C R",    "B B M1 R M2 C",
      "B B M1 C M2 R",  "B M1 C B B M2 R C", "B B M1 C B M2 C R",
  };
  for (const char* sequence : cas) {
    SCOPED_TRACE(sequence);
    TBaseAvecTransactions essai;
    TBaseDeTest& base = *essai.Base;
    auto* premiere = static_cast<TXiJournalise*>(base.GetTableParIndex(1));
    auto* autres = base.GetTable<TXiAutre>();
    const uint32_t numero = autres->CreerArticle(TValeur{0, 0});
    std::vector<std::unique_ptr<TypeTransactionBaseXi>> niveaux;
    // Runs parallel to niveaux: each entry is the value expected when that level opened, which is
    // what its rollback must restore. A commit drops the entry unused, leaving the older value of
    // the enclosing level in charge.
    std::vector<int32_t> sauvees;
    int32_t attendue = 0;
    for (const char* pas = sequence; *pas != 0; ++pas) {
      if (*pas == 'B') {
        niveaux.push_back(std::make_unique<TypeTransactionBaseXi>());
        niveaux.back()->Demarrer(base);
        sauvees.push_back(attendue);
      } else if (*pas == 'C' || *pas == 'R') {
        ASSERT_FALSE(niveaux.empty());
        if (*pas == 'C') {
          niveaux.back()->Valider();
        } else {
          niveaux.back()->Annuler();
          attendue = sauvees.back();
        }
        niveaux.pop_back();
        sauvees.pop_back();
      } else if (*pas == 'M') {
        // Steps over the digit as well, so a value in a sequence can only be a single digit.
        attendue = *++pas - '0';
        autres->ModifierArticle(numero, TValeur{autres->GetIdent(numero), attendue});
      } else {
        // Blanks are not steps, so they skip the checks below.
        continue;
      }
      EXPECT_EQ(autres->GetArticle(numero).Valeur, attendue) << "after step " << (pas - sequence);
      // An upper bound only, since a table may have joined fewer levels than are open, or none
      // while no change has reached it.
      EXPECT_LE(autres->NiveauxBaseRejoints(), static_cast<int32_t>(niveaux.size()));
      // A table no change reached holds no level of the base.
      EXPECT_EQ(premiere->NiveauxBaseRejoints(), 0);
    }
    ASSERT_TRUE(niveaux.empty());
    for (int32_t i = 0; i < base.GetNbTables(); ++i) EXPECT_FALSE(base.GetTableParIndex(i)->EnTransaction());
    EXPECT_EQ(autres->NiveauxBaseRejoints(), 0);
  }
}

// This base has no transaction side linked. Asking whether notifications are held back is still
// allowed and answers no, while opening a transaction raises an error that names the base.
TEST(BaseXi, WithoutTransactionSideNothingIsHeldBackAndNoTransactionOpens) {
  const std::unique_ptr<TBaseDeTest> base = CreerBaseXi<TBaseDeTest>(0);
  TSetupBaseXi::SetNom(*base, u"Seule");
  EXPECT_FALSE(base->NotificationsRetenues());
  EXPECT_EQ(MessageLeve([&] { base->DemarrerTransaction(false); }),
            u"La base Seule n'a pas de gestion des transactions");
}

// ---- Notifications

struct TAbonne {
  std::vector<String>* Appels;
  String Nom;
  bool Lever = false;
  void SurOperation(const TypeOperationXi& AOperation) {
    Appels->push_back(Nom + u":" + NomOperationBase(AOperation.Operation));
    // Raised after the call is noted, so a failing subscriber still shows in the list.
    if (Lever) throw Exception(u"échec");
  }
  // The callback is bound to this object's address, so the subscriber must stay in place while
  // subscribed. A new callback built on the same object counts as the same subscriber, which is
  // how the tests repeat or cancel a subscription.
  TypeCallbackNotificationXi Callback() { return TypeCallbackNotificationXi::De<&TAbonne::SurOperation>(this); }
};

TEST(BaseXi, PublisherCallsTableSubscribersThenEveryTableSubscribers) {
  TBaseAvecTransactions essai;
  TPublisherBaseXi& publisher = essai.Base->GetPublisher();
  TXiClientServeur_* table = &essai.Table(1);
  std::vector<String> appels;
  TAbonne a{&appels, u"a"}, b{&appels, u"b", true}, c{&appels, u"c"};
  const uint32_t numeros[] = {1};
  auto notifier = [&] { publisher.NotifierOperationXi(table, cNotifApresCreation, numeros, {}); };

  EXPECT_TRUE(publisher.Abonner(a.Callback(), table));
  // The same callback for the same table is refused, yet it is accepted below for every table: the
  // two are separate subscriptions, so one change can call the subscriber twice.
  EXPECT_FALSE(publisher.Abonner(a.Callback(), table));
  EXPECT_TRUE(publisher.Abonner(b.Callback(), table));  // raises: dropped, the next one called
  EXPECT_TRUE(publisher.Abonner(a.Callback(), nullptr));
  EXPECT_TRUE(publisher.Abonner(c.Callback(), &essai.Table(2)));  // another table
  notifier();
  // The subscribers of the table come first, in this order, then those of every table. The
  // exception from b does not keep the last call from happening, and c, tied to another table, is
  // not called.
  EXPECT_EQ(appels, (std::vector<String>{u"a:ApresCreation", u"b:ApresCreation", u"a:ApresCreation"}));

  appels.clear();
  // Inhibitions are counted: after two and a single release the publisher is still silent, and
  // only the second release lets the calls through again.
  publisher.InhiberEvenementsBase();
  publisher.InhiberEvenementsBase();
  publisher.DesinhiberEvenementsBase();
  notifier();
  EXPECT_TRUE(appels.empty());
  ASSERT_NE(publisher.Racine().Suffixe(cEvenementXiCS), nullptr);
  EXPECT_FALSE(publisher.Racine().Suffixe(cEvenementXiCS)->EstActif());
  publisher.DesinhiberEvenementsBase();
  notifier();
  // Three calls again, so raising an exception earlier did not cost b its subscription.
  EXPECT_EQ(appels.size(), 3u);
  // Every deactivation of the framework publisher was balanced.
  for (StringView chemin : {cEvenementXiCS, cEvenementParametresBase, cEvenementApi}) {
    const TNoeudEvenement* noeud = publisher.Racine().Suffixe(chemin);
    EXPECT_TRUE(noeud == nullptr || noeud->EstActif()) << StringVersUtf8(chemin);
  }

  appels.clear();
  essai.Trans->Retenue = true;
  notifier();
  EXPECT_TRUE(appels.empty());
  essai.Trans->Retenue = false;

  EXPECT_TRUE(publisher.Desabonner(b.Callback(), table));
  EXPECT_FALSE(publisher.Desabonner(b.Callback(), table));
  // c is subscribed, but for another table, so there is nothing to cancel for this one.
  EXPECT_FALSE(publisher.Desabonner(c.Callback(), table));
  EXPECT_TRUE(publisher.Desabonner(a.Callback(), nullptr));
  notifier();
  // The list was last cleared before the held back notification, so a single entry also shows that
  // it was dropped and not delivered later.
  EXPECT_EQ(appels, (std::vector<String>{u"a:ApresCreation"}));
}

TEST(BaseXi, SubscribersUnderTransactionAloneHearTheChangesAnOpenTransactionHoldsBack) {
  TBaseAvecTransactions essai;
  TPublisherBaseXi& publisher = essai.Base->GetPublisher();
  TXiClientServeur_* table = &essai.Table(1);
  std::vector<String> appels;
  TAbonne ordinaire{&appels, u"o"}, sousTransaction{&appels, u"t"}, partout{&appels, u"p"};
  const uint32_t numeros[] = {1};
  auto notifier = [&] { publisher.NotifierOperationXi(table, cNotifApresModification, numeros, {}); };
  EXPECT_TRUE(publisher.Abonner(ordinaire.Callback(), table));
  EXPECT_TRUE(publisher.AbonnerSousTransaction(sousTransaction.Callback(), table));
  // A callback has one subscription per table, whichever of the two ways it was made: the second
  // attempt is refused in both directions.
  EXPECT_FALSE(publisher.AbonnerSousTransaction(ordinaire.Callback(), table)) << "already subscribed";
  EXPECT_FALSE(publisher.Abonner(sousTransaction.Callback(), table)) << "already subscribed";
  EXPECT_TRUE(publisher.AbonnerSousTransaction(partout.Callback(), nullptr));

  // Being held back silences ordinary subscribers, but those under transaction still hear the
  // change if a transaction is open. Held back without one, as in the loading case, nobody is
  // called. Inhibition wins over everything, an open transaction included.
  const struct {
    const char* Nom;
    bool Transaction;
    bool Retenue;
    bool Inhibee;
    std::vector<String> Attendus;
  } cas[] = {
      {"nothing held back", false, false, false,
       {u"o:ApresModification", u"t:ApresModification", u"p:ApresModification"}},
      {"an open transaction holds back", true, true, false, {u"t:ApresModification", u"p:ApresModification"}},
      {"held back without transaction (loading)", false, true, false, {}},
      {"inhibited during a transaction", true, true, true, {}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    appels.clear();
    const IPtr<ITransactionBase> transaction = c.Transaction ? essai.Base->DemarrerTransaction(false) : nullptr;
    essai.Trans->Retenue = c.Retenue;
    if (c.Inhibee) publisher.InhiberEvenementsBase();
    notifier();
    if (c.Inhibee) publisher.DesinhiberEvenementsBase();
    essai.Trans->Retenue = false;
    if (transaction) transaction->Rollback();
    // Compared after the rollback, so closing a transaction that changed nothing must not add a
    // call either.
    EXPECT_EQ(appels, c.Attendus);
  }

  EXPECT_TRUE(publisher.Desabonner(sousTransaction.Callback(), table));
  EXPECT_FALSE(publisher.Desabonner(sousTransaction.Callback(), table));
  EXPECT_TRUE(publisher.Desabonner(partout.Callback(), nullptr));
  appels.clear();
  notifier();
  EXPECT_EQ(appels, (std::vector<String>{u"o:ApresModification"}));
}

// Empty, because only its class name matters: it becomes the second element of the notification
// path.
class TParametreDeTest : public TObject {
  QL_CLASSE(TParametreDeTest, TObject)
};

struct TEcouteParametres {
  std::vector<std::vector<String>> Chemins;
  // The span only views the strings, so they are copied to outlive the call.
  void SurNotification(TPublisher*, std::span<const String> AReste, void*) { Chemins.emplace_back(AReste.begin(), AReste.end()); }
};

TEST(BaseXi, ParameterNotificationsFollowTheirPath) {
  TBaseAvecTransactions essai;
  TPublisherBaseXi& publisher = essai.Base->GetPublisher();
  TEcouteParametres ecoute;
  publisher.AbonnerATout(TypeCallbackNotification::De<TEcouteParametres, &TEcouteParametres::SurNotification>(&ecoute));
  const TParametreDeTest parametre;
  // A generic notification stops at the class name, and the parameter name Delai is left out. With
  // a specific operation the path goes on with the operation and the name, and an empty name adds
  // no element.
  publisher.NotifierParametreBase(parametre, cNotifGenerique, u"Delai", nullptr);
  publisher.NotifierParametreBase(parametre, cNotifApresModification, u"Delai", nullptr);
  publisher.NotifierParametreBase(parametre, cNotifAvantSuppression, u"", nullptr);
  EXPECT_EQ(ecoute.Chemins, (std::vector<std::vector<String>>{
                                {u"PARAMBASE", u"TParametreDeTest"},
                                {u"PARAMBASE", u"TParametreDeTest", u"ApresModification", u"Delai"},
                                {u"PARAMBASE", u"TParametreDeTest", u"AvantSuppression"}}));
  ecoute.Chemins.clear();
  publisher.InhiberEvenementsBase();
  publisher.NotifierParametreBase(parametre, cNotifGenerique, u"", nullptr);
  publisher.DesinhiberEvenementsBase();
  essai.Trans->Retenue = true;
  publisher.NotifierParametreBase(parametre, cNotifGenerique, u"", nullptr);
  EXPECT_TRUE(ecoute.Chemins.empty());
  essai.Trans->Retenue = false;
  publisher.NotifierParametreBase(parametre, cNotifGenerique, u"", nullptr);
  EXPECT_EQ(ecoute.Chemins.size(), 1u);
  // The framework's own names stay those of the enumeration.
  EXPECT_EQ(NomTypeOperation(cNotifAvantCreation), u"cNotifAvantCreation");
  // The base's form is the enumeration name without its cNotif prefix, the same form as in the
  // paths and the subscribers' entries above.
  EXPECT_EQ(NomOperationBase(cNotifAvantCreation), u"AvantCreation");
}

// ---- Initial articles

class TGestionnaireDeTest : public TGestionnaireArticlesInitiaux {
  QL_CLASSE(TGestionnaireDeTest, TGestionnaireArticlesInitiaux)

 public:
  TGestionnaireDeTest(TXiClientServeur_* ATable, std::vector<String>* AAppels) : FTable(ATable), FAppels(AAppels) {}
  void PreparerArticlesInitiaux(bool AMode) override { FAppels->push_back(AMode ? u"Preparer(vrai)" : u"Preparer(faux)"); }
  void AssurerArticlesInitiaux(bool AMode) override {
    FAppels->push_back(u"Assurer");
    // The article is created before the possible exception, so a failing run still makes the table
    // grow.
    if (!AMode) static_cast<TXiClientServeur<TValeur>*>(FTable)->CreerArticle(TValeur{0, 1});
    if (Lever) throw Exception(u"échec du gestionnaire");
  }
  void FinaliserArticlesInitiaux(int32_t ANbAvant) override { FAppels->push_back(Format(u"Finaliser(%d)", ANbAvant)); }
  bool Lever = false;

 private:
  TXiClientServeur_* FTable;
  std::vector<String>* FAppels;
};

class TContexteDeTest : public TImplemente<TObjetInterfacable, IContexteArticlesInitiaux> {
  QL_CLASSE(TContexteDeTest, TObjetInterfacable)

 public:
  TContexteDeTest() : TImplemente(true) {}
};

TEST(BaseXi, InitialArticlesAndTheirTracking) {
  const std::unique_ptr<TBaseDeTest> base = CreerBaseXi<TBaseDeTest>(0);
  auto* autres = base->GetTable<TXiAutre>();
  std::vector<String> appels;
  // No manager for the class: nothing, no exception.
  base->CreerArticlesInitiaux(&typeid(TXiAutre), false);
  // No class given means every declared manager, and here there is none yet.
  base->CreerArticlesInitiaux(nullptr, false);

  IPtr<TContexteDeTest> contexte = Creer<TContexteDeTest>();
  IPtr<TGestionnaireDeTest> gestionnaire = Creer<TGestionnaireDeTest>(autres, &appels);
  base->SetContexteArticlesInitiaux(contexte);
  base->DeclarerGestionnaireArticlesInitiaux(typeid(TXiAutre), gestionnaire);
  // The context was set on the base first, and declaring the manager passes it on.
  EXPECT_EQ(gestionnaire->GetContexte().Get(), static_cast<IContexteArticlesInitiaux*>(contexte.Get()));

  base->CreerArticlesInitiaux(&typeid(TXiAutre), true);
  // The manager creates nothing in this mode, and no Finaliser call follows.
  EXPECT_EQ(appels, (std::vector<String>{u"Preparer(vrai)", u"Assurer"}));

  // During a read, the tracking object lists the classes whose table grew.
  base->EnregistrerObjet<TGestionArticlesInitiauxEtCommandes>(new TGestionArticlesInitiauxEtCommandes(base.get()), true);
  appels.clear();
  gestionnaire->Lever = true;  // dropped
  base->CreerArticlesInitiaux(nullptr, false);
  // The exception is swallowed by the base, but it cuts the run short: Finaliser is missing,
  // although the article created just before stays.
  EXPECT_EQ(appels, (std::vector<String>{u"Preparer(faux)", u"Assurer"}));
  EXPECT_EQ(autres->GetNbArticles(), 1);
  const TGestionArticlesInitiauxEtCommandes* suivi = base->GetGestionArticlesInitiauxEtCommandes();
  ASSERT_NE(suivi, nullptr);
  // The table went from 0 to 1 article during the failed run, and that growth alone puts its class
  // on the list. The journalised tables did not change, so their class remains allowed.
  EXPECT_FALSE(suivi->CreationAutorisee(typeid(TXiAutre)));
  EXPECT_TRUE(suivi->CreationAutorisee(typeid(TXiJournalise)));
  EXPECT_EQ(suivi->GetClasses().size(), 1u);

  appels.clear();
  gestionnaire->Lever = false;
  base->CreerArticlesInitiaux(&typeid(TXiAutre), false);
  // Finaliser receives the number of articles before the run: 1, left by the failed one, and not
  // the 2 present afterwards.
  EXPECT_EQ(appels, (std::vector<String>{u"Preparer(faux)", u"Assurer", u"Finaliser(1)"}));
  base->DeEnregistrerObjet<TGestionArticlesInitiauxEtCommandes>(true);
  EXPECT_EQ(base->GetGestionArticlesInitiauxEtCommandes(), nullptr);
}

// Refuses the deletion of the articles of value -1.
class THookRefusSuppression : public THookXi {
 public:
  using THookXi::THookXi;
  bool AutoriserSuppression(std::span<const uint32_t> ANumeros) override {
    for (const uint32_t numero : ANumeros) {
      // Raising, rather than answering false, lets the test see that the purge survives an
      // exception thrown by a hook.
      if (static_cast<const TValeur*>(GetXi()->GetContenuArticle(numero))->Valeur == -1) {
        throw Exception(u"suppression refusée");
      }
    }
    return true;
  }
  std::unique_ptr<TEtatHookXi> OuvertureTransaction() override { return nullptr; }
  void AnnulationTransaction(TEtatHookXi*) override {}
  void ValidationTransaction(TEtatHookXi*) override {}
};

TEST(BaseXi, PurgeDeletesOnlyUnreferencedArticlesAndGoesOnAfterARefusal) {
  const std::unique_ptr<TBaseDeTest> base = CreerBaseXi<TBaseDeTest>(0);
  auto* autres = base->GetTable<TXiAutre>();
  auto* liens = base->GetTable<TXiLienValeur>();
  // Three articles with three fates: refusee is unreferenced but blocked by the hook, referencee
  // is held by a link, and libre has nothing to keep it. The class of the link table is not on the
  // purge list, so the link itself stays and goes on protecting its target.
  const uint32_t refusee = autres->CreerArticle(TValeur{0, -1});
  const uint32_t referencee = autres->CreerArticle(TValeur{0, 2});
  const uint32_t libre = autres->CreerArticle(TValeur{0, 3});
  liens->CreerArticle(TLienValeur{0, referencee});
  autres->AjouterHook(new THookRefusSuppression(autres));
  base->ClassesAPurger = {&typeid(TXiAutre), &typeid(TXiClientServeur_)};  // a class without table is skipped
  base->PurgerArticlesNonReferences();
  EXPECT_TRUE(autres->ArticleExiste(refusee));
  EXPECT_TRUE(autres->ArticleExiste(referencee));
  EXPECT_FALSE(autres->ArticleExiste(libre));
}

// ---- Services

class TInterlocuteurDeTest : public TInterlocuteurSansRoutage {
  QL_CLASSE(TInterlocuteurDeTest, TInterlocuteurSansRoutage)

 public:
  TInterlocuteurDeTest() : TInterlocuteurSansRoutage(true) {}
  IPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return nullptr; }
  IPtr<IInvocateurService> CreerInvocateurCallback(int32_t) override { return nullptr; }
  IPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return nullptr; }
  // A real but empty list, so the lookup goes through a provider and still finds nothing.
  TListeProxiesServicesInvocables* GetServices() override { return &Services; }
  TListeProxiesServicesInvocables Services;
};

TEST(BaseXi, ServicesComeFromTheServicesProvider) {
  const std::unique_ptr<TBaseDeTest> base = CreerBaseXi<TBaseDeTest>(0);
  constexpr TGUID kService = QL_GUID("{01020304-0506-0708-090A-0B0C0D0E0F10}");
  IPtr<IInterface> service;
  EXPECT_FALSE(base->TryGetService(kService, service));
  EXPECT_EQ(MessageLeve<EProxyNonRecense_GraveNePasIgnorer>([&] { base->GetServiceObligatoire(kService); }),
            u"Service non recensé " + kService.EnTexte());
  TSetupBaseXi::SetFournisseurServices(*base, Creer<TInterlocuteurDeTest>(), nullptr);
  // A provider that does not know the service gives the same two outcomes as no provider at all:
  // false from the optional form, and the same error, with the identifier in its text, from the
  // mandatory one.
  EXPECT_FALSE(base->TryGetService(kService, service));
  EXPECT_EQ(MessageLeve<EProxyNonRecense_GraveNePasIgnorer>([&] { base->GetServiceObligatoire(kService); }),
            u"Service non recensé " + kService.EnTexte());
  TSetupBaseXi::SetFournisseurServices(*base, nullptr, nullptr);
}

// ---- Serialization interfaces of base parameters

TEST(BaseXi, ParameterFormatsAreRegisteredByName) {
  const IPtr<IMetaInfo> persistance = TSingletonMetaInfo::GetMetaInfoParNom(u"IFSPersistanceParametresBase");
  const IPtr<IMetaInfo> rollback = TSingletonMetaInfo::GetMetaInfoParNom(u"IFSRollbackTransaction");
  ASSERT_TRUE(persistance);
  ASSERT_TRUE(rollback);
  // Compares the objects themselves: the lookup by name and the one by interface identifier must
  // lead to a single shared description.
  EXPECT_EQ(persistance.Get(),
            TSingletonMetaInfo::GetMetaInfo(IFSPersistanceParametresBase::IID, u"IFSPersistanceParametresBase").Get());
  EXPECT_EQ(rollback.Get(), TSingletonMetaInfo::GetMetaInfo(IFSRollbackTransaction::IID, u"IFSRollbackTransaction").Get());
  // A close but unregistered name answers null instead of raising.
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"IPersistanceParametresBase"));
}

}  // namespace
}  // namespace ql::test_BaseXi
