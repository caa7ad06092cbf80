/*
 * Cuts a script or style sheet into tokens with a small state machine that works on one line at a
 * time. SetChaine or SetFichier fills the line buffer and Initialiser puts the context back to the
 * start; each call of Avancer then reads from the context's line and column until the token has a
 * kind. The state of an unfinished string, comment or regular expression lives within one call.
 * FLastLigne tells which line FBufferLigne holds, and -1 forces a reload after the buffer or the
 * context changes.
 */
#include "web/ParseurCodeJs.h"

#include <vector>

#include "framework/base/Flux.h"
#include "framework/base/Format.h"

namespace ql {

namespace {

enum class TypeClasseCaractereJs : uint8_t { Lettre, Chiffre, Blanc, Etoile, Guillemet, Autre };

// "_", ASCII letters and the lower-case accented letters of French.
bool EstLettreJs(char16_t c) {
  // The dollar sign is not a letter here: "$id" comes out as the symbol "$" followed by the
  // identifier "id".
  if (c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
  return StringView(u"àâäæçèéêëìîïòôöùûüœ").find(c) != StringView::npos;
}

bool EstChiffreJs(char16_t c) { return c >= u'0' && c <= u'9'; }

bool EstGuillemetJs(char16_t c) { return c == u'"' || c == u'\'' || c == u'`'; }

// Picks the branch Avancer takes while no string, comment or regular expression is open.
TypeClasseCaractereJs ClasseCaractere(char16_t c) {
  if (EstLettreJs(c)) return TypeClasseCaractereJs::Lettre;
  if (EstChiffreJs(c)) return TypeClasseCaractereJs::Chiffre;
  if (c == u'\t' || c == u'\n' || c == u'\r' || c == u' ') return TypeClasseCaractereJs::Blanc;
  if (c == u'*') return TypeClasseCaractereJs::Etoile;
  if (EstGuillemetJs(c)) return TypeClasseCaractereJs::Guillemet;
  return TypeClasseCaractereJs::Autre;
}

// In "/a/u" the "u" is no flag and comes out as an identifier of its own.
bool EstDrapeauExpReg(char16_t c) { return c == u'i' || c == u'g' || c == u'm'; }

enum class TypeEtatParseurJs : uint8_t { Aucun, Chaine, CommentaireBloc, ExpReg };

constexpr char16_t kSansCaractereJs = 0;
// Also what Avancer sees for a column outside the line, so looking one or two characters ahead
// needs no bounds check and cannot match a sign or a digit.
constexpr char16_t kFinLigneJs = u'\n';

}  // namespace

bool EstOperateurTriple(StringView ATexte) { return ATexte == u"!==" || ATexte == u"===" || ATexte == u">>>"; }

bool EstOperateurDouble(StringView ATexte) {
  // Avancer tries EstOperateurTriple first; in the reverse order "===" would be cut into "==" and
  // "=".
  static constexpr StringView kOperateurs[] = {u"+=", u"-=", u"*=", u"/=", u"%=", u"++", u"--", u"==",
                                               u"!=", u"<=", u">=", u"||", u"&&", u"<<", u">>"};
  for (StringView operateur : kOperateurs)
    if (ATexte == operateur) return true;
  return false;
}

void TContexteParseurJs::Copier(TContexteParseurJs& ADestination) const {
  // Without this test, copying a context onto itself would empty its own list of interpolations
  // before reading it.
  if (&ADestination == this) return;
  ADestination.FNomFichier = FNomFichier;
  ADestination.FToken = FToken;
  ADestination.FChaineCherchee = FChaineCherchee;
  ADestination.FGenreToken = FGenreToken;
  ADestination.FLigne = FLigne;
  ADestination.FColonne = FColonne;
  ADestination.FInterpolationsTS.Vider();
  for (int32_t n = 0; n < FInterpolationsTS.Nombre(); ++n) ADestination.FInterpolationsTS.Ajouter(FInterpolationsTS[n]);
}

TSmartBufferJs::TSmartBufferJs(TParseurCodeJs& AParseur) : FParseur(AParseur) {}

void TSmartBufferJs::Changed() {
  TQLStringList::Changed();
  FModifie = true;
  // The held line may no longer match the list, so the next Avancer must load it again.
  FParseur.FLastLigne = -1;
  FParseur.FBufferCount = Count();
}

void TSmartBufferJs::LoadFromStream(TStream& AStream) {
  const int64_t debut = AStream.GetPosition();
  std::vector<uint8_t> tete(10);
  // Cut to the bytes really read, so that a short stream is not examined with zeros after its
  // text. The position is then put back, because these bytes belong to the text too.
  tete.resize(static_cast<size_t>(AStream.Read(tete.data(), static_cast<int64_t>(tete.size()))));
  const TEncoding* encodage = nullptr;
  static_cast<void>(TEncoding::GetBufferEncoding(tete, encodage, TEncoding::UTF8()));  // the preamble is skipped below
  FEncodageOrigine = encodage;
  AStream.SetPosition(debut);
  TQLStringList::LoadFromStream(AStream, encodage);
}

TParseurCodeJs::TParseurCodeJs(bool AAllouerContexte) {
  // FContexte is the pointer used everywhere; FContextePossede only owns the object when the
  // parser allocated it.
  if (AAllouerContexte) {
    FContextePossede = std::make_unique<TContexteParseurJs>();
    FContexte = FContextePossede.get();
  }
}

TParseurCodeJs::~TParseurCodeJs() = default;

TContexteParseurJs& TParseurCodeJs::Contexte() const {
  if (!FContexte) throw EExceptionParsing(u"TParseurCodeJs: no context");
  return *FContexte;
}

void TParseurCodeJs::SetContexte(TContexteParseurJs& AContexte) {
  // The context given may be the parser's own one: going on would free it below while FContexte
  // still points at it.
  if (&AContexte == FContexte) return;
  FContexte = &AContexte;
  FContextePossede.reset();
  FLastLigne = -1;
}

void TParseurCodeJs::PreparerBuffer() {
  if (!FBuffer) FBuffer = std::make_unique<TSmartBufferJs>(*this);
  FBuffer->Clear();
  // Sorting would change the order of the lines, and with it the text.
  FBuffer->SetSorted(false);
}

void TParseurCodeJs::Initialiser(StringView ANomFichier) {
  TContexteParseurJs& contexte = Contexte();
  // AllerAuDebut passes a view of this very field; the new string is built before the assignment,
  // so the view is still valid when it is read.
  contexte.FNomFichier = ANomFichier.empty() ? String(kNomParDefautParseurJs) : String(ANomFichier);
  contexte.FToken.clear();
  // Avancer reads FIN as "nothing before", which lets a "/" at the very start open a regular
  // expression.
  contexte.FGenreToken = FIN;
  contexte.FLigne = 0;
  contexte.FColonne = 1;
  contexte.FInterpolationsTS.Vider();
  FPreToken.clear();
  FNbPreLignes = 0;
  FLastLigne = -1;
}

void TParseurCodeJs::SetChaine(StringView AChaine, StringView ANomFichier) {
  Contexte();  // refuses a parser without a context before anything changes
  PreparerBuffer();
  FBuffer->SetText(AChaine);
  Initialiser(ANomFichier);
}

void TParseurCodeJs::SetFichier(StringView ANomFichier, TStream* AStream) {
  Contexte();
  const String nom(ANomFichier);
  std::unique_ptr<TFileStream> fichier;
  if (!AStream) {
    fichier = std::make_unique<TFileStream>(nom, fmOpenRead | fmShareDenyWrite);
    AStream = fichier.get();
  }
  const int64_t taille = AStream->GetSize() - AStream->GetPosition();
  // Measured from the stream's current position, and before PreparerBuffer: a text refused here,
  // or a file that does not open, leaves the previous text in place.
  if (taille > kTailleMaxTexteParseurJs) throw EExceptionParsing(Format(ParseurCodeJs_RS_TexteTropLong, taille, nom));
  PreparerBuffer();
  FBuffer->LoadFromStream(*AStream);
  Initialiser(nom);
}

bool TParseurCodeJs::AllerAuDebut() {
  if (!FBuffer) return false;
  Initialiser(Contexte().FNomFichier);
  static_cast<void>(Avancer());  // an empty text leaves the kind FIN
  return true;
}

// Makes ALigne the held line. Out of range it returns false and leaves the held line as it was,
// which is how Avancer learns that the text is over.
bool TParseurCodeJs::ChargerLigne(int32_t ALigne) {
  if (ALigne < 0 || ALigne >= FBufferCount) return false;
  FBufferLigne = FBuffer->Strings(ALigne);
  FLastLigne = ALigne;
  FLengthBufferLigne = static_cast<int32_t>(FBufferLigne.size());
  return true;
}

// Reads one token by going through characters until FGenreToken leaves FIN. A branch either takes
// the whole token and sets the column itself, with avancer false, or takes one character and lets
// the end of the loop move on.
bool TParseurCodeJs::Avancer() {
  if (!FBuffer) return false;
  TContexteParseurJs& ctx = Contexte();
  // Kept before the context is cleared: the kind and text of the previous token decide whether a
  // "/" opens a regular expression.
  const TypeGenreTokenJs genrePrecedent = ctx.FGenreToken;
  const String tokenPrecedent = std::move(ctx.FToken);
  String& token = ctx.FToken;
  token.clear();
  ctx.FGenreToken = FIN;
  FPreToken.clear();
  FNbPreLignes = 0;
  TypeEtatParseurJs etat = TypeEtatParseurJs::Aucun;
  String fin;
  bool echappe = false;       // regular expression: c is an escaped backslash
  bool dansClasse = false;    // regular expression: inside [...]
  bool continuation = false;  // string: a backslash ended the previous line
  char16_t dernier = kSansCaractereJs;

  // Once the end was reached FLigne equals FBufferCount, so later calls stop here with kind FIN
  // and an empty token.
  if (ctx.FLigne != FLastLigne && !ChargerLigne(ctx.FLigne)) return false;

  TypeListe<int32_t>& interpolations = ctx.FInterpolationsTS;
  // The previous call read the "}" that closes the interpolation, so the template text resumes.
  // "`a${b}c`" gives "`a", "$", "{", "b", "}" and "c`", the last one started here.
  if (!interpolations.EstVide() && interpolations[-1] < 0) {
    static_cast<void>(interpolations.Extraire(-1));
    etat = TypeEtatParseurJs::Chaine;
    fin = u"`";
  }

  const auto caractere = [this](int32_t AColonne) {
    return AColonne >= 1 && AColonne <= FLengthBufferLigne ? FBufferLigne[static_cast<size_t>(AColonne - 1)]
                                                           : kFinLigneJs;
  };

  while (ctx.FGenreToken == FIN) {
    while (FLastLigne == ctx.FLigne && ctx.FColonne > FLengthBufferLigne) {
      if (etat == TypeEtatParseurJs::ExpReg)
        throw EExceptionParsing(Format(ParseurCodeJs_RS_RetourChariotRegex, token, ctx.FNomFichier));
      if (etat == TypeEtatParseurJs::Chaine && fin != u"`" && !continuation)
        throw EExceptionParsing(Format(ParseurCodeJs_RS_RetourChariotChaine, token, ctx.FNomFichier));
      // Pending blanks or a line break end at the line's end as a VIDE token, before the next
      // break is crossed. With "a;  ", an empty line and "b", the calls after ";" give VIDE with
      // two blanks, VIDE with one line break, then "b" with one line break.
      if (etat == TypeEtatParseurJs::Aucun && (!FPreToken.empty() || FNbPreLignes > 0)) {
        ctx.FGenreToken = VIDE;
        return true;
      }
      ++ctx.FLigne;
      if (!ChargerLigne(ctx.FLigne)) {
        // The kind is still FIN here, so only the text of the unfinished token has to be dropped.
        if (interpolations.EstVide()) {
          token.clear();
          return false;
        }
        throw EExceptionParsing(
            Format(ParseurCodeJs_RS_InterpolationsNonFermees, interpolations.Nombre(), ctx.FNomFichier));
      }
      ctx.FColonne = 1;
      // A break inside a token is part of its text; outside one it is counted for the token to
      // come.
      if (etat == TypeEtatParseurJs::Chaine || etat == TypeEtatParseurJs::CommentaireBloc)
        token += u"\r\n";
      else
        ++FNbPreLignes;
    }
    if (FLastLigne != ctx.FLigne) break;  // end of the text

    int32_t& colonne = ctx.FColonne;
    const char16_t c = caractere(colonne);
    const char16_t c1 = caractere(colonne + 1);
    const char16_t c2 = caractere(colonne + 2);
    // At column 1 the previous character is the last one this call read on an earlier line, or
    // kSansCaractereJs when there is none.
    const char16_t p = colonne > 1 ? caractere(colonne - 1) : dernier;
    dernier = c;
    bool avancer = true;

    switch (etat) {
      case TypeEtatParseurJs::CommentaireBloc:
        if (c == u'*' && token.size() >= fin.size() &&
            StringView(FBufferLigne).substr(static_cast<size_t>(colonne - 1), fin.size()) == fin) {
          token += fin;
          colonne += static_cast<int32_t>(fin.size());
          ctx.FGenreToken = COMMENTAIRE;
          avancer = false;
        } else {
          token.push_back(c);
        }
        break;

      case TypeEtatParseurJs::ExpReg: {
        // Goes back to false after each escaped backslash, so backslashes pair up: in "/a\\/" the
        // second one is escaped and the slash ends the expression, in "/a\/b/" the first slash
        // does not.
        echappe = echappe ? false : (c == u'\\' && p == u'\\');
        if (!dansClasse && c == u'[' && (p != u'\\' || (colonne >= 3 && caractere(colonne - 2) == u'\\')))
          dansClasse = true;
        // The class is left one character early, on the one before "]". In "/[/]/" the slash in
        // the brackets therefore ends nothing, and the one after "]" does.
        if (dansClasse && c1 == u']' && (c != u'\\' || echappe)) dansClasse = false;
        token.push_back(c);
        // The end is also seen one character ahead, so the slash and its flags are taken together.
        // In "/ab/gi;" it is found at column 3, the flags are read from column 5 and the column
        // ends at 7.
        if (!dansClasse && c1 == u'/' && (c != u'\\' || echappe)) {
          String drapeaux;
          int32_t suivante = colonne + 2;
          while (drapeaux.size() < 3 && suivante <= FLengthBufferLigne && EstDrapeauExpReg(caractere(suivante))) {
            drapeaux.push_back(caractere(suivante));
            ++suivante;
          }
          token += u"/";
          token += drapeaux;
          colonne = suivante;
          ctx.FGenreToken = EXPREG;
          avancer = false;
        }
        break;
      }

      case TypeEtatParseurJs::Chaine:
        // The column stays on "$", so the next calls read "$" and "{" as symbols. Between two
        // adjacent interpolations, as in "${a}${b}", this gives a TEMPLATESTRING token with an
        // empty text.
        if (fin == u"`" && c == u'$' && c1 == u'{') {
          ctx.FGenreToken = TEMPLATESTRING;
          interpolations.Ajouter(0);
          avancer = false;
          break;
        }
        token.push_back(c);
        // The backslash and what it escapes go in together: the inner quote of "a\"b" does not
        // close the string, and in "a\\" the pair is consumed before the last quote, which does.
        if (c == u'\\' && p != u'\\' && EstGuillemetJs(c1)) {
          token.push_back(c1);
          dernier = c1;
          ++colonne;
        } else if (c == u'\\' && c1 == u'\\') {
          token.push_back(c1);
          dernier = c1;
          ++colonne;
        } else if (c == u'\\' && colonne == FLengthBufferLigne) {
          continuation = true;
          ++colonne;
          continue;  // the mark survives the line break
        } else if (c == fin[0]) {
          ctx.FGenreToken = c == u'`' ? TEMPLATESTRING : CHAINE;
          etat = TypeEtatParseurJs::Aucun;
        }
        break;

      case TypeEtatParseurJs::Aucun:
        switch (ClasseCaractere(c)) {
          case TypeClasseCaractereJs::Blanc:
            FPreToken.push_back(c);
            break;

          case TypeClasseCaractereJs::Guillemet:
            etat = TypeEtatParseurJs::Chaine;
            fin = String(1, c);
            token = fin;
            // A template string that opens on an interpolation gives the backquote alone as its
            // token.
            if (c == u'`' && c1 == u'$' && c2 == u'{') {
              ctx.FGenreToken = TEMPLATESTRING;
              etat = TypeEtatParseurJs::Aucun;
              interpolations.Ajouter(0);
            }
            break;

          case TypeClasseCaractereJs::Lettre: {
            int32_t suivante = colonne + 1;
            while (suivante <= FLengthBufferLigne &&
                   (EstLettreJs(caractere(suivante)) || EstChiffreJs(caractere(suivante))))
              ++suivante;
            token.assign(FBufferLigne, static_cast<size_t>(colonne - 1), static_cast<size_t>(suivante - colonne));
            colonne = suivante;
            ctx.FGenreToken = IDENT;
            avancer = false;
            break;
          }

          case TypeClasseCaractereJs::Chiffre: {
            bool hexa = false;
            int32_t suivante = colonne;
            if (c == u'0' && c1 == u'x') {
              hexa = true;
              suivante += 2;
            }
            const auto estCaractereNombre = [&](char16_t x) {
              return EstChiffreJs(x) || x == u'.' || (hexa && ((x >= u'A' && x <= u'F') || (x >= u'a' && x <= u'f')));
            };
            const auto prendreNombre = [&] {
              // Stops before two dots in a row: "1...a" gives "1", then "...", then "a".
              while (suivante <= FLengthBufferLigne && estCaractereNombre(caractere(suivante)) &&
                     !(caractere(suivante) == u'.' && caractere(suivante + 1) == u'.'))
                ++suivante;
            };
            prendreNombre();
            const char16_t e = caractere(suivante);
            // In a hexadecimal number the "e" was already taken as a digit, so "0x1e+2" is cut
            // after "0x1e" and has no exponent. "1e-5" is taken whole.
            if (suivante <= FLengthBufferLigne && (e == u'e' || e == u'E')) {
              const char16_t apres = caractere(suivante + 1);
              // In CSS "2em" must give the number "2" and the identifier "em".
              if (Langage == TLO_Javascript || (apres != u'm' && apres != u'M')) {
                ++suivante;
                const char16_t signe = caractere(suivante);
                if (suivante <= FLengthBufferLigne && (EstChiffreJs(signe) || signe == u'+' || signe == u'-'))
                  ++suivante;
                prendreNombre();
              }
            }
            token.assign(FBufferLigne, static_cast<size_t>(colonne - 1), static_cast<size_t>(suivante - colonne));
            colonne = suivante;
            ctx.FGenreToken = NOMBRE;
            avancer = false;
            break;
          }

          case TypeClasseCaractereJs::Etoile:
          case TypeClasseCaractereJs::Autre: {
            if (c == u'/' && c1 == u'/' && Langage == TLO_Javascript) {
              token.assign(FBufferLigne, static_cast<size_t>(colonne - 1));
              // Past the end of the line, so the next call starts by crossing the line break.
              colonne = FLengthBufferLigne + 1;
              ctx.FGenreToken = COMMENTAIRE;
              avancer = false;
              break;
            }
            if (c == u'/' && c1 == u'*') {
              etat = TypeEtatParseurJs::CommentaireBloc;
              token = u"/";
              fin = u"*/";
              break;
            }
            // A "/" is ambiguous: "x = /b/g" holds a regular expression, "a / b" a division. Only
            // the token just before decides, and VIDE and COMMENTAIRE count as tokens, so after
            // one of them the "/" is a symbol.
            if (c == u'/' && c1 != u'*' && c1 != u'/' && c1 != u'=' &&
                (genrePrecedent == FIN ||
                 (genrePrecedent == SYMBOLE &&
                  (tokenPrecedent == u"=" || tokenPrecedent == u":" || tokenPrecedent == u"(")) ||
                 (genrePrecedent == IDENT && tokenPrecedent == u"return"))) {
              etat = TypeEtatParseurJs::ExpReg;
              token = u"/";
              fin = u"/";
              break;
            }
            const StringView reste = StringView(FBufferLigne).substr(static_cast<size_t>(colonne - 1));
            const StringView trois = reste.substr(0, 3);
            const StringView deux = reste.substr(0, 2);
            // The longest operators go first, so that ">>>" is not read as ">>" and ">".
            if (EstOperateurTriple(trois)) {
              token = trois;
              colonne += 3;
              ctx.FGenreToken = OPERATEURMUL;
              avancer = false;
            } else if (EstOperateurDouble(deux)) {
              token = deux;
              colonne += 2;
              ctx.FGenreToken = OPERATEURMUL;
              avancer = false;
            } else if (deux == u"=>") {
              token = deux;
              colonne += 2;
              ctx.FGenreToken = SYMBOLE;
              avancer = false;
            } else if (trois == u"...") {
              token = trois;
              colonne += 3;
              ctx.FGenreToken = SYMBOLE;
              avancer = false;
            } else {
              token = String(1, c);
              ctx.FGenreToken = SYMBOLE;
              // Braces are counted to tell the one that closes the interpolation. The "{" after
              // "$" is not counted: in "${{a:1}}" the count goes 0, 1, 0, then -1, which the next
              // call takes as the return to the template text.
              if (!interpolations.EstVide()) {
                if (c == u'}')
                  interpolations.SetElement(-1, interpolations[-1] - 1);
                else if (c == u'{' && p != u'$')
                  interpolations.SetElement(-1, interpolations[-1] + 1);
              }
            }
            break;
          }
        }
        break;
    }

    if (avancer) {
      // The backslash covers the line break only, so the first character read after it ends its
      // effect.
      continuation = false;
      ++colonne;
    }
  }
  return ctx.FGenreToken != FIN;
}

}  // namespace ql
