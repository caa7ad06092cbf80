// The tracer of the sessions' lives: what the sessions and their manager
// tell it.
#pragma once

#include <cstdint>

#include "framework/base/GUID.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ITraceurSessionsUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6D2A9F17-E35C-4B80-9C4E-0F7B1A8D3C62}");

  // Whether it writes its journal at all.
  virtual void SetActif(bool AActif) = 0;
  virtual void TracerCreation(const TGUID& AIdSession, TypeGenreSession AGenre) = 0;
  // The fillers left pending after the creation (AApresCreation) or after a
  // completion.
  virtual void TracerRemplisseursEnAttente(const TGUID& AIdSession, bool AApresCreation, int32_t ANombre) = 0;
  // The two values given to the session's Invalider.
  virtual void TracerInvalidation(const TGUID& AIdSession, int32_t AValeur1, int32_t AValeur2) = 0;
  virtual void TracerDestruction(const TGUID& AIdSession) = 0;
  virtual void TracerSessionClientLocale(const TGUID& AIdSession) = 0;
  // One change of current session; nil sessions allowed.
  virtual void TracerChangementSessionCourante(const IPtr<ISessionUtilisateur>& APrecedente,
                                               const IPtr<ISessionUtilisateur>& ANouvelle, int32_t ANiveau) = 0;
};

}  // namespace ql
