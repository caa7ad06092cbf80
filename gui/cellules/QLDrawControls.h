// Lightweight controls drawn inside a host's cells: they own no window. The
// host (the double-buffered control, a list's grid) creates them with two
// canvases, places them, forwards its mouse events to them and asks them for
// their hint and cursor. A control paints into the host's buffer canvas, and
// while hovered (or in direct mode) onto the host's window canvas, after
// which it asks the host to show its rectangle: a hover or a press repaints
// only that control.
//
// TDrawControl is the abstract base and implements IActionCmd; the members
// are a picture or glyph, a button, a transparent click zone, a check box,
// a radio button, a combo box opening a self-closing list
// (TAbstractAutoCloseListBox) and a toggle switch. Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/base/Classe.h"
#include "framework/base/EnsembleEnumere.h"
#include "framework/base/ListeChaines.h"
#include "framework/dessin/Canvas.h"
#include "framework/dessin/QLDrawTypes.h"
#include "framework/dessin/QLTabulaFontCombinaisons.h"
#include "framework/objets/ObjetInterfacable.h"
#include "gui/controles/EcranQL.h"
#include "gui/controles/I_ActionCmd.h"
#include "gui/dessin/Bitmap.h"
#include "gui/images/QLPNGImage.h"

namespace ql {

class TQLPopupMenu;

// The picture a drawn control shows: a PNG of the program's resources (a
// strip of six state images side by side when SixEtats).
using TImageControleDessine = TQLPngImage;

// The look numbers of the six-state faces, from enabled, down, checked and
// hovered: 1 disabled; down 3 checked, else 2; checked 5 hovered, else 3;
// else 4 hovered, else 0.
[[nodiscard]] uint8_t NumeroAspect(bool AActif, bool AEnfonce, bool ACoche, bool ASurvole);

class TDrawControl : public TImplemente<TObjetInterfacable, IActionCmd> {
 public:
  // The mouse buttons and keys held during a mouse event.
  enum TToucheSouris : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
  using TShiftState = TEnsembleEnumere<TToucheSouris>;

  using TAutorisation = std::function<bool(TDrawControl& ASender)>;
  using TNotification = std::function<void(TDrawControl& ASender)>;
  using TZoomEvent = std::function<double(TDrawControl& ASender)>;

  // AHote, ACanvasTampon and ACanvasFenetre are not owned and must outlive
  // the control (or be replaced through SetCanvas); either canvas may be nil.
  TDrawControl(QWidget* AHote, TCanvas* ACanvasTampon, TCanvas* ACanvasFenetre, bool ADirect, TCursor ACurseur);
  ~TDrawControl() override;

  // Host callbacks; unassigned: may paint, may move, nothing, 1, the
  // default font.
  TAutorisation OnAvantDessin;
  TAutorisation OnAvantDeplacement;
  TNotification OnApresDessin;
  TZoomEvent OnGetZoom;
  TNotification OnAppliquerPolice;
  TNotifyEvent OnClick;
  TNotifyEvent OnDestruction;

  // What the host or a screen attaches; never used by the control.
  TObject* Data = nullptr;
  int32_t Numero = 0;
  int32_t Tag = 0;
  String Nom;
  bool LargeurAuto = true;
  bool CentrerDansCellule = false;
  int32_t LargeurFixe = 0;

  virtual void CalculerTailleTexte() {}
  [[nodiscard]] virtual TCursor GetCurseur() const;
  [[nodiscard]] TColor GetCouleurFondCanvas() const;
  virtual void DessinerFond();

  [[nodiscard]] TPoint GetPosition() const { return FPosition; }
  [[nodiscard]] const String& GetCaption() const { return FCaption; }
  [[nodiscard]] const String& GetHint() const { return FHint; }
  [[nodiscard]] bool GetEnabled() const { return FEnabled; }
  [[nodiscard]] bool GetVisible() const { return FVisible; }
  [[nodiscard]] virtual int32_t GetLargeur();
  [[nodiscard]] virtual int32_t GetHauteur() { return FHauteur; }
  [[nodiscard]] TRect GetBoundsRect();
  [[nodiscard]] bool GetAvecMarge() const { return FAvecMarge; }
  void SetAvecMarge(bool AValeur) { FAvecMarge = AValeur; }
  [[nodiscard]] virtual int32_t CalculerLargeurNaturelle() = 0;

