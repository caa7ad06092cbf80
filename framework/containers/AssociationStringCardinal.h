// Association of texts (code-unit order, case-sensitive) to 32-bit unsigned
// values. Its owner frees it: Nouveau<TAssociationStringCardinal> (default,
// reverse lookup) then Free(), or CreerPossede.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/containers/TablesTriees.h"
#include "framework/containers/TemplateAssociation.h"

namespace ql {

using TAssociationStringCardinal_BASE = TAssociationGenerique<String, uint32_t, TOrdreOrdinal, TOrdreCardinal>;
extern template class TAssociationGenerique<String, uint32_t, TOrdreOrdinal, TOrdreCardinal>;

class TAssociationStringCardinal : public TAssociationStringCardinal_BASE {
 public:
  // Values are plain numbers: nothing is released.
  TAssociationStringCardinal(uint32_t AValeurParDefaut, bool AIndexInverse);

 protected:
  ~TAssociationStringCardinal() override = default;
};

}  // namespace ql
