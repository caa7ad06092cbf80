/*
 * Keeps one mutable options record, copied from the defaults on first call.
 */
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

TypeOptionsLibrairies& OptionsLibrairies() {
  static TypeOptionsLibrairies options = kOptionsLibrairiesDefaut;
  return options;
}

}  // namespace ql
