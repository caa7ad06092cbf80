/*
 * Compiles small schemas into a TCacheSchemasXml, keyed by target namespace, and validates parsed
 * documents against them. Adding order matters: an imported schema must be in the collection
 * before the one that needs it. A schema that cannot be added throws ErreurXml and leaves the
 * collection unchanged, whereas an invalid document gives a list of errors, empty when it is
 * valid. A document can also carry a shared collection and validate itself through it.
 */
#include "platform/xml/XmlSchema.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/xml/XmlDocument.h"

namespace ql::platform::test_XmlSchema {
namespace {

// The type of quantite comes from the imported namespace, so this schema does not compile alone.
// Elements are qualified: quantite must be in urn:ql:commande like its parent.
constexpr const char* kSchemaCommande = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:t="urn:ql:types" targetNamespace="urn:ql:commande" elementFormDefault="qualified">
  <xs:import namespace="urn:ql:types" schemaLocation="http://127.0.0.1:9/types.xsd"/>
  <xs:element name="commande">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="quantite" type="t:Quantite" maxOccurs="unbounded"/>
      </xs:sequence>
      <xs:attribute name="id" type="xs:int" use="required"/>
    </xs:complexType>
  </xs:element>
</xs:schema>)";

// An integer of at least 1: a quantity of 2 passes and 0 is refused.
constexpr const char* kSchemaTypes = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
    targetNamespace="urn:ql:types">
  <xs:simpleType name="Quantite">
    <xs:restriction base="xs:int"><xs:minInclusive value="1"/></xs:restriction>
  </xs:simpleType>
</xs:schema>)";

// Without a target namespace, the schema is stored under the empty string.
constexpr const char* kSchemaSansEspace = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="note" type="xs:string"/>
</xs:schema>)";

TDocumentXml Document(const std::string& ATexte) {
  TDocumentXml document;
  EXPECT_TRUE(document.ChargerTexte(ATexte)) << document.ErreurAnalyse().Message;
  return document;
}

// The commande schema imports its types from elsewhere: they come from the
// same collection, where they were added first; the location it names is
// never fetched.
TEST(XmlSchema, ValideContreDesSchemasQuiSImportent) {
  {
    // Without the types the import cannot be resolved; the failed addition leaves nothing behind.
    TCacheSchemasXml seul;
    EXPECT_THROW(seul.Ajouter("urn:ql:commande", kSchemaCommande), ErreurXml);
    EXPECT_EQ(seul.Nombre(), 0);
  }
  // Replacing a schema recompiles what depends on it.
  for (bool remplacer : {false, true}) {
    TCacheSchemasXml cache;
    cache.Ajouter("urn:ql:types", kSchemaTypes);
    cache.Ajouter("urn:ql:commande", kSchemaCommande);
    // Same key, so the count stays at 2, and the commande schema must keep working with the new
    // copy of the types.
    if (remplacer) cache.Ajouter("urn:ql:types", kSchemaTypes);
    EXPECT_EQ(cache.Nombre(), 2);
    EXPECT_TRUE(cache.Contient("urn:ql:types"));

    const TDocumentXml valide =
        Document("<commande xmlns='urn:ql:commande' id='3'><quantite>2</quantite></commande>");
    EXPECT_TRUE(cache.Valider(valide).empty());

    const TDocumentXml invalide = Document(
        "<commande xmlns='urn:ql:commande' id='x'>\n"
        "<quantite>2</quantite>\n"
        "<quantite>0</quantite>\n"
        "</commande>");
    const std::vector<TErreurXml> erreurs = cache.Valider(invalide);
    ASSERT_EQ(erreurs.size(), 2u) << remplacer;
    EXPECT_EQ(erreurs[0].Ligne, 1);
    EXPECT_NE(erreurs[0].Message.find("id"), std::string::npos) << erreurs[0].Message;
    EXPECT_EQ(erreurs[1].Ligne, 3);
  }
}

TEST(XmlSchema, SchemaSansEspaceDeNomsEtDocumentAttache) {
  auto cache = std::make_shared<TCacheSchemasXml>();
  // Reads the target namespace from the schema's text, with no collection involved.
  EXPECT_EQ(TCacheSchemasXml::EspaceNomsCible(kSchemaSansEspace), "");
  cache->Ajouter("", kSchemaSansEspace);
  EXPECT_EQ(cache->EspacesNoms(), std::vector<std::string>{""});

  TDocumentXml document = Document("<note>ok</note>");
  // With no collection attached there is nothing to validate against, and that is an exception,
  // not a list of errors.
  EXPECT_THROW(document.Valider(), ErreurXml);
  // SetSchemas returns the collection attached before: null the first time, then the cache when it
  // is taken off again.
  EXPECT_EQ(document.SetSchemas(cache), nullptr);
  EXPECT_TRUE(document.Valider().empty());
  EXPECT_EQ(document.SetSchemas(nullptr), cache);

  // The document is reloaded with a root the schema does not declare, which gives one error.
  ASSERT_TRUE(document.ChargerTexte("<autre/>"));
  EXPECT_EQ(cache->Valider(document).size(), 1u);
  EXPECT_EQ(TCacheSchemasXml().Valider(document).size(), 1u);  // an empty collection accepts nothing
}

TEST(XmlSchema, SchemasRefuses) {
  TCacheSchemasXml cache;
  cache.Ajouter("urn:ql:types", kSchemaTypes);
  const struct {
    // The key passed to Ajouter, which must match the target namespace of the text beside it.
    const char* Espace;
    const char* Texte;
  } cas[] = {
      {"urn:ql:types", "<xs:schema"},                   // not well-formed
      {"", "<schema/>"},                               // not a schema
      {"urn:autre", kSchemaTypes},                     // another target namespace
      {"urn:ql:types",                                 // does not compile
       "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:ql:types'>"
       "<xs:element name='e' type='xs:inconnu'/></xs:schema>"},
      {"",  // a DTD, whose entity would read a file
       "<!DOCTYPE s [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>"
       "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:annotation><xs:documentation>&e;"
       "</xs:documentation></xs:annotation></xs:schema>"},
      {"",  // an include is never read from a file
       "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:include schemaLocation='/etc/passwd'/>"
       "<xs:element name='n' type='xs:string'/></xs:schema>"},
  };
  // Two of the cases reuse the key already present, so a failed replacement must also keep the
  // earlier schema.
  for (const auto& c : cas) EXPECT_THROW(cache.Ajouter(c.Espace, c.Texte), ErreurXml) << c.Texte;
  // The collection is as it was.
  EXPECT_EQ(cache.EspacesNoms(), std::vector<std::string>{"urn:ql:types"});
  EXPECT_THROW(TCacheSchemasXml::EspaceNomsCible("<x"), ErreurXml);
}

}  // namespace
}  // namespace ql::platform::test_XmlSchema
