// The framework's process-wide operations that belong to the main thread stop
// the process when another thread calls them.
#include <gtest/gtest.h>

#include <functional>

#include "framework/application/InformationApplication.h"
#include "framework/application/ObjRegistre.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/orthographe/I_SpellQuorlane.h"
#include "framework/systeme/LigneDeCommande.h"
#include "tests/commun/ThreadsDeTest.h"

namespace ql::test_OperationsDuThreadPrincipal {
namespace {

using test::SurUnAutreThread;

TEST(OperationsDuThreadPrincipal, ACallFromAnotherThreadStops) {
  struct TCas {
    const char* Nom;
    std::function<void()> Appel;
  };
  const TCas cas[] = {
      {"InitialiserRegistreProcessus",
       [] {
         const IPtr<IInformationApplication> information = Creer<TInformationApplication>(
             u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 1}), win64, FRANCE, seAucune);
         InitialiserRegistreProcessus(*information);
       }},
      {"TSimulationLigneDeCommande", [] { TSimulationLigneDeCommande simulation({u"programme", u"/x"}); }},
      {"TSpellQuorlane", [] {
         IPtr<IQuorlaneSpellChecker> service;
         static_cast<void>(TSpellQuorlane::TryGet(service));
       }},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // Allowed on the main thread; from elsewhere the process stops.
    c.Appel();
    QL_EXPECT_MAUVAIS_THREAD(SurUnAutreThread(c.Appel), "the main thread");
  }
}

// Below the main loop, the isolated finalisation lists belong to the first
// thread that sets them aside.
TEST(OperationsDuThreadPrincipal, TheIsolatedFinalisationListsStayOnTheirThread) {
  const auto isoler = [] { TListesFinalisationIsolees listes; };
  isoler();
  QL_EXPECT_MAUVAIS_THREAD(SurUnAutreThread(isoler), "thread [0-9]+\\.");
}

}  // namespace
}  // namespace ql::test_OperationsDuThreadPrincipal
