// The list of a database that writes and reads its files with the net
// formatter itself (commands after "CMD", classes under their alias).
#pragma once

#include "data/I_ListeNetFormatterClass.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TListeNetFormatterClass : public TImplemente<TObjetInterfacable, IListeNetFormatterClass> {
  QL_CLASSE(TListeNetFormatterClass, TObjetInterfacable)

 public:
  explicit TListeNetFormatterClass(IPtr<IInterface> ACompagnon = nullptr);

  std::unique_ptr<TNetFormatter> CreerNetFormatter(TStream& AFlux,
                                                   const IPtr<IContexteSerialisation>& AContexte) override;
  IPtr<IInterface> GetCompagnon() override { return FCompagnon; }

 private:
  IPtr<IInterface> FCompagnon;
};

}  // namespace ql
