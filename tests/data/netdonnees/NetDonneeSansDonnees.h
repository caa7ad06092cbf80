// Test helper: a data item that writes and reads nothing, for tests that
// need an item only for its name, its commands or what it gives.
#pragma once

#include "data/netdonnees/CustomNetDonnee.h"

namespace ql {

template <class TBase = TCustomNetDonnee>
class TNetDonneeSansDonnees : public TBase {
 public:
  using TBase::TBase;

 protected:
  IPtr<IResultat> DeserialiserEntete(IFormatter&) override { return nullptr; }
  IPtr<IResultat> DeserialiserDonnees(IFormatter&) override { return nullptr; }
  IPtr<IResultat> SerialiserEntete(IFormatter&) override { return nullptr; }
  IPtr<IResultat> SerialiserDonnees(IFormatter&) override { return nullptr; }
};

}  // namespace ql
