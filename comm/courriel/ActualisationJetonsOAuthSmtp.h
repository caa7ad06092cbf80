// The renewal of the SMTP account's OAuth 2 access token by the
// refresh-token grant at the token endpoint of its settings: the form body,
// the reading of the endpoint's answer (which store the new tokens into
// the settings) and the whole exchange over the program's HTTP sessions.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/courriel/Type_ParametresSmtp.h"
#include "comm/http/I_SessionsClientsHttp.h"
#include "framework/base/Chaine.h"
#include "framework/boucle/I_Attente.h"

namespace ql {

// The largest answer of a token endpoint kept (bytes): a token answer is a
// few kilobytes.
inline constexpr std::size_t kTailleMaxReponseJetonOAuth = 1 << 20;

// "grant_type=refresh_token&client_id=…&client_secret=…&refresh_token=…",
// each value form-encoded from its clear text, all three present even when
// empty; UTF-8 bytes.
std::vector<uint8_t> CorpsActualisationJetonsOAuth(const TypeConfigOAuthSmtp& AConfig);

// True when the answer (status exactly "200", a content type beginning with
// "application/json", a JSON object with "access_token" and "expires_in",
// a number or a string of digits) gave new tokens, stored into AConfig: the
// access token, its expiry (AMaintenantUtcMs plus the seconds given, as UTC
// milliseconds since 1601) and, when the answer has one, the refresh token.
// The access token is stored once read even if "expires_in" then fails.
// Never raises.
[[nodiscard]] bool LireReponseActualisationJetonsOAuth(const std::vector<uint8_t>& AReponse, StringView AStatut,
                                                       StringView ATypeContenu, TypeConfigOAuthSmtp& AConfig,
                                                       int64_t AMaintenantUtcMs);
[[nodiscard]] bool LireReponseActualisationJetonsOAuth(const std::vector<uint8_t>& AReponse, StringView AStatut,
                                                       StringView ATypeContenu, TypeConfigOAuthSmtp& AConfig);

// POSTs the body to the token endpoint on the default session and reads the
// answer. False, with nothing sent, for an endpoint that is not an https
// URL (the client secret and the refresh token would travel in clear);
// false for any failure. Never raises.
[[nodiscard]] bool ActualiserJetonsOAuthSmtp(ISessionsClientsHttp& ASessions, const IPtr<IAttente>& AAttente,
                                             TypeConfigOAuthSmtp& AConfig) noexcept;

}  // namespace ql
