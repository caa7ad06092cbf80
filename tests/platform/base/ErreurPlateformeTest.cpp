/*
 * Checks the translation of errno values into Windows-style codes, the text found for a code, and
 * the exception that carries an operation name with its code.
 */
#include "platform/base/ErreurPlateforme.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace ql::platform::test_ErreurPlateforme {
namespace {

TEST(ErreurPlateforme, MapsErrnoToTheCodesTheLogicTests) {
  struct Cas {
    int Errno;
    int32_t Code;
  };
  const Cas cas[] = {
      {0, ERROR_SUCCESS},         {EACCES, ERROR_ACCESS_DENIED},   {EBADF, ERROR_INVALID_HANDLE},
      {EPIPE, ERROR_BROKEN_PIPE}, {EEXIST, ERROR_ALREADY_EXISTS},  {EMSGSIZE, WSAEMSGSIZE},
      {EINPROGRESS, ERROR_IO_PENDING}, {ECONNABORTED, WSAECONNABORTED}, {ECONNRESET, WSAECONNRESET},
      {EAGAIN, WSAEWOULDBLOCK},
  };
  for (const Cas& c : cas) EXPECT_EQ(CodeDepuisErrno(c.Errno), c.Code) << c.Errno;
}

TEST(ErreurPlateforme, UnmappedErrnoKeepsItsValueAndText) {
  // ENOLINK stands for the values without a Windows counterpart: the raw form must still lead to a
  // system text, while an unknown code gives an empty one.
  const int32_t code = CodeDepuisErrno(ENOLINK);
  EXPECT_EQ(code, CodeErrnoBrut(ENOLINK));
  EXPECT_FALSE(MessageSysteme(code).empty());
  EXPECT_TRUE(MessageSysteme(0x12345).empty());
}

TEST(ErreurPlateforme, CarriesOperationAndCode) {
  const ErreurPlateforme e("open", ERROR_ACCESS_DENIED);
  EXPECT_EQ(e.Operation(), "open");
  EXPECT_EQ(e.Code(), ERROR_ACCESS_DENIED);
  // The message joins the operation, " : " and the French text of the code.
  EXPECT_EQ(std::string(e.what()), "open : Accès refusé.");
}

}  // namespace
}  // namespace ql::platform::test_ErreurPlateforme
