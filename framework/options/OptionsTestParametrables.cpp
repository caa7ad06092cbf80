/*
 * Declares a sample record's fields as options, as a model for other wrappers. The single list in
 * DeclarerOptions serves both directions: with false each call copies a field and its default into
 * the trees, with true it writes the tree's value back into the field. A field is tied to its
 * option by its path alone, which must therefore be the same in both passes.
 */
#include "framework/options/OptionsTestParametrables.h"

namespace ql {

// The trees stay empty here: Reinitialiser fills them.
TOptionsWrapperTest::TOptionsWrapperTest(TypeTestOptionsParametrables& AOptions,
                                         const TypeTestOptionsParametrables& ADefaut)
    : FOptions(&AOptions), FDefaut(&ADefaut) {
  SetNom(ChargerChaineRessource(OptionsTestParametrables_RS_NomOptions));
}

void TOptionsWrapperTest::DeclarerOptions(bool ARelierSeulement) {
  TypeTestOptionsParametrables& o = *FOptions;
  const TypeTestOptionsParametrables& d = *FDefaut;
  const auto texte = [](const TResourceString& ARessource) { return ChargerChaineRessource(ARessource); };

  LierBoolean(u"NotreBool", o.NotreBool, d.NotreBool, texte(OptionsTestParametrables_RS_NotreBool), ARelierSeulement);
  LierInteger(u"NotreInt", o.NotreInt, d.NotreInt, texte(OptionsTestParametrables_RS_NotreInt), ARelierSeulement);

  // Groups are nodes of the trees, so a relink, which goes through the existing trees, adds none.
  if (!ARelierSeulement) AjouterGroupe(u"MesOptions");
  LierString(u"MesOptions.MaChaine", o.MesOptions.MaChaine, d.MesOptions.MaChaine,
             texte(OptionsTestParametrables_RS_MaChaine), ARelierSeulement);
  LierEnum(u"MesOptions.MonEnum", o.MesOptions.MonEnum, d.MesOptions.MonEnum,
           texte(OptionsTestParametrables_RS_MonEnum), ARelierSeulement);
  // The size is in bytes: 8 bytes carry ordinals 0 to 63.
  LierSet(u"MesOptions.MesSemaines", o.MesOptions.MesSemaines.data(), d.MesOptions.MesSemaines.data(),
          static_cast<int32_t>(o.MesOptions.MesSemaines.size()), texte(OptionsTestParametrables_RS_MesSemaines),
          ARelierSeulement);
  LierCardinal(u"MesOptions.UnCardinal", o.MesOptions.UnCardinal, d.MesOptions.UnCardinal,
               texte(OptionsTestParametrables_RS_UnCardinal), ARelierSeulement);
  LierInt64(u"MesOptions.UnInt64", o.MesOptions.UnInt64, d.MesOptions.UnInt64,
            texte(OptionsTestParametrables_RS_UnInt64), ARelierSeulement);
  LierDouble(u"MesOptions.UnDouble", o.MesOptions.UnDouble, d.MesOptions.UnDouble,
             texte(OptionsTestParametrables_RS_UnDouble), ARelierSeulement);

  if (!ARelierSeulement) AjouterGroupe(u"TesOptions");
  // The set's type information gives both the number of bytes to copy and, through its element
  // type, the member names to show.
  const TTypeInfo* typeSet = TypeInfo<TSetOf<TypeEnumTestOptions>>();
  LierSetEnum(u"TesOptions.TonSetOfType", o.TesOptions.TonSetOfType.FOctets.data(),
              d.TesOptions.TonSetOfType.FOctets.data(), typeSet->TailleStockage, typeSet,
              texte(OptionsTestParametrables_RS_TonSetOfType), ARelierSeulement);
  // Without type information no member names are recorded, so the set is shown in its encoded
  // form.
  LierSet(u"TesOptions.TonSetOfNonType", o.TesOptions.TonSetOfNonType.data(), d.TesOptions.TonSetOfNonType.data(),
          static_cast<int32_t>(o.TesOptions.TonSetOfNonType.size()), texte(OptionsTestParametrables_RS_TonSetOfNonType),
          ARelierSeulement);
  LierDateTime(u"TesOptions.UneDate", o.TesOptions.UneDate, d.TesOptions.UneDate,
               texte(OptionsTestParametrables_RS_UneDate), ARelierSeulement);
}

}  // namespace ql
