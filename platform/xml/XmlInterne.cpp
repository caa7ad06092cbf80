/*
 * Sets libxml2 up for the process and ties its error reports and outside resources to objects with
 * a limited lifetime. Each such object saves what the thread had, runs the one-time setup, then
 * installs its own handlers or source list; its destructor puts the saved values back, so these
 * objects nest and must end in reverse order of creation. The entity loader answers from the list
 * of the innermost source object, while error captures gather what fails. The UTF-8 check stands
 * apart and uses none of this state.
 */
#include "platform/xml/XmlInterne.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>

#include <cstdio>
#include <mutex>

namespace ql::platform {

namespace {

// Borrowed, so the list must outlive the TSourcesSchemasXml that set it. The loader is shared by
// the whole process; a pointer per thread keeps one thread's schemas out of another's parse.
thread_local const std::vector<std::pair<std::string, std::string>>* tSourcesSchemas = nullptr;

// Serves the schemas being compiled on this thread; refuses everything else
// (files, network, catalogues), so that no document or schema ever reads a
// resource from outside.
xmlParserInputPtr ChargerEntiteExterne(const char* AUrl, const char* /*AId*/, xmlParserCtxtPtr AContexte) {
  if (AUrl != nullptr && tSourcesSchemas != nullptr) {
    const std::string_view url(AUrl);
    for (const auto& [nom, texte] : *tSourcesSchemas) {
      if (url != nom) continue;
      xmlParserInputBufferPtr tampon =
          xmlParserInputBufferCreateMem(texte.data(), static_cast<int>(texte.size()), XML_CHAR_ENCODING_NONE);
      if (tampon == nullptr) return nullptr;
      xmlParserInputPtr entree = xmlNewIOInputStream(AContexte, tampon, XML_CHAR_ENCODING_NONE);
      // A stream that was created owns the buffer; without one it is still ours to free.
      if (entree == nullptr) xmlFreeParserInputBuffer(tampon);
      return entree;
    }
  }
  return nullptr;
}

void IgnorerErreurGenerique(void* /*AContexte*/, const char* /*AMessage*/, ...) {}

std::string SansFinDeLigne(const char* AMessage) {
  std::string message = AMessage != nullptr ? AMessage : "";
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

}  // namespace

void InitialiserXml() {
  static std::once_flag fait;
  // Concurrent first callers wait here until the loader is in place, so none parses with libxml2's
  // default one, which opens files.
  std::call_once(fait, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(ChargerEntiteExterne);
  });
}

// ---- TCaptureErreursXml ----

TCaptureErreursXml::TCaptureErreursXml()
    : FAncienStructure(xmlStructuredError),
      FAncienContexteStructure(xmlStructuredErrorContext),
      FAncienGenerique(xmlGenericError),
      FAncienContexteGenerique(xmlGenericErrorContext) {
  // The initialisers have already saved the previous handlers. Saving them after the calls below
  // would make the destructor reinstall this object once it is dead.
  InitialiserXml();
  xmlSetStructuredErrorFunc(this, &TCaptureErreursXml::Recevoir);
  xmlSetGenericErrorFunc(nullptr, &IgnorerErreurGenerique);
}

TCaptureErreursXml::~TCaptureErreursXml() {
  xmlSetStructuredErrorFunc(FAncienContexteStructure, FAncienStructure);
  xmlSetGenericErrorFunc(FAncienContexteGenerique, FAncienGenerique);
}

void TCaptureErreursXml::Recevoir(void* AContexte, xmlErrorPtr AErreur) {
  if (AContexte == nullptr || AErreur == nullptr) return;
  // Warnings (an import skipped...) do not make an operation fail.
  if (AErreur->level == XML_ERR_WARNING) return;
  auto* capture = static_cast<TCaptureErreursXml*>(AContexte);
  TErreurXml erreur{SansFinDeLigne(AErreur->message), AErreur->line, 0};
  // In these two domains int2 holds the column; elsewhere it does not, and the column stays 0
  // (unknown).
  if (AErreur->domain == XML_FROM_PARSER || AErreur->domain == XML_FROM_NAMESPACE) erreur.Colonne = AErreur->int2;
  if (erreur.Ligne == 0 && AErreur->node != nullptr) {
    // The node arrives untyped, but libxml2's node structures share their leading fields, so the
    // type can be read before relying on the rest.
    const auto* noeud = static_cast<xmlNodePtr>(AErreur->node);
    if (noeud->type == XML_ELEMENT_NODE) erreur.Ligne = xmlGetLineNo(noeud);
  }
  capture->FErreurs.push_back(std::move(erreur));
}

TErreurXml TCaptureErreursXml::Premiere(const std::string& ADefaut) const {
  if (FErreurs.empty()) return TErreurXml{ADefaut, 0, 0};
  return FErreurs.front();
}

// ---- TSourcesSchemasXml ----

TSourcesSchemasXml::TSourcesSchemasXml(const std::vector<std::pair<std::string, std::string>>& ASources)
    : FAnciennes(tSourcesSchemas) {
  InitialiserXml();
  tSourcesSchemas = &ASources;
}

TSourcesSchemasXml::~TSourcesSchemasXml() { tSourcesSchemas = FAnciennes; }

// ---- Text checks ----

void VerifierTexteXml(std::string_view ATexte) {
  const auto* octets = reinterpret_cast<const unsigned char*>(ATexte.data());
  const size_t taille = ATexte.size();
  size_t i = 0;
  while (i < taille) {
    const unsigned char premier = octets[i];
    uint32_t point = 0;
    size_t longueur = 0;
    if (premier < 0x80) {
      point = premier;
      longueur = 1;
    } else if ((premier & 0xE0) == 0xC0) {
      point = premier & 0x1F;
      longueur = 2;
    } else if ((premier & 0xF0) == 0xE0) {
      point = premier & 0x0F;
      longueur = 3;
    } else if ((premier & 0xF8) == 0xF0) {
      point = premier & 0x07;
      longueur = 4;
    } else {
      throw ErreurXml("invalid UTF-8 in XML text");
    }
    // Checked before the continuation bytes are read: a sequence cut short by the end of the text
    // would otherwise be read past it.
    if (i + longueur > taille) throw ErreurXml("invalid UTF-8 in XML text");
    for (size_t k = 1; k < longueur; ++k) {
      if ((octets[i + k] & 0xC0) != 0x80) throw ErreurXml("invalid UTF-8 in XML text");
      // Each continuation byte adds six bits: C3 A9 starts at 0x03, then (0x03 << 6) | 0x29 gives
      // U+00E9.
      point = (point << 6) | (octets[i + k] & 0x3F);
    }
    // Overlong forms and values beyond Unicode are not UTF-8.
    static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 AF decodes to 0x2F, below the 0x80 a two-byte form must reach, so it is refused.
    if (point < kMinimum[longueur] || point > 0x10FFFF) throw ErreurXml("invalid UTF-8 in XML text");
    // Surrogates are stopped here, not above: ED A0 80 gives 0xD800, which is long enough for
    // three bytes but falls between the two ranges.
    const bool permis = point == 0x9 || point == 0xA || point == 0xD || (point >= 0x20 && point <= 0xD7FF) ||
                        (point >= 0xE000 && point <= 0xFFFD) || point >= 0x10000;
    if (!permis) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(point));
      throw ErreurXml(std::string("character ") + code + " is not allowed in XML text");
    }
    i += longueur;
  }
}

}  // namespace ql::platform
