// A peer's binary form names a delegation settings class before the
// registry has met an instance of it: each settings class gives itself its
// registry entry and instantiator at start, once, in its own source:
//
//   const bool kInscritCas =
//       InscrireParametresDelegation<TParametresDelegationCas, TInstanciateurParametresDelegationCas>();
#pragma once

#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

template <class TClasse, class TInstanciateur>
bool InscrireParametresDelegation() {
  static_cast<void>(ClasseInfoDeclaree<TClasse>());
  TSectionMetaInfo section;
  const IPtr<IMetaInfoClasse> entree = TSingletonMetaInfo::GetMetaInfoClasse(TClasse::ClassInfo());
  if (entree && !Supports<IInstanciateur>(entree))
    entree->AttacherExtension(IInstanciateur::IID, Creer<TInstanciateur>(TClasse::ClassInfo()).Get());
  return true;
}

}  // namespace ql
