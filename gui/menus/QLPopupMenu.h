// The console's right-click menus over QMenu: TQLPopupMenu tells its owner
// just before it opens and after it closes (also when showing it raises),
// keeps the pictures of its items and its list of item images; its items
// are TQLMenuItem, actions that carry the system's menu-item state (a click
// handler, an image number in the menu's image list, a tag, sub-items with
// an image list of their own). The HTML table of a menu for the developers'
// control inspector, and the bitmap of a glyph for a menu item.
// Main thread only.
#pragma once

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/dessin/QLTabulaFontCombinaisons.h"
#include "gui/dessin/Bitmap.h"

namespace ql {

// The pictures a menu's items name by number.
struct TListeImagesMenu {
  std::vector<QIcon> Images;
  // The picture of a number; a null icon outside the list.
  [[nodiscard]] QIcon Image(int32_t AIndex) const;
};

class TQLPopupMenu;

// A menu item: its caption, visibility, enabled state and shortcut are the
// action's; a click fires OnClick with the item as sender.
class TQLMenuItem : public QAction, public TObject {
 public:
  explicit TQLMenuItem(QObject* AProprietaire = nullptr);
  ~TQLMenuItem() override;

  TNotifyEvent OnClick;
  // The image number in the menu's image list (-1: none).
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t AIndex) { FImageIndex = AIndex; }
  int64_t Tag = 0;
  // The image list of the sub-items, owned (nil: the menu's).
  std::unique_ptr<TListeImagesMenu> SubMenuImages;

  // The sub-items, in order; AItem is owned by this item from now on.
  void Ajouter(TQLMenuItem* AItem);
  [[nodiscard]] const std::vector<TQLMenuItem*>& Items() const { return FItems; }
  // The item above this one; nil at the top of a menu.
  [[nodiscard]] TQLMenuItem* Parent() const { return FParent; }
  // The menu showing the sub-items (nil while there are none).
  [[nodiscard]] TQLPopupMenu* SousMenu() const { return FSousMenu.get(); }

  // Sets the icons of the sub-items (and theirs) from their image numbers,
  // in SubMenuImages when set, else in AImages.
  void AppliquerImagesSousItems(const TListeImagesMenu* AImages);

 private:
  int32_t FImageIndex = -1;
  TQLMenuItem* FParent = nullptr;
  std::vector<TQLMenuItem*> FItems;
  std::unique_ptr<TQLPopupMenu> FSousMenu;
};

class TQLPopupMenu : public QMenu, public TObject {
 public:
  explicit TQLPopupMenu(QWidget* AParent = nullptr);
  ~TQLPopupMenu() override;

  // Fired with the menu as sender: just before it opens, after it closed.
  TNotifyEvent OnInitBeforePopup;
  TNotifyEvent OnPopupClosed;
  // Items drawn by the skin (kept for the callers; Qt's style draws them).
  bool OwnerDraw = true;
  // The image list of the items (nil: none).
  std::shared_ptr<TListeImagesMenu> Images;
  // The pictures made for its items, freed with the menu.
  std::vector<std::unique_ptr<TBitmap>> Bitmaps;

  // The top-level items, in order.
  [[nodiscard]] std::vector<TQLMenuItem*> Items() const;
  // Adds an item, owned by the menu.
  void Ajouter(TQLMenuItem* AItem);
  // Removes and frees every item.
  void Vider();

  // OnInitBeforePopup, the menu shown at the screen point (X, Y) until it
  // closes, then DoPopupClosed, also when showing it raised.
  void Popup(int32_t X, int32_t Y);

 protected:
  // Calls OnPopupClosed.
  virtual void DoPopupClosed();
  // Shows the menu and returns once it closed.
  virtual void MontrerMenu(const QPoint& APoint);
};

// The HTML table of the menu's items, depth first, for the control
// inspector; "" for a menu without items.
[[nodiscard]] String HtmlDuMenu(const TQLPopupMenu& APopup);

// A square bitmap of the menu check mark's size at the main form's pixels
// per inch, the glyph drawn on the menu colour, not transparent.
[[nodiscard]] std::unique_ptr<TBitmap> CreerBitmapMenuGlyphe(const TypeInfoChar& AInfo);

}  // namespace ql
