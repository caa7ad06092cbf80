/*
 * Keeps the beep routine in a function-local static, built on first use; while it is empty,
 * BipRefus falls back to QApplication::beep.
 */
#include "gui/base/BipSonore.h"

#include <QApplication>
#include <utility>

namespace ql {

namespace {

TRoutineBip& RoutineBip() {
  static TRoutineBip routine;
  return routine;
}

}  // namespace

void BipRefus() {
  if (RoutineBip()) {
    RoutineBip()();
  } else {
    QApplication::beep();
  }
}

TRoutineBip DefinirRoutineBip(TRoutineBip ARoutine) { return std::exchange(RoutineBip(), std::move(ARoutine)); }

}  // namespace ql
