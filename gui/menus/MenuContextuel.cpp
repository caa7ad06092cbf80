/*
 * Rebuilds a popup's items from a sorted list of entries each time the popup is about to open. The
 * constructor hooks Construire to the popup's opening event; Construire empties the popup, sorts
 * the entries and adds a deep copy of each entry's source item, so the source items stay where
 * they are. Captions and pictures set on the entry are applied over the copy. Two events surround
 * the building, for last changes to the model or to the finished popup.
 */
#include "gui/menus/MenuContextuel.h"

#include <algorithm>

#include "framework/base/Comparaisons.h"
#include "gui/base/ConversionsQt.h"

namespace ql {

String TMenuContextuelItem::LegendeAffichee() const {
  if (!FCaption.empty() || FMenuItem == nullptr) return FCaption;
  return DepuisQString(FMenuItem->text());
}

// --- TListeMenuContextuelItem ---

TMenuContextuelItem* TListeMenuContextuelItem::Ajouter(TQLMenuItem* AMenuItem, uint32_t AGroupe, uint32_t ARang,
                                                       const String& ACaption, int32_t AImageInd, int32_t AImageEna) {
  auto element = std::make_unique<TMenuContextuelItem>();
  element->FMenuItem = AMenuItem;
  element->FGroupe = AGroupe;
  element->FRang = ARang;
  element->FCaption = ACaption;
  element->FImageInd = AImageInd;
  element->FImageEna = AImageEna;
  FElements.push_back(std::move(element));
  // The pointer stays valid when the list grows or is sorted: the vector moves the owning
  // pointers, not the entries themselves.
  return FElements.back().get();
}

TMenuContextuelItem* TListeMenuContextuelItem::GetElements(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FElements[static_cast<size_t>(AIndex)].get();
}

void TListeMenuContextuelItem::Trier() {
  std::stable_sort(FElements.begin(), FElements.end(), [](const auto& A, const auto& B) {
    if (A->FGroupe != B->FGroupe) return A->FGroupe < B->FGroupe;
    if (A->FRang != B->FRang) return A->FRang < B->FRang;
    // Starts at 0 so that two captions count as equal if the comparison sets no order; the stable
    // sort then keeps them as they were added.
    int32_t ordre = 0;
    static_cast<void>(ComparerTexte(A->LegendeAffichee(), B->LegendeAffichee(), ordre));
    return ordre < 0;
  });
}

// --- TMenuContextuel ---

TMenuContextuel::TMenuContextuel(TQLPopupMenu* AMenu) : TObjetInterfacable(false), FMenu(AMenu) {
  if (FMenu != nullptr) FMenu->OnInitBeforePopup = FJeton.Lier([this](TObject*) { Construire(); });
}

// The popup outlives the model and its opening handler captured this, so the token that handler
// was bound with is revoked here.
TMenuContextuel::~TMenuContextuel() { FJeton.Revoquer(); }

TMenuContextuelItem* TMenuContextuel::AjouterElement(TQLMenuItem* AMenuItem, uint32_t AGroupe, uint32_t ARang) {
  // The third entry added without a rank gets rank 2. The count covers the whole list, not just
  // the entry's group.
  const uint32_t rang = ARang == 0 ? static_cast<uint32_t>(FElements.Count()) : ARang;
  return FElements.Ajouter(AMenuItem, AGroupe, rang, String(), -1, -1);
}

void TMenuContextuel::Construire() {
  if (FMenu == nullptr) return;
  FMenu->Vider();
  FElements.Trier();
  if (OnAvantConstruction) OnAvantConstruction(this);
  // A list set on the popup beforehand wins; once taken from the model, it stays for later
  // openings too.
  if (!FMenu->Images) FMenu->Images = FElements.FImageList;
  const TMenuContextuelItem* precedent = nullptr;
  for (int32_t i = 0; i < FElements.Count(); ++i) {
    const TMenuContextuelItem& element = *FElements.GetElements(i);
    // Skipped before precedent changes, so an entry without a source item never causes a
    // separator. Groups 1, 1, 2 give one separator, ahead of the third entry.
    if (element.FMenuItem == nullptr) continue;
    if (precedent != nullptr && precedent->FGroupe != element.FGroupe) {
      TQLMenuItem* separateur = CreerMenuItem(FMenu);
      separateur->setText(QStringLiteral("-"));
      separateur->setSeparator(true);
      FMenu->Ajouter(separateur);
    }
    precedent = &element;
    TQLMenuItem* item = CreerMenuItem(FMenu);
    FMenu->Ajouter(item);
    CopierMenuItem(*element.FMenuItem, *item);
    // Must follow CopierMenuItem, which writes the source's own caption and image number into the
    // item.
    item->setText(VersQString(element.LegendeAffichee()));
    int32_t image = element.FImageInd != -1 ? element.FImageInd : element.FMenuItem->ImageIndex();
    // With FImageInd 5 and FImageEna 6, picture 5 shows while the source is enabled and 6 while it
    // is disabled. An entry with no picture at all stays without one in both states.
    if (image != -1 && !element.FMenuItem->isEnabled()) image = element.FImageEna;
    item->SetImageIndex(image);
    item->setIcon(FMenu->Images ? FMenu->Images->Image(image) : QIcon());
    // The copy gave the sub-items image numbers but no icons; they are looked up here, once the
    // popup's list is known.
    item->AppliquerImagesSousItems(FMenu->Images.get());
  }
  if (OnApresConstruction) OnApresConstruction(FMenu);
}

void TMenuContextuel::CopierMenuItem(const TQLMenuItem& ASource, TQLMenuItem& ADestination) {
  CopierMenuItemProfondeur(ASource, ADestination, 0);
}

void TMenuContextuel::CopierMenuItemProfondeur(const TQLMenuItem& ASource, TQLMenuItem& ADestination,
                                               int32_t AProfondeur) {
  // Menus are built by code, never read from outside; the bound only keeps
  // a cycle of items from recursing for ever.
  constexpr int32_t kProfondeurMaxMenu = 32;
  ADestination.setText(ASource.text());
  ADestination.OnClick = ASource.OnClick;
  // Worked out from the source's parents, because the copy hangs under a different parent and
  // would lose the effect of a hidden or disabled ancestor.
  ADestination.setVisible(EstVisibleDansMenu(ASource));
  ADestination.setEnabled(ASource.isEnabled());
  ADestination.setShortcut(ASource.shortcut());
  ADestination.SetImageIndex(ASource.ImageIndex());
  ADestination.Tag = ASource.Tag;
  if (ASource.SubMenuImages) ADestination.SubMenuImages = std::make_unique<TListeImagesMenu>(*ASource.SubMenuImages);
  // An item at depth 32 is still copied itself, but without its sub-items.
  if (AProfondeur >= kProfondeurMaxMenu) return;
  for (const TQLMenuItem* sousItem : ASource.Items()) {
    TQLMenuItem* copie = CreerMenuItem(&ADestination);
    ADestination.Ajouter(copie);
    CopierMenuItemProfondeur(*sousItem, *copie, AProfondeur + 1);
  }
}

bool TMenuContextuel::EstVisibleDansMenu(const TQLMenuItem& AItem) {
  if (!AItem.isVisible()) return false;
  for (const TQLMenuItem* parent = AItem.Parent(); parent != nullptr; parent = parent->Parent()) {
    // A disabled ancestor hides the item as well, since its submenu could not be opened. The
    // item's own enabled state plays no part: it is copied separately and shows as greyed.
    if (!parent->isVisible() || !parent->isEnabled()) return false;
  }
  return true;
}

TQLMenuItem* TMenuContextuel::CreerMenuItem(QObject* AProprietaire) { return new TQLMenuItem(AProprietaire); }

}  // namespace ql
