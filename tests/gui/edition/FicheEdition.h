// The edit tests' form: shown and active, holding the edits a test makes
// (sizes designed at 96 dpi, scaled to the run's), one of them focused as a
// user's click would.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <cstdint>

#include "gui/controles/QLDpi.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test {

inline int32_t DpiEdition(int32_t AValeur) { return ConvertirSelonDPI(AValeur, DpiAttendu()); }

class TFicheEdition {
 public:
  TFicheEdition() { Fiche.resize(DpiEdition(400), DpiEdition(120)); }

  // A new edit 150 pixels wide at (20, Y).
  template <class T>
  T* Ajouter(int32_t Y) {
    auto* edit = new T(&Fiche);
    edit->SetBounds(DpiEdition(20), DpiEdition(Y), DpiEdition(150), 0);
    return edit;
  }
  void Montrer(QWidget* AFocus) {
    Fiche.show();
    Fiche.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Fiche));
    AFocus->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(AFocus->hasFocus());
  }

  QWidget Fiche;
};

}  // namespace ql::test
