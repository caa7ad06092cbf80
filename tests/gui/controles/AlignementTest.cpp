/*
 * Lays out real Qt widgets and compares their rectangles with values worked out by hand. The first
 * test fills a container from a table and calls the layout once; the second turns the automatic
 * layout on and lets resizes, shows, hides and an added child set it off. The last one holds free
 * children by their anchors while the container grows, then bounds a control's size. Alignments,
 * margins and constraints are put on plain widgets through free functions.
 */
#include "gui/controles/Alignement.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <vector>

namespace ql::test_Alignement {
namespace {

// For the edge alignments one side of Depart survives: the height for top and bottom, the width
// for left and right. The other side is stretched to the room left, so it does not show in
// Attendu.
struct TEnfant {
  TAlign Align;
  QRect Depart;          // its geometry before the layout
  bool AvecMarges = false;
  QMargins Marges = {3, 3, 3, 3};
  bool Cache = false;
  QRect Attendu;         // where the system puts it
};

struct TCas {
  const char* Nom;
  QMargins Padding;
  std::vector<TEnfant> Enfants;
};

// Top and bottom children take their room first, then left and right, then the client gets the
// rest. With padding 5, 6, 7, 8 the room is 188 × 86 at (5, 6); the top child with margins of 3
// lands at (8, 9), 182 wide, and uses 26 of the height. The client then has 188 × 60 at (5, 32),
// and its margins 1, 2, 3, 4 make that (6, 34, 184, 54).
TEST(Alignement, ChildrenOfEachAlignmentLandWhereTheSystemPutsThem) {
  // A 200 × 100 container.
  const TCas cas[] = {
      {"top then bottom then left, right and client",
       {},
       {{alTop, {0, 0, 10, 20}, false, {}, false, {0, 0, 200, 20}},
        {alBottom, {0, 0, 10, 15}, false, {}, false, {0, 85, 200, 15}},
        {alLeft, {0, 0, 30, 10}, false, {}, false, {0, 20, 30, 65}},
        {alRight, {0, 0, 25, 10}, false, {}, false, {175, 20, 25, 65}},
        {alClient, {0, 0, 5, 5}, false, {}, false, {30, 20, 145, 65}}}},
      {"the left one placed before the top one in child order still comes after it",
       {},
       {{alLeft, {0, 0, 30, 10}, false, {}, false, {0, 20, 30, 80}},
        {alTop, {0, 0, 10, 20}, false, {}, false, {0, 0, 200, 20}}}},
      {"two tops stack in child order",
       {},
       {{alTop, {0, 50, 10, 20}, false, {}, false, {0, 0, 200, 20}},
        {alTop, {0, 0, 10, 10}, false, {}, false, {0, 20, 200, 10}}}},
      {"margins and padding",
       {5, 6, 7, 8},
       {{alTop, {0, 0, 10, 20}, true, {3, 3, 3, 3}, false, {8, 9, 182, 20}},
        {alClient, {0, 0, 5, 5}, true, {1, 2, 3, 4}, false, {6, 34, 184, 54}}}},
      {"default margins are 3 and count only when asked",
       {},
       {{alRight, {0, 0, 40, 10}, true, {3, 3, 3, 3}, false, {157, 3, 40, 94}},
        {alRight, {0, 0, 40, 10}, false, {3, 3, 3, 3}, false, {114, 0, 40, 100}}}},
      {"a hidden child takes no room and a free one stays",
       {},
       {{alTop, {0, 0, 10, 20}, false, {}, true, {0, 0, 10, 20}},
        {alNone, {12, 13, 14, 15}, false, {}, false, {12, 13, 14, 15}},
        {alClient, {0, 0, 5, 5}, false, {}, false, {0, 0, 200, 100}}}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    QWidget conteneur;
    conteneur.resize(200, 100);
    SetPadding(&conteneur, c.Padding);
    std::vector<QWidget*> enfants;
    for (const TEnfant& e : c.Enfants) {
      auto* enfant = new QWidget(&conteneur);
      enfant->setGeometry(e.Depart);
      SetAlign(enfant, e.Align);
      SetAlignWithMargins(enfant, e.AvecMarges);
      // Margins of 3 are left unset, so those rows rely on the default: the first right child
      // lands at 200 - 3 - 40 = 157.
      if (e.Marges != QMargins(3, 3, 3, 3)) SetMargins(enfant, e.Marges);
      // The container is not shown, so isVisible() is false for its other children too; the layout
      // has to tell an explicit hide() from a parent not yet shown.
      if (e.Cache) enfant->hide();
      enfants.push_back(enfant);
    }
    AlignerControles(&conteneur);
    for (size_t i = 0; i < enfants.size(); ++i) {
      EXPECT_EQ(enfants[i]->geometry(), c.Enfants[i].Attendu) << "child " << i;
    }
  }
}

TEST(Alignement, AResizeOrAChildShownOrHiddenLaysTheContainerOutAgain) {
  QWidget conteneur;
  conteneur.resize(200, 100);
  auto* haut = new QWidget(&conteneur);
  haut->resize(10, 20);
  SetAlign(haut, alTop);
  auto* client = new QWidget(&conteneur);
  SetAlign(client, alClient);
  ActiverAlignement(&conteneur);
  conteneur.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&conteneur));
  EXPECT_EQ(client->geometry(), QRect(0, 20, 200, 80));
  // The new rectangles are read with no turn of the event loop, so the layout must be done when
  // resize() returns. After hiding, showing or resizing a child, events are run first.
  conteneur.resize(300, 150);
  EXPECT_EQ(haut->geometry(), QRect(0, 0, 300, 20));
  EXPECT_EQ(client->geometry(), QRect(0, 20, 300, 130));
  haut->hide();
  QCoreApplication::processEvents();
  EXPECT_EQ(client->geometry(), QRect(0, 0, 300, 150));
  haut->show();
  // A child added later takes its place too.
  auto* bas = new QWidget(&conteneur);
  bas->resize(10, 30);
  SetAlign(bas, alBottom);
  // Qt does not show a child added to a parent already visible, and a hidden child would get no
  // room.
  bas->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(bas->geometry(), QRect(0, 120, 300, 30));
  EXPECT_EQ(client->geometry(), QRect(0, 20, 300, 100));
  // A top child grown pushes the client down.
  haut->resize(300, 40);
  QCoreApplication::processEvents();
  // The height is shared out as 150 - 40 for the top - 30 for the bottom = 80.
  EXPECT_EQ(client->geometry(), QRect(0, 40, 300, 80));
}

// The children start at (10, 10), 30 × 20, and the container grows by 40 × 20. One anchor on an
// axis keeps the distance to that side, two opposite ones stretch the child (30 + 40 = 70 wide),
// and none moves it by half the growth: 10 + 20 = 30 across, 10 + 10 = 20 down.
TEST(Alignement, AnchoredFreeChildrenKeepTheirDistancesAndConstraintsBoundTheSize) {
  QWidget conteneur;
  conteneur.resize(200, 100);
  struct TCas {
    TAnchors Ancres;
    QRect Attendu;  // after growing by 40 × 20
  };
  const TCas cas[] = {
      {akLeft | akTop, {10, 10, 30, 20}},
      {akRight | akBottom, {50, 30, 30, 20}},
      {akLeft | akRight | akTop, {10, 10, 70, 20}},
      {akTop | akBottom | akLeft, {10, 10, 30, 40}},
      {0, {30, 20, 30, 20}},
  };
  std::vector<QWidget*> enfants;
  for (const TCas& c : cas) {
    auto* enfant = new QWidget(&conteneur);
    enfant->setGeometry(10, 10, 30, 20);
    if (c.Ancres != (akLeft | akTop)) SetAnchors(enfant, c.Ancres);
    enfants.push_back(enfant);
  }
  EXPECT_EQ(GetAnchors(enfants[0]), akLeft | akTop);
  ActiverAlignement(&conteneur);
  // Qt tells a size change to a shown widget only.
  conteneur.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&conteneur));
  // Showing the container must not move anchored children; the distances to keep are those of the
  // 200 × 100 size.
  ASSERT_EQ(enfants[1]->geometry(), QRect(10, 10, 30, 20));
  conteneur.resize(240, 120);
  for (size_t i = 0; i < enfants.size(); ++i) EXPECT_EQ(enfants[i]->geometry(), cas[i].Attendu) << "case " << i;

  QWidget controle;
  // The values are minimum width and height, then maximum width and height; a maximum of 0 sets no
  // limit, so 500 × 500 comes out as 100 × 500.
  SetConstraints(&controle, {50, 20, 100, 0});
  controle.resize(10, 10);
  EXPECT_EQ(controle.size(), QSize(50, 20));
  controle.resize(500, 500);
  EXPECT_EQ(controle.size(), QSize(100, 500));
}

}  // namespace
}  // namespace ql::test_Alignement
