// A context menu built afresh each time it opens, from a model: entries
// that refer to menu items kept elsewhere (on a screen), each with a group
// and a rank, sorted by group, then rank, then caption, a separator between
// two groups. The skinned list gives its context menu such a model and the
// screens add their commands to it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/boucle/JetonVie.h"
#include "framework/objets/ObjetInterfacable.h"
#include "gui/menus/QLPopupMenu.h"

namespace ql {

class TMenuContextuelItem {
 public:
  // The source item, not owned: it must outlive the model.
  TQLMenuItem* FMenuItem = nullptr;
  uint32_t FGroupe = 0;
  // Empty: the source item's caption.
  String FCaption;
  // -1: the source item's image.
  int32_t FImageInd = -1;
  // The image shown while the source item is disabled.
  int32_t FImageEna = -1;
  uint32_t FRang = 0;
  // Sub-entries (owned); the console leaves them empty.
  std::vector<std::unique_ptr<TMenuContextuelItem>> FListeSousMenusAssocies;

  // The caption shown: FCaption, else the source item's.
  [[nodiscard]] String LegendeAffichee() const;
};

class TListeMenuContextuelItem {
 public:
  // The image list the popup takes when it has none (may be nil).
  std::shared_ptr<TListeImagesMenu> FImageList;

  TMenuContextuelItem* Ajouter(TQLMenuItem* AMenuItem, uint32_t AGroupe, uint32_t ARang, const String& ACaption,
                               int32_t AImageInd, int32_t AImageEna);
  [[nodiscard]] TMenuContextuelItem* GetElements(int32_t AIndex) const;
  [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(FElements.size()); }
  // Sorts by group, rank, then caption without case in the user's locale;
  // equal entries keep their order.
  void Trier();

 private:
  std::vector<std::unique_ptr<TMenuContextuelItem>> FElements;
};

class TMenuContextuel : public TObjetInterfacable {
 public:
  // Takes over the menu's OnInitBeforePopup with its building; the menu is
  // not owned and must outlive the model.
  explicit TMenuContextuel(TQLPopupMenu* AMenu);
  ~TMenuContextuel() override;

  // Sender: the model, before the items are built; the popup, after.
  TNotifyEvent OnAvantConstruction;
  TNotifyEvent OnApresConstruction;

  // An entry for an existing menu item; rank 0 becomes the number of
  // entries already there, so entries without rank keep their order.
  TMenuContextuelItem* AjouterElement(TQLMenuItem* AMenuItem, uint32_t AGroupe, uint32_t ARang = 0);
  [[nodiscard]] TListeMenuContextuelItem& Elements() { return FElements; }
  [[nodiscard]] TQLPopupMenu* Menu() const { return FMenu; }

  // Builds the popup's items from the entries (run at each opening).
  void Construire();

 protected:
  // Caption, click handler, visibility (EstVisibleDansMenu), enabled state,
  // shortcut, image number, tag and the sub-items' image list, then each
  // sub-item, recursively.
  virtual void CopierMenuItem(const TQLMenuItem& ASource, TQLMenuItem& ADestination);
  // Visible, and every item above it visible and enabled.
  [[nodiscard]] virtual bool EstVisibleDansMenu(const TQLMenuItem& AItem);
  // A new item owned by AProprietaire.
  [[nodiscard]] virtual TQLMenuItem* CreerMenuItem(QObject* AProprietaire);

 private:
  void CopierMenuItemProfondeur(const TQLMenuItem& ASource, TQLMenuItem& ADestination, int32_t AProfondeur);

  TQLPopupMenu* FMenu;
  TListeMenuContextuelItem FElements;
  TJetonVie FJeton;
};

}  // namespace ql