  virtual void SetPosition(TPoint APoint);
  virtual void SetCaption(const String& ACaption);
  void SetHint(const String& AValeur) override { FHint = AValeur; }
  void SetEnabled(bool AValeur) override;
  void SetVisible(bool AValeur) override;
  void SetLargeur(int32_t AValeur) { FLargeur = AValeur; }
  void SetHauteur(int32_t AValeur) { FHauteur = AValeur; }
  void SetBoundsRect(const TRect& ARect);
  void SetTaillePosition(int32_t X, int32_t Y, int32_t ALargeur, int32_t AHauteur);

  virtual void Redessiner();
  virtual void MouseDown(TShiftState AShift, TPoint APoint);
  virtual void MouseMove(TShiftState AShift, TPoint APoint);
  // Answers whether the control was pressed.
  virtual bool MouseUp(TShiftState AShift, TPoint APoint);
  virtual void SurvolEntree() {}
  virtual void SurvolSortie() {}
  // While the control holds the mouse, a move is forwarded only when this
  // answers true (it may change the point).
  [[nodiscard]] virtual bool AjusterPointCapture(TPoint& APoint) { return ContientPoint(APoint); }
  [[nodiscard]] virtual bool CaptureSouris() const { return true; }
  [[nodiscard]] virtual String GetHintPoint(TPoint APoint);
  [[nodiscard]] virtual TCursor GetCurseurPoint(TPoint /*APoint*/) { return GetCurseur(); }
  virtual void Click();

  // AImageTampon, when given, is the picture the buffer canvas draws on: a
  // hovered control repainted puts the buffer back on the window under its
  // new look.
  void SetCanvas(TCanvas* ACanvasTampon, TCanvas* ACanvasFenetre, const TGraphic* AImageTampon = nullptr);
  void SetCouleurs(const TCtrlColors& ACouleurs);
  [[nodiscard]] const TCtrlColors& GetCouleurs() const { return FCouleurs; }
  void SetOrigine(TPoint AOrigine) { FOrigine = AOrigine; }
  [[nodiscard]] TPoint GetOrigine() const { return FOrigine; }
  [[nodiscard]] bool ContientPoint(TPoint APoint);
  [[nodiscard]] bool EstSurCanvas(const TCanvas* ACanvas) const { return ACanvas == FCanvasTampon; }
  // Paints the control at APoint (its place kept).
  void DessinerA(TPoint APoint, bool ASurvol);
  // The paint entry point: the hovered look (on the window canvas) or the
  // plain one.
  void SetSurvol(bool ASurvol, TSize ATailleCaractere);
  void Rafraichir();
  [[nodiscard]] int32_t Zoom(int32_t V);
  [[nodiscard]] String TexteHint(const String& AHint, const String& ACaption, const TRect& ARect);
  [[nodiscard]] TColor GetCouleurTexte() const;
  void AppliquerPolice();

  [[nodiscard]] bool EstSurvole() const { return FSurvole; }
  [[nodiscard]] bool EstDirect() const { return FDirect; }
  [[nodiscard]] bool EstAppuye() const { return FAppuye; }
  [[nodiscard]] bool EstEnfonce() const { return FEnfonce; }
  [[nodiscard]] TPoint GetPointAppui() const { return FPointAppui; }
  [[nodiscard]] const TRect& GetTexteRect() const { return FTexteRect; }
  [[nodiscard]] TSize GetTailleTexte() const { return FTailleTexte; }
  [[nodiscard]] TSize GetTailleCaractere() const { return FTailleCaractere; }
  // The buffer canvas, or the window canvas when hovered or direct.
  [[nodiscard]] TCanvas* GetCanvas() const;
  [[nodiscard]] QWidget* GetHote() const { return FHote.data(); }

