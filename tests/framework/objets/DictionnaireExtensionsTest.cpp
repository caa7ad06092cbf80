/*
 * Checks the dictionary that maps interface identifiers to extension objects, and the singleton
 * built on it. TService implements two interfaces and counts its destructions, which shows when
 * the dictionary drops its last reference. An object may stand under several identifiers, and
 * removing it under one removes it under the others; a lookup needs both a registered identifier
 * and an object that answers to it. Uses are bound to one thread, and releasing an object may lead
 * back into the dictionary, so the order of release matters.
 */
#include "framework/objets/DictionnaireExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

#include "framework/objets/ObjetInterfacable.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_DictionnaireExtensions {
namespace {

struct IJournal : virtual IInterface {
  // Lower-case here, so that the message shows the conversion to upper case.
  static constexpr TGUID IID = QL_GUID("{5d0c2e7a-41b3-4f8e-9a6c-0b1d2e3f4a5b}");
  virtual int Niveau() = 0;
};

struct IHorloge : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7E2A9C14-3B5D-4F60-8E71-92A3B4C5D6E7}");
  virtual int Heure() = 0;
};

// Implemented by nothing: registering under it is the caller's mistake.
struct IAbsent : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9}");
};

class TService : public TImplemente<TObjetInterfacable, IJournal, IHorloge> {
 public:
  explicit TService(int* ADestructions) : TImplemente(true), FDestructions(ADestructions) {}
  int Niveau() override { return 3; }
  int Heure() override { return 12; }

  // Run by the destructor (to call back into a dictionary).
  std::function<void()> FAuDepart;

 protected:
  ~TService() override {
    // Runs before the count goes up, while FDestructions and the callback are still alive.
    if (FAuDepart) FAuDepart();
    ++*FDestructions;
  }

 private:
  // Points to a counter of the test, declared before the dictionary so that the last destruction
  // still finds it.
  int* FDestructions;
};

TEST(DictionnaireExtensions, NilExtensionIsIgnored) {
  TDictionnaireExtensions dictionnaire;
  // A null extension is dropped without an error, so it takes up no identifier.
  EXPECT_NO_THROW(dictionnaire.AjouterExtension(IJournal::IID, nullptr));
  EXPECT_NO_THROW(dictionnaire.AjouterExtensions({IJournal::IID, IHorloge::IID}, nullptr));
  EXPECT_TRUE(dictionnaire.EstVide());
}

TEST(DictionnaireExtensions, ObjectUnderTwoIdentifiersIsRemovedUnderBoth) {
  int destructions = 0;
  int autres = 0;
  TDictionnaireExtensions dictionnaire;
  dictionnaire.AjouterExtensions({IJournal::IID, IHorloge::IID}, Creer<TService>(&destructions));
  // A separate object, there to show that the removal below touches only the object found under
  // the given identifier.
  dictionnaire.AjouterExtension(IAbsent::IID, Creer<TService>(&autres));

  EXPECT_EQ(dictionnaire.Get<IHorloge>(false)->Heure(), 12);
  EXPECT_EQ(dictionnaire.Get<IJournal>(false)->Niveau(), 3);

  // Removal goes by object: the one found under IHorloge is taken out under IJournal too.
  dictionnaire.SupprimerExtension(IHorloge::IID);
  EXPECT_FALSE(dictionnaire.Connait(IJournal::IID));
  EXPECT_FALSE(dictionnaire.Connait(IHorloge::IID));
  EXPECT_EQ(destructions, 1);  // the dictionary held the only references
  EXPECT_TRUE(dictionnaire.Connait(IAbsent::IID));
  EXPECT_EQ(autres, 0);

  // An identifier that is not registered: nothing happens.
  dictionnaire.SupprimerExtension(IHorloge::IID);
  EXPECT_TRUE(dictionnaire.Connait(IAbsent::IID));
}

TEST(DictionnaireExtensions, SupprimerExtensionPartoutComparesIdentity) {
  int destructions = 0;
  TDictionnaireExtensions dictionnaire;
  IPtr<IHorloge> horloge = Creer<TService>(&destructions);
  dictionnaire.AjouterExtension(IJournal::IID, horloge);
  // Each entry is added through the other interface's pointer, so a comparison of raw interface
  // pointers might miss one of them.
  dictionnaire.AjouterExtension(IHorloge::IID, Interroger<IJournal>(horloge));
  // Reached through another interface of the same object: still the same one.
  dictionnaire.SupprimerExtensionPartout(Interroger<IJournal>(horloge).Get());
  EXPECT_TRUE(dictionnaire.EstVide());
  // The test's own reference keeps the object alive, so removing both entries destroys nothing.
  EXPECT_EQ(destructions, 0);
}

