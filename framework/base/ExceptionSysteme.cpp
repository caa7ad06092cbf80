#include "framework/base/ExceptionSysteme.h"

#include "framework/base/Format.h"
#include "platform/ErreurPlateforme.h"

namespace ql {

String MessageSystemeErreur(int32_t ACode) {
  String texte = Utf8VersString(platform::MessageSysteme(ACode));
  while (!texte.empty() && (texte.back() <= u' ' || texte.back() == u'.')) texte.pop_back();
  return texte;
}

String FormaterErreurWindows(StringView APattern, int32_t ACode, StringView AContexte) {
  return Format(APattern, {ACode, MessageSystemeErreur(ACode), AContexte});
}

String FormaterErreurWindowsRes(TPatternErreurSysteme APattern, int32_t ACode, StringView AContexte) {
  return Format(APattern, ACode, MessageSystemeErreur(ACode), AContexte);
}

Exception CreerExceptionErreurWindows(StringView APattern, int32_t ACode, StringView AContexte) {
  return Exception(FormaterErreurWindows(APattern, ACode, AContexte));
}

Exception CreerExceptionErreurWindowsRes(TPatternErreurSysteme APattern, int32_t ACode, StringView AContexte) {
  return Exception(FormaterErreurWindowsRes(APattern, ACode, AContexte));
}

int32_t DerniereErreurWindows() { return platform::CodeDerniereErreur(); }

int32_t CodeErreurSiEchec(bool AResultat) { return AResultat ? 0 : platform::CodeDerniereErreur(); }

String FormaterDerniereErreurWindows(StringView APattern, StringView AContexte) {
  const int32_t code = DerniereErreurWindows();
  return FormaterErreurWindows(APattern, code, AContexte);
}

String FormaterDerniereErreurWindowsRes(TPatternErreurSysteme APattern, StringView AContexte) {
  const int32_t code = DerniereErreurWindows();
  return FormaterErreurWindowsRes(APattern, code, AContexte);
}

Exception CreerExceptionDerniereErreurWindows(StringView APattern, StringView AContexte) {
  const int32_t code = DerniereErreurWindows();
  return CreerExceptionErreurWindows(APattern, code, AContexte);
}

Exception CreerExceptionDerniereErreurWindowsRes(TPatternErreurSysteme APattern, StringView AContexte) {
  const int32_t code = DerniereErreurWindows();
  return CreerExceptionErreurWindowsRes(APattern, code, AContexte);
}

}  // namespace ql
