/*
 * Checks the field descriptions that CreerInfosChamps builds from a record's declared type
 * information: names, offsets, sizes, kinds, parents, text forms and typed access. The sample
 * records are declared through the QL_ARTICLE macros, which list the fields to describe. The
 * fixture holds one set of descriptions and one filled TFiche; a test finds a description by its
 * name, then hands it the address of that record to read, print or change a field. Names work as
 * paths, such as "Points[1].X", and are found without regard to case, so names differing in case
 * alone are refused when the descriptions are built.
 */
#include "framework/champs/InfosChamps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/serialisation/AttributsRTTI.h"

namespace ql::test_InfosChamps {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The ordinals run 0, 1, 2 and give both the element names and the offsets of an array indexed by
// this type: with 4-byte elements, tcBleu lies at byte 8.
QL_ENUMERATION(TypeCouleur, tcRouge, tcVert, tcBleu)

struct TPoint {
  int32_t X;
  int32_t Y;
};
// Declared without a text form, so the standard filter shows X and Y in place of the point itself.
QL_ARTICLE(TPoint, X, Y)

// A point shown as "(x;y)" by its text form.
struct TPointAffiche {
  int32_t X;
  int32_t Y;
};

class TReprPoint : public TStringReprDecl {
 public:
  // The attributes keep a pointer to the text form, so the object is a function static: it is
  // built at the first call and lives until the program ends.
  static TClassStringReprDecl Classe() {
    static const TReprPoint repr;
    return &repr;
  }
  // The value comes as an untyped address. The cast holds because this form is attached to
  // TPointAffiche alone; {7, 8} gives "(7;8)".
  String ToStringRepr(const void* AValeur) const override {
    const auto& point = *static_cast<const TPointAffiche*>(AValeur);
    return Format(u"(%d;%d)", point.X, point.Y);
  }

 private:
  TReprPoint() = default;
};
QL_ARTICLE_ATTRIBUTS(TPointAffiche, (DefaultStringRepr(TReprPoint::Classe())), X, Y)

// A text form that always fails.
struct TCasse {
  int32_t Valeur;
};
class TReprCasse : public TStringReprDecl {
 public:
  static TClassStringReprDecl Classe() {
    static const TReprCasse repr;
    return &repr;
  }
  // Throws so that TexteDesChamps can see what StrContenuChamp makes of a failing text form.
  String ToStringRepr(const void*) const override { throw EConvertError(u"illisible"); }

 private:
  TReprCasse() = default;
};
QL_ARTICLE_ATTRIBUTS(TCasse, (DefaultStringRepr(TReprCasse::Classe())), Valeur)

struct TFiche {
  int32_t Numero;
  String Nom;
  TPoint A;
  TTableauStatique<int32_t, 3> Tab;
  // Indexed by the enumeration up to tcBleu, hence three counters whose names carry the constants,
  // as in "Compteurs[tcVert]".
  TTableauIndexe<TypeCouleur, int32_t, tcBleu> Compteurs;
  TTableauStatique<TPoint, 2> Points;
  std::vector<uint8_t> Octets;
  std::vector<int32_t> Entiers;
  TypeCouleur Couleur;
  bool Actif;
  uint32_t Drapeaux;
  TPointAffiche B;
  TCasse Casse;
  TGUID Guid;
  // A pointer without type information: it is described as tkUnknown, with kTailleChampInconnue as
  // its size.
  void* Inconnu;
};
// The order of this list is the order in which the tests expect the descriptions; a field added
// here changes the expected names and the positions used in GetValuesAffichables.
QL_ARTICLE(TFiche, Numero, Nom, A, Tab, Compteurs, Points, Octets, Entiers, Couleur, Actif, Drapeaux, B, Casse,
           Guid, Inconnu)

int32_t Offset(size_t AOffset) { return static_cast<int32_t>(AOffset); }

class InfosChampsTest : public ::testing::Test {
 protected:
  // Fields left out here keep the zero or empty value given by the braces of Fiche, which the
  // expected texts count on: Compteurs reads "[0,5,0]" and Octets "[]".
  InfosChampsTest() {
    Fiche.Numero = 12;
    Fiche.Nom = u"Émile";
    Fiche.A = {1, 2};
    Fiche.Tab[0] = 10;
    Fiche.Tab[1] = 20;
    Fiche.Tab[2] = 30;
    Fiche.Compteurs[tcVert] = 5;
    Fiche.Points[1] = {3, 4};
    Fiche.Entiers = {4, 5};
    Fiche.Couleur = tcVert;
    Fiche.Actif = true;
    // The top bit is set, so a signed reading would give a negative number where 2147483649 is
    // expected.
    Fiche.Drapeaux = 0x80000001u;
    Fiche.B = {7, 8};
    Fiche.Guid = QL_GUID("{23BB7126-8B8B-4CB9-BE79-090D70ECFAD3}");
  }

