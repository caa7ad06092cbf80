/*
 * Builds record comparers from field names or field descriptions and checks the order they give.
 * In a name, a leading "!" reverses that field and a trailing "^" makes text ignore case and
 * accents. CreerInfosChamps supplies the field descriptions from which each comparer is made, and
 * the comparer then reads two records through plain pointers, field after field until one differs.
 * The remaining tests cover the comparison level, the offset given for a lone unsigned field, and
 * creation errors.
 */
#include "framework/champs/ComparateurChamps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/base/TypeInfoArticle.h"

namespace ql::test_ComparateurChamps {
namespace {

using ::testing::ElementsAre;

// The fields cover the cases a comparer meets: text, integer, floating point, a byte array, which
// has a comparer, and an integer array, which has none.
struct TPersonne {
  String Nom;
  int32_t Numero;
  double Taille;
  std::vector<uint8_t> Photo;
  std::vector<int32_t> Notes;
};
QL_ARTICLE(TPersonne, Nom, Numero, Taille, Photo, Notes)

struct TCodes {
  uint32_t Code;
  int32_t Numero;
  String Nom;
};
QL_ARTICLE(TCodes, Code, Numero, Nom)

class ComparateurChampsTest : public ::testing::Test {
 protected:
  const TInfoChamp* Champ(StringView ANom) const { return Infos->GetInfoChamp(ANom); }

  // The names of the people sorted with the comparer of AChamps.
  std::vector<String> Trier(std::vector<TPersonne> APersonnes, std::initializer_list<String> AChamps) {
    auto comparateur = TComparateurChamps::CreerDepuisChamps(AChamps, *Infos);
    // The sort is stable, so records the comparer finds equal keep their input order. Only a
    // negative result means "before", as the strict ordering of the algorithm requires.
    std::stable_sort(APersonnes.begin(), APersonnes.end(), [&](const TPersonne& a, const TPersonne& b) {
      return comparateur->ComparerArticles(&a, &b, 0) < 0;
    });
    std::vector<String> noms;
    for (const TPersonne& p : APersonnes) noms.push_back(p.Nom + u"/" + Latin1VersString(std::to_string(p.Numero)));
    return noms;
  }

