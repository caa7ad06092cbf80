/*
 * Keeps schema texts by target namespace, with the single compiled schema libxml2 makes of them,
 * and validates documents against it. Adding a text recompiles the whole set from a copy: imports
 * are redirected to internal names, a main schema pulling in every member is generated, and the
 * loader serves those names from memory during the compile. The stored state is replaced only once
 * that succeeds, so a failed addition leaves the collection as it was. Validation returns the
 * errors collected, an empty list meaning a valid document.
 */
#include "platform/xml/XmlSchema.h"

#include <libxml/xmlschemas.h>

#include <algorithm>
#include <utility>

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlInterne.h"

namespace ql::platform {

// Outside the anonymous namespace: TCacheSchemasXml::TEtat, a class with
// linkage, holds one.
struct TLibererSchema {
  void operator()(xmlSchemaPtr ASchema) const { xmlSchemaFree(ASchema); }
};
using TSchemaCompile = std::unique_ptr<xmlSchema, TLibererSchema>;

namespace {

constexpr std::string_view kEspaceNomsXsd = "http://www.w3.org/2001/XMLSchema";

// The name under which the loader serves the schema of rank ARang.
std::string NomSource(size_t ARang) { return "ql-schema:" + std::to_string(ARang); }

TDocumentXml ChargerSchema(std::string_view ATexteXsd) {
  TDocumentXml document;
  // Set before the load, so that RedirigerImports writes the schema back with its blanks.
  document.SetPreserverEspaces(true);
  if (!document.ChargerTexte(ATexteXsd)) throw ErreurXml(document.ErreurAnalyse());
  return document;
}

using TSchemas = std::vector<std::pair<std::string, std::string>>;  // namespace, text

// Answers -1 when absent. The empty namespace is a key like any other, held by the schema without
// namespace.
ptrdiff_t Rang(const TSchemas& ASchemas, std::string_view AEspaceNoms) {
  const auto it = std::find_if(ASchemas.begin(), ASchemas.end(),
                               [&](const auto& ASchema) { return ASchema.first == AEspaceNoms; });
  return it == ASchemas.end() ? -1 : it - ASchemas.begin();
}

// A schema's imports point to the collection's own copies: the location of
// an imported namespace the collection holds becomes its name for the
// loader, any other location is dropped (the namespace must then come from
// the collection, as nothing is read from outside).
std::string RedirigerImports(const std::string& ATexteXsd, const TSchemas& ASchemas) {
  TDocumentXml document = ChargerSchema(ATexteXsd);
  document.EspacesNomsSelection().Declarer("xs", kEspaceNomsXsd);
  // Only imports directly under the root are redirected; an xs:include keeps its location, and the
  // loader answers only to the names it was given.
  for (TNoeudXml import : document.SelectionnerNoeuds("/xs:schema/xs:import")) {
    const ptrdiff_t rang = Rang(ASchemas, import.Attribut("namespace"));
    // With "urn:a" at rank 0 and "urn:b" at rank 1, an import of "urn:b" now points to
    // "ql-schema:1", whatever location it gave.
    if (rang >= 0)
      import.SetAttribut("schemaLocation", NomSource(static_cast<size_t>(rang)));
    else
      import.SupprimerAttribut("schemaLocation");
  }
  return document.EnTexte(false);
}

// The schema the collection compiles to: it includes the schema without
// namespace and imports each of the others.
std::string SchemaPrincipal(const TSchemas& ASchemas) {
  TDocumentXml document;
  TNoeudXml racine = document.CreerElement("xs:schema", kEspaceNomsXsd);
  document.SetElementRacine(racine);
  for (size_t rang = 0; rang < ASchemas.size(); ++rang) {
    const std::string& espace = ASchemas[rang].first;
    // The main schema has no target namespace, and XSD does not let such a schema import
    // components without namespace: these have to be included.
    TNoeudXml element = document.CreerElement(espace.empty() ? "xs:include" : "xs:import", kEspaceNomsXsd);
    if (!espace.empty()) element.SetAttribut("namespace", espace);
    element.SetAttribut("schemaLocation", NomSource(rang));
    racine.AjouterEnfant(element);
  }
  return document.EnTexte(false);
}

// A member's rank is its identity throughout: the served names, the redirected imports and the
// main schema all derive from the same order of ASchemas, which must not change between these
// steps.
TSchemaCompile Compiler(const TSchemas& ASchemas) {
  TSchemas sources;
  sources.reserve(ASchemas.size());
  for (size_t rang = 0; rang < ASchemas.size(); ++rang)
    sources.emplace_back(NomSource(rang), RedirigerImports(ASchemas[rang].second, ASchemas));
  const std::string principal = SchemaPrincipal(ASchemas);

  // Declared after sources, which it points to, so it is destroyed first. It has to be alive
  // during xmlSchemaParse, when the loader is asked for the members.
  const TSourcesSchemasXml servies(sources);
  TCaptureErreursXml capture;
  xmlSchemaParserCtxtPtr contexte = xmlSchemaNewMemParserCtxt(principal.data(), static_cast<int>(principal.size()));
  if (contexte == nullptr) throw std::bad_alloc();
  xmlSchemaSetParserStructuredErrors(contexte, &TCaptureErreursXml::Recevoir, &capture);
  TSchemaCompile schema(xmlSchemaParse(contexte));
  // Freed before the check below, which may throw; the schema does not need its parser context any
  // more.
  xmlSchemaFreeParserCtxt(contexte);
  // A schema returned along with errors is refused too. Warnings do not count, as the capture
  // drops them.
  if (!schema || !capture.Erreurs().empty()) throw ErreurXml(capture.Premiere("the schemas do not compile"));
  return schema;
}

}  // namespace

// Compile is null until a first addition succeeds; from then on it is the compiled form of exactly
// these Schemas.
struct TCacheSchemasXml::TEtat {
  TSchemas Schemas;
  TSchemaCompile Compile;
};

TCacheSchemasXml::TCacheSchemasXml() : FEtat(std::make_unique<TEtat>()) { InitialiserXml(); }

// Defined here because destroying the state needs TEtat complete.
TCacheSchemasXml::~TCacheSchemasXml() = default;

void TCacheSchemasXml::Ajouter(std::string_view AEspaceNoms, std::string_view ATexteXsd) {
  const TDocumentXml document = ChargerSchema(ATexteXsd);
  const TNoeudXml racine = document.ElementRacine();
  if (racine.NomLocal() != "schema" || racine.EspaceNoms() != kEspaceNomsXsd)
    throw ErreurXml("the document is not an XML schema");
  const std::string cible = racine.Attribut("targetNamespace");
  if (cible != AEspaceNoms)
    throw ErreurXml("the schema's target namespace '" + cible + "' is not '" + std::string(AEspaceNoms) + "'");

  TSchemas schemas = FEtat->Schemas;
  // A namespace already held has its text replaced at the same rank: adding A again to {A, B}
  // still leaves two schemas, and B keeps its name for the loader.
  const ptrdiff_t rang = Rang(schemas, AEspaceNoms);
  if (rang >= 0)
    schemas[static_cast<size_t>(rang)].second = ATexteXsd;
  else
    schemas.emplace_back(AEspaceNoms, ATexteXsd);
  // The last step that can fail. The two moves after it do not throw, so the texts and their
  // compiled form change together.
  TSchemaCompile compile = Compiler(schemas);
  FEtat->Schemas = std::move(schemas);
  FEtat->Compile = std::move(compile);
}

int32_t TCacheSchemasXml::Nombre() const { return static_cast<int32_t>(FEtat->Schemas.size()); }

bool TCacheSchemasXml::Contient(std::string_view AEspaceNoms) const { return Rang(FEtat->Schemas, AEspaceNoms) >= 0; }

std::vector<std::string> TCacheSchemasXml::EspacesNoms() const {
  std::vector<std::string> espaces;
  for (const auto& schema : FEtat->Schemas) espaces.push_back(schema.first);
  return espaces;
}

std::vector<TErreurXml> TCacheSchemasXml::Valider(const TDocumentXml& ADocument) const {
  if (!FEtat->Compile) return {TErreurXml{"the schema collection is empty", 0, 0}};
  if (ADocument.ElementRacine().EstNul()) return {TErreurXml{"the document has no root element", 0, 0}};
  TCaptureErreursXml capture;
  xmlSchemaValidCtxtPtr contexte = xmlSchemaNewValidCtxt(FEtat->Compile.get());
  if (contexte == nullptr) throw std::bad_alloc();
  xmlSchemaSetValidStructuredErrors(contexte, &TCaptureErreursXml::Recevoir, &capture);
  const int resultat = xmlSchemaValidateDoc(contexte, TAccesNoeudXml::Document(ADocument));
  xmlSchemaFreeValidCtxt(contexte);
  std::vector<TErreurXml> erreurs = capture.Erreurs();
  // The result is also non-zero when the validator itself fails, possibly without reporting
  // anything; an empty list would then pass for a valid document.
  if (resultat != 0 && erreurs.empty()) erreurs.push_back(TErreurXml{"the document is not valid", 0, 0});
  return erreurs;
}

// Reads the root's attribute without checking that the root is a schema or that it compiles;
// Ajouter does both.
std::string TCacheSchemasXml::EspaceNomsCible(std::string_view ATexteXsd) {
  return ChargerSchema(ATexteXsd).ElementRacine().Attribut("targetNamespace");
}

}  // namespace ql::platform
