// An endless gauge: a row of NbImage pictures (or squares in Couleur when the
// picture is empty) sliding from left to right inside a framed box, over and
// over, while the animation runs. The animation draws one frame every 10 ms
// on the GUI thread (a numbered timer) into a frame picture that the paint
// shows; stopped, the box is empty. With StartAuto, showing the gauge
// (Visible) starts it and hiding it stops it; a restart goes on from the
// image spacing. The picture is the program resource "ImageJaugeInfinie",
// transparent in fuchsia, optionally recoloured to Couleur. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/controles/ControleQL.h"
#include "gui/dessin/Bitmap.h"

namespace ql {

class TQLPngImage;

class TQLGaugeInfinie : public TControleQL {
 public:
  static constexpr uint32_t kMinuterieAnimation = 2;
  static constexpr int32_t kIntervalleAnimationMs = 10;

  explicit TQLGaugeInfinie(QWidget* AParent = nullptr);
  ~TQLGaugeInfinie() override;

  bool StartAuto = false;
  TColor CouleurFond = clWhite;

  [[nodiscard]] int32_t NbImage() const { return FNbImage; }
  void SetNbImage(int32_t AValeur);
  [[nodiscard]] bool ChangeCouleurPicture() const { return FChangeCouleurPicture; }
  void SetChangeCouleurPicture(bool AValeur);
  [[nodiscard]] TColor Couleur() const { return FCouleur; }
  void SetCouleur(TColor AValeur);
  // The picture, transparent in fuchsia; an empty one draws squares.
  // SetPicture takes a PNG's pixels over fuchsia (nil or empty: none) and
  // rebuilds the strip.
  [[nodiscard]] const TBitmap& Picture() const { return *FPicture; }
  void SetPicture(const TQLPngImage* AImage);

  void DemarrerAnimation();
  void ArreterAnimation();
  [[nodiscard]] bool EnAnimation() const { return FEnAnimation; }
  // x of the first image in the frame.
  [[nodiscard]] int32_t Position() const { return FPosition; }
  [[nodiscard]] int32_t Espacement() const { return FEspacement; }
  // The strip of NbImage pictures; nil for an empty picture.
  [[nodiscard]] const TBitmap* Bande() const { return FBande.get(); }
  // Draws one frame (what the timer does every 10 ms).
  void DessinerEtape();

 protected:
  void Paint(TCanvas& ACanvas) override;
  void MinuterieEchue(uint32_t ANumero) override;
  void showEvent(QShowEvent* AEvenement) override;
  void hideEvent(QHideEvent* AEvenement) override;

 private:
  void SurChangementAffichage();
  void SurChangementImage();
  void ConstruireBande();
  void RecolorerImage();
  [[nodiscard]] int32_t PositionDeDepart() const;

  int32_t FNbImage = 3;
  bool FChangeCouleurPicture = false;
  TColor FCouleur = clRed;
  std::unique_ptr<TBitmap> FPicture = std::make_unique<TBitmap>();
  std::unique_ptr<TBitmap> FBande;
  // The frame the paint shows while running.
  std::unique_ptr<TBitmap> FEtape;
  int32_t FEspacement = 0;
  bool FEnAnimation = false;
  int32_t FMarge = 0;
  int32_t FPosition = 0;
  int32_t FHauteurCarre = 0;
  int32_t FLargeurCarre = 0;
};

}  // namespace ql
