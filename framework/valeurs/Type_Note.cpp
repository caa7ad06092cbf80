/*
 * Writes marks, scales, coefficients and bonuses as short texts, and supplies the comparer for
 * containers of marks. Finite numbers go through a pattern from MotifNombre; special values are
 * recognised by their exact bits, since a not-a-number equals nothing under the == of doubles, and
 * most become resource strings. NoteToStrBareme and BonusToStr build on NoteToStr and add their
 * own "+". The comparer is handed to TypeListe during static initialisation.
 */
#include "framework/valeurs/Type_Note.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/base/OrdreDouble.h"
#include "framework/containers/Generics.Liste.h"
#include "framework/valeurs/FormatNombre.h"

namespace ql {

namespace {

constexpr const char16_t* kTexteNoteMasquee = u"xx,xx";
constexpr int32_t kDecimalesNoteMaximum = 15;

String TexteRessourceNote(const TResourceString& ARessource) { return ChargerChaineRessource(ARessource); }

// An ordinary value with the number pattern.
String NombreNote(double AValeur, bool AAvecDecimales, bool AAvecZero, int32_t ANombre) {
  return FormatFloat(TUtilitaireNoteString::MotifNombre(AAvecDecimales, AAvecZero, ANombre), AValeur);
}

}  // namespace

bool TypeNote::EstOrdinaire() const { return std::isfinite(Valeur); }

bool operator==(TypeNote A, TypeNote B) { return DoublesEgaux(A.Valeur, B.Valeur); }

String TUtilitaireNoteString::MotifNombre(bool AAvecDecimales, bool AAvecZero, int32_t ANombre) {
  // Clamped before the conversion, as a negative count would become a huge size_t. With two
  // decimals the result is "0.00", or "00.##" with AAvecZero and without AAvecDecimales; with none
  // the pattern still ends in the point.
  const auto nombre = static_cast<size_t>(std::clamp(ANombre, 0, kDecimalesNoteMaximum));
  String motif = AAvecZero ? u"00." : u"0.";
  motif.append(nombre, AAvecDecimales ? u'0' : u'#');
  return motif;
}

String TUtilitaireNoteString::NoteToStr(TypeNote ANote, bool AAvecZero, int32_t ANbDecimalesASaisir,
                                        TypeNote ABaremeGeneral, bool AAvecFelicitations, bool AAuFormatIDNB,
                                        bool AAfficherDecimale, bool AAuFormatSIDI) {
  if (ANote.EstOrdinaire()) return NombreNote(ANote.Valeur, AAfficherDecimale, AAvecZero, ANbDecimalesASaisir);
  switch (ANote.Bits()) {
    case kBitsNoteAbsent:
      return TexteRessourceNote(AAuFormatIDNB ? Type_Note_RS_ChaineAbsentIDNB : Type_Note_RS_ChaineAbsent);
    case kBitsNoteDispense:
      return TexteRessourceNote(AAuFormatIDNB ? Type_Note_RS_ChaineDispenseIDNB : Type_Note_RS_ChaineDispense);
    case kBitsNoteNonNote:
      if (AAuFormatIDNB) return TexteRessourceNote(Type_Note_RS_ChaineNonNoteIDNB);
      return TexteRessourceNote(AAuFormatSIDI ? Type_Note_RS_ChaineNonNoteSIDI : Type_Note_RS_ChaineNonNote);
    // The IDNB form has fewer codes: unfit is written as excused, work not handed in as not
    // marked, and the two values counted as 0 lose their star.
    case kBitsNoteInapte:
      return TexteRessourceNote(AAuFormatIDNB ? Type_Note_RS_ChaineDispenseIDNB : Type_Note_RS_ChaineInapte);
    case kBitsNoteNonRendu:
      return TexteRessourceNote(AAuFormatIDNB ? Type_Note_RS_ChaineNonNoteIDNB : Type_Note_RS_ChaineNonRendu);
    case kBitsNoteZeroAbsent:
      if (AAuFormatIDNB) return TexteRessourceNote(Type_Note_RS_ChaineAbsentIDNB);
      // The star sets it apart from a plain absence, whose text is also "Abs".
      return TexteRessourceNote(Type_Note_RS_ChaineZeroAbsent) + u"*";
    case kBitsNoteZeroNonRendu:
      if (AAuFormatIDNB) return TexteRessourceNote(Type_Note_RS_ChaineNonNoteIDNB);
      return TexteRessourceNote(Type_Note_RS_ChaineZeroNonRendu) + u"*";
    case kBitsNoteFelicitations: {
      // Writes the general scale in place of the mark, with fixed decimals whatever
      // AAfficherDecimale and AAvecZero ask: with two decimals the pattern is "0.00".
      String texte = NombreNote(ABaremeGeneral.Valeur, true, false, ANbDecimalesASaisir);
      if (AAvecFelicitations) texte += TexteRessourceNote(Type_Note_RS_ChaineFelicitations);
      return texte;
    }
    case kBitsNoteMasquee:
      return kTexteNoteMasquee;
    default:
      // Infinities and unlisted not-a-number patterns end up here and show nothing.
      return String();
  }
}

String TUtilitaireNoteString::NoteToStrBareme(TypeNote ANote, TypeNote ABareme, int32_t ANbDecimalesASaisir,
                                              TypeNote ABaremeGeneral, bool AAvecFelicitations) {
  const auto texteSurBareme = [&](TypeNote AValeur) {
    return NoteToStr(AValeur, false, ANbDecimalesASaisir, ABaremeGeneral, AAvecFelicitations, false, true, false);
  };
  // Two ordinary values are needed for the comparison to count. 22 on a scale of 20 then shows 20
  // followed by the "+" text; without AAvecFelicitations, 22 itself is written.
  const bool audessus = ANote.Bits() == kBitsNoteFelicitations ||
                        (ANote.EstOrdinaire() && ABareme.EstOrdinaire() && ANote.Valeur > ABareme.Valeur);
  if (AAvecFelicitations && audessus)
    return texteSurBareme(ABareme) + TexteRessourceNote(Type_Note_RS_ChaineFelicitations);
  return texteSurBareme(ANote);
}

String TUtilitaireNoteString::CoefficientToStr(TypeCoefficient ACoefficient, bool AAvecZero,
                                               int32_t ANbDecimalesASaisir) {
  if (std::isfinite(ACoefficient)) return NombreNote(ACoefficient, true, AAvecZero, ANbDecimalesASaisir);
  // Wrapped in a TypeNote only to reach the bits; other coefficients that are not finite give an
  // empty text.
  if (TypeNote(ACoefficient).Bits() == kBitsNoteMasquee) return kTexteNoteMasquee;
  return String();
}

String TUtilitaireNoteString::BaremeToStr(TypeNote ABareme, bool AAvecDecimale, int32_t ANbDecimalesASaisir) {
  if (ABareme.Bits() == kBitsNoteMasquee) return kTexteNoteMasquee;
  if (ABareme.EstOrdinaire()) return NombreNote(ABareme.Valeur, AAvecDecimale, false, ANbDecimalesASaisir);
  return String();
}

String TUtilitaireNoteString::BonusToStr(TypeNote ABonus, int32_t ANbDecimalesASaisir, TypeNote ABaremeGeneral,
                                         bool AAvecFelicitations) {
  if (!ABonus.EstOrdinaire() || ABonus.Valeur == 0) return String();
  String texte = NoteToStr(ABonus, false, ANbDecimalesASaisir, ABaremeGeneral, AAvecFelicitations, false, true, false);
  // The minus of a negative number comes from the formatting; only a text without one gets a "+"
  // in front.
  if (!texte.empty() && texte.find(u'-') == String::npos) texte.insert(0, 1, u'+');
  return texte;
}

const IComparer<TypeNote>& TComparaisonConteneurs<TypeNote>::Comparateur() {
  static const TCompareTypeNote comparateur;
  return comparateur;
}

namespace {

struct TInitialisationTypeNote {
  TInitialisationTypeNote() { TypeListe<TypeNote>::DefinirComparateur(std::make_unique<TCompareTypeNote>()); }
} const InitialisationTypeNote;

}  // namespace

}  // namespace ql
