// The offscreen Qt application of the GUI benches, with the fonts of the GUI
// tests and the measuring canvas, made once and kept to the end of the
// process, so that a bench measures the same faces as the tests.
#pragma once

#include <QApplication>
#include <cstdlib>
#include <string>

#include "gui/dessin/CanvasQt.h"

namespace ql::bench {

// ANom: the program's name Qt is given (a literal, kept for the process).
inline void PreparerApplicationQt(const char* ANom) {
  static QApplication* application = nullptr;
  if (application != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  const std::string polices = std::string(QL_DOSSIER_SOURCES) + "/tests/fixtures/gui/fonts.conf";
  setenv("FONTCONFIG_FILE", polices.c_str(), 1);
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(ANom), nullptr};
  application = new QApplication(argc, argv);
  InstallerCanvasMesureQt();
}

}  // namespace ql::bench
