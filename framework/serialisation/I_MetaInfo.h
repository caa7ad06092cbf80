// The interfaces of the metadata registry: entries that name an interface,
// a value kind or a class, and the instantiators attached to class entries.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/base/GUID.h"
#include "framework/objets/I_InterfaceExtensible.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IMetaInfo : virtual IInterfaceExtensible {
  static constexpr TGUID IID = QL_GUID("{BD0B6898-ECD0-4D46-A6B3-E849B318AFCF}");

  // The name given at creation; the upper-cased class name for class entries.
  virtual String GetNom() = 0;
};

struct IMetaInfoClasse : virtual IMetaInfo {
  static constexpr TGUID IID = QL_GUID("{1032C9E9-1AF3-4EB9-BB34-476839E930CA}");

  virtual TClasse GetClasse() = 0;
  // The entry of the parent class, nil for the root class.
  virtual IPtr<IMetaInfoClasse> GetMetaInfoClasseParente() = 0;
};

// An object that describes its own class.
struct IAvecMetaInfoClasse : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{754F21B9-99BF-4CA4-99E3-26A933E11CAA}");

  virtual IPtr<IMetaInfoClasse> GetMetaInfoClasse() = 0;
};

struct ICacheGuid : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{47298CCE-EEB3-4DE8-9E02-82E05759F2D2}");

  virtual TGUID GetGuid() = 0;
  virtual void SetGuid(const TGUID& AGuid) = 0;
  virtual int32_t GetMarque() = 0;
  virtual void SetMarque(int32_t AMarque) = 0;
};

// Creates new objects of one class, as the class's family wants them made.
struct IInstanciateur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5449CB8D-ED4A-4D07-BB78-D8E2E1175E9C}");

  // A new object, owned by the caller (nil when none could be made).
  virtual TObject* Instancier() = 0;
  // The same new object as IInterface; nil when Instancier gave nil or an
  // object without interfaces.
  virtual IPtr<IInterface> InstancierInterface() = 0;
};

}  // namespace ql
