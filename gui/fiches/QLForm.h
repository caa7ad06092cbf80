// The base of every window of the console, a top-level widget built in code:
// skinned defaults; dialogs placed next to the mouse pointer or centred on
// their owner, kept inside the work area of the right monitor; a window
// larger than its monitor shortened or narrowed, with scroll bars; a
// post-resize event after a series of size changes; a caption drawn in the
// client area; borderless and resizable modes; a title help button; Escape
// closing the window; an attached toast; a forced-close flag.
//
// Forms are made in two steps, CreerFiche<T>(...): the constructor, then
// AfterConstruction, which runs DoCreate (minimum sizes, OnCreate,
// ApresCreation) once the whole object exists; a form shown without it runs
// it before it first shows. A form given a parent widget is embedded: no
// placement, no fitting, no Escape. Main thread only.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/boucle/I_GestionTraitementDiffere.h"
#include "framework/dessin/Type_AlignementVertical.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/Type_Point.h"
#include "gui/controles/ControleQL.h"
#include "gui/controles/I_Toast.h"
#include "gui/controles/QLShowCaption.h"
#include "gui/fiches/I_QLForm.h"
#include "gui/fiches/Type_Fiche.h"

class QEventLoop;
class QScrollBar;

namespace ql {

class TQLFlatBoutonImage;

// The private messages of a form: keep it inside its monitor's work area;
// fit it to its monitor again.
inline constexpr uint32_t kMessageBornerFiche = 0x3400;
inline constexpr uint32_t kMessageReajusterFiche = 0x3401;
// The post-resize timer and its period.
inline constexpr uint32_t kMinuteriePostResize = 1;
inline constexpr int32_t kPeriodePostResizeMs = 1;
// The window animation of AfficherAvecAnimation, and its one kind here.
inline constexpr int32_t kDureeAnimationFicheMs = 200;
inline constexpr uint32_t AW_BLEND = 0x80000;
// The icon-font glyph of the title help button.
inline constexpr char16_t kGlypheAideTitre = 0xF128;

// What AjusterAuMoniteur changed (bits).
using TAjustementsMoniteur = uint8_t;
inline constexpr TAjustementsMoniteur amDeplaceHorizontalement = 0x1;
inline constexpr TAjustementsMoniteur amDeplaceVerticalement = 0x2;
inline constexpr TAjustementsMoniteur amRetreciEnLargeur = 0x4;
inline constexpr TAjustementsMoniteur amRetreciEnHauteur = 0x8;

class TQLCustomForm;

// One scroll bar of a form: shown at the form's right (vertical) or bottom
// (horizontal) edge, taking its thickness off the client area; scrolling it
// moves the form's controls.
class TBarreDefilementFiche {
 public:
  bool Visible() const { return FVisible; }
  int32_t Range() const { return FRange; }
  int32_t Position() const;
  void SetVisible(bool AVisible);
  void SetRange(int32_t ARange);
  void SetPosition(int32_t APosition);
  // The toolkit's bar, a child of the form.
  QScrollBar* Barre() const { return FBarre; }

 private:
  friend class TQLCustomForm;
  TBarreDefilementFiche(TQLCustomForm& AFiche, bool AVerticale);
  TQLCustomForm& FFiche;
  QScrollBar* FBarre;
  bool FVerticale;
  bool FVisible = false;
  int32_t FRange = 0;
};

class TQLCustomForm : public TControleQL {
 public:
  using TEvenementFiche = std::function<void(TQLCustomForm& ASender)>;
  using TEvenementFermeture = std::function<void(TQLCustomForm& ASender, TCloseAction& AAction)>;
  using TEvenementDemandeFermeture = std::function<void(TQLCustomForm& ASender, bool& ACanClose)>;
  // AKey: the toolkit's key code; 0 drops the key.
  using TEvenementTouche = std::function<void(TQLCustomForm& ASender, int& AKey, Qt::KeyboardModifiers AShift)>;

  // AOwner nil: the main form when there is one. The owner holds the form
  // (it goes with it) and the form shows above it.
  explicit TQLCustomForm(QWidget* AOwner = nullptr);
  ~TQLCustomForm() override;
  TQLCustomForm(const TQLCustomForm&) = delete;
  TQLCustomForm& operator=(const TQLCustomForm&) = delete;

  // DoCreate, once.
  virtual void AfterConstruction();

