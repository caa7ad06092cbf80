#include "framework/texte/Codage.h"

#include <algorithm>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TirageAleatoire.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

constexpr TypePwdChar kClassesPwdChar[] = {tcNum, tcLet, tcMin, tcMaj, tcSpe};

// The characters drawn for each class, in class order.
constexpr StringView kCaracteresTires[] = {
    u"23456789",
    u"abcdefghjkmnpqrstuvwxyzABCDEFGHJKMNPQRSTUVWXYZ",
    u"abcdefghjkmnpqrstuvwxyz",
    u"ABCDEFGHJKMNPQRSTUVWXYZ",
    u"&$*%!?#@+=",
};

// The characters counted in the first four classes; tcSpe takes the rest.
constexpr StringView kCaracteresComptes[] = {
    u"0123456789",
    u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
    u"abcdefghijklmnopqrstuvwxyz",
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
};

bool EstLimiteOccurences(int32_t ALimite) { return ALimite >= 0; }

TypesPwdChar UnionClassesPwdChar(TypesPwdChar A, const TypesPwdChar& B) {
  for (TypePwdChar c : kClassesPwdChar)
    if (B.Contient(c)) A.Inclure(c);
  return A;
}

int32_t CompterClassesPwdChar(const TypesPwdChar& AClasses) {
  return static_cast<int32_t>(std::ranges::count_if(kClassesPwdChar, [&](TypePwdChar c) { return AClasses.Contient(c); }));
}

// The distinct characters the classes can give, those shared by tcLet and
// tcMin or tcMaj counted once.
int32_t CompterCaracteresDistincts(const TypesPwdChar& AClasses) {
  String tous;
  for (TypePwdChar c : kClassesPwdChar)
    if (AClasses.Contient(c)) tous += kCaracteresTires[c];
  std::ranges::sort(tous);
  return static_cast<int32_t>(std::distance(tous.begin(), std::unique(tous.begin(), tous.end())));
}

[[noreturn]] void LeverClassesEpuisees(int32_t ANombreCaracteres) {
  throw EArgumentOutOfRangeException(Format(Codage_RS_ClassesEpuisees, ANombreCaracteres));
}

// One draw of GetRandomString: what each class may still give, and the
// classes still in play, in class order.
class TTirageCodage {
 public:
  TTirageCodage(const TypesPwdChar& AClasses, const TypeOccurences& AOccurencesMax, bool ASansRepetition)
      : FSansRepetition(ASansRepetition) {
    for (TypePwdChar c : kClassesPwdChar) {
      FCaracteres[c] = kCaracteresTires[c];
      FLimites[c] = AOccurencesMax[c];
      if (AClasses.Contient(c) && FLimites[c] != 0) FEnJeu.push_back(c);
    }
  }

  bool PlusRienEnJeu() const { return FEnJeu.empty(); }

  // A character at a uniform position of the sets in play joined in class
  // order, drawn through the class that position falls in.
  char16_t TirerDansLesClassesJointes() {
    size_t total = 0;
    for (TypePwdChar c : FEnJeu) total += FCaracteres[c].size();
    size_t position = TirerIndiceAleatoire(static_cast<uint32_t>(total));
    for (TypePwdChar c : FEnJeu) {
      if (position < FCaracteres[c].size()) return Tirer(c, position);
      position -= FCaracteres[c].size();
    }
    return u'\0';  // not reached: the position is below the total
  }

  // A class drawn uniformly among those in play, then one of its characters.
  char16_t TirerClasseEnJeu(TypePwdChar& AClasse) {
    AClasse = FEnJeu[TirerIndiceAleatoire(static_cast<uint32_t>(FEnJeu.size()))];
    return TirerDansLaClasse(AClasse);
  }

  // A character of AClasse, whether in play or not; false when it can give
  // none (its limit is 0 or its characters are spent).
  bool TirerDansClasseObligatoire(TypePwdChar AClasse, char16_t& ACaractere) {
    if (FLimites[AClasse] == 0 || FCaracteres[AClasse].empty()) return false;
    ACaractere = TirerDansLaClasse(AClasse);
    return true;
  }

 private:
  char16_t TirerDansLaClasse(TypePwdChar AClasse) {
    return Tirer(AClasse, TirerIndiceAleatoire(static_cast<uint32_t>(FCaracteres[AClasse].size())));
  }

  // Takes the character at APosition of AClasse's set and counts it: the
  // class's limit goes down, without repetition the character leaves every
  // set, and a class that can give no more leaves play.
  char16_t Tirer(TypePwdChar AClasse, size_t APosition) {
    const char16_t caractere = FCaracteres[AClasse][APosition];
    if (FLimites[AClasse] > 0) --FLimites[AClasse];
    if (FSansRepetition)
      for (String& caracteres : FCaracteres) std::erase(caracteres, caractere);
    std::erase_if(FEnJeu, [&](TypePwdChar c) { return FLimites[c] == 0 || FCaracteres[c].empty(); });
    return caractere;
  }

