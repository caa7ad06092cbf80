// The HTTP headers whose values carry a credential, and what stands for
// such a value where a trace, a journal or a message would show it: shared
// by the HTTP client and the HTTP server.
#pragma once

#include "framework/base/Chaine.h"

namespace ql {

// The request header naming the administration session a request runs
// under. Its value is a bearer identifier: never written to a trace or a
// journal.
inline constexpr char16_t kEnteteIdSessionAdministrateurHttp[] = u"X-IdSessionAdministrateur";
// What stands for the value of a header that carries a credential (the
// session header above all) where a trace or a journal would show it.
inline constexpr char16_t kValeurMasqueeHttp[] = u"***";

// Whether two header names are the same (ASCII letters without regard to
// case, as HTTP compares them).
bool MemeNomEnteteHttp(StringView A, StringView B);

// Whether a header's value carries a credential and must be written
// kValeurMasqueeHttp: Authorization, Proxy-Authorization, Cookie,
// Set-Cookie and the session header (names in any case).
[[nodiscard]] bool EstEnteteSecretHttp(StringView ANom);

// Header lines ("Name: value", separated by CR LF) as a trace or a message
// may show them: the value of each secret header written kValeurMasqueeHttp.
[[nodiscard]] String MasquerEntetesSecretsHttp(StringView AEntetes);

}  // namespace ql
