#include "framework/base/ExceptionSysteme.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/ErreurPlateforme.h"

namespace ql {
namespace {

TEST(ExceptionSysteme, GenericPatternShowsContextCodeAndSystemText) {
  const Exception e =
      CreerExceptionErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, platform::ERROR_ACCESS_DENIED, u"OpenService");
  EXPECT_EQ(e.Message(), u"Erreur interne (OpenService, 0x00000005) : Accès refusé");
}

TEST(ExceptionSysteme, NegativeStatusPrintsItsEightDigitsAndUnknownCodeHasNoText) {
  EXPECT_EQ(FormaterErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, int32_t(0xC0000022), u""),
            u"Erreur interne (, 0xC0000022) : ");
  EXPECT_EQ(FormaterErreurWindows(u"Lecture impossible [0x%0:.8x] : %1:s", 109, u"ignoré"),
            u"Lecture impossible [0x0000006D] : Le canal de communication a été fermé");
}

TEST(ExceptionSysteme, LastErrorFormsReadErrnoFirst) {
  errno = ECONNRESET;
  EXPECT_EQ(CodeErreurSiEchec(true), 0);
  EXPECT_EQ(CodeErreurSiEchec(false), platform::WSAECONNRESET);
  errno = EPIPE;
  EXPECT_EQ(CreerExceptionDerniereErreurWindows(u"(%2:s, %0:d)", u"send").Message(), u"(send, 109)");
}

}  // namespace
}  // namespace ql
