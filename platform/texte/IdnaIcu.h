// A domain name in its ASCII form (UTS #46 non-transitional processing, as
// IDNA 2008 names travel), through ICU, for the layers that may not include
// ICU's headers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ql::platform {

// "exémple.fr" -> "xn--exmple-cva.fr"; nothing for a name UTS #46 refuses
// (a forbidden character, an empty label, a label or name too long).
std::optional<std::u16string> DomaineIdnaEnAscii(std::u16string_view ADomaine);

}  // namespace ql::platform
