// A document made of elements and their texts only, read by libxml2's
// SAX2 parser into one table, without a DOM: each element's local name,
// namespace, attributes, text and children, read in any order. It is the
// fast form of the documents that are only data (a request's parameters):
// a document it does not take (Charger answers false) is read by
// TDocumentXml, which gives the same answers for the documents taken here.
//
// Taken: what TDocumentXml loads (the same checks before the parse: bytes
// decoded, attributes per element), without a DOCTYPE (refused outright,
// so no entity of a DTD is ever expanded), a comment, a processing
// instruction, a CDATA section, an xml:* attribute (xml:space would change
// which blanks are dropped), an ampersand in an attribute value or a
// namespace, or an element holding both elements and text that is not
// blank. What TDocumentXml drops, this drops too: an element's blank text
// (spaces, tabs, line ends only) reads as empty.
//
// Bounded: at most ANombreMaxElements elements, AProfondeurMax levels, and
// each text within libxml2's own text bound; the texts together are never
// longer than the document.
//
// Handles (TElementXmlSimple) stay valid while their document lives and
// holds the same content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/XmlDocument.h"

struct _xmlDict;

namespace ql::platform {

class TDocumentXmlSimple;

class TElementXmlSimple {
 public:
  // The absent element.
  TElementXmlSimple() = default;

  explicit operator bool() const { return FDocument != nullptr; }
  // Every node held is an element.
  TTypeNoeudXml Type() const { return TTypeNoeudXml::Element; }
  std::string_view NomLocal() const;
  // Empty when the element has none.
  std::string_view EspaceNoms() const;
  // The first child element, the next sibling element; absent when none.
  TElementXmlSimple PremierEnfant() const;
  TElementXmlSimple Suivant() const;
  // What TNoeudXml::Texte gives: the element's text, or its descendants'
  // texts in order.
  void LireTexte(std::string& ATexte) const;
  // The same text as a view into the document, valid while it lives, when
  // the element has no child element (its text is then one piece); false
  // otherwise.
  [[nodiscard]] bool TexteEnPlace(std::string_view& ATexte) const;
  // What TNoeudXml::AttributNS gives: the value, empty when absent.
  std::string_view AttributNS(std::string_view AEspaceNoms, std::string_view ANomLocal) const;

 private:
  friend class TDocumentXmlSimple;
  TElementXmlSimple(const TDocumentXmlSimple* ADocument, uint32_t AIndice) : FDocument(ADocument), FIndice(AIndice) {}

  const TDocumentXmlSimple* FDocument = nullptr;
  uint32_t FIndice = 0;
};

class TDocumentXmlSimple {
 public:
  TDocumentXmlSimple() = default;
  ~TDocumentXmlSimple();
  TDocumentXmlSimple(const TDocumentXmlSimple&) = delete;
  TDocumentXmlSimple& operator=(const TDocumentXmlSimple&) = delete;

  // Reads AOctets (encoded as TDocumentXml::ChargerOctets reads them);
  // false, with the document empty, when it is not taken (malformed
  // included: TDocumentXml then says why).
  [[nodiscard]] bool Charger(std::string_view AOctets, size_t ANombreMaxElements, size_t AProfondeurMax = 256);

  TElementXmlSimple ElementRacine() const;

  // The texts read may be secrets (a password): their buffer is wiped.
  void Vider();

  struct TElement;
  struct TAttribut;
  struct TLecture;

 private:
  friend class TElementXmlSimple;

  std::vector<TElement> FElements;
  std::vector<TAttribut> FAttributs;
  // Every element's text and attribute value, one after the other.
  std::string FTextes;
  // The parser's names, kept (element names and namespaces point into it).
  _xmlDict* FNoms = nullptr;
};

// An element as read: its names point into the parser's names, its text
// and attributes into the document's.
struct TDocumentXmlSimple::TElement {
  std::string_view NomLocal;
  std::string_view EspaceNoms;
  // Indices in the table; kAucun when none.
  uint32_t PremierEnfant;
  uint32_t Suivant;
  uint32_t DernierEnfant;
  // Past the element's last descendant.
  uint32_t FinSousArbre;
  uint32_t DebutTexte;
  uint32_t LongueurTexte;
  uint32_t PremierAttribut;
  uint32_t NombreAttributs;
};

struct TDocumentXmlSimple::TAttribut {
  std::string_view NomLocal;
  std::string_view EspaceNoms;
  uint32_t DebutValeur;
  uint32_t LongueurValeur;
};

}  // namespace ql::platform