  // IActionCmd.
  void SetOnClick(TNotifyEvent AEvenement) override { OnClick = std::move(AEvenement); }
  void SetShowHint(bool) override {}
  void SetOnDestruction(TNotifyEvent AEvenement) override { OnDestruction = std::move(AEvenement); }
  void Enfoncer() override;
  void Relacher() override;
  [[nodiscard]] TRect GetRectangle() override;
  [[nodiscard]] TPoint GetPointSous() override;

 protected:
  // Paints the control at its position on GetCanvas().
  virtual void Dessiner() = 0;
  void FinAppui();
  // Runs AAction (a click's work), then releases the press (and repaints
  // when ARedessiner), also when AAction raises.
  void CliquerPuisRelacher(const std::function<void()>& AAction, bool ARedessiner);
  // The caption's extent in the drawing font.
  [[nodiscard]] TSize MesurerTexte(const String& ATexte);
  // The height of a box around one line of text: the drawing font applied,
  // twice a scaled margin of 2 plus the height of "0".
  [[nodiscard]] int32_t HauteurBoiteTexte();
  // Left-aligned, vertically centred, cut to ARect.
  void DessinerLibelle(const TRect& ARect, const String& ATexte);

  String FCaption;
  String FHint;
  TPoint FPosition;
  TRect FTexteRect;
  TSize FTailleTexte;
  TSize FTailleCaractere;
  TCtrlColors FCouleurs;
  bool FEnabled = true;
  bool FAppuye = false;
  bool FEnfonce = false;
  int32_t FLargeur = 0;
  int32_t FHauteur = 0;

 private:
  void MesurerTailleCaractere();
  // After a paint on the window canvas, the host shows the control's
  // rectangle.
  void MontrerSurFenetre(const TCanvas* ACanvas);

  TCanvas* FCanvasTampon;
  TCanvas* FCanvasFenetre;
  const TGraphic* FImageTampon = nullptr;
  bool FSurvole = false;
  bool FDirect;
  TPoint FOrigine;
  bool FAvecMarge = false;
  int32_t FDerniereTaillePolice = 0;
  bool FVisible = false;
  QPointer<QWidget> FHote;
  bool FCouleurClientDonnee = false;
  TCursor FCurseur;
  TPoint FPointAppui{-1, -1};
};

// A control showing a picture (a bitmap, possibly a strip of six state
// images) or an icon-font glyph.
class TDrawPictoClass : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;

  bool SixEtats = false;
  TypeInfoChar Glyphe;
  TypeInfoChar GlypheActif;

  void SetTaille(int32_t AHauteur, int32_t ALargeur);
  void SetGlyphe(char16_t ACode, int32_t AHauteur, int32_t ALargeur);
  void SetInfoChar(const TypeInfoChar& AInfo, int32_t AHauteur, int32_t ALargeur);
  void SetInfoChars(const TypeInfoChar& AInfo, const TypeInfoChar& AInfoActif, int32_t AHauteur, int32_t ALargeur);
  // Loads the PNG program resource ANom at its own size; a missing one is
  // the placeholder strip of 16-pixel squares. Other faults raise.
  void ChargerImage(const String& ANom);
  // Takes APicture as the control's picture (the sizes as ChargerImage).
  void SetPicture(std::unique_ptr<TImageControleDessine> APicture);
  [[nodiscard]] const TImageControleDessine* GetPicture() const { return FPicture.get(); }
  void SetTailleImage(TSize ATaille);
  [[nodiscard]] int32_t GetLargeurImage() const { return FLargeurImage; }
  [[nodiscard]] int32_t GetHauteurImage() const { return FHauteurImage; }

 protected:
  std::unique_ptr<TImageControleDessine> FPicture;
  // Counts the pictures taken, so that what was cut out of one is dropped.
  uint32_t FGenerationPicture = 0;
  int32_t FLargeurImage = 0;
  int32_t FHauteurImage = 0;
};

