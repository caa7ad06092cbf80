/*
 * Reads a value from raw memory according to its type information and keeps it in a variant, then
 * converts it to numbers or text. Make chooses the variant alternative from the type's kind, and
 * calls itself for the elements of arrays and the fields of declared records, so a nested value
 * becomes a tree of TValue. The accessors check the kind, or the alternative held, before they
 * take the data out. Any new kind therefore has to be handled alike in Make and in the accessors
 * that read it, since std::get throws when the alternative differs.
 */
#include "framework/base/Valeur.h"

#include <cstring>

#include "framework/base/AccesNonAligne.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql {

namespace {

const uint8_t* Octets(const void* AAdresse) { return static_cast<const uint8_t*>(AAdresse); }

// Brings every floating-point storage format to a double. The two formats held as 64-bit integers
// are converted by value, so integers beyond 2^53 can lose their last digits.
double LireReel(const void* AAdresse, TFloatType AFloatType) {
  switch (AFloatType) {
    case TFloatType::ftSingle: return LireNonAligne<float>(AAdresse);
    case TFloatType::ftComp: return static_cast<double>(LireNonAligne<int64_t>(AAdresse));
    // The stored integer counts ten-thousandths: 12345 reads as 1.2345.
    case TFloatType::ftCurr: return static_cast<double>(LireNonAligne<int64_t>(AAdresse)) / 10000.0;
    case TFloatType::ftDouble:
    case TFloatType::ftExtended: return LireNonAligne<double>(AAdresse);
  }
  return 0;
}

// UInt64 keeps its bounds as the signed numbers 0 and -1.
bool EstNonSigne64(const TTypeInfo& AInfo) {
  // As signed numbers, 0 is greater than -1, so inverted bounds mark the unsigned type, while a
  // signed 64-bit type has its minimum below its maximum.
  return AInfo.Kind == TTypeKind::tkInt64 && AInfo.MinValue > AInfo.MaxValue;
}

// Walks the ordinals of the element type from lowest to highest and lists those whose bit is set,
// so the text follows ordinal order. Without an element type the result is "[]".
String TexteEnsemble(const TTypeInfo& AInfo, const std::vector<uint8_t>& AOctets) {
  String texte = u"[";
  const TTypeInfo* element = AInfo.ElementType;
  if (element != nullptr) {
    bool premier = true;
    for (int64_t e = element->MinValue; e <= element->MaxValue; ++e) {
      // The storage starts at the byte that holds MinValue, but bits keep their place within a
      // byte. With MinValue 10, element 17 is in byte 17/8 - 10/8 = 1, at bit 17 % 8 = 1.
      const size_t octet = static_cast<size_t>(e / 8 - element->MinValue / 8);
      // An element beyond the stored bytes counts as absent, which also keeps the read inside the
      // vector.
      if (octet >= AOctets.size() || ((AOctets[octet] >> (e % 8)) & 1u) == 0) continue;
      if (!premier) texte += u',';
      premier = false;
      const String nom = element->NomValeur(e);
      texte += nom.empty() ? Format(u"%d", e) : nom;
    }
  }
  return texte + u"]";
}

}  // namespace

// AAdresse must point to readable storage of the described type; it is not used when ATypeInfo is
// null. A kind without a case below, or an array or record without a description, gives a value
// that has its type but holds no data.
TValue TValue::Make(const void* AAdresse, const TTypeInfo* ATypeInfo) {
  TValue valeur;
  if (ATypeInfo == nullptr) return valeur;
  valeur.FTypeInfo = ATypeInfo;
  const TTypeInfo& info = *ATypeInfo;
  switch (info.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    // The ordinal type gives the width and sign of the stored number, which is widened to int64_t
    // so that all ordinal kinds share one alternative.
    case TTypeKind::tkEnumeration: valeur.FDonnees = LireOrdinal(AAdresse, info.OrdType); break;
    case TTypeKind::tkInt64: valeur.FDonnees = LireNonAligne<int64_t>(AAdresse); break;
    case TTypeKind::tkFloat: valeur.FDonnees = LireReel(AAdresse, info.FloatType); break;
    case TTypeKind::tkUString: valeur.FDonnees = *static_cast<const String*>(AAdresse); break;
    case TTypeKind::tkSet:
      valeur.FDonnees = std::vector<uint8_t>(Octets(AAdresse), Octets(AAdresse) + info.TailleStockage);
      break;
    case TTypeKind::tkDynArray: {
      std::vector<TValue> elements;
      // The count comes from the array itself at run time, unlike a static array, whose count
      // comes from its type.
      const int64_t nombre = info.NombreElements(AAdresse);
      elements.reserve(static_cast<size_t>(nombre));
      for (int64_t i = 0; i < nombre; ++i)
        elements.push_back(Make(info.Element(const_cast<void*>(AAdresse), i), info.ElementType));
      valeur.FDonnees = std::move(elements);
      break;
    }
    case TTypeKind::tkArray:
      if (const TDonneesTableauStatique* tableau = DonneesTableauStatique(ATypeInfo)) {
        std::vector<TValue> elements;
        elements.reserve(static_cast<size_t>(tableau->NombreElements));
        for (int64_t i = 0; i < tableau->NombreElements; ++i)
          elements.push_back(Make(Octets(AAdresse) + i * tableau->TailleElement, tableau->TypeElement));
        valeur.FDonnees = std::move(elements);
      }
      break;
    case TTypeKind::tkRecord:
      // Tested before the declared records, so a TGUID is kept whole and ToString can write it as
      // a GUID; Champs then returns no fields for it.
      if (ATypeInfo == ql::TypeInfo<TGUID>()) {
        valeur.FDonnees = LireNonAligne<TGUID>(AAdresse);
      } else if (const TDonneesArticle* article = DonneesArticle(ATypeInfo)) {
        std::vector<TValue> champs;
        champs.reserve(article->Champs.size());
        for (const TDeclarationChamp& champ : article->Champs)
          champs.push_back(Make(Octets(AAdresse) + champ.Offset, champ.TypeInfo()));
        valeur.FDonnees = std::move(champs);
      }
      break;
    case TTypeKind::tkClass:
    // Only the reference is copied. The value does not keep the object alive.
    case TTypeKind::tkClassRef: valeur.FDonnees = LireNonAligne<const void*>(AAdresse); break;
    default: break;
  }
  return valeur;
}