  // Events.
  TEvenementFiche OnCreate;
  TEvenementFiche OnShow;
  TEvenementFiche OnPostResize;
  TEvenementFermeture OnClose;
  TEvenementDemandeFermeture OnCloseQuery;
  TEvenementTouche OnKeyDown;
  TNotifyEvent OnBoutonAideTitreClick;

  // Placement.
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition APosition);
  TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor AMoniteur) { FDefaultMonitor = AMoniteur; }
  // The form that owns this one when it is one.
  QWidget* PopupParent() const { return FPopupParent.data(); }

  // Frame.
  bool Resizeable() const { return FResizeable; }
  void SetResizeable(bool AResizeable);
  bool SansBordure() const { return FSansBordure; }
  void SetSansBordure(bool ASansBordure);
  bool Maximiser() const { return FMaximiser; }
  void SetMaximiser(bool AMaximiser);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  int32_t BorderWidth() const { return FBorderWidth; }
  bool KeyPreview = true;
  bool AvecCadre() const { return FAvecCadre; }
  // True: each side of the padding at least 2; the frame shows on a
  // borderless form only.
  void SetAvecCadre(bool AAvecCadre);

  // The caption drawn in the client area.
  const String& ShowCaption() const { return FShowCaption; }
  void SetShowCaption(const String& ATexte);
  TypePCaptionFormat ShowCaptionFormat() const { return FShowCaptionFormat; }
  void SetShowCaptionFormat(TypePCaptionFormat AFormat);
  // kTexteAGauche, kTexteADroite or kTexteCentre.
  uint8_t ShowCaptionHAlign() const { return FShowCaptionHAlign; }
  void SetShowCaptionHAlign(uint8_t AAlignement);
  TVerticalAlignment ShowCaptionVAlign() const { return FShowCaptionVAlign; }
  void SetShowCaptionVAlign(TVerticalAlignment AAlignement);
  // Where the caption was last drawn; empty when none.
  const TRect& RectangleLegende() const { return FRectangleLegende; }

  // The client area: the form less its visible scroll bars.
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  TBarreDefilementFiche& HorzScrollBar() { return *FBarreHorizontale; }
  TBarreDefilementFiche& VertScrollBar() { return *FBarreVerticale; }
  void MettreAJourBarresDefilement();
  void RetirerBarreHorizontale();
  void RetirerBarreVerticale();

  // The work area the form is fitted into: the monitor of its owner form
  // (or of the dialogs' owner) when that one is shown, else its own.
  [[nodiscard]] QRect GetZoneTravail() const;
  // Moves the form to (X, Y), kept inside a work area, its size kept. A
  // window's bounds include its frame.
  void PlacerDansZoneTravail(int32_t X, int32_t Y);
  // PlacerDansZoneTravail and true unless APoint is (0, 0).
  bool DeplacerVers(TPoint APoint);
  void MemoriserBornesNormales(TPoint APoint);
  void CentrerSur(QWidget* AFiche);
  void CentrerSurParent() { CentrerSur(PopupParent()); }
  // A left button press drags the window from any point (real window
  // systems only).
  void DeplacerAvecSouris(Qt::MouseButton ABouton);
  // The window command ACommande: SC_CLOSE closes, SC_MOVE moves.
  void CommandeSysteme(uint32_t ACommande);

  // Showing and closing.
  void Show();
  // Shows the form modally and runs the loop (the framework's rounds go on
  // meanwhile) until it closes; answers its modal result. Raises
  // EInvalidOperationFiche for a visible or embedded form.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  // A non-zero value ends ShowModal (once the form agrees to close).
  void SetModalResult(TModalResult AResultat);
  // Asks CloseQuery, then OnClose for its action (hidden by default).
  void Close();
  [[nodiscard]] virtual bool CloseQuery();
  // Fades the hidden form in over kDureeAnimationFicheMs.
  void AfficherAvecAnimation(uint32_t AFlags);
  void AfficherEnFondu() { AfficherAvecAnimation(AW_BLEND); }

  // The toast of the form, made on first use by the process's toast factory.
  void AfficherToast(uint8_t AGenre, const String& ATexte, bool AEnBasADroite);
  void MasquerToast();

  // The help topic; a given button becomes the title's help button: sized
  // to its content, the help glyph in the font's colour, its click routed to
  // the form: the topic's card through IMonsieurFiche, else
  // OnBoutonAideTitreClick.
  void DefinirAideTitre(const String& ASujet, TQLFlatBoutonImage* ABouton);
  const String& SujetAide() const { return FSujetAide; }
  void CliquerAideTitre(TObject* ASender);

  void SetFermetureForcee(bool AForcee) { FFermetureForcee = AForcee; }
  bool GetFermetureForcee() const { return FFermetureForcee; }
  virtual bool EstModale() const { return FEnModal; }
  virtual bool EstProprietaireModal() const;
  // The form as IQLForm; the handle stays valid after the form goes.
  [[nodiscard]] IPtr<IQLForm> QLForm();

  // Embedded in a parent widget rather than a window of its own.
  bool EstEnchassee() const { return !isWindow(); }
  bool EstMaximisee() const { return (windowState() & Qt::WindowMaximized) != 0; }

  virtual TAjustementsMoniteur AjusterAuMoniteur();
  void DemanderAjustement() { PosterMessage(kMessageReajusterFiche, 0, 0); }

 protected:
  virtual void DoCreate();
  virtual void InitialiserFiche();
  virtual void AvantAffichage() {}
  virtual void ApresCreation() {}
  virtual void DoShow();
  virtual void DoClose(TCloseAction& AAction);
  virtual void PositionnerAvantAffichage();
  virtual void PreparerDefilement() {}
  virtual void AutoriserBarresDefilement(bool& AAutoriser);
  virtual void DeclencherPostResize();
  virtual void KeyDown(int& AKey, Qt::KeyboardModifiers AShift);

  void Paint(TCanvas& ACanvas) override;
  void ParentChanged(QWidget* AAncien) override;
  void CreateWnd() override;
  void ChangeScale(int32_t AM, int32_t AD) override;
  void TextChanged() override;
  void MinuterieEchue(uint32_t ANumero) override;
  void MessagePrive(uint32_t AMessage, uint64_t W, int64_t L) override;

  void setVisible(bool AVisible) override;
  void resizeEvent(QResizeEvent* AEvenement) override;
  void closeEvent(QCloseEvent* AEvenement) override;
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;

 private:
  friend class TBarreDefilementFiche;
  class TPoigneeQLForm;

  void AppliquerBordure();
  // Sets the bounds, frame included.
  void DefinirBornes(const QRect& ABornes);
  void PreparerPositionAffichage();
  void PlacementDeLaPosition();
  void BornerALaZoneTravail();
  void PlacerBarres();
  void DefilerControles(int32_t ADx, int32_t ADy);
  [[nodiscard]] bool FermerModale();
  int32_t EpaisseurBarre(bool AVerticale) const;

  bool FConstruite = false;
  bool FEnchassee = false;
  TPosition FPosition = poDesigned;
  TPosition FPositionAffichage = poDesigned;
  TDefaultMonitor FDefaultMonitor = dmActiveForm;
  QPointer<QWidget> FPopupParent;
  QPointer<QWidget> FFicheProprietaire;
  bool FResizeable = false;
  bool FSansBordure = false;
  bool FMaximiser = false;
  TBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
  int32_t FBorderWidth = 0;
  bool FAvecCadre = false;
  bool FMontree = false;
  TPoint FPointMemorise{0, 0};
  bool FPositionMemorisee = false;
  bool FFermetureForcee = false;
  bool FDefilementMolette = false;
  String FShowCaption;
  TypePCaptionFormat FShowCaptionFormat = pcfDefault;
  uint8_t FShowCaptionHAlign;
  TVerticalAlignment FShowCaptionVAlign = taVerticalCenter;
  TRect FRectangleLegende{};
  IPtr<IToast> FToast;
  String FSujetAide;
  bool FMinuterieEnCours = false;
  bool FEnModal = false;
  TModalResult FModalResult = mrNone;
  QEventLoop* FBoucleModale = nullptr;
  std::unique_ptr<TBarreDefilementFiche> FBarreHorizontale;
  std::unique_ptr<TBarreDefilementFiche> FBarreVerticale;
  QPoint FDecalage{0, 0};
  IPtr<IQLForm> FPoignee;
};

// A form made in its two steps (constructor, then AfterConstruction).
template <class TFiche, class... TArgs>
TFiche* CreerFiche(TArgs&&... AArgs) {
  auto* fiche = new TFiche(std::forward<TArgs>(AArgs)...);
  fiche->AfterConstruction();
  return fiche;
}

QL_RESOURCESTRING(QLForm_RS_ModaleImpossible, u"Impossible de rendre modale une fenêtre visible")

// A form asked something its state does not allow.
QL_DECLARER_EXCEPTION(EInvalidOperationFiche, Exception)

}  // namespace ql
