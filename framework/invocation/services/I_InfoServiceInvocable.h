// The description of an invocable service, as its users read it, and the
// objects (generic proxies) that carry one.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

class TInfoMethodeServiceInvocable;

struct IInfoServiceInvocable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3F1C8A52-90D4-4B6E-A7C1-5E2B9D047F13}");

  virtual TGUID GetGuidService() = 0;
  // The method at slot AIndice (callers pass a valid slot), owned by the
  // description.
  virtual TInfoMethodeServiceInvocable* GetMethode(int32_t AIndice) = 0;
  // The first method of that name, ignoring case; nil when none.
  virtual TInfoMethodeServiceInvocable* MethodeParNom(StringView ANom) = 0;
  virtual int32_t NombreMethodes() = 0;
  virtual String GetNomService() = 0;
  virtual uint32_t GetAutorisationsSpeciales() = 0;
  virtual void SetAutorisationsSpeciales(uint32_t AValeur) = 0;
  // False as soon as a parameter has mpSortant and either AStrict or it
  // lacks mpEntrant: with AStrict, true tells that no call brings anything back.
  virtual bool EstSansSortie(bool AStrict) = 0;
};

struct IAvecInfoServiceInvocable : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A84E2D17-6C3B-4F95-8B0A-1D7E5C6F2930}");

  virtual IPtr<IInfoServiceInvocable> GetInfoService() = 0;
};

}  // namespace ql
