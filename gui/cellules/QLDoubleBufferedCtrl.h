// A control that draws everything into an off-screen buffer (Tampon) and
// shows it without flicker; it hosts drawn controls (QLDrawControls.h): it
// owns them, places them through OnRecreateBuffer, paints them, sends them
// the mouse and asks them for hints. Descendants draw their content by
// overriding DessinerTampon, with drawing operations that are anti-aliased
// unless drawing for print (an external recording canvas or the print mode)
// or the process forbids it.
//
// The window's picture is kept as a second bitmap (the drawn controls'
// window canvas): the buffer is copied onto it, a hovered control paints
// its live look over it and the control shows that rectangle again, so a
// hover repaints only that control. Until the first paint the control is
// inactive: Invalidate and Repaint do nothing; afterwards the buffer is
// redrawn once, 100 ms after the last of a series of size changes, and
// BeginUpdate/EndUpdate suspend redrawing. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/dessin/Canvas.h"
#include "framework/dessin/GraphiqueLisse.h"
#include "gui/controles/ControleQL.h"
#include "gui/cellules/QLDrawControls.h"
#include "gui/dessin/Bitmap.h"

namespace ql {

class TQLDoubleBufferedCtrl : public TControleQL {
 public:
  using TUpdatePrc = std::function<void()>;
  using TEvenementControle = std::function<void(TQLDoubleBufferedCtrl& ASender)>;

  // The resize timer's number and delay.
  static constexpr uint32_t kMinuterieRedimensionnement = 1;
  static constexpr int32_t kDelaiRedimensionnementMs = 100;
  static constexpr int32_t kTailleTamponMax = 65535;

  explicit TQLDoubleBufferedCtrl(QWidget* AParent = nullptr);
  ~TQLDoubleBufferedCtrl() override;

  TUpdatePrc OnEndUpdate;
  // After each buffer redraw: the place to position and show the drawn
  // controls again.
  TEvenementControle OnRecreateBuffer;
  // An object a descendant attaches; freed with the control.
  std::unique_ptr<TObject> ObjetAttache;

  [[nodiscard]] const TBitmap& Tampon() const { return FTampon; }
  [[nodiscard]] const TBitmap& ImageFenetre() const { return FFenetre; }
  [[nodiscard]] const TRect& ZoneTampon() const { return FZoneTampon; }
  [[nodiscard]] TSize TailleCaractere() const { return FTailleCaractere; }
  [[nodiscard]] bool Actif() const { return FActif; }
  [[nodiscard]] bool ARedessiner() const { return FARedessiner; }
  [[nodiscard]] bool PremierAffichageFait() const { return FPremierAffichageFait; }
  [[nodiscard]] int32_t NiveauMiseAJour() const { return FNiveauMiseAJour; }
  [[nodiscard]] bool MinuterieRedimensionnementActive() const { return FMinuterieActive; }

  // Drawing goes to ACanvas instead of the buffer (not owned; nil: back to
  // the buffer). A recording canvas stands for the print metafile.
  void SetCanvasExterne(TCanvas* ACanvas) { FCanvasExterne = ACanvas; }
  [[nodiscard]] TCanvas* CanvasExterne() const { return FCanvasExterne; }
  [[nodiscard]] bool EstMetafile() const;
  [[nodiscard]] bool EstImpression() const { return EstMetafile() || FModeImpression; }
  // The external canvas when set, else the buffer's; nil while the buffer
  // has no pixel.
  [[nodiscard]] TCanvas* GetCanvasDessin();
  [[nodiscard]] bool EstPret() const { return EstMetafile() || FActif; }
  void ActiverSiNecessaire();

  virtual void SetModeImpression(bool AValeur);
  [[nodiscard]] bool ModeImpression() const { return FModeImpression; }
  [[nodiscard]] virtual bool UtiliserGDIPlus() const;
  virtual void ReinitialiserZoneTampon();
  virtual void Activer() { FActif = true; }
  virtual void MarquerARedessiner() { FARedessiner = true; }
  virtual void BeginUpdate() { ++FNiveauMiseAJour; }
  virtual void EndUpdate();
  // Shows the buffer's zone on the window (the drawn controls' plain look).
  virtual void CopierTampon();
  // Redraws the buffer: drawn controls hidden, DessinerTampon,
  // OnRecreateBuffer, then the visible controls painted (unless printing).
  void RedessinerTampon(int32_t ALargeur, int32_t AHauteur);

  // Through the buffer once active and outside an update; nothing before.
  void Invalidate();
  void Repaint() override;

