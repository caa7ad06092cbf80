// The smart search's drop-down: a tool window under the edit holding the
// entries, their normalised copies and the results; it lists the best
// matches with the matched characters on light blue, may offer a row that
// adds the typed text ("(ajouter) …", one and a half rows high), opens
// upwards near the bottom of the screen, and never takes the focus from the
// edit. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "gui/conteneurs/QLSkinPanel.h"
#include "gui/recherche/ResultatsRecherche.h"

namespace ql {

class TQLListBox;
class TQLSmartSearch;

QL_RESOURCESTRING(QLListBoxForm_RS_Ajouter, u"(ajouter)")

inline constexpr uint32_t kMessageSelectionLigne = 0x1401;
inline constexpr uint32_t kMessageChangementLigne = 0x1402;
inline constexpr uint32_t kMessageVerificationFocus = 0x1403;
// The row selected in the list: none, and none with the selection taken.
inline constexpr int32_t kAucuneLigne = -1;
inline constexpr int32_t kAucuneLigneValidee = -2;
// The colour of the matched characters.
inline constexpr TColor kCouleurSurlignage = CouleurRgb(0xAD, 0xD8, 0xE6);

class TQLListBoxForm : public TQLSkinPanel {
 public:
  explicit TQLListBoxForm(TQLSmartSearch& ARecherche);
  ~TQLListBoxForm() override;

  TQLListBox* ListBox() const { return FListBox; }
  // The preview panel ("Preview") beside the list, shown while a previewer
  // is set and the add row is not selected, and the previewer it holds.
  TQLSkinPanel* Apercu() const { return FApercu; }
  QWidget* Previsualiseur() const { return FPrevisualiseur; }
  // APrevisualiseur becomes the preview panel's child (nil takes the
  // previous one back out, to its caller).
  void SetPrevisualiseur(QWidget* APrevisualiseur);
  // The preview on the list's right; otherwise on its left, the drop-down
  // moved left by the preview's width.
  bool ApercuADroite = false;

  void Montrer();
  void Cacher();
  // After a search: no rows hides, otherwise Montrer (with AcceptDropDown).
  void MontrerOuCacher();
  // Posts the row-selection message.
  void PosterSelection(int32_t AOrigine, int32_t ALigne);

  // The entries; each access forgets the normalised copies.
  void ViderEntrees();
  int32_t AjouterEntree(const String& ATexte, TObject* AObjet);
  [[nodiscard]] const std::vector<TEntreeRecherche>& Entrees() const { return FEntrees; }

  // The rows.
  void ViderLignes();
  void AjouterLigne(const String& ATexte, TObject* AObjet);
  [[nodiscard]] int32_t NombreLignes() const;
  [[nodiscard]] String TexteLigne(int32_t ALigne) const;
  [[nodiscard]] TObject* ObjetLigne(int32_t ALigne) const;
  [[nodiscard]] int32_t LigneSelectionnee() const;

  // Searches AText (algorithm of the smart search) and fills the rows.
  void Rechercher(const String& ATexte);
  [[nodiscard]] const TSearchResults& Resultats() const { return FResultats; }
  void ViderResultats() { FResultats.clear(); }
  [[nodiscard]] const String& TexteRecherche() const { return FTexteRecherche; }

  [[nodiscard]] int32_t LigneAjout() const { return FLigneAjout; }
  void OffrirLigneAjout();
  // Adds the edit's text as an entry and takes it, unless OnAddNewEntry
  // refuses.
  void AjouterSaisie();
  void RetirerLigneAjout();

  [[nodiscard]] bool SourisEnfoncee() const { return FSourisEnfoncee; }
  void OublierSouris() { FSourisEnfoncee = false; }

  // Row heights in pixels.
  [[nodiscard]] int32_t HauteurLigne() const;
  [[nodiscard]] int32_t HauteurLigneAjout() const { return HauteurLigne() * 3 / 2; }

  // Places the drop-down under (or above) the edit.
  void Placer();

 protected:
  void MessagePrive(uint32_t AMessage, uint64_t W, int64_t L) override;
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;
  bool event(QEvent* AEvenement) override;
  // While shown, the application's deactivation closes the drop-down
  // without taking a row.
  void showEvent(QShowEvent* AEvenement) override;
  void hideEvent(QHideEvent* AEvenement) override;

 private:
  class TGuetteurDesactivation;
  void SelectionLigne(int32_t AOrigine, int32_t ALigne);
  void DessinerLigne(TCanvas& ACanvas, int32_t ALigne, const TRect& ARect, bool ASelectionnee);
  void DessinerLigneAjout(TCanvas& ACanvas, int32_t ALigne, const TRect& ARect, bool ASelectionnee);
  [[nodiscard]] std::vector<std::pair<size_t, size_t>> Plages(int32_t ALigne) const;
  void PreparerNormalisees();

  TQLSmartSearch& FRecherche;
  std::unique_ptr<TGuetteurDesactivation> FGuetteur;
  TQLListBox* FListBox;
  TQLSkinPanel* FApercu;
  QWidget* FPrevisualiseur = nullptr;
  std::vector<TEntreeRecherche> FEntrees;
  std::vector<String> FNormalisees;
  std::vector<TObject*> FObjetsLignes;
  TSearchResults FResultats;
  String FTexteRecherche;
  int32_t FLigneAjout = kAucuneLigne;
  bool FSourisEnfoncee = false;
};

}  // namespace ql
