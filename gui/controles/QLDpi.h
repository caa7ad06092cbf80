// DPI scaling of the skinned controls: sizes are designed at 96 pixels per
// inch and scaled at run time, results truncated towards zero. A control's
// pixels per inch are those of the screen it is on (Qt's own scaling is
// off). Main thread only.
#pragma once

#include <cstdint>

class QWidget;

namespace ql {

// The main form's pixels per inch when there is one, else the primary
// screen's (96 without a screen).
[[nodiscard]] int32_t GetDPICourant();
[[nodiscard]] bool EstDPIEleve();
// AValeur × APixelsParPouce / 96.
[[nodiscard]] constexpr int32_t ConvertirSelonDPI(int32_t AValeur, int32_t APixelsParPouce) {
  return static_cast<int32_t>(static_cast<int64_t>(AValeur) * APixelsParPouce / 96);
}
[[nodiscard]] int32_t ConvertirDPI(int32_t AValeur);
// ConvertirDPI(20).
[[nodiscard]] int32_t TailleStandard();
// The height of a menu's check mark, from the style, at the main form's
// pixels per inch.
[[nodiscard]] int32_t HauteurCocheMenu();
// At a high resolution, AValeur × the height of "0" in the default skin font
// at the current pixels per inch / 14 (its height at 96); else AValeur.
[[nodiscard]] int32_t AjusterSelonPolice(int32_t AValeur);
// A control's pixels per inch (96 for nil).
[[nodiscard]] int32_t PixelsParPouceControle(const QWidget* AControle);

// A target width and height kept for a control, read back scaled to its
// current pixels per inch.
struct TypeTailleCibleDPI {
  int32_t PPILargeur = 0;
  int32_t PPIHauteur = 0;
  int32_t Largeur = 0;
  int32_t Hauteur = 0;
  const QWidget* Controle = nullptr;

  // Both resolutions the control's, both values 0.
  void Initialiser(const QWidget* AControle);
  void Vider() { Largeur = Hauteur = 0; }
  // Stores the value at the control's resolution (0 while it is designed).
  void SetLargeur(int32_t AValeur);
  void SetHauteur(int32_t AValeur);
  // The value at the control's resolution now (as stored while designed,
  // or while no resolution was kept).
  [[nodiscard]] int32_t GetLargeur() const;
  [[nodiscard]] int32_t GetHauteur() const;
};

}  // namespace ql
