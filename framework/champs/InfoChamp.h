// The description of one field of a record type, as generic code sees it:
// its full name from the outermost record ("Position.X", "Tab[0].X"), its
// place in the record, its type, and what the global registries give for
// that type (comparer, serializer, text form). Built by CreerInfosChamps
// (InfosChamps.h); owned by the TInfosChamps that lists it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/Valeur.h"
#include "framework/serialisation/AttributsRTTI.h"

namespace ql {

QL_RESOURCESTRING(InfoChamp_RS_ContenuInvalide, u"<Invalide, exception dans TInfoChamp.StrContenuChamp>")

// Which descriptions the views of a record show: every one (mfRaw), or those
// a person wants to see (mfStd): a field shown by an enclosing field's text
// form is left out, and a record is shown through its sub-fields (itself
// when it has a text form or lists no fields, as TGUID).
QL_ENUMERATION(TypeModeFiltreChamps, mfRaw, mfStd)

// Size of a field without type information.
inline constexpr uint32_t kTailleChampInconnue = 0xFFFFFFFFu;

class TInfoChamp : public TObject {
  QL_CLASSE(TInfoChamp, TObject)

 public:
  // Stores the description and fetches the comparer, the serializer and the
  // text form of (ATypeInfo, ASize) from the global registries.
  TInfoChamp(const TInfoChamp* AParent, String ANom, int32_t AOffset, uint32_t ASize, const TTypeInfo* ATypeInfo);

  // The enclosing field (record or array), nil for a top-level field; not owned.
  const TInfoChamp* Parent() const { return FParent; }
  const IPtr<IComparateurNonType>& Comparateur() const { return FComparateur; }
  // Kept for the users of the description; never called here.
  TSerialiseur_ Serialiseur() const { return FSerialiseur; }
  TClassStringReprDecl StringRepr() const { return FStringRepr; }
  const String& NomChamp() const { return FNomChamp; }
  // From the start of the outermost record.
  int32_t Offset() const { return FOffset; }
  // kTailleChampInconnue without type information.
  uint32_t Size() const { return FSize; }
  const TTypeInfo* GetTypeInfo() const { return FTypeInfo; }
  TTypeKind TypeKind() const { return FTypeKind; }
  // The names of the positions of a one-dimension static array; empty
  // otherwise.
  const std::vector<String>& ValeursEnum() const { return FValeursEnum; }

  // AData (APourContenu) is the address of the outermost record.

  // The field's value with its type.
  TValue GetValue(const void* AData) const;
  // The field's text: its text form when its type has one; an array as
  // "[e1,e2]"; otherwise the value's text. Never raises: a failure gives
  // "<Invalide, exception dans TInfoChamp.StrContenuChamp>".
  String StrContenuChamp(const void* AData) const;
  // The same from the field's value already built (GetValue(AData)), for a
  // caller that needs both.
  String StrContenuChamp(const void* AData, const TValue& AValeur) const;
  // False for an enumeration field holding a value outside its type's
  // bounds; true for any other field.
  bool CheckValue(const void* AData) const;
  // Read or write a Boolean (Cardinal) field; other fields answer false (0)
  // and are not written.
  bool GetBoolean(const void* APourContenu) const;
  void SetBoolean(void* APourContenu, bool ADeValeur) const;
  // Inline: a reference's check compares two records' Cardinal fields at
  // each change of a referencing record.
  uint32_t GetCardinal(const void* APourContenu) const {
    if (!FCardinal) return 0;
    uint32_t valeur;
    std::memcpy(&valeur, static_cast<const uint8_t*>(APourContenu) + FOffset, sizeof valeur);
    return valeur;
  }
  void SetCardinal(void* APourContenu, uint32_t ADeValeur) const;

  // True when an enclosing field, at any level, has a text form.
  bool Parent_Has_Repr() const;
  // True when the description is shown with AFiltre.
  bool PasseFiltre(TypeModeFiltreChamps AFiltre) const { return AFiltre == mfRaw || FPasseFiltreStd; }

  // "Numero @0 : tkInteger".
  String ToString() const;

 private:
  friend class TInfosChamps;

  // StrContenuChamp with the value built (AValeur) or to build (nil).
  String Contenu(const void* AData, const TValue* AValeur) const;

  const TInfoChamp* FParent;
  String FNomChamp;
  int32_t FOffset;
  uint32_t FSize;
  const TTypeInfo* FTypeInfo;
  TTypeKind FTypeKind;
  // Whether the field is a Cardinal: told once, not by the type's
  // description at each read.
  bool FCardinal;
  IPtr<IComparateurNonType> FComparateur;
  TSerialiseur_ FSerialiseur;
  TClassStringReprDecl FStringRepr;
  std::vector<String> FValeursEnum;
  // What mfStd answers, worked out once: the enclosing fields and the type
  // do not change after construction.
  bool FPasseFiltreStd = false;
};

}  // namespace ql
