/*
 * Tests that a property tree written as XML elements comes back equal, and that the reader refuses
 * what does not fit. Each test builds a TProprietes or an XML text and calls EcrireXML or LireXML
 * on a root element supplied by the test. It then compares trees, exact markup or exception
 * messages. Most documents stay in memory through two small helpers, while one test goes through a
 * saved file. The nesting bound is checked in both directions at the limit and one level past it.
 */
#include "framework/proprietes/SauvegardeurXML.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/configuration/XMLUtils.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_SauvegardeurXML {
namespace {

using TypeValeurProp = TProprietes::TypeValeurProp;
using platform::TDocumentXml;
using platform::TNoeudXml;

// A document "<Racine>" + AContenu + "</Racine>".
TDocumentXml Document(const std::string& AContenu) {
  // A parse failure is recorded with the text at fault but does not stop the caller, which goes on
  // with the document as it is.
  TDocumentXml document;
  EXPECT_TRUE(document.ChargerTexte("<Racine>" + AContenu + "</Racine>")) << AContenu;
  return document;
}

// The XML of a tree written under an empty root, without the root.
std::string XmlDe(const TProprietes& AProps) {
  TDocumentXml document = Document("");
  TSauvegardeurXML::EcrireXML(&AProps, document.ElementRacine());
  std::string xml = document.ElementRacine().Xml();
  // Cuts 8 characters in front and 17 in total, the lengths of the opening tag and of both tags.
  // This counts on the root having separate opening and closing tags, so the tree must write at
  // least one element.
  return xml.substr(std::string("<Racine>").size(), xml.size() - std::string("<Racine></Racine>").size());
}

TEST(SauvegardeurXML, EveryKindWrittenAndReadBackEqual) {
  TProprietes props;
  props.Ajouter(u"Entier", TypeValeurProp(int32_t{-5}));
  // Ends of the unsigned 32-bit and signed 64-bit ranges: a passage through a narrower type, or
  // one of the wrong sign, would change them.
  props.Ajouter(u"Cardinal", TypeValeurProp(std::numeric_limits<uint32_t>::max()));
  props.Ajouter(u"Grand", TypeValeurProp(std::numeric_limits<int64_t>::min()));
  // 0.1 has no exact binary form, so equality after the reading needs enough digits in the text.
  props.Ajouter(u"Reel", TypeValeurProp(0.1));
  props.Ajouter(u"Enorme", TypeValeurProp(1.5e300));
  // Mixes a non-ASCII letter with characters that XML markup must escape.
  props.Ajouter(u"Texte", TypeValeurProp(u"élève <&> \"x\""));
  props.Ajouter(u"Vide", TypeValeurProp(u""));
  props.Ajouter(u"Vrai", TypeValeurProp(true));
  props.Ajouter(u"Faux", TypeValeurProp(false));
  // The argument is a double like that of "Reel", so this maker is what gives the date kind. The
  // last check of the test looks at the kind by itself.
  props.Ajouter(u"Date", TypeValeurProp::DepuisDateTime(45000.25));
  const std::array<uint8_t, 3> set = {0x81, 0x00, 0xFF};
  props.AjouterSet(u"Ensemble", set.data(), static_cast<int32_t>(set.size()));
  const std::array<uint8_t, 2> blob = {0x00, 0xAB};
  props.AjouterBlob(u"Octets", blob.data(), static_cast<int32_t>(blob.size()));
  // A null pointer is accepted for a blob of length zero.
  props.AjouterBlob(u"BlobVide", nullptr, 0);
  // One dotted path creates two nested sub-trees, "Groupe" then "Sous", with the integer inside.
  props.Ajouter(u"Groupe.Sous.Niveau", TypeValeurProp(int32_t{7}));

  TDocumentXml document = Document("");
  TSauvegardeurXML::EcrireXML(&props, document.ElementRacine());
  TProprietes relu;
  relu.Ajouter(u"Ancienne", TypeValeurProp(int32_t{1}));  // emptied by the reading
  EXPECT_EQ(TSauvegardeurXML::LireXML(relu, document.ElementRacine()), 0);

  EXPECT_FALSE(relu.ProprieteExiste(u"Ancienne"));
  // The loop below walks the source tree only, so a surplus property in the tree read back would
  // show up in this count alone.
  EXPECT_EQ(relu.NbProprietes(), props.NbProprietes());
  for (auto e = props.GetEnumerator(); e.MoveNext();) {
    // The path serves as the key into the other tree, so the comparison does not depend on the
    // order in which either tree holds its properties.
    const TProprietes::TypeCoupleEnumere couple = e.Current();
    SCOPED_TRACE(StringVersUtf8(couple.PathProp));
    EXPECT_TRUE(couple.ValeurProp == relu.GetAvecException(couple.PathProp));
  }
  EXPECT_EQ(relu.GetAvecException(u"Date").TypeProp, TProprietes::tvTDateTime);
}

TEST(SauvegardeurXML, LayoutOfTheElements) {
  TProprietes props;
  props.Ajouter(u"B", TypeValeurProp(true));
  props.Ajouter(u"D", TypeValeurProp(1e20));
  props.Ajouter(u"E", TypeValeurProp(u""));
  props.Ajouter(u"I", TypeValeurProp(int32_t{-5}));
  const uint8_t un = 1;
  props.AjouterSet(u"S", &un, 1);
  props.Ajouter(u"T", TypeValeurProp(u"a"));
  props.AjouterBlob(u"V", nullptr, 0);
  props.Ajouter(u"X.Y", TypeValeurProp(2.5));

  // Pins the format: numbers go in "val", texts and bytes in the element's content, and an empty
  // text or blob has neither. True is -1, and the one-byte set is widened to 32 bytes, hence "01"
  // and 62 zeros.
  EXPECT_EQ(XmlDe(props),
            "<Boolean nom=\"B\" val=\"-1\"/>"
            "<Double nom=\"D\" val=\"1E20\"/>"
            "<String nom=\"E\"/>"
            "<Integer nom=\"I\" val=\"-5\"/>"
            "<Set nom=\"S\">01" + std::string(62, '0') + "</Set>"
            "<String nom=\"T\">a</String>"
            "<Blob nom=\"V\"/>"
            "<Proprietes nom=\"X\"><Double nom=\"Y\" val=\"2.5\"/></Proprietes>");
}

// A null tree is a valid argument: the call returns without an exception and leaves the root
// childless.
TEST(SauvegardeurXML, NilTreeWritesNothing) {
  TDocumentXml document = Document("");
  TSauvegardeurXML::EcrireXML(nullptr, document.ElementRacine());
  EXPECT_FALSE(document.ElementRacine().AEnfants());
}

TEST(SauvegardeurXML, ReadingAcceptsTheOtherForms) {
  // Forms the layout test does not show: an "Extended" tag, a Boolean as a word or as a number
  // other than -1, a plus sign, and lowercase hexadecimal digits.
  TDocumentXml document = Document(
      "<Extended nom=\"Ancien\" val=\"2.5\"/>"
      "<Boolean nom=\"Mot\" val=\"True\"/>"
      "<Boolean nom=\"Nombre\" val=\"5\"/>"
      "<Boolean nom=\"Zero\" val=\"0\"/>"
      "<Integer nom=\"Plus\" val=\"+12\"/>"
      "<String nom=\"Lignes\">a\nb</String>"
      "<Set nom=\"Min\">" + std::string(62, '0') + "ab</Set>");
  TProprietes props;
  TSauvegardeurXML::LireXML(props, document.ElementRacine());

  EXPECT_EQ(props.GetAvecException(u"Ancien").TypeProp, TProprietes::tvDouble);
  EXPECT_DOUBLE_EQ(static_cast<double>(props.GetAvecException(u"Ancien")), 2.5);
  // Each default is the opposite of the expected value, so a property that was not read makes the
  // check fail.
  EXPECT_TRUE(props.Get(u"Mot", false));
  EXPECT_TRUE(props.Get(u"Nombre", false));
  EXPECT_FALSE(props.Get(u"Zero", true));
  EXPECT_EQ(props.Get(u"Plus", 0), 12);
  // Line breaks read back as CR LF.
  EXPECT_EQ(props.Get(u"Lignes", u""), u"a\r\nb");
  std::array<uint8_t, 32> set{};
  ASSERT_TRUE(props.GetSet(u"Min", set.data(), 32));
  // The last of the 64 digits land in the last byte, so the text runs from byte 0 to byte 31.
  EXPECT_EQ(set[31], 0xAB);
}

TEST(SauvegardeurXML, XmlThatDoesNotMatchRaisesAPropertyError) {
  struct TCas {
    const char* Xml;
    const char16_t* Message;  // empty: not checked
  };
  // The numeric cases include the first value past each range: 2147483648 for Integer and
  // 4294967296 for Cardinal. Tags are matched with case, since "integer" is unknown, but property
  // names without it, since "AVANT" collides with "avant". A Set of 4 digits and a Blob of 3 are
  // both refused.
  const TCas cas[] = {
      {"<Inconnu nom=\"a\" val=\"1\"/>", u"Tag de type inconnu : Inconnu"},
      {"<!-- note -->", u"Tag de type inconnu : #comment"},
      {"<integer nom=\"a\" val=\"1\"/>", u"Tag de type inconnu : integer"},
      {"<Integer nom=\"a\" val=\"abc\"/>", u"Valeur incorrecte de la propriété \"a\" : abc"},
      {"<Integer nom=\"a\" val=\"2147483648\"/>", u""},
      {"<Integer nom=\"a\"/>", u""},
      {"<Integer nom=\"a\" val=\" 1\"/>", u""},
      {"<Cardinal nom=\"a\" val=\"-1\"/>", u""},
      {"<Cardinal nom=\"a\" val=\"4294967296\"/>", u""},
      {"<Int64 nom=\"a\" val=\"1.5\"/>", u""},
      {"<Double nom=\"a\" val=\"1,5\"/>", u""},
      {"<TDateTime nom=\"a\" val=\"demain\"/>", u""},
      {"<Boolean nom=\"a\" val=\"peut-être\"/>", u""},
      {"<Set nom=\"a\">0102</Set>", u""},
      {"<Set nom=\"a\">" "ZZ" "</Set>", u""},
      {"<Blob nom=\"a\">ABC</Blob>", u""},
      {"<Blob nom=\"a\">GG</Blob>", u""},
      {"<Integer val=\"1\"/>", u"Nom de propriété incorrect : \"\""},
      {"<Integer nom=\"a.b\" val=\"1\"/>", u"Nom de propriété incorrect : \"a.b\""},
      {"<String nom=\"AVANT\">x</String>", u"Propriété \"AVANT\" en double"},
      {"<Proprietes nom=\"g\"><Bizarre nom=\"x\"/></Proprietes>", u"Tag de type inconnu : Bizarre"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Xml);
    // The valid element in front has two uses: it proves that earlier reads are kept, and it is
    // the first holder of the name in the duplicate case.
    TDocumentXml document = Document(std::string("<Integer nom=\"avant\" val=\"3\"/>") + c.Xml);
    TProprietes props;
    try {
      TSauvegardeurXML::LireXML(props, document.ElementRacine());
      // Reached only when LireXML returns normally. An exception of another type is not caught
      // here and ends the test.
      ADD_FAILURE() << "no exception";
    } catch (const EExceptionSauvegardeurXML& e) {
      if (*c.Message) {
        EXPECT_EQ(e.Message(), c.Message);
      }
    }
    // What was read before the failure stays.
    EXPECT_EQ(props.Get(u"avant", 0), 3);
  }
}

TEST(SauvegardeurXML, ErrorsAreOfThePropertyFamily) {
  // The same document is read twice, once for each base class through which a caller may catch the
  // error.
  TDocumentXml document = Document("<Bizarre/>");
  TProprietes props;
  EXPECT_THROW(TSauvegardeurXML::LireXML(props, document.ElementRacine()), EExceptionPropriete);
  EXPECT_THROW(TSauvegardeurXML::LireXML(props, document.ElementRacine()), EExceptionSauvegardeur);
}

// The settings road: a tree written under a document saved to a file (tabs,
// CR LF) and loaded again reads back equal, blanks of its texts included.
TEST(SauvegardeurXML, TreeSurvivesASavedFile) {
  TProprietes props;
  // The count before each insertion picks the letter, so the five texts are named "Ta" to "Te".
  // They cover outer blanks, a CR LF inside, a lone blank and an empty text.
  for (const char16_t* texte : {u" x ", u"a\r\nb ", u" ", u"", u"c"})
    props.Ajouter(u"T" + String(1, static_cast<char16_t>(u'a' + props.NbProprietes())), TypeValeurProp(texte));
  props.Ajouter(u"G.H.I", TypeValeurProp(int32_t{-5}));
  props.Ajouter(u"G.B", TypeValeurProp(true));
  props.AjouterBlob(u"G.V", nullptr, 0);

  const TDossierTemporaireTest dossier;
  const String chemin = Utf8VersString((dossier.Chemin() / "props.xml").string());
  TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TSauvegardeurXML::EcrireXML(&props, document->ElementRacine());
  const std::string ecrit = TXMLUtils::SauverDocument(document, chemin);
  EXPECT_NE(ecrit.find("\r\n\t\t<Proprietes nom=\"H\">\r\n\t\t\t<Integer nom=\"I\" val=\"-5\"/>"), std::string::npos)
      << ecrit;

  TProprietes relu;
  // The document returned by ChargerDocument is a temporary that lasts until the end of this
  // statement, long enough for the reading.
  TSauvegardeurXML::LireXML(relu, TXMLUtils::ChargerDocument(chemin)->ElementRacine());
  // Stops here on a mismatch, before the loop looks up paths that may be missing.
  ASSERT_EQ(relu.NbProprietes(), props.NbProprietes());
  for (auto e = props.GetEnumerator(); e.MoveNext();) {
    const TProprietes::TypeCoupleEnumere couple = e.Current();
    EXPECT_TRUE(couple.ValeurProp == relu.GetAvecException(couple.PathProp)) << StringVersUtf8(couple.PathProp);
  }
}

// Indentation left by a hand edit is layout; sub-trees nest a bounded
// number of levels, written or read.
TEST(SauvegardeurXML, BlanksBetweenElementsAndNestingBound) {
  TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte("<R>\n  <Integer nom=\"a\" val=\"1\"/>\n  <Proprietes nom=\"g\">\n  </Proprietes>\n</R>"));
  // This blank text node does not come from the parser, so LireXML itself has to pass over it.
  document.ElementRacine().AjouterEnfant(document.CreerTexte("\t"));
  TProprietes props;
  TSauvegardeurXML::LireXML(props, document.ElementRacine());
  EXPECT_EQ(props.Get(u"a", 0), 1);
  // A group holding only blanks is still kept, as an empty sub-tree.
  EXPECT_TRUE(props.ProprieteExiste(u"g"));

