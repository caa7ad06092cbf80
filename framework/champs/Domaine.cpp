/*
 * Implements the set of cycles as bit operations on one 64-bit word, where cycle n is bit n and
 * bits 0 and 63 stand for no cycle. Adding checks the number before shifting, the count and the
 * first and last cycle mask the two outer bits off, and the text reader builds a separate word
 * that it stores only once the whole text is accepted. The last part wraps comparison,
 * serialization and text form as functions on untyped addresses and attaches them to the type
 * information, which is built once, on first use.
 */
#include "framework/champs/Domaine.h"

#include <bit>
#include <optional>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

namespace {

constexpr uint64_t kBitsHorsCycles = (uint64_t{1} << 0) | (uint64_t{1} << 63);

// The check comes before the shift because shifting a 64-bit value by a negative count, or by 64
// or more, is undefined. 0 and 63 could be shifted but are refused as well.
uint64_t BitCycle(int64_t ACycle) {
  if (!EstNumeroCycleValide(ACycle))
    throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurVerificationEtendue));
  return uint64_t{1} << ACycle;
}

bool EstBlancDomaine(char16_t C) { return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n'; }

StringView RognerBlancsDomaine(StringView ATexte) {
  while (!ATexte.empty() && EstBlancDomaine(ATexte.front())) ATexte.remove_prefix(1);
  while (!ATexte.empty() && EstBlancDomaine(ATexte.back())) ATexte.remove_suffix(1);
  return ATexte;
}

// A cycle number alone (spaces around allowed); nothing for anything else.
std::optional<TypeNumeroCycle> LireNumero(StringView ATexte) {
  ATexte = RognerBlancsDomaine(ATexte);
  // Two digits are enough for 62; more could only be leading zeros.
  if (ATexte.empty() || ATexte.size() > 2) return std::nullopt;
  int valeur = 0;
  for (char16_t c : ATexte) {
    if (c < u'0' || c > u'9') return std::nullopt;
    valeur = valeur * 10 + (c - u'0');
  }
  // Refuses 0 and 63 to 99; "07" has two digits and reads as 7, while "007" was already refused by
  // its length.
  if (!EstNumeroCycleValide(valeur)) return std::nullopt;
  return static_cast<TypeNumeroCycle>(valeur);
}

// The bits of one part: "n" or "a..b" with a <= b.
std::optional<uint64_t> LirePartie(StringView APartie) {
  const size_t points = APartie.find(u"..");
  if (points == StringView::npos) {
    const auto numero = LireNumero(APartie);
    if (!numero) return std::nullopt;
    return uint64_t{1} << *numero;
  }
  const auto debut = LireNumero(APartie.substr(0, points));
  const auto fin = LireNumero(APartie.substr(points + 2));
  if (!debut || !fin || *debut > *fin) return std::nullopt;
  // Bits debut..fin: the bits up to fin (62 at most), less those below debut.
  const uint64_t jusquAFin = (uint64_t{1} << (*fin + 1)) - 1;
  // For "1..3" the first mask is 2^4 - 1 = 15 (bits 0 to 3), less 2^1 - 1 = 1, which leaves 14:
  // bits 1, 2 and 3. With 62 as the end the shift is 63, still within the word.
  return jusquAFin & ~((uint64_t{1} << *debut) - 1);
}

}  // namespace

TypeNumerosCycles::TypeNumerosCycles(std::initializer_list<TypeNumeroCycle> ACycles) {
  for (TypeNumeroCycle cycle : ACycles) Bits |= BitCycle(cycle);
}

// ---- TypeDomaine ----

bool TypeDomaine::EstValide() const { return (Valeur & kBitsHorsCycles) == 0; }

int32_t TypeDomaine::NombreCycles() const { return std::popcount(Valeur & ~kBitsHorsCycles); }

TypeNumeroCycle TypeDomaine::PremierCycle() const {
  const uint64_t cycles = Valeur & ~kBitsHorsCycles;
  // countr_zero gives 64 for an empty word, hence the separate 0.
  return cycles == 0 ? 0 : static_cast<TypeNumeroCycle>(std::countr_zero(cycles));
}

TypeNumeroCycle TypeDomaine::DernierCycle() const {
  const uint64_t cycles = Valeur & ~kBitsHorsCycles;
  // For cycles 1 to 3 the word is 14, which has 60 leading zero bits, so the last cycle is 63 - 60
  // = 3.
  return cycles == 0 ? 0 : static_cast<TypeNumeroCycle>(63 - std::countl_zero(cycles));
}

void TypeDomaine::AjouterCycle(TypeNumeroCycle ACycle) { Valeur |= BitCycle(ACycle); }

void TypeDomaine::EnleverCycle(TypeNumeroCycle ACycle) {
  if (EstNumeroCycleValide(ACycle)) Valeur &= ~(uint64_t{1} << ACycle);
}

void TypeDomaine::AjouterIntervalle(TypeNumeroCycle ADebut, TypeNumeroCycle AFin) {
  // Both calls serve only for their range check and come before the first change, so a bad bound
  // leaves the domain as it was. A reversed pair such as 5 and 3 passes the checks, and the loop
  // then adds nothing.
  BitCycle(ADebut);
  BitCycle(AFin);
  for (int cycle = ADebut; cycle <= AFin; ++cycle) Valeur |= uint64_t{1} << cycle;
}

