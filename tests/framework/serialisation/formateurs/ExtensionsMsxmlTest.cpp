/*
 * Checks the helpers that tie W3C schemas and selection settings to an XML document. Schema texts
 * become streams, the streams become one schema list, and that list is attached to records written
 * by the XML formatter. A complete record must then validate without error, and one that lacks an
 * element must give exactly one. Other tests feed unusable schema texts and read the selection
 * settings back through the document.
 */
#include "framework/serialisation/formateurs/ExtensionsMsxml.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/base/Exception.h"
#include "framework/serialisation/formateurs/FormateurXml.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ExtensionsMsxml {
namespace {

// The shape of the documents the XML formatter writes for a record.
constexpr std::string_view kSchemaReleve = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="ROOT">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="Nom" type="xs:string"/>
        <xs:element name="Compte" type="xs:int"/>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>)";

// Has a target namespace, so the list keeps it under urn:ql:test, apart from the record schema.
constexpr std::string_view kSchemaEspace = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
    targetNamespace="urn:ql:test" elementFormDefault="qualified">
  <xs:element name="n" type="xs:int"/>
</xs:schema>)";

// Copies the text into a new stream that the caller must free. The tests hold it in a unique_ptr
// and pass plain pointers on, so building a schema list does not take the stream over.
TBytesStream* Flux(std::string_view ATexte) {
  return new TBytesStream(std::vector<uint8_t>(ATexte.begin(), ATexte.end()));
}

// What the XML formatter writes for a record, loaded into a document.
platform::TDocumentXml Releve(int32_t ACompte, bool AAvecCompte) {
  IPtr<TFormateurXml> f = Creer<TFormateurXml>();
  f->EcrireDebutSection(u"ROOT");
  f->EcrireDebutSection(u"Nom");
  f->EcrireString(u"a & b");
  f->EcrireFinSection();
  if (AAvecCompte) {
    f->EcrireDebutSection(u"Compte");
    f->EcrireInteger(ACompte);
    f->EcrireFinSection();
  }
  f->EcrireFinSection();
  const std::vector<uint8_t> octets = static_cast<TMemoryStream*>(f->GetFlux())->Bytes();
  platform::TDocumentXml document;
  // EXPECT rather than ASSERT, because an ASSERT macro cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(document.ChargerOctets(octets.data(), octets.size()));
  return document;
}

TEST(ExtensionsMsxml, SchemasValidentLesDocumentsDuFormateur) {
  std::unique_ptr<TStream> releve(Flux(kSchemaReleve));
  std::unique_ptr<TStream> espace(Flux(kSchemaEspace));
  const TListeSchemasXml schemas = TExtensionsMsxml::ConstruireListeSchemas({releve.get(), espace.get()});
  // The schema without targetNamespace is under the empty namespace.
  EXPECT_EQ(schemas->EspacesNoms(), (std::vector<std::string>{"", "urn:ql:test"}));

  platform::TDocumentXml valide = Releve(12, true);
  EXPECT_EQ(TExtensionsMsxml::AffecterSchemas(valide, schemas), nullptr);
  EXPECT_TRUE(valide.Valider().empty());
  // The call returns the list attached before it: null the first time, the same list here.
  EXPECT_EQ(TExtensionsMsxml::AffecterSchemas(valide, nullptr), schemas);

  platform::TDocumentXml incomplet = Releve(0, false);
  TExtensionsMsxml::AffecterSchemas(incomplet, schemas);
  const std::vector<platform::TErreurXml> erreurs = incomplet.Valider();
  ASSERT_EQ(erreurs.size(), 1u);
  EXPECT_EQ(erreurs[0].Ligne, 1);
}

TEST(ExtensionsMsxml, SchemaInvalide) {
  // In turn: an unclosed tag, well-formed XML that is no schema, a reference to an unknown type,
  // and a DOCTYPE with an external entity. They share one message.
  for (std::string_view texte : {std::string_view("<xs:schema"), std::string_view("<pas-un-schema/>"),
                                 std::string_view("<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                                                  "<xs:element name='e' type='inconnu'/></xs:schema>"),
                                 std::string_view("<!DOCTYPE s [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><s/>")}) {
    std::unique_ptr<TStream> flux(Flux(texte));
    EXPECT_EQ(MessageLeve([&] { TExtensionsMsxml::ConstruireListeSchemas({flux.get()}); }), u"Schéma XML invalide.")
        << texte;
  }
  // No stream at all is valid input and gives an empty list, not a null one.
  EXPECT_TRUE(TExtensionsMsxml::ConstruireListeSchemas({})->EspacesNoms().empty());
}

TEST(ExtensionsMsxml, ProprietesDuDocument) {
  platform::TDocumentXml document;
  ASSERT_TRUE(document.ChargerTexte("<t:a xmlns:t='urn:ql:test'><t:b>1</t:b></t:a>"));
  TExtensionsMsxml::SetSelectionNamespaces(document, u"xmlns:x='urn:ql:test'");
  // The document uses prefix t and the query x: they match by namespace, not by prefix.
  EXPECT_EQ(document.SelectionnerNoeud("/x:a/x:b").Texte(), "1");
  EXPECT_THROW(TExtensionsMsxml::SetSelectionNamespaces(document, u"x='urn:ql:test'"), Exception);

  EXPECT_FALSE(document.AutoriserFonctionDocument());
  TExtensionsMsxml::SetAllowDocumentFunction(document, true);
  EXPECT_TRUE(document.AutoriserFonctionDocument());
}

}  // namespace
}  // namespace ql::test_ExtensionsMsxml
