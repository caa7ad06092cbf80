/*
 * Tests the helpers that work on the results of connection tests: telling whether an array holds a
 * failure, whether a secure server was reached, finding the result of an address, copying an
 * array, and labelling the states. The state drives the first two answers, together with the
 * scheme of the address for the second.
 */
#include "comm/http/Type_ResultatTestConfigClientsHttp.h"

#include <gtest/gtest.h>

namespace ql::test_Type_ResultatTestConfigClientsHttp {
namespace {

// Fills the fields that these tests do not compare with fixed values, so a row states just the
// address, the state and, where useful, the information text.
TypeResultatTestConfigClientsHttp Resultat(const char16_t* AUrl, TypeEtatTestConfigClientsHttp AEtat,
                                           const char16_t* AInfo = u"") {
  return {AUrl, AEtat, AInfo, u"proxy:8080", u""};
}

TEST(ResultatTestConfigClientsHttp, RoutinesOverArraysOfResults) {
  // A server error is not a failure and even proves that the https server was reached, since it
  // answered. A communication error or a proxy asking for credentials is a failure and reaches
  // nothing. A success over plain http leaves HttpsAtteint false, and one failing entry is enough
  // to make Echec true.
  struct TCas {
    const char* Nom;
    TypeTabResultatsTestsConfigClientsHttp Tab;
    bool Echec;
    bool HttpsAtteint;
  };
  const TCas cas[] = {
      {"empty", {}, false, false},
      {"secure scheme in capitals, server warning", {Resultat(u"HTTPS://exemple.fr/", etcErreurServeur)}, false, true},
      {"plain address with success", {Resultat(u"http://exemple.fr/", etcSucces)}, false, false},
      {"secure address not reached", {Resultat(u"https://exemple.fr/", etcErreurComm)}, true, false},
      {"proxy asking for credentials",
       {Resultat(u"http://a/", etcSucces), Resultat(u"https://b/", etcAuthProxyNecessaire)},
       true,
       false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(ContientEchecTestConfigClientsHttp(c.Tab), c.Echec);
    EXPECT_EQ(ContientServeurHttpsAtteint(c.Tab), c.HttpsAtteint);
  }
}

TEST(ResultatTestConfigClientsHttp, TheFirstResultForAnAddressWins) {
  // Starts with an address in it, so that the check below shows a failed search emptying the
  // record.
  TypeResultatTestConfigClientsHttp trouve = Resultat(u"x", etcSucces);
  EXPECT_FALSE(TryGetResultatTestConfigClientsHttp({}, u"http://a/", trouve));
  EXPECT_TRUE(trouve.UrlTest.empty()) << "an empty record when nothing matches";

  // The two addresses differ only in case and both match the search; their different states tell
  // which one was returned.
  const TypeTabResultatsTestsConfigClientsHttp tab = {Resultat(u"http://Exemple.fr/", etcErreurServeur, u"404 Not Found"),
                                                       Resultat(u"http://exemple.fr/", etcSucces, u"200 OK")};
  ASSERT_TRUE(TryGetResultatTestConfigClientsHttp(tab, u"HTTP://EXEMPLE.FR/", trouve));
  EXPECT_EQ(trouve.Etat, etcErreurServeur);
  EXPECT_EQ(trouve.InfoCompl, u"404 Not Found");

  const TypeTabResultatsTestsConfigClientsHttp copie = DupliquerTabResultatsTestsConfigClientsHttp(tab);
  ASSERT_EQ(copie.size(), 2u);
  EXPECT_EQ(copie[1].InfoCompl, u"200 OK");
  // Compares the addresses of the buffers, not the texts, which are equal.
  EXPECT_NE(copie[0].UrlTest.data(), tab[0].UrlTest.data()) << "the copy shares no buffer";
}

TEST(ResultatTestConfigClientsHttp, LabelsInTheOrderOfTheStates) {
  // The labels are indexed by the state's own value, so reordering the states without reordering
  // the labels would show the wrong text.
  const auto libelles = GetLibellesEtatsTestConfigClientsHttp();
  EXPECT_EQ(libelles[etcErreurComm], u"Échec");
  EXPECT_EQ(libelles[etcAuthProxyNecessaire], u"Authentification nécessaire");
  EXPECT_EQ(libelles[etcErreurServeur], u"Avertissement");
  EXPECT_EQ(libelles[etcSucces], u"Succès");
  // Pins the number behind this enumerator, so inserting one before it is noticed here.
  EXPECT_EQ(static_cast<int>(ETAI_InternetKO), 2);
}

}  // namespace
}  // namespace ql::test_Type_ResultatTestConfigClientsHttp
