// What the XML units of the platform share over libxml2 (not for use outside
// platform/): the library's one-time setup, the capture of its errors, the
// loader that refuses every outside resource, and access to the native
// pointers behind the DOM's handles.
#pragma once

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErreur.h"

namespace ql::platform {

// The options of every parse: no network, no entity substitution, no DTD
// loaded or applied, line numbers beyond 65535 kept.
inline constexpr int kOptionsAnalyseXml = XML_PARSE_NONET | XML_PARSE_BIG_LINES;

// Sets libxml2 up once per process: parser initialised, and an external
// entity loader that loads nothing but the schemas a schema collection is
// compiling (see TSourcesSchemasXml). Every entry point calls it.
void InitialiserXml();

// Collects, while it lives, the errors libxml2 reports on the calling thread
// (instead of printing them), and puts the previous handlers back after.
class TCaptureErreursXml {
 public:
  TCaptureErreursXml();
  ~TCaptureErreursXml();
  TCaptureErreursXml(const TCaptureErreursXml&) = delete;
  TCaptureErreursXml& operator=(const TCaptureErreursXml&) = delete;

  const std::vector<TErreurXml>& Erreurs() const { return FErreurs; }
  // The first error collected, or ADefaut when there is none.
  TErreurXml Premiere(const std::string& ADefaut) const;
  // Adds an error of ours.
  void Ajouter(TErreurXml AErreur) { FErreurs.push_back(std::move(AErreur)); }

  // A libxml2 structured-error handler collecting into AContexte (a
  // TCaptureErreursXml), for the contexts that take their own.
  static void Recevoir(void* AContexte, xmlErrorPtr AErreur);

 private:
  std::vector<TErreurXml> FErreurs;
  xmlStructuredErrorFunc FAncienStructure;
  void* FAncienContexteStructure;
  xmlGenericErrorFunc FAncienGenerique;
  void* FAncienContexteGenerique;
};

// While it lives, the loader serves the schema texts given here under their
// names ("ql-schema:0"...) to the calling thread. The texts are not copied.
class TSourcesSchemasXml {
 public:
  explicit TSourcesSchemasXml(const std::vector<std::pair<std::string, std::string>>& ASources);
  ~TSourcesSchemasXml();
  TSourcesSchemasXml(const TSourcesSchemasXml&) = delete;
  TSourcesSchemasXml& operator=(const TSourcesSchemasXml&) = delete;

 private:
  const std::vector<std::pair<std::string, std::string>>* FAnciennes;
};

// libxml2 text (may be null) as a std::string.
inline std::string TexteXml(const xmlChar* ATexte) {
  return ATexte != nullptr ? std::string(reinterpret_cast<const char*>(ATexte)) : std::string();
}

// A std::string as libxml2's C string.
inline const xmlChar* Xc(const std::string& ATexte) { return reinterpret_cast<const xmlChar*>(ATexte.c_str()); }

// Raises ErreurXml unless ATexte is valid UTF-8 made only of characters XML
// 1.0 allows (tab, line feed, carriage return, and from U+0020 on, without
// surrogates, U+FFFE and U+FFFF).
void VerifierTexteXml(std::string_view ATexte);

// Each element of the subtree, parents before children; AFaire may change
// the element's own children but not unlink the element.
template <class F>
void ParcourirElements(xmlNodePtr ARacine, F AFaire) {
  xmlNodePtr noeud = ARacine;
  while (noeud != nullptr) {
    if (noeud->type == XML_ELEMENT_NODE) AFaire(noeud);
    if (noeud->type == XML_ELEMENT_NODE && noeud->children != nullptr) {
      noeud = noeud->children;
      continue;
    }
    while (noeud != nullptr && noeud != ARacine && noeud->next == nullptr) noeud = noeud->parent;
    if (noeud == nullptr || noeud == ARacine) break;
    noeud = noeud->next;
  }
}

// The native pointers behind the handles.
struct TAccesNoeudXml {
  static xmlNodePtr Natif(const TNoeudXml& ANoeud) { return ANoeud.FNoeud; }
  static TNoeudXml Noeud(xmlNodePtr ANoeud) { return TNoeudXml(ANoeud); }
  static xmlDocPtr Document(const TDocumentXml& ADocument);
};

}  // namespace ql::platform
