/*
 * Keeps one options record for the process, a changeable copy of the constant default.
 */
#include "framework/options/Type_OptionsAdminServeur.h"

namespace ql {

TypeOptionsAdminServeur& OptionsAdminServeur() {
  static TypeOptionsAdminServeur options = kOptionsAdminServeurDefaut;
  return options;
}

}  // namespace ql
