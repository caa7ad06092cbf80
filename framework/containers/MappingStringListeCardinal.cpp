/*
 * Compiles the text-to-list mapping, compares its lists, and appends by reading, extending and
 * storing back a list.
 */
#include "framework/containers/MappingStringListeCardinal.h"

namespace ql {

template class _TEMPLATE_MAPPING<String, TypeListe<uint32_t>, TOrdreOrdinal, TOrdreListeCardinal>;

int TOrdreListeCardinal::Comparer(const TypeListe<uint32_t>& A, const TypeListe<uint32_t>& B) {
  // The count decides before any element, so {9} sorts before {1, 2}.
  if (A.Nombre() != B.Nombre()) return A.Nombre() < B.Nombre() ? -1 : 1;
  for (int32_t i = 0; i < A.Nombre(); ++i) {
    const int ordre = TOrdreCardinal::Comparer(A[i], B[i]);
    if (ordre != 0) return ordre;
  }
  return 0;
}

void TMappingStringListeCardinal::AddTo(const String& ACle, uint32_t AValeur) {
  TypeListe<uint32_t> liste;
  TryGetValue(ACle, liste);
  liste.Ajouter(AValeur);
  SetValue(ACle, liste);
}

}  // namespace ql
