// Mapping of texts (code-unit order, case-sensitive) to lists of 32-bit
// unsigned numbers. A value type: copies share their storage until one of
// them changes. An absent key reads as an empty list.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/containers/Generics.Liste.h"
#include "framework/containers/TablesTriees.h"
#include "framework/containers/TemplateMapping.h"

namespace ql {

// Lists by their count first, then element by element as unsigned numbers
// (whatever comparer is installed for the lists' own searches).
struct TOrdreListeCardinal {
  static int Comparer(const TypeListe<uint32_t>& A, const TypeListe<uint32_t>& B);
};

using TMappingStringListeCardinal_BASE =
    _TEMPLATE_MAPPING<String, TypeListe<uint32_t>, TOrdreOrdinal, TOrdreListeCardinal>;
extern template class _TEMPLATE_MAPPING<String, TypeListe<uint32_t>, TOrdreOrdinal, TOrdreListeCardinal>;

class TMappingStringListeCardinal : public TMappingStringListeCardinal_BASE {
 public:
  using TMappingStringListeCardinal_BASE::TMappingStringListeCardinal_BASE;

  static TMappingStringListeCardinal Create(bool AAvecLookupInverse) {
    return TMappingStringListeCardinal(AAvecLookupInverse);
  }
  static TMappingStringListeCardinal Create(const TMappingStringListeCardinal& ASource) { return ASource; }

  // Appends AValeur to the list of ACle (a one-element list when ACle is
  // absent). The stored list is replaced by a longer copy, so copies of the
  // mapping and lists read from it earlier do not change.
  void AddTo(const String& ACle, uint32_t AValeur);
};

}  // namespace ql
