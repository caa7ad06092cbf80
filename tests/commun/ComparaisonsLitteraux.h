// EXPECT_EQ(chaine, "littéral") with one comparison per string type instead
// of one per literal length. GoogleTest deduces the literal as an array
// (char16_t[4], char16_t[5], ...), so each length instantiated its
// comparison, its failure message and both its printers again: more than a
// hundred copies in a unit. The overloads below, more specialised than
// GoogleTest's CmpHelperEQ, pass the literal on decayed to a pointer: the
// comparison is the same (a string compared with a C string reads it up to
// its first NUL, an array or not), and so is the failure message (GoogleTest
// prints an array as the pointer it decays to, for the same other operand).
// For standard strings, string views and optional strings only, whose
// comparisons with an array and with a pointer are one and the same.
//
// GoogleTest's EqHelper finds them by ordinary lookup where it is defined,
// so they are declared before <gtest/gtest.h>: ql_test puts this header
// first among the tests' headers in each test program's precompiled header.
// A unit that read <gtest/gtest.h> first compares as GoogleTest does alone,
// with the same results.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace testing {
class AssertionResult;
namespace internal {
template <class C, class T, class A, std::size_t N>
AssertionResult CmpHelperEQ(const char* AExpressionGauche, const char* AExpressionDroite,
                            const std::basic_string<C, T, A>& AGauche, const C (&ADroite)[N]);
template <class C, class T, std::size_t N>
AssertionResult CmpHelperEQ(const char* AExpressionGauche, const char* AExpressionDroite,
                            const std::basic_string_view<C, T>& AGauche, const C (&ADroite)[N]);
template <class C, class T, class A, std::size_t N>
AssertionResult CmpHelperEQ(const char* AExpressionGauche, const char* AExpressionDroite,
                            const std::optional<std::basic_string<C, T, A>>& AGauche, const C (&ADroite)[N]);
}  // namespace internal
}  // namespace testing

#include <gtest/gtest.h>

namespace testing::internal {
template <class C, class T, class A, std::size_t N>
AssertionResult CmpHelperEQ(const char* AExpressionGauche, const char* AExpressionDroite,
                            const std::basic_string<C, T, A>& AGauche, const C (&ADroite)[N]) {
  return CmpHelperEQ(AExpressionGauche, AExpressionDroite, AGauche, static_cast<const C*>(ADroite));
}
template <class C, class T, std::size_t N>
AssertionResult CmpHelperEQ(const char* AExpressionGauche, const char* AExpressionDroite,
                            const std::basic_string_view<C, T>& AGauche, const C (&ADroite)[N]) {
  return CmpHelperEQ(AExpressionGauche, AExpressionDroite, AGauche, static_cast<const C*>(ADroite));
}
template <class C, class T, class A, std::size_t N>
AssertionResult CmpHelperEQ(const char* AExpressionGauche, const char* AExpressionDroite,
                            const std::optional<std::basic_string<C, T, A>>& AGauche, const C (&ADroite)[N]) {
  return CmpHelperEQ(AExpressionGauche, AExpressionDroite, AGauche, static_cast<const C*>(ADroite));
}
}  // namespace testing::internal
