// The console's standard dialog: a skinned form holding one content control
// given by the caller above a bottom panel of standard buttons chosen from a
// fixed set. It sizes itself around the content, closes when a button is
// pressed (QLBInfo only runs its action) and answers the modal result of the
// button pressed; the close box answers 0.
//
// The buttons line up from the panel's right in the order of TQLBDBouton
// (QLBInfo rightmost), 6 pixels apart. Escape picks QLBCancel, QLBNoToAll or
// QLBNo, whichever the dialog shows first, else QLBFermer when it shows it;
// a dialog showing other buttons only closes as its close box does (0), so
// that Escape never validates; one without buttons, or with QLBInfo only,
// answers mrOk.
//
// Made with CreerFiche: the decorations, the title and the buttons are set
// once the whole object exists (AfterConstruction), so that derived dialogs
// see their overrides called. Main thread only.
#pragma once

#include <QPointer>
#include <array>
#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/EnsembleEnumere.h"
#include "gui/fiches/QLSkinForm.h"
#include "gui/fiches/Type_Fiche.h"

namespace ql {

class TQLButton;
class TQLSkinPanel;

enum TQLBDBouton : uint8_t {
  QLBAucun,
  QLBYes,
  QLBYesToAll,
  QLBNo,
  QLBNoToAll,
  QLBCancel,
  QLBOK,
  QLBRetry,
  QLBVoirDonnees,
  QLBExtraireDonnees,
  QLBFermer,
  QLBCreer,
  QLBInterrompre,
  QLBExporter,
  QLBRappErr,
  QLBSuppression,
  QLBInfo
};
inline constexpr size_t kNombreGenresBoutons = QLBInfo + 1;
using TQLBDBoutons = TEnsembleEnumere<TQLBDBouton>;

QL_RESOURCESTRING(QLBoiteDeDialogue_RS_Oui, u"&Oui")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_OuiPourTous, u"Oui pour tous")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_Non, u"&Non")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_NonPourTous, u"Non pour tous")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_Annuler, u"&Annuler")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_Valider, u"&Valider")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_Reessayer, u"&Réessayer")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_VoirDonnees, u"Voir les données concernées")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_ExtraireDonnees, u"Extraire les données concernées")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_Fermer, u"&Fermer")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_Creer, u"&Créer")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_Interrompre, u"&Interrompre")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_Exporter, u"&Exporter")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_RapportErreur, u"&Envoyer le rapport")
QL_RESOURCESTRING(QLBoiteDeDialogue_RS_Suppression, u"&Confirmer la suppression")

class TQLCustomBoiteDeDialogue : public TQLSkinForm {
 public:
  // AContenu (not owned) becomes a child of the dialog, placed by it.
  TQLCustomBoiteDeDialogue(QWidget* AOwner, TQLBDBoutons ABoutons, const String& ACaption, QWidget* AContenu);
  ~TQLCustomBoiteDeDialogue() override;

  // The decorations, the title and the buttons, then the form's creation.
  void AfterConstruction() override;

  [[nodiscard]] TQLBDBoutons Boutons() const { return FBoutons; }
  void SetBoutons(TQLBDBoutons ABoutons);
  // The event a button's press runs (ignored for QLBAucun).
  void SetAction(TQLBDBouton AGenre, TNotifyEvent AAction);
  // Enables or disables the button of a kind, now or when it is made.
  void SetBoutonActif(TQLBDBouton AGenre, bool AActif);
  void SetTailleContenu(int32_t ALargeur, int32_t AHauteur);
  // Sizes the content and the form around it; AMinimum: at least 450 × 80.
  void AjusterTaille(bool AMinimum);
  // The focus to that button, or to the button panel without it.
  void DonnerFocusBouton(TQLBDBouton AGenre);
  [[nodiscard]] static TModalResult GetModalResultBouton(TQLBDBouton AGenre);
  // The nearest dialog among AControle's parents (itself included).
  [[nodiscard]] static TQLCustomBoiteDeDialogue* TrouverBoiteDeDialogue(QWidget* AControle);

  // The modal loop; answers the modal result of the button pressed.
  TModalResult ShowModal();

  [[nodiscard]] QWidget* Contenu() const { return FContenu.data(); }
  [[nodiscard]] TQLSkinPanel* PanneauBoutons() const { return FPanneauBoutons; }
  // The button of a kind; nil when the dialog does not show it.
  [[nodiscard]] TQLButton* Bouton(TQLBDBouton AGenre) const { return FBoutonsCrees[AGenre]; }
  [[nodiscard]] TQLBDBouton BoutonClique() const { return FBoutonClique; }
  [[nodiscard]] bool TailleAuto() const { return FTailleAuto; }
  [[nodiscard]] int32_t LargeurBordure() const { return FLargeurBordure; }

  // Virtual operations, in this order.
  virtual void CreerDecorations() {}
  // The height taken above the content.
  virtual int32_t GetHauteurHaut() { return 0; }
  virtual void ActualiserAide() {}
  virtual void SetTitre(const String& ATitre);
  virtual TModalResult Executer() { return ShowModal(); }

 protected:
  void AvantAffichage() override;
  void ApresCreation() override;
  void ChangeScale(int32_t AM, int32_t AD) override;
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;

 private:
  void CreerBoutons();
  void DisposerBoutons();
  void DefinirLargeurMinimale();
  void Cliquer(TQLBDBouton AGenre, TObject* ASender);
  void Echapper();
  [[nodiscard]] TQLBDBouton BoutonEchappement() const;
  void LibererBoutons();

  QPointer<QWidget> FContenu;
  TQLBDBoutons FBoutons;
  TQLSkinPanel* FPanneauBoutons = nullptr;
  std::array<TQLButton*, kNombreGenresBoutons> FBoutonsCrees{};
  std::array<int32_t, kNombreGenresBoutons> FLargeursBoutons{};
  std::array<TNotifyEvent, kNombreGenresBoutons> FActions;
  std::array<bool, kNombreGenresBoutons> FBoutonsActifs{};
  std::array<String, kNombreGenresBoutons> FLibelles;
  TQLBDBouton FBoutonClique = QLBAucun;
  TSize FTailleContenu{};
  bool FTailleAuto = true;
  int32_t FLargeurBordure = 3;
  TQLBDBoutons FBoutonsDemandes;
  String FTitreInitial;
  bool FDecorationsCreees = false;
};

// The general dialog: a single border.
class TQLBoiteDeDialogueGenerale : public TQLCustomBoiteDeDialogue {
 public:
  TQLBoiteDeDialogueGenerale(QWidget* AOwner, TQLBDBoutons ABoutons, const String& ACaption, QWidget* AContenu);

 protected:
  void Paint(TCanvas& ACanvas) override;
};

}  // namespace ql
