/*
 * Checks the discovery of a proxy script address from a domain name. One test compares the list of
 * candidate names with a table; the others run whole discoveries on a real configuration thread,
 * with a resolver that answers from memory and notes what it was asked. A discovery takes its
 * domain, port and resolver from one source record. Its effect is then read back from the
 * processing and from the thread's configuration, so the thread must have finished starting first.
 */
#include "comm/http/config/TraitementWpad.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "framework/boucle/Attente.h"

namespace ql::test_TraitementWpad {
namespace {

TEST(TraitementWpad, NamesTriedForADomain) {
  const struct {
    const char16_t* Domaine;
    std::vector<String> Noms;
  } cas[] = {
      {u"a.ecole.test", {u"wpad.a.ecole.test", u"wpad.ecole.test"}},
      {u"ecole.test.", {u"wpad.ecole.test"}},
      {u"test", {}},
      {u"", {}},
  };
  for (const auto& c : cas) EXPECT_EQ(NomsWpad(c.Domaine), c.Noms) << StringVersUtf8(c.Domaine);
  // Four characters short of the limit plus the five of ".test" makes a domain one character too
  // long: it gives no name at all.
  EXPECT_TRUE(NomsWpad(String(kLongueurMaxDomaineWpad - 4, u'a') + u".test").empty());
  String profond;
  // Forty labels before "test" would give forty names by the table's rule, so the size shows the
  // cap.
  for (int i = 0; i < 40; ++i) profond += u"n.";
  EXPECT_EQ(NomsWpad(profond + u"test").size(), kNombreMaxNomsWpad);
}

// The names a discovery asked for; only wpad.ecole.test resolves, on
// loopback.
struct TResolveurDeTest {
  std::mutex Verrou;
  std::vector<String> Demandes;
  bool Resoudre(StringView ANom) {
    std::lock_guard verrou(Verrou);
    Demandes.emplace_back(ANom);
    return ANom == u"wpad.ecole.test";
  }
};

class TraitementWpadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FThread.Start();
    FThread.AttendreFinInitialisation();
  }

  TypeSourceWpad Source(StringView ADomaine) {
    TypeSourceWpad source;
    source.Domaine = String(ADomaine);
    source.Resoudre = [this](StringView ANom) { return FResolveur.Resoudre(ANom); };
    source.Port = 8081;
    return source;
  }

  IPtr<TTraitementWpad> Decouvrir(uint32_t ACible, StringView ADomaine) {
    const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
    IPtr<TTraitementWpad> traitement = Creer<TTraitementWpad>(attente, FThread, ACible, Source(ADomaine));
    AttendreTraitementConfigClientsHttp(FThread, traitement, attente);
    return traitement;
  }

  // Declared before FThread, hence destroyed after it: the lambda made by Source reaches this
  // resolver through the fixture.
  TResolveurDeTest FResolveur;
  TThreadConfigClientsHttp FThread{u"", u"Test"};
};

TEST_F(TraitementWpadFixture, DnsUrlBecomesTheScriptUrlThenAKnownOne) {
  const IPtr<TTraitementWpad> premier = Decouvrir(WINHTTP_AUTO_DETECT_TYPE_DNS_A, u"poste.ecole.test");
  EXPECT_EQ(premier->Url(), u"http://wpad.ecole.test:8081/wpad.dat");
  EXPECT_EQ(FResolveur.Demandes, (std::vector<String>{u"wpad.poste.ecole.test", u"wpad.ecole.test"}));
  EXPECT_EQ(FThread.GetConfig().FUrlConfigProxies, u"http://wpad.ecole.test:8081/wpad.dat");

  // The configuration already has a script URL: the next one only joins
  // the known ones.
  TypeConfigClientsHttp copie = FThread.GetConfig();
  EXPECT_TRUE(FThread.SetUrlConfigProxies(u"http://127.0.0.1/proxy.pac", copie));
  const IPtr<TTraitementWpad> second = Decouvrir(WINHTTP_AUTO_DETECT_TYPE_DNS_A, u"salle.ecole.test");
  EXPECT_EQ(second->Url(), u"http://wpad.ecole.test:8081/wpad.dat");
  copie = FThread.GetConfig();
  EXPECT_EQ(copie.FUrlConfigProxies, u"http://127.0.0.1/proxy.pac");
  // The second discovery finds the same URL again, which stays single and keeps its place.
  EXPECT_EQ(copie.FTabUrlConfigProxiesConnues,
            (std::vector<String>{u"http://wpad.ecole.test:8081/wpad.dat", u"http://127.0.0.1/proxy.pac"}));
}

TEST_F(TraitementWpadFixture, NoAnswerAndDhcpLeaveTheConfigurationAlone) {
  const struct {
    uint32_t Cible;
    const char16_t* Domaine;
    std::size_t Demandes;
  } cas[] = {
      {WINHTTP_AUTO_DETECT_TYPE_DNS_A, u"a.autre.test", 2},
      {WINHTTP_AUTO_DETECT_TYPE_DNS_A, u"local", 0},
      {WINHTTP_AUTO_DETECT_TYPE_DHCP, u"ecole.test", 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Domaine));
    // The cases share one resolver; without this, the first case's two requests would be counted
    // in the next ones.
    FResolveur.Demandes.clear();
    const IPtr<TTraitementWpad> traitement = Decouvrir(c.Cible, c.Domaine);
    EXPECT_TRUE(traitement->GetAcheve());
    EXPECT_EQ(traitement->Url(), u"");
    EXPECT_EQ(FResolveur.Demandes.size(), c.Demandes);
  }
  // No case changed the configuration, even the DHCP one, whose domain would have resolved.
  EXPECT_EQ(FThread.Revision(), 0);
}

}  // namespace
}  // namespace ql::test_TraitementWpad