  // A new anti-aliased context on the drawing canvas.
  void CreerGraphique();
  [[nodiscard]] TGraphiqueGP* Graphique() const { return FGraphique.get(); }
  // A 96-dpi size at the drawing's resolution.
  [[nodiscard]] int32_t ConvertirTaille(int32_t AValeur);

  // The drawn controls, in the order they were added; the control owns them.
  template <class T>
  T* AjouterControle(bool ADirect = false, TCursor ACurseur = crDefault) {
    TObjetPossede<T> controle =
        CreerPossede<T>(static_cast<QWidget*>(this), CanvasTamponControles(), CanvasFenetreControles(), ADirect,
                        ACurseur);
    T* resultat = controle.get();
    resultat->SetCanvas(CanvasTamponControles(), CanvasFenetreControles(), ImageTamponControles());
    FControles.push_back(TObjetPossede<TDrawControl>(controle.release()));
    return resultat;
  }
  [[nodiscard]] const std::vector<TObjetPossede<TDrawControl>>& Controles() const { return FControles; }
  [[nodiscard]] TDrawControl* ControleSurvole() const { return FControleSurvole; }
  // The first visible control containing the point, enabled unless
  // AAvecInactifs; nil when none.
  [[nodiscard]] TDrawControl* ControleAuPoint(int32_t X, int32_t Y, bool AAvecInactifs);

  // Drawing on the drawing canvas, anti-aliased when UtiliserGDIPlus.
  void MoveTo(int32_t X, int32_t Y);
  void LineTo(int32_t X, int32_t Y);
  void Ellipse(const TRect& ARect, bool AHachure);
  // ADebut and ABalayage in degrees, clockwise (anti-aliased drawing);
  // the two points are the rays of the plain drawing.
  void Pie(const TRect& ARect, TPoint AP1, TPoint AP2, float ADebut, float ABalayage, bool AHachure);
  void Arc(const TRect& ARect, TPoint AP1, TPoint AP2, float ADebut, float ABalayage);
  void DessinerCadre(const TRect& ARect, TColor ACouleur);

 protected:
  // Prepares the buffer at that size (clamped to 0..65535): descendants
  // call it first, then draw their content.
  virtual void DessinerTampon(int32_t ALargeur, int32_t AHauteur);
  virtual void SurFinRedimensionnement();
  // True at the first paint, false after a series of size changes.
  virtual void SurAffichage(bool /*APremier*/) {}

  void Paint(TCanvas& ACanvas) override;
  void paintEvent(QPaintEvent* AEvenement) override;
  void resizeEvent(QResizeEvent* AEvenement) override;
  void mousePressEvent(QMouseEvent* AEvenement) override;
  void mouseMoveEvent(QMouseEvent* AEvenement) override;
  void mouseReleaseEvent(QMouseEvent* AEvenement) override;
  void MouseLeave() override;
  void MinuterieEchue(uint32_t ANumero) override;
  void VisibleChanged() override;
  bool HintAAfficher(TInfosHint& AInfos) override;

 private:
  TCanvas* CanvasTamponControles();
  TCanvas* CanvasFenetreControles();
  const TGraphic* ImageTamponControles() const;
  void DonnerCanvasAuxControles();
  // The buffer's zone onto the window's picture.
  void CopierVersFenetre();
  void SurvolerControle(TDrawControl* AControle, TPoint APoint, TDrawControl::TShiftState AShift);
  // The cursor of the control under the pointer, the host's own elsewhere.
  void AppliquerCurseur(TDrawControl* AControle, TPoint APoint);
  // Before a plain line or arc: a dashed pen is one pixel wide.
  void PreparerPlumeSimple(TCanvas& ACanvas);

  TBitmap FTampon{0, 0, TPixelFormat::pf32bit};
  TBitmap FFenetre{0, 0, TPixelFormat::pf32bit};
  bool FModeImpression = false;
  bool FMinuterieActive = false;
  bool FARedessiner = false;
  bool FActif = false;
  bool FPremierAffichageFait = false;
  int32_t FNiveauMiseAJour = 0;
  TCanvas* FCanvasExterne = nullptr;
  std::unique_ptr<TGraphiqueGP> FGraphique;
  std::vector<TObjetPossede<TDrawControl>> FControles;
  TDrawControl* FControleSurvole = nullptr;
  TRect FZoneTampon;
  TPoint FPointCourant;
  TSize FTailleCaractere;
  TPoint FDernierPointSouris{-1, -1};
  // The host's own cursor while a control's is shown.
  std::optional<TCursor> FCurseurPropre;
};

}  // namespace ql
