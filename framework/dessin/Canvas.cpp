/*
 * Keeps the drawing state of a canvas and lays out texts, leaving measuring and painting to the
 * virtual methods of the derived class. DrawText takes the "&" marks out, cuts the text into
 * lines, shortens them if asked, then either measures them or places each one through
 * DessinerTexte. Changes of the clip rectangle are stored first and announced through ClipChange
 * afterwards. The measuring canvas is a single shared object, whose font is replaced by each
 * successful call of CanvasMesureAvecPolice.
 */
#include "framework/dessin/Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "framework/boucle/BouclePrincipale.h"

namespace ql {

namespace {

// Rounds a halfway quotient away from zero, as the system's MulDiv.
int32_t MulDivCanvas(int32_t A, int32_t B, int32_t C) {
  // The product is taken in 64 bits so that it cannot overflow, and C must not be zero. For 8
  // points at 96 pixels per inch, 768 / 72 gives (1536 + 72) / 144 = 11.
  const int64_t produit = static_cast<int64_t>(A) * B;
  const int64_t quotient = (std::llabs(produit) * 2 + std::llabs(C)) / (2 * std::llabs(C));
  return static_cast<int32_t>(((produit < 0) != (C < 0)) ? -quotient : quotient);
}

struct TTexteSansPrefixe {
  String Texte;
  int32_t Souligne = -1;
};

// The text DrawText lays out: "&" marks taken out (unless DT_NOPREFIX), the
// letter after the last single "&" underlined (unless DT_HIDEPREFIX), tabs
// expanded with DT_EXPANDTABS.
TTexteSansPrefixe PreparerTexteCanvas(StringView ATexte, uint32_t AFlags) {
  TTexteSansPrefixe resultat;
  resultat.Texte.reserve(ATexte.size());
  size_t colonne = 0;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    char16_t c = ATexte[i];
    if (c == u'&' && (AFlags & DT_NOPREFIX) == 0) {
      // A lone mark at the very end is dropped.
      if (i + 1 >= ATexte.size()) break;
      ++i;
      c = ATexte[i];
      // The index counts characters already written, not those read: "&&A&B" becomes "&AB" with
      // Souligne at 2.
      if (c != u'&' && (AFlags & DT_HIDEPREFIX) == 0) resultat.Souligne = static_cast<int32_t>(resultat.Texte.size());
    }
    if (c == u'\t' && (AFlags & DT_EXPANDTABS) != 0) {
      // At least one blank is written, so a tab at column 3 gives five blanks and one at column 8
      // gives eight.
      do {
        resultat.Texte.push_back(u' ');
        ++colonne;
      } while (colonne % 8 != 0);
      continue;
    }
    resultat.Texte.push_back(c);
    colonne = (c == u'\n' || c == u'\r') ? 0 : colonne + 1;
  }
  return resultat;
}

struct TLigneCanvas {
  String Texte;
  // Where the line starts in the prepared text; DrawText subtracts it to find the underlined
  // letter within the line.
  size_t Debut = 0;
};

// The lines of DrawText: one with DT_SINGLELINE (line breaks become
// blanks); otherwise split at line breaks, then, with DT_WORDBREAK, at the last blank that keeps a line within
// ALargeur; a word wider than that stays whole on its line.
std::vector<TLigneCanvas> CouperLignesCanvas(TCanvas& ACanvas, const String& ATexte, uint32_t AFlags,
                                             int32_t ALargeur) {
  std::vector<TLigneCanvas> lignes;
  const bool uneLigne = (AFlags & DT_SINGLELINE) != 0;
  auto ajouterParagraphe = [&](size_t ADebut, size_t AFin) {
    String paragraphe = ATexte.substr(ADebut, AFin - ADebut);
    if ((AFlags & DT_WORDBREAK) == 0 || ACanvas.TextWidth(paragraphe) <= ALargeur) {
      lignes.push_back({std::move(paragraphe), ADebut});
      return;
    }
    // With a width of 5 and characters 1 wide, "aa bbbbbb cc" gives "aa" (Debut 0), "bbbbbb"
    // (Debut 3) and "cc" (Debut 10).
    size_t i = 0;
    while (i < paragraphe.size()) {
      size_t fin = paragraphe.size();
      if (ACanvas.TextWidth(paragraphe.substr(i)) > ALargeur) {
        size_t coupe = String::npos;
        // Starting at i + 1 keeps at least one character on the line, so the outer loop moves on.
        for (size_t j = i + 1; j < paragraphe.size(); ++j) {
          if (paragraphe[j] != u' ') continue;
          if (ACanvas.TextWidth(paragraphe.substr(i, j - i)) > ALargeur) break;
          coupe = j;
        }
        if (coupe == String::npos) {
          coupe = paragraphe.find(u' ', i + 1);
          if (coupe == String::npos) coupe = paragraphe.size();
        }
        fin = coupe;
      }
      lignes.push_back({paragraphe.substr(i, fin - i), ADebut + i});
      i = fin;
      while (i < paragraphe.size() && paragraphe[i] == u' ') ++i;
    }
  };
  if (uneLigne) {
    // One line whatever the text holds: line breaks are blanks.
    String texte = ATexte;
    // Replaced one for one, which keeps the length and thus the underline index valid.
    for (char16_t& c : texte)
      if (c == u'\r' || c == u'\n') c = u' ';
    lignes.push_back({std::move(texte), 0});
    return lignes;
  }
  size_t debut = 0;
  // Goes one past the end to close the last paragraph, so an empty text still gives a paragraph.
  for (size_t i = 0; i <= ATexte.size(); ++i) {
    if (i < ATexte.size() && ATexte[i] != u'\n' && ATexte[i] != u'\r') continue;
    ajouterParagraphe(debut, i);
    // A CR followed by LF counts as one break.
    if (i < ATexte.size() && ATexte[i] == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') ++i;
    debut = i + 1;
  }
  return lignes;
}

std::unique_ptr<TCanvas>& CanvasMesureProcessus() {
  // The holder is never freed, so the canvas in it is not destroyed with the static objects at
  // exit.
  static std::unique_ptr<TCanvas>* const canvas = new std::unique_ptr<TCanvas>;
  return *canvas;
}

}  // namespace

int32_t HauteurPolicePourTaille(int32_t APoints, int32_t APixelsParPouce) {
  return -MulDivCanvas(APoints, APixelsParPouce, 72);
}

int32_t TFont::GetSize() const { return -MulDivCanvas(FHeight, 72, FPixelsParPouce); }

void TFont::SetPixelsPerInch(int32_t APixelsParPouce) {
  if (APixelsParPouce <= 0 || APixelsParPouce == FPixelsParPouce) return;
  // Read before the resolution changes, since GetSize derives the points from the height and the
  // current resolution.
  const int32_t taille = GetSize();
  FPixelsParPouce = APixelsParPouce;
  SetSize(taille);
}

TCanvas::TCanvas(int32_t APixelsParPouce) : FPixelsParPouce(APixelsParPouce > 0 ? APixelsParPouce : 96) {
  // The resolution goes first because SetSize computes the height from it: 8 points give -11 at
  // 96, -13 at 120.
  FEtat.Font.SetPixelsPerInch(FPixelsParPouce);
  FEtat.Font.SetSize(8);
}

void TCanvas::SetBrush(const TBrush& ABrush) {
  FEtat.Brush = ABrush;
  FEtat.ModeFond = ABrush.Style == bsSolid ? TModeFond::OPAQUE : TModeFond::TRANSPARENT;
}

void TCanvas::SetFont(const TFont& AFont) {
  FEtat.Font = AFont;
  FEtat.Font.SetPixelsPerInch(FPixelsParPouce);
}

TRect TCanvas::ClipRect() const { return FEtat.AvecClip ? FEtat.Clip : RectanglePeripherique(); }

void TCanvas::SetClipRect(const TRect& ARect) {
  FEtat.AvecClip = true;
  FEtat.Clip = ARect;
  ClipChange();
}

void TCanvas::RetirerClipRect() {
  FEtat.AvecClip = false;
  ClipChange();
}

int32_t TCanvas::SaveDC() {
  FEtatsSauves.push_back(FEtat);
  return static_cast<int32_t>(FEtatsSauves.size());
}

bool TCanvas::RestoreDC(int32_t ANiveau) {
  const int32_t nombre = static_cast<int32_t>(FEtatsSauves.size());
  // With three states saved, -1 means level 3 and -3 level 1; -4 comes to 0 and is refused, as is
  // 0 itself.
  const int32_t niveau = ANiveau < 0 ? nombre + ANiveau + 1 : ANiveau;
  if (niveau <= 0 || niveau > nombre) return false;
  FEtat = FEtatsSauves[static_cast<size_t>(niveau - 1)];
  // Drops the restored level and those above it, so a level can be restored once only.
  FEtatsSauves.resize(static_cast<size_t>(niveau - 1));
  ClipChange();
  return true;
}

void TCanvas::LineTo(int32_t X, int32_t Y) {
  DessinerLigne(FEtat.PenPos, {X, Y});
  FEtat.PenPos = {X, Y};
}

void TCanvas::TextOut(int32_t X, int32_t Y, const String& ATexte) {
  DessinerTexte(X, Y, ATexte);
  FEtat.PenPos = {X + TextWidth(ATexte), Y};
}

int32_t TCanvas::DrawText(const String& ATexte, TRect& ARect, uint32_t AFlags) {
  const TTexteSansPrefixe prepare = PreparerTexteCanvas(ATexte, AFlags);
  const int32_t largeur = ARect.Right - ARect.Left;
  std::vector<TLigneCanvas> lignes = CouperLignesCanvas(*this, prepare.Texte, AFlags, largeur);
  if (lignes.empty()) lignes.push_back({});
  if ((AFlags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0) {
    // Done before measuring, so DT_CALCRECT answers the width of the shortened lines.
    for (TLigneCanvas& ligne : lignes) ligne.Texte = CouperPointsSuspension(ligne.Texte, largeur);
  }
  const int32_t hauteurLigne = HauteurLigne();
  const int32_t hauteur = hauteurLigne * static_cast<int32_t>(lignes.size());
  if ((AFlags & DT_CALCRECT) != 0) {
    int32_t largeurMax = 0;
    for (const TLigneCanvas& ligne : lignes) largeurMax = std::max(largeurMax, TextWidth(ligne.Texte));
    ARect.Right = ARect.Left + largeurMax;
    ARect.Bottom = ARect.Top + hauteur;
    return hauteur;
  }
  int32_t y = ARect.Top;
  const bool uneLigne = (AFlags & DT_SINGLELINE) != 0;
  // DT_BOTTOM wins when both flags are given.
  if (uneLigne && (AFlags & DT_BOTTOM) != 0) {
    y = ARect.Bottom - hauteur;
  } else if (uneLigne && (AFlags & DT_VCENTER) != 0) {
    y = ARect.Top + (ARect.Bottom - ARect.Top - hauteur) / 2;
  }
  const int32_t debutY = y;
  const TRect* clip = (AFlags & DT_NOCLIP) != 0 ? nullptr : &ARect;
  for (const TLigneCanvas& ligne : lignes) {
    int32_t x = ARect.Left;
    if ((AFlags & DT_CENTER) != 0) {
      x = ARect.Left + (largeur - TextWidth(ligne.Texte)) / 2;
    } else if ((AFlags & DT_RIGHT) != 0) {
      x = ARect.Right - TextWidth(ligne.Texte);
    }
    int32_t souligne = -1;
    if (prepare.Souligne >= 0 && static_cast<size_t>(prepare.Souligne) >= ligne.Debut &&
        static_cast<size_t>(prepare.Souligne) < ligne.Debut + ligne.Texte.size()) {
      souligne = prepare.Souligne - static_cast<int32_t>(ligne.Debut);
    }
    DessinerTexte(x, y, ligne.Texte, souligne, clip);
    y += hauteurLigne;
  }
  if (uneLigne && (AFlags & (DT_VCENTER | DT_BOTTOM)) != 0) return debutY + hauteur - ARect.Top;
  return hauteur;
}

// Found by halves: a longer start is never narrower.
String TCanvas::CouperPointsSuspension(const String& ALigne, int32_t ALargeur) {
  if (TextWidth(ALigne) <= ALargeur) return ALigne;
  size_t tient = 0;                 // this many characters fit, or none does
  size_t depasse = ALigne.size();  // this many do not
  // Halves the gap until the bounds touch: if 5 of 8 characters fit, they go 0-8, 4-8, 4-6, 5-6.
  // When none fits, the ellipsis is returned alone, even if wider than ALargeur.
  while (depasse - tient > 1) {
    const size_t milieu = tient + (depasse - tient) / 2;
    if (TextWidth(ALigne.substr(0, milieu) + kPointsSuspension) <= ALargeur) {
      tient = milieu;
    } else {
      depasse = milieu;
    }
  }
  return ALigne.substr(0, tient) + kPointsSuspension;
}

TCanvas* CanvasMesure() { return CanvasMesureProcessus().get(); }

void InstallerCanvasMesure(std::unique_ptr<TCanvas> ACanvas) { CanvasMesureProcessus() = std::move(ACanvas); }

TCanvas* CanvasMesureAvecPolice(const TFont& AFont, int32_t APixelsParPouce) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  TCanvas* canvas = CanvasMesure();
  if (canvas == nullptr) return nullptr;
  TFont aResolution = AFont;
  aResolution.SetPixelsPerInch(APixelsParPouce);
  TFont police = AFont;
  police.SetPixelsPerInch(canvas->PixelsPerInch());
  // Must follow SetPixelsPerInch, which recomputes the height. As the font already has the
  // canvas's resolution, SetFont then leaves this height alone: 8 points at 192 stay -21 on a
  // canvas at 96.
  police.SetHeight(aResolution.GetHeight());
  canvas->SetFont(police);
  return canvas;
}

}  // namespace ql
