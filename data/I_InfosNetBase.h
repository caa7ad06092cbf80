// The information side of a NetBase database object, as its table bodies
// see it: the database's states and its creation options. The other
// operations are declared with the NetBase engine.
#pragma once

#include "framework/base/TypeInfo.h"
#include "framework/objets/Interface.h"

namespace ql {

// einbLectureEnCours: the base is being read (for the whole read of the
// file); einbArticleNonEcrit: an article of a table body could not be written.
QL_ENUMERATION(TypeEtatInfosNetBase, einbLectureEnCours, einbArticleNonEcrit)
// ocnbCopieDeBase: the database is a copy of another base.
QL_ENUMERATION(TypeOptionCreationNetBase, ocnbCopieDeBase)

struct IInfosNetBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{78D133B9-B0FE-4B30-A06E-C343DDFDEEA2}");

  virtual TSetOf<TypeEtatInfosNetBase> GetEtats() = 0;
  virtual void SetEtats(const TSetOf<TypeEtatInfosNetBase>& AEtats) = 0;
  virtual TSetOf<TypeOptionCreationNetBase> GetOptionsCreation() = 0;
};

}  // namespace ql