std::vector<TypeNumeroCycle> TypeDomaine::ToDynArray() const {
  std::vector<TypeNumeroCycle> cycles;
  cycles.reserve(static_cast<size_t>(NombreCycles()));
  for (int cycle = CPremierCycle; cycle <= CDernierCycle; ++cycle)
    if (Contient(cycle)) cycles.push_back(static_cast<TypeNumeroCycle>(cycle));
  return cycles;
}

TypeDomaine TypeDomaine::FromArray(std::span<const TypeNumeroCycle> ACycles) {
  TypeDomaine domaine;
  for (TypeNumeroCycle cycle : ACycles) domaine.AjouterCycle(cycle);
  return domaine;
}

String TypeDomaine::ToString() const {
  String texte = u"[";
  int cycle = CPremierCycle;
  while (cycle <= CDernierCycle) {
    if (!Contient(cycle)) {
      ++cycle;
      continue;
    }
    // Extends the run while the next cycle is present: with 1, 2, 3 and 5, cycle 1 gives "1..3",
    // then 4 is skipped and 5 stands alone, which makes "[1..3,5]".
    int fin = cycle;
    while (fin < CDernierCycle && Contient(fin + 1)) ++fin;
    if (texte.size() > 1) texte += u',';
    texte += fin == cycle ? Format(u"%d", cycle) : Format(u"%d..%d", cycle, fin);
    cycle = fin + 1;
  }
  texte += u']';
  return texte;
}

bool TypeDomaine::TryFromString(StringView ATexte, TypeDomaine& ADomaine) {
  const StringView texte = RognerBlancsDomaine(ATexte);
  if (texte.size() < 2 || texte.front() != u'[' || texte.back() != u']') return false;
  StringView reste = texte.substr(1, texte.size() - 2);
  uint64_t bits = 0;
  if (!RognerBlancsDomaine(reste).empty()) {
    // Each part up to the next ",", the last one up to the end.
    while (true) {
      const size_t virgule = reste.find(u',');
      const auto partie = LirePartie(reste.substr(0, virgule));
      // An empty part fails here, so "[1,]" and "[,1]" are refused although "[]" and "[ ]" read as
      // the empty domain.
      if (!partie) return false;
      // Parts may overlap and come in any order: "[5,1..3,2]" gives the same word as "[1..3,5]".
      bits |= *partie;
      if (virgule == StringView::npos) break;
      reste.remove_prefix(virgule + 1);
    }
  }
  ADomaine.Valeur = bits;
  return true;
}

TypeDomaine TypeDomaine::FromString(StringView ATexte) {
  TypeDomaine domaine;
  if (!TryFromString(ATexte, domaine))
    throw EConvertError(Format(Domaine_RS_DomaineIncorrect_S, ATexte));
  return domaine;
}

// ---- Declarations ----

int32_t TComparerDomaine::ComparerDomaines(const void* AGauche, const void* ADroite) {
  return TypeDomaine::Comparer(*static_cast<const TypeDomaine*>(AGauche), *static_cast<const TypeDomaine*>(ADroite));
}

IPtr<IComparateurNonType> TComparerDomaine::GetComparateur() {
  return Creer<TComparateurNonTypeFoncComparaison>(&ComparerDomaines);
}

void TSerializerDomaine::SerialiserDomaine(bool AMode, void* AContenu, IFormatter& AFormateur) {
  auto& domaine = *static_cast<TypeDomaine*>(AContenu);
  if (AMode == mDeserialise)
    domaine.Valeur = AFormateur.LireUInt64();
  else
    AFormateur.EcrireUInt64(domaine.Valeur);
}

TClassStringReprDecl TStringReprDomaine::Classe() {
  // Static, so the address returned stays valid after the call.
  static const TStringReprDomaine declaration;
  return &declaration;
}

String TStringReprDomaine::ToStringRepr(const void* AValeur) const {
  return static_cast<const TypeDomaine*>(AValeur)->ToString();
}

bool TStringReprDomaine::FromStrinRepr(StringView ATexte, void* AValeur) const {
  return TypeDomaine::TryFromString(ATexte, *static_cast<TypeDomaine*>(AValeur));
}

const TTypeInfo* QlTypeInfo(const TypeDomaine*) {
  static const TTypeInfo info = CreerTypeInfoEnregistrement("TypeDomaine");
  static const TTypeInfo* const declare = TContexteRtti::DeclarerAttributs(
      &info, DefaultComparer(&TComparerDomaine::GetComparateur),
      DefaultSerializer(&TSerializerDomaine::GetSerialiseur), DefaultStringRepr(TStringReprDomaine::Classe()));
  return declare;
}

const IComparer<TypeDomaine>& TComparaisonConteneurs<TypeDomaine>::Comparateur() {
  static const auto comparateur = CreerComparateur<TypeDomaine>(&TypeDomaine::Comparer);
  return *comparateur;
}

}  // namespace ql
