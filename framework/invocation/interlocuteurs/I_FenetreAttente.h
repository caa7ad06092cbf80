// The window a long wait may show: it tells the user that the program waits
// and lets them give up.
#pragma once

#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IFenetreAttente : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B84D2E07-6C19-4A3F-9E52-0F7A3D18C6B5}");

  // Whether the user asked to stop waiting; asked at each check of the wait
  // with the two arguments of IConditionFinDAttente::EstAtteinte.
  virtual bool EstInterrompuParUtilisateur(bool AForcer, bool AApresTraitement) = 0;
  // The user's cancellation has been taken into account.
  virtual void SignalerInterruptionPriseEnCompte() = 0;
  virtual bool EstAffichee() = 0;
  virtual void Afficher() = 0;
  virtual void Fermer() = 0;
};

}  // namespace ql
