// Association of texts (code-unit order, case-sensitive) to object
// references, ordered by address. Its owner frees it:
// Nouveau<TAssociationStringObject<TClient>>(release, reverse lookup) then
// Free(), or CreerPossede.
//
// Ownership of the objects. Values are plain TObjet pointers. Created with
// ALibererValeurs false, the association only refers to them. Created with
// ALibererValeurs true, it owns every object it holds and frees each one
// exactly once, through TLiberateur, when the last key holding it goes: when
// its key is given nil, by Vider and by the association's destruction. Two
// keys may share one object; it then goes with the second of them (that
// takes a scan of the entries when the reverse lookup is off). An object
// replaced under a key by another one is not freed: the caller takes it back.
//
// The default TLiberateur frees an interfaced object (TObjetInterfacable)
// through Liberer, at once or at its last interface reference when one is
// still held, and deletes any other object. Give another one for objects
// that go some other way.
#pragma once

#include <type_traits>

#include "framework/base/Chaine.h"
#include "framework/containers/TablesTriees.h"
#include "framework/containers/TemplateAssociation.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

struct TLiberateurObjetAssocie {
  template <class TObjet>
  void operator()(TObjet* AObjet) const {
    if constexpr (std::is_base_of_v<TObjetInterfacable, TObjet>) {
      AObjet->Liberer();
    } else {
      delete AObjet;
    }
  }
};

template <class TObjet>
using TAssociationStringObject_BASE = TAssociationGenerique<String, TObjet*, TOrdreOrdinal, TOrdreAdresse>;

template <class TObjet, class TLiberateur = TLiberateurObjetAssocie>
class TAssociationStringObject : public TAssociationStringObject_BASE<TObjet> {
 public:
  // Unique keys; the default value is nil, so assigning nil removes a key.
  TAssociationStringObject(bool ALibererValeurs, bool AIndexInverse)
      : TAssociationStringObject_BASE<TObjet>(nullptr, AIndexInverse, ALibererValeurs) {}

 protected:
  // Emptied here, while LibererValeur below still applies.
  ~TAssociationStringObject() override { this->Vider(); }

  // Frees the object and clears the reference.
  void LibererValeur(TObjet*& AValeur) override {
    TObjet* objet = AValeur;
    AValeur = nullptr;
    if (objet != nullptr) TLiberateur()(objet);
  }
};

}  // namespace ql
