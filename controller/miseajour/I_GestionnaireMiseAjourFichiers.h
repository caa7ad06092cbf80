// The manager of the files the controller fetches from the update site
// (metadata, parameter files of the authentication delegations). Its
// operations come with the manager itself.
#pragma once

#include "framework/objets/Interface.h"

namespace ql {

struct IGestionnaireMiseAjourFichiers : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A2A9A804-A299-46C2-81CA-DAD13A0F1C5A}");
};

}  // namespace ql
