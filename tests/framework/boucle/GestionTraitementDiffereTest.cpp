/*
 * Drives a TGestionTraitementDiffere by hand: each test queues work, then runs idle passes one at
 * a time through the application services instead of a running loop. The test items and handlers
 * leave traces, in gJournal or in local variables, and the expectations compare those traces with
 * the queue's own answers. Menu elements and callbacks go through the same queue when their call
 * is deferred. The fixture clears the journal and resets the services before it creates the
 * manager, so the order of entries reflects a single test.
 */
#include "framework/boucle/GestionTraitementDiffere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/boucle/AttenteApplicationVcl.h"
#include "framework/valeurs/Horodatage.h"

namespace ql::test_GestionTraitementDiffere {

// A type of its own keeps the failures raised here apart from EAbort, which the manager treats as
// a silent abandonment.
QL_DECLARER_EXCEPTION(EEchecEssai, Exception)

namespace {

// Shared by the items and by AutreAFini, and emptied in SetUp. An entry is either a bare item name
// (it ran) or a name followed by the phase and message of an exception.
std::vector<std::string> gJournal;

// A work item whose state, failures and re-entrance a test sets.
class TTraitementEssai : public TTraitementDiffere {
 public:
  explicit TTraitementEssai(std::string ANom, std::function<void()> ATravail = {})
      : FNomEssai(std::move(ANom)), FTravail(std::move(ATravail)) {
    // The manager looks items up by this name, so Existe(u"b") finds the item built with "b".
    FNom = Utf8VersString(FNomEssai);
  }
  bool Executer() override {
    // Written before the work runs, so an item whose work throws still shows that it was started.
    gJournal.push_back(FNomEssai);
    if (FTravail) FTravail();
    return true;
  }
  // Raising wins over an imposed state. With neither set, the base class decides, which is what
  // the shutdown test relies on to see default items dropped.
  TypeEtatTraitementDiffere Etat(bool ATerminaison) override {
    if (LeverDansEtat) throw EEchecEssai(u"etat");
    return EtatImpose ? *EtatImpose : TTraitementDiffere::Etat(ATerminaison);
  }
  bool GererException(bool APendantExecution, const Exception& AException) override {
    // The phase is part of the entry: an item "echec" failing with "exec" while running gives
    // "echec exec:exec", while a failure in Etat gives "etat:" instead.
    gJournal.push_back(FNomEssai + (APendantExecution ? " exec:" : " etat:") + StringVersUtf8(AException.Message()));
    return Traitee;
  }
  bool AutoriserReentrance() override { return Reentrant; }

  std::optional<TypeEtatTraitementDiffere> EtatImpose;
  bool LeverDansEtat = false;
  bool Traitee = false;
  bool Reentrant = false;

 private:
  std::string FNomEssai;
  std::function<void()> FTravail;
};

class TElementMenuEssai : public TImplemente<TObjetInterfacable, IElementMenu> {
 public:
  TElementMenuEssai(String ANom, TNotifyEvent ASurClic, std::vector<IPtr<IElementMenu>> ASousElements = {})
      : TImplemente(true), FNom(std::move(ANom)), FSurClic(std::move(ASurClic)), FSous(std::move(ASousElements)) {}
  String GetNom() override { return FNom; }
  bool GetActive() override { return Active; }
  TNotifyEvent GetSurClic() override { return FSurClic; }
  std::vector<IPtr<IElementMenu>> GetSousElements() override {
    if (LeverSousElements) throw EEchecEssai(u"menu");
    return FSous;
  }
  bool Active = true;
  bool LeverSousElements = false;

 private:
  String FNom;
  TNotifyEvent FSurClic;
  std::vector<IPtr<IElementMenu>> FSous;
};

// An object that says when it is freed.
class TEmetteurEssai : public TObject {
 public:
  // Keeps a reference, so the flag must outlive the object; the destructor writes to it.
  explicit TEmetteurEssai(bool& ALibere) : FLibere(ALibere) {}
  ~TEmetteurEssai() override { FLibere = true; }

 private:
  bool& FLibere;
};

bool AutreAFini() { return std::find(gJournal.begin(), gJournal.end(), "autre") != gJournal.end(); }

// Reached once the item "autre" ran, or at the deadline.
class TConditionAutreOuDelai : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TConditionAutreOuDelai(int64_t AFin) : TImplemente(true), FFin(AFin) {}
  // The deadline matters when "autre" cannot run during the wait: without it, the nested wait
  // would have no way to end.
  bool EstAtteinte(bool, bool) override { return GetTickCountMs() > FFin || AutreAFini(); }

