/*
 * Checks the XML form of objects: the class's name goes into the metainfo attribute of an element,
 * and the object adds its own data to the same element. Reading goes the other way: the name
 * selects a registered class, an object is created, and it then reads its attributes itself. The
 * fixture prepares a JOURNAL document with one EVENT element and, when each test ends, checks that
 * no event object is left alive. That makes the failure cases tests of clean-up as well as of
 * messages.
 */
#include "framework/serialisation/xml/FSSerialisationXml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_FSSerialisationXml {
namespace {

using platform::TDocumentXml;
using platform::TNoeudXml;

// An event that writes its data as attributes of the element.
class TEvenementEssai : public TImplemente<TObjetSerialisable, IFSSerialisableXml> {
  QL_CLASSE(TEvenementEssai, TObjetSerialisable)

 public:
  explicit TEvenementEssai(bool ALiberer = true) : TImplemente(ALiberer) { ++Vivants; }
  ~TEvenementEssai() override { --Vivants; }

  // The element is taken by value, but it is a handle on a node of the document: attributes set
  // through it appear in the document's text.
  void EcrireDansXml(TNoeudXml AElement) override {
    AElement.SetAttribut("Version", StringVersUtf8(Version));
    AElement.SetAttribut("Nombre", std::to_string(Nombre));
  }
  void LireDepuisXml(TNoeudXml AElement) override {
    // Tested before anything is assigned, so an element without Version fails with a message the
    // tests can recognise.
    if (!AElement.AAttribut("Version")) throw EConvertError(u"Version absente");
    Version = Utf8VersString(AElement.Attribut("Version"));
    Nombre = std::stoi(AElement.Attribut("Nombre"));
  }

  String Version;
  int32_t Nombre = 0;
  // Counts the living objects of the class over the whole program; the constructor and destructor
  // keep it, and the fixture expects it back at 0.
  static inline int Vivants = 0;
};

// A serializable object that has no XML form.
class TSansXml : public TObjetSerialisable {
  QL_CLASSE(TSansXml, TObjetSerialisable)

 public:
  explicit TSansXml(bool ALiberer = true) : TObjetSerialisable(ALiberer) {}
};

struct TDeclarations {
  TDeclarations() {
    QL_DECLARER_META_INFO_CLASSE(TEvenementEssai);
    // Declared although it has no XML form: its name is then found, and the refusal comes from the
    // missing interface and not from an unknown class.
    QL_DECLARER_META_INFO_CLASSE(TSansXml);
  }
} const Declarations;

class FSSerialisationXmlTest : public ::testing::Test {
 protected:
  FSSerialisationXmlTest() {
    Document.SetElementRacine(Document.CreerElement("JOURNAL"));
    Element = Document.ElementRacine().AjouterEnfant(Document.CreerElement("EVENT"));
  }
  // Runs once the test's body has ended and its local pointers are released, so an event still
  // counted here was leaked.
  ~FSSerialisationXmlTest() override { EXPECT_EQ(TEvenementEssai::Vivants, 0); }

  IPtr<IInterface> Evenement(StringView AVersion, int32_t ANombre) {
    IPtr<TEvenementEssai> evenement = Creer<TEvenementEssai>();
    evenement->Version = String(AVersion);
    evenement->Nombre = ANombre;
    return IPtr<IInterface>(evenement);
  }

  // ADocument's root element, loaded from AXml.
  static TNoeudXml Charger(TDocumentXml& ADocument, std::string_view AXml) {
    // The document belongs to the caller because the returned element is only a handle into it,
    // and must not be used after the document is gone. Each call loads new content into the same
    // document.
    EXPECT_TRUE(ADocument.ChargerTexte(AXml)) << ADocument.ErreurAnalyse().Message;
    return ADocument.ElementRacine();
  }

  TDocumentXml Document;
  TNoeudXml Element;
};

TEST_F(FSSerialisationXmlTest, UnObjetSEcritSousSonElementEtSeRelit) {
  // The version mixes characters that XML must escape (&, <, >) with accents and quotation marks
  // that UTF-8 carries as they are.
  TFSSerialisationXml::SerialiserDansXml(Element, Evenement(u"2.1 « bêta » & <co>", 3));
  // The class's name is written in upper case and comes before the attributes the object writes
  // itself.
  EXPECT_EQ(Document.EnTexte(false),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JOURNAL><EVENT metainfo=\"TEVENEMENTESSAI\" "
            "Version=\"2.1 « bêta » &amp; &lt;co&gt;\" Nombre=\"3\"/></JOURNAL>\n");

  // The saved document is well-formed XML for other tools too.
  const std::filesystem::path chemin =
      std::filesystem::temp_directory_path() / ("fsserialisationxml-" + StringVersUtf8(CreerGUID().EnTexte()) + ".xml");
  Document.EnregistrerFichier(chemin.string());
  // The outside check runs only where xmllint is installed, so the test does not depend on it;
  // --nonet keeps the tool off the network.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("xmllint --noout --nonet '" + chemin.string() + "'").c_str()), 0);
  }

