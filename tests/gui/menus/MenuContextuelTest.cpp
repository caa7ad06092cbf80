// What a user sees of a context menu: opened on a right click, its entries
// sorted by group and rank with a separator between groups, those of hidden
// commands or of commands under a disabled one left out, the picture of a
// disabled command in place of its own; clicking an entry runs its command.
#include "gui/menus/MenuContextuel.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QTest>
#include <QTimer>

#include "gui/base/ConversionsQt.h"
#include "tests/gui/EnvironnementGui.h"

namespace ql::test_MenuContextuel {
namespace {

// The menu opened as a user opens it: what it shows is read while it is
// open, then it is closed.
struct TMenuVu {
  // Stays false if the reading never ran, so a menu that did not open fails the check on it.
  bool Visible = false;
  std::vector<String> Textes;  // "-" for a separator
  // Kept beside the captions because a hidden entry is still in the menu's list.
  std::vector<bool> Visibles;
  std::vector<TQLMenuItem*> Items;
};

// Popup returns once the menu is closed, so the reading has to be queued before the call and run
// by the event loop while the menu is open. The lambda may fill vu by reference because vu
// outlives that call.
TMenuVu OuvrirEtLire(TQLPopupMenu& AMenu) {
  TMenuVu vu;
  // With the menu as context, the timer is dropped if the menu is destroyed first.
  QTimer::singleShot(0, &AMenu, [&] {
    vu.Visible = AMenu.isVisible();
    for (TQLMenuItem* item : AMenu.Items()) {
      vu.Textes.push_back(item->isSeparator() ? String(u"-") : DepuisQString(item->text()));
      vu.Visibles.push_back(item->isVisible());
      vu.Items.push_back(item);
    }
    // Without this the menu would stay open and the test would wait in Popup.
    AMenu.close();
  });
  AMenu.Popup(40, 40);
  return vu;
}

// Source commands as a screen keeps them.
TQLMenuItem* Commande(QObject* AProprietaire, const char16_t* ATexte) {
  // Sub-items are created with a null owner and then handed to their parent through Ajouter.
  auto* item = new TQLMenuItem(AProprietaire);
  item->setText(VersQString(ATexte));
  return item;
}

// A single colour, so that one pixel at the centre is enough to tell which picture an entry shows.
QIcon IconeUnie(QRgb ACouleur) {
  QPixmap pixmap(16, 16);
  pixmap.fill(QColor(ACouleur));
  return QIcon(pixmap);
}

TEST(TMenuContextuel, EntriesAreSortedByGroupThenRankWithASeparatorBetweenGroups) {
  // Declared before the menu and the model, hence destroyed after them: the commands it owns
  // outlive both.
  QObject ecran;
  TQLPopupMenu menu;
  const TObjetPossede<TMenuContextuel> modele = CreerPossede<TMenuContextuel>(&menu);
  // Added out of order on purpose: group 2 comes first, and in group 1 rank 5 comes before rank 3.
  modele->AjouterElement(Commande(&ecran, u"Supprimer"), 2, 0);
  modele->AjouterElement(Commande(&ecran, u"Copier"), 1, 5);
  modele->AjouterElement(Commande(&ecran, u"Ouvrir"), 1, 3);
  const TMenuVu vu = OuvrirEtLire(menu);
  EXPECT_TRUE(vu.Visible);
  EXPECT_EQ(vu.Textes, (std::vector<String>{u"Ouvrir", u"Copier", u"-", u"Supprimer"}));

  // Entries without rank keep their order of addition, whatever their
  // captions; the menu is built again at each opening.
  TQLPopupMenu autre;
  const TObjetPossede<TMenuContextuel> sansRang = CreerPossede<TMenuContextuel>(&autre);
  for (const char16_t* texte : {u"Zoom", u"Archiver", u"Modifier"}) sansRang->AjouterElement(Commande(&ecran, texte), 1);
  EXPECT_EQ(OuvrirEtLire(autre).Textes, (std::vector<String>{u"Zoom", u"Archiver", u"Modifier"}));
  // A second opening gives the same three entries, so building again replaces the earlier ones
  // instead of adding to them.
  EXPECT_EQ(OuvrirEtLire(autre).Textes, (std::vector<String>{u"Zoom", u"Archiver", u"Modifier"}));
  // Equal groups and ranks: the captions, without case.
  TQLPopupMenu parLegende;
  const TObjetPossede<TMenuContextuel> memeRang = CreerPossede<TMenuContextuel>(&parLegende);
  // A comparison of character codes would put "beta" last, since lower case letters come after the
  // capitals.
  for (const char16_t* texte : {u"beta", u"Alpha", u"Gamma"}) memeRang->AjouterElement(Commande(&ecran, texte), 1, 4);
  EXPECT_EQ(OuvrirEtLire(parLegende).Textes, (std::vector<String>{u"Alpha", u"beta", u"Gamma"}));
}

TEST(TMenuContextuel, HiddenCommandsAndCommandsUnderADisabledOneAreHidden) {
  QObject ecran;
  TQLMenuItem* cachee = Commande(&ecran, u"Cachée");
  cachee->setVisible(false);
  TQLMenuItem* parent = Commande(&ecran, u"Parent");
  TQLMenuItem* sousParentInactif = Commande(nullptr, u"Sous inactif");
  parent->Ajouter(sousParentInactif);
  // The sub-item itself is not disabled; its parent's state is what must hide it.
  parent->setEnabled(false);
  TQLMenuItem* visible = Commande(&ecran, u"Visible");
  TQLPopupMenu menu;
  const TObjetPossede<TMenuContextuel> modele = CreerPossede<TMenuContextuel>(&menu);
  modele->AjouterElement(cachee, 1);
  modele->AjouterElement(sousParentInactif, 1);
  modele->AjouterElement(visible, 1);
  const TMenuVu vu = OuvrirEtLire(menu);
  // The three entries are built, hidden ones included; what differs is their visibility.
  EXPECT_EQ(vu.Textes, (std::vector<String>{u"Cachée", u"Sous inactif", u"Visible"}));
  EXPECT_EQ(vu.Visibles, (std::vector<bool>{false, false, true}));
}

TEST(TMenuContextuel, ADisabledEntryShowsItsDisabledImageAndOneWithoutImageShowsNone) {
  QObject ecran;
  auto images = std::make_shared<TListeImagesMenu>();
  // Picture 7 is red and the others blue, so the colour tells the disabled picture from an entry's
  // own.
  for (int i = 0; i < 8; ++i) images->Images.push_back(IconeUnie(i == 7 ? 0xFFFF0000 : 0xFF0000FF));
  TQLMenuItem* desactivee = Commande(&ecran, u"Désactivée");
  desactivee->SetImageIndex(2);
  desactivee->setEnabled(false);
  TQLMenuItem* sansImage = Commande(&ecran, u"Sans image");
  sansImage->setEnabled(false);
  TQLMenuItem* active = Commande(&ecran, u"Active");
  active->SetImageIndex(3);
  TQLPopupMenu menu;
  const TObjetPossede<TMenuContextuel> modele = CreerPossede<TMenuContextuel>(&menu);
  modele->Elements().FImageList = images;
  // The three entries get the same disabled picture, so the differences in the result come from
  // their state and their own index.
  modele->AjouterElement(desactivee, 1)->FImageEna = 7;
  modele->AjouterElement(sansImage, 1)->FImageEna = 7;
  modele->AjouterElement(active, 1)->FImageEna = 7;
  TMenuVu vu;
  std::vector<int32_t> indices;
  std::vector<TColor> couleurs;
  // OuvrirEtLire does not collect pictures, so the same queued reading is done here for the index
  // and the icon.
  QTimer::singleShot(0, &menu, [&] {
    for (TQLMenuItem* item : menu.Items()) {
      indices.push_back(item->ImageIndex());
      const QImage icone = item->icon().pixmap(16, 16).toImage();
      // An entry without a picture gives a null image, which has no pixel to read; clNone stands
      // for it.
      couleurs.push_back(icone.isNull() ? clNone : test::PixelEn(icone, 8, 8));
    }
    menu.close();
  });
  menu.Popup(10, 10);
  // Disabled, 2 becomes 7; without a picture the index stays -1 although FImageEna is 7; enabled,
  // 3 is kept.
  EXPECT_EQ(indices, (std::vector<int32_t>{7, -1, 3}));
  EXPECT_EQ(couleurs, (std::vector<TColor>{CouleurRgb(0xFF, 0, 0), clNone, CouleurRgb(0, 0, 0xFF)}));
  // The menu shares the list given to the model, the same object and not a copy.
  EXPECT_EQ(menu.Images, images);
}

TEST(TMenuContextuel, BuiltEntriesRunTheirCommandsAndCopyTheirSubItems) {
  QObject ecran;
  int clics = 0;
  TObject* expediteur = nullptr;
  TQLMenuItem* exporter = Commande(&ecran, u"Exporter");
  exporter->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
  exporter->Tag = 42;
  exporter->OnClick = [&](TObject* ASender) {
    ++clics;
    expediteur = ASender;
  };
  TQLMenuItem* sousMenu = Commande(&ecran, u"Envoyer vers");
  // This sub-menu has its own pictures, so index 0 of its entry refers to this list and its green
  // icon.
  sousMenu->SubMenuImages = std::make_unique<TListeImagesMenu>();
  sousMenu->SubMenuImages->Images.push_back(IconeUnie(0xFF00FF00));
  TQLMenuItem* courriel = Commande(nullptr, u"Courriel");
  courriel->SetImageIndex(0);
  sousMenu->Ajouter(courriel);

  TQLPopupMenu menu;
  const TObjetPossede<TMenuContextuel> modele = CreerPossede<TMenuContextuel>(&menu);
  TObject* avant = nullptr;
  TObject* apres = nullptr;
  modele->OnAvantConstruction = [&](TObject* ASender) { avant = ASender; };
  modele->OnApresConstruction = [&](TObject* ASender) { apres = ASender; };
  // A caption set on the entry takes the place of the command's text; the shortcut and Tag still
  // come from the command.
  modele->AjouterElement(exporter, 1)->FCaption = u"Exporter la liste";
  modele->AjouterElement(sousMenu, 1);
  const TMenuVu vu = OuvrirEtLire(menu);
  // The two events have different senders: the model before the build, the menu after it.
  EXPECT_EQ(avant, modele.get());
  EXPECT_EQ(apres, static_cast<TObject*>(&menu));
  ASSERT_EQ(vu.Items.size(), 2u);
  // Read after the menu has closed: the built entries stay in place and can still be triggered.
  TQLMenuItem* construit = menu.Items()[0];
  EXPECT_EQ(construit->text(), QStringLiteral("Exporter la liste"));
  EXPECT_EQ(construit->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
  EXPECT_EQ(construit->Tag, 42);
  construit->trigger();
  EXPECT_EQ(clics, 1);
  // The command's handler runs, but it receives the built entry as sender, not the source command;
  // a handler that compares its sender must allow for this.
  EXPECT_EQ(expediteur, static_cast<TObject*>(construit));
  const TQLMenuItem* envoyer = menu.Items()[1];
  ASSERT_EQ(envoyer->Items().size(), 1u);
  // The sub-item is a new object, so the source command keeps its own.
  EXPECT_NE(envoyer->Items()[0], courriel);
  EXPECT_EQ(envoyer->Items()[0]->text(), QStringLiteral("Courriel"));
  ASSERT_NE(envoyer->SubMenuImages, nullptr);
  // The picture list is copied too, and the green pixel below shows that the copied sub-item finds
  // its icon.
  EXPECT_NE(envoyer->SubMenuImages.get(), sousMenu->SubMenuImages.get());
  EXPECT_EQ(test::PixelEn(envoyer->Items()[0]->icon().pixmap(16, 16).toImage(), 8, 8), CouleurRgb(0, 0xFF, 0));
}

}  // namespace
}  // namespace ql::test_MenuContextuel
