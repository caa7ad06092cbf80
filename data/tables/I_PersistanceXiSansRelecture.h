// What a delegate of a client-server table may also offer: the change of an
// article from a content it does not give back, so that the table passes
// its caller's content as it stands instead of a copy to write the stored
// content into.
#pragma once

#include <cstdint>

#include "framework/objets/Interface.h"

namespace ql {

struct IPersistanceXiSansRelecture : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5C0E7A93-2B6D-4F18-9E4A-D3B81F06C725}");

  // Changes article ANumero to AContenu, which is left as it is. Raises when
  // refused, as IPersistanceXi::ModifierArticle does.
  virtual void ModifierArticleSansRelecture(uint32_t ANumero, const void* AContenu) = 0;
};

}  // namespace ql
