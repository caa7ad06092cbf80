// Test helper: the name of an enumerated value as its type information
// gives it, in UTF-8, as the child processes of the tests write it in their
// lines.
//
//   test::SignalerAuParent("Statut " + test::NomValeur(statut));
#pragma once

#include <string>

#include "framework/base/TypeInfo.h"
#include "framework/texte/ConversionChaine.h"

namespace ql::test {

template <class TEnum>
std::string NomValeur(TEnum AValeur) {
  return StringVersUtf8(TypeInfo<TEnum>()->NomValeur(AValeur));
}

}  // namespace ql::test
