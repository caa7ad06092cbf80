// The hosting information of the controller (the end of its hosting and its
// publications), told to the connected applications.
#pragma once

#include "comm/notifications/Type_InfosHebergement.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IInfosHebergement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{63816424-33AA-483A-A00E-8C2F6BE7641A}");

  virtual TypeInfosHebergement GetInfosHebergement() = 0;
  // Replaces the whole information, tells the applications and saves it.
  virtual void SetInfosHebergement(const TypeInfosHebergement& AInfos) = 0;
  // Replaces the text of one kind of publication, tells the applications
  // and saves it.
  virtual void SetInfoPublication(TypePublicationHebergement AType, const String& AValeur) = 0;
};

}  // namespace ql
