// Failed system calls as exceptions: the one builder of their messages.
//
// A message pattern gets three arguments: 0 the error code (signed 32-bit, so
// "0x%0:.8x" shows its eight hexadecimal digits), 1 the system's text for it,
// 2 the context (the failed operation). The makers return the exception; the
// failing site raises it. Codes are those of platform/ErreurPlateforme.h.
#pragma once

#include <cstdint>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "platform/ErreurPlateforme.h"

namespace ql {

QL_RESOURCESTRING(ExceptionSysteme_RS_ErreurInterne_DSS, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s")

// A resource pattern of these three arguments, checked when compiling.
using TPatternErreurSysteme = TPatternVerifie<int32_t, String, StringView>;

String FormaterErreurWindows(StringView APattern, int32_t ACode, StringView AContexte);
String FormaterErreurWindowsRes(TPatternErreurSysteme APattern, int32_t ACode, StringView AContexte);
Exception CreerExceptionErreurWindows(StringView APattern, int32_t ACode, StringView AContexte);
Exception CreerExceptionErreurWindowsRes(TPatternErreurSysteme APattern, int32_t ACode, StringView AContexte);

// The calling thread's last error, as a code.
int32_t DerniereErreurWindows();
// 0 when the call succeeded, else the last error read at once.
int32_t CodeErreurSiEchec(bool AResultat);

String FormaterDerniereErreurWindows(StringView APattern, StringView AContexte);
String FormaterDerniereErreurWindowsRes(TPatternErreurSysteme APattern, StringView AContexte);
Exception CreerExceptionDerniereErreurWindows(StringView APattern, StringView AContexte);
Exception CreerExceptionDerniereErreurWindowsRes(TPatternErreurSysteme APattern, StringView AContexte);

// The system's text for a code without its trailing blanks and full stops;
// empty for a code the system does not know.
String MessageSystemeErreur(int32_t ACode);

// Runs a platform call, turning its failure into the exception of a failed
// system call (the generic pattern, the operation as context).
template <typename TAppel>
auto AppelerPlateforme(TAppel AAppel) {
  try {
    return AAppel();
  } catch (const platform::ErreurPlateforme& erreur) {
    throw CreerExceptionErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, erreur.Code(),
                                         Latin1VersString(erreur.Operation()));
  }
}

}  // namespace ql
