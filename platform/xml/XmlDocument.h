// A small XML DOM in the shape of MSXML's: a document that loads and saves
// text, and nodes (elements, attributes, texts...) that are read, changed and
// selected by XPath. Strings are UTF-8 both ways.
//
// Safety: documents are read with network access off, no external DTD or
// entity loaded and no XInclude. A document type declaration (<!DOCTYPE ...>)
// is refused outright, as MSXML 6 does by default: no entity of a DTD is
// ever expanded, internal or external. Content after the root element (a
// null character and what follows it included) is an error, and so is an
// element with more than 256 attributes (kAttributsMaxParElement), on which
// the parse time would grow with the square of their number.
//
// Ownership: TDocumentXml owns the whole tree. A TNoeudXml is a light handle
// (one pointer) that stays valid as long as its document lives, even after
// the node was removed from the tree (removed and created but unattached
// nodes are kept by the document until it ends). Loading other content into
// the document, or destroying it, invalidates every handle of it. A document
// and its nodes belong to one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/XmlErreur.h"
#include "platform/xml/XmlXPath.h"

struct _xmlNode;

namespace ql::platform {

class TDocumentXml;
class TCacheSchemasXml;

// Whether ANom is a valid XML qualified name (an element or attribute name,
// with at most one prefix).
bool EstNomXmlValide(std::string_view ANom);

// The DOM node types, with MSXML's numbers.
enum class TTypeNoeudXml : int32_t {
  Element = 1,
  Attribut = 2,
  Texte = 3,
  SectionCData = 4,
  InstructionTraitement = 7,
  Commentaire = 8,
  Document = 9,
  Autre = 0,  // anything else the library may hold
};

class TNoeudXml {
 public:
  // The absent node (what a selection that finds nothing answers).
  TNoeudXml() = default;

  bool EstNul() const { return FNoeud == nullptr; }
  explicit operator bool() const { return FNoeud != nullptr; }
  // Same node of the same document.
  bool operator==(const TNoeudXml&) const = default;

  TTypeNoeudXml Type() const;
  // nodeName: the qualified name (prefix:local) of an element or attribute;
  // "#text", "#cdata-section", "#comment", "#document" for the others; the
  // target of a processing instruction.
  std::string Nom() const;
  // baseName: the name without its prefix.
  std::string NomLocal() const;
  std::string Prefixe() const;
  // namespaceURI: empty when the node has none.
  std::string EspaceNoms() const;
  // text: the node's text and that of all its descendants, in order.
  std::string Texte() const;
  // The same into ATexte, its room reused: an element holding one text
  // alone (the common case) is read without an allocation.
  void LireTexte(std::string& ATexte) const;
  // Replaces the content by one text node holding ATexte (taken literally:
  // "&" or "<" are characters, not markup). For a text, comment or
  // attribute, sets its value.
  void SetTexte(std::string_view ATexte);
  // nodeValue: the value of a text, comment, CDATA section, processing
  // instruction or attribute; empty for elements and documents.
  std::string Valeur() const;
  // The line where the node was read (0 for a node made in memory).
  int64_t Ligne() const;

  // ---- Attributes (of an element; other nodes have none) ----
  bool AAttribut(std::string_view ANom) const;
  // The value of the attribute of that qualified name, empty when absent.
  std::string Attribut(std::string_view ANom) const;
  TNoeudXml NoeudAttribut(std::string_view ANom) const;
  // Creates or replaces; the value is taken literally.
  void SetAttribut(std::string_view ANom, std::string_view AValeur);
  // Nothing happens when there is no such attribute.
  void SupprimerAttribut(std::string_view ANom);
  // The same by namespace URI and local name. SetAttributNS takes the
  // qualified name (prefix:local) and declares the prefix on the element
  // when it is not in scope already.
  std::string AttributNS(std::string_view AEspaceNoms, std::string_view ANomLocal) const;
  void SetAttributNS(std::string_view AEspaceNoms, std::string_view ANomQualifie, std::string_view AValeur);
  void SupprimerAttributNS(std::string_view AEspaceNoms, std::string_view ANomLocal);
  // The attributes in document order (namespace declarations excluded).
  std::vector<TNoeudXml> Attributs() const;