  std::unique_ptr<TInfosChamps> Infos = CreerInfosChamps(TypeInfo<TPersonne>());
};

// With case and accents ignored, the names form three groups, met in descending order: zoe, emile,
// anne. Inside a group the number decides, ascending because "!" applies to its own field only:
// ZOE/0 comes before Zoé/1, and Émile/1 before emile/2.
TEST_F(ComparateurChampsTest, TexteDecroissantSansCasseNiAccentsPuisEntierCroissant) {
  const std::vector<TPersonne> personnes = {
      {u"emile", 2, 0, {}, {}}, {u"Zoé", 1, 0, {}, {}}, {u"Émile", 1, 0, {}, {}}, {u"ZOE", 0, 0, {}, {}},
      {u"anne", 5, 0, {}, {}},
  };
  EXPECT_THAT(Trier(personnes, {u"!Nom^", u"Numero"}),
              ElementsAre(u"ZOE/0", u"Zoé/1", u"Émile/1", u"emile/2", u"anne/5"));

  auto comparateur = TComparateurChamps::CreerDepuisChamps({u"!Nom^", u"Numero"}, *Infos);
  const TPersonne a{u"Émile", 1, 0, {}, {}};
  const TPersonne b{u"EMILE", 1, 0, {}, {}};
  EXPECT_EQ(comparateur->ComparerArticles(&a, &b, 0), 0);
  // The text form keeps the "!" of a descending field but drops the "^".
  EXPECT_EQ(comparateur->ToString(), u"[!Nom, Numero]");
  EXPECT_EQ(comparateur->NbChamps(), 2);
  EXPECT_THAT(comparateur->GetChamps(), ElementsAre(Champ(u"Nom"), Champ(u"Numero")));
}

TEST_F(ComparateurChampsTest, SansCirconflexeLeTexteSuitLeComparateurDuChamp) {
  // The field's own comparer ignores case but not accents.
  auto comparateur = TComparateurChamps::CreerDepuisChamps({u"Nom"}, *Infos);
  const TPersonne a{u"abc", 0, 0, {}, {}};
  const TPersonne b{u"ABC", 0, 0, {}, {}};
  const TPersonne c{u"abd", 0, 0, {}, {}};
  EXPECT_EQ(comparateur->ComparerArticles(&a, &b, 0), 0);
  EXPECT_LT(comparateur->ComparerArticles(&a, &c, 0), 0);
  // "^" on a field that is not a string changes nothing.
  auto numerique = TComparateurChamps::CreerDepuisChamps({u"Numero^"}, *Infos);
  const TPersonne un{u"", 1, 0, {}, {}};
  const TPersonne deux{u"", 2, 0, {}, {}};
  EXPECT_LT(numerique->ComparerArticles(&un, &deux, 0), 0);
}

// The level says how many leading fields to compare. At 1 only Numero counts, and 1 equals 1; at 2
// Taille joins in, and 1.5 is below 1.8. Zero, a negative level or one past the last field
// compares them all.
TEST_F(ComparateurChampsTest, NiveauDeComparaison) {
  auto comparateur = TComparateurChamps::CreerDepuisChamps({u"Numero", u"Taille"}, *Infos);
  const TPersonne a{u"", 1, 1.5, {}, {}};
  const TPersonne b{u"", 1, 1.8, {}, {}};
  EXPECT_EQ(comparateur->ComparerArticles(&a, &b, 1), 0);
  EXPECT_LT(comparateur->ComparerArticles(&a, &b, 2), 0);
  EXPECT_LT(comparateur->ComparerArticles(&a, &b, 0), 0);
  EXPECT_LT(comparateur->ComparerArticles(&a, &b, -1), 0);
  EXPECT_LT(comparateur->ComparerArticles(&a, &b, 9), 0);  // beyond the steps: all of them
  EXPECT_GT(comparateur->ComparerArticles(&b, &a, 0), 0);
}

TEST_F(ComparateurChampsTest, LesTableauxDOctetsSeComparentCommeDesBlobs) {
  ASSERT_NE(Champ(u"Photo")->Comparateur(), nullptr);
  auto comparateur = TComparateurChamps::CreerDepuisChamps({u"Photo"}, *Infos);
  const TPersonne vide{};
  const TPersonne court{u"", 0, 0, {9}, {}};
  const TPersonne a{u"", 0, 0, {1, 2}, {}};
  const TPersonne b{u"", 0, 0, {1, 3}, {}};
  EXPECT_EQ(comparateur->ComparerArticles(&vide, &vide, 0), 0);
  // Length goes before content: {9} has one byte and so precedes {1, 2}, although 9 is greater
  // than 1. Between equal lengths the bytes decide, as in the next check.
  EXPECT_LT(comparateur->ComparerArticles(&court, &a, 0), 0);
  EXPECT_LT(comparateur->ComparerArticles(&a, &b, 0), 0);
}

TEST_F(ComparateurChampsTest, ComparateurVideEtDepuisDescriptions) {
  auto vide = TComparateurChamps::CreerDepuisChamps(std::span<const String>(), *Infos);
  const TPersonne a{u"a", 1, 0, {}, {}};
  const TPersonne b{u"b", 2, 0, {}, {}};
  // Without any field nothing can tell two records apart, so they are equal whatever they hold.
  EXPECT_EQ(vide->ComparerArticles(&a, &b, 0), 0);
  EXPECT_EQ(vide->NbChamps(), 0);
  EXPECT_EQ(vide->ToString(), u"[]");

  const TInfoChamp* champs[] = {Champ(u"Numero"), Champ(u"Nom")};
  auto parDescriptions = TComparateurChamps::CreerDepuisInfosChamps(champs);
  EXPECT_EQ(parDescriptions->ToString(), u"[Numero, Nom]");
  // Numero comes first and settles it, 1 against 2. Descriptions carry no prefix, so the fields
  // are ascending here.
  EXPECT_LT(parDescriptions->ComparerArticles(&a, &b, 0), 0);

  const TInfoChamp* avecNil[] = {Champ(u"Numero"), nullptr};
  // A null description is a caller's error and has its own exception type, distinct from that of a
  // field that cannot be compared.
  EXPECT_THROW(TComparateurChamps::CreerDepuisInfosChamps(avecNil), EArgumentException);
  const TInfoChamp* sansComparateur[] = {Champ(u"Notes")};
  EXPECT_THROW(TComparateurChamps::CreerDepuisInfosChamps(sansComparateur), EExceptionErreurCreationIndex);

  // A default-constructed TypeComparateur holds no comparer, and its text form must still work.
  EXPECT_EQ(TypeComparateur{}.ToString(), u"(nil)");
}

// An offset is given only when the comparer has a single field, unsigned and ascending. Each
// refused case breaks one of these conditions: reversed, followed by a second field, signed, or
// text.
TEST(ComparateurChamps, SeulUnChampCardinalCroissantDonneSonDecalage) {
  const std::unique_ptr<TInfosChamps> infos = CreerInfosChamps(TypeInfo<TCodes>());
  const int32_t decalage = infos->GetInfoChamp(u"Code")->Offset();
  struct TCas {
    const char* Nom;
    std::vector<String> Champs;
    bool Decalage;
  };
  const TCas cas[] = {
      {"Cardinal", {u"Code"}, true},
      {"Cardinal descending", {u"!Code"}, false},
      {"Cardinal then another", {u"Code", u"Numero"}, false},
      {"Integer", {u"Numero"}, false},
      {"text", {u"Nom"}, false},
  };
  for (const TCas& c : cas) {
    auto comparateur = TComparateurChamps::CreerDepuisChamps(c.Champs, *infos);
    // The value for "none" is -1 because 0 is a valid offset, that of a record's first member.
    EXPECT_EQ(comparateur->OffsetCardinalSeul(), c.Decalage ? decalage : -1) << c.Nom;
  }
  const TInfoChamp* code[] = {infos->GetInfoChamp(u"Code")};
  EXPECT_EQ(TComparateurChamps::CreerDepuisInfosChamps(code)->OffsetCardinalSeul(), decalage);
}

TEST_F(ComparateurChampsTest, ErreursDeCreationDeLIndex) {
  struct TCas {
    String Champ;
    String Message;
  };
  const TCas cas[] = {
      {u"!Absent^",
       u"Erreur lors de la création de l'index : Champ \"Absent\" inexistant ou infos RTTI non renseignées ! : "},
      {u"Notes", u"Erreur lors de la création de l'index : pas de comparateur pour le champ \"Notes\""},
      {u"!notes^", u"Erreur lors de la création de l'index : pas de comparateur pour le champ \"notes\""},
  };
  for (const TCas& c : cas) {
    // Names the field in any failure message, since all the cases share one loop.
    SCOPED_TRACE(StringVersUtf8(c.Champ));
    try {
      // The faulty field comes after a valid one, so one bad name is enough to refuse the whole
      // comparer. Messages quote the name without "!" and "^" but in the caller's spelling:
      // "!notes^" finds the field Notes and is reported as "notes".
      TComparateurChamps::CreerDepuisChamps({u"Numero", c.Champ}, *Infos);
      ADD_FAILURE() << "pas d'exception";
    } catch (const EExceptionErreurCreationIndex& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

}  // namespace
}  // namespace ql::test_ComparateurChamps
