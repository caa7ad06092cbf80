// The serialization context: names compared exactly (case-sensitive), a
// parent context consulted for names absent here.
#pragma once

#include <unordered_map>

#include "framework/base/ChaineRessource.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/I_ContexteSerialisation.h"

namespace ql {


class TContexteSerialisation : public TImplemente<TObjetInterfacable, IContexteSerialisation> {
  QL_CLASSE(TContexteSerialisation, TObjetInterfacable)

 public:
  // Lives by its interface references.
  explicit TContexteSerialisation(IPtr<IContexteSerialisation> AParent = nullptr);

  TObject* GetObjet(const String& ANom) override;
  void SetObjet(const String& ANom, TObject* AObjet) override;
  IPtr<IInterface> GetInterface(const String& ANom) override;
  void SetInterface(const String& ANom, const IPtr<IInterface>& AInterface) override;
  // Virtual so that a derived context can supply objects of its own.
  bool TryGetObjet(const String& ANom, TObject*& AObjet) override;
  bool TryGetInterface(const String& ANom, IPtr<IInterface>& AInterface) override;

 private:
  std::unordered_map<String, TObject*> FObjets;  // not owned
  std::unordered_map<String, IPtr<IInterface>> FInterfaces;
  IPtr<IContexteSerialisation> FParent;
};

}  // namespace ql
