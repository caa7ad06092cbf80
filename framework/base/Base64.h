// Base64 of bytes (RFC 4648 alphabet, with padding), in lines or as one
// block, and its decoding. Stateless; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(Base64_RS_TexteIncorrect, u"Texte Base64 incorrect")

// The Base64 text of ATaille bytes. With ALongueurLigne > 0, a CR LF comes
// between lines of that many characters (none after the last line).
String OctetsEnBase64(const void* AOctets, size_t ATaille, size_t ALongueurLigne = 0);
String TableauOctetsEnBase64(const std::vector<uint8_t>& AOctets, size_t ALongueurLigne = 0);

// The bytes of a Base64 text; CR, LF, tabs and spaces anywhere are ignored.
// False (AOctets unchanged) for any other character outside the alphabet, a
// length that is not a multiple of 4, or padding anywhere but at the end.
bool TryBase64EnOctets(StringView ATexte, std::vector<uint8_t>& AOctets);
// The same; false raises EConvertError "Texte Base64 incorrect".
std::vector<uint8_t> Base64EnOctets(StringView ATexte);

}  // namespace ql
