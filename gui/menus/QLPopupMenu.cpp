/*
 * Implements popup menus and their items on top of QMenu and QAction, and renders a menu as an
 * HTML table. An item creates a nested popup when it receives its first sub-item, so a menu is a
 * tree whose items own their children while the nested popups merely display them. Popup runs the
 * opening event, the blocking display and the closing event in that order. Icons are not tied to
 * image numbers: they change when AppliquerImagesSousItems or the menu's builder sets them.
 */
#include "gui/menus/QLPopupMenu.h"

#include <QKeySequence>

#include "framework/base/Format.h"
#include "framework/texte/FluxTexte.h"
#include "gui/base/ConversionsQt.h"
#include "gui/controles/EcranQL.h"
#include "gui/controles/QLDpi.h"
#include "gui/lisse/QLDrawTabulaFont.h"
#include "gui/skin/QLJeuxCouleurs.h"

namespace ql {

QIcon TListeImagesMenu::Image(int32_t AIndex) const {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= Images.size()) return QIcon();
  return Images[static_cast<size_t>(AIndex)];
}

// --- TQLMenuItem ---

TQLMenuItem::TQLMenuItem(QObject* AProprietaire) : QAction(AProprietaire) {
  // The handler is read at click time, so OnClick may be assigned or replaced after construction.
  QObject::connect(this, &QAction::triggered, this, [this] {
    if (OnClick) OnClick(this);
  });
}

TQLMenuItem::~TQLMenuItem() {
  // The sub-items are children of the item: they go after the menu showing
  // them, which is detached first.
  setMenu(static_cast<QMenu*>(nullptr));
  FSousMenu.reset();
}

void TQLMenuItem::Ajouter(TQLMenuItem* AItem) {
  if (!FSousMenu) {
    FSousMenu = std::make_unique<TQLPopupMenu>();
    setMenu(static_cast<QMenu*>(FSousMenu.get()));
  }
  // Makes the item a Qt child, deleted with this one; the addAction below only displays it and
  // takes no ownership.
  AItem->setParent(this);
  AItem->FParent = this;
  FItems.push_back(AItem);
  FSousMenu->addAction(AItem);
}

void TQLMenuItem::AppliquerImagesSousItems(const TListeImagesMenu* AImages) {
  // The nearest list going up the tree applies: a sub-item without its own list passes on the one
  // it received, so a list set at one level also serves the levels below it.
  const TListeImagesMenu* images = SubMenuImages ? SubMenuImages.get() : AImages;
  for (TQLMenuItem* item : FItems) {
    item->setIcon(images != nullptr ? images->Image(item->ImageIndex()) : QIcon());
    item->AppliquerImagesSousItems(images);
  }
}

// --- TQLPopupMenu ---

TQLPopupMenu::TQLPopupMenu(QWidget* AParent) : QMenu(AParent) {}

TQLPopupMenu::~TQLPopupMenu() = default;

std::vector<TQLMenuItem*> TQLPopupMenu::Items() const {
  std::vector<TQLMenuItem*> items;
  for (QAction* action : actions()) {
    // Plain QAction objects added directly to the menu are left out.
    if (auto* item = dynamic_cast<TQLMenuItem*>(action); item != nullptr) items.push_back(item);
  }
  return items;
}

void TQLPopupMenu::Ajouter(TQLMenuItem* AItem) {
  // The parent matters for Vider: QMenu::clear deletes just the actions the menu owns and merely
  // removes the others.
  AItem->setParent(this);
  addAction(AItem);
}

void TQLPopupMenu::Vider() {
  // The menu's own actions are deleted by clear.
  clear();
}

void TQLPopupMenu::Popup(int32_t X, int32_t Y) {
  // Runs before the menu is shown, so that the handler can still empty and refill it.
  if (OnInitBeforePopup) OnInitBeforePopup(this);
  try {
    MontrerMenu(QPoint(X, Y));
  } catch (...) {
    DoPopupClosed();
    throw;
  }
  // Kept outside the try block so that a closing handler that throws is not called a second time
  // by the catch.
  DoPopupClosed();
}

