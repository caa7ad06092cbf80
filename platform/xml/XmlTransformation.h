// XSLT 1.0 transformations of the DOM's documents (over libxslt): a
// stylesheet held by a TDocumentXml is compiled once, then applied to other
// documents in memory; the result comes back as text.
//
// Safety: the stylesheet and the documents are TDocumentXml, so they were
// read under the DOM's rules (no DOCTYPE, no entity, no network, bounded).
// A stylesheet that imports or includes another is refused: nothing is
// loaded while compiling. Every transformation runs with security
// preferences that forbid reading files, writing files, creating folders
// and reading or writing over the network: xsl:document fails, and the
// document() function reaches only what is in memory (document('') gives
// the stylesheet itself; any other URI gives an empty node-set, or the
// transformation fails). document() itself is refused unless the
// stylesheet's document allows it (AutoriserFonctionDocument), as MSXML's
// AllowDocumentFunction. No extension library (EXSLT...) is registered, so
// no extension element writes anything. libxslt's messages are never
// printed: they make the text of the errors raised here.
#pragma once

#include <memory>
#include <string>

#include "platform/xml/XmlDocument.h"

namespace ql::platform {

class TFeuilleStyleXslt {
 public:
  // Compiles the stylesheet AFeuille holds (a copy: the document stays the
  // caller's and may change or go afterwards) and keeps its document()
  // permission. Raises ErreurXml for an empty document, one that is no
  // XSLT 1.0 stylesheet, or one holding xsl:import or xsl:include.
  explicit TFeuilleStyleXslt(const TDocumentXml& AFeuille);
  ~TFeuilleStyleXslt();
  TFeuilleStyleXslt(const TFeuilleStyleXslt&) = delete;
  TFeuilleStyleXslt& operator=(const TFeuilleStyleXslt&) = delete;

  // The result of the stylesheet applied to a copy of ADocument (which is
  // left as it is), serialised as the stylesheet's xsl:output says (in its
  // encoding, UTF-8 when it names none). Raises ErreurXml when the
  // transformation fails or is stopped (a refused access, xsl:message
  // terminate="yes", an error of an expression), with the first error.
  [[nodiscard]] std::string Transformer(const TDocumentXml& ADocument) const;

 private:
  struct TEtat;
  std::unique_ptr<TEtat> FEtat;
};

}  // namespace ql::platform
