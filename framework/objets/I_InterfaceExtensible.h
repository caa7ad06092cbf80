// The interface of an object to which further interfaces ("extensions") are
// attached at run time (framework/objets/ObjetInterfacableExtensible.h
// implements it).
#pragma once

#include "framework/base/GUID.h"
#include "framework/objets/DeclarationsObjets.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IInterfaceExtensible : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E9500582-8844-43F5-AF12-3923B0E5892D}");

  // Attaches AExtension (the extension object's IAvecConteneur) under AGuid.
  // False, changing nothing, when the extension does not implement AGuid,
  // when an extension is already attached under AGuid, or when the extension
  // already has a container.
  virtual bool AttacherExtension(const TGUID& AGuid, IAvecConteneur* AExtension) = 0;
};

}  // namespace ql
