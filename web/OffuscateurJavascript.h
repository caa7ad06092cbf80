// TOffuscateurJavascript: shrinks and cleans the scripts and style sheets of
// the web client before they are served. The text is cut into tokens by
// TParseurCodeJs, one section per token in a doubly linked list (TSections);
// passes chosen by the options edit the list, in this order: debug zones
// removed while the list is built, PreparerSections, debug zones commented
// out, comments removed, calls of "assert" and of "require" "." "ressource"
// removed (JavaScript), white space, semicolons and line breaks normalised
// (JavaScript), long lines broken after a semicolon. The result is the
// concatenation of the sections.
//
// Debug zones run from a comment "/*[IF DEBUG]*/" or "/*[DEFINE]*/" to the
// first "/*[ENDIF DEBUG]*/" or "/*[END]*/" (exact texts; no nesting).
//
// Every pass walks the list once (an unclosed call's parentheses are matched
// once for the whole list), so the work stays linear in the text. A text the
// tokenizer refuses raises EExceptionParsing.
#pragma once

#include <cstdint>
#include <deque>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/TypeInfo.h"
#include "web/ParseurCodeJs.h"

namespace ql {

class TTraceSimple;

QL_RESOURCESTRING(OffuscateurJavascript_RS_Offuscation, u"Offuscation %s %d->%d")
QL_RESOURCESTRING(OffuscateurJavascript_RS_ErreurAssert, u"Erreur assert : %s ligne %d colonne %d")

QL_ENUMERATION(TypeOptionOffuscation, TOO_SupprimerCommentaires, TOO_SupprimerCaracteresInutile, TOO_SupprimerAssert,
               TOO_SupprimerZoneDEBUG, TOO_CommenterZoneDEBUG, TOO_SupprimerRequireRessource)
using TypeOptionsOffuscation = TSetOf<TypeOptionOffuscation>;

inline constexpr StringView kDebutZoneDebugJs = u"/*[IF DEBUG]*/";
inline constexpr StringView kDebutZoneDefineJs = u"/*[DEFINE]*/";
inline constexpr StringView kFinZoneDebugJs = u"/*[ENDIF DEBUG]*/";
inline constexpr StringView kFinZoneDefineJs = u"/*[END]*/";

struct TypePositionSection {
  int32_t Ligne = -1;
  int32_t Colonne = -1;
};

// One token of the text. Made and owned by a TSections.
class TSection {
 public:
  TSection(StringView AToken, StringView APreToken, TypeGenreTokenJs AGenreToken, bool ANouvelleLigne,
           int32_t APositionLigne, int32_t APositionColonne);

  String Token;
  String PreToken;  // white space written before the token
  TypeGenreTokenJs GenreToken;
  bool NouvelleLigne;  // one line break is written before the token
  TSection* Suivant = nullptr;
  TSection* Precedent = nullptr;
  // The tokenizer's position after the token; -1, -1 for a section made by
  // a pass.
  TypePositionSection PositionInitiale;

  // The section's place in its list's store.
  int32_t Indice() const { return FIndice; }

 private:
  friend class TSections;
  int32_t FIndice = -1;
};

// The list of sections, which owns them all (those cut out of it too) in one
// store freed with it.
class TSections : public TObject {
  QL_CLASSE(TSections, TObject)

 public:
  explicit TSections(String ANom);
  TSections(const TSections&) = delete;
  TSections& operator=(const TSections&) = delete;

  // A new section, in no list yet.
  [[nodiscard]] TSection* Creer(StringView AToken, StringView APreToken, TypeGenreTokenJs AGenreToken,
                                bool ANouvelleLigne, int32_t APositionLigne = -1, int32_t APositionColonne = -1);
  // Appends ASection (and what follows it, for a detached chain); answers it.
  TSection* Ajouter(TSection* ASection);
  // Unlinks and frees ASection; answers the section before it, or the new
  // first section when it was the first.
  TSection* Supprimer(TSection* ASection);
  // Cuts the list just before ASection; answers ASection, head of the cut
  // chain (still owned by the list).
  TSection* ExtraireAPartirDeSection(TSection* ASection);
  // Unlinks and frees the sections from ADebut to AFin, both included.
  void SupprimerPlage(TSection* ADebut, TSection* AFin);
  // Puts ASection, in no list, between the neighbours APrecedent and
  // ASuivant (either may be null: at the start, at the end).
  void Inserer(TSection* ASection, TSection* APrecedent, TSection* ASuivant);

  TSection* GetPremier() const { return FPremiereSection; }
  TSection* GetDernier() const { return FDerniereSection; }
  // The section after ASection; the first one for none.
  TSection* GetSuivant(const TSection* ASection) const { return ASection ? ASection->Suivant : FPremiereSection; }
  const String& Nom() const { return FNom; }
  // Sections made so far (the size of the store).
  int32_t NombreCrees() const { return static_cast<int32_t>(FStock.size()); }

 private:
  void Liberer(TSection* ASection);

  TSection* FPremiereSection = nullptr;
  TSection* FDerniereSection = nullptr;
  String FNom;
  std::deque<TSection> FStock;
};

class TOffuscateurJavascript : public TObject {
  QL_CLASSE(TOffuscateurJavascript, TObject)

 public:
  // ATrace (may be null, not owned) receives the summary line of each text
  // and the calls left in place.
  TOffuscateurJavascript(TypeLangageOffuscation ALangage, TTraceSimple* ATrace);

  // The text transformed by the options; ANbMaxCaracteresLigne of 0 or less
  // means no line limit.
  [[nodiscard]] String OffuscerChaine(StringView AChaine, StringView ANomFichier, TypeOptionsOffuscation AOptions,
                                      int32_t ANbMaxCaracteresLigne);

 protected:
  // Called once the sections are built; nothing here.
  virtual void PreparerSections(TSections& ASections, StringView ANomFichier);

 private:
  void ConstruireSections(TParseurCodeJs& AParseur, TSections& ASections, bool ASupprimerZones);
  void CommenterZonesDebug(TSections& ASections);
  void SupprimerCommentaires(TSections& ASections);
  void SupprimerAsserts(TSections& ASections);
  void SupprimerRequireRessource(TSections& ASections);
  void NormaliserSections(TSections& ASections);
  void NormaliserSection(TSections& ASections, TSection* S);
  void LimiterLongueurLignes(TSections& ASections, int32_t AMaximum);
  [[nodiscard]] String ConstruireTexte(const TSections& ASections) const;

  TypeLangageOffuscation FLangage;
  TTraceSimple* FTrace;
};

}  // namespace ql
