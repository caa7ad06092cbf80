/*
 * Checks TryBlocsIpDePlages, which turns ranges of IP addresses, filed by list kind, into the CIDR
 * blocks that cover them. The two helpers sit at either end of the conversion: Plage parses a pair
 * of texts into an input range, and TextesBlocs writes the resulting blocks back as text, so that
 * a failed comparison can be read. One test looks at which blocks come out under which kind, the
 * other at the cap on their total number.
 */
#include "security/Type_ParametreSecuriteClientServeur.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Chaine.h"

namespace ql::test_Type_ParametreSecuriteClientServeur {
namespace {

TypePlageIp Plage(StringView ADebut, StringView AFin) {
  TypePlageIp plage;
  EXPECT_TRUE(TryChaineEnAdresseIp(ADebut, plage.Debut));
  EXPECT_TRUE(TryChaineEnAdresseIp(AFin, plage.Fin));
  return plage;
}

std::vector<String> TextesBlocs(const std::vector<TypeBlocIp>& ABlocs) {
  std::vector<String> textes;
  for (const TypeBlocIp& bloc : ABlocs) textes.push_back(BlocIpEnChaine(bloc));
  return textes;
}

// Each kind's ranges give the blocks that cover them, in that kind's list
// only.
TEST(TypeBlocsIpBlacklistage, RangesBecomeTheBlocksOfTheirKind) {
  TypePlagesIpBlacklistage plages;
  plages[ParametreSecurite_AdresseInterdite] = {Plage(u"10.0.0.0", u"10.0.0.255"),
                                                Plage(u"192.168.1.1", u"192.168.1.1")};
  plages[ParametreSecurite_AdresseClient] = {Plage(u"10.0.1.1", u"10.0.1.6")};
  plages[ParametreSecurite_AdresseClientEchangeData] = {Plage(u"fe80::", u"fe80::ffff")};
  TypeBlocsIpBlacklistage blocs;
  ASSERT_TRUE(TryBlocsIpDePlages(plages, blocs));

  EXPECT_EQ(TextesBlocs(blocs[ParametreSecurite_AdresseInterdite]),
            (std::vector<String>{u"10.0.0.0/24", u"192.168.1.1/32"}));
  // A block starts at a multiple of its size, so six addresses need four blocks: .1 is odd and
  // stands alone, .2 and .3 pair up, .4 could start a /30 but .7 is past the end, and .6 is left
  // over.
  EXPECT_EQ(TextesBlocs(blocs[ParametreSecurite_AdresseClient]),
            (std::vector<String>{u"10.0.1.1/32", u"10.0.1.2/31", u"10.0.1.4/31", u"10.0.1.6/32"}));
  EXPECT_EQ(TextesBlocs(blocs[ParametreSecurite_AdresseClientEchangeData]), (std::vector<String>{u"fe80::/112"}));
  for (TypeParametreSecuriteClientServeur genre :
       {ParametreSecurite_AdresseControlee, ParametreSecurite_AdresseServeur, ParametreSecurite_AdresseRelais}) {
    EXPECT_TRUE(blocs[genre].empty());
  }
}

// Past the bound, all kinds together, the conversion answers false; at the
// bound it succeeds.
TEST(TypeBlocsIpBlacklistage, TheBlocksAreBoundedAllKindsTogether) {
  // 1.0.0.1 to 1.0.0.254 gives 14 blocks.
  const TypePlageIp couteuse = Plage(u"1.0.0.1", u"1.0.0.254");
  TypePlagesIpBlacklistage une;
  une[0] = {couteuse};
  TypeBlocsIpBlacklistage unique;
  ASSERT_TRUE(TryBlocsIpDePlages(une, unique));
  const size_t parPlage = unique[0].size();
  // Block sizes climb from 1 to 64 between .1 and .127, then fall from 64 to 1 between .128 and
  // .254: seven blocks each way.
  ASSERT_EQ(parPlage, 14u);

  TypePlagesIpBlacklistage plages;
  size_t nombre = 0;
  // Spread over the kinds, up to the bound exactly.
  for (size_t genre = 0; nombre + parPlage <= kNombreMaxBlocsParametresSecurite;
       genre = (genre + 1) % kNombreParametresSecurite) {
    // The loop stops once 14 more blocks would pass the bound, so the extra range added below must
    // go over it.
    plages[genre].push_back(couteuse);
    nombre += parPlage;
  }
  TypeBlocsIpBlacklistage blocs;
  EXPECT_TRUE(TryBlocsIpDePlages(plages, blocs));
  plages[kDernierParametreSecurite].push_back(couteuse);
  EXPECT_FALSE(TryBlocsIpDePlages(plages, blocs));
}

}  // namespace
}  // namespace ql::test_Type_ParametreSecuriteClientServeur
