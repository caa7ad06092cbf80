// The creators of who-objects that the session manager asks, in order, at
// each session's creation.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/base/GUID.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IInstanciateurQui : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0727C338-B8C5-47A7-9479-DD38626040C3}");

  // AGenreUtilisateur: the third value of the access descriptor.
  virtual bool AccepteSession(TypeGenreSession AGenre, const TGUID& AIdSession, uint8_t AGenreUtilisateur,
                              int32_t AIdentUtilisateur) = 0;
  // The who-object, owned by the session from then on.
  virtual std::unique_ptr<TQui> CreerQui(TypeGenreSession AGenre, const TGUID& AIdSession, uint8_t AGenreUtilisateur,
                                         int32_t AIdentUtilisateur, uint32_t AValeur) = 0;
};

}  // namespace ql
