// The invocation journal: one trace line per invocation and per failure of
// the services of an end point.
#pragma once

#include <cstdint>
#include <exception>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IJournalInvocationsServices : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C2D85F14-7B3A-4E09-A6F1-93E0B5D2C748}");

  // "Service invoqué : <service>.<méthode>"
  virtual void TracerInvocation(StringView ANomService, StringView ANomMethode) = 0;
  // "[<classe> - <GUID>, <slot> - <autorisations>] <message>"
  virtual void TracerException(const std::exception& AException, const TGUID& AGuidService, int32_t AIndiceMethode,
                               uint32_t AAutorisations) = 0;
  // "Information complémentaire : <texte>"
  virtual void TracerInformation(StringView AInformation) = 0;
};

}  // namespace ql
