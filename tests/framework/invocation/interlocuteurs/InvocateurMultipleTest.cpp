#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "framework/base/Format.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_InvocateurMultiple {

QL_DECLARER_EXCEPTION(EEchecAbonneEssai, Exception)

struct IAbonneEssai : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8E2B4C71-3D5A-4F90-B6E1-7A9C0D2F4B38}");
  virtual void SurEvenement(int32_t ACode, const String& ATexte) = 0;
  // Every subscriber sees, and may change, the caller's variable.
  virtual void SurCompte(int32_t& ACompte) = 0;
};
QL_SERVICE_INVOCABLE(IAbonneEssai, (SurEvenement, "ACode, ATexte"), (SurCompte, "ACompte"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneEssai)

// The same interface declared a second time, as another unit would (one
// GUID): the program keeps the first declaration's generated code.
struct IAbonneEssaiRedeclare : virtual IInterface {
  static constexpr TGUID IID = IAbonneEssai::IID;
  virtual void SurEvenement(int32_t ACode, const String& ATexte) = 0;
  virtual void SurCompte(int32_t& ACompte) = 0;
};
QL_SERVICE_INVOCABLE(IAbonneEssaiRedeclare, (SurEvenement, "ACode, ATexte"), (SurCompte, "ACompte"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IAbonneEssaiRedeclare)

// Two events with the same arguments are two types.
struct TNotifEssai : TPtrMethode<TNotifEssai, int32_t, String&> {};
struct TAutreNotifEssai : TPtrMethode<TAutreNotifEssai, int32_t, String&> {};
template <int N>
struct TNotifNumerotee : TPtrMethode<TNotifNumerotee<N>, int32_t> {};

namespace {

using TJournal = std::vector<String>;

// Writes "<name>:<code>" for each notification, then runs its action.
class TAbonneEssai : public TImplemente<TObjetInterfacable, IAbonneEssai> {
 public:
  TAbonneEssai(TJournal& AJournal, String ANom) : TImplemente(true), FJournal(AJournal), FNom(std::move(ANom)) {}

  void SurEvenement(int32_t ACode, const String& ATexte) override {
    FJournal.push_back(FNom + u":" + Format(u"%d", ACode) + ATexte);
    if (Action) Action();
  }
  void SurCompte(int32_t& ACompte) override { ++ACompte; }

  // Shows when the subscriber goes.
  void SurEvenementEvent(int32_t ACode, String& ATexte) { SurEvenement(ACode, ATexte); }
  void SurEvenementMaj(int32_t, String& ATexte) { ATexte += FNom; }

  std::function<void()> Action;

 protected:
  ~TAbonneEssai() override { FJournal.push_back(u"~" + FNom); }

 private:
  TJournal& FJournal;
  String FNom;
};

IPtr<TAbonneEssai> NouvelAbonne(TJournal& AJournal, const String& ANom) { return Creer<TAbonneEssai>(AJournal, ANom); }

IPtr<IAbonneEssai> Cible(const IPtr<IInvocateurMultipleInterface>& AInvocateur) {
  return AInvocateur->InvocateurDe<IAbonneEssai>();
}

struct TCasPolitique {
  TypeGestionExceptionInvocationMultiple Politique;
  TJournal Attendu;
  bool Leve;
};

TEST(InvocateurMultiple, ExceptionPolicies) {
  const TCasPolitique cas[] = {
      {geiAbandonner, {u"A:1", u"B:1"}, true},
      {geiPoursuivre, {u"A:1", u"B:1", u"C:1"}, false},
  };
  for (const TCasPolitique& c : cas) {
    TJournal journal;
    auto invocateur = TInvocateurMultiple::CreerInvocateur<IAbonneEssai>(c.Politique);
    auto b = NouvelAbonne(journal, u"B");
    b->Action = [] { throw EEchecAbonneEssai(u"B a échoué"); };
    for (const IPtr<TAbonneEssai>& abonne : {NouvelAbonne(journal, u"A"), b, NouvelAbonne(journal, u"C")})
      ASSERT_TRUE(invocateur->AjouterAbonne(abonne));
    bool leve = false;
    try {
      Cible(invocateur)->SurEvenement(1, u"");
    } catch (const EEchecAbonneEssai& e) {
      leve = true;
      EXPECT_EQ(e.Message(), u"B a échoué");
    }
    EXPECT_EQ(leve, c.Leve) << static_cast<int>(c.Politique);
    EXPECT_EQ(journal, c.Attendu) << static_cast<int>(c.Politique);
  }
}

TEST(InvocateurMultiple, SubscriberListAndSuspension) {
  TJournal journal;
  auto invocateur = TInvocateurMultiple::CreerInvocateur<IAbonneEssai>(geiAbandonner);
  auto a = NouvelAbonne(journal, u"A");
  auto b = NouvelAbonne(journal, u"B");
  EXPECT_TRUE(invocateur->AjouterAbonne(a));
  EXPECT_FALSE(invocateur->AjouterAbonne(a));
  EXPECT_FALSE(invocateur->AjouterAbonne(IPtr<IAbonneEssai>(a), true));
  EXPECT_TRUE(invocateur->AjouterAbonne(b, true));
  EXPECT_EQ(invocateur->NombreAbonnes(), 2);

  Cible(invocateur)->SurEvenement(1, u"");
  EXPECT_EQ(journal, (TJournal{u"B:1", u"A:1"}));
  // Each ask answers the same target, counted on the invoker.
  EXPECT_EQ(Cible(invocateur).Get(), Cible(invocateur).Get());

  // The caller's variable is the one each subscriber changes.
  int32_t compte = 10;
  Cible(invocateur)->SurCompte(compte);
  EXPECT_EQ(compte, 12);

  journal.clear();
  invocateur->Suspendre();
  invocateur->Suspendre();
  invocateur->Reprendre();
  Cible(invocateur)->SurEvenement(2, u"");
  EXPECT_TRUE(journal.empty());
  invocateur->Reprendre();
  // A Reprendre without its Suspendre does not suspend.
  invocateur->Reprendre();
  Cible(invocateur)->SurEvenement(3, u"x");
  EXPECT_EQ(journal, (TJournal{u"B:3x", u"A:3x"}));

  EXPECT_TRUE(invocateur->RetirerAbonne(b));
  EXPECT_FALSE(invocateur->RetirerAbonne(b));
  invocateur->ViderAbonnes();
  EXPECT_EQ(invocateur->NombreAbonnes(), 0);
  // An object that does not implement the interface cannot subscribe.
  auto invocateurEvenements = TInvocateurMultiple::CreerInvocateur<IAbonneEssai>(geiAbandonner);
  EXPECT_EQ(MessageLeve<EInvalidCast>([&] { invocateur->AjouterAbonne(IPtr<IInterface>(invocateurEvenements)); }),
            u"Interface non supportée");
}

TEST(InvocateurMultiple, SharedQueueDeliversNestedNotificationsAfterwards) {
  TJournal journal;
  auto pile = std::make_shared<TPileInvocationsMultiples>();
  auto x = TInvocateurMultiple::CreerInvocateur<IAbonneEssai>(geiAbandonner, pile);
  auto y = TInvocateurMultiple::CreerInvocateur<IAbonneEssai>(geiAbandonner, pile);

  auto a = NouvelAbonne(journal, u"A");
  auto b = NouvelAbonne(journal, u"B");
  auto c = NouvelAbonne(journal, u"C");
  auto p = NouvelAbonne(journal, u"P");
  auto q = NouvelAbonne(journal, u"Q");
  for (const auto& abonne : {a, b, c}) x->AjouterAbonne(abonne);
  for (const auto& abonne : {p, q}) y->AjouterAbonne(abonne);

  // A withdraws B, whose last reference is then the list's, and notifies Y.
  String recuParA;
  IInterface* const brutB = b.Get();
  b.Reinitialiser();
  a->Action = [&] {
    EXPECT_TRUE(x->RetirerAbonne(IPtr<IInterface>(brutB)));
    try {
      Cible(y)->SurEvenement(2, u"");
    } catch (const EEchecAbonneEssai& e) {
      recuParA = e.Message();
    }
  };
  c->Action = [] { throw EEchecAbonneEssai(u"C"); };
  p->Action = [] { throw EEchecAbonneEssai(u"P"); };

  EXPECT_EQ(MessageLeve<EEchecAbonneEssai>([&] { Cible(x)->SurEvenement(1, u""); }), u"C");
  // X's other subscribers run before Y's; B, removed meanwhile, still
  // receives the call and goes once the call is over; P's exception stops Q
  // and goes to Y's caller (A), C's to X's caller.
  EXPECT_EQ(journal, (TJournal{u"A:1", u"B:1", u"C:1", u"P:2", u"~B"}));
  EXPECT_EQ(recuParA, u"P");
  EXPECT_TRUE(pile->EstVide());
}

TEST(InvocateurMultiple, ALoneSubscriberWaitsForWhatIsAlreadyQueued) {
  TJournal journal;
  auto pile = std::make_shared<TPileInvocationsMultiples>();
  auto x = TInvocateurMultiple::CreerInvocateur<IAbonneEssai>(geiAbandonner, pile);
  auto y = TInvocateurMultiple::CreerInvocateur<IAbonneEssai>(geiAbandonner, pile);
  auto z = TInvocateurMultiple::CreerInvocateur<IAbonneEssai>(geiAbandonner, pile);
  auto evenement = TInvocateurMultiple::CreerInvocateur<TNotifEssai>(geiAbandonner, pile);

  auto a = NouvelAbonne(journal, u"A");
  auto p = NouvelAbonne(journal, u"P");
  auto q = NouvelAbonne(journal, u"Q");
  auto r = NouvelAbonne(journal, u"R");
  auto e = NouvelAbonne(journal, u"E");
  x->AjouterAbonne(a);
  for (const auto& abonne : {p, q}) y->AjouterAbonne(abonne);
  z->AjouterAbonne(r);
  evenement->AjouterAbonne(TNotifEssai::De<&TAbonneEssai::SurEvenementEvent>(e.Get()));

  // X's one subscriber runs at once; Y's P notifies Z and the event while Q
  // waits in the queue: R and E, alone on theirs, come after Q.
  a->Action = [&] { Cible(y)->SurEvenement(2, u""); };
  p->Action = [&] {
    Cible(z)->SurEvenement(3, u"");
    String texte;
    evenement->Invocateur()(4, texte);
  };
  Cible(x)->SurEvenement(1, u"");
  EXPECT_EQ(journal, (TJournal{u"A:1", u"P:2", u"Q:2", u"R:3", u"E:4"}));
  EXPECT_TRUE(pile->EstVide());

  // Alone, its exception still reaches the caller under both policies.
  r->Action = [] { throw EEchecAbonneEssai(u"R"); };
  EXPECT_EQ(MessageLeve<EEchecAbonneEssai>([&] { Cible(z)->SurEvenement(5, u""); }), u"R");
  // The next call starts clean of it.
  r->Action = nullptr;
  EXPECT_NO_THROW(Cible(z)->SurEvenement(6, u""));
  r->Action = [] { throw EEchecAbonneEssai(u"R"); };
  auto poursuivre = TInvocateurMultiple::CreerInvocateur<IAbonneEssai>(geiPoursuivre);
  poursuivre->AjouterAbonne(r);
  Cible(poursuivre)->SurEvenement(7, u"");
  EXPECT_EQ(journal.back(), u"R:7");
}

// Counts the times it reaches its subscriber.
class TInvocationComptee : public TInvocationMultiple {
 public:
  TInvocationComptee(TAppelInvocationMultiple::TReference AAppel, int& AAppels)
      : TInvocationMultiple(std::move(AAppel)), FAppels(AAppels) {}
  void Traiter() noexcept override {
    FAppel->Executer([this] { ++FAppels; });
  }

 private:
  int& FAppels;
};

TEST(InvocateurMultiple, AnInvocationLeftQueuedAfterItsCallDoesNotRun) {
  // A call that leaves before running its queue (an allocation that fails
  // while it queues) leaves invocations that point at its arguments.
  TPileInvocationsMultiples pile;
  int appels = 0;
  int arguments = 0;
  {
    const TAppelInvocationMultiple::TReference appel = TAppelInvocationMultiple::Creer(true, &arguments);
    pile.Ajouter(std::make_unique<TInvocationComptee>(appel, appels));
    appel->Terminer();
  }
  pile.Traiter();
  EXPECT_EQ(appels, 0);
  EXPECT_TRUE(pile.EstVide());
}

TEST(InvocateurMultiple, MethodPointerEvents) {
  TJournal journal;
  auto a = NouvelAbonne(journal, u"A");
  auto b = NouvelAbonne(journal, u"B");
  const auto surA = TNotifEssai::De<&TAbonneEssai::SurEvenementEvent>(a.Get());
  auto invocateur = TInvocateurMultiple::CreerInvocateur<TNotifEssai>(geiAbandonner);
  EXPECT_TRUE(invocateur->AjouterAbonne(surA));
  EXPECT_FALSE(invocateur->AjouterAbonne(TNotifEssai::De<&TAbonneEssai::SurEvenementEvent>(a.Get())));
  EXPECT_TRUE(invocateur->AjouterAbonne(TNotifEssai::De<&TAbonneEssai::SurEvenementMaj>(b.Get())));
  EXPECT_TRUE(invocateur->AjouterAbonne(TNotifEssai::De<&TAbonneEssai::SurEvenementEvent>(b.Get()), true));

  // A reference argument is the caller's own: B's change reaches A.
  String texte = u"-";
  invocateur->Invocateur()(5, texte);
  EXPECT_EQ(texte, u"-B");
  EXPECT_EQ(journal, (TJournal{u"B:5-", u"A:5-"}));

  journal.clear();
  b->Action = [] { throw EEchecAbonneEssai(u"B"); };
  EXPECT_EQ(MessageLeve<EEchecAbonneEssai>([&] { invocateur->Invocateur()(6, texte); }), u"B");
  EXPECT_EQ(journal, (TJournal{u"B:6-B"}));
  EXPECT_TRUE(invocateur->RetirerAbonne(surA));
  EXPECT_EQ(invocateur->NombreAbonnes(), 2);
}

TEST(InvocateurMultiple, ManagerKeepsOneInvokerPerType) {
  TJournal journal;  // outlives the subscribers the manager holds
  TGestionnaireInvocateursMultiples gestionnaire(geiPoursuivre);
  // An interface's description met first through a service shares the
  // invoker of the type.
  IPtr<IInvocateurMultipleInterface> deService =
      gestionnaire.GetInvocateurDeService(TInfoServiceInvocableAuto::Create<IAbonneEssai>());
  auto parType = gestionnaire.GetInvocateur<IAbonneEssai>();
  EXPECT_EQ(parType, deService);
  EXPECT_EQ(gestionnaire.GetInvocateur<IAbonneEssai>(), parType);
  EXPECT_EQ(gestionnaire.GetInvocateurDeService(TInfoServiceInvocableAuto::Create<IAbonneEssai>()), parType);
  // Two declarations of one interface GUID share it too.
  EXPECT_EQ(gestionnaire.GetInvocateur<IAbonneEssaiRedeclare>(), parType);

  auto notif = gestionnaire.GetInvocateur<TNotifEssai>();
  EXPECT_EQ(gestionnaire.GetInvocateur<TNotifEssai>(), notif);
  EXPECT_FALSE(IPtr<IInterface>(gestionnaire.GetInvocateur<TAutreNotifEssai>()) == IPtr<IInterface>(notif));
  // More types than the manager finds without hashing their names, asked
  // in turn: each keeps its own invoker.
  auto numerotes = [&]<int... N>(std::integer_sequence<int, N...>) {
    return std::vector<IPtr<IInterface>>{IPtr<IInterface>(gestionnaire.GetInvocateur<TNotifNumerotee<N>>())...};
  };
  const std::vector<IPtr<IInterface>> premiers = numerotes(std::make_integer_sequence<int, 12>());
  for (int tour = 0; tour < 3; ++tour) EXPECT_EQ(numerotes(std::make_integer_sequence<int, 12>()), premiers);
  std::set<IInterface*> distincts;
  for (const IPtr<IInterface>& invocateur : premiers) distincts.insert(invocateur.Get());
  EXPECT_EQ(distincts.size(), premiers.size());
  EXPECT_EQ(gestionnaire.GetInvocateur<TNotifEssai>(), notif);

  // The invoker takes the manager's policy.
  auto a = NouvelAbonne(journal, u"A");
  a->Action = [] { throw EEchecAbonneEssai(u"A"); };
  parType->AjouterAbonne(a);
  parType->AjouterAbonne(NouvelAbonne(journal, u"B"));
  Cible(parType)->SurEvenement(1, u"");
  EXPECT_EQ(journal, (TJournal{u"A:1", u"B:1"}));

  // An interface the program was not built with has no invoker.
  IPtr<TInfoServiceInvocable> inconnue = TInfoServiceInvocableAuto::Create<IAbonneEssai>();
  inconnue->GuidService = QL_GUID("{0D9E8F7A-6B5C-4D3E-2F1A-0B9C8D7E6F5A}");
  inconnue->NomService = u"IInconnue";
  EXPECT_EQ(MessageLeve<ENotSupportedException>([&] { gestionnaire.GetInvocateurDeService(inconnue); }),
            u"L'interface du service IInconnue n'est pas compilée dans ce programme.");
}

TEST(InvocateurMultiple, ManagersUncountedTargetIsItsInvokersAcrossItsRecentEntries) {
  TJournal journal;  // outlives the subscribers the manager holds
  TGestionnaireInvocateursMultiples gestionnaire(geiPoursuivre);
  auto autresTypes = [&]<int... N>(std::integer_sequence<int, N...>) {
    (static_cast<void>(gestionnaire.GetInvocateur<TNotifNumerotee<N>>()), ...);
  };
  // Each step, then the target asked again: the first request makes the
  // invoker, the next ones find it in the map, then among the recent
  // entries, and again once other types pushed it out of them.
  struct TCas {
    const char* Nom;
    std::function<void()> Avant;
  };
  const std::vector<TCas> cas{
      {"invoker made by the request", [] {}},
      {"found in the map", [] {}},
      {"remembered", [] {}},
      {"after more types than the recent entries", [&] { autresTypes(std::make_integer_sequence<int, 12>()); }},
      {"remembered again", [] {}},
  };
  IAbonneEssai* premiere = nullptr;
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    c.Avant();
    IAbonneEssai& cible = gestionnaire.CibleInvocateur<IAbonneEssai>();
    EXPECT_EQ(&cible, Cible(gestionnaire.GetInvocateur<IAbonneEssai>()).Get());
    if (premiere == nullptr) premiere = &cible;
    EXPECT_EQ(&cible, premiere);
  }
  // Calls through the remembered target reach the subscribers of the moment,
  // in order, with the manager's policy.
  IPtr<IInvocateurMultipleInterface> invocateur = gestionnaire.GetInvocateur<IAbonneEssai>();
  auto a = NouvelAbonne(journal, u"A");
  a->Action = [] { throw EEchecAbonneEssai(u"A"); };
  invocateur->AjouterAbonne(a);
  gestionnaire.CibleInvocateur<IAbonneEssai>().SurEvenement(1, u"");
  auto b = NouvelAbonne(journal, u"B");
  invocateur->AjouterAbonne(b);
  gestionnaire.CibleInvocateur<IAbonneEssai>().SurEvenement(2, u"");
  invocateur->RetirerAbonne(a);
  a = nullptr;
  invocateur = nullptr;
  int32_t compte = 0;
  gestionnaire.CibleInvocateur<IAbonneEssai>().SurCompte(compte);
  EXPECT_EQ(compte, 1);
  gestionnaire.CibleInvocateur<IAbonneEssai>().SurEvenement(3, u"");
  EXPECT_EQ(journal, (TJournal{u"A:1", u"A:2", u"B:2", u"~A", u"B:3"}));
}

}  // namespace
}  // namespace ql::test_InvocateurMultiple
