// Failed system calls as exceptions: the one builder of their messages.
//
// A message pattern gets three arguments: 0 the error code (signed 32-bit, so
// "0x%0:.8x" shows its eight hexadecimal digits), 1 the system's text for it,
// 2 the context (the failed operation). The makers return the exception; the
// failing site raises it. Codes are those of platform/base/ErreurPlateforme.h.
//
// The errors the platform layers raise (failed calls, XML, ICU, regular
// expressions) get their French message from MessageErreurPlateforme alone.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql {

QL_RESOURCESTRING(ExceptionSysteme_RS_ErreurInterne_DSS, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s")
QL_RESOURCESTRING(ExceptionSysteme_RS_ErreurXml_S, u"Erreur XML : %s")
QL_RESOURCESTRING(ExceptionSysteme_RS_ErreurXmlLigne_DS, u"Erreur XML à la ligne %d : %s")
QL_RESOURCESTRING(ExceptionSysteme_RS_ErreurComposantIcu_DS, u"Erreur dans le composant ICU (%1:s, code %0:d)")

// A resource pattern of these three arguments, checked when compiling.
using TPatternErreurSysteme = TPatternVerifie<int32_t, String, StringView>;

String FormaterErreurWindows(TPatternExecution APattern, int32_t ACode, StringView AContexte);
String FormaterErreurWindowsRes(TPatternErreurSysteme APattern, int32_t ACode, StringView AContexte);
Exception CreerExceptionErreurWindows(TPatternExecution APattern, int32_t ACode, StringView AContexte);
Exception CreerExceptionErreurWindowsRes(TPatternErreurSysteme APattern, int32_t ACode, StringView AContexte);

// The calling thread's last error, as a code.
int32_t DerniereErreurWindows();
// 0 when the call succeeded, else the last error read at once.
int32_t CodeErreurSiEchec(bool AResultat);

String FormaterDerniereErreurWindows(TPatternExecution APattern, StringView AContexte);
String FormaterDerniereErreurWindowsRes(TPatternErreurSysteme APattern, StringView AContexte);
Exception CreerExceptionDerniereErreurWindows(TPatternExecution APattern, StringView AContexte);
Exception CreerExceptionDerniereErreurWindowsRes(TPatternErreurSysteme APattern, StringView AContexte);

// The system's text for a code without its trailing blanks and full stops;
// empty for a code the system does not know.
String MessageSystemeErreur(int32_t ACode);

// The French message of an error of the platform layers; nothing for any
// other exception:
// - a failed call (ErreurPlateforme): the generic pattern, its operation as
//   context;
// - XML (ErreurXml) and regular expressions (ErreurExpressionReguliere): a
//   French text followed by the library's own detail, which exists in
//   English only;
// - ICU (ErreurIcu): the function and ICU's status.
std::optional<String> MessageErreurPlateforme(const std::exception& AErreur);

// Runs a platform call, turning an error of the platform layers into an
// Exception with its French message; other exceptions pass as they are.
template <typename TAppel>
auto AppelerPlateforme(TAppel AAppel) {
  try {
    return AAppel();
  } catch (const std::runtime_error& erreur) {
    std::optional<String> message = MessageErreurPlateforme(erreur);
    if (!message) throw;
    throw Exception(std::move(*message));
  }
}

}  // namespace ql
