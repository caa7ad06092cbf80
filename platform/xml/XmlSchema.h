// A collection of XML schemas (XSD) by target namespace, in the shape of
// MSXML's schema cache: schemas are added from their text, then documents
// are validated against all of them at once.
//
// Schemas load nothing from outside: an xs:include or xs:import that names a
// location is not fetched (neither file nor network). A schema that needs
// another namespace gets it from the same collection, where that
// namespace's schema must have been added first (each addition compiles the
// collection, as MSXML does when it validates a schema on adding it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/XmlErreur.h"

namespace ql::platform {

class TDocumentXml;

class TCacheSchemasXml {
 public:
  TCacheSchemasXml();
  ~TCacheSchemasXml();
  TCacheSchemasXml(const TCacheSchemasXml&) = delete;
  TCacheSchemasXml& operator=(const TCacheSchemasXml&) = delete;

  // Adds the schema of namespace AEspaceNoms ("" for the schema without
  // target namespace), or replaces the one already there, then compiles the
  // collection. Raises ErreurXml (and keeps the collection as it was) when
  // the text is not a well-formed schema, when its targetNamespace is not
  // AEspaceNoms, or when the collection no longer compiles.
  void Ajouter(std::string_view AEspaceNoms, std::string_view ATexteXsd);

  int32_t Nombre() const;
  bool Contient(std::string_view AEspaceNoms) const;
  // The namespaces, in the order they were first added.
  std::vector<std::string> EspacesNoms() const;

  // Validates ADocument against the collection: the errors found, each with
  // its line; none when the document is valid. An empty collection accepts
  // nothing: validating against it is one error.
  std::vector<TErreurXml> Valider(const TDocumentXml& ADocument) const;

  // The targetNamespace of a schema's text, "" when it has none. Raises
  // ErreurXml when the text is not a well-formed document.
  static std::string EspaceNomsCible(std::string_view ATexteXsd);

 private:
  struct TEtat;
  std::unique_ptr<TEtat> FEtat;
};

}  // namespace ql::platform
