/*
 * Checks how error codes and platform exceptions become messages for the user. The first tests
 * format a Windows-style code with a pattern, a context and the system's text, then take the code
 * from errno. The later ones throw through AppelerPlateforme, which turns platform errors into an
 * Exception and lets other exceptions through unchanged.
 */
#include "framework/base/ExceptionSysteme.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <stdexcept>

#include "platform/base/ErreurPlateforme.h"
#include "platform/texte/CollationIcu.h"
#include "platform/texte/ExpressionReguliere.h"
#include "platform/xml/XmlErreur.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ExceptionSysteme {
namespace {

TEST(ExceptionSysteme, GenericPatternShowsContextCodeAndSystemText) {
  const Exception e =
      CreerExceptionErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, platform::ERROR_ACCESS_DENIED, u"OpenService");
  EXPECT_EQ(e.Message(), u"Erreur interne (OpenService, 0x00000005) : Accès refusé");
}

TEST(ExceptionSysteme, NegativeStatusPrintsItsEightDigitsAndUnknownCodeHasNoText) {
  // The code is negative as an int32_t but prints as its 32 bits. With no system text, the message
  // ends after the separator.
  EXPECT_EQ(FormaterErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, int32_t(0xC0000022), u""),
            u"Erreur interne (, 0xC0000022) : ");
  // Pattern arguments are numbered: 0 is the code, 1 the system text and 2 the context. This
  // pattern never uses 2, so the context is left out; 109 is 0x6D.
  EXPECT_EQ(FormaterErreurWindowsRes(u"Lecture impossible [0x%0:.8x] : %1:s", 109, u"ignoré"),
            u"Lecture impossible [0x0000006D] : Le canal de communication a été fermé");
}

TEST(ExceptionSysteme, LastErrorFormsReadErrnoFirst) {
  errno = ECONNRESET;
  // Success gives 0 even though errno still holds ECONNRESET; only a failure reads errno and
  // translates it to the Windows number.
  EXPECT_EQ(CodeErreurSiEchec(true), 0);
  EXPECT_EQ(CodeErreurSiEchec(false), platform::WSAECONNRESET);
  errno = EPIPE;
  // EPIPE becomes 109, printed in decimal here.
  EXPECT_EQ(CreerExceptionDerniereErreurWindowsRes(u"(%2:s, %0:d)", u"send").Message(), u"(send, 109)");
}

// Each error type of the platform layers, raised by AppelerPlateforme as an
// Exception with its French message, which MessageException gives too.
TEST(ExceptionSysteme, PlatformErrorsGetTheirFrenchMessageInOnePlace) {
  // Lever is a stored callable because each case throws twice, once through AppelerPlateforme and
  // once directly.
  struct TCas {
    const char* Nom;
    std::function<void()> Lever;
    const char16_t* Message;
  };
  const TCas cas[] = {
      {"failed call", [] { throw platform::ErreurPlateforme("CreateProcess", platform::ERROR_ACCESS_DENIED); },
       u"Erreur interne (CreateProcess, 0x00000005) : Accès refusé"},
      {"XML with a line", [] { throw platform::ErreurXml(platform::TErreurXml{"tag mismatch", 3, 7}); },
       u"Erreur XML à la ligne 3 : tag mismatch"},
      {"XML without a line", [] { throw platform::ErreurXml("invalid UTF-8 in XML text"); },
       u"Erreur XML : invalid UTF-8 in XML text"},
      {"ICU", [] { throw platform::ErreurIcu("ucol_open", 2); }, u"Erreur dans le composant ICU (ucol_open, code 2)"},
      {"pattern", [] { throw platform::ErreurExpressionReguliere("missing closing parenthesis", 114, 3); },
       u"Erreur dans l'expression régulière à la position 3 : missing closing parenthesis"},
      {"search", [] { throw platform::ErreurExpressionReguliere("match limit exceeded", -47, -1); },
       u"Erreur de correspondance de l'expression régulière : match limit exceeded"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(MessageLeve([&] { AppelerPlateforme(c.Lever); }), c.Message);
    try {
      // Thrown unconverted and caught as std::exception, so MessageException has to recognise the
      // platform type by itself.
      c.Lever();
    } catch (const std::exception& e) {
      EXPECT_EQ(MessageException(e), c.Message);
    }
  }
}

TEST(ExceptionSysteme, OtherExceptionsPassThroughAppelerPlateforme) {
  // The type is kept as well as the message.
  EXPECT_EQ(MessageLeve<EConvertError>([] { AppelerPlateforme([] { throw EConvertError(u"à convertir"); }); }),
            u"à convertir");
  EXPECT_THROW(AppelerPlateforme([] { throw std::out_of_range("hors limites"); }), std::out_of_range);
  // An exception from outside the platform layers yields no message, which tests as false.
  EXPECT_FALSE(MessageErreurPlateforme(std::out_of_range("hors limites")));
  // The callable's result is handed back when nothing is thrown.
  EXPECT_EQ(AppelerPlateforme([] { return 7; }), 7);
}

}  // namespace
}  // namespace ql::test_ExceptionSysteme
