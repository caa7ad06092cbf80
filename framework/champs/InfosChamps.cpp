/*
 * Builds the flat list of field descriptions of a record type and answers questions from it.
 * CreerInfosChamps starts a recursion in which AjouterChampsArticle walks the declared fields,
 * calling itself for records and AjouterPositions for static arrays, which in turn calls back for
 * elements that are records. Both register through Ajouter, so the owning list FChamps and the
 * name index FChampsParNom stay in step. The views of a record's data then run over FChamps, while
 * lookups by name go through the index.
 */
#include "framework/champs/InfosChamps.h"

#include "framework/base/TypeInfoArticle.h"
#include "framework/containers/Generics.Commun.h"
#include "framework/serialisation/BaseComparer.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

constexpr StringView kJoker = u"[*]";

// Ajouter and GetInfoChamp both build their key here. A key made any other way would miss entries
// that differ only in case.
String CleNom(StringView ANomChamp) { return NormaliserPourComparaison(ANomChamp, {coIgnoreCase}, false); }

// A dynamic array of bytes (TBytes): its elements are 1-byte integers.
bool EstTableauOctets(const TTypeInfo& AInfo) {
  const TTypeInfo* element = AInfo.ElementType;
  return element != nullptr && element->Kind == TTypeKind::tkInteger && TailleOrdType(element->OrdType) == 1;
}

// The names of the positions of a static array's only dimension: the
// enumeration's value names, else "0", "1"... whatever the declared bounds;
// none for several dimensions or a dimension of another kind.
std::vector<String> NomsPositions(const TDonneesTableauStatique& ATableau) {
  std::vector<String> noms;
  // With no names, AjouterPositions adds nothing, so such an array stays a single description.
  if (ATableau.Dimensions.size() != 1 || ATableau.Dimensions[0] == nullptr) return noms;
  const TTypeInfo& dimension = *ATableau.Dimensions[0];
  switch (dimension.Kind) {
    case TTypeKind::tkEnumeration:
      for (int64_t v = dimension.MinValue; v <= dimension.MaxValue; ++v) noms.push_back(dimension.NomValeur(v));
      break;
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      // The bounds only give the count: an array declared 5..7 gets "0", "1" and "2".
      for (int64_t i = 0; i <= dimension.MaxValue - dimension.MinValue; ++i)
        noms.push_back(Latin1VersString(std::to_string(i)));
      break;
    default: break;
  }
  return noms;
}

}  // namespace

const TInfoChamp* TInfosChamps::GetInfoChamp(StringView ANomChamp) const {
  return FChampsParNom.GetValue(CleNom(ANomChamp));
}

std::vector<const TInfoChamp*> TInfosChamps::GetChamps(StringView ANomChamp) const {
  const size_t joker = ANomChamp.find(kJoker);
  if (joker == StringView::npos) return {GetInfoChamp(ANomChamp)};
  std::vector<const TInfoChamp*> champs;
  // For "Nb[*].X" the array looked up is "Nb", and ".X" is put back after each position. Only the
  // first "[*]" is expanded; a later one stays in the name that is looked up.
  const TInfoChamp* tableau = GetInfoChamp(ANomChamp.substr(0, joker));
  if (tableau == nullptr) return champs;
  const StringView avant = ANomChamp.substr(0, joker);
  const StringView apres = ANomChamp.substr(joker + kJoker.size());
  for (const String& position : tableau->ValeursEnum()) {
    String nom(avant);
    nom += u'[';
    nom += position;
    nom += u']';
    nom += apres;
    champs.push_back(GetInfoChamp(nom));
  }
  return champs;
}

std::vector<const TInfoChamp*> TInfosChamps::GetListeChamps() const {
  std::vector<const TInfoChamp*> champs;
  champs.reserve(FChamps.size());
  for (const auto& champ : FChamps) champs.push_back(champ.get());
  return champs;
}

std::vector<String> TInfosChamps::GetNomChamps() const {
  std::vector<String> noms;
  noms.reserve(FChamps.size());
  for (const auto& champ : FChamps) noms.push_back(champ->NomChamp());
  return noms;
}

// The views share this one traversal, so with the same filter the names, the texts and the values
// have the same length, and entry i of each concerns the same field.
template <class F>
std::vector<std::invoke_result_t<F, const TInfoChamp&>> TInfosChamps::Filtrer(TypeModeFiltreChamps AFiltre,
                                                                               F AVue) const {
  std::vector<std::invoke_result_t<F, const TInfoChamp&>> resultat;
  for (const auto& champ : FChamps)
    if (champ->PasseFiltre(AFiltre)) resultat.push_back(AVue(*champ));
  return resultat;
}

std::vector<String> TInfosChamps::NomsChamps(TypeModeFiltreChamps AFiltre) const {
  return Filtrer(AFiltre, [](const TInfoChamp& AChamp) { return AChamp.ToString(); });
}

std::vector<String> TInfosChamps::StrContenuSimple(const void* AData, TypeModeFiltreChamps AFiltre) const {
  return Filtrer(AFiltre, [AData](const TInfoChamp& AChamp) { return AChamp.StrContenuChamp(AData); });
}

