// TParseurCodeJs: cuts the text of a script or a style sheet of the web
// client into tokens, one per call of Avancer, keeping for each token the
// white space (PreToken) and the number of line breaks (NbPreLignes) met
// before it. It is deliberately partial: identifiers, numbers, strings,
// template strings with nested interpolations, regular-expression literals,
// comments and operators, just enough for TOffuscateurJavascript to drop
// comments and debug code and squeeze white space without breaking the
// script. Its exact rules, including what it does not recognise, fix the
// obfuscator's output: change them only with it.
//
// Lines are counted from 0, columns from 1. A token that spans lines (block
// comment, template string, continued string) holds CR LF at each break.
// In CSS, "//" is no comment and the "em" after a number stays out of it.
//
// Everything that links two calls of Avancer (position, previous token,
// open interpolations) lives in the context, so a copy of it taken between
// two calls (TContexteParseurJs::Copier) resumes the reading identically.
//
// A text that cannot be tokenized raises EExceptionParsing: a line break in
// a regular-expression literal, a line break in a quoted string without a
// backslash before it, the end of the text inside a template-string
// interpolation. The end of the text inside a block comment or a template
// string (outside any interpolation) ends the reading silently.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/QLStringList.h"
#include "framework/base/TypeInfo.h"
#include "framework/containers/Generics.Liste.h"

namespace ql {

class TStream;

QL_RESOURCESTRING(ParseurCodeJs_RS_RetourChariotRegex, u"Retour chariot dans Regex : %s : %s")
QL_RESOURCESTRING(ParseurCodeJs_RS_RetourChariotChaine, u"Retour chariot dans une chaine : %s : %s")
QL_RESOURCESTRING(ParseurCodeJs_RS_InterpolationsNonFermees, u"%d interpolation(s) template string non fermée(s) %s")
QL_RESOURCESTRING(ParseurCodeJs_RS_TexteTropLong, u"Texte trop long (%d octets) : %s")

QL_DECLARER_EXCEPTION(EExceptionParsing, Exception)

// FIN: no token (end of the text); VIDE: only white space or line breaks
// before the end of a line; SYMBOLE: punctuation, one-character operators,
// "=>" and "..."; OPERATEURMUL: operators of two or three characters.
QL_ENUMERATION(TypeGenreTokenJs, FIN, IDENT, NOMBRE, CHAINE, TEMPLATESTRING, COMMENTAIRE, SYMBOLE, OPERATEURMUL, EXPREG,
               VIDE)

QL_ENUMERATION(TypeLangageOffuscation, TLO_Javascript, TLO_Css)

// The name SetChaine gives a text read without one.
inline constexpr StringView kNomParDefautParseurJs = u"ENCHAINE";
// The largest text SetFichier reads (bytes of the stream or file).
inline constexpr int64_t kTailleMaxTexteParseurJs = 64 * 1024 * 1024;

// The part of the reading state that moves from token to token.
class TContexteParseurJs : public TObject {
  QL_CLASSE(TContexteParseurJs, TObject)

 public:
  // Kind FIN, empty texts, line 0, column 0, no open interpolation.
  TContexteParseurJs() = default;

  // Copies every field into ADestination.
  void Copier(TContexteParseurJs& ADestination) const;

  String FNomFichier;
  String FToken;
  String FChaineCherchee;  // kept and copied, not used while tokenizing
  TypeGenreTokenJs FGenreToken = FIN;
  int32_t FLigne = 0;
  int32_t FColonne = 0;
  // One entry per open interpolation, outermost first: the number of
  // braces opened inside it and not closed yet (-1 once its own closing
  // brace was read).
  TypeListe<int32_t> FInterpolationsTS;
};

class TParseurCodeJs;

// The text as an unsorted list of lines. Every change tells the parser
// (its held line is stale, its line count changes).
class TSmartBufferJs : public TQLStringList {
 public:
  explicit TSmartBufferJs(TParseurCodeJs& AParseur);

  // Takes the encoding from a byte-order mark in the first 10 bytes (UTF-8
  // without one), remembers it, then loads the lines from the start.
  using TQLStringList::LoadFromStream;
  void LoadFromStream(TStream& AStream) override;

  bool FModifie = false;
  const TEncoding* FEncodageOrigine = nullptr;

 protected:
  void Changed() override;

 private:
  TParseurCodeJs& FParseur;
};

class TParseurCodeJs : public TObject {
  QL_CLASSE(TParseurCodeJs, TObject)

 public:
  // No text yet; JavaScript. Without its own context, one must be given
  // (SetContexte) before a text.
  explicit TParseurCodeJs(bool AAllouerContexte);
  ~TParseurCodeJs() override;
  TParseurCodeJs(const TParseurCodeJs&) = delete;
  TParseurCodeJs& operator=(const TParseurCodeJs&) = delete;

  // Reads AChaine (lines broken at CR LF, LF or CR), named ANomFichier
  // ("ENCHAINE" when empty); line 0, column 1, no open interpolation.
  void SetChaine(StringView AChaine, StringView ANomFichier = {});
  // The same from a stream (the named file when AStream is null); a text
  // above kTailleMaxTexteParseurJs bytes raises EExceptionParsing.
  void SetFichier(StringView ANomFichier, TStream* AStream = nullptr);

  // False without a text; else back to the start and reads the first token.
  [[nodiscard]] bool AllerAuDebut();
  // Reads the next token; false at the end of the text (kind FIN).
  [[nodiscard]] bool Avancer();

  const String& Token() const { return Contexte().FToken; }
  TypeGenreTokenJs GenreToken() const { return Contexte().FGenreToken; }
  const String& PreToken() const { return FPreToken; }
  int32_t NbPreLignes() const { return FNbPreLignes; }
  // The position after the token.
  int32_t LigneCourante() const { return Contexte().FLigne; }
  int32_t ColonneCourante() const { return Contexte().FColonne; }
  const String& NomFichier() const { return Contexte().FNomFichier; }
  void SetNomFichier(StringView ANomFichier) { SetFichier(ANomFichier); }
  TSmartBufferJs* Buffer() const { return FBuffer.get(); }

  TypeLangageOffuscation Langage = TLO_Javascript;

  TContexteParseurJs& Contexte() const;
  // A context the caller keeps alive while the parser uses it (the parser's
  // own one, when it has one, is freed).
  void SetContexte(TContexteParseurJs& AContexte);

 private:
  friend class TSmartBufferJs;

  void PreparerBuffer();
  void Initialiser(StringView ANomFichier);
  [[nodiscard]] bool ChargerLigne(int32_t ALigne);

  String FBufferLigne;
  int32_t FLastLigne = -1;
  int32_t FBufferCount = 0;
  int32_t FLengthBufferLigne = 0;
  std::unique_ptr<TSmartBufferJs> FBuffer;
  std::unique_ptr<TContexteParseurJs> FContextePossede;
  TContexteParseurJs* FContexte = nullptr;
  String FPreToken;
  int32_t FNbPreLignes = 0;
};

// Operators of three characters ("!==", "===", ">>>") and of two (the 15
// arithmetic, comparison, logical and shift ones), both OPERATEURMUL.
[[nodiscard]] bool EstOperateurTriple(StringView ATexte);
[[nodiscard]] bool EstOperateurDouble(StringView ATexte);

}  // namespace ql
