// The control value of the requests the console sends to the browser gateway
// that obtains OAuth tokens: a digest of the request's members and of a
// secret shared with the gateway. The secret is a setting of the console's
// settings file, whose default is the value the gateway ships with; it is
// never traced.
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

struct IPersistanceParametresApplicatif;

// The settings node that holds the secret, and its attribute.
inline constexpr char16_t kNoeudPasserelleNavigateur[] = u"PasserelleNavigateur";
inline constexpr char16_t kAttributSecretPasserelle[] = u"Secret";
// The secret when the settings give none: the gateway's own default.
inline constexpr char16_t kSecretPasserelleParDefaut[] = u"Qrl-Passerelle-Navigateur-7C1F9E2A4B6D";

// The secret shared with the gateway: the attribute kAttributSecretPasserelle
// of the node kNoeudPasserelleNavigateur of AParametres (or of its model),
// else kSecretPasserelleParDefaut when the node or the attribute is missing
// or empty.
String SecretPasserelleNavigateur(IPersistanceParametresApplicatif& AParametres);

// SHA-256 of the UTF-8 bytes of AUrlRedirection, "|", AParamCallback and
// ASecret, as 64 upper-case hexadecimal digits: the "control" member sent
// beside "urlredirect" and "paramcallback".
String ControleRequetePasserelle(StringView AUrlRedirection, StringView AParamCallback, StringView ASecret);

}  // namespace ql
