// What a user and the developers' inspector see of a popup menu: its owner
// told before it opens and after it closes, also when showing it fails; the
// menu described as an HTML table; glyph pictures of the menu check size.
#include "gui/menus/QLPopupMenu.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "framework/base/Exception.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/EcranQL.h"
#include "gui/skin/QLJeuxCouleurs.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_QLPopupMenu {
namespace {

// A menu whose showing raises, as a broken item drawing would.
class TMenuQuiLeve : public TQLPopupMenu {
 protected:
  // Raising here replaces only the step that puts the menu on screen, so whatever Popup does
  // around that step still runs and can be observed.
  void MontrerMenu(const QPoint&) override { throw Exception(u"dessin impossible"); }
};

TEST(TQLPopupMenu, TellsItsOwnerBeforeItOpensAndAfterItClosesEvenWhenShowingRaises) {
  TQLPopupMenu menu;
  std::vector<String> evenements;
  menu.OnInitBeforePopup = [&](TObject* ASender) {
    // The handler receives a TObject*, so the menu's address is cast to that base before
    // comparing. A wrong sender is logged as "?" and makes the final list comparison fail.
    evenements.push_back(ASender == static_cast<TObject*>(&menu) ? u"avant" : u"?");
    menu.addAction(QStringLiteral("Ouvrir"));
  };
  menu.OnPopupClosed = [&](TObject* ASender) {
    evenements.push_back(ASender == static_cast<TObject*>(&menu) ? u"apres" : u"?");
  };
  bool ouvert = false;
  // Popup returns only after the menu has closed, so the look at it and its closing are queued
  // beforehand. The zero timer fires while the menu is up; without the close the call would not
  // come back.
  QTimer::singleShot(0, &menu, [&] {
    ouvert = menu.isVisible();
    evenements.push_back(u"ouvert");
    menu.close();
  });
  menu.Popup(30, 50);
  EXPECT_TRUE(ouvert);
  EXPECT_EQ(evenements, (std::vector<String>{u"avant", u"ouvert", u"apres"}));

  TMenuQuiLeve enEchec;
  int fermetures = 0;
  enEchec.OnPopupClosed = [&](TObject*) { ++fermetures; };
  // The exception must reach the caller, and the closing must still be told exactly once.
  EXPECT_THROW(enEchec.Popup(0, 0), Exception);
  EXPECT_EQ(fermetures, 1);
}

// The handler does nothing: its presence is what counts. "Actions", with neither click nor
// sub-items, is described as a bold centred heading, while "Envoyer", also without click but with
// sub-items, is an ordinary row.
TQLMenuItem* Item(const char16_t* ATexte, bool AAvecClic) {
  auto* item = new TQLMenuItem();
  item->setText(VersQString(ATexte));
  if (AAvecClic) item->OnClick = [](TObject*) {};
  return item;
}

TEST(HtmlDuMenu, DescribesEachItemDepthFirstAndNothingForAnEmptyMenu) {
  TQLPopupMenu vide;
  EXPECT_EQ(HtmlDuMenu(vide), u"");

  TQLPopupMenu menu;
  menu.Ajouter(Item(u"Actions", false));
  // The text tests two conversions at once: the "&" disappears from the description and the angle
  // brackets come out as &lt; and &gt;.
  TQLMenuItem* ouvrir = Item(u"&Ouvrir <fiche>", true);
  ouvrir->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  menu.Ajouter(ouvrir);
  TQLMenuItem* separateur = Item(u"-", false);
  separateur->setSeparator(true);
  menu.Ajouter(separateur);
  TQLMenuItem* envoyer = Item(u"Envoyer", false);
  TQLMenuItem* courriel = Item(u"Courriel", true);
  courriel->setEnabled(false);
  envoyer->Ajouter(courriel);
  TQLMenuItem* cache = Item(u"Caché", true);
  // A hidden item is still described, in red, where the disabled one before it is gray.
  cache->setVisible(false);
  envoyer->Ajouter(cache);
  menu.Ajouter(envoyer);

  const String boite = u"border-color: gray; padding-left: 5px; padding-right: 5px;";
  // Sub-items are indented by 20px against 0px at the top level. The third border width is the
  // bottom one: it is 1 only for the last item of a level, here "Envoyer" and "Caché". The
  // shortcut adds a second cell to its row.
  const String attendu =
      u"<table cellpadding=\"0\">"
      u"<tr><td style=\"padding-left: 0px;text-align: center; font-weight: bold;border-top: 1px;\"><div style=\"" +
      boite + u"border-width: 0 1 0 1px;\">Actions</div></td></tr>" +
      u"<tr><td style=\"padding-left: 0px;\"><div style=\"" + boite +
      u"border-width: 0 1 0 1px;\">Ouvrir &lt;fiche&gt;</div></td><td>Ctrl+O</td></tr>" +
      u"<tr><td style=\"padding-left: 0px;text-align: center; font-weight: bold;\"><div style=\"" + boite +
      u"border-width: 0 1 0 1px;\">-----------------</div></td></tr>" +
      u"<tr><td style=\"padding-left: 0px;\"><div style=\"" + boite +
      u"border-width: 0 1 1 1px;\">Envoyer</div></td></tr>" +
      u"<tr><td style=\"padding-left: 20px;color: gray;\"><div style=\"" + boite +
      u"border-width: 0 1 0 1px;\">Courriel</div></td></tr>" +
      u"<tr><td style=\"padding-left: 20px;color: red;\"><div style=\"" + boite +
      u"border-width: 0 1 1 1px;\">Caché</div></td></tr>" + u"</table>";
  EXPECT_EQ(HtmlDuMenu(menu), attendu);
}

TEST(CreerBitmapMenuGlypheDpi, HasTheMenuCheckSizeWithTheGlyphOnTheMenuColour) {
  const std::unique_ptr<TBitmap> bitmap =
      CreerBitmapMenuGlyphe(TypeInfoChar::CreateBasic(0xF107, clBlack, efsNormal, rNormal));
  ASSERT_NE(bitmap, nullptr);
  // The side depends on the screen's DPI, so it is computed for the test's DPI and not written as
  // a number.
  const int32_t cote = MetriqueSystemePourDpi(SM_CXMENUCHECK, test::DpiAttendu());
  EXPECT_GT(cote, 0);
  EXPECT_EQ(bitmap->GetWidth(), cote);
  EXPECT_EQ(bitmap->GetHeight(), cote);
  EXPECT_FALSE(bitmap->GetTransparent());
  // The corner lies outside the glyph and so shows the plain background.
  EXPECT_EQ(bitmap->GetPixel(0, 0), CouleurEnRgb(GetCouleurMenu()));
  int encre = 0;
  for (int32_t y = 0; y < cote; ++y)
    for (int32_t x = 0; x < cote; ++x) encre += bitmap->GetPixel(x, y) != CouleurEnRgb(GetCouleurMenu());
  // Each differing pixel adds 1. A low threshold proves that something was drawn without tying the
  // test to one font rendering.
  EXPECT_GT(encre, 3);
}

}  // namespace
}  // namespace ql::test_QLPopupMenu
