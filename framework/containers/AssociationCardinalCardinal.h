// Association of 32-bit unsigned keys to 32-bit unsigned values, both in
// numeric order. Its owner frees it: Nouveau<TAssociationCardinalCardinal>
// (default, reverse lookup) then Free(), or CreerPossede.
#pragma once

#include <cstdint>

#include "framework/containers/TablesTriees.h"
#include "framework/containers/TemplateAssociation.h"

namespace ql {

using TAssociationCardinalCardinal_BASE = TAssociationGenerique<uint32_t, uint32_t, TOrdreCardinal, TOrdreCardinal>;
extern template class TAssociationGenerique<uint32_t, uint32_t, TOrdreCardinal, TOrdreCardinal>;

class TAssociationCardinalCardinal : public TAssociationCardinalCardinal_BASE {
 public:
  // Values are plain numbers: nothing is released.
  TAssociationCardinalCardinal(uint32_t AValeurParDefaut, bool AIndexInverse);

 protected:
  ~TAssociationCardinalCardinal() override = default;
};

}  // namespace ql
