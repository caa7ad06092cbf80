// The title band at the top of screens, dialogs and message boxes: a
// caption (optionally after an icon-font glyph), the standard title buttons
// at its right end (course-selection toggle, photo, contact card, assistant,
// help, pin, full screen, settings, quit: slots 1 to 9, 9 rightmost), extra
// buttons left of them, and controls docked into three zones (left, right
// and a middle zone sharing what is left). An expand button drives a pane
// below the band. Its height is fixed by its title level (26 pixels at 96
// dpi for TT_Principal, 22 otherwise, scaled), except for
// TT_CommandesApplication.
//
// The layout runs at paint time when something changed: a band too narrow
// for its zones gives their controls width 0, one slightly too narrow
// shrinks them (flat image buttons excepted) by one ratio and draws no
// caption. A truncated caption shows whole as a bold HTML hint. Main
// thread only. Events fire with the band (a TObject) or the clicked button as sender.
#pragma once

#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/base/ChaineRessource.h"
#include "framework/dessin/QLTabulaFontCombinaisons.h"
#include "gui/boutons/QLFlatBoutonImage.h"
#include "gui/conteneurs/QLSkinPanel.h"

namespace ql {

class TQLTabulaFontImage;

enum TypeTitre : uint8_t { TT_Principal, TT_Secondaire, TT_SecondaireSkin, TT_PiedDePage, TT_CommandesApplication };

QL_RESOURCESTRING(QLPanelTitre_RS_Photo, u"Photo")
QL_RESOURCESTRING(QLPanelTitre_RS_FicheContact, u"Fiche contact")
QL_RESOURCESTRING(QLPanelTitre_RS_Aide, u"Aide")
QL_RESOURCESTRING(QLPanelTitre_RS_Parametres, u"Paramètres de l'affichage")
QL_RESOURCESTRING(QLPanelTitre_RS_Deployer, u"Cliquer ici pour déployer le volet")

// The slots of the title buttons.
inline constexpr int32_t BoutonBasculeCours = 1;
inline constexpr int32_t BoutonPhoto = 2;
inline constexpr int32_t BoutonContact = 3;
inline constexpr int32_t BoutonAssistant = 4;
inline constexpr int32_t BoutonAide = 5;
inline constexpr int32_t BoutonPunaise = 6;
inline constexpr int32_t BoutonPleinEcran = 7;
inline constexpr int32_t BoutonConfiguration = 8;
inline constexpr int32_t BoutonQuitter = 9;
inline constexpr int32_t kNombreBoutonsTitre = 9;

// The zones of the docked controls.
inline constexpr int32_t kZoneGauche = 0;
inline constexpr int32_t kZoneDroite = 1;
inline constexpr int32_t kZoneMilieu = 2;

class TQLBoutonTitre : public TQLFlatBoutonImage {
 public:
  using TQLFlatBoutonImage::TQLFlatBoutonImage;
  // Its visibility at the last layout.
  bool FVisibleAuDernierPlacement = false;
};

// A one-pixel separator in grey shade 5.
class TTitleSep : public TControleQL {
 public:
  using TControleQL::TControleQL;

 protected:
  void Paint(TCanvas& ACanvas) override;
};

class TQLCustomPanelTitre : public TQLCustomSkinPanel, public TObject {
 public:
  explicit TQLCustomPanelTitre(QWidget* AParent = nullptr);
  ~TQLCustomPanelTitre() override;

  // One docked control.
  struct TCtrlRef {
    int32_t FCtrlRefSpace = 0;  // before the control, at 96 dpi
    int32_t FZone = 0;
    int32_t FDefaultWidth = 0;
    int32_t FLastWidth = 0;
    bool FLastVisible = false;
    QPointer<QWidget> FCtrl;
    bool TitleSep = false;
  };

  [[nodiscard]] TypeTitre NiveauTitre() const { return FNiveauTitre; }
  virtual void SetNiveauTitre(TypeTitre ANiveau);
  [[nodiscard]] int32_t HauteurFixe() const { return FHauteurFixe; }
  [[nodiscard]] int32_t Espacement() const { return FEspacement; }

  // The band's own caption (the panel's caption stays unshown).
  [[nodiscard]] const String& Caption() const { return FLegende; }
  void SetCaption(const String& ALegende);
  void SetStyleTitre(TFontStyles AStyle);
  void SetCouleurTitre(TColor ACouleur);
  [[nodiscard]] TFontStyles StyleTitre() const { return FStyleTitre; }
  [[nodiscard]] TColor CouleurTitre() const { return FCouleurTitre; }
  // Where the caption goes; empty when it is not drawn.
  [[nodiscard]] const TRect& RectangleLegende() const { return FRectangleLegende; }
  void SetGlyphe(const TypeInfoChar& AGlyphe);
  [[nodiscard]] TQLTabulaFontImage* ImageGlyphe() const { return FImageGlyphe; }

