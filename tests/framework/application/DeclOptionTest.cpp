/*
 * Checks that descriptions attached to a record through its type information can be read back,
 * both the name of the option set and the text of a field. A small record declared here covers the
 * present and absent cases. The option records shared by the whole process are then looked up in
 * the same way, which shows that they carry their declarations.
 */
#include "framework/application/DeclOption.h"

#include <gtest/gtest.h>

#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/TypeInfoArticle.h"

namespace ql::test_DeclOption {
namespace {

QL_RESOURCESTRING(DeclOptionTest_RS_Nom, u"Options Essai")
QL_RESOURCESTRING(DeclOptionTest_RS_Actif, u"Active l'essai")
QL_RESOURCESTRING(DeclOptionTest_RS_Groupe, u"réglages")

struct TypeReglagesEssai {
  int32_t Delai = 5;
};
// Registered without attributes, so this record has fields but no set name; NomOptions returns
// null for it.
QL_ARTICLE(TypeReglagesEssai, Delai)

struct TypeOptionsEssai {
  bool Actif = false;
  // Listed among the fields but given no description, so that a field without a text can be told
  // apart from a described one.
  uint16_t NonDeclare = 0;
  TypeReglagesEssai Groupe;
};
QL_ARTICLE_ATTRIBUTS(TypeOptionsEssai,
                     (DeclNomOptions(DeclOptionTest_RS_Nom),
                      DeclOptionsChamps({{"Actif", DeclOptionTest_RS_Actif}, {"Groupe", DeclOptionTest_RS_Groupe}})),
                     Actif, NonDeclare, Groupe)

TEST(DeclOption, RecordCarriesItsSetNameAndFieldDescriptions) {
  const TTypeInfo* info = TypeInfo<TypeOptionsEssai>();
  ASSERT_NE(NomOptions(info), nullptr);
  EXPECT_EQ(NomOptions(info)->Description(), u"Options Essai");
  ASSERT_NE(OptionDuChamp(info, "Actif"), nullptr);
  EXPECT_EQ(OptionDuChamp(info, "Actif")->Description(), u"Active l'essai");
  EXPECT_EQ(OptionDuChamp(info, "Groupe")->Description(), u"réglages");
  EXPECT_EQ(OptionDuChamp(info, "NonDeclare"), nullptr);
  // An unknown field gives the same null as an undescribed one, so null does not prove that the
  // field is missing.
  EXPECT_EQ(OptionDuChamp(info, "Inconnu"), nullptr);
  EXPECT_EQ(NomOptions(TypeInfo<TypeReglagesEssai>()), nullptr);
  // The set name is itself a DeclOption, as generic code looking for
  // descriptions sees it.
  EXPECT_NE(TContexteRtti::PremierAttribut<DeclOption>(info), nullptr);
  // The count includes NonDeclare: leaving out a description does not remove the field.
  EXPECT_EQ(DonneesArticle(info)->Champs.size(), 3u);
}

TEST(DeclOption, TheProcessWideOptionRecordsAreDeclared) {
  const TTypeInfo* librairies = TypeInfo<TypeOptionsLibrairies>();
  EXPECT_EQ(NomOptions(librairies)->Description(), u"Options Librairies");
  EXPECT_EQ(OptionDuChamp(librairies, "ComparaisonsParIcu")->Description(),
            u"Passe par la dll ICU pour les comparaisons de chaînes (valeur prise en compte au démarrage uniquement)");
  EXPECT_EQ(NomOptions(TypeInfo<TypeOptionsCommunProduits>())->Description(), u"Options CommunProduits");
  EXPECT_EQ(NomOptions(TypeInfo<TypeOptionsCommunProduitsFichiersInternet>())->Description(),
            u"Options CommunProduits Fichiers Internet");
  // A group's fields carry their own declarations.
  EXPECT_NE(OptionDuChamp(TypeInfo<TypeOptionsCommunProduitsSMS>(), "PortServeurTest"), nullptr);
  // Comparing addresses shows that both calls return the same object, not equal copies.
  EXPECT_EQ(&OptionsCommunProduits(), &OptionsCommunProduits());
}

}  // namespace
}  // namespace ql::test_DeclOption
