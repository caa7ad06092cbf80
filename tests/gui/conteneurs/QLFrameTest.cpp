// What a user sees of frames: scroll bars exactly when the content is
// larger than the frame, content that scrolls with them, one post-resize
// event after quick resizes; a skinned frame parented later takes the skin
// of the panel it lands in.
#include "gui/conteneurs/QLFrame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <vector>

#include "gui/boucle/MinuteriesNumerotees.h"
#include "gui/conteneurs/QLSkinFrame.h"
#include "gui/conteneurs/QLSkinPanel.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLFrame {
namespace {

// Builds frames inside plain windows or skinned panels, changes their size, content or parent, and
// reads back what followed. Scroll bar changes are read after the pending events have been
// processed. The post-resize event depends on timers, so that test advances a manual clock and
// runs the due timers itself. The skin tests follow the skin data from a panel to a frame parented
// into it, and from the creating call to the hook that ends construction.
TEST(QLFrame, ScrollBarsShowExactlyWhenTheContentIsLargerAndScrollIt) {
  QWidget fiche;
  fiche.resize(400, 400);
  auto* frame = new TQLFrame(&fiche);
  frame->setGeometry(0, 0, 200, 150);
  auto* contenu = new QWidget(frame);
  // The content ends at 10 + 190 = 200 and 10 + 140 = 150, exactly on the frame's edges, which
  // must not bring up a bar.
  contenu->setGeometry(10, 10, 190, 140);
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame->HorzScrollBar()->isVisible()) << "200 wide, content to 200";
  EXPECT_FALSE(frame->VertScrollBar()->isVisible());

  // One pixel wider than the frame: only the horizontal bar.
  contenu->resize(191, 140);
  QCoreApplication::processEvents();
  // The range is the right edge of the content, its offset included: 10 + 191 = 201.
  EXPECT_EQ(frame->PorteeHorizontale(), 201);
  EXPECT_TRUE(frame->HorzScrollBar()->isVisible());
  // The content still ends at 150, the full height of the frame. The strip covered by the
  // horizontal bar is not deducted, otherwise one bar would bring up the other.
  EXPECT_FALSE(frame->VertScrollBar()->isVisible());
  EXPECT_EQ(frame->HorzScrollBar()->geometry().bottom(), 149);

  contenu->resize(191, 300);
  QCoreApplication::processEvents();
  ASSERT_TRUE(frame->VertScrollBar()->isVisible());
  frame->VertScrollBar()->setValue(50);
  EXPECT_EQ(contenu->y(), 10 - 50);
  // Scrolled by 50, the content lies at -40 and ends at 260; adding the 50 back gives 310, so the
  // range does not shrink while scrolling.
  EXPECT_EQ(frame->PorteeVerticale(), 310) << "the scrolled part counts";

  // The frame grows past its content: both bars go, the content comes back.
  frame->resize(300, 400);
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame->HorzScrollBar()->isVisible());
  EXPECT_FALSE(frame->VertScrollBar()->isVisible());
  EXPECT_EQ(contenu->pos(), QPoint(10, 10));

  // Without auto scroll no bar appears, although the content reaches 201 in a frame 100 wide.
  frame->SetAutoScroll(false);
  frame->resize(100, 100);
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame->HorzScrollBar()->isVisible());
}

TEST(QLFrame, QuickResizesFirePostResizeOnceAndTheCaptionIsDrawn) {
  QWidget fiche;
  fiche.resize(300, 300);
  auto* frame = new TQLFrame(&fiche);
  const auto horloge = Creer<test::THorlogeManuelle>();
  frame->DefinirHorlogeMinuteries(horloge);
  frame->SetColor(clWhite);
  frame->SetShowCaption(u"Aucune donnée");
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  int apres = 0;
  // Counts only events sent by the frame itself, so a wrong sender would leave the count at 0.
  frame->OnPostResize = [&](QWidget* ASender) { apres += ASender == frame; };
  // Four different sizes, 150 to 153 wide, with the clock standing still between them: they must
  // merge into one event.
  for (int i = 0; i < 4; ++i) frame->resize(150 + i, 100);
  horloge->Maintenant += 5;
  ASSERT_NE(frame->Minuteries(), nullptr);
  frame->Minuteries()->ExecuterEchues();
  EXPECT_EQ(apres, 1);

  const QImage image = frame->grab().toImage();
  const TRect legende = frame->RectLegende();
  // An empty rectangle would make the loops below count nothing, so the test stops here with a
  // clearer failure.
  ASSERT_GT(legende.Right, legende.Left);
  int encre = 0;
  for (int x = legende.Left; x < legende.Right; ++x) {
    for (int y = legende.Top; y < legende.Bottom; ++y) encre += test::PixelEn(image, x, y) != clWhite;
  }
  EXPECT_GT(encre, 20);
}

TEST(QLSkinFrame, ParentedAtRunTimeIntoAnInitialisedPanelItTakesItsSkinDataOnce) {
  TQLSkinData skin;
  TQLSkinPanel panneau;
  panneau.Skinnable().SetQLSkinData(&skin);
  // Made without a parent; the last setParent below hands it to the panel, which deletes it.
  auto* frame = TQLSkinFrame::Create(nullptr);
  EXPECT_TRUE(frame->objectName().isEmpty());
  std::vector<TQLSkinData*> recues;
  frame->OnPostInitSkinData = [&](TQLSkinData* ASkin) { recues.push_back(ASkin); };
  frame->setParent(&panneau);
  // Leaving and coming back must not announce the same skin data a second time: recues keeps a
  // single entry.
  frame->setParent(nullptr);
  frame->setParent(&panneau);
  EXPECT_EQ(frame->Skinnable().GetQLSkinData(), &skin);
  EXPECT_EQ(recues, std::vector<TQLSkinData*>({&skin}));
}

// A page whose construction ends in ApresCreationFrame, given its skin data
// before.
class TPageEssai : public TQLSkinFrame {
 public:
  using TQLSkinFrame::TQLSkinFrame;
  TQLSkinData* SkinVueALaFin = nullptr;
  int Fins = 0;

 protected:
  // A virtual call from the base constructor would not reach this override, so a count of 1 shows
  // that the hook runs on the finished page.
  void ApresCreationFrame() override {
    ++Fins;
    SkinVueALaFin = Skinnable().GetQLSkinData();
  }
};

TEST(QLSkinFrame, CreateAvecSkinDataGivesTheSkinBeforeTheEndOfConstruction) {
  TQLSkinData skin;
  QWidget fiche;
  auto* page = TQLSkinFrame::CreateAvecSkinData<TPageEssai>(&fiche, &skin);
  EXPECT_EQ(page->Fins, 1);
  EXPECT_EQ(page->SkinVueALaFin, &skin);
  int montres = 0;
  page->OnShowingChanged = [&] { ++montres; };
  fiche.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fiche));
  fiche.hide();
  // One notification for the show and one for the hide.
  EXPECT_EQ(montres, 2);
}

}  // namespace
}  // namespace ql::test_QLFrame
