#include "framework/internet/ExceptionWinhttp.h"

#include "framework/base/Format.h"

namespace ql {

String MessageErreurWinhttp(uint32_t ACode, StringView AComplInfo) {
  String message = ChargerChaineRessource(ExceptionWinhttp_RS_EchecRequeteHttp);
  if (ACode == 0) {
    if (!AComplInfo.empty()) message += Format(u" (%s)", AComplInfo);
    return message;
  }
  message += u" (";
  if (!AComplInfo.empty()) message += Format(u"%s - ", AComplInfo);
  message += Format(u"0x%.8x)", ACode);
  return message;
}

EExceptionWinhttp::EExceptionWinhttp(uint32_t ACode, StringView AComplInfo)
    : Exception(MessageErreurWinhttp(ACode, AComplInfo)), FCode(ACode) {}

}  // namespace ql
