/*
 * Sets up the one Qt application that the GUI tests share, and gives them the expected screen
 * density and a pixel reader. Registration happens during static initialisation; GoogleTest then
 * calls SetUp before the first test and TearDown after the last. The environment variables must be
 * set before the QApplication is built, since Qt reads them while starting, and the canvas and
 * icon font are installed once it exists.
 */
#include "tests/gui/EnvironnementGui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <cstdlib>
#include <memory>

#include "framework/base/Format.h"
#include "framework/dessin/Canvas.h"
#include "gui/base/ConversionsQt.h"
#include "gui/dessin/CanvasQt.h"
#include "gui/dessin/PoliceTabula.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test {

namespace {

class TEnvironnementGui : public ::testing::Environment {
 public:
  void SetUp() override {
    // The last argument 0 keeps a value already in the environment; the 1 in the calls below
    // replaces it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    const std::string polices = (DossierFixtures() / "gui" / "fonts.conf").string();
    setenv("FONTCONFIG_FILE", polices.c_str(), 1);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    TFormatSettings& format = FormatSettingsGlobales();
    format.DecimalSeparator = u',';
    format.DateSeparator = u'/';
    format.TimeSeparator = u':';
    FApplication = std::make_unique<QApplication>(FArgc, FArgv);
    InstallerCanvasMesureQt();
    ASSERT_TRUE(EnregistrerPoliceTabula());
  }

  void TearDown() override {
    // Undone in the reverse order of SetUp, so that the measuring canvas is gone before the
    // application.
    InstallerCanvasMesure(nullptr);
    FApplication.reset();
  }

 private:
  // QApplication keeps references to argc and argv, so they must outlive it: as members declared
  // before FApplication, they are destroyed after it.
  int FArgc = 1;
  char FNom[10] = "tests_gui";
  char* FArgv[2] = {FNom, nullptr};
  std::unique_ptr<QApplication> FApplication;
};

// GoogleTest owns the environment and deletes it, so nothing here may. The variable exists to have
// its initialiser run.
[[maybe_unused]] ::testing::Environment* const kEnvironnementGui =
    ::testing::AddGlobalTestEnvironment(new TEnvironnementGui);

}  // namespace

int32_t DpiAttendu() {
  const char* valeur = std::getenv("QL_DPI_ATTENDU");
  // A text that is not a number gives 0, which makes the density test fail instead of falling back
  // to 96.
  return valeur ? std::atoi(valeur) : 96;
}

TColor PixelEn(const QImage& AImage, int32_t X, int32_t Y) { return CouleurDepuisQt(AImage.pixelColor(X, Y)); }

}  // namespace ql::test
