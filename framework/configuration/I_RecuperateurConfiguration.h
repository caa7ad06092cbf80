// The provider of a model settings document: it keeps a copy of each
// settings document written, and gives it back as the model whose nodes
// stand in for the nodes absent from a settings file.
#pragma once

#include "framework/base/GUID.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IRecuperateurConfiguration : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5E0C2B7A-7F3D-4C61-9A54-2D8E1B6F0C93}");

  // Receives a settings document after a successful write and keeps a copy
  // of it in the model file (creating its folder).
  virtual void EnregistrerModele(const TDocumentDOM& ADocument) = 0;
  // The model document loaded from the model file; nil when there is none,
  // it does not load, or its root element is not named "ROOT".
  virtual TDocumentDOM RecupererModele() = 0;
};

}  // namespace ql
