// A MIME part (RFC 2045/2046): header lines, child parts, a content already
// in its transfer encoding and a boundary, written out as one text; and the
// header encoder that turns a header line holding non-ASCII characters into
// RFC 2047 "Q" encoded words in UTF-8, choosing which words to encode so that
// the line is as short as possible.
//
//   TObjetMime mixte(u"multipart/mixed; boundary=\"S\"", u"");
//   mixte.SetSeparateur(u"S");
//   TObjetMime& html = mixte.AjouterSection(u"text/html; charset=\"us-ascii\"", u"7bit");
//   html.SetContenu(u"<html>...</html>");
//   const String texte = mixte.EnChaine({u"Subject: Réunion"}, true);
//
// No header line written can start a header of its own: a CR or LF of a
// line that is not a folding (CR LF then a blank) is written as a space.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

// The longest encoded word RFC 2047 allows, "=?utf-8?Q?" and "?=" included.
inline constexpr size_t kLongueurMaxMotEncodeMime = 75;

class TObjetMime {
 public:
  // The header list starts with "Content-Type: " ATypeMedia, then, when
  // ACodage is not empty, "Content-Transfer-Encoding: " ACodage.
  TObjetMime(StringView ATypeMedia, StringView ACodage);
  virtual ~TObjetMime();
  TObjetMime(const TObjetMime&) = delete;
  TObjetMime& operator=(const TObjetMime&) = delete;

  // Destroys the child parts; headers, content and boundary stay.
  void Vider();

  void AjouterEntete(StringView AEntete);
  // Replaces the header line at AIndice; nothing for a position out of range.
  void ModifierEntete(size_t AIndice, StringView AEntete);
  // A new child with the same two values as the constructor's, owned by this
  // part.
  TObjetMime& AjouterSection(StringView ATypeMedia, StringView ACodage);

  // The child at 0-based AIndice; raises Exception out of range.
  TObjetMime& GetSection(size_t AIndice) const;
  size_t GetNombreSections() const { return FSections.size(); }
  const std::vector<String>& GetEntetes() const { return FEntetes; }
  const String& GetContenu() const { return FContenu; }
  void SetContenu(String AContenu) { FContenu = std::move(AContenu); }
  const String& GetSeparateur() const { return FSeparateur; }
  void SetSeparateur(String ASeparateur) { FSeparateur = std::move(ASeparateur); }

  // When true and the part has exactly one child, the part writes itself out
  // as that child alone.
  bool ReduireSiUneSeuleSection = false;

  // The part as text: "MIME-Version: 1.0" when AConteneur, its own header
  // lines, then AEntetesSuplementaires, each folded at "; " and encoded
  // (RFC 2047) as needed, CR LF after each; then the children between
  // boundaries, or the content trimmed of blanks and line ends at both ends.
  virtual String EnChaine(const std::vector<String>& AEntetesSuplementaires, bool AConteneur) const;

  // Base64 (RFC 2045) of the bytes in lines of 76 characters separated by
  // CR LF; empty for no byte.
  static String EncoderEnBase64(std::span<const uint8_t> AContenu);

 private:
  std::vector<String> FEntetes;
  std::vector<std::unique_ptr<TObjetMime>> FSections;
  String FContenu;
  String FSeparateur;
};

// One piece of a header line being encoded: a maximal run of blanks (space,
// tab) or of other bytes.
struct TypeMorceauEnteteMime {
  std::string Valeur;          // UTF-8 bytes
  std::string ValeurEncodee;   // the Q form
  bool ContientUnCaractereEtendu = false;  // a byte >= 0x80
  bool ContientUnGuillemet = false;        // a '"' (only with paired quotes)
  bool ContientUneParenthese = false;      // '(' or ')' (only with paired quotes)
  int32_t TailleValeur = 0;
  int32_t TailleValeurEncodee = 0;

  // Each byte of the 67 characters "!*+-/", digits and letters is copied
  // into ValeurEncodee, every other one becomes "=" and two upper-case
  // hexadecimal digits (no "_" form for the space).
  static TypeMorceauEnteteMime Create(std::string_view AValeur, bool AGuillemetsAparies);
};
using TypeMorceauxEnteteMime = std::vector<TypeMorceauEnteteMime>;

// Which pieces of a line are encoded, one flag a piece.
using TypeChoixEnteteMime = std::vector<bool>;

class TEncodageEnteteMime {
 public:
  TEncodageEnteteMime() = delete;

  // The line unchanged when every code unit is below 128; else its pieces,
  // those chosen encoded as RFC 2047 "Q" words in UTF-8, the others as they
  // stand. The choice is the one of least length (below); a run of encoded
  // pieces whose word would pass kLongueurMaxMotEncodeMime is written as
  // several words joined by CR LF and a space, cut between whole UTF-8
  // sequences, never inside one or inside an "=XX".
  //
  // The choice: the pieces holding a byte >= 0x80; with AGuillemetsAparies,
  // when one of them holds a '"', every piece holding a quote or a
  // parenthesis too (so that quotes stay paired). Then a gap (plain pieces
  // between two encoded ones) is merged into one word when that lowers the
  // length (a word costs 12 for "=?utf-8?Q?" and "?="); merging a gap that
  // holds a quote brings in every quote and parenthesis. Among choices of
  // equal length the one kept is the one that merges, left to right, the
  // gaps of no gain lying before the last gap that gains, and none after it.
  static String EncoderEntete(StringView AEntete, bool AGuillemetsAparies);

  // The steps, for the tests and the bench.
  static TypeMorceauxEnteteMime Morceaux(std::string_view AUtf8, bool AGuillemetsAparies);
  // The pieces holding a byte >= 0x80, with the quote rule applied.
  static TypeChoixEnteteMime ChoixInitial(const TypeMorceauxEnteteMime& AMorceaux);
  // When an encoded piece holds a quote, every piece holding a quote or a
  // parenthesis is encoded too.
  static void AppliquerRegleGuillemets(const TypeMorceauxEnteteMime& AMorceaux, TypeChoixEnteteMime& AChoix);
  // The exact length of the output of a choice written one word a run.
  static int64_t Cout(const TypeMorceauxEnteteMime& AMorceaux, const TypeChoixEnteteMime& AChoix);
  // The choice of least length (see EncoderEntete), in time polynomial in
  // the number of pieces.
  static TypeChoixEnteteMime MeilleurChoix(const TypeMorceauxEnteteMime& AMorceaux);
  // The output of a choice, one encoded word a run, whatever its length.
  static std::string EcrireUnMotParSuite(const TypeMorceauxEnteteMime& AMorceaux, const TypeChoixEnteteMime& AChoix);
  // The same, a run cut into words of at most kLongueurMaxMotEncodeMime.
  static std::string EcrireEnMotsLimites(const TypeMorceauxEnteteMime& AMorceaux, const TypeChoixEnteteMime& AChoix);
};

}  // namespace ql