class TDrawImage : public TDrawPictoClass {
 public:
  using TDrawPictoClass::TDrawPictoClass;
  [[nodiscard]] int32_t CalculerLargeurNaturelle() override;
  [[nodiscard]] int32_t GetHauteur() override;
  [[nodiscard]] bool CaptureSouris() const override { return false; }

 protected:
  void Dessiner() override;
};

class TDrawButton : public TDrawPictoClass {
 public:
  TDrawButton(QWidget* AHote, TCanvas* ACanvasTampon, TCanvas* ACanvasFenetre, bool ADirect, TCursor ACurseur);

  bool Coche = false;
  bool AvecCadre = true;
  int32_t Marge = 2;
  // 1: the glyph left of the caption; else right of it.
  uint8_t Disposition = 0;
  // The popup menu a click opens under the button (AfficherMenu); not owned.
  TQLPopupMenu* Menu = nullptr;

  void SetAvecFlecheMenu(bool AValeur);
  [[nodiscard]] bool GetAvecFlecheMenu() const { return FAvecFlecheMenu; }
  void CalculerTailleTexte() override;
  [[nodiscard]] int32_t GetLargeur() override;
  [[nodiscard]] int32_t GetHauteur() override;
  [[nodiscard]] int32_t CalculerLargeurNaturelle() override;
  void SetCaption(const String& ACaption) override;
  void Click() override;
  // Opens Menu at the screen point APointEcran until it closes.
  virtual void AfficherMenu(TPoint APointEcran);
  [[nodiscard]] uint8_t Aspect() const;

 protected:
  void Dessiner() override;

 private:
  [[nodiscard]] int32_t MargePixels() const;
  // The image of look AAspect, cut out of the picture when missing.
  [[nodiscard]] const TQLPngImage* ImageAspect(uint8_t AAspect);
  bool FAvecFlecheMenu = false;
  // The six looks cut out of the picture, in look order.
  std::array<std::unique_ptr<TQLPngImage>, 6> FImagesAspects;
  uint32_t FGenerationDecoupee = 0;
};

// An invisible zone that only takes clicks.
class TTransparentZoneClick : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void Redessiner() override {}
  [[nodiscard]] int32_t CalculerLargeurNaturelle() override { return 0; }
  void SetZone(int32_t X, int32_t Y, int32_t ALargeur, int32_t AHauteur);
  void SetZoneRect(const TRect& ARect);

 protected:
  void Dessiner() override {}
};

class TDrawCBRB : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void CalculerTailleTexte() override;
  [[nodiscard]] int32_t CalculerLargeurNaturelle() override;
  [[nodiscard]] bool GetChecked() const { return FChecked; }
  virtual void SetChecked(bool AValeur) { FChecked = AValeur; }

 protected:
  void Dessiner() override;
  virtual void DessinerCase(const TRect& ACase, const TypeEtatDessinCaseACocher& AEtat) = 0;
  bool FChecked = false;
};

class TDrawCheckbox : public TDrawCBRB {
 public:
  using TDrawCBRB::TDrawCBRB;
  [[nodiscard]] int32_t GetHauteur() override;
  void Click() override;

 protected:
  void DessinerCase(const TRect& ACase, const TypeEtatDessinCaseACocher& AEtat) override;
};

class TDrawRadioButton : public TDrawCBRB {
 public:
  using TCheckedEvent = std::function<void(TDrawRadioButton& ASender, bool AValeur)>;
  using TDrawCBRB::TDrawCBRB;

  // The host unchecks the other radio buttons of the same group here.
  TCheckedEvent OnChecked;
  [[nodiscard]] int32_t GetGroupe() const { return FGroupe; }
  void SetGroupe(int32_t AGroupe);
  [[nodiscard]] int32_t GetHauteur() override;
  void SetChecked(bool AValeur) override;
  void Click() override;

 protected:
  void DessinerCase(const TRect& ACase, const TypeEtatDessinCaseACocher& AEtat) override;

 private:
  int32_t FGroupe = 0;
};

