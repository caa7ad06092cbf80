// Filling a smart search's entries and restarting its search.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

class TObject;

class IAccesSmartSearch {
 public:
  static constexpr TGUID IID = QL_GUID("{631A5D0C-99B4-4BAD-A32A-D970F1812098}");

  virtual void BeginUpdate() = 0;
  // Empties the entries.
  virtual void Clear() = 0;
  virtual void EndUpdate() = 0;
  // Appends an entry; answers its index.
  virtual int32_t AddObject(const String& ATexte, TObject* AObjet) = 0;
  // Waits again for a pause in the typing before searching.
  virtual void RelancerRecherche() = 0;

 protected:
  ~IAccesSmartSearch() = default;
};

}  // namespace ql
