// The check of the addresses the controller fetches on an administrator's
// word, on literal addresses and loopback names only: nothing is resolved
// over the network and nothing is contacted.
#include "framework/reseau/ControleUrlSortante.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/texte/ConversionChaine.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ControleUrlSortante {
namespace {

std::vector<TypeBlocIp> Blocs(const char16_t* ATexte) { return ChaineEnBlocsIpAutorises(ATexte); }

TEST(ControleUrlSortante, EachAddressIsRefusedOrAdmittedAsItsTableSays) {
  const std::vector<TypeBlocIp> aucun;
  const std::vector<TypeBlocIp> boucle = Blocs(u"127.0.0.1/32");
  const std::vector<TypeBlocIp> prive = Blocs(u"10.20.0.0/16, fd00:1::/32");
  const struct {
    const char16_t* Url;
    // Held by reference, so the lists must be declared before the table and outlive it.
    const std::vector<TypeBlocIp>& Autorises;
    const char* Adresse;  // the address to connect to; nullptr: refused
  } cas[] = {
      {u"file:///etc/passwd", aucun, nullptr},
      {u"ftp://93.184.216.34/m.xml", aucun, nullptr},
      {u"http://93.184.216.34/m.xml", aucun, nullptr},
      {u"https://10.0.0.1/m.xml", aucun, nullptr},
      {u"https://172.16.0.1/m.xml", aucun, nullptr},
      {u"https://192.168.1.1/m.xml", aucun, nullptr},
      {u"https://169.254.169.254/latest/meta-data/", aucun, nullptr},
      {u"https://100.64.0.1/", aucun, nullptr},
      {u"https://[fd00::1]/m.xml", aucun, nullptr},
      {u"https://[fe80::1]/m.xml", aucun, nullptr},
      {u"https://[ff02::1]/m.xml", aucun, nullptr},
      {u"https://0.0.0.0/m.xml", aucun, nullptr},
      {u"https://[::]/m.xml", aucun, nullptr},
      {u"https://255.255.255.255/", aucun, nullptr},
      {u"https://127.0.0.1/", aucun, nullptr},
      {u"https://[::1]/", aucun, nullptr},
      {u"https://0x7f000001/", aucun, nullptr},
      {u"https://2130706433/", aucun, nullptr},
      {u"https://127.1/", aucun, nullptr},
      {u"https://localhost/", aucun, nullptr},
      {u"https://LOCALHOST./", aucun, nullptr},
      {u"https://idp.localhost/", aucun, nullptr},
      {u"https://[::ffff:127.0.0.1]/", aucun, nullptr},
      {u"https://[::ffff:10.0.0.1]/", aucun, nullptr},
      {u"https://user@10.0.0.1/", aucun, nullptr},
      {u"https://93.184.216.34/m.xml", aucun, "93.184.216.34"},
      {u"HTTPS://93.184.216.34:8443/m.xml", aucun, "93.184.216.34"},
      {u"https://[2606:2800:220:1:248:1893:25c8:1946]/m.xml", aucun, "2606:2800:220:1:248:1893:25c8:1946"},
      {u"https://127.0.0.1:8443/m.xml", boucle, "127.0.0.1"},
      {u"https://0x7f000001/", boucle, "127.0.0.1"},
      {u"https://[::ffff:127.0.0.1]/", boucle, "::ffff:7f00:1"},
      {u"https://localhost/", boucle, "127.0.0.1"},
      {u"https://127.0.0.2/", boucle, nullptr},
      {u"https://[::1]/", boucle, nullptr},
      {u"https://10.20.3.4/", prive, "10.20.3.4"},
      {u"https://10.21.3.4/", prive, nullptr},
      {u"https://[fd00:1::5]/", prive, "fd00:1::5"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Url));
    if (c.Adresse == nullptr) {
      const String message = MessageLeve([&] { static_cast<void>(ControlerUrlSortante(c.Url, c.Autorises)); });
      // Searching backwards from position 0 can only match at the very start, so this tests a
      // prefix.
      EXPECT_EQ(message.rfind(u"Adresse refusée : ", 0), 0u) << StringVersUtf8(message);
      // The fault names the address it refused.
      EXPECT_NE(message.find(c.Url), String::npos) << StringVersUtf8(message);
      continue;
    }
    const TypeCibleUrlSortante cible = ResoudreUrlSortante(c.Url, c.Autorises);
    ASSERT_EQ(cible.Adresses.size(), 1u);
    EXPECT_EQ(StringVersUtf8(AdresseIpEnChaine(cible.Adresses.front())), c.Adresse);
  }
}

TEST(ControleUrlSortante, TheHostAndPortAreThoseCurlReads) {
  const TypeCibleUrlSortante cible = ControlerUrlSortante(u"https://93.184.216.34:8443/m.xml?x=1", {});
  EXPECT_EQ(cible.Hote, u"93.184.216.34");
  EXPECT_EQ(cible.Port, 8443);
  // The brackets belong to the URL syntax and are dropped from the host.
  EXPECT_EQ(ControlerUrlSortante(u"https://[2606:2800::1]/", {}).Hote, u"2606:2800::1");
  EXPECT_EQ(ControlerUrlSortante(u"https://0x5db8d822/", {}).Port, 443);
  // A name is left to the resolver of the thread that connects.
  const TypeCibleUrlSortante nom = ControlerUrlSortante(u"https://idp.example.org/m.xml", {});
  EXPECT_EQ(nom.Hote, u"idp.example.org");
  EXPECT_TRUE(nom.Adresses.empty());
}

TEST(ControleUrlSortante, PublicUnicastAndTheAllowListText) {
  for (const char16_t* texte : {u"8.8.8.8", u"1.1.1.1", u"2001:4860:4860::8888", u"::ffff:808:808"})
    EXPECT_TRUE(EstAdresseIpPubliqueUnicast(ChaineEnAdresseIp(texte))) << StringVersUtf8(texte);
  // Multicast and private ranges fail in both families; ::ffff:c0a8:1 carries 192.168.0.1.
  for (const char16_t* texte : {u"224.0.0.1", u"239.255.255.250", u"192.168.0.1", u"::ffff:c0a8:1", u"fc00::1"})
    EXPECT_FALSE(EstAdresseIpPubliqueUnicast(ChaineEnAdresseIp(texte))) << StringVersUtf8(texte);
  EXPECT_TRUE(ChaineEnBlocsIpAutorises(u"").empty());
  // Commas, semicolons, line breaks and surrounding spaces all separate blocks, and none of them
  // produces an empty entry.
  EXPECT_EQ(ChaineEnBlocsIpAutorises(u" 127.0.0.1/32 ;\n::1/128,10.0.0.0/8 ").size(), 3u);
  // One unreadable entry rejects the whole text, even after a valid block.
  EXPECT_THROW(static_cast<void>(ChaineEnBlocsIpAutorises(u"127.0.0.1/32; pas-un-bloc")), EConvertError);
}

}  // namespace
}  // namespace ql::test_ControleUrlSortante
