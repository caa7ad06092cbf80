#include "security/Type_ParametreInterdictionApplication.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>

#include "security/Type_ParametreSecuriteClientServeur.h"

namespace ql::test_Type_ParametreInterdictionApplication {
namespace {

// The bits of the (client list kind, server list kind) pairs that the
// blacklisting forbids; every other pair has none. The pair table's classes
// line up with the list kinds by ordinal, so each pair is tested under the
// application kinds of the same ordinals.
const std::map<std::pair<int, int>, uint32_t> kBitsParListes{
    {{ParametreSecurite_AdresseServeurHttp, ParametreSecurite_AdresseServeur}, 0x1},
    {{ParametreSecurite_AdresseRelais, ParametreSecurite_AdresseServeur}, 0x2},
    {{ParametreSecurite_AdresseServiceWeb, ParametreSecurite_AdresseServeur}, 0x4},
    {{ParametreSecurite_AdresseClient, ParametreSecurite_AdresseServeur}, 0x8},
    {{ParametreSecurite_AdresseClient, ParametreSecurite_AdresseServeurHttp}, 0x10},
    {{ParametreSecurite_AdresseClient, ParametreSecurite_AdresseRelais}, 0x20},
    {{ParametreSecurite_AdresseClient, ParametreSecurite_AdresseServiceWeb}, 0x40},
    {{ParametreSecurite_AdresseClientEchangeData, ParametreSecurite_AdresseServeur}, 0x80},
    {{ParametreSecurite_AdresseClient, ParametreSecurite_AdresseClientEchangeData}, 0x100},
};

TEST(TypeParametreInterdictionApplication, PairTableMatchesTheListPairs) {
  // Kinds 0 to 2 (allowed, privileged, forbidden) count as the server list.
  const auto classeListe = [](int AListe) {
    return AListe < 3 ? static_cast<int>(ParametreSecurite_AdresseServeur) : AListe;
  };
  for (int client = 0; client <= kDernierParametreSecurite; ++client) {
    for (int serveur = 0; serveur <= kDernierParametreSecurite; ++serveur) {
      const auto trouve = kBitsParListes.find({classeListe(client), classeListe(serveur)});
      const uint32_t attendu = trouve == kBitsParListes.end() ? 0 : trouve->second;
      EXPECT_EQ(TypeParametreInterdictionApplication::BitDuCouple(static_cast<TypeGenreApplicationQuorlane>(client),
                                                                  static_cast<TypeGenreApplicationQuorlane>(serveur)),
                attendu)
          << client << " on " << serveur;
    }
  }
}

TEST(TypeParametreInterdictionApplication, KindsAreClassedAsTheTableSays) {
  // The classes: KAP_ServeurHttp 1, KAP_Controleur 2, KAP_ServiceWeb 3,
  // KAP_AdminRelais 4, KAP_AdminServeurDonnees 5, others 0.
  EXPECT_EQ(TypeParametreInterdictionApplication::BitDuCouple(KAP_ServeurHttp, KAP_Client), 0x1u);
  EXPECT_EQ(TypeParametreInterdictionApplication::BitDuCouple(KAP_Controleur, KAP_Monoposte), 0x2u);
  EXPECT_EQ(TypeParametreInterdictionApplication::BitDuCouple(KAP_AdminRelais, KAP_Surveillant), 0x80u);
  EXPECT_EQ(TypeParametreInterdictionApplication::BitDuCouple(KAP_AdminServeurDonnees, KAP_AdminRelais), 0x100u);
  EXPECT_EQ(TypeParametreInterdictionApplication::BitDuCouple(KAP_AdminServeurDonnees, KAP_AdminServeurDonnees), 0u);
  EXPECT_EQ(TypeParametreInterdictionApplication::BitDuCouple(KAP_Client, KAP_ServeurHttp), 0u);
}

TEST(TypeParametreInterdictionApplication, SetsAndClearsOnlyPairsWithABit) {
  TypeParametreInterdictionApplication interdiction;
  interdiction.SetInterdit(KAP_AdminServeurDonnees, KAP_ServeurHttp, true);  // 0x10
  interdiction.SetInterdit(KAP_Relais, KAP_Client, true);                    // 0x0 here: no bit
  EXPECT_EQ(interdiction.FValeur, 0x10u);
  EXPECT_TRUE(interdiction.EstInterdit(KAP_AdminServeurDonnees, KAP_ServeurHttp));
  EXPECT_FALSE(interdiction.EstInterdit(KAP_ServeurHttp, KAP_AdminServeurDonnees));
  EXPECT_FALSE(interdiction.EstInterdit(KAP_Relais, KAP_Client));
  interdiction.SetInterdit(KAP_Controleur, KAP_Client, true);  // 0x2
  interdiction.SetInterdit(KAP_AdminServeurDonnees, KAP_ServeurHttp, false);
  EXPECT_EQ(interdiction.FValeur, 0x2u);
}

}  // namespace
}  // namespace ql::test_Type_ParametreInterdictionApplication
