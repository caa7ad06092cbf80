// The stored connection settings of the controller's servers (TCP port,
// listening address, announcement). Its operations come with the store
// itself.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IStockageParametresConnexionServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{96ABA4AA-75C4-4EDD-BBA0-15CADEEAB9B7}");
};

}  // namespace ql
