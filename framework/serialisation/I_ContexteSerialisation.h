// Named objects and interfaces that the code reading or writing objects may
// consult (the database being read, the peer of a connection...).
#pragma once

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IContexteSerialisation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{665A926C-FCCC-4A68-93AB-744271BB08A1}");

  // The value of the name, else raises Exception "Élément introuvable".
  virtual TObject* GetObjet(const String& ANom) = 0;
  // A non-nil object adds or replaces the name; nil removes it.
  virtual void SetObjet(const String& ANom, TObject* AObjet) = 0;
  virtual IPtr<IInterface> GetInterface(const String& ANom) = 0;
  virtual void SetInterface(const String& ANom, const IPtr<IInterface>& AInterface) = 0;
  // The local value, else the parent context's answer.
  virtual bool TryGetObjet(const String& ANom, TObject*& AObjet) = 0;
  virtual bool TryGetInterface(const String& ANom, IPtr<IInterface>& AInterface) = 0;
};

}  // namespace ql