  // Builds ANiveaux nested groups named "p" with one integer in the innermost; 2 gives p, p, f.
  const auto imbrique = [](int32_t ANiveaux) {
    std::string xml;
    for (int32_t i = 0; i < ANiveaux; ++i) xml += "<Proprietes nom=\"p\">";
    xml += "<Integer nom=\"f\" val=\"1\"/>";
    for (int32_t i = 0; i < ANiveaux; ++i) xml += "</Proprietes>";
    return Document(xml);
  };
  TDocumentXml permis = imbrique(kProfondeurMaxSauvegardeurXML);
  // The reading empties props first, so "a" and "g" are gone and the rewritten XML can match
  // exactly.
  TSauvegardeurXML::LireXML(props, permis.ElementRacine());
  TDocumentXml reecrit = Document("");
  TSauvegardeurXML::EcrireXML(&props, reecrit.ElementRacine());
  EXPECT_EQ(reecrit.ElementRacine().Xml(), permis.ElementRacine().Xml());

  TDocumentXml profond = imbrique(kProfondeurMaxSauvegardeurXML + 1);
  const String message = u"Sous-propriétés imbriquées sur plus de 64 niveaux";
  EXPECT_EQ(MessageLeve<EExceptionSauvegardeurXML>([&] { TSauvegardeurXML::LireXML(props, profond.ElementRacine()); }),
            message);
  // The tree one level deeper, built in memory, is refused when written.
  TProprietes plusProfond;
  // Starts with one "p" and adds 64 more, so "f" sits under 65 groups, one above the limit.
  String chemin = u"p";
  for (int32_t i = 0; i < kProfondeurMaxSauvegardeurXML; ++i) chemin += u".p";
  plusProfond.Ajouter(chemin + u".f", TypeValeurProp(int32_t{1}));
  EXPECT_EQ(MessageLeve<EExceptionSauvegardeurXML>([&] { TSauvegardeurXML::EcrireXML(&plusProfond, reecrit.ElementRacine()); }),
            message);
}

}  // namespace
}  // namespace ql::test_SauvegardeurXML