TEST(DictionnaireExtensions, DuplicateAddRaisesAndChangesNothing) {
  int premier = 0;
  int autres = 0;
  TDictionnaireExtensions dictionnaire;
  IPtr<IJournal> original = Creer<TService>(&premier);
  dictionnaire.AjouterExtension(IJournal::IID, original);

  try {
    dictionnaire.AjouterExtension(IJournal::IID, Creer<TService>(&autres));
    FAIL() << "duplicate accepted";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Doublons non autorisés");
  }
  EXPECT_EQ(dictionnaire.Get<IJournal>(false), original);
  EXPECT_EQ(autres, 1);  // not kept

  // Several identifiers: those before the duplicate are added, in order.
  EXPECT_THROW(dictionnaire.AjouterExtensions({IHorloge::IID, IJournal::IID}, Creer<TService>(&autres)),
               EListError);
  EXPECT_EQ(dictionnaire.Get<IJournal>(false), original);
  // The failed call is not undone: the identifier before the duplicate stays registered, so a
  // caller that catches the error must expect a partial addition.
  EXPECT_TRUE(dictionnaire.Connait(IHorloge::IID));
  dictionnaire.SupprimerExtension(IHorloge::IID);
  // The object from the failed call lived on under IHorloge alone; removing that entry destroys it
  // and takes the count from 1 to 2.
  EXPECT_EQ(autres, 2);
  EXPECT_EQ(premier, 0);
}

TEST(DictionnaireExtensions, ObjectUnderAnIdentifierItDoesNotImplementIsNotFound) {
  int destructions = 0;
  TDictionnaireExtensions dictionnaire;
  dictionnaire.AjouterExtension(IAbsent::IID, Creer<TService>(&destructions));

  // Connait looks only at the identifier, whereas the lookups below also ask the object for the
  // interface and fail.
  EXPECT_TRUE(dictionnaire.Connait(IAbsent::IID));
  // Filled beforehand so that the clearing can be seen: the one destruction counted below is this
  // object's, while the dictionary keeps its own.
  IPtr<IInterface> extension = Creer<TService>(&destructions);
  EXPECT_FALSE(dictionnaire.TryGetNonType(IAbsent::IID, extension));
  EXPECT_FALSE(extension);  // cleared on failure
  EXPECT_EQ(destructions, 1);
  try {
    // With false a failed lookup raises; with true, as in the last check, it gives a null pointer.
    dictionnaire.GetNonType(IAbsent::IID, false);
    FAIL() << "no exception";
  } catch (const EExtensionNonSupportee_GraveNePasIgnorer& e) {
    EXPECT_EQ(e.Message(), u"Extension non recensée {0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9}");
  }
  EXPECT_FALSE(dictionnaire.GetNonType(IAbsent::IID, true));
}

TEST(DictionnaireExtensions, MissingExtension) {
  TDictionnaireExtensions dictionnaire;
  EXPECT_FALSE(dictionnaire.GetNonType(IJournal::IID, true));
  EXPECT_FALSE(dictionnaire.Get<IJournal>(true));
  IPtr<IJournal> journal;
  // The identifier looked up comes from the interface type of the argument.
  EXPECT_FALSE(dictionnaire.TryGet(journal));
  try {
    dictionnaire.Get<IJournal>(false);
    FAIL() << "no exception";
  } catch (const EExtensionNonSupportee_GraveNePasIgnorer& e) {
    EXPECT_EQ(e.Message(), u"Extension non recensée {5D0C2E7A-41B3-4F8E-9A6C-0B1D2E3F4A5B}");
  }
}

TEST(DictionnaireExtensions, ViderAndDestructionReleaseTheObjects) {
  int destructions = 0;
  {
    TDictionnaireExtensions dictionnaire;
    dictionnaire.AjouterExtensions({IJournal::IID, IHorloge::IID}, Creer<TService>(&destructions));
    // The object stands under two identifiers but is destroyed once, when its last reference goes.
    dictionnaire.Vider();
    EXPECT_TRUE(dictionnaire.EstVide());
    EXPECT_EQ(destructions, 1);
    // The dictionary remains usable after Vider; this second object is left for the destructor to
    // release, which brings the count to 2.
    dictionnaire.AjouterExtension(IJournal::IID, Creer<TService>(&destructions));
  }
  EXPECT_EQ(destructions, 2);
}

