/*
 * Checks that the global toast factory starts null, returns the very object it was given, and is
 * null again once finalised.
 */
#include "gui/controles/I_Toast.h"

#include <gtest/gtest.h>

#include "framework/objets/ObjetInterfacable.h"

namespace ql::test_I_Toast {
namespace {

class TInstanciateurEssai : public TImplemente<TObjetInterfacable, IInstanciateurToast> {
  QL_CLASSE(TInstanciateurEssai, TObjetInterfacable)

 public:
  TInstanciateurEssai() : TImplemente(true) {}
  IPtr<IToast> Creer(QWidget*) override { return nullptr; }
};

TEST(I_Toast, TheGlobalFactoryIsNilBeforeItIsSetAndAfterTheUnitsFinalisation) {
  EXPECT_EQ(InstanciateurToast(), nullptr);
  const IPtr<IInstanciateurToast> instanciateur = Creer<TInstanciateurEssai>();
  DefinirInstanciateurToast(instanciateur);
  EXPECT_EQ(InstanciateurToast(), instanciateur);
  // Clearing the global also lets the test run twice in one process, since it begins by expecting
  // null.
  FinaliserToast();
  EXPECT_EQ(InstanciateurToast(), nullptr);
}

}  // namespace
}  // namespace ql::test_I_Toast
