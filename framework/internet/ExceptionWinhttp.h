// The exception of a failed HTTP client call (URL cracking and composing
// included), with the error code the call failed with, its French message,
// and the send that sends a request again as long as the client asks.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/TypeInfo.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql {

QL_RESOURCESTRING(ExceptionWinhttp_RS_EchecRequeteHttp, u"Échec de la requête http")
QL_RESOURCESTRING(ExceptionWinhttp_RS_EnteteInvalide, u"Entête HTTP invalide.")
QL_RESOURCESTRING(ExceptionWinhttp_RS_AucunProxyLocalise, u"Auncun proxy n'a pu être localisé pour l'URL spécifiée.")
QL_RESOURCESTRING(ExceptionWinhttp_RS_CertificatSansClePrivee,
                  u"Le contexte pour le certificat SSL client ne dispose pas d'une clé privée associée.")
QL_RESOURCESTRING(ExceptionWinhttp_RS_ClePriveeInaccessible,
                  u"L'application n'a pas les privilèges requis pour accéder à la clé privée associée au "
                  u"certificat client.")
QL_RESOURCESTRING(ExceptionWinhttp_RS_ErreurNonPrecisee, u"Erreur non précisée.")

// The codes of the HTTP client's own failures, as the platform numbers them.
using platform::ERROR_WINHTTP_INVALID_URL;
using platform::ERROR_WINHTTP_UNRECOGNIZED_SCHEME;

// The security layer's refusal of a send whose buffers are too small.
inline constexpr uint32_t SEC_E_BUFFER_TOO_SMALL = 0x80090321;

// A send asked to go again this many times in a row fails with
// ERROR_WINHTTP_RESEND_REQUEST instead of looping for ever.
inline constexpr int kNombreMaxRenvoisRequeteWinhttp = 32;

// The text of an HTTP client code (12001 to 12999) as the client's message
// table gives it, else the French text of the codes it lacks (12153, 12178,
// 12185, 12186), else "Erreur non précisée.".
String TexteCodeWinhttp(uint32_t ACode);

// "Échec de la requête http", then for code 0 " (AComplInfo)" when there is
// an extra text. For another code: " (", the extra text and " - " when there
// is one, "0x" and the code in 8 upper-case hexadecimal digits, ")", a line
// break (CR LF) and the code's text (TexteCodeWinhttp); for 12186 the advice
// on a read-only domain controller follows.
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

// The checked calls of the HTTP client: each failure raises EExceptionWinhttp
// with the call's code and the call's name as extra text.
QL_ENUMERATION(TypeAppelVerifieWinhttp, awSetStatusCallback, awGetDefaultProxyConfiguration,
               awSetDefaultProxyConfiguration, awOpen, awCloseHandle, awConnect, awReadData, awWriteData,
               awQueryDataAvailable, awSetOption, awSetTimeouts, awOpenRequest, awSendRequest, awSetCredentials,
               awReceiveResponse)

// The extra text of a failed call: its name ("WinHttpOpen"...), and for
// awSetOption ", " and the option's number ("WinHttpSetOption, 31").
String ComplInfoAppelWinhttp(TypeAppelVerifieWinhttp AAppel, uint32_t AOption = 0);
// Raises EExceptionWinhttp(ACode, ComplInfoAppelWinhttp(AAppel, AOption))
// unless ACode is 0.
void VerifierAppelWinhttp(TypeAppelVerifieWinhttp AAppel, uint32_t ACode, uint32_t AOption = 0);

// The lengths handed to a send, named in the message of a refused one.
struct TLongueursEnvoiRequeteWinhttp {
  uint32_t Entetes = 0;
  uint32_t Optionnel = 0;
  uint32_t Total = 0;
};

// Sends a request through AEnvoyer, which answers 0 when it went out or the
// code it failed with. ERROR_WINHTTP_RESEND_REQUEST sends again (at most
// kNombreMaxRenvoisRequeteWinhttp times); SEC_E_BUFFER_TOO_SMALL raises at
// once with the three lengths in the extra text; any other code raises as
// the checked awSendRequest.
void EnvoyerRequeteWinhttp(const std::function<uint32_t()>& AEnvoyer, const TLongueursEnvoiRequeteWinhttp& ALongueurs);

}  // namespace ql
