/*
 * Checks the application-wide cursor, the list of monitors and the system metrics scaled to a
 * given density. Cursors are looked up by number, and one of them can be laid over the whole
 * application through Qt's override cursor. Both the number table and that override outlive a
 * test, so the cursor test puts them back before it ends.
 */
#include "gui/controles/EcranQL.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QStyleHints>

#include "tests/gui/EnvironnementGui.h"

namespace ql::test_EcranQL {
namespace {

TEST(EcranQL, TheNumberedCursorsAndTheScreensCursorForTheWholeApplication) {
  struct TCas {
    TCursor Numero;
    Qt::CursorShape Forme;
  };
  // The last row uses a number nobody has registered: it falls back to the arrow instead of
  // failing.
  const TCas cas[] = {{crDefault, Qt::ArrowCursor},    {crArrow, Qt::ArrowCursor},      {crIBeam, Qt::IBeamCursor},
                      {crHourGlass, Qt::WaitCursor},   {crHandPoint, Qt::PointingHandCursor},
                      {crSizeWE, Qt::SizeHorCursor},   {crSizeNS, Qt::SizeVerCursor},   {crNo, Qt::ForbiddenCursor},
                      {crSize, Qt::SizeAllCursor},     {1234, Qt::ArrowCursor}};
  for (const TCas& c : cas) EXPECT_EQ(CurseurNumero(c.Numero).shape(), c.Forme) << c.Numero;
  DefinirCurseurNumero(1, QCursor(Qt::OpenHandCursor));
  EXPECT_EQ(CurseurNumero(1).shape(), Qt::OpenHandCursor);

  // The test must start with no cursor laid over the application, or the null checks would mean
  // nothing.
  ASSERT_EQ(GetCurseurEcran(), crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  SetCurseurEcran(crHourGlass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // The second cursor has to replace the first, not stack on it: Qt keeps overrides in a stack,
  // and a single return to crDefault must leave it empty.
  SetCurseurEcran(1);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::OpenHandCursor);
  SetCurseurEcran(crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(GetCurseurEcran(), crDefault);
  // Once withdrawn, number 1 behaves like an unknown one again.
  RetirerCurseurNumero(1);
  EXPECT_EQ(CurseurNumero(1).shape(), Qt::ArrowCursor);
}

TEST(EcranQL, MonitorsAndMetricsAtTheAskedDpi) {
  const std::vector<TMoniteur> moniteurs = Moniteurs();
  ASSERT_FALSE(moniteurs.empty());
  EXPECT_TRUE(moniteurs.front().Principal);
  EXPECT_EQ(moniteurs.front().PixelsParPouce, test::DpiAttendu());
  EXPECT_TRUE(moniteurs.front().Bornes.contains(moniteurs.front().ZoneTravail));

  const int32_t barre = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_EQ(MetriqueSystemePourDpi(SM_CXVSCROLL, test::DpiAttendu()), barre);
  // The density asked for counts, not the screen's: twice the dpi gives twice the scroll bar, and
  // a 32-pixel cursor at 96 becomes 48 at 144.
  EXPECT_EQ(MetriqueSystemePourDpi(SM_CYHSCROLL, 2 * test::DpiAttendu()), 2 * barre);
  EXPECT_EQ(MetriqueSystemePourDpi(SM_CXCURSOR, 96), 32);
  EXPECT_EQ(MetriqueSystemePourDpi(SM_CYCURSOR, 144), 48);
  EXPECT_GT(MetriqueSystemePourDpi(SM_CXMENUCHECK, 96), 0);
  EXPECT_EQ(MetriqueSystemePourDpi(SM_CXDOUBLECLK, test::DpiAttendu()),
            QGuiApplication::styleHints()->mouseDoubleClickDistance());
  // An unknown metric gives 0 rather than an error.
  EXPECT_EQ(MetriqueSystemePourDpi(9999, 96), 0);
  EXPECT_EQ(DelaiDoubleClic(), QGuiApplication::styleHints()->mouseDoubleClickInterval());
  EXPECT_GT(DelaiDoubleClic(), 0);
}

}  // namespace
}  // namespace ql::test_EcranQL