std::vector<TValueAffichable> TInfosChamps::GetValuesAffichables(const void* AData,
                                                                 TypeModeFiltreChamps AFiltre) const {
  return Filtrer(AFiltre, [AData](const TInfoChamp& AChamp) {
    TValue valeur = AChamp.GetValue(AData);
    // The text is made from the value already built, which avoids reading the field twice, and
    // before that value is moved into the result.
    String texte = AChamp.StrContenuChamp(AData, valeur);
    return TValueAffichable{std::move(texte), std::move(valeur)};
  });
}

std::vector<String> TInfosChamps::ContenuInexistant(TypeModeFiltreChamps AFiltre) const {
  return Filtrer(AFiltre, [](const TInfoChamp&) { return String(u"<>"); });
}

String TInfosChamps::ToString() const {
  String texte;
  for (const auto& champ : FChamps) {
    texte += champ->ToString();
    texte += u"; ";
  }
  return texte;
}

const TInfoChamp* TInfosChamps::Ajouter(std::unique_ptr<TInfoChamp> AInfoChamp) {
  const TInfoChamp* champ = AInfoChamp.get();
  // The index comes first: when the name is taken, the exception leaves FChamps unchanged and
  // AInfoChamp frees the refused description.
  FChampsParNom.Add(CleNom(champ->NomChamp()), champ);
  FChamps.push_back(std::move(AInfoChamp));
  return champ;
}

void TInfosChamps::AjouterChampsArticle(const TInfoChamp* AParent, const TTypeInfo* ATypeInfo, const String& APrefixe,
                                        int32_t AOffset) {
  const TDonneesArticle* article = DonneesArticle(ATypeInfo);
  if (article == nullptr) return;
  for (const TDeclarationChamp& declaration : article->Champs) {
    const TTypeInfo* type = declaration.TypeInfo();
    // A field without type information is still listed, with the unknown size, but nothing below
    // it can be described.
    const uint32_t taille = type ? declaration.Taille : kTailleChampInconnue;
    auto nouveau = std::make_unique<TInfoChamp>(AParent, APrefixe + Latin1VersString(declaration.Nom),
                                                AOffset + declaration.Offset, taille, type);
    // Taken before the move into the list. The object stays at the same heap address when FChamps
    // grows, so this reference and the parent pointers of the sub-fields remain valid.
    TInfoChamp& champ = *nouveau;
    Ajouter(std::move(nouveau));
    if (type == nullptr) continue;
    if (type->Kind == TTypeKind::tkRecord) {
      // Offsets add up from the outermost record: with Position at 8 and X at 4 inside it,
      // "Position.X" is at 12.
      AjouterChampsArticle(&champ, type, champ.NomChamp() + u".", champ.Offset());
    } else if (type->Kind == TTypeKind::tkDynArray) {
      // The blob comparison only fills a gap; a comparer that the registries gave for the type is
      // kept.
      if (!champ.FComparateur && EstTableauOctets(*type))
        champ.FComparateur = Creer<TComparateurNonTypeFoncComparaison>(&TBaseComparer::ComparerBlob);
    } else if (type->Kind == TTypeKind::tkArray) {
      AjouterPositions(champ);
    }
  }
}

void TInfosChamps::SetComparateurChamp(const TInfoChamp* AChamp, IPtr<IComparateurNonType> AComparateur) {
  // Callers hold const pointers, so the description is found again by address in the owning list,
  // which gives write access. An address from another list, or nil, matches nothing and ends in
  // the error below.
  for (const std::unique_ptr<TInfoChamp>& champ : FChamps) {
    if (champ.get() == AChamp) {
      champ->FComparateur = std::move(AComparateur);
      return;
    }
  }
  LeverArgumentNonValide();
}

void TInfosChamps::AjouterPositions(TInfoChamp& ATableau) {
  const TDonneesTableauStatique* tableau = DonneesTableauStatique(ATableau.GetTypeInfo());
  if (tableau == nullptr) return;
  std::vector<String> noms = NomsPositions(*tableau);
  for (size_t i = 0; i < noms.size(); ++i) {
    const String nom = ATableau.NomChamp() + u"[" + noms[i] + u"]";
    // The place comes from the index, not from the position's name: in an array at 16 with 4-byte
    // elements, the third position is at 24.
    const int32_t offset = ATableau.Offset() + static_cast<int32_t>(i * tableau->TailleElement);
    const TTypeInfo* type = tableau->TypeElement;
    const uint32_t taille = type ? tableau->TailleElement : kTailleChampInconnue;
    const TInfoChamp* position = Ajouter(std::make_unique<TInfoChamp>(&ATableau, nom, offset, taille, type));
    // Adds sub-fields only when the elements are records; an element that is itself an array is
    // not broken down further.
    AjouterChampsArticle(position, type, nom + u".", offset);
  }
  // Handed over last because the loop still reads the names. GetChamps relies on them to expand
  // "[*]".
  ATableau.FValeursEnum = std::move(noms);
}

std::unique_ptr<TInfosChamps> CreerInfosChamps(const TTypeInfo* ATypeInfo) {
  auto infos = std::make_unique<TInfosChamps>();
  // Top-level fields have no parent, no prefix and a base offset of 0.
  infos->AjouterChampsArticle(nullptr, ATypeInfo, String(), 0);
  return infos;
}

const TInfoChamp* GetInfoChamp(const TInfosChamps* AInfosChamps, StringView ANomChamp) {
  return AInfosChamps ? AInfosChamps->GetInfoChamp(ANomChamp) : nullptr;
}

}  // namespace ql