  bool FSansRepetition;
  std::array<String, 5> FCaracteres;
  TypeOccurences FLimites{};
  std::vector<TypePwdChar> FEnJeu;
};

}  // namespace

String TCustomCodage::GetRandomString(int32_t ANombreCaracteres, bool ASansRepetition, TypesPwdChar APossibles,
                                      TypesPwdChar AObligatoires, const TypeOccurences& AOccurencesMax) {
  const TypesPwdChar classes = UnionClassesPwdChar(APossibles, AObligatoires);
  if (ASansRepetition) {
    const int32_t disponibles = CompterCaracteresDistincts(classes);
    if (disponibles < ANombreCaracteres)
      throw EArgumentOutOfRangeException(
          Format(Codage_RS_TropDeCaracteresSansDoublons, ANombreCaracteres, disponibles));
  }
  int32_t manquantes = CompterClassesPwdChar(AObligatoires);
  if (ANombreCaracteres < manquantes)
    throw EArgumentOutOfRangeException(Format(Codage_RS_MoinsQueLesObligatoires, ANombreCaracteres, manquantes));

  TTirageCodage tirage(classes, AOccurencesMax, ASansRepetition);
  String resultat;
  for (int32_t position = 0; position < ANombreCaracteres; ++position) {
    if (manquantes > 0 && manquantes == ANombreCaracteres - position) {
      // Only the mandatory classes not yet drawn remain: one character each.
      for (TypePwdChar c : kClassesPwdChar) {
        if (!AObligatoires.Contient(c)) continue;
        char16_t caractere = u'\0';
        if (!tirage.TirerDansClasseObligatoire(c, caractere)) LeverClassesEpuisees(ANombreCaracteres);
        resultat += caractere;
      }
      break;
    }
    if (tirage.PlusRienEnJeu()) LeverClassesEpuisees(ANombreCaracteres);
    if (AObligatoires.EstVide()) {
      resultat += tirage.TirerDansLesClassesJointes();
    } else {
      TypePwdChar classe;
      resultat += tirage.TirerClasseEnJeu(classe);
      if (AObligatoires.Contient(classe)) {
        AObligatoires.Exclure(classe);
        --manquantes;
      }
    }
  }
  return resultat;
}

String TCustomCodage::GetRandomString(int32_t ANombreCaracteres, bool ASansRepetition, TypesPwdChar APossibles,
                                      TypesPwdChar AObligatoires) {
  return GetRandomString(ANombreCaracteres, ASansRepetition, APossibles, AObligatoires, kOccurencesSansLimite);
}

bool TCustomCodage::VerifierString(StringView AString, int32_t ANbCaracteresMin, bool ASansRepetition,
                                   TypesPwdChar AObligatoires, std::span<const String> AChainesInterdites,
                                   const TypeOccurences& AOccurencesMin, TypesPwdChar& AErrTypesManquants,
                                   bool& AErrTropCourt, bool& AErrRepetitions, bool& AErrChaines) {
  AErrTypesManquants = TypesPwdChar();
  AErrTropCourt = false;
  AErrRepetitions = false;
  AErrChaines = false;

  if (ASansRepetition) {
    String tries(AString);
    std::ranges::sort(tries);
    AErrRepetitions = std::adjacent_find(tries.begin(), tries.end()) != tries.end();
  }
  AErrTropCourt = static_cast<int64_t>(AString.size()) < ANbCaracteresMin;

  std::array<int64_t, 5> comptes{};
  for (char16_t caractere : AString) {
    bool classe = false;
    for (TypePwdChar c : {tcNum, tcLet, tcMin, tcMaj}) {
      if (CaractereDansChaine(caractere, kCaracteresComptes[c])) {
        ++comptes[c];
        classe = true;
      }
    }
    if (!classe) ++comptes[tcSpe];
  }
  for (TypePwdChar c : kClassesPwdChar) {
    const bool manquante = comptes[c] == 0 && AObligatoires.Contient(c);
    const bool enTrop = EstLimiteOccurences(AOccurencesMin[c]) && comptes[c] > AOccurencesMin[c];
    if (manquante || enTrop) AErrTypesManquants.Inclure(c);
  }

  const String minuscules = EnMinuscules(AString);
  AErrChaines = std::ranges::any_of(AChainesInterdites,
                                    [&](const String& AInterdite) { return EnMinuscules(AInterdite) == minuscules; });

  return !AErrTropCourt && !AErrRepetitions && !AErrChaines && AErrTypesManquants.EstVide();
}

}  // namespace ql
