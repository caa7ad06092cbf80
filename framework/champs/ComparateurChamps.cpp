/*
 * Turns a list of marked field names or field descriptions into comparison steps, then orders two
 * records by applying the steps until one differs. Both factories fill the steps and must end with
 * Terminer, which sets the count that ComparerArticles uses as its bound and detects the single
 * Cardinal case. A step copies the field's offset and holds a comparer, but only points to the
 * field description, so the descriptions must outlive the object built here.
 */
#include "framework/champs/ComparateurChamps.h"

#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

namespace {

// Two string fields without regard to case and accents, in the user's locale.
int32_t ComparerTexteSansCasseNiAccents(const void* AGauche, const void* ADroite) {
  return ComparerSansCasseNiAccents(*static_cast<const String*>(AGauche), *static_cast<const String*>(ADroite));
}

bool EstChampTexte(const TInfoChamp& AChamp) {
  return AChamp.TypeKind() == TTypeKind::tkUString || AChamp.TypeKind() == TTypeKind::tkString;
}

// AFin: what follows the message (a final blank, which a translated text
// cannot keep).
[[noreturn]] void LeverErreurIndex(TPatternVerifie<StringView> AMessage, StringView ANom, StringView AFin = {}) {
  throw EExceptionErreurCreationIndex(Format(AMessage, ANom).append(AFin));
}

}  // namespace

int32_t TypeComparateur::AppliquerComparateur(const void* ARecord1, const void* ARecord2) const {
  // Both addresses are moved by the same offset, so the two records must share one layout.
  const int32_t resultat = FComparateur->Comparer(static_cast<const uint8_t*>(ARecord1) + FOffset,
                                                  static_cast<const uint8_t*>(ARecord2) + FOffset);
  return FInverse ? -resultat : resultat;
}

// The "^" mark is not kept in the step, so "!Nom^" comes back as "!Nom".
String TypeComparateur::ToString() const {
  if (FField == nullptr) return u"(nil)";
  return FInverse ? u"!" + FField->NomChamp() : FField->NomChamp();
}

std::unique_ptr<TComparateurChamps> TComparateurChamps::CreerDepuisChamps(std::span<const String> AChamps,
                                                                          const TInfosChamps& AInfosChamps) {
  std::unique_ptr<TComparateurChamps> comparateur(new TComparateurChamps());
  for (const String& nomMarque : AChamps) {
    StringView nom = nomMarque;
    TypeComparateur etape;
    // "!" is taken off the front before "^" off the end, and the lookup sees the bare name:
    // "!Nom^" sets FInverse, then looks up "Nom".
    if (nom.starts_with(u'!')) {
      etape.FInverse = true;
      nom.remove_prefix(1);
    }
    const bool sansCasseNiAccents = nom.ends_with(u'^');
    if (sansCasseNiAccents) nom.remove_suffix(1);

    etape.FField = AInfosChamps.GetInfoChamp(nom);
    if (etape.FField == nullptr) LeverErreurIndex(ComparateurChamps_RS_ChampInexistant_S, nom, u" ");
    etape.FOffset = etape.FField->Offset();
    // The "^" comparer reads the field as a String, so it is chosen only for the text kinds; a "^"
    // on another kind falls back to the field's own comparer.
    etape.FComparateur = sansCasseNiAccents && EstChampTexte(*etape.FField)
                             ? IPtr<IComparateurNonType>(Creer<TComparateurNonTypeFoncComparaison>(
                                   &ComparerTexteSansCasseNiAccents))
                             : etape.FField->Comparateur();
    if (!etape.FComparateur) LeverErreurIndex(ComparateurChamps_RS_PasDeComparateur_S, nom);
    comparateur->FComparateurs.push_back(std::move(etape));
  }
  comparateur->Terminer();
  return comparateur;
}

std::unique_ptr<TComparateurChamps> TComparateurChamps::CreerDepuisInfosChamps(
    std::span<const TInfoChamp* const> ATableauChamps) {
  std::unique_ptr<TComparateurChamps> comparateur(new TComparateurChamps());
  for (const TInfoChamp* champ : ATableauChamps) {
    if (champ == nullptr) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
    if (!champ->Comparateur()) LeverErreurIndex(ComparateurChamps_RS_PasDeComparateur_S, champ->NomChamp());
    comparateur->FComparateurs.push_back(TypeComparateur{champ, champ->Offset(), champ->Comparateur(), false});
  }
  comparateur->Terminer();
  return comparateur;
}

// Leaves the offset at -1 unless there is exactly one ascending step whose comparer wraps the
// ComparerCardinal function itself. A descending step does not qualify, because a caller comparing
// the two raw values would get the opposite order.
void TComparateurChamps::Terminer() {
  FNbChamps = static_cast<int32_t>(FComparateurs.size());
  if (FNbChamps != 1 || FComparateurs[0].FInverse) return;
  const auto* fonction = dynamic_cast<const TComparateurNonTypeFoncComparaison*>(FComparateurs[0].FComparateur.Get());
  if (fonction != nullptr && fonction->Fonction() == &TBaseComparer::ComparerCardinal)
    FOffsetCardinalSeul = FComparateurs[0].FOffset;
}

int32_t TComparateurChamps::ComparerArticles(const void* ARecord1, const void* ARecord2, int32_t ALevel) const {
  // With 3 steps, ALevel 2 compares the first two, while 0, -1 or 5 compares all three.
  const int32_t nombre = ALevel <= 0 || ALevel > FNbChamps ? FNbChamps : ALevel;
  for (int32_t i = 0; i < nombre; ++i)
    if (const int32_t resultat = FComparateurs[static_cast<size_t>(i)].AppliquerComparateur(ARecord1, ARecord2))
      return resultat;
  // Also reached when there are no steps, in which case any two records count as equal.
  return 0;
}

std::vector<const TInfoChamp*> TComparateurChamps::GetChamps() const {
  std::vector<const TInfoChamp*> champs;
  champs.reserve(FComparateurs.size());
  for (const TypeComparateur& etape : FComparateurs) champs.push_back(etape.FField);
  return champs;
}

String TComparateurChamps::ToString() const {
  String texte = u"[";
  for (size_t i = 0; i < FComparateurs.size(); ++i) {
    if (i > 0) texte += u", ";
    texte += FComparateurs[i].ToString();
  }
  return texte + u"]";
}

}  // namespace ql
