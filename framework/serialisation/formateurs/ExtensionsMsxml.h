// The few settings of the XML documents that go beyond the DOM itself: the
// namespace prefixes of XPath selections, the XSLT document() function's
// permission, and validation against XML schemas.
//
//   auto schemas = TExtensionsMsxml::ConstruireListeSchemas({&fluxSchema});
//   TExtensionsMsxml::AffecterSchemas(document, schemas);
//   if (!document.Valider().empty()) ...
#pragma once

#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Flux.h"
#include "framework/objets/ClasseFinalisable.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlSchema.h"

namespace ql {

QL_RESOURCESTRING(ExtensionsMsxml_RS_SchemaInvalide, u"Schéma XML invalide.")

// A schema collection, shared by the documents it is attached to.
using TListeSchemasXml = std::shared_ptr<platform::TCacheSchemasXml>;

class TExtensionsMsxml : public TClasseNonInstanciable {
 public:
  // The "SelectionNamespaces" property: a list of xmlns attributes, each
  // binding a prefix to a namespace URI ("xmlns:a='urn:a' xmlns:b='urn:b'"),
  // for the document's XPath selections. A list of anything else raises an
  // Exception with the XML layer's message.
  static void SetSelectionNamespaces(platform::TDocumentXml& ADocument, StringView AValeur);
  // The "AllowDocumentFunction" property (XSLT's document() function).
  static void SetAllowDocumentFunction(platform::TDocumentXml& ADocument, bool AValeur);

  // A collection of the schemas the streams hold (read from their
  // position), each under its root's "targetNamespace" (none: the empty
  // namespace), in order: a schema that uses another namespace comes after
  // that namespace's schema. A stream that does not hold a well-formed
  // schema, or a schema that does not compile with those before it, raises
  // an Exception "Schéma XML invalide.".
  static TListeSchemasXml ConstruireListeSchemas(const std::vector<TStream*>& ASchemas);

  // Attaches ASchemas to the document; answers the collection it had before.
  static TListeSchemasXml AffecterSchemas(platform::TDocumentXml& ADocument, TListeSchemasXml ASchemas);
};

}  // namespace ql
