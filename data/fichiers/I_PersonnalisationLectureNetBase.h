// What a customisation may add to the load of a base, beside its hooks
// (IPersonnalisationNetBase): the verifier of the loaded base, made by the
// customisation object when it offers IFabriqueVerificateurNetBase, and the
// corrective patches of the object hook 5 gives, when it offers
// IFournisseurPatchsCorrectifs. Neither by default.
#pragma once

#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

class TNetBase;
class TVerificateurBase;

struct IFabriqueVerificateurNetBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A41D7C2E-58F3-4B96-8E0A-3C6F19D2B7E5}");

  // The verifier of ABase's loaded Xi base; none for no verifier.
  virtual IPtr<TVerificateurBase> CreerVerificateur(TNetBase& ABase) = 0;
};

struct IFournisseurPatchsCorrectifs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E7B20F5A-9C14-4D3B-A6E8-51D0C29F83A4}");

  // Applies the patches to the loaded ABase; AConversion when the base is
  // being converted from an older version. None when all went well.
  [[nodiscard]] virtual IPtr<IResultat> AppliquerPatchs(TNetBase& ABase, bool AConversion) = 0;
};

}  // namespace ql
