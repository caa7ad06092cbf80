// Reading a SOAP 1.2 request envelope loaded by the platform DOM (or a
// simple document): its
// header blocks (none may have to be understood) and the body's one
// element, the operation's wrapper.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Flux.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlDocumentSimple.h"

namespace ql {

// The stream's bytes from its position to its end.
[[nodiscard]] std::vector<uint8_t> OctetsRestantsSoap(TStream& AFlux);

// The first element of the envelope's body. Raises Exception
// InvocateurSoap_RS_EnveloppeNonSoap12 for a document that is not a SOAP
// 1.2 envelope with a body, InvocateurSoap_RS_EnteteNonCompris_S for a
// header block that must be understood, and
// InvocateurSoap_RS_ElementOperationAbsent_S (with AOperation) for an empty
// body.
[[nodiscard]] platform::TNoeudXml ElementCorpsSoap12(const platform::TDocumentXml& ADocument,
                                                    const std::string& AOperation);

// The same in a simple document: absent wherever ElementCorpsSoap12 raises,
// and for an envelope with a header (whose blocks the DOM reads).
[[nodiscard]] platform::TElementXmlSimple ElementCorpsSoap12Simple(const platform::TDocumentXmlSimple& ADocument);

}  // namespace ql
