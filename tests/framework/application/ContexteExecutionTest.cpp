/*
 * Checks where an execution context takes its identifier from: the argument if given, otherwise
 * the value after the named command line switch, otherwise what the two flags decide. The default
 * identifier depends on the program path, which a simulated command line supplies.
 */
#include "framework/application/ContexteExecution.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"
#include "framework/systeme/LigneDeCommande.h"

namespace ql::test_ContexteExecution {
namespace {

TEST(CreerContexteExecution, IdentifierFromArgumentSwitchOrDefault) {
  TSimulationLigneDeCommande ligne({u"/opt/velmora/castellan", u"-contexte", u"PROD"});
  // The argument wins even though the command line holds a value for the same switch.
  EXPECT_EQ(CreerContexteExecution(u"contexte", 2, u"Donne", false, false)->GetIdentifiant(), u"Donne");
  const IPtr<IContexteExecution> contexte = CreerContexteExecution(u"contexte", 2, u"", false, false);
  EXPECT_EQ(contexte->GetIdentifiant(), u"PROD");
  EXPECT_EQ(contexte->GetGenre(), 2);
  EXPECT_EQ(contexte->GetLibelle(), u"");
  contexte->SetLibelle(u"Production");
  EXPECT_EQ(contexte->GetLibelle(), u"Production");

  // With the switch absent, the first flag selects the default identifier, the second returns
  // null, and neither raises an exception.
  EXPECT_EQ(CreerContexteExecution(u"autre", 1, u"", true, false)->GetIdentifiant(), IdentifiantContexteParDefaut());
  EXPECT_EQ(CreerContexteExecution(u"autre", 1, u"", false, true), nullptr);
  try {
    CreerContexteExecution(u"autre", 1, u"", false, false);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"ATTENTION !!! L'application a été lancée sans les paramètres d'éxécution !");
  }
}

TEST(IdentifiantContexteParDefaut, DigestOfTheUpperCasePath) {
  String identifiant;
  {
    // The block ends the first simulation before the next one replaces the path.
    TSimulationLigneDeCommande ligne({u"/opt/velmora/castellan"});
    identifiant = IdentifiantContexteParDefaut();
  }
  TSimulationLigneDeCommande ligne({u"/OPT/VELMORA/CASTELLAN"});
  EXPECT_EQ(IdentifiantContexteParDefaut(), identifiant);
  // MD5("/OPT/VELMORA/CASTELLAN") read as a GUID in memory order.
  EXPECT_EQ(identifiant, u"{895FAD3A-7E4E-1FAA-D6DF-06677F1662D0}");
}

}  // namespace
}  // namespace ql::test_ContexteExecution
