// A URL taken apart into its scheme, server, port, credentials, path and
// extra information, and put back together.
//
// Only the http and https schemes are understood. A URL of another scheme
// made of letters and digits ("ftp://...") is read as an http URL and keeps
// its scheme in Protocole, which composing writes back.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"

namespace ql {

struct TypeUrlDecomposee {
  bool Https = false;
  // "http" or "https" when the URL began with that scheme; another scheme of
  // letters and digits as written; empty otherwise.
  String Protocole;
  String NomServeur;
  uint16_t PortTcp = 0;  // the scheme's default when the URL gives none
  String Identifiant;
  String MotDePasse;
  String ParamUrl;   // the path, from the first "/"
  String ExtraInfo;  // everything from the first "?" or "#"

  TypeUrlDecomposee() = default;
  // SetUrlComplete of AUrlComplete.
  explicit TypeUrlDecomposee(StringView AUrlComplete);

  // Takes AUrl apart. On failure answers false and leaves the fields as they
  // were but Protocole, already set. The URL is read as
  // scheme://[user[:password]@]host[:port][/path][?|#extra]: the host may be
  // a name, "+", "*" or a bracketed IPv6 address; the port a decimal number
  // up to 65535. Fails with ERROR_WINHTTP_UNRECOGNIZED_SCHEME for a scheme
  // holding other characters than letters and digits (or none at all),
  // ERROR_WINHTTP_INVALID_URL for anything else (no "//", an empty host, a
  // bad port).
  bool TrySetUrlComplete(StringView AUrl);
  // The same; a failure raises EExceptionWinhttp with its code and
  // "WinHttpCrackUrl".
  void SetUrlComplete(StringView AUrl);

  // Puts the URL together (no escaping), the port left out when it is 0 or
  // the scheme's default, the scheme replaced by Protocole when it is set.
  // An empty host name, or one holding "/", "?", "#" or "@", is refused:
  // false and an empty AUrl.
  bool TryGetUrlComplete(String& AUrl) const;
  // The same; a refusal raises EExceptionWinhttp with ERROR_INVALID_PARAMETER
  // and "WinHttpCreateUrl".
  String GetUrlComplete() const;

  // "Authorization: Basic " and the Base64 of the ANSI bytes of
  // "Identifiant:MotDePasse"; empty when Identifiant is.
  String AuthentificationBasique() const;

 private:
  // 0, or the error code of the failure.
  int32_t Decomposer(StringView AUrl);
  int32_t Composer(String& AUrl) const;
};

// A complete address whose protocol is https (any case).
bool EstUrlHttps(StringView AUrl);

}  // namespace ql
