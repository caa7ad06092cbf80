/*
 * Checks a dictionary that maps a class to one object and, for each entry, remembers whether it
 * owns that object. Test services append their name to a shared log when destroyed, so the order
 * and number of deletions can be read back after each step. The tests follow registration, lookup,
 * removal and emptying, then the end of the dictionary's own life. Objects the dictionary does not
 * own are deleted by the test itself, after the last use the dictionary makes of them.
 */
#include "framework/containers/DictionnaireObjetParClasse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/base/Exception.h"

namespace ql::test_DictionnaireObjetParClasse {
namespace {

// Records its name in a log when destroyed.
class TService {
 public:
  // The log is only borrowed: it must outlive the service, whose destructor writes to it.
  TService(std::string ANom, std::vector<std::string>* ADetruits) : Nom(std::move(ANom)), FDetruits(ADetruits) {}
  virtual ~TService() {
    // The hook runs before the name is logged, so a service can call back into the dictionary
    // while it is being destroyed.
    if (AuDepart) AuDepart();
    FDetruits->push_back(Nom);
  }
  const std::string Nom;
  std::function<void()> AuDepart;

 private:
  std::vector<std::string>* FDetruits;
};

class TServiceDerive : public TService {
 public:
  using TService::TService;
};

class TJournal : public TService {
 public:
  using TService::TService;
};

class TSurveillant : public TService {
 public:
  using TService::TService;
};

class DictionnaireObjetParClasse : public ::testing::Test {
 protected:
  TService* NouveauService(const char* ANom) { return new TService(ANom, &FDetruits); }
  std::vector<std::string> FDetruits;
};

TEST_F(DictionnaireObjetParClasse, ObjectsAreFoundByTheClassTheyAreRegisteredUnder) {
  TDictionnaireObjetParClasse dictionnaire;
  auto* derive = new TServiceDerive("derive", &FDetruits);
  dictionnaire.EnregistrerObjet<TService>(derive, true);
  auto* journal = new TJournal("journal", &FDetruits);
  dictionnaire.EnregistrerObjet<TJournal>(journal, true);

  EXPECT_EQ(dictionnaire.Get<TService>(), derive);
  EXPECT_EQ(dictionnaire.Get<TJournal>(), journal);
  // TryGet takes the class to look up from the type of the variable it fills.
  TJournal* trouve = nullptr;
  EXPECT_TRUE(dictionnaire.TryGet(trouve));
  EXPECT_EQ(trouve, journal);

  // Registered under its base only: its own class is unknown.
  TServiceDerive* absent = derive;
  // The variable starts out non-null, which proves that a failed search overwrites it with null.
  EXPECT_FALSE(dictionnaire.TryGet(absent));
  EXPECT_EQ(absent, nullptr);
}

TEST_F(DictionnaireObjetParClasse, UnregisteredClassRaisesUnlessPermissive) {
  TDictionnaireObjetParClasse strict;
  try {
    strict.Get<TSurveillant>();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // The message carries the bare class name, without the enclosing namespaces.
    EXPECT_EQ(e.Message(), u"Classe non recensée TSurveillant");
  }
  EXPECT_EQ(strict.Get<TSurveillant>(true), nullptr);

  TDictionnaireObjetParClasse permissif(true);
  EXPECT_EQ(permissif.Get<TSurveillant>(), nullptr);
  // Passing false does not make a permissive dictionary strict: the constructor's choice still
  // wins.
  EXPECT_EQ(permissif.Get<TSurveillant>(false), nullptr);
}

TEST_F(DictionnaireObjetParClasse, DuplicateClassIsRefusedAndChangesNothing) {
  TDictionnaireObjetParClasse dictionnaire;
  TService* premier = NouveauService("premier");
  dictionnaire.EnregistrerObjet<TService>(premier, false);
  TService* second = NouveauService("second");
  try {
    // Ownership is asked for here, yet the refusal leaves it with the caller, who deletes both
    // objects at the end.
    dictionnaire.EnregistrerObjet<TService>(second, true);
    ADD_FAILURE() << "no exception";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Doublons non autorisés");
  }
  EXPECT_EQ(dictionnaire.Get<TService>(), premier);
  // The refused object is not owned: emptying frees neither.
  dictionnaire.Vider();
  EXPECT_TRUE(FDetruits.empty());
  delete premier;
  delete second;
}

TEST_F(DictionnaireObjetParClasse, ViderFreesOwnedObjectsLastRegisteredFirst) {
  TService* pasPossede = NouveauService("pas possede");
  {
    // The inner block ends the dictionary's life before the final checks, while the unowned
    // service outlives it.
    TDictionnaireObjetParClasse dictionnaire;
    dictionnaire.EnregistrerObjet<TJournal>(new TJournal("journal", &FDetruits), true);
    dictionnaire.EnregistrerObjet<TService>(pasPossede, false);
    auto* surveillant = new TSurveillant("surveillant", &FDetruits);
    // An object that deregisters itself as it goes.
    surveillant->AuDepart = [&dictionnaire] { dictionnaire.DeEnregistrerObjet<TSurveillant>(true); };
    dictionnaire.EnregistrerObjet<TSurveillant>(surveillant, true);

    dictionnaire.Vider();
    // Registration order was journal, pas possede, surveillant. The hook deregisters surveillant
    // with freeing requested while it is already being destroyed, and its name must still appear
    // once: a second deletion would log it again.
    EXPECT_EQ(FDetruits, (std::vector<std::string>{"surveillant", "journal"}));
    EXPECT_EQ(dictionnaire.Get<TService>(true), nullptr);

    // Usable again; its destruction frees what it owns.
    dictionnaire.EnregistrerObjet<TJournal>(new TJournal("autre journal", &FDetruits), true);
  }
  EXPECT_EQ(FDetruits.back(), "autre journal");
  // Surveillant, journal and autre journal make three; the unowned service is not among them.
  EXPECT_EQ(FDetruits.size(), 3u);
  delete pasPossede;
}

TEST_F(DictionnaireObjetParClasse, DeEnregistrerObjetFreesOnlyOwnedObjectsWhenAsked) {
  TDictionnaireObjetParClasse dictionnaire;
  dictionnaire.DeEnregistrerObjet<TService>(true);  // never registered: nothing

  dictionnaire.EnregistrerObjet<TService>(NouveauService("libere"), true);
  dictionnaire.DeEnregistrerObjet<TService>(true);
  EXPECT_EQ(FDetruits, (std::vector<std::string>{"libere"}));

  // Owned but not freed: handed back to the caller, no longer owned.
  TService* rendu = NouveauService("rendu");
  dictionnaire.EnregistrerObjet<TService>(rendu, true);
  // This overload names the class by its type_info instead of a template argument. With false the
  // entry goes but the object survives, so it can be registered again below.
  dictionnaire.DeEnregistrerObjet(typeid(TService), false);
  EXPECT_EQ(dictionnaire.Get<TService>(true), nullptr);

  // Not owned: never freed by the dictionary.
  dictionnaire.EnregistrerObjet<TService>(rendu, false);
  dictionnaire.DeEnregistrerObjet<TService>(true);
  dictionnaire.Vider();
  // The single entry is still "libere" from the first step, so neither the removal nor Vider
  // touched the returned object.
  EXPECT_EQ(FDetruits.size(), 1u);
  delete rendu;
}

struct IOutil : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3C8E61A2-94D7-4B0F-8A15-6E2D7C9B0F34}");
};

class TOutil : public TImplemente<TObjetInterfacable, IOutil> {
 public:
  explicit TOutil(int* ADestructions) : TImplemente(false), FDestructions(ADestructions) {}

 protected:
  // The counter is the only trace of the destruction, since the object may be gone when it is
  // read.
  ~TOutil() override { ++*FDestructions; }

 private:
  int* FDestructions;
};

TEST_F(DictionnaireObjetParClasse, OwnedInterfacedObjectIsFreedThroughItsBase) {
  int destructions = 0;
  {
    TDictionnaireObjetParClasse dictionnaire;
    dictionnaire.EnregistrerObjet<TOutil>(Nouveau<TOutil>(&destructions), true);
    // Declared after the dictionary, the reference is destroyed first, so it releases the object
    // while that still exists. The dictionary then frees it, which gives exactly one destruction.
    IPtr<IOutil> reference(dictionnaire.Get<TOutil>());
    EXPECT_EQ(destructions, 0);  // created to be freed by its owner: the release keeps it
  }
  EXPECT_EQ(destructions, 1);
}

}  // namespace
}  // namespace ql::test_DictionnaireObjetParClasse
