// The example of the declaration calls: a wrapper that declares by hand one
// option of each kind, in groups, on the record TypeTestOptionsParametrables.
// Not loaded at start-up.
#pragma once

#include <array>
#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/options/OptionsWrapper.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

QL_RESOURCESTRING(OptionsTestParametrables_RS_NomOptions, u"Options Test Parametrables")
QL_RESOURCESTRING(OptionsTestParametrables_RS_NotreBool, u"ce que fait ce booleen")
QL_RESOURCESTRING(OptionsTestParametrables_RS_NotreInt, u"une valeur entière")
QL_RESOURCESTRING(OptionsTestParametrables_RS_MaChaine, u"chaine pour test")
QL_RESOURCESTRING(OptionsTestParametrables_RS_MonEnum, u"enum pour test")
QL_RESOURCESTRING(OptionsTestParametrables_RS_MesSemaines, u"des semaines")
QL_RESOURCESTRING(OptionsTestParametrables_RS_UnCardinal, u"un cardinal")
QL_RESOURCESTRING(OptionsTestParametrables_RS_UnInt64, u"un Int64")
QL_RESOURCESTRING(OptionsTestParametrables_RS_UnDouble, u"un Double")
QL_RESOURCESTRING(OptionsTestParametrables_RS_TonSetOfType, u"set of typé")
QL_RESOURCESTRING(OptionsTestParametrables_RS_TonSetOfNonType, u"set of non typé")
QL_RESOURCESTRING(OptionsTestParametrables_RS_UneDate, u"une date")

QL_ENUMERATION(TypeEnumTestOptions, etoPremier, etoDeuxieme, etoTroisieme)

struct TypeTestOptionsParametrables {
  bool NotreBool = false;
  int32_t NotreInt = 0;
  struct {
    String MaChaine;
    TypeEnumTestOptions MonEnum = etoPremier;
    std::array<uint8_t, 8> MesSemaines{};  // a set of 64 members without names
    uint32_t UnCardinal = 0;
    int64_t UnInt64 = 0;
    double UnDouble = 0;
  } MesOptions;
  struct {
    TSetOf<TypeEnumTestOptions> TonSetOfType;  // one byte counts
    std::array<uint8_t, 4> TonSetOfNonType{};  // a set of 32 members without names
    TDateTime UneDate = 0;
  } TesOptions;
};

class TOptionsWrapperTest : public TOptionsWrapper {
  QL_CLASSE(TOptionsWrapperTest, TOptionsWrapper)

 public:
  // Exposes AOptions with the defaults ADefaut (both kept by address).
  TOptionsWrapperTest(TypeTestOptionsParametrables& AOptions, const TypeTestOptionsParametrables& ADefaut);

  void DeclarerOptions(bool ARelierSeulement) override;

 private:
  TypeTestOptionsParametrables* FOptions;
  const TypeTestOptionsParametrables* FDefaut;
};

}  // namespace ql
