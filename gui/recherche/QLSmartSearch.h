// A search field over a list of text entries: 150 ms after the last
// keystroke it lists the best matches in its drop-down, whatever the
// accents or letter case typed, the matched characters highlighted; Enter
// takes the selected row, Escape closes, the arrows and pages move the
// selection; the edit's glyph is a reset button that empties the search.
// The entries come from the owner, beforehand (IAccesSmartSearch) or at each
// search (OnUpdateValueNeeded). A skinned edit: OnButtonDown, OnButtonUp and
// OnKillFocus are the edit's own. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/base/Chaine.h"
#include "framework/dessin/QLTabulaFontCombinaisons.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "framework/valeurs/Type_Rect.h"
#include "gui/edition/QLEdit.h"
#include "gui/recherche/I_AccesSmartSearch.h"
#include "gui/recherche/ResultatsRecherche.h"

namespace ql {

class TCanvas;
class TGraphic;
class TMinuteriesNumerotees;
class TQLListBoxForm;

class TQLSmartSearch : public TQLEdit, public IAccesSmartSearch {
 public:
  using TypeSearchDepth = ::ql::TypeSearchDepth;
  static constexpr uint32_t kMinuterieRecherche = 300;
  static constexpr int32_t kDelaiRechercheMs = 150;
  // The reset button's icon-font glyph.
  static constexpr char16_t kGlypheReset = u'\uE98A';

  using TUpdateValueEvent = std::function<void(TQLSmartSearch& ASender, const String& ATexte)>;
  using TSearchDoneEvent = std::function<void(TQLSmartSearch& ASender, const String& ATexte,
                                              const TSearchResults& AResultats)>;
  using TAddNewEntryEvent = std::function<bool(TQLSmartSearch& ASender, const String& AEntree)>;
  // Before a row is drawn: AGraphique (nil) and AGlyphe (empty) may be set,
  // each then drawn by the default drawing in a square of the row's height
  // at the left, the text moved right; ADefaultDrawing false draws nothing
  // more.
  using TDropDownDrawItemEvent = std::function<void(TQLSmartSearch& ASender, TCanvas& ACanvas, int32_t ALigne,
                                                    const String& ATexte, TObject* AObjet, const TRect& ARect,
                                                    bool ASelectionnee, const TGraphic*& AGraphique,
                                                    TypeInfoChar& AGlyphe, bool& ADefaultDrawing)>;
  // The selected row for the previewer; AHauteurApercu, the preview's
  // height, starts as the list's and may be changed.
  using TDropDownChangeEvent = std::function<void(TQLSmartSearch& ASender, const String& ATexte, TObject* AObjet,
                                                  QWidget* APrevisualiseur, int32_t& AHauteurApercu)>;
  using TNotifyEvent = std::function<void(TQLSmartSearch& ASender)>;

  // AHorloge: the search timer's clock (tests); nil for the real one.
  explicit TQLSmartSearch(QWidget* AParent = nullptr, IPtr<IHorlogeTicks> AHorloge = nullptr);
  ~TQLSmartSearch() override;

  // IAccesSmartSearch.
  void BeginUpdate() override {}
  void Clear() override;
  void EndUpdate() override {}
  int32_t AddObject(const String& ATexte, TObject* AObjet) override;
  void RelancerRecherche() override;

  TQLListBoxForm& DropDown() const { return *FDropDown; }
  // The search timer's (the edit's own timed states run apart).
  TMinuteriesNumerotees& MinuteriesRecherche() const { return *FMinuteries; }

  [[nodiscard]] int32_t DropDownItemHeight() const { return FDropDownItemHeight; }
  void SetDropDownItemHeight(int32_t AValeur);
  int32_t MaxResults = 8;
  bool AutoComplete = false;
  [[nodiscard]] bool ShowResetButton() const { return FShowResetButton; }
  void SetShowResetButton(bool AValeur);
  [[nodiscard]] bool AlwaysShowButton() const { return FAlwaysShowButton; }
  void SetAlwaysShowButton(bool AValeur);
  bool AcceptDropDown = true;
  bool HighLightWords = true;
  int32_t MinSearchLength = 2;
  [[nodiscard]] bool AutosizeListWidth() const { return FAutosizeListWidth; }
  void SetAutosizeListWidth(bool AValeur);
  TypeSearchDepth SearchDepth = sdPosIndependant;
  bool RemplirListe = true;
  [[nodiscard]] bool AjoutAutorise() const { return FAjoutAutorise; }
  void SetAjoutAutorise(bool AValeur);
  // The drop-down shows hints and follows the pointer.
  bool ShowHints = false;

  [[nodiscard]] const String& TexteChoisi() const { return FTexteChoisi; }
  [[nodiscard]] TObject* ObjetChoisi() const { return FObjetChoisi; }

  TUpdateValueEvent OnUpdateValueNeeded;
  TSearchDoneEvent OnSearchDone;
  TNotifyEvent OnItemSelected;
  TDropDownChangeEvent OnDropDownChange;
  TDropDownDrawItemEvent OnDropDownDrawItem;
  TAddNewEntryEvent OnAddNewEntry;

  // Sets the text without starting a search.
  void SetTexteProgramme(const String& ATexte);
  // Hides the drop-down, taking its selected row when APrendre.
  void CloseUp(bool APrendre);
  // Takes the selected row (or none).
  void Valider();
  // The reset glyph shows: installed, and the text not empty unless
  // AlwaysShowButton.
  [[nodiscard]] bool BoutonResetVisible() const;
  // What pressing the reset glyph does.
  void ReinitialiserRecherche();
  // The drop-down's row-change notification.
  void ChangementLigne(int32_t AOrigine, int32_t ALigne);

 protected:
  bool GlypheVisible() const override { return BoutonResetVisible(); }
  // Pressing the visible reset glyph resets the search, after OnButtonDown.
  void DoButtonDown() override;
  // A text typed (not set by program) restarts the search timer.
  void Change() override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void focusOutEvent(QFocusEvent* AEvenement) override;
  void contextMenuEvent(QContextMenuEvent* AEvenement) override;

 private:
  void MinuterieEchue(uint32_t ANumero);
  void ActualiserBouton();
  void DeplacerSelection(int32_t ADelta);

  TQLListBoxForm* FDropDown;
  std::unique_ptr<TMinuteriesNumerotees> FMinuteries;
  int32_t FDropDownItemHeight = 16;
  bool FShowResetButton = true;
  bool FAlwaysShowButton = false;
  bool FAutosizeListWidth = true;
  bool FAjoutAutorise = false;
  String FTexteChoisi;
  TObject* FObjetChoisi = nullptr;
  String FDernierTexteCherche;
  bool FTexteProgramme = false;
};

}  // namespace ql