  // ---- Tree ----
  TNoeudXml Parent() const;
  TNoeudXml PremierEnfant() const;
  TNoeudXml DernierEnfant() const;
  TNoeudXml Suivant() const;    // nextSibling
  TNoeudXml Precedent() const;  // previousSibling
  bool AEnfants() const;
  // childNodes, in order.
  std::vector<TNoeudXml> Enfants() const;
  // The first child element of that qualified name (absent if none).
  TNoeudXml PremierElement(std::string_view ANom) const;

  // appendChild: moves AEnfant (from wherever it is in the same document)
  // to the end of this node's children and answers it. Raises ErreurXml for
  // a node of another document, for this node itself or one of its
  // ancestors, for a node that cannot be a child (attribute, document), or
  // for a second root element.
  TNoeudXml AjouterEnfant(TNoeudXml AEnfant);
  // insertBefore: the same, placed before AReference (a child of this
  // node); an absent reference appends.
  TNoeudXml InsererAvant(TNoeudXml ANouveau, TNoeudXml AReference);
  // removeChild: detaches AEnfant (a child of this node) and answers it;
  // the node stays usable until its document ends.
  TNoeudXml SupprimerEnfant(TNoeudXml AEnfant);
  // The same, AEnfant then freed at once with its descendants: every handle
  // to them is then invalid. For a subtree rewritten often (a settings node
  // saved after each change), whose old copies SupprimerEnfant would keep
  // until the document ends.
  void LibererEnfant(TNoeudXml AEnfant);
  // replaceChild: puts ANouveau where AAncien was; answers AAncien, detached.
  TNoeudXml RemplacerEnfant(TNoeudXml ANouveau, TNoeudXml AAncien);
  // cloneNode: a detached copy in the same document, with its descendants
  // when AProfond.
  TNoeudXml Cloner(bool AProfond) const;

  TDocumentXml& Document() const;

  // ---- XPath 1.0, this node as context ----
  // The prefixes are those declared on the document (EspacesNomsSelection).
  // Raises ErreurXml for an expression that does not compile, uses an
  // undeclared prefix or variable, or does not select nodes.
  std::vector<TNoeudXml> SelectionnerNoeuds(std::string_view AXPath, const TVariablesXPath& AVariables = {}) const;
  // The first node selected in document order, absent when none.
  TNoeudXml SelectionnerNoeud(std::string_view AXPath, const TVariablesXPath& AVariables = {}) const;
  // The string value of any XPath expression (count(...), a node-set's
  // first node's text...).
  std::string EvaluerTexte(std::string_view AXPath, const TVariablesXPath& AVariables = {}) const;

  // The node and its descendants as XML text (no declaration, no
  // indentation added).
  std::string Xml() const;

 private:
  friend struct TAccesNoeudXml;
  explicit TNoeudXml(_xmlNode* ANoeud) : FNoeud(ANoeud) {}

  _xmlNode* FNoeud = nullptr;
};

class TDocumentXml {
 public:
  // An empty document: no root element yet.
  TDocumentXml();
  ~TDocumentXml();
  TDocumentXml(TDocumentXml&& AAutre) noexcept;
  TDocumentXml& operator=(TDocumentXml&& AAutre) noexcept;
  TDocumentXml(const TDocumentXml&) = delete;
  TDocumentXml& operator=(const TDocumentXml&) = delete;

