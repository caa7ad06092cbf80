/*
 * Turns the error codes of the HTTP client into exceptions with a readable message, and repeats a
 * send the client asks to have repeated. VerifierAppelWinhttp raises EExceptionWinhttp for a
 * non-zero code; its constructor has MessageErreurWinhttp build the text, which in turn asks
 * TexteCodeWinhttp to describe the code. EnvoyerRequeteWinhttp ends in the same exception when a
 * send fails for good.
 */
#include "framework/internet/ExceptionWinhttp.h"

#include <iterator>

#include "framework/base/Format.h"
#include "framework/systeme/OutilsSysteme.h"

namespace ql {

namespace {

// The codes the HTTP client numbers as its own; the platform's table gives
// the texts of those it reports.
constexpr bool EstCodeClientHttp(uint32_t ACode) { return ACode > 12000 && ACode < 13000; }

// Indexed by TypeAppelVerifieWinhttp, so the names must stay in the order of its values. The
// assertion below checks the number of names, not their order.
constexpr const char16_t* kNomsAppelsVerifiesWinhttp[] = {
    u"WinHttpSetStatusCallback", u"WinHttpGetDefaultProxyConfiguration", u"WinHttpSetDefaultProxyConfiguration",
    u"WinHttpOpen",              u"WinHttpCloseHandle",                  u"WinHttpConnect",
    u"WinHttpReadData",          u"WinHttpWriteData",                    u"WinHttpQueryDataAvailable",
    u"WinHttpSetOption",         u"WinHttpSetTimeouts",                  u"WinHttpOpenRequest",
    u"WinHttpSendRequest",       u"WinHttpSetCredentials",               u"WinHttpReceiveResponse",
};
static_assert(std::size(kNomsAppelsVerifiesWinhttp) == awReceiveResponse + 1u);

}  // namespace

String ComplInfoAppelWinhttp(TypeAppelVerifieWinhttp AAppel, uint32_t AOption) {
  const String nom = kNomsAppelsVerifiesWinhttp[AAppel];
  // The option number is added for awSetOption alone, as in "WinHttpSetOption, 5"; for the other
  // calls AOption is ignored.
  return AAppel == awSetOption ? Format(u"%s, %d", nom, AOption) : nom;
}

void VerifierAppelWinhttp(TypeAppelVerifieWinhttp AAppel, uint32_t ACode, uint32_t AOption) {
  if (ACode != 0) throw EExceptionWinhttp(ACode, ComplInfoAppelWinhttp(AAppel, AOption));
}

String TexteCodeWinhttp(uint32_t ACode) {
  // The platform's own text is preferred. The switch serves when that text is empty, and for codes
  // outside the client's range, which are not looked up.
  if (EstCodeClientHttp(ACode)) {
    String texte = Utf8VersString(platform::MessageSysteme(static_cast<int32_t>(ACode)));
    if (!texte.empty()) return texte;
  }
  switch (ACode) {
    case platform::ERROR_WINHTTP_INVALID_HEADER:
      return ChargerChaineRessource(ExceptionWinhttp_RS_EnteteInvalide);
    case platform::ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR:
      return ChargerChaineRessource(ExceptionWinhttp_RS_AucunProxyLocalise);
    case platform::ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY:
      return ChargerChaineRessource(ExceptionWinhttp_RS_CertificatSansClePrivee);
    case platform::ERROR_WINHTTP_CLIENT_CERT_NO_ACCESS_PRIVATE_KEY:
      return ChargerChaineRessource(ExceptionWinhttp_RS_ClePriveeInaccessible);
    default:
      return ChargerChaineRessource(ExceptionWinhttp_RS_ErreurNonPrecisee);
  }
}

String MessageErreurWinhttp(uint32_t ACode, StringView AComplInfo) {
  String message = ChargerChaineRessource(ExceptionWinhttp_RS_EchecRequeteHttp);
  if (ACode == 0) {
    if (!AComplInfo.empty()) message += Format(u" (%s)", AComplInfo);
    return message;
  }
  // The code is padded to eight hexadecimal digits, so 12544 with the detail "X" gives " (X -
  // 0x00003100)", then the text of the code on a new line.
  message += u" (";
  if (!AComplInfo.empty()) message += Format(u"%s - ", AComplInfo);
  message += Format(u"0x%.8x)\r\n", ACode);
  message += TexteCodeWinhttp(ACode);
  if (ACode == platform::ERROR_WINHTTP_CLIENT_CERT_NO_ACCESS_PRIVATE_KEY)
    message += ConseilControleurDomaineLectureSeule();
  return message;
}

EExceptionWinhttp::EExceptionWinhttp(uint32_t ACode, StringView AComplInfo)
    : Exception(MessageErreurWinhttp(ACode, AComplInfo)), FCode(ACode) {}

void EnvoyerRequeteWinhttp(const std::function<uint32_t()>& AEnvoyer, const TLongueursEnvoiRequeteWinhttp& ALongueurs) {
  for (int renvois = 0;; ++renvois) {
    const uint32_t code = AEnvoyer();
    if (code == 0) return;
    // Raised before the general check, so that the message can carry the three lengths.
    if (code == SEC_E_BUFFER_TOO_SMALL)
      throw EExceptionWinhttp(code, Format(u"SEC_E_BUFFER_TOO_SMALL - WinHttpSendRequest dwHeadersLength=%0:d, "
                                           u"dwOptionalLength=%1:d, dwTotalLength=%2:d",
                                           ALongueurs.Entetes, ALongueurs.Optionnel, ALongueurs.Total));
    // The code is not 0 here, so VerifierAppelWinhttp always throws, and the loop goes round again
    // just for a resend within the limit. With a limit of 3, AEnvoyer would run at most four
    // times, and a fourth resend code would be raised as the error.
    if (code != platform::ERROR_WINHTTP_RESEND_REQUEST || renvois >= kNombreMaxRenvoisRequeteWinhttp)
      VerifierAppelWinhttp(awSendRequest, code);
  }
}

}  // namespace ql