 private:
  int64_t FFin;
};

class GestionTraitementDiffere : public ::testing::Test {
 protected:
  void SetUp() override {
    gJournal.clear();
    TServicesApplication::Finaliser();
    FGestion = Creer<TGestionTraitementDiffere>();
  }
  // The manager is stopped and released before the services are finalised. A pending request to
  // end the loop would leak into the next test; running the application loop consumes it, since
  // the loop then ends at once and clears the request.
  void TearDown() override {
    FGestion->Arreter();
    FGestion = nullptr;
    if (FinBoucleApplicationDemandee()) ExecuterBoucleApplication();
    TServicesApplication::Finaliser();
  }
  // One idle pass (the main-loop service runs in it too while no loop runs).
  static void Passe() { TServicesApplication::Invoquer(dsiIdle); }

  IPtr<TGestionTraitementDiffere> FGestion;
};

// Two items need two passes. The timer stays active after the first because "b" is still queued,
// and stops once the queue is empty.
TEST_F(GestionTraitementDiffere, UnElementParPasseDansLOrdreEtMinuterieSeulementSiFile) {
  EXPECT_FALSE(FGestion->MinuterieActive());
  FGestion->Ajouter(Creer<TTraitementEssai>("a"), false);
  FGestion->Ajouter(Creer<TTraitementEssai>("b"), false);
  EXPECT_TRUE(FGestion->MinuterieActive());
  EXPECT_TRUE(FGestion->Existe(u"b"));
  EXPECT_FALSE(FGestion->Existe(u"c"));
  Passe();
  EXPECT_EQ(gJournal, std::vector<std::string>{"a"});
  EXPECT_TRUE(FGestion->MinuterieActive());
  Passe();
  EXPECT_EQ(gJournal, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(FGestion->EnAttente());
  EXPECT_FALSE(FGestion->MinuterieActive());
}

// A waiting item at the head does not block those behind it: the passes run "b", then "c", then
// nothing. Once it becomes runnable it goes before "d", which was queued later, so it kept its
// position.
TEST_F(GestionTraitementDiffere, UnElementEnAttenteGardeSaPlace) {
  const IPtr<TTraitementEssai> attente = Creer<TTraitementEssai>("attente");
  attente->EtatImpose = etdEnAttente;
  FGestion->Ajouter(attente, false);
  FGestion->Ajouter(Creer<TTraitementEssai>("b"), false);
  FGestion->Ajouter(Creer<TTraitementEssai>("c"), false);
  Passe();
  Passe();
  Passe();
  EXPECT_EQ(gJournal, (std::vector<std::string>{"b", "c"}));
  EXPECT_TRUE(FGestion->Existe(u"attente"));
  attente->EtatImpose = etdExecuter;
  FGestion->Ajouter(Creer<TTraitementEssai>("d"), false);
  Passe();
  EXPECT_EQ(gJournal, (std::vector<std::string>{"b", "c", "attente"}));
}

// A single pass empties the whole queue here, unlike a normal pass, which runs one item and leaves
// the rest.
TEST_F(GestionTraitementDiffere, PendantLArretLesElementsParDefautSontAbandonnes) {
  FGestion->Ajouter(Creer<TTraitementEssai>("a"), false);
  FGestion->Ajouter(Creer<TTraitementEssai>("b"), true);
  FGestion->Ajouter(Creer<TTraitementEssai>("c"), false);
  DemanderFinBoucleApplication();
  Passe();
  EXPECT_TRUE(gJournal.empty());
  EXPECT_FALSE(FGestion->EnAttente());
  EXPECT_FALSE(FGestion->MinuterieActive());
}

TEST_F(GestionTraitementDiffere, DeclencherMenu) {
  std::vector<std::string> clics;
  // The returned handler keeps clics by reference and the name as a pointer, which is fine for the
  // string literals passed in. It records the call before "leve" throws, so a failing click is
  // still listed.
  const auto surClic = [&](const char* ANom) {
    return [&clics, ANom](TObject* AEmetteur) {
      clics.push_back(std::string(ANom) + ":" + (AEmetteur ? StringVersUtf8(AEmetteur->ClassName()) : "nil"));
      if (std::string(ANom) == "leve") throw EEchecEssai(u"clic");
    };
  };
  const IPtr<TElementMenuEssai> desactive = Creer<TElementMenuEssai>(u"desactive", surClic("desactive"));
  desactive->Active = false;
  const IPtr<TElementMenuEssai> sousMenu = Creer<TElementMenuEssai>(
      u"sous", TNotifyEvent{},
      std::vector<IPtr<IElementMenu>>{Creer<TElementMenuEssai>(u"profond", surClic("profond")), desactive,
                                      Creer<TElementMenuEssai>(u"leve", surClic("leve"))});
  // Only the top menu is registered; "profond" is found later because the walk goes down through
  // "sous".
  FGestion->EnregistrerMenu(Creer<TElementMenuEssai>(u"menu", TNotifyEvent{}, std::vector<IPtr<IElementMenu>>{sousMenu}));

  EXPECT_FALSE(FGestion->DeclencherMenu(u"inconnu", nullptr, false, false));
  EXPECT_FALSE(FGestion->DeclencherMenu(u"menu", nullptr, true, false));  // the menu itself is not recorded
  EXPECT_FALSE(FGestion->DeclencherMenu(u"sous", nullptr, false, false));  // no click handler
  EXPECT_FALSE(FGestion->DeclencherMenu(u"desactive", nullptr, false, false));
  EXPECT_FALSE(FGestion->EnAttente());
  EXPECT_TRUE(clics.empty());

  // Immediate: the item itself as sender; a handler that raises answers false.
  EXPECT_TRUE(FGestion->DeclencherMenu(u"profond", nullptr, true, false));
  EXPECT_FALSE(FGestion->DeclencherMenu(u"leve", nullptr, true, false));
  EXPECT_EQ(clics, (std::vector<std::string>{"profond:TElementMenuEssai", "leve:TElementMenuEssai"}));

  // Deferred, with a sender of its own.
  bool libere = false;
  // The deferred call reads the sender's class name during the pass, so this local object has to
  // live until then.
  TEmetteurEssai emetteur(libere);
  clics.clear();
  EXPECT_TRUE(FGestion->DeclencherMenu(u"profond", &emetteur, false, true));
  EXPECT_TRUE(clics.empty());
  Passe();
  EXPECT_EQ(clics, std::vector<std::string>{"profond:TEmetteurEssai"});

  // A failure while walking a menu keeps what was recorded before it.
  const IPtr<TElementMenuEssai> casse = Creer<TElementMenuEssai>(u"casse", surClic("casse"));
  casse->LeverSousElements = true;
  FGestion->EnregistrerMenu(Creer<TElementMenuEssai>(
      u"menu2", TNotifyEvent{},
      std::vector<IPtr<IElementMenu>>{casse, Creer<TElementMenuEssai>(u"apres", surClic("apres"))}));
  // "casse" is recorded before its children are asked for, so it can be triggered although that
  // request throws. The walk stops there and does not reach "apres".
  EXPECT_TRUE(FGestion->DeclencherMenu(u"casse", nullptr, true, false));
  EXPECT_FALSE(FGestion->DeclencherMenu(u"apres", nullptr, true, false));
}

TEST_F(GestionTraitementDiffere, LEmetteurLibereApresLeGestionnaireMemeSIlLeve) {
  for (const bool lever : {false, true}) {
    bool libere = false;
    // Starts true so that a handler that did not run fails the check; the handler overwrites it
    // with the flag's value at the time of the call, which must still be false.
    bool libereAvantFin = true;
    FGestion->AjouterNotifyEvent(
        [&](TObject*) {
          libereAvantFin = libere;
          if (lever) throw EEchecEssai(u"gestionnaire");
        },
        new TEmetteurEssai(libere), true, false);
    Passe();
    EXPECT_FALSE(libereAvantFin);
    EXPECT_TRUE(libere);
  }
  // Dropped unrun, an owned sender is freed all the same.
  bool libere = false;
  FGestion->AjouterNotifyEvent([](TObject*) {}, new TEmetteurEssai(libere), true, false);
  FGestion->Arreter();
  EXPECT_TRUE(libere);
  EXPECT_FALSE(FGestion->EnAttente());
}

TEST_F(GestionTraitementDiffere, ApresArreterRienNeTourne) {
  // Static because the callbacks capture nothing and receive only their context pointer; reset
  // below since it keeps its value if the test is repeated in one process.
  static int appels = 0;
  appels = 0;
  int zero = 0;
  FGestion->AjouterCallback([](void* AContexte) { appels += *static_cast<int*>(AContexte); }, &zero, false);
  int deux = 2;
  FGestion->AjouterCallback([](void* AContexte) { appels += *static_cast<int*>(AContexte); }, &deux, false);
  // Runs the first callback, which adds 0. The second would add 2, so a count other than 0 would
  // mean that it ran after Arreter, whether queued before the stop or added after it.
  Passe();
  FGestion->Arreter();
  EXPECT_FALSE(FGestion->EnAttente());
  Passe();
  EXPECT_EQ(appels, 0);
  FGestion->AjouterCallback([](void* AContexte) { appels += *static_cast<int*>(AContexte); }, &deux, false);
  Passe();
  EXPECT_EQ(appels, 0);
}

TEST_F(GestionTraitementDiffere, ExceptionsDEtatEtDExecution) {
  const IPtr<TTraitementEssai> abandon = Creer<TTraitementEssai>("abandon", [] { throw EAbort(u"silence"); });
  const IPtr<TTraitementEssai> echec = Creer<TTraitementEssai>("echec", [] { throw EEchecEssai(u"exec"); });
  FGestion->Ajouter(abandon, false);
  FGestion->Ajouter(echec, false);
  Passe();
  Passe();
  // EAbort is silent; the other exception goes to GererException and no
  // further.
  EXPECT_EQ(gJournal, (std::vector<std::string>{"abandon", "echec", "echec exec:exec"}));

  // Etat raising: the item is removed; handled, the walk goes on; not
  // handled, the pass ends there (its services drop the exception).
  gJournal.clear();
  // Both items throw from Etat and differ only in what GererException answers, which decides
  // whether the same pass goes on to the next item.
  const IPtr<TTraitementEssai> traitee = Creer<TTraitementEssai>("traitee");
  traitee->LeverDansEtat = true;
  traitee->Traitee = true;
  const IPtr<TTraitementEssai> nonTraitee = Creer<TTraitementEssai>("nontraitee");
  nonTraitee->LeverDansEtat = true;
  FGestion->Ajouter(traitee, false);
  FGestion->Ajouter(nonTraitee, false);
  FGestion->Ajouter(Creer<TTraitementEssai>("suivant"), false);
  Passe();
  EXPECT_EQ(gJournal, (std::vector<std::string>{"traitee etat:etat", "nontraitee etat:etat"}));
  // Both failing items have left the queue, so this pass reaches "suivant" directly.
  Passe();
  EXPECT_EQ(gJournal.back(), "suivant");
  EXPECT_FALSE(FGestion->EnAttente());
}

// The first item waits inside its own execution, and that wait runs idle passes nested in the
// outer one. If the item allows re-entrance, a nested pass runs "autre" and the condition is
// reached; otherwise "autre" stays queued until the wait times out.
TEST_F(GestionTraitementDiffere, UnElementReentrantLaisseTournerLesAutresPendantSonAttente) {
  // One wait object for both: its end stops the idle services.
  const IPtr<TAttenteApplicationVcl> attente = Creer<TAttenteApplicationVcl>();
  for (const bool reentrant : {true, false}) {
    gJournal.clear();
    bool autrePendant = false;
    const IPtr<TTraitementEssai> attendant = Creer<TTraitementEssai>("attendant", [&] {
      // In the re-entrant case 5000 ms is only an upper bound, as the wait ends when "autre" has
      // run. In the other case the full 100 ms are expected to elapse, so the limit is short.
      const int64_t fin = GetTickCountMs() + (reentrant ? 5000 : 100);
      attente->Attendre(Creer<TConditionAutreOuDelai>(fin), 10);
      autrePendant = AutreAFini();
    });
    attendant->Reentrant = reentrant;
    FGestion->Ajouter(attendant, false);
    FGestion->Ajouter(Creer<TTraitementEssai>("autre"), false);
    Passe();
    EXPECT_EQ(autrePendant, reentrant);
    // Runs "autre" in the non-re-entrant case and finds nothing left in the other, so the journal
    // ends up the same for both.
    Passe();
    EXPECT_EQ(gJournal, (std::vector<std::string>{"attendant", "autre"}));
  }
}

}  // namespace
}  // namespace ql::test_GestionTraitementDiffere