  // ---- Loading (replaces the whole content, as loadXML / load) ----
  // False when the text is not a well-formed document (or has a DOCTYPE,
  // content after its root element or an element with too many
  // attributes): the document is then empty and ErreurAnalyse tells where
  // and why. ChargerTexte takes UTF-8 text and ignores the encoding named by
  // its declaration (the text is already decoded); ChargerOctets and
  // ChargerFichier take the encoding from the byte-order mark or the first
  // bytes, else the declaration, UTF-8 by default, and refuse one the XML
  // library does not know. ChargerFichier refuses at once what is not a
  // regular file (a FIFO is never waited on).
  bool ChargerTexte(std::string_view AXml);
  bool ChargerOctets(const void* AOctets, size_t ATaille);
  bool ChargerFichier(const std::string& AChemin);
  // The error of the last load that failed (empty message after a success).
  const TErreurXml& ErreurAnalyse() const;
  // How many nodes out of the tree the document keeps for their handles.
  size_t NombreNoeudsDetaches() const;

  // preserveWhiteSpace: false (the default) drops, when loading, the text
  // nodes made of white space only, unless an xml:space="preserve" is in
  // scope; true keeps every character.
  bool PreserverEspaces() const;
  void SetPreserverEspaces(bool AValeur);

  // ---- Saving ----
  // The document as UTF-8 text with the declaration
  // <?xml version="1.0" encoding="UTF-8"?> and a line break after it; with
  // AIndenter, elements that hold only elements are indented by two spaces.
  std::string EnTexte(bool AIndenter = true) const;
  // The same into a file, replaced safely (temporary file, flush, rename).
  // Raises ErreurPlateforme when the file cannot be written.
  void EnregistrerFichier(const std::string& AChemin, bool AIndenter = true) const;

  // ---- Nodes ----
  // The document node itself (type Document): parent of the root element.
  TNoeudXml Noeud() const;
  // documentElement; absent for an empty document.
  TNoeudXml ElementRacine() const;
  // Sets (or replaces) the root element.
  void SetElementRacine(TNoeudXml AElement);
  // createElement / createNode: ANom is a qualified name; with a namespace
  // URI, the element declares it for its prefix (or as default namespace).
  // Raises ErreurXml for a name that is not a valid XML name. The node is
  // detached until it is added somewhere.
  TNoeudXml CreerElement(std::string_view ANom, std::string_view AEspaceNoms = {});
  TNoeudXml CreerTexte(std::string_view ATexte);
  TNoeudXml CreerCommentaire(std::string_view ATexte);
  TNoeudXml CreerSectionCData(std::string_view ATexte);
  // importNode: a detached copy, made in this document, of a node of any
  // document (an element, text, CDATA section, comment or processing
  // instruction), with its descendants when AProfond; the namespaces it
  // uses are declared on the copy. Raises ErreurXml for another kind.
  TNoeudXml Importer(TNoeudXml ANoeud, bool AProfond);

  // ---- XPath ----
  // The prefixes the document's selections may use (the
  // "SelectionNamespaces" property).
  TEspacesNomsXPath& EspacesNomsSelection();
  const TEspacesNomsXPath& EspacesNomsSelection() const;
  // Selections from the document node.
  std::vector<TNoeudXml> SelectionnerNoeuds(std::string_view AXPath, const TVariablesXPath& AVariables = {}) const;
  TNoeudXml SelectionnerNoeud(std::string_view AXPath, const TVariablesXPath& AVariables = {}) const;

  // The XSLT document() function's permission (the "AllowDocumentFunction"
  // property): off by default, kept for the transformation layer.
  bool AutoriserFonctionDocument() const;
  void SetAutoriserFonctionDocument(bool AValeur);

  // ---- Schemas ----
  // The schema collection attached to the document (none at first).
  const std::shared_ptr<TCacheSchemasXml>& Schemas() const;
  // Attaches ASchemas (may be null) and answers the collection attached before.
  std::shared_ptr<TCacheSchemasXml> SetSchemas(std::shared_ptr<TCacheSchemasXml> ASchemas);
  // validate(): the document against the attached collection; no error when
  // it is valid. Raises ErreurXml when no collection is attached.
  std::vector<TErreurXml> Valider() const;

 // The native tree and its bookkeeping, known to the platform's XML units only.
  struct TEtat;

 private:
  std::unique_ptr<TEtat> FEtat;
  friend struct TAccesNoeudXml;
};

}  // namespace ql::platform
