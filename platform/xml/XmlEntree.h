// What libxml2 is handed when a document is loaded (not for use outside
// platform/): the document decoded to UTF-8 beforehand, so that what is
// checked is exactly what is parsed, and the check of the shapes on which
// libxml2 would spend time out of proportion to the input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ql::platform {

// Attributes one element may have, namespace declarations included: beyond,
// libxml2's checks of each new attribute against the previous ones make the
// parse grow with the square of their number.
inline constexpr size_t kAttributsMaxParElement = 256;

// The bytes of a document as UTF-8 text, decoded with the encoding shown by
// its byte-order mark or first bytes, else named by its XML declaration,
// else taken as UTF-8 (which the parser checks). Answers a view of AOctets
// when nothing needs converting, else of ATampon. Raises ErreurXml for an
// encoding the XML library does not know, a document labelled UTF-16 whose
// bytes are 8-bit, bytes that do not decode, or a document too large to
// convert.
std::string_view TexteUtf8Document(std::string_view AOctets, std::string& ATampon);

// Raises ErreurXml, with the line of the tag, when an element of the UTF-8
// text ATexte may have more than kAttributsMaxParElement attributes. One
// pass over the text.
void VerifierAttributsParElement(std::string_view ATexte);

}  // namespace ql::platform