bool TValue::IsOrdinal() const {
  switch (Kind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkInt64: return true;
    default: return false;
  }
}

// On failure AOrdinal is left as the caller set it.
bool TValue::TryAsOrdinal(int64_t& AOrdinal) const {
  if (!IsOrdinal()) return false;
  AOrdinal = std::get<int64_t>(FDonnees);
  return true;
}

int64_t TValue::AsOrdinal() const {
  int64_t ordinal = 0;
  if (!TryAsOrdinal(ordinal)) LeverErreurTranstypage();
  return ordinal;
}

double TValue::AsExtended() const {
  if (Kind() == TTypeKind::tkFloat) return std::get<double>(FDonnees);
  if (IsOrdinal()) {
    const int64_t ordinal = std::get<int64_t>(FDonnees);
    // The bit pattern must be read as unsigned before the conversion: a stored -1 stands for
    // 18446744073709551615, not -1.0.
    return EstNonSigne64(*FTypeInfo) ? static_cast<double>(static_cast<uint64_t>(ordinal))
                                     : static_cast<double>(ordinal);
  }
  LeverErreurTranstypage();
}

String TValue::AsString() const {
  switch (Kind()) {
    case TTypeKind::tkUString: return std::get<String>(FDonnees);
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: return String(1, static_cast<char16_t>(std::get<int64_t>(FDonnees)));
    default: LeverErreurTranstypage();
  }
}

// The kind alone is not enough: a static array without a description holds no elements, and it is
// reported as not being an array.
bool TValue::IsArray() const {
  return (Kind() == TTypeKind::tkArray || Kind() == TTypeKind::tkDynArray) &&
         std::holds_alternative<std::vector<TValue>>(FDonnees);
}

int64_t TValue::GetArrayLength() const {
  return IsArray() ? static_cast<int64_t>(std::get<std::vector<TValue>>(FDonnees).size()) : 0;
}

const TValue& TValue::GetArrayElement(int64_t AIndice) const {
  // The length is 0 for anything but an array, so this check also rejects other kinds before
  // std::get is reached.
  if (AIndice < 0 || AIndice >= GetArrayLength())
    throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
  return std::get<std::vector<TValue>>(FDonnees)[static_cast<size_t>(AIndice)];
}

const std::vector<TValue>& TValue::Champs() const {
  // A shared empty vector lets the method return a reference even when there are no fields.
  // Otherwise the reference points into this value and lasts no longer than its data.
  static const std::vector<TValue> aucun;
  if (Kind() == TTypeKind::tkRecord && std::holds_alternative<std::vector<TValue>>(FDonnees))
    return std::get<std::vector<TValue>>(FDonnees);
  return aucun;
}

String TValue::ToString() const {
  // Must come first, because the empty value has no type information to dereference below.
  if (IsEmpty()) return u"(empty)";
  const TTypeInfo& info = *FTypeInfo;
  switch (info.Kind) {
    case TTypeKind::tkInteger: return Format(u"%d", std::get<int64_t>(FDonnees));
    case TTypeKind::tkInt64:
      if (EstNonSigne64(info)) return Format(u"%u", static_cast<uint64_t>(std::get<int64_t>(FDonnees)));
      return Format(u"%d", std::get<int64_t>(FDonnees));
    case TTypeKind::tkEnumeration: {
      const int64_t ordinal = std::get<int64_t>(FDonnees);
      const String nom = info.NomValeur(ordinal);
      // An ordinal without a name is shown as its number.
      return nom.empty() ? Format(u"%d", ordinal) : nom;
    }
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkUString: return AsString();
    case TTypeKind::tkFloat: return Format(u"%g", std::get<double>(FDonnees));
    case TTypeKind::tkSet: return TexteEnsemble(info, std::get<std::vector<uint8_t>>(FDonnees));
    case TTypeKind::tkRecord:
      if (const TGUID* guid = std::get_if<TGUID>(&FDonnees)) return guid->EnTexte();
      return u"(record)";
    case TTypeKind::tkArray: return u"(array)";
    case TTypeKind::tkDynArray: return u"(dynamic array)";
    case TTypeKind::tkClass: {
      const auto* objet = static_cast<const TObject*>(std::get<const void*>(FDonnees));
      if (objet == nullptr) return u"nil";
      // The class name is read from the object itself, so the object must still exist when the
      // text is made.
      return Format(u"(%s @ %p)", objet->ClassType()->ClassName(), static_cast<const void*>(objet));
    }
    case TTypeKind::tkClassRef: {
      const auto classe = static_cast<TClasse>(std::get<const void*>(FDonnees));
      return classe ? classe->ClassName() : String(u"nil");
    }
    default: return Format(u"(%s)", info.Name);
  }
}

}  // namespace ql