void TQLPopupMenu::DoPopupClosed() {
  if (OnPopupClosed) OnPopupClosed(this);
}

// exec blocks until the menu closes; Popup relies on this to fire the closing event at the right
// moment.
void TQLPopupMenu::MontrerMenu(const QPoint& APoint) { exec(APoint); }

// --- HTML of a menu ---

namespace {

// Looks at visibility alone, up to the top of the tree; a disabled ancestor does not count here.
bool CacheOuSousCacheMenu(const TQLMenuItem& AItem) {
  for (const TQLMenuItem* item = &AItem; item != nullptr; item = item->Parent()) {
    if (!item->isVisible()) return true;
  }
  return false;
}

String LegendeSansEsperluette(const QString& ATexte) {
  String legende = DepuisQString(ATexte);
  // Removes the first ampersand only: "&Ouvrir" becomes "Ouvrir", and a doubled one, as in "A &&
  // B", leaves the single one that is displayed.
  if (const size_t position = legende.find(u'&'); position != String::npos) legende.erase(position, 1);
  return legende;
}

// Appends one row per item, then recurses into its sub-items with the same string, so rows come
// out depth first. Indentation is 20 pixels a level, 40 at depth 2.
void AjouterHtmlItems(const std::vector<TQLMenuItem*>& AItems, int32_t AProfondeur, String& AHtml) {
  for (size_t i = 0; i < AItems.size(); ++i) {
    const TQLMenuItem& item = *AItems[i];
    const bool avecSousItems = !item.Items().empty();
    String cellule = Format(u"padding-left: %dpx;", 20 * AProfondeur);
    // An item with neither a handler nor sub-items does nothing when clicked, so it is set out
    // like a heading.
    if (!item.OnClick && !avecSousItems) cellule += u"text-align: center; font-weight: bold;";
    if (CacheOuSousCacheMenu(item)) {
      cellule += u"color: red;";
    } else if (!item.isEnabled()) {
      cellule += u"color: gray;";
    }
    // The string is shared by the whole recursion, so it is empty for the very first row alone,
    // which draws the table's top edge.
    if (AHtml.empty()) cellule += u"border-top: 1px;";
    String boite = u"border-color: gray; padding-left: 5px; padding-right: 5px;";
    boite += (i + 1 == AItems.size() || avecSousItems) ? u"border-width: 0 1 1 1px;" : u"border-width: 0 1 0 1px;";
    const String texte =
        item.isSeparator() ? String(u"-----------------") : EncoderEntitesHtml(LegendeSansEsperluette(item.text()), true);
    AHtml += Format(u"<tr><td style=\"%s\"><div style=\"%s\">%s</div></td>", cellule, boite, texte);
    if (!item.shortcut().isEmpty()) {
      AHtml += Format(u"<td>%s</td>", DepuisQString(item.shortcut().toString(QKeySequence::PortableText)));
    }
    AHtml += u"</tr>";
    AjouterHtmlItems(item.Items(), AProfondeur + 1, AHtml);
  }
}

}  // namespace

String HtmlDuMenu(const TQLPopupMenu& APopup) {
  String lignes;
  AjouterHtmlItems(APopup.Items(), 0, lignes);
  if (lignes.empty()) return String();
  return u"<table cellpadding=\"0\">" + lignes + u"</table>";
}

std::unique_ptr<TBitmap> CreerBitmapMenuGlyphe(const TypeInfoChar& AInfo) {
  const int32_t cote = MetriqueSystemePourDpi(SM_CXMENUCHECK, GetDPICourant());
  std::unique_ptr<TBitmap> bitmap = CreerBitmapGlypheTabulaFont(AInfo, TSize{cote, cote}, GetCouleurMenu());
  if (bitmap) bitmap->SetTransparent(false);
  return bitmap;
}

}  // namespace ql
