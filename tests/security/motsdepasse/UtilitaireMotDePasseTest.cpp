#include "security/motsdepasse/UtilitaireMotDePasse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "framework/base/Exception.h"

namespace ql::test_UtilitaireMotDePasse {
namespace {

static_assert(sizeof(TypeOptionsGenerationMotDePasse) == 1);
static_assert(OGMDP_AvecControleIdentifiantDifferent == 4 && PCMPP_ForcerChangement == 2 && RPMDP_Expiration == 2);

TEST(UtilitaireMotDePasse, VerifContrainteTellsEachBrokenRule) {
  struct TCas {
    const char16_t* MotDePasse;
    int32_t TailleMin;
    TypeOptionsGenerationMotDePasse Options;
    std::vector<String> Interdites;
    bool InterdireIdentique;
    bool Identique;
    bool Valide;
    TypesPwdChar Manquants;
    bool TropCourt;
    bool ChaineInterdite;
  };
  const TypeOptionsGenerationMotDePasse lettreChiffre{OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre};
  const TCas cas[] = {
      {u"abcdefgh", 8, lettreChiffre, {}, false, false, false, {tcNum}, false, false},
      {u"abcdefg1", 8, lettreChiffre, {}, false, false, true, {}, false, false},
      {u"abcdef1", 8, lettreChiffre, {}, false, false, false, {}, true, false},
      {u"12345678", 8, {OGMDP_AvecAuMoinsUnCaractereSpecial, OGMDP_AvecMelangeMinusculeMajuscule},
       {}, false, false, false, {tcMin, tcMaj, tcSpe}, false, false},
      {u"aB3$", 4, {OGMDP_AvecAuMoinsUnCaractereSpecial, OGMDP_AvecMelangeMinusculeMajuscule},
       {}, false, false, true, {}, false, false},
      // Equal apart from case to a forbidden string, given twice.
      {u"dupont2024", 4, lettreChiffre, {u"Dupont2024", u"Dupont2024", u"jean"}, false, false, false, {}, false,
       true},
      {u"dupont2025", 4, lettreChiffre, {u"Dupont2024"}, false, false, true, {}, false, false},
      // Identical to the old one: refused only when that is forbidden.
      {u"abcdefg1", 8, lettreChiffre, {}, true, true, false, {}, false, false},
      {u"abcdefg1", 8, lettreChiffre, {}, true, false, true, {}, false, false},
      {u"abcdefg1", 8, lettreChiffre, {}, false, true, true, {}, false, false},
      // Repetitions are allowed.
      {u"aaaaaaa1", 8, lettreChiffre, {}, false, false, true, {}, false, false},
  };
  for (const TCas& c : cas) {
    TypesPwdChar manquants{tcLet};
    bool tropCourt = true;
    bool repetitions = true;
    bool chaineInterdite = true;
    EXPECT_EQ(TUtilitaireMotDePasse::VerifContrainte(c.TailleMin, c.Options, c.MotDePasse, c.Interdites,
                                                     c.InterdireIdentique, c.Identique, manquants, tropCourt,
                                                     repetitions, chaineInterdite),
              c.Valide)
        << String(c.MotDePasse).size();
    EXPECT_EQ(manquants, c.Manquants);
    EXPECT_EQ(tropCourt, c.TropCourt);
    EXPECT_FALSE(repetitions);
    EXPECT_EQ(chaineInterdite, c.ChaineInterdite);
    EXPECT_EQ(TUtilitaireMotDePasse::VerifContrainte(c.TailleMin, c.Options, c.MotDePasse, c.Interdites,
                                                     c.InterdireIdentique, c.Identique),
              c.Valide);
  }
}

const String kChiffresTires = u"23456789";
const String kMinusculesTirees = u"abcdefghjkmnpqrstuvwxyz";
const String kMajusculesTirees = u"ABCDEFGHJKMNPQRSTUVWXYZ";

bool Dans(char16_t C, const String& AAlphabet) { return AAlphabet.find(C) != String::npos; }

TEST(UtilitaireMotDePasse, GeneratedPasswordsMeetTheirOptions) {
  struct TCas {
    TypeOptionsGenerationMotDePasse Options;
    int32_t Taille;
    String Alphabet;
    bool Minuscule;
    bool Majuscule;
    bool Lettre;
  };
  const TCas cas[] = {
      {{OGMDP_AvecMelangeMinusculeMajuscule}, 8, kChiffresTires + kMinusculesTirees + kMajusculesTirees, true, true,
       true},
      {{}, 6, kChiffresTires + kMinusculesTirees, false, false, false},
      {{OGMDP_AvecAuMoinsUneLettre}, 6, kChiffresTires + kMinusculesTirees + kMajusculesTirees, false, false, true},
  };
  for (const TCas& c : cas) {
    for (int tirage = 0; tirage < 2000; ++tirage) {
      const TypeMotDePasseOffusque motDePasse =
          TUtilitaireMotDePasse::GenererMotDePasseAleatoire({c.Taille, c.Options});
      EXPECT_TRUE(motDePasse.ModeComparaison.EstVide());
      const String clair = motDePasse.GetValeur();
      ASSERT_EQ(clair.size(), static_cast<size_t>(c.Taille)) << StringVersUtf8(clair);
      ASSERT_EQ(std::set<char16_t>(clair.begin(), clair.end()).size(), clair.size()) << StringVersUtf8(clair);
      bool minuscule = false;
      bool majuscule = false;
      for (const char16_t caractere : clair) {
        ASSERT_TRUE(Dans(caractere, c.Alphabet)) << StringVersUtf8(clair);
        minuscule = minuscule || Dans(caractere, kMinusculesTirees);
        majuscule = majuscule || Dans(caractere, kMajusculesTirees);
      }
      ASSERT_TRUE(minuscule || !c.Minuscule) << StringVersUtf8(clair);
      ASSERT_TRUE(majuscule || !c.Majuscule) << StringVersUtf8(clair);
      ASSERT_TRUE(minuscule || majuscule || !c.Lettre) << StringVersUtf8(clair);
    }
  }
}

TEST(UtilitaireMotDePasse, ImpossibleLengthsRaise) {
  // Fewer characters than required kinds; more than the alphabets hold.
  const TypeParametresSaisieMotsDePasse cas[] = {
      {2, {OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial, OGMDP_AvecMelangeMinusculeMajuscule}},
      {32, {}},
      {55, {OGMDP_AvecAuMoinsUneLettre}},
  };
  for (const TypeParametresSaisieMotsDePasse& parametres : cas) {
    EXPECT_THROW(TUtilitaireMotDePasse::GenererMotDePasseAleatoire(parametres), EArgumentOutOfRangeException)
        << parametres.TailleMin;
  }
  EXPECT_EQ(TUtilitaireMotDePasse::GenererMotDePasseAleatoire({31, {}}).GetValeur().size(), 31u);
}

TEST(UtilitaireMotDePasse, DrawsDoNotFollowTheCLibrarysGenerator) {
  std::srand(42);
  const String premier = TUtilitaireMotDePasse::GenererMotDePasseAleatoire({12, {}}).GetValeur();
  std::srand(42);
  const String second = TUtilitaireMotDePasse::GenererMotDePasseAleatoire({12, {}}).GetValeur();
  std::srand(1);  // the C library's state at start-up
  EXPECT_NE(premier, second);
}

TEST(UtilitaireMotDePasse, RecommendedStrength) {
  struct TCas {
    int32_t Taille;
    TypeOptionsGenerationMotDePasse Options;
    bool Recommandee;
  };
  const TCas cas[] = {
      {10, {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial}, true},
      {9, {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial}, false},
      {10, {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre}, false},
      {20, {OGMDP_AvecMelangeMinusculeMajuscule, OGMDP_AvecControleIdentifiantDifferent, OGMDP_AvecAuMoinsUnChiffre},
       true},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(PolitiqueMotDePasseRecommandee({c.Taille, c.Options}), c.Recommandee) << c.Taille;
  }
  EXPECT_TRUE(TailleMotDePasseRecommandee(10));
  EXPECT_FALSE(TailleMotDePasseRecommandee(9));
  EXPECT_FALSE(OptionsMotDePasseRecommandees({OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre}));
  EXPECT_EQ(TexteTailleMotDePasseRecommandee(), u"au moins 10 caractères");
  EXPECT_EQ(TexteOptionsMotDePasseRecommandees(), u"au moins 3 critères de complexité");
}

}  // namespace
}  // namespace ql::test_UtilitaireMotDePasse