// An object going may call back into the dictionary that released it.
TEST(DictionnaireExtensions, ObjectGoingMayRemoveAnother) {
  int destructions = 0;
  TDictionnaireExtensions dictionnaire;
  IPtr<TService> premier = Creer<TService>(&destructions);
  // Called from within the removal of premier, so the dictionary must already be in a consistent
  // state when it lets the object go.
  premier->FAuDepart = [&] { dictionnaire.SupprimerExtension(IHorloge::IID); };
  dictionnaire.AjouterExtension(IJournal::IID, premier);
  dictionnaire.AjouterExtension(IHorloge::IID, Creer<TService>(&destructions));
  dictionnaire.AjouterExtension(IAbsent::IID, Creer<TService>(&destructions));
  // Without this the test would still hold a reference, and the removal below would not run the
  // destructor.
  premier = nullptr;

  dictionnaire.SupprimerExtension(IJournal::IID);
  // Removing IJournal destroys premier, whose callback removes IHorloge and destroys the second
  // object; the third is left alone.
  EXPECT_EQ(destructions, 2);
  EXPECT_TRUE(dictionnaire.Connait(IAbsent::IID));
}

TEST(DictionnaireExtensions, ListingGivesEachObjectOnceAndSurvivesRemovalsWhileWalked) {
  int destructions = 0;
  TDictionnaireExtensions dictionnaire;
  EXPECT_TRUE(dictionnaire.ListerExtensions().empty());
  const IPtr<TService> double_ = Creer<TService>(&destructions);
  const IPtr<TService> seul = Creer<TService>(&destructions);
  dictionnaire.AjouterExtensions({IJournal::IID, IHorloge::IID}, double_);
  dictionnaire.AjouterExtension(IAbsent::IID, seul);
  const std::vector<IPtr<IInterface>> liste = dictionnaire.ListerExtensions();
  // Three entries but two objects: double_ is listed once despite its two identifiers.
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(std::count(liste.begin(), liste.end(), IPtr<IInterface>(double_)), 1);
  EXPECT_EQ(std::count(liste.begin(), liste.end(), IPtr<IInterface>(seul)), 1);
  // Each listed object may empty the dictionary while the list is walked.
  for (const IPtr<IInterface>& extension : liste) {
    // The first turn already empties the dictionary; the elements stay valid because the list
    // holds references of its own.
    dictionnaire.Vider();
    EXPECT_TRUE(extension);
  }
  EXPECT_TRUE(dictionnaire.EstVide());
  EXPECT_EQ(destructions, 0);
}

// A dictionary belongs to the first thread that uses it; the last owner may
// free it anywhere.
TEST(DictionnaireExtensions, BelongsToTheThreadThatUsesItFirst) {
  int destructions = 0;
  auto dictionnaire = std::make_unique<TDictionnaireExtensions>();
  // This addition is the first use, so it ties the dictionary to the test's thread.
  dictionnaire->AjouterExtension(IJournal::IID, Creer<TService>(&destructions));
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] { dictionnaire->Connait(IJournal::IID); }),
                           "thread [0-9]+\\.");
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] { dictionnaire->SupprimerExtension(IJournal::IID); }),
                           "thread [0-9]+\\.");
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] { static_cast<void>(dictionnaire->ListerExtensions()); }),
                           "thread [0-9]+\\.");
  // Destruction is exempt from the thread check, and the extension is released along with the
  // dictionary.
  test::SurUnAutreThread([&] { dictionnaire.reset(); });
  EXPECT_EQ(destructions, 1);
}

TEST(SingletonDictionnaireExtensions, ReachedFromOneThreadOnlyAndFreedEarly) {
  // The early finalisation below must reach only the dictionary: the rest of
  // the process keeps its holders.
  TSingletonDictionnaireExtensions::Finaliser();
  // Has to stand before the first use of the singleton below, whose creation registers it in the
  // lists then in force.
  TListesFinalisationIsolees isolement;
  int destructions = 0;
  TSingletonDictionnaireExtensions::AjouterExtensions({IJournal::IID}, Creer<TService>(&destructions));
  TDictionnaireExtensions& dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  EXPECT_EQ(dictionnaire.Get<IJournal>(false)->Niveau(), 3);

  String classe;
  String message;
  // The exception is caught inside the thread, because one leaving a std::thread function calls
  // std::terminate; its class and message are copied out and read after the join.
  std::thread autre([&] {
    try {
      TSingletonDictionnaireExtensions::SupprimerExtension(IJournal::IID);
    } catch (const Exception& e) {
      classe = e.ClassName();
      message = e.Message();
    }
  });
  autre.join();
  EXPECT_EQ(classe, u"Exception");
  EXPECT_EQ(message, u"On ne doit pas accéder aux extensions plusieurs threads.");
  // The refusal comes before the removal, so the extension is still there.
  EXPECT_TRUE(dictionnaire.Connait(IJournal::IID));

  // Registered for the early finalisation when created.
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  EXPECT_EQ(destructions, 1);
  // Access after the finalisation creates a new, empty dictionary, so the reference taken earlier
  // must no longer be used. The last call frees this new one while the lists are still isolated.
  EXPECT_TRUE(TSingletonDictionnaireExtensions::GetDictionnaireExtensions().EstVide());
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
}

}  // namespace
}  // namespace ql::test_DictionnaireExtensions
