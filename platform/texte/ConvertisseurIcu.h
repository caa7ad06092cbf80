// ICU's character-set converters, for the layers that may not include ICU's
// headers: the code pages of the text encodings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ql::platform {

// The ICU converter of a Windows code page number ("windows-1252" for 1252);
// nullptr for a code page the table does not know.
const char* NomConvertisseurIcu(uint32_t APageCodes);

// ICU opens a converter of that name (its name is known and its data is
// there).
bool ConvertisseurIcuDisponible(const char* ANom);

// The text in the converter's code page. A character the code page cannot
// hold becomes "?" (one for each code point, a lone surrogate included).
// Raises std::bad_alloc when memory runs out and ErreurPlateforme when the
// converter does not open.
std::vector<uint8_t> EncoderParIcu(const char* ANom, std::u16string_view ATexte);

// The text of bytes in the converter's code page. Bytes that form no
// character of the code page become U+FFFD. Failures as EncoderParIcu.
std::u16string DecoderParIcu(const char* ANom, const uint8_t* AOctets, size_t ATaille);

}  // namespace ql::platform
