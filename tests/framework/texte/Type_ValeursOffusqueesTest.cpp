#include "framework/texte/Type_ValeursOffusquees.h"

#include <gtest/gtest.h>

#include "framework/base/Exception.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_Type_ValeursOffusquees {
namespace {

TEST(ValeursOffusquees, BlocksArePaddedSaltedAndRestored) {
  struct TCas {
    const char16_t* Clair;
    size_t TailleBloc;
  };
  const TCas cas[] = {{u"", 20}, {u"abc", 20}, {u"0123456789abcdef", 36}, {u"Élodie été", 20}};
  for (const TCas& c : cas) {
    const std::vector<uint8_t> bloc = OffusquerChaine(c.Clair);
    EXPECT_EQ(bloc.size(), c.TailleBloc);
    EXPECT_EQ(DesoffusquerChaine(bloc), c.Clair);
  }
  // Two obfuscations of one value almost always differ.
  EXPECT_NE(OffusquerChaine(u"secret"), OffusquerChaine(u"secret"));
}

TEST(ValeursOffusquees, DamagedBlocksAreRefused) {
  std::vector<uint8_t> octets;
  const std::vector<uint8_t> bon = OffusquerChaine(u"secret");
  std::vector<uint8_t> remplissageFaux = bon;
  remplissageFaux.back() ^= 0x5A;
  for (const std::vector<uint8_t>& bloc : {std::vector<uint8_t>{}, std::vector<uint8_t>(4), std::vector<uint8_t>(19),
                                           std::vector<uint8_t>(bon.begin(), bon.end() - 1), remplissageFaux}) {
    EXPECT_FALSE(EssayerDesoffusquerOctets(bloc, octets)) << bloc.size();
    EXPECT_TRUE(octets.empty());
    EXPECT_EQ(MessageLeve([&] { DesoffusquerChaine(bloc); }), u"Erreur de déssoffuscation.");
  }
}

TEST(ValeursOffusquees, LoginAndPasswordAreTrimmedWithTheirModes) {
  const TypeLoginOffusque login(u"  Dupont \t");
  EXPECT_EQ(login.GetValeur(), u"Dupont");
  EXPECT_TRUE(login.ModeComparaison.Contient(coIgnoreCase));
  const TypeMotDePasseOffusque motDePasse(u" mot ");
  EXPECT_EQ(motDePasse.GetValeur(), u"mot");
  EXPECT_TRUE(motDePasse.ModeComparaison.EstVide());
  // Never set: the system account; reading it is refused.
  const TypeLoginOffusque systeme;
  EXPECT_FALSE(systeme.EstDefinie());
  EXPECT_THROW(systeme.GetValeur(), Exception);
}

}  // namespace
}  // namespace ql::test_Type_ValeursOffusquees