  // Title button slots 1 to 9: whether the slot holds a button; setting it
  // creates or frees that button.
  [[nodiscard]] bool GetBouton(int32_t AIndex) const;
  void SetBouton(int32_t AIndex, bool AValeur);
  [[nodiscard]] TQLBoutonTitre* BoutonTitre(int32_t AIndex) const;
  // An extra button, left of the title buttons (owned by the band).
  TQLBoutonTitre* AjouterBouton();

  // Docks AControle in AZone with AEspace pixels (at 96 dpi) before it; its
  // index in the zone, -1 when refused.
  int32_t AjouterControle(QWidget* AControle, int32_t AZone, int32_t AEspace);
  int32_t AjouterSeparateur(int32_t AZone);
  [[nodiscard]] const std::vector<std::unique_ptr<TCtrlRef>>& Zone(int32_t AZone) const { return FZones[AZone]; }
  // The space actually used before an entry, scaled.
  [[nodiscard]] int32_t CtrlSpace(const TCtrlRef& ARef) const;

  [[nodiscard]] int32_t GetLargeurPreferee(bool ALargeursParDefaut);

  [[nodiscard]] bool AfficherCoursSelection() const { return FAfficherCoursSelection; }
  void SetAfficherCoursSelection(bool AValeur);
  [[nodiscard]] const String& IdentifiantAide() const { return FIdentifiantAide; }
  void SetIdentifiantAide(const String& AIdentifiant);

  [[nodiscard]] QWidget* ExpandControl() const { return FExpandControl.data(); }
  void SetExpandControl(QWidget* AControle);
  [[nodiscard]] bool Expanded() const;
  void SetExpanded(bool AValeur);
  [[nodiscard]] TQLFlatBoutonImage* BoutonExpand() const { return FBoutonExpand; }

  // Lays the band out now when something changed (as its paint does).
  void VerifierDisposition();
  // The hint at APoint: the whole caption, bold and marked as HTML, when it
  // is truncated there; else the panel's hint.
  [[nodiscard]] String HintEn(TPoint APoint) const;

  TNotifyEvent OnAideClick;
  TNotifyEvent OnConfigurationClick;
  TNotifyEvent OnContactClick;
  TNotifyEvent OnPhotoClick;
  TNotifyEvent OnPunaiseClick;
  TNotifyEvent OnAssistantClick;
  TNotifyEvent OnBasculeCoursClick;
  TNotifyEvent OnPleinEcranClick;
  TNotifyEvent OnQuitterClick;
  TNotifyEvent OnCtrlPosUpdated;
  TNotifyEvent OnExpand;
  TNotifyEvent OnCollapse;

 protected:
  void Paint(TCanvas& ACanvas) override;
  void ChangeScale(int32_t AM, int32_t AD) override;
  bool HintAAfficher(TInfosHint& AInfos) override;
  void resizeEvent(QResizeEvent* AEvenement) override;
  // A skin applied again gives a TT_SecondaireSkin band its colour again.
  void DeclencherPostInitSkinData(TQLSkinData* AQLSkinData) override;

 private:
  void DemanderDisposition();
  [[nodiscard]] bool DispositionNecessaire() const;
  void Disposer();
  void AppliquerHauteur();
  void AppliquerExpand();
  void CliquerBouton(int32_t AIndex, TObject* ASender);
  void CliquerAide(TObject* ASender);
  [[nodiscard]] bool LegendeADessiner() const;
  [[nodiscard]] bool EstDejaAccueilli(const QWidget* AControle) const;
  void ReglerSeparateurs();
  [[nodiscard]] int32_t Dpi(int32_t AValeur) const;

  TypeTitre FNiveauTitre = TT_Principal;
  int32_t FHauteurFixe = 0;
  int32_t FEspacement = 0;
  String FLegende;
  TFontStyles FStyleTitre{fsBold};
  TColor FCouleurTitre = clWindowText;
  TRect FRectangleLegende{};
  bool FDispositionNecessaire = true;
  bool FDisposeUneFois = false;
  TQLTabulaFontImage* FImageGlyphe = nullptr;
  std::array<TQLBoutonTitre*, kNombreBoutonsTitre + 1> FBoutons{};
  bool FAfficherCoursSelection = true;
  std::vector<TQLBoutonTitre*> FBoutonsSupplementaires;
  std::array<std::vector<std::unique_ptr<TCtrlRef>>, 3> FZones;
  QPointer<QWidget> FExpandControl;
  TQLFlatBoutonImage* FBoutonExpand = nullptr;
  String FIdentifiantAide;
  int32_t FNumeroSeparateur = 0;
};

class TQLPanelTitre : public TQLCustomPanelTitre {
 public:
  using TQLCustomPanelTitre::TQLCustomPanelTitre;
};

}  // namespace ql
