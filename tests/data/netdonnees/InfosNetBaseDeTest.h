// Test helper: a database's information side (IInfosNetBase) as plain
// fields, over a base class that lists IInfosNetBase among its interfaces:
//
//   class TBaseEssai : public tests::TInfosNetBaseDeTest<TImplemente<TObjetInterfacable, IInfosNetBase>> {...};
//
// States are stored as the database object stores them, without tables.
#pragma once

#include <cstdint>

#include "data/netdonnees/I_InfosNetBase.h"
#include "framework/application/I_InformationApplication.h"

namespace ql::tests {

template <class TBase>
class TInfosNetBaseDeTest : public TBase {
 public:
  using TBase::TBase;

  IPtr<IInformationApplication> GetInformation() override { return nullptr; }
  uint8_t GetOctetEntete2() override { return 0; }
  const TypeVersion& GetVersionFichierLu() override { return Version; }
  const TypeVersion& GetVersionDonnees() override { return Version; }
  TypeVersion GetVersionCourante() override { return Version; }
  uint32_t GetEtatsNumerotes() override { return Etats; }
  uint8_t GetOptionsOuverture() override { return Options; }
  void InclureEtat(int32_t AEtat) override {
    if (AEtat >= 0 && AEtat < 32) Etats |= 1u << AEtat;
  }
  bool ExclureEtat(int32_t AEtat) override {
    if (AEtat >= 0 && AEtat < 32) Etats &= ~(1u << AEtat);
    return false;
  }
  int32_t GetGenre() override { return 0; }
  bool RejeuCommandesEnCours() override { return false; }
  bool GetDrapeauEntete0() override { return false; }
  bool GetDrapeauEntete1() override { return false; }
  void SetDrapeauEntete0(bool) override {}
  void SetDrapeauEntete1(bool) override {}

  bool EtatInclus(int32_t AEtat) const { return EtatNetBaseDans(Etats, AEtat); }

  uint32_t Etats = 0;
  uint8_t Options = 0;
  TypeVersion Version;
};

}  // namespace ql::tests
