// An interfaced object to which further interfaces ("extensions") are
// attached at run time: asking the object for such an interface gives the
// attached object.
//
// The extension is aggregated into its container (with query delegation), so
// it counts its references on the container, answers the container's
// interfaces, and lives exactly as long as the container.
#pragma once

#include <memory>
#include <unordered_map>

#include "framework/base/GUID.h"
#include "framework/base/HachageGUID.h"
#include "framework/objets/I_InterfaceExtensible.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TObjetInterfacableExtensible : public TImplemente<TObjetInterfacable, IInterfaceExtensible> {
 public:
  using TImplemente::TImplemente;

  bool AttacherExtension(const TGUID& AGuid, IAvecConteneur* AExtension) override;

 protected:
  // Frees the attached extensions that were created to go at their last
  // reference.
  ~TObjetInterfacableExtensible() override;

  // The object's own interfaces first, then the attached extensions.
  bool ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse) override;

 private:
  // The extension's answer for its identifier, uncounted: an attached
  // extension counts on this object, so a counted reference would keep the
  // object alive forever. Created on the first attachment.
  using TExtensionsAttachees = std::unordered_map<TGUID, TReponseInterface::TMemorisee>;
  std::unique_ptr<TExtensionsAttachees> FExtensions;
};

}  // namespace ql
