/*
 * Applies XPath, XSLT and schema settings to the platform's XML documents. ConstruireListeSchemas
 * parses each stream, files its text under its target namespace in a new collection, and hands
 * that to the caller. AffecterSchemas then attaches the collection to a document, and one
 * collection can serve several documents.
 */
#include "framework/serialisation/formateurs/ExtensionsMsxml.h"

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"

namespace ql {

namespace {

[[noreturn]] void LeverSchemaInvalide() { throw Exception(ChargerChaineRessource(ExtensionsMsxml_RS_SchemaInvalide)); }

// The stream's bytes from its position to its end.
std::vector<uint8_t> LireReste(TStream& AFlux) {
  // A position at or past the end gives an empty vector rather than a negative size.
  const int64_t reste = AFlux.GetSize() - AFlux.GetPosition();
  std::vector<uint8_t> octets(static_cast<size_t>(reste > 0 ? reste : 0));
  if (!octets.empty()) AFlux.ReadBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  return octets;
}

}  // namespace

void TExtensionsMsxml::SetSelectionNamespaces(platform::TDocumentXml& ADocument, StringView AValeur) {
  AppelerPlateforme([&] { ADocument.EspacesNomsSelection().Analyser(StringVersUtf8(AValeur)); });
}

void TExtensionsMsxml::SetAllowDocumentFunction(platform::TDocumentXml& ADocument, bool AValeur) {
  ADocument.SetAutoriserFonctionDocument(AValeur);
}

TListeSchemasXml TExtensionsMsxml::ConstruireListeSchemas(const std::vector<TStream*>& ASchemas) {
  auto schemas = std::make_shared<platform::TCacheSchemasXml>();
  for (TStream* flux : ASchemas) {
    // A null entry is reported like a schema that does not parse; the exception abandons the whole
    // collection, so the caller never receives a partial one.
    if (flux == nullptr) LeverSchemaInvalide();
    // Loaded as bytes, so that the stream's own encoding is honoured; added
    // as the UTF-8 text of the document.
    const std::vector<uint8_t> octets = LireReste(*flux);
    platform::TDocumentXml document;
    document.SetPreserverEspaces(true);
    if (!document.ChargerOctets(octets.data(), octets.size())) LeverSchemaInvalide();
    const std::string espaceNoms = document.ElementRacine().Attribut("targetNamespace");
    try {
      schemas->Ajouter(espaceNoms, document.EnTexte(false));
    } catch (const platform::ErreurXml&) {
      // Replaces the platform's error with the same message as the other failures.
      LeverSchemaInvalide();
    }
  }
  return schemas;
}

TListeSchemasXml TExtensionsMsxml::AffecterSchemas(platform::TDocumentXml& ADocument, TListeSchemasXml ASchemas) {
  return ADocument.SetSchemas(std::move(ASchemas));
}

}  // namespace ql
