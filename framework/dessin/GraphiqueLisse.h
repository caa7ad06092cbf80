// The anti-aliased context of a canvas: smooth shapes drawn on the same
// target as the canvas's plain drawing (TCanvas::CreerGraphique), with ARGB
// colours, dash styles, solid and hatch brushes with alpha, and paths of
// arcs and lines.
//
// Coordinates are in pixels, as floats. Angles are in degrees, clockwise
// from the x axis (y grows downwards), a positive sweep clockwise. The
// modes keep the system's numbers: smoothing 5 is anti-aliasing, anything
// below 2 none; the pixel offset mode 4 (half) puts pixel centres at
// half coordinates, so a fill from 0 to 4 covers pixels 0 to 3 exactly,
// and 0 (default) at whole ones, so a one-pixel line at y = 3 covers row 3
// alone; the compositing quality is kept as a value (every fill is blended
// the same way). The context draws with its own state and leaves the
// canvas's (pen, brush, font, clip) untouched.
//
// Main thread only, as every drawing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ql {

// 0xAARRGGBB.
using TCouleurARGB = uint32_t;
[[nodiscard]] constexpr uint8_t AlphaARGB(TCouleurARGB ACouleur) { return static_cast<uint8_t>(ACouleur >> 24); }

enum class TStyleTiretGP : uint8_t { Plein, Tiret, Point, TiretPoint, TiretPointPoint, Personnalise };

struct TStyloGP {
  TCouleurARGB Couleur = 0xFF000000;
  float Largeur = 1;
  TStyleTiretGP Style = TStyleTiretGP::Plein;
  friend bool operator==(const TStyloGP&, const TStyloGP&) = default;
};

// The hatch styles keep the system's numbers (0 horizontal ... 52); the
// upward diagonals the skin uses:
inline constexpr int32_t kHachureDiagonaleMontanteFoncee = 21;
inline constexpr int32_t kNombreHachuresGP = 53;

// A solid brush of Couleur, or, with a hatch style (0 to 52), the hatch in
// AvantPlan over Couleur.
struct TPinceauGP {
  TCouleurARGB Couleur = 0xFF000000;
  int32_t Hachure = -1;  // < 0: solid
  TCouleurARGB AvantPlan = 0xFF000000;
  friend bool operator==(const TPinceauGP&, const TPinceauGP&) = default;
};

struct TPointGP {
  float X = 0;
  float Y = 0;
  friend bool operator==(const TPointGP&, const TPointGP&) = default;
};

// (X, Y, width, height).
struct TRectGP {
  float X = 0;
  float Y = 0;
  float Largeur = 0;
  float Hauteur = 0;
  friend bool operator==(const TRectGP&, const TRectGP&) = default;
};

// A path of figures. Within a figure, an arc or a line starts with a line
// from where the figure is; Fermer closes the figure back to its start and
// the next element starts a new one. Ellipses, rectangles, polygons and
// pies are whole figures of their own.
class TCheminGP {
 public:
  enum class TTypeElement : uint8_t { Arc, Ligne, Fermeture, Ellipse, Rectangle, Polygone, Secteur };
  struct TElement {
    TTypeElement Type = TTypeElement::Ligne;
    TRectGP Rect;                   // arcs, ellipses, rectangles, pies
    float Debut = 0;                // arcs and pies, degrees
    float Balayage = 0;             // arcs and pies, degrees
    std::vector<TPointGP> Points;   // lines (two), polygons
    friend bool operator==(const TElement&, const TElement&) = default;
  };

  void AjouterArc(const TRectGP& ARect, float ADebut, float ABalayage);
  void AjouterLigne(TPointGP ADepuis, TPointGP AVers);
  void Fermer();
  void AjouterEllipse(const TRectGP& ARect);
  void AjouterRectangle(const TRectGP& ARect);
  // A closed polygon; AFerme false leaves it open (a polyline).
  void AjouterPolygone(std::span<const TPointGP> APoints, bool AFerme = true);
  void AjouterSecteur(const TRectGP& ARect, float ADebut, float ABalayage);

  const std::vector<TElement>& Elements() const { return FElements; }
  bool Vide() const { return FElements.empty(); }
  friend bool operator==(const TCheminGP&, const TCheminGP&) = default;

 private:
  std::vector<TElement> FElements;
};

inline constexpr int32_t kLissageAntiCrenelage = 5;        // anti-alias 8 × 8
inline constexpr int32_t kQualiteCompositionHaute = 2;
inline constexpr int32_t kDecalagePixelDefaut = 0;
inline constexpr int32_t kDecalagePixelMoitie = 4;

class TGraphiqueGP {
 public:
  virtual ~TGraphiqueGP() = default;
  TGraphiqueGP() = default;
  TGraphiqueGP(const TGraphiqueGP&) = delete;
  TGraphiqueGP& operator=(const TGraphiqueGP&) = delete;

  int32_t SmoothingMode() const { return FLissage; }
  void SetSmoothingMode(int32_t AMode) { FLissage = AMode; }
  int32_t CompositingQuality() const { return FComposition; }
  void SetCompositingQuality(int32_t AQualite) { FComposition = AQualite; }
  int32_t PixelOffsetMode() const { return FDecalage; }
  void SetPixelOffsetMode(int32_t AMode) { FDecalage = AMode; }

  // The two operations every shape comes to.
  virtual void RemplirChemin(const TPinceauGP& APinceau, const TCheminGP& AChemin) = 0;
  virtual void TracerChemin(const TStyloGP& AStylo, const TCheminGP& AChemin) = 0;

  void DrawLines(const TStyloGP& AStylo, std::span<const TPointGP> APoints);
  void DrawLine(const TStyloGP& AStylo, TPointGP ADepuis, TPointGP AVers);
  void FillPolygon(const TPinceauGP& APinceau, std::span<const TPointGP> APoints);
  void FillPie(const TPinceauGP& APinceau, const TRectGP& ARect, float ADebut, float ABalayage);
  void DrawPie(const TStyloGP& AStylo, const TRectGP& ARect, float ADebut, float ABalayage);
  void DrawArc(const TStyloGP& AStylo, const TRectGP& ARect, float ADebut, float ABalayage);
  void FillEllipse(const TPinceauGP& APinceau, const TRectGP& ARect);
  void DrawEllipse(const TStyloGP& AStylo, const TRectGP& ARect);
  void FillRectangle(const TPinceauGP& APinceau, const TRectGP& ARect);
  void DrawRectangle(const TStyloGP& AStylo, const TRectGP& ARect);

 private:
  int32_t FLissage = 0;
  int32_t FComposition = 0;
  int32_t FDecalage = kDecalagePixelDefaut;
};

// One call recorded by the recording canvas's context.
struct TAppelGraphiqueEnregistre {
  bool Remplissage = false;  // RemplirChemin, else TracerChemin
  TCheminGP Chemin;
  TPinceauGP Pinceau;        // fills
  TStyloGP Stylo;            // outlines
  int32_t Lissage = 0;
  int32_t DecalagePixel = 0;
};

}  // namespace ql