  // Throws for an unknown name, so a mistyped one ends the test with that name and no null is
  // dereferenced. The reference points into Infos, which lets tests compare descriptions by
  // address.
  const TInfoChamp& Champ(StringView ANom) const {
    const TInfoChamp* champ = Infos->GetInfoChamp(ANom);
    if (champ == nullptr) throw EArgumentException(String(u"champ absent : ") + String(ANom));
    return *champ;
  }

  std::unique_ptr<TInfosChamps> Infos = CreerInfosChamps(TypeInfo<TFiche>());
  TFiche Fiche{};
};

TEST_F(InfosChampsTest, LesChampsSontListesEnProfondeurAvecLeursPositions) {
  // A parent comes right before its children, and siblings follow the declaration: "Points[0]" is
  // followed by its X and Y before "Points[1]" starts.
  EXPECT_THAT(Infos->GetNomChamps(),
              ElementsAreArray<String>({u"Numero",       u"Nom",         u"A",
                                        u"A.X",          u"A.Y",         u"Tab",
                                        u"Tab[0]",       u"Tab[1]",      u"Tab[2]",
                                        u"Compteurs",    u"Compteurs[tcRouge]", u"Compteurs[tcVert]",
                                        u"Compteurs[tcBleu]", u"Points", u"Points[0]",
                                        u"Points[0].X",  u"Points[0].Y", u"Points[1]",
                                        u"Points[1].X",  u"Points[1].Y", u"Octets",
                                        u"Entiers",      u"Couleur",     u"Actif",
                                        u"Drapeaux",     u"B",           u"B.X",
                                        u"B.Y",          u"Casse",       u"Casse.Valeur",
                                        u"Guid",         u"Inconnu"}));
  EXPECT_EQ(Infos->GetListeChamps().size(), Infos->GetNomChamps().size());
}

TEST_F(InfosChampsTest, OffsetsTaillesTypesEtParents) {
  struct TAttendu {
    const char16_t* Nom;
    int32_t Offset;
    uint32_t Taille;
    TTypeKind Genre;
    const char16_t* Parent;
  };
  const size_t points = offsetof(TFiche, Points);
  // Offsets count from the start of TFiche, not from the parent: Points[1].Y is one 8-byte point
  // plus one 4-byte X past Points, hence points + 12.
  const TAttendu attendus[] = {
      {u"Numero", 0, 4, TTypeKind::tkInteger, nullptr},
      {u"A", Offset(offsetof(TFiche, A)), 8, TTypeKind::tkRecord, nullptr},
      {u"A.Y", Offset(offsetof(TFiche, A) + 4), 4, TTypeKind::tkInteger, u"A"},
      {u"Tab", Offset(offsetof(TFiche, Tab)), 12, TTypeKind::tkArray, nullptr},
      {u"Tab[0]", Offset(offsetof(TFiche, Tab)), 4, TTypeKind::tkInteger, u"Tab"},
      {u"Tab[2]", Offset(offsetof(TFiche, Tab) + 8), 4, TTypeKind::tkInteger, u"Tab"},
      {u"Compteurs[tcBleu]", Offset(offsetof(TFiche, Compteurs) + 8), 4, TTypeKind::tkInteger, u"Compteurs"},
      {u"Points[1]", Offset(points + 8), 8, TTypeKind::tkRecord, u"Points"},
      {u"Points[1].Y", Offset(points + 12), 4, TTypeKind::tkInteger, u"Points[1]"},
      {u"Octets", Offset(offsetof(TFiche, Octets)), sizeof(std::vector<uint8_t>), TTypeKind::tkDynArray, nullptr},
      {u"Couleur", Offset(offsetof(TFiche, Couleur)), 1, TTypeKind::tkEnumeration, nullptr},
      {u"Inconnu", Offset(offsetof(TFiche, Inconnu)), kTailleChampInconnue, TTypeKind::tkUnknown, nullptr},
  };
  for (const TAttendu& attendu : attendus) {
    SCOPED_TRACE(StringVersUtf8(attendu.Nom));
    const TInfoChamp& champ = Champ(attendu.Nom);
    EXPECT_EQ(champ.Offset(), attendu.Offset);
    EXPECT_EQ(champ.Size(), attendu.Taille);
    EXPECT_EQ(champ.TypeKind(), attendu.Genre);
    // Parents are compared by address: the parent has to be the very description that a search by
    // name returns, and null at the top level.
    if (attendu.Parent == nullptr)
      EXPECT_EQ(champ.Parent(), nullptr);
    else
      EXPECT_EQ(champ.Parent(), &Champ(attendu.Parent));
  }
  EXPECT_EQ(Champ(u"Inconnu").GetTypeInfo(), nullptr);
  EXPECT_EQ(Champ(u"Inconnu").Comparateur(), nullptr);
  // ValeursEnum holds the index names of an array, numbers for Tab and constants for Compteurs; a
  // plain integer has none.
  EXPECT_THAT(Champ(u"Tab").ValeursEnum(), ElementsAre(u"0", u"1", u"2"));
  EXPECT_THAT(Champ(u"Compteurs").ValeursEnum(), ElementsAre(u"tcRouge", u"tcVert", u"tcBleu"));
  EXPECT_TRUE(Champ(u"Numero").ValeursEnum().empty());
}

TEST_F(InfosChampsTest, LesNomsSontTrouvesSansEgardALaCasse) {
  EXPECT_EQ(Infos->GetInfoChamp(u"points[1].x"), &Champ(u"Points[1].X"));
  EXPECT_EQ(Infos->GetInfoChamp(u"COMPTEURS[TCVERT]"), &Champ(u"Compteurs[tcVert]"));
  EXPECT_EQ(Infos->Items(u"nom"), &Champ(u"Nom"));
  EXPECT_EQ(Infos->GetInfoChamp(u"Absent"), nullptr);
  // Tab has three elements, so index 3 is one past the last and gives null, like an unknown name.
  EXPECT_EQ(Infos->GetInfoChamp(u"Tab[3]"), nullptr);
  // The free function accepts a null set of descriptions and answers null.
  EXPECT_EQ(GetInfoChamp(nullptr, u"Numero"), nullptr);
  EXPECT_EQ(GetInfoChamp(Infos.get(), u"numero"), &Champ(u"Numero"));
}

TEST_F(InfosChampsTest, GetChampsAvecJoker) {
  // The star stands for each index of the array in turn, and the results keep the order of the
  // indexes.
  EXPECT_THAT(Infos->GetChamps(u"Compteurs[*]"),
              ElementsAre(&Champ(u"Compteurs[tcRouge]"), &Champ(u"Compteurs[tcVert]"), &Champ(u"Compteurs[tcBleu]")));
  EXPECT_THAT(Infos->GetChamps(u"points[*].Y"), ElementsAre(&Champ(u"Points[0].Y"), &Champ(u"Points[1].Y")));
  // The three positions exist but have no Z, so the result holds one null for each of them. An
  // array that does not exist gives an empty list instead.
  EXPECT_THAT(Infos->GetChamps(u"Tab[*].Z"), ElementsAre(nullptr, nullptr, nullptr));
  EXPECT_TRUE(Infos->GetChamps(u"Absent[*]").empty());
  EXPECT_TRUE(Infos->GetChamps(u"Numero[*]").empty());  // no positions
  EXPECT_THAT(Infos->GetChamps(u"Numero"), ElementsAre(&Champ(u"Numero")));
  // Without a star the result has exactly one entry, null when the name is unknown, so a caller
  // has to test the entry and not the size.
  EXPECT_THAT(Infos->GetChamps(u"Absent"), ElementsAre(nullptr));
}

TEST_F(InfosChampsTest, LeFiltreStandardMontreLesSousChampsOuLaFormeTexte) {
  // NomsChamps returns whole descriptions such as "Numero @0 : tkInteger", so montre looks for the
  // ToString of the field and not for its bare name.
  const std::vector<String> standard = Infos->NomsChamps(mfStd);
  auto montre = [&](StringView ANom) {
    const String texte = Champ(ANom).ToString();
    return std::find(standard.begin(), standard.end(), texte) != standard.end();
  };
  // A record without text form shows through its sub-fields.
  EXPECT_FALSE(montre(u"A"));
  EXPECT_TRUE(montre(u"A.X"));
  EXPECT_TRUE(montre(u"A.Y"));
  EXPECT_FALSE(montre(u"Points[0]"));
  EXPECT_TRUE(montre(u"Points[0].X"));
  // The array itself stays visible although its record elements give way to their X and Y.
  EXPECT_TRUE(montre(u"Points"));
  // A record with a text form shows alone.
  EXPECT_TRUE(montre(u"B"));
  EXPECT_FALSE(montre(u"B.X"));
  EXPECT_FALSE(montre(u"B.Y"));
  // A record that lists no fields shows itself.
  EXPECT_TRUE(montre(u"Guid"));
  // The question concerns the parent, not the field: B.X has a parent with a text form, while B is
  // at the top level.
  EXPECT_TRUE(Champ(u"B.X").Parent_Has_Repr());
  EXPECT_FALSE(Champ(u"B").Parent_Has_Repr());

  EXPECT_EQ(Infos->NomsChamps(mfRaw).size(), Infos->GetListeChamps().size());
  // One placeholder for each shown field, so names and contents can be paired by position, also
  // when there is no record to read.
  EXPECT_EQ(Infos->ContenuInexistant(mfStd), std::vector<String>(standard.size(), u"<>"));
  EXPECT_EQ(Infos->StrContenuSimple(&Fiche, mfStd).size(), standard.size());
}

TEST_F(InfosChampsTest, TexteDesChamps) {
  struct TAttendu {
    const char16_t* Nom;
    const char16_t* Texte;
  };
  // A record without text form prints as "(record)", inside an array too. The text form of Casse
  // throws, yet the call returns a fixed text, so one unreadable field does not stop the printing
  // of a record.
  const TAttendu attendus[] = {
      {u"Numero", u"12"},
      {u"Nom", u"Émile"},
      {u"A", u"(record)"},
      {u"A.Y", u"2"},
      {u"Tab", u"[10,20,30]"},
      {u"Tab[1]", u"20"},
      {u"Compteurs", u"[0,5,0]"},
      {u"Points", u"[(record),(record)]"},
      {u"Points[1].X", u"3"},
      {u"Octets", u"[]"},
      {u"Entiers", u"[4,5]"},
      {u"Couleur", u"tcVert"},
      {u"Actif", u"True"},
      {u"Drapeaux", u"2147483649"},
      {u"B", u"(7;8)"},
      {u"Casse", u"<Invalide, exception dans TInfoChamp.StrContenuChamp>"},
      {u"Guid", u"{23BB7126-8B8B-4CB9-BE79-090D70ECFAD3}"},
      {u"Inconnu", u"(empty)"},
  };
  for (const TAttendu& attendu : attendus) {
    SCOPED_TRACE(StringVersUtf8(attendu.Nom));
    EXPECT_EQ(Champ(attendu.Nom).StrContenuChamp(&Fiche), attendu.Texte);
  }

  // With mfRaw the values match the list of descriptions one for one: position 0 is Numero and
  // position 1 is Nom.
  const std::vector<TValueAffichable> valeurs = Infos->GetValuesAffichables(&Fiche, mfRaw);
  ASSERT_EQ(valeurs.size(), Infos->GetListeChamps().size());
  EXPECT_EQ(valeurs[0].AsString, u"12");
  EXPECT_EQ(valeurs[0].Value.AsOrdinal(), 12);
  EXPECT_EQ(valeurs[1].Value.AsString(), u"Émile");
}

TEST_F(InfosChampsTest, TexteDesDescriptions) {
  EXPECT_EQ(Champ(u"Numero").ToString(), u"Numero @0 : tkInteger");
  EXPECT_EQ(Champ(u"Nom").ToString(), Format(u"Nom @%d : tkUString", Offset(offsetof(TFiche, Nom))));
  EXPECT_EQ(Champ(u"Inconnu").ToString(), Format(u"Inconnu @%d : tkUnknown", Offset(offsetof(TFiche, Inconnu))));
  const String texte = Infos->ToString();
  // The 23 characters are the first description with its "; " separator, which also follows the
  // last description.
  EXPECT_EQ(texte.substr(0, 23), u"Numero @0 : tkInteger; ");
  EXPECT_TRUE(texte.ends_with(Champ(u"Inconnu").ToString() + u"; "));
}

TEST_F(InfosChampsTest, VerificationDesEnumerations) {
  EXPECT_TRUE(Champ(u"Couleur").CheckValue(&Fiche));
  // Written as a byte because the enumeration takes one byte; 3 is the first ordinal without a
  // constant.
  reinterpret_cast<uint8_t&>(Fiche.Couleur) = 3;  // above tcBleu
  EXPECT_FALSE(Champ(u"Couleur").CheckValue(&Fiche));
  // Kinds other than enumerations pass the check, even the unknown one.
  EXPECT_TRUE(Champ(u"Numero").CheckValue(&Fiche));
  EXPECT_TRUE(Champ(u"Inconnu").CheckValue(&Fiche));
}

TEST_F(InfosChampsTest, LectureEtEcritureDesBooleensEtCardinaux) {
  const TInfoChamp& actif = Champ(u"Actif");
  const TInfoChamp& drapeaux = Champ(u"Drapeaux");
  const TInfoChamp& numero = Champ(u"Numero");

  EXPECT_TRUE(actif.GetBoolean(&Fiche));
  actif.SetBoolean(&Fiche, false);
  EXPECT_FALSE(Fiche.Actif);
  EXPECT_EQ(drapeaux.GetCardinal(&Fiche), 0x80000001u);
  drapeaux.SetCardinal(&Fiche, 7);
  EXPECT_EQ(Fiche.Drapeaux, 7u);

  // Fields of other types are neither read nor written.
  numero.SetBoolean(&Fiche, true);
  numero.SetCardinal(&Fiche, 99);
  EXPECT_EQ(Fiche.Numero, 12);
  // A field of another type answers false or 0 and raises nothing, so a caller cannot tell this
  // from a real false or 0.
  EXPECT_FALSE(numero.GetBoolean(&Fiche));
  EXPECT_EQ(numero.GetCardinal(&Fiche), 0u);
  EXPECT_EQ(actif.GetCardinal(&Fiche), 0u);
}

TEST(InfosChamps, DescriptionsDUnTypeQuiNEstPasUnRecordDeclare) {
  // The result is an object without descriptions, not a null pointer, so it can be used without a
  // test. TGUID is a record but lists no fields, and so ends up the same.
  EXPECT_TRUE(CreerInfosChamps(nullptr)->GetListeChamps().empty());
  EXPECT_TRUE(CreerInfosChamps(TypeInfo<int32_t>())->GetListeChamps().empty());
  EXPECT_TRUE(CreerInfosChamps(TypeInfo<TGUID>())->GetListeChamps().empty());
  EXPECT_EQ(CreerInfosChamps(TypeInfo<TGUID>())->ToString(), u"");
}

// The two names are distinct in C++ but equal for a search that ignores case.
struct TNomsEnDouble {
  int32_t Valeur;
  int32_t valeur;
};
QL_ARTICLE(TNomsEnDouble, Valeur, valeur)

TEST(InfosChamps, DeuxNomsEgauxAuxMajusculesPresSontRefuses) {
  try {
    // The refusal comes while the descriptions are built, before a search could meet two
    // candidates.
    CreerInfosChamps(TypeInfo<TNomsEnDouble>());
    FAIL() << "pas d'exception";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Doublons non autorisés");
  }
}

}  // namespace
}  // namespace ql::test_InfosChamps