  TDocumentXml relu;
  ASSERT_TRUE(relu.ChargerFichier(chemin.string()));
  // The content is already in memory, so the file can go before the checks that might end the test
  // early.
  std::filesystem::remove(chemin);
  IPtr<IInterface> objet = TFSSerialisationXml::DeserialiserDepuisXml(relu.ElementRacine().PremierElement("EVENT"));
  IPtr<IFSSerialisableXml> serialisable;
  ASSERT_TRUE(Supports<IFSSerialisableXml>(objet, serialisable));
  auto* evenement = dynamic_cast<TEvenementEssai*>(serialisable.Get());
  ASSERT_NE(evenement, nullptr);
  EXPECT_EQ(evenement->Version, u"2.1 « bêta » & <co>");
  EXPECT_EQ(evenement->Nombre, 3);
}

TEST_F(FSSerialisationXmlTest, SansObjetRienNEstEcritNiLu) {
  const std::string avant = Element.Xml();
  TFSSerialisationXml::SerialiserDansXml(Element, nullptr);
  // Not even the metainfo attribute is added for a null object.
  EXPECT_EQ(Element.Xml(), avant);

  TDocumentXml document;
  // A missing class name and an empty one both mean "no object": the result is null, without an
  // exception, even when other attributes are present.
  EXPECT_EQ(TFSSerialisationXml::DeserialiserDepuisXml(Charger(document, "<EVENT Version=\"1\"/>")), nullptr);
  EXPECT_EQ(TFSSerialisationXml::DeserialiserDepuisXml(Charger(document, "<EVENT metainfo=\"\"/>")), nullptr);
}

TEST_F(FSSerialisationXmlTest, LesElementsInconnusOuIncompletsSontRefuses) {
  TDocumentXml document;
  EXPECT_EQ(MessageLeve<Exception>([&] {
              // A name that is present but not registered is an error, unlike an absent one.
              TFSSerialisationXml::DeserialiserDepuisXml(Charger(document, "<EVENT metainfo=\"TINCONNU\"/>"));
            }),
            u"Meta info inconnue TINCONNU");
  // The object's own reading fails: the new object goes.
  EXPECT_EQ(MessageLeve<EConvertError>([&] {
              // The lower-case name still finds the class, so letter case does not count in the
              // lookup. The object exists by the time its reading raises; the fixture's count
              // shows that it was released.
              TFSSerialisationXml::DeserialiserDepuisXml(
                  Charger(document, "<EVENT metainfo=\"tevenementessai\" Nombre=\"1\"/>"));
            }),
            u"Version absente");
  // A class without XML form, an interface entry without instantiator.
  EXPECT_EQ(MessageLeve<EInvalidCast>([&] {
              TFSSerialisationXml::DeserialiserDepuisXml(Charger(document, "<EVENT metainfo=\"TSANSXML\"/>"));
            }),
            u"Interface non supportée");
  EXPECT_EQ(MessageLeve<EInvalidCast>([&] {
              // The registry knows this name, otherwise the message would be the one for unknown
              // meta information; but an interface cannot be instantiated.
              TFSSerialisationXml::DeserialiserDepuisXml(Charger(document, "<EVENT metainfo=\"IFSTout\"/>"));
            }),
            u"Interface non supportée");
}

TEST_F(FSSerialisationXmlTest, UnObjetSansFormeXmlEstRefuseALEcriture) {
  EXPECT_THROW(TFSSerialisationXml::SerialiserDansXml(Element, IPtr<IInterface>(Creer<TSansXml>())), EInvalidCast);
  // The DOM's own failures come out as the system's exceptions, in French.
  for (TNoeudXml noeud : {TNoeudXml(), Document.CreerTexte("t")}) {
    // Neither node can carry attributes: the first is an empty handle, the second a text node.
    // Only the start of the message is compared, since its end depends on the failure.
    const String message = MessageLeve([&] { TFSSerialisationXml::SerialiserDansXml(noeud, Evenement(u"1", 1)); });
    EXPECT_TRUE(message.starts_with(u"Erreur XML : ")) << StringVersUtf8(message);
  }
}

TEST_F(FSSerialisationXmlTest, LInterfaceEstConnueParSonNom) {
  IPtr<ICacheGuid> entree;
  // No declaration in these tests covers the interface, so the lookup relies on the framework
  // having registered it.
  ASSERT_TRUE(Supports<ICacheGuid>(TSingletonMetaInfo::GetMetaInfoParNom(u"IFSSerialisableXml"), entree));
  EXPECT_EQ(entree->GetGuid(), IFSSerialisableXml::IID);
}

}  // namespace
}  // namespace ql::test_FSSerialisationXml
