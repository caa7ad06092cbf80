#include "comm/blacklistage/FiltreSocketsParAdresseIp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/reseau/UtilitairesWinsock.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/SocketTcp.h"

namespace ql::test_FiltreSocketsParAdresseIp {
namespace {

platform::TAdresseSocket Pair(const char16_t* ATexte) {
  const TAdresseIp octets = ChaineEnAdresseIp(ATexte);
  return platform::AdresseDepuisOctets(octets, 40000);
}

std::vector<TypeBlocIp> Blocs(std::initializer_list<const char16_t*> ATextes) {
  std::vector<TypeBlocIp> blocs;
  for (const char16_t* texte : ATextes) blocs.push_back(ChaineEnBlocIp(texte));
  return blocs;
}

TEST(FiltreSocketsParAdresseIp, ListesAutoriseesEtRefusees) {
  struct TCas {
    std::vector<TypeBlocIp> Blocs;
    bool Autorisees;
    std::vector<const char16_t*> Acceptes;
    std::vector<const char16_t*> Refuses;
  };
  const TCas cas[] = {
      {{}, false, {u"10.1.2.3", u"::1", u"::ffff:a01:203"}, {}},  // a new filter's list
      {Blocs({u"192.168.0.0/16"}), true, {u"192.168.5.5", u"::ffff:c0a8:505"}, {u"10.0.0.1", u"::1", u"fd00::1"}},
      {Blocs({u"10.0.0.0/8", u"fc00::/7"}), false, {u"172.16.0.1", u"::1"}, {u"10.9.9.9", u"fd00::1", u"::ffff:a09:909"}},
      {{}, true, {}, {u"10.1.2.3", u"::1"}},
  };
  const IPtr<IFiltreSocketsParAdresseIp> filtre = Creer<TFiltreSocketsParAdresseIp>();
  for (const TCas& c : cas) {
    if (&c != &cas[0]) filtre->DefinirBlocsIp(c.Blocs, c.Autorisees);
    for (const char16_t* pair : c.Acceptes) EXPECT_TRUE(filtre->Accepter(Pair(pair))) << StringVersUtf8(pair);
    for (const char16_t* pair : c.Refuses) EXPECT_FALSE(filtre->Accepter(Pair(pair))) << StringVersUtf8(pair);
    // Neither IPv4 nor IPv6: refused whatever the list.
    EXPECT_FALSE(filtre->Accepter(platform::TAdresseSocket{}));
  }
  IPtr<IFiltreSockets> commeFiltre;
  EXPECT_TRUE(Supports<IFiltreSockets>(filtre, commeFiltre));

  // The filter keeps its own copy of the blocks.
  std::vector<TypeBlocIp> blocs = Blocs({u"10.0.0.0/8"});
  filtre->DefinirBlocsIp(blocs, true);
  blocs[0] = ChaineEnBlocIp(u"11.0.0.0/8");
  EXPECT_TRUE(filtre->Accepter(Pair(u"10.1.1.1")));
  EXPECT_FALSE(filtre->Accepter(Pair(u"11.1.1.1")));
}

// A real dual-stack listener on [::] reached from 127.0.0.1: the peer shows
// as ::ffff:127.0.0.1 and meets the IPv4 blocks.
TEST(FiltreSocketsParAdresseIp, PairIPv4DUnEcouteurDoublePile) {
  platform::TEcouteurTcp ecouteur("::", 0, true);
  platform::TSocketTcp client = platform::TSocketTcp::Connecter("127.0.0.1", ecouteur.Port());
  platform::TSocketTcp accepte = ecouteur.Accepter();
  const platform::TAdresseSocket pair = accepte.AdresseDistante();
  ASSERT_EQ(platform::FamilleAdresse(pair), platform::kFamilleIPv6);
  EXPECT_EQ(SockAddrEnChaine(pair).substr(0, 19), u"[::ffff:127.0.0.1]:");

  const IPtr<IFiltreSocketsParAdresseIp> filtre = Creer<TFiltreSocketsParAdresseIp>();
  filtre->DefinirBlocsIp(Blocs({u"127.0.0.0/8"}), true);
  EXPECT_TRUE(filtre->Accepter(pair));
  filtre->DefinirBlocsIp(Blocs({u"127.0.0.0/8"}), false);
  EXPECT_FALSE(filtre->Accepter(pair));
  filtre->DefinirBlocsIp(Blocs({u"::/0"}), true);  // IPv4 peers are not IPv6 ones
  EXPECT_FALSE(filtre->Accepter(pair));

  // Without dual stack an IPv6 listener takes no IPv4 connection.
  platform::TEcouteurTcp ipv6Seul("::", 0);
  EXPECT_THROW(platform::TSocketTcp::Connecter("127.0.0.1", ipv6Seul.Port()), platform::ErreurPlateforme);
}

// One thread replaces the list while another tests a peer. The peer is in
// list A (allowed) and not in list B (refused), so that either whole list
// accepts it; half a list (A's blocks with B's meaning, or the reverse)
// would refuse it.
TEST(FiltreSocketsParAdresseIp, ListeRemplaceePendantLesTests) {
  std::vector<TypeBlocIp> listeA;
  std::vector<TypeBlocIp> listeB;
  for (int i = 0; i < 100; ++i) {
    listeA.push_back(BlocIpDepuisAdresse({10, static_cast<uint8_t>(i), 0, 0}, 16));
    listeB.push_back(BlocIpDepuisAdresse({11, static_cast<uint8_t>(i), 0, 0}, 16));
  }
  const platform::TAdresseSocket pair = Pair(u"10.99.1.1");
  const IPtr<IFiltreSocketsParAdresseIp> filtre = Creer<TFiltreSocketsParAdresseIp>();
  filtre->DefinirBlocsIp(listeA, true);
  std::atomic<bool> fin{false};
  std::thread remplacement([&] {
    for (int i = 0; i < 1000; ++i) {
      if (i % 2 == 0)
        filtre->DefinirBlocsIp(listeB, false);
      else
        filtre->DefinirBlocsIp(listeA, true);
    }
    fin = true;
  });
  int refus = 0;
  int tests = 0;
  while (!fin.load() || tests < 1000) {
    if (!filtre->Accepter(pair)) ++refus;
    ++tests;
  }
  remplacement.join();
  EXPECT_EQ(refus, 0) << tests;
}

}  // namespace
}  // namespace ql::test_FiltreSocketsParAdresseIp
