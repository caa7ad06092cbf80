/*
 * Describes one field of a record and reads, writes, checks or prints it from the record's
 * address. Construction looks up the comparer, serializer and text form by type and size and keeps
 * the results for later use. Access goes through Adresse, which adds the field's own offset and
 * nothing from its parents, so a nested field's offset must count from the address the caller
 * passes.
 */
#include "framework/champs/InfoChamp.h"

#include <cstring>

#include "framework/base/Format.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/serialisation/BaseComparer.h"
#include "framework/serialisation/BaseSerializer.h"
#include "framework/serialisation/BaseStringRepr.h"

namespace ql {

namespace {

const uint8_t* Adresse(const void* AData, int32_t AOffset) { return static_cast<const uint8_t*>(AData) + AOffset; }
uint8_t* Adresse(void* AData, int32_t AOffset) { return static_cast<uint8_t*>(AData) + AOffset; }

// "[e1,e2]": each element's text, no blank.
String TexteTableau(const TValue& ATableau) {
  String texte = u"[";
  for (int64_t i = 0; i < ATableau.GetArrayLength(); ++i) {
    if (i > 0) texte += u',';
    texte += ATableau.GetArrayElement(i).ToString();
  }
  return texte + u"]";
}

// An array's elements, else the value's own text.
String TexteValeur(const TValue& AValeur) {
  if (AValeur.Kind() == TTypeKind::tkArray || AValeur.Kind() == TTypeKind::tkDynArray) return TexteTableau(AValeur);
  return AValeur.ToString();
}

}  // namespace

// A null type information gives tkUnknown and a field that is not Cardinal. The standard filter is
// worked out in the body, once the parent, kind and text form are set; it drops a field when a
// record above it has a text form.
TInfoChamp::TInfoChamp(const TInfoChamp* AParent, String ANom, int32_t AOffset, uint32_t ASize,
                       const TTypeInfo* ATypeInfo)
    : FParent(AParent),
      FNomChamp(std::move(ANom)),
      FOffset(AOffset),
      FSize(ASize),
      FTypeInfo(ATypeInfo),
      FTypeKind(ATypeInfo ? ATypeInfo->Kind : TTypeKind::tkUnknown),
      FCardinal(ATypeInfo != nullptr && ATypeInfo == TypeInfo<uint32_t>()),
      FComparateur(TInfosGlobalesComparateurs::GetComparateur(ATypeInfo, static_cast<int32_t>(ASize))),
      FSerialiseur(TInfosGlobalesSerialiseurs::GetSerialiseur(ATypeInfo, static_cast<int32_t>(ASize))),
      FStringRepr(TInfosGlobalesStringRepr::GetStringRepr(ATypeInfo, static_cast<int32_t>(ASize))) {
  // A record shows through its sub-fields; one that lists none (TGUID) shows
  // itself rather than vanish from the view.
  FPasseFiltreStd = !Parent_Has_Repr() && (FStringRepr != nullptr || FTypeKind != TTypeKind::tkRecord ||
                                          DonneesArticle(FTypeInfo) == nullptr);
}

TValue TInfoChamp::GetValue(const void* AData) const { return TValue::Make(Adresse(AData, FOffset), FTypeInfo); }

String TInfoChamp::StrContenuChamp(const void* AData) const { return Contenu(AData, nullptr); }

String TInfoChamp::StrContenuChamp(const void* AData, const TValue& AValeur) const { return Contenu(AData, &AValeur); }

String TInfoChamp::Contenu(const void* AData, const TValue* AValeur) const {
  try {
    // The field's text form wins over a value passed by the caller, and reads the record directly.
    if (FStringRepr != nullptr) return FStringRepr->ToStringRepr(Adresse(AData, FOffset));
    if (AValeur == nullptr) return TexteValeur(GetValue(AData));
    return TexteValeur(*AValeur);
  } catch (...) {
    // An exception raised while reading or formatting becomes a fixed text, so one bad field does
    // not interrupt a caller printing several.
    return ChargerChaineRessource(InfoChamp_RS_ContenuInvalide);
  }
}

bool TInfoChamp::CheckValue(const void* AData) const {
  if (FTypeKind != TTypeKind::tkEnumeration) return true;
  int64_t ordinal = 0;
  // A value that gives no ordinal fails the check; otherwise both ends of the type's range are
  // accepted.
  if (!GetValue(AData).TryAsOrdinal(ordinal)) return false;
  return ordinal >= FTypeInfo->MinValue && ordinal <= FTypeInfo->MaxValue;
}

bool TInfoChamp::GetBoolean(const void* APourContenu) const {
  if (FTypeInfo != TypeInfo<bool>()) return false;
  // Tests the raw byte, so anything but 0 counts as true; SetBoolean writes exactly 1 or 0.
  return *Adresse(APourContenu, FOffset) != 0;
}

void TInfoChamp::SetBoolean(void* APourContenu, bool ADeValeur) const {
  if (FTypeInfo == TypeInfo<bool>()) *Adresse(APourContenu, FOffset) = ADeValeur ? 1 : 0;
}

void TInfoChamp::SetCardinal(void* APourContenu, uint32_t ADeValeur) const {
  // FCardinal guards the four-byte copy, so a field of another type is left alone; memcpy works at
  // any alignment.
  if (FCardinal) std::memcpy(Adresse(APourContenu, FOffset), &ADeValeur, sizeof ADeValeur);
}

bool TInfoChamp::Parent_Has_Repr() const {
  // Starts at the parent, so the field's own text form does not count.
  for (const TInfoChamp* parent = FParent; parent != nullptr; parent = parent->FParent)
    if (parent->FStringRepr != nullptr) return true;
  return false;
}

String TInfoChamp::ToString() const {
  return Format(u"%s @%d : %s", FNomChamp, FOffset, NomTypeKind(FTypeKind));
}

}  // namespace ql
