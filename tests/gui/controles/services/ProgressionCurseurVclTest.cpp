/*
 * Checks a progress indicator whose whole display is the application's hourglass cursor, then the
 * table of numbered console cursors. Both act on state shared by the process, the screen cursor
 * and the cursor numbers, so each test puts back what it changed.
 */
#include "gui/controles/services/ProgressionCurseurVcl.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "gui/controles/services/CurseursConsole.h"
#include "gui/controles/EcranQL.h"

namespace ql::test_ProgressionCurseurVcl {
namespace {

// The cursor the whole application shows, none when each control shows its own.
Qt::CursorShape FormeApplication() {
  const QCursor* c = QApplication::overrideCursor();
  // Qt::BitmapCursor stands for the absence of an override, so that case cannot be mistaken for
  // Qt::WaitCursor.
  return c != nullptr ? c->shape() : Qt::BitmapCursor;
}

TEST(ProgressionCurseurVcl, ShowingGivesTheHourglassAndHidingTheDefaultCursor) {
  ASSERT_EQ(GetCurseurEcran(), crDefault);
  const IPtr<IProgression> progression = CreerProgressionCurseur();
  // Hiding what was never shown leaves the cursor alone.
  SetCurseurEcran(crHandPoint);
  progression->Masquer();
  EXPECT_EQ(GetCurseurEcran(), crHandPoint);
  SetCurseurEcran(crDefault);

  progression->Afficher();
  EXPECT_TRUE(progression->EstAffichee());
  EXPECT_EQ(GetCurseurEcran(), crHourGlass);
  EXPECT_EQ(FormeApplication(), Qt::WaitCursor);
  // Takes the hourglass away while the indicator still counts as shown, so the next step has to
  // put it back.
  SetCurseurEcran(crDefault);
  progression->Avancer(5);  // shows it again
  EXPECT_EQ(FormeApplication(), Qt::WaitCursor);
  progression->Masquer();
  EXPECT_FALSE(progression->EstAffichee());
  EXPECT_EQ(GetCurseurEcran(), crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Destruction while shown hides it.
  {
    const IPtr<IProgression> autre = CreerProgressionCurseur();
    // The end of the block releases the only reference, and the destructor must take the hourglass
    // down.
    autre->Afficher();
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ProgressionCurseurVcl, StoresValueBoundsAndOptionsWithoutChecking) {
  const IPtr<IProgression> progression = CreerProgressionCurseur();
  progression->SetValeurMin(10);
  progression->SetValeurMax(5);
  progression->SetValeur(-3);
  // Advancing does not add to the value, which stays at -3, and does not bring up the hourglass on
  // an indicator that was never shown.
  progression->Avancer(4);
  progression->SetOptions(TQLPatienceOptions{QLPOInfinie});
  EXPECT_EQ(progression->GetValeur(), -3);
  EXPECT_EQ(progression->GetValeurMin(), 10);
  EXPECT_EQ(progression->GetValeurMax(), 5);
  EXPECT_EQ(progression->GetOptions(), TQLPatienceOptions{QLPOInfinie});
  EXPECT_FALSE(progression->Interruption());
  EXPECT_EQ(progression->GetScreenRect(), TRect{});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(CurseursConsole, TheFortyTwoNumbersResolveAndAMissingResourceLeavesTheDefault) {
  EnregistrerCurseursConsole();
  EXPECT_STREQ(kCurseursConsole.front().Ressource, "CurseurDoubleClic");
  EXPECT_STREQ(kCurseursConsole.back().Ressource, "CurseurSuppression");
  for (const TCurseurConsole& c : kCurseursConsole) {
    // Numbers follow the position in the table from 1: the entry at index 36 has number 37.
    EXPECT_EQ(c.Numero, &c - kCurseursConsole.data() + 1);
    EXPECT_EQ(CurseurNumero(c.Numero).shape(), c.Forme) << c.Ressource;
  }
  // Loaded again with "CurseurSeuil" missing: 37 shows the default cursor.
  EnregistrerCurseursConsole([](const TCurseurConsole& c) -> std::optional<QCursor> {
    if (std::string_view(c.Ressource) == "CurseurSeuil") return std::nullopt;
    return QCursor(c.Forme);
  });
  EXPECT_EQ(CurseurNumero(37).shape(), Qt::ArrowCursor);
  EXPECT_EQ(CurseurNumero(41).shape(), Qt::SizeVerCursor);
  // Frees the numbers again, so later tests in the process do not find them.
  for (const TCurseurConsole& c : kCurseursConsole) RetirerCurseurNumero(c.Numero);
}

}  // namespace
}  // namespace ql::test_ProgressionCurseurVcl