// A self-closing drop-down list: it closes on a choice (OnCloseAccept) or
// on a click outside (OnHide).
class TAbstractAutoCloseListBox : public TObject {
 public:
  // odSelected and the other owner-draw states, one bit each.
  using TOwnerDrawState = uint32_t;
  static constexpr TOwnerDrawState odSelected = 0x1;
  using TDrawItemEvent =
      std::function<void(TObject* ASender, int32_t AIndex, const TRect& ARect, TOwnerDrawState AState)>;

  [[nodiscard]] virtual TFont& Font() = 0;
  [[nodiscard]] virtual TCanvas* Canvas() = 0;
  [[nodiscard]] virtual int32_t GetItemIndex() const = 0;
  virtual void SetComboRect(const TRect& ARect) = 0;
  virtual void SetOnDrawItem(TDrawItemEvent AEvenement) = 0;
  virtual void SetOnCloseAccept(TNotifyEvent AEvenement) = 0;
  virtual void SetOnHide(TNotifyEvent AEvenement) = 0;
  virtual void Hide() = 0;
  // Opens the list at APos (in the host's client coordinates), under a box
  // ARefWidth by ARefHeight, with AIndex selected.
  virtual void DropDown(TPoint APos, const TStringList& AItems, int32_t ARefWidth, int32_t ARefHeight,
                        int32_t AIndex) = 0;
  [[nodiscard]] virtual int32_t GetDropDownCount() const = 0;
  virtual void SetDropDownCount(int32_t AValeur) = 0;
  virtual void SetBoundsRect(const TRect& ARect) = 0;
  [[nodiscard]] virtual bool GetDroppedDown() const = 0;
};

class TDrawCombobox : public TDrawControl {
 public:
  // Draws item AIndex in ARect: in the list (ADansListe) or in the box.
  using TDrawItem =
      std::function<void(TDrawCombobox& ASender, bool ADansListe, TCanvas& ACanvas, int32_t AIndex, const TRect& ARect)>;
  using TPositionListe = std::function<void(TDrawCombobox& ASender, TPoint& APosition)>;
  using TDrawControl::TDrawControl;

  int32_t ElementChoisi = -1;
  int32_t LargeurEnCaracteres = 15;
  // Not owned.
  TAbstractAutoCloseListBox* ListeDeroulante = nullptr;
  TDrawItem OnDrawItem;
  TPositionListe OnPositionListe;

  [[nodiscard]] TStringList& Items() { return *FItems; }
  [[nodiscard]] String Texte() const;
  [[nodiscard]] bool EstDeroule() const { return FDeroule; }
  void CalculerTailleTexte() override;
  [[nodiscard]] int32_t GetHauteur() override;
  [[nodiscard]] int32_t CalculerLargeurNaturelle() override;
  void MouseDown(TShiftState AShift, TPoint APoint) override;
  [[nodiscard]] String GetHintPoint(TPoint APoint) override;
  void Click() override;
  void Derouler();

 protected:
  void Dessiner() override;

 private:
  std::unique_ptr<TStringList> FItems = std::make_unique<TStringList>();
  bool FDeroule = false;
};

class TDrawToggleSwitch : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;

  String TexteGauche;
  String TexteDroite;

  [[nodiscard]] bool GetChecked() const { return FChecked; }
  void SetChecked(bool AValeur);
  void CalculerTailleTexte() override;
  [[nodiscard]] int32_t GetHauteur() override;
  [[nodiscard]] int32_t CalculerLargeurNaturelle() override;
  [[nodiscard]] String GetHintPoint(TPoint APoint) override;
  void Click() override;
  [[nodiscard]] const TRect& GetTexteRectGauche() const { return FTexteRectGauche; }
  [[nodiscard]] const TRect& GetTexteRectDroite() const { return FTexteRectDroite; }

 protected:
  void Dessiner() override;

 private:
  bool FChecked = false;
  TRect FTexteRectGauche;
  TRect FTexteRectDroite;
  TSize FGaucheNormal, FGaucheGras, FDroiteNormal, FDroiteGras;
};

}  // namespace ql
