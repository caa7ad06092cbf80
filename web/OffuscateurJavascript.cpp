/*
 * Cuts a script or style sheet into tokens held in a linked list, lets the chosen passes edit that
 * list, then joins what is left into the new text. OffuscerChaine drives it all on a TSections
 * that lives for the one call. The passes work on neighbours, through Precedent and Suivant, so
 * each relies on the state the one before left the list in, and their order matters. A removed
 * section is unlinked and emptied but keeps its place in the store, so addresses and indexes hold
 * until the list is destroyed.
 */
#include "web/OffuscateurJavascript.h"

#include <span>
#include <utility>
#include <vector>

#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "framework/traces/TraceSimple.h"

namespace ql {

namespace {

// Null answers false, so callers can hand over a neighbour past either end of the list without a
// test of their own.
bool EstTexteSection(const TSection* S, StringView ATexte) { return S && S->Token == ATexte; }

bool EstSymboleSection(const TSection* S, StringView ATexte) {
  return S && S->GenreToken == SYMBOLE && S->Token == ATexte;
}

bool EstMarqueurDebutZone(TypeGenreTokenJs AGenre, StringView AToken) {
  return AGenre == COMMENTAIRE && (AToken == kDebutZoneDebugJs || AToken == kDebutZoneDefineJs);
}

bool EstMarqueurFinZone(TypeGenreTokenJs AGenre, StringView AToken) {
  return AGenre == COMMENTAIRE && (AToken == kFinZoneDebugJs || AToken == kFinZoneDefineJs);
}

// An operator: OPERATEURMUL, or a SYMBOLE whose text occurs in
// "=<>*/-+&^%".
bool EstOperateurSection(const TSection* S) {
  if (!S) return false;
  if (S->GenreToken == OPERATEURMUL) return true;
  // The whole token is sought as a substring: "+" is found, "==" is not, as the list has no two
  // "=" in a row. The empty test is needed because an empty text is found at position 0 of any
  // string.
  return S->GenreToken == SYMBOLE && !S->Token.empty() && StringView(u"=<>*/-+&^%").find(S->Token) != StringView::npos;
}

bool EstOperateurUnCaractere(const TSection* S) {
  return S && S->GenreToken == SYMBOLE && S->Token.size() == 1 &&
         StringView(u"!=<>*/-+&?:^%").find(S->Token[0]) != StringView::npos;
}

// A statement goes on across these symbols, so NormaliserSection drops a line break that stands
// just before or just after one.
bool EstSymboleDeSuite(const TSection* S) {
  return S && S->GenreToken == SYMBOLE &&
         (S->Token == u":" || S->Token == u"?" || S->Token == u"." || S->Token == u"=");
}

bool EstEspaceSimpleOuVide(const String& APreToken) { return APreToken.empty() || APreToken == u" "; }

// For each "(" SYMBOLE, the ")" SYMBOLE that brings the depth counted from it
// back to 0, indexed by the sections' store; null when none does.
std::vector<TSection*> ParenthesesFermantes(const TSections& ASections) {
  // Sized to the sections made so far. A ";" inserted later has an index past the end, but only
  // the "(" that closes a pattern is ever looked up.
  std::vector<TSection*> fermantes(static_cast<size_t>(ASections.NombreCrees()), nullptr);
  std::vector<TSection*> ouvertes;
  // The stack holds the "(" still open, so a ")" pairs with the latest one: in "f(a(b)c)" the
  // first ")" closes the "(" after "a" and the second the one after "f". A ")" with none open is
  // ignored, and a "(" still on the stack at the end keeps its null.
  for (TSection* s = ASections.GetPremier(); s; s = s->Suivant) {
    if (s->GenreToken != SYMBOLE) continue;
    if (s->Token == u"(") {
      ouvertes.push_back(s);
    } else if (s->Token == u")" && !ouvertes.empty()) {
      fermantes[static_cast<size_t>(ouvertes.back()->Indice())] = s;
      ouvertes.pop_back();
    }
  }
  return fermantes;
}

// Removes the calls whose sections read AMotif (the first an IDENT, the last
// "("), unless the section before is "function" or "."; a call without its
// closing parenthesis stays and is traced.
void SupprimerAppelsOffuscation(TSections& ASections, std::span<const StringView> AMotif, TTraceSimple* ATrace) {
  // Matched once, before any edit. The pairs stay right because a removal takes a "(" together
  // with its ")" and all between them, and because the store's indexes never move.
  const std::vector<TSection*> fermantes = ParenthesesFermantes(ASections);
  TSection* s = ASections.GetPremier();
  while (s) {
    TSection* precedent = s->Precedent;
    bool appel =
        s->GenreToken == IDENT && !EstTexteSection(precedent, u"function") && !EstTexteSection(precedent, u".");
    TSection* ouvrante = s;
    // ouvrante moves along with the pattern and ends on its "(". A list that stops too early gives
    // a null section, which fails the comparison and ends the loop.
    for (size_t n = 0; appel && n < AMotif.size(); ++n) {
      if (n > 0) ouvrante = ouvrante->Suivant;
      appel = EstTexteSection(ouvrante, AMotif[n]);
    }
    if (!appel) {
      s = s->Suivant;
      continue;
    }
    TSection* fermante = fermantes[static_cast<size_t>(ouvrante->Indice())];
    if (!fermante) {
      if (ATrace)
        ATrace->FormatterEtTracer(1, OffuscateurJavascript_RS_ErreurAssert, ASections.Nom(), s->PositionInitiale.Ligne,
                                  s->PositionInitiale.Colonne);
      s = ouvrante->Suivant;
      continue;
    }
    const bool nouvelleLigne = s->NouvelleLigne;
    // Read before the removal, which clears the links of the sections it frees.
    TSection* n = fermante->Suivant;
    ASections.SupprimerPlage(s, fermante);
    // What takes the call's place inherits its line break. A ";" is put in when none follows, so
    // that a statement is left where one was needed: "if (x) assert(y)" becomes "if (x) ;", and
    // "if (x) assert(y);" keeps its own ";". At the very start of the text no ";" is added. In the
    // last branch n can't be null, since null is not ";".
    if (!precedent) {
      if (n) n->NouvelleLigne = nouvelleLigne;
    } else if (!EstTexteSection(n, u";")) {
      ASections.Inserer(ASections.Creer(u";", u" ", SYMBOLE, nouvelleLigne), precedent, n);
    } else {
      n->NouvelleLigne = nouvelleLigne;
    }
    s = n ? n->Suivant : ASections.GetPremier();
  }
}

}  // namespace

TSection::TSection(StringView AToken, StringView APreToken, TypeGenreTokenJs AGenreToken, bool ANouvelleLigne,
                   int32_t APositionLigne, int32_t APositionColonne)
    : Token(AToken),
      PreToken(APreToken),
      GenreToken(AGenreToken),
      NouvelleLigne(ANouvelleLigne),
      PositionInitiale{APositionLigne, APositionColonne} {}

TSections::TSections(String ANom) : FNom(std::move(ANom)) {}

TSection* TSections::Creer(StringView AToken, StringView APreToken, TypeGenreTokenJs AGenreToken, bool ANouvelleLigne,
                           int32_t APositionLigne, int32_t APositionColonne) {
  // A deque keeps its elements in place when it grows at the end, so the pointers already handed
  // out stay valid. A vector would break every link.
  TSection& section =
      FStock.emplace_back(AToken, APreToken, AGenreToken, ANouvelleLigne, APositionLigne, APositionColonne);
  section.FIndice = static_cast<int32_t>(FStock.size() - 1);
  return &section;
}

TSection* TSections::Ajouter(TSection* ASection) {
  if (!ASection) return nullptr;
  ASection->Precedent = FDerniereSection;
  if (FDerniereSection)
    FDerniereSection->Suivant = ASection;
  else
    FPremiereSection = ASection;
  // ASection may head a chain cut out by ExtraireAPartirDeSection, so the list's end is the last
  // section of that chain; for a single section the loop does not run.
  TSection* dernier = ASection;
  while (dernier->Suivant) dernier = dernier->Suivant;
  FDerniereSection = dernier;
  return ASection;
}

// The two neighbours must already be adjacent, or be null at an end of the list; this isn't
// checked, and sections between them would drop out of the list. With both null, ASection becomes
// the whole list.
void TSections::Inserer(TSection* ASection, TSection* APrecedent, TSection* ASuivant) {
  ASection->Precedent = APrecedent;
  ASection->Suivant = ASuivant;
  if (APrecedent)
    APrecedent->Suivant = ASection;
  else
    FPremiereSection = ASection;
  if (ASuivant)
    ASuivant->Precedent = ASection;
  else
    FDerniereSection = ASection;
}

void TSections::Liberer(TSection* ASection) {
  ASection->Suivant = nullptr;
  ASection->Precedent = nullptr;
  // Swapping with an empty string gives the text's memory back now, which clear() need not do. The
  // section itself stays in the store until the list goes.
  String().swap(ASection->Token);
  String().swap(ASection->PreToken);
}

// ADebut must be AFin or come before it in the same chain. The ends of the list move only if they
// were in the range, so a range taken from a cut-out chain leaves the list's first and last
// sections alone.
void TSections::SupprimerPlage(TSection* ADebut, TSection* AFin) {
  TSection* avant = ADebut->Precedent;
  TSection* apres = AFin->Suivant;
  if (avant)
    avant->Suivant = apres;
  else if (FPremiereSection == ADebut)
    FPremiereSection = apres;
  if (apres)
    apres->Precedent = avant;
  else if (FDerniereSection == AFin)
    FDerniereSection = avant;
  for (TSection* s = ADebut; s;) {
    // Taken before Liberer clears the link.
    TSection* suivant = s == AFin ? nullptr : s->Suivant;
    Liberer(s);
    s = suivant;
  }
}

TSection* TSections::Supprimer(TSection* ASection) {
  if (!ASection) return nullptr;
  TSection* avant = ASection->Precedent;
  SupprimerPlage(ASection, ASection);
  return avant ? avant : FPremiereSection;
}

TSection* TSections::ExtraireAPartirDeSection(TSection* ASection) {
  if (!ASection) return nullptr;
  TSection* avant = ASection->Precedent;
  // In a list a b c d, cutting at c leaves a b, with b as the last section, and answers the chain
  // c d, which Ajouter can put back. A section that already heads a cut-out chain leaves both ends
  // of the list as they are.
  if (avant) {
    avant->Suivant = nullptr;
    FDerniereSection = avant;
  } else if (FPremiereSection == ASection) {
    FPremiereSection = nullptr;
    FDerniereSection = nullptr;
  }
  ASection->Precedent = nullptr;
  return ASection;
}

TOffuscateurJavascript::TOffuscateurJavascript(TypeLangageOffuscation ALangage, TTraceSimple* ATrace)
    : FLangage(ALangage), FTrace(ATrace) {}

void TOffuscateurJavascript::PreparerSections(TSections& /*ASections*/, StringView /*ANomFichier*/) {}

String TOffuscateurJavascript::OffuscerChaine(StringView AChaine, StringView ANomFichier,
                                              TypeOptionsOffuscation AOptions, int32_t ANbMaxCaracteresLigne) {
  TParseurCodeJs parseur(true);
  parseur.Langage = FLangage;
  parseur.SetChaine(AChaine, ANomFichier);
  TSections sections{String(ANomFichier)};
  const bool javascript = FLangage == TLO_Javascript;

  // Zones removed here leave no start marker for CommenterZonesDebug to find.
  ConstruireSections(parseur, sections, AOptions.Contient(TOO_SupprimerZoneDEBUG));
  PreparerSections(sections, ANomFichier);
  if (AOptions.Contient(TOO_CommenterZoneDEBUG)) CommenterZonesDebug(sections);
  // Comments go before the calls are sought, as one standing between "assert" and "(" would keep
  // the pattern from matching.
  if (AOptions.Contient(TOO_SupprimerCommentaires)) SupprimerCommentaires(sections);
  if (javascript && AOptions.Contient(TOO_SupprimerAssert)) SupprimerAsserts(sections);
  if (javascript && AOptions.Contient(TOO_SupprimerRequireRessource)) SupprimerRequireRessource(sections);
  // White space is settled once the calls are gone, since their removal can insert a ";" with a
  // space before it. The line limit comes last because this pass drops line breaks and changes the
  // lengths it measures.
  if (javascript && AOptions.Contient(TOO_SupprimerCaracteresInutile)) NormaliserSections(sections);
  if (ANbMaxCaracteresLigne > 0) LimiterLongueurLignes(sections, ANbMaxCaracteresLigne);

  String resultat = ConstruireTexte(sections);
  if (FTrace)
    FTrace->FormatterEtTracer(1, OffuscateurJavascript_RS_Offuscation, String(ANomFichier),
                              static_cast<int64_t>(AChaine.size()), static_cast<int64_t>(resultat.size()));
  return resultat;
}

void TOffuscateurJavascript::ConstruireSections(TParseurCodeJs& AParseur, TSections& ASections, bool ASupprimerZones) {
  static_cast<void>(AParseur.AllerAuDebut());  // the text was just given
  bool dansZone = false;
  while (AParseur.GenreToken() != FIN) {
    if (ASupprimerZones) {
      if (dansZone) {
        // Both markers are dropped with the zone. The token after the end marker is tested afresh,
        // so a zone that starts right there is recognised. A zone never closed drops everything to
        // the end of the text.
        if (EstMarqueurFinZone(AParseur.GenreToken(), AParseur.Token())) {
          if (!AParseur.Avancer()) break;
          dansZone = false;
          continue;  // the token after the zone is taken as any other
        }
      } else if (EstMarqueurDebutZone(AParseur.GenreToken(), AParseur.Token())) {
        dansZone = true;
      }
    }
    if (!dansZone) {
      // However many line breaks stood before the token, one is kept.
      ASections.Ajouter(ASections.Creer(AParseur.Token(), AParseur.PreToken(), AParseur.GenreToken(),
                                        AParseur.NbPreLignes() > 0, AParseur.LigneCourante(),
                                        AParseur.ColonneCourante()));
    }
    static_cast<void>(AParseur.Avancer());  // the loop reads the kind
  }
}

void TOffuscateurJavascript::CommenterZonesDebug(TSections& ASections) {
  TSection* debut = nullptr;
  for (TSection* s = ASections.GetPremier(); s; s = s->Suivant) {
    if (EstMarqueurDebutZone(s->GenreToken, s->Token)) {
      debut = s;
    } else if (debut && EstMarqueurFinZone(s->GenreToken, s->Token)) {
      if (debut->PositionInitiale.Ligne == s->PositionInitiale.Ligne) {
        debut->Token += u"/*";
        s->Precedent->Token += u"*/";
      } else {
        debut->Token += u"//";
        for (TSection* z = debut->Suivant; z != s; z = z->Suivant)
          if (z->NouvelleLigne) z->Token.insert(0, u"//");
      }
      debut = nullptr;
    }
  }
}

void TOffuscateurJavascript::SupprimerCommentaires(TSections& ASections) {
  TSection* s = ASections.GetPremier();
  while (s) {
    TSection* suivant = s->Suivant;
    if (s->GenreToken == COMMENTAIRE) {
      if (!s->PreToken.empty() && suivant && !suivant->NouvelleLigne) {
        // The comment's white space goes first; appending to it keeps a run
        // of comments linear.
        String preToken = std::move(s->PreToken);
        preToken += suivant->PreToken;
        suivant->PreToken = std::move(preToken);
      }
      static_cast<void>(ASections.Supprimer(s));  // the walk goes on from the section kept above
    }
    s = suivant;
  }
}

void TOffuscateurJavascript::SupprimerAsserts(TSections& ASections) {
  static constexpr StringView kMotif[] = {u"assert", u"("};
  SupprimerAppelsOffuscation(ASections, kMotif, FTrace);
}

void TOffuscateurJavascript::SupprimerRequireRessource(TSections& ASections) {
  static constexpr StringView kMotif[] = {u"require", u".", u"ressource", u"("};
  SupprimerAppelsOffuscation(ASections, kMotif, FTrace);
}

void TOffuscateurJavascript::NormaliserSections(TSections& ASections) {
  // Empty sections go in a walk of their own, so that the rules below see real tokens as
  // neighbours.
  for (TSection* s = ASections.GetPremier(); s;) {
    TSection* suivant = s->Suivant;
    if (s->GenreToken == VIDE) static_cast<void>(ASections.Supprimer(s));  // walked from the section kept above
    s = suivant;
  }
  // NormaliserSection may remove sections before s but never s itself, so s->Suivant can still be
  // followed.
  for (TSection* s = ASections.GetPremier(); s; s = s->Suivant) NormaliserSection(ASections, s);
}

void TOffuscateurJavascript::NormaliserSection(TSections& ASections, TSection* S) {
  TSection* P = S->Precedent;
  if (EstSymboleSection(S, u";") && EstSymboleSection(P, u";"))
    static_cast<void>(ASections.Supprimer(P));  // P is read again below
  else if (EstSymboleSection(P, u";") && EstSymboleSection(P->Precedent, u"{"))
    static_cast<void>(ASections.Supprimer(P));
  P = S->Precedent;

  // A "//" comment runs to the end of its line; without the break, the token after it would become
  // part of the comment.
  const bool garderLigne = P && P->GenreToken == COMMENTAIRE;
  // A0 and A1 write one space or none and leave the line break alone; A2 and A3 do the same and
  // also drop the break, unless a comment comes before.
  const auto A0 = [S] { S->PreToken = u" "; };
  const auto A1 = [S] { S->PreToken.clear(); };
  const auto A2 = [S, garderLigne] {
    S->PreToken = u" ";
    if (!garderLigne) S->NouvelleLigne = false;
  };
  const auto A3 = [S, garderLigne] {
    S->PreToken.clear();
    if (!garderLigne) S->NouvelleLigne = false;
  };

  // The first test that holds decides, so moving one changes the result. In "var x = 1;", "x"
  // keeps its single space, "=" loses its own as an operator, and "1" loses its own for following
  // one, which gives "var x=1;".
  if (!P) {
    A3();
  } else if (S->GenreToken == COMMENTAIRE || S->GenreToken == EXPREG) {
    A1();
  } else if (S->GenreToken == CHAINE || S->GenreToken == TEMPLATESTRING || S->GenreToken == OPERATEURMUL) {
    A3();
  } else if (EstSymboleSection(S, u"(") || EstSymboleSection(S, u")") || EstSymboleSection(S, u"{") ||
             EstSymboleSection(S, u"}")) {
    A3();
  } else if (EstSymboleSection(P, u"{") || EstSymboleSection(P, u",") || EstSymboleSection(P, u";") ||
             EstSymboleSection(P, u"(")) {
    A3();
  } else if (EstSymboleSection(S, u"[")) {
    A1();
  } else if (P->GenreToken == IDENT && P->Token == u"else") {
    // The space is needed: "else" and "return" on two lines become "else return". A "{" has been
    // dealt with above and sticks to the word.
    A2();
  } else if (S->NouvelleLigne && EstSymboleSection(P, u"}")) {
    A2();
  } else if (S->NouvelleLigne && EstSymboleDeSuite(P)) {
    A3();
  } else if (S->NouvelleLigne && EstSymboleDeSuite(S)) {
    A3();
  } else if (EstOperateurSection(P) && EstOperateurSection(S)) {
    // White space between two operators is cut to one space but not removed: "a - -b" becomes "a-
    // -b", where "a--b" would read as another operator.
    if (!EstEspaceSimpleOuVide(S->PreToken)) A0();
  } else if (P->GenreToken == OPERATEURMUL) {
    A1();
  } else if (EstOperateurUnCaractere(P)) {
    A1();
  } else if (EstOperateurUnCaractere(S)) {
    A3();
  } else if (!S->NouvelleLigne) {
    if (!EstEspaceSimpleOuVide(S->PreToken)) A0();
  } else {
    // The indentation goes but the break stays, as it may be what ends a statement written without
    // ";".
    A1();
  }

  // In a template's text a CR LF reads as a single LF, which the two characters "\n" also give. In
  // a quoted string, a backslash before the line break adds nothing to the value, so both are
  // taken out.
  if (S->GenreToken == TEMPLATESTRING && S->Token.find(u"\r\n") != String::npos)
    S->Token = RemplacerTout(S->Token, u"\r\n", u"\\n");
  else if (S->GenreToken == CHAINE && S->Token.find(u"\r\n") != String::npos)
    S->Token = RemplacerTout(S->Token, u"\\\r\n", u"");
}

void TOffuscateurJavascript::LimiterLongueurLignes(TSections& ASections, int32_t AMaximum) {
  int64_t longueur = 0;
  TSection* candidat = nullptr;
  for (TSection* s = ASections.GetPremier(); s; s = s->Suivant) {
    if (!s->NouvelleLigne) {
      // Only a section that follows a ";" on its line may start a new one. A break there leaves
      // the meaning as it was, whereas one after "return" would end the statement.
      if (EstSymboleSection(s->Precedent, u";")) candidat = s;
    } else {
      longueur = 0;
    }
    const int64_t taille = static_cast<int64_t>(s->PreToken.size() + s->Token.size());
    // With AMaximum 10, "aaa;bbb;ccccc" has 8 characters before "ccccc"; 8 + 5 is over 10, so
    // "ccccc" starts a new line, whose length is then 5. Where no ";" offers a place, the line
    // simply runs past the maximum.
    if (longueur + taille > AMaximum && candidat) {
      candidat->NouvelleLigne = true;
      longueur = 0;
      candidat = nullptr;
    }
    longueur += taille;
  }
}

String TOffuscateurJavascript::ConstruireTexte(const TSections& ASections) const {
  // The exact length is summed first, 2 for each CR LF, so that the text is built without growing
  // its buffer.
  size_t longueur = 0;
  for (const TSection* s = ASections.GetPremier(); s; s = s->Suivant)
    longueur += (s->NouvelleLigne ? 2 : 0) + s->PreToken.size() + s->Token.size();
  String texte;
  texte.reserve(longueur);
  for (const TSection* s = ASections.GetPremier(); s; s = s->Suivant) {
    if (s->NouvelleLigne) texte += u"\r\n";
    texte += s->PreToken;
    texte += s->Token;
  }
  return texte;
}

}  // namespace ql
