// Disables the application's other windows while a wait window shows, and
// enables them again afterwards, the one that was active made active again.
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "framework/objets/ObjetInterfacable.h"

namespace ql {

struct IDesactivateurFenetres : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C33A8B64-364F-40F4-AC22-31E21A0477E6}");

  // Disables every visible, enabled top-level form but those that ask to
  // stay enabled (IRequeteFenetreDesactivable).
  virtual void Desactiver() = 0;
  // Enables them again, last first, skipping those destroyed meanwhile, and
  // activates the one that was active; then forgets them.
  virtual void Reactiver() = 0;
};

class TDesactivateurFenetres : public TImplemente<TObjetInterfacable, IDesactivateurFenetres> {
 public:
  TDesactivateurFenetres() : TImplemente(true) {}
  ~TDesactivateurFenetres() override;

  void Desactiver() override;
  void Reactiver() override;

 private:
  std::vector<QPointer<QWidget>> FFenetresDesactivees;
  int32_t FPositionActive = -1;
};

[[nodiscard]] IPtr<IDesactivateurFenetres> CreerDesactivateurFenetres();

}  // namespace ql
