// The SOAP 1.2 fault envelope that the SOAP handler and the run time answer
// when a call fails: a Receiver fault whose reason (in French) is the
// failure's message.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/base/Chaine.h"

namespace ql {

// The namespace of SOAP 1.2 envelopes.
inline constexpr char16_t kEspaceNomsEnveloppeSoap12[] = u"http://www.w3.org/2003/05/soap-envelope";
// The media type of SOAP 1.2 messages.
inline constexpr char16_t kTypeContenuSoap12[] = u"application/soap+xml";

// The fault envelope: thirteen lines indented by two spaces a level, ended
// by CR LF but the last, the message in env:Reason/env:Text (xml:lang
// "fr") with "&", "<" and ">" escaped and a carriage return written
// "&#13;" (a double quote stays: the message is element text, never an
// attribute value) and each character XML cannot hold replaced by U+FFFD.
[[nodiscard]] String EnveloppeFauteSoap12(const String& AMessage);

// Who a fault blames: the request (env:Sender: an envelope that cannot be
// read, an unknown action) or the service (env:Receiver).
enum class TypeCodeFauteSoap : uint8_t { cfEmetteur, cfRecepteur };

// The same envelope with the code given and, when ADetailXml is not empty,
// an env:Detail element holding that XML (well-formed, its namespaces
// declared) after env:Reason.
[[nodiscard]] String EnveloppeFauteSoap12(const String& AMessage, TypeCodeFauteSoap ACode,
                                          std::string_view ADetailXml = {});

}  // namespace ql
