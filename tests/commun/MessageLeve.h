// Test helper: the message of the exception an action raises.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"

namespace ql {

// The message of the E that AAction raises; a test failure and an empty text
// when it raises nothing.
template <class E = Exception, class F>
String MessageLeve(F&& AAction) {
  try {
    std::forward<F>(AAction)();
  } catch (const E& e) {
    return e.Message();
  }
  ADD_FAILURE() << "nothing raised";
  return {};
}

// The message of what AAction raises and whether it was an E (a refusal of
// a right, say); a test failure when it raises nothing.
template <class E, class F>
std::pair<String, bool> MessageEtGenreLeves(F&& AAction) {
  try {
    std::forward<F>(AAction)();
  } catch (const E& e) {
    return {e.Message(), true};
  } catch (const Exception& e) {
    return {e.Message(), false};
  }
  ADD_FAILURE() << "nothing raised";
  return {};
}

}  // namespace ql
