// The simple document against the DOM on the same texts: what it takes
// reads as the DOM's tree reads (names, namespaces, texts, attributes,
// blanks dropped), and what it does not take, the DOM reads or refuses.
#include "platform/xml/XmlDocumentSimple.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xml/XmlDocument.h"

namespace ql::platform::test_XmlDocumentSimple {
namespace {

constexpr char kXsi[] = "http://www.w3.org/2001/XMLSchema-instance";

// The DOM's child elements (after the blanks it drops).
std::vector<TNoeudXml> ElementsEnfants(const TNoeudXml& ANoeud) {
  std::vector<TNoeudXml> enfants;
  for (TNoeudXml enfant = ANoeud.PremierEnfant(); enfant; enfant = enfant.Suivant())
    if (enfant.Type() == TTypeNoeudXml::Element) enfants.push_back(enfant);
  return enfants;
}

// Both trees read alike from AElement down.
void ComparerAuDom(const TElementXmlSimple& ASimple, const TNoeudXml& ADom, const std::string& ATexte) {
  EXPECT_EQ(ASimple.NomLocal(), ADom.NomLocal()) << ATexte;
  EXPECT_EQ(ASimple.EspaceNoms(), ADom.EspaceNoms()) << ATexte;
  std::string simple = "texte précédent plus long";
  std::string dom;
  ASimple.LireTexte(simple);
  ADom.LireTexte(dom);
  EXPECT_EQ(simple, dom) << ATexte << " " << ADom.NomLocal();
  // In place exactly for an element without child elements, the same text.
  std::string_view enPlace = "avant";
  EXPECT_EQ(ASimple.TexteEnPlace(enPlace), !ASimple.PremierEnfant()) << ATexte;
  if (!ASimple.PremierEnfant()) {
    EXPECT_EQ(enPlace, simple) << ATexte;
  }
  EXPECT_EQ(ASimple.AttributNS(kXsi, "nil"), ADom.AttributNS(kXsi, "nil")) << ATexte;
  EXPECT_EQ(ASimple.AttributNS("", "a"), ADom.AttributNS("", "a")) << ATexte;
  EXPECT_EQ(ASimple.AttributNS("urn:b", "a"), ADom.AttributNS("urn:b", "a")) << ATexte;
  const std::vector<TNoeudXml> enfants = ElementsEnfants(ADom);
  size_t k = 0;
  for (TElementXmlSimple enfant = ASimple.PremierEnfant(); enfant; enfant = enfant.Suivant(), ++k) {
    ASSERT_LT(k, enfants.size()) << ATexte;
    EXPECT_EQ(enfant.Type(), TTypeNoeudXml::Element);
    ComparerAuDom(enfant, enfants[k], ATexte);
  }
  EXPECT_EQ(k, enfants.size()) << ATexte;
}

TEST(XmlDocumentSimple, ReadsWhatItTakesAsTheDomReadsIt) {
  const std::string cas[] = {
      "<r/>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>texte</r>",
      "\xEF\xBB\xBF<r>avec marque</r>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9t\xE9</r>",
      "<r>  a  </r>",
      "<r>  \t\n </r>",
      "<r>&#32;&#13;</r>",
      "<r>a&amp;b&lt;c&gt;&#233;&#x1F600;</r>",
      "<r>a\r\nb</r>",
      "<r>\n  <a>1</a>\n  <b> </b>\n  <c/>\n</r>",
      "<r><a><b>x</b> <c>y</c></a><d>z</d></r>",
      "<e:r xmlns:e=\"urn:e\" xmlns=\"urn:d\"><a xmlns:x=\"urn:x\"><x:b>1</x:b></a><e:c/></e:r>",
      "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:b=\"urn:b\">"
      "<a xsi:nil=\"true\"/><a xsi:nil=\"1\" a=\"v\"/><a b:a=\"w\" xsi:nil=\" true\">t</a></r>",
      "<r>" + std::string(5000, 'x') + "<!---->" + "</r>",  // not taken (a comment)
      "<r>" + std::string(20000, 'y') + "</r>",
  };
  for (const std::string& texte : cas) {
    TDocumentXml dom;
    ASSERT_TRUE(dom.ChargerOctets(texte.data(), texte.size())) << texte;
    TDocumentXmlSimple simple;
    if (texte.find("<!--") != std::string::npos) {
      EXPECT_FALSE(simple.Charger(texte, 100)) << texte;
      EXPECT_FALSE(simple.ElementRacine());
      continue;
    }
    ASSERT_TRUE(simple.Charger(texte, 100)) << texte;
    ComparerAuDom(simple.ElementRacine(), dom.ElementRacine(), texte);
  }
}

// Not taken: what the DOM refuses, and what it reads in a way this reader
// does not follow.
TEST(XmlDocumentSimple, LeavesToTheDomWhatItDoesNotTake) {
  struct TCas {
    std::string Texte;
    bool DomLit;
  };
  const TCas cas[] = {
      {"", false},
      {"<r>", false},
      {"<r></s>", false},
      {"<r/><s/>", false},
      {std::string("<r/>\0<s/>", 9), false},
      {"<r>&inconnue;</r>", false},
      {"<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", false},
      {"<p:r/>", false},
      {"<r a=\"1\" a=\"2\"/>", false},
      {"<r><![CDATA[x]]></r>", true},
      {"<r><!-- c -->x</r>", true},
      {"<r><?pi x?></r>", true},
      {"<r>a<b/>c</r>", true},
      {"<r><b/>c</r>", true},
      {"<r xml:space=\"preserve\"> </r>", true},
      {"<r a=\"x&amp;y\"/>", true},
      {"<r xmlns=\"urn:a&amp;b\"/>", true},
  };
  for (const TCas& c : cas) {
    const std::string& texte = c.Texte;
    TDocumentXmlSimple simple;
    EXPECT_FALSE(simple.Charger(texte, 100)) << texte;
    EXPECT_FALSE(simple.ElementRacine()) << texte;
    TDocumentXml dom;
    EXPECT_EQ(dom.ChargerOctets(texte.data(), texte.size()), c.DomLit) << texte;
  }
}

TEST(XmlDocumentSimple, TheElementsAndTheDepthAreBounded) {
  std::string plat = "<r>";
  for (int k = 0; k < 9; ++k) plat += "<i>" + std::to_string(k) + "</i>";
  plat += "</r>";
  TDocumentXmlSimple simple;
  EXPECT_TRUE(simple.Charger(plat, 10));
  EXPECT_FALSE(simple.Charger(plat, 9));
  const std::string profond = "<a><a><a><a>x</a></a></a></a>";
  EXPECT_TRUE(simple.Charger(profond, 100, 4));
  EXPECT_FALSE(simple.Charger(profond, 100, 3));
  // libxml2's own depth bound holds too.
  std::string tresProfond;
  for (int k = 0; k < 300; ++k) tresProfond += "<a>";
  for (int k = 0; k < 300; ++k) tresProfond += "</a>";
  EXPECT_FALSE(simple.Charger(tresProfond, 1000, 1000));
  // A document read again replaces the first.
  ASSERT_TRUE(simple.Charger("<x><y>1</y></x>", 10));
  std::string texte;
  simple.ElementRacine().LireTexte(texte);
  EXPECT_EQ(texte, "1");
  EXPECT_EQ(simple.ElementRacine().NomLocal(), "x");
}

}  // namespace
}  // namespace ql::platform::test_XmlDocumentSimple
