// The exception of a failed HTTP client call (URL cracking and composing
// included), with the error code the call failed with.
#pragma once

#include <cstdint>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "platform/ErreurPlateforme.h"

namespace ql {

QL_RESOURCESTRING(ExceptionWinhttp_RS_EchecRequeteHttp, u"Échec de la requête http")

// The codes of the HTTP client's own failures, as the platform numbers them.
using platform::ERROR_WINHTTP_INVALID_URL;
using platform::ERROR_WINHTTP_UNRECOGNIZED_SCHEME;

// "Échec de la requête http", then in parentheses the failed call's name
// (AComplInfo) and, for a code other than 0, " - " (after a name) and the
// code as "0x" and 8 upper-case hexadecimal digits: "Échec de la requête
// http (WinHttpCrackUrl - 0x00002EE5)". Code 0 without a name: the first
// words alone.
String MessageErreurWinhttp(uint32_t ACode, StringView AComplInfo);

class EExceptionWinhttp : public Exception {
  QL_CLASSE(EExceptionWinhttp, Exception)

 public:
  EExceptionWinhttp(uint32_t ACode, StringView AComplInfo);

  // The error code of the failed call; 0 when there is none.
  uint32_t Code() const noexcept { return FCode; }

 private:
  uint32_t FCode;
};

}  // namespace ql
