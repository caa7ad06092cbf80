/*
 * Tests two helpers of the user base: the password generator that follows the security policy of a
 * kind of individual, and the getters that look up a service registered for the base. The
 * generator is run without a base, with a policy table lacking the kind's record, and with
 * policies of various minimum lengths. Since passwords are drawn at random, the tests check length
 * and required kinds over repeated draws, never a fixed value. The getters are run on a base whose
 * service supplier holds a single service, so both the found and the missing case are seen.
 */
#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"

#include <gtest/gtest.h>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "data/tables/XiCS.h"
#include "framework/base/Format.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/serveurs/ServicesServeursDeTest.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"

namespace ql::test_AccesServicesBaseUTI {
namespace {

// Whether AMotDePasse has ATaille characters and each kind AOptions requires.
bool Respecte(const TypeMotDePasseOffusque& AMotDePasse, int32_t ATaille, TypeOptionsGenerationMotDePasse AOptions) {
  // The length must match exactly: a password longer than ATaille fails just as a shorter one
  // does, and the kinds are then not examined.
  const String clair = AMotDePasse.GetValeur();
  return clair.size() == static_cast<size_t>(ATaille) &&
         TUtilitaireMotDePasse::VerifContrainte(ATaille, AOptions, clair, {}, false, false);
}

TEST(GenererMotDePasseSelonPolitique, FollowsTheKindsPolicyOrEightCharactersWithoutBase) {
  EXPECT_TRUE(Respecte(GenererMotDePasseSelonPolitique(nullptr, GIAU_Administratif), 8, {}));

  // The base comes with its policy table, but no record is created in it yet.
  TBaseUtilisateursDeTest base;
  TXiPolitiqueSecurite* politiques = base.Base->GetTable<TXiPolitiqueSecurite>();
  ASSERT_NE(politiques, nullptr);
  // A policy table without the kind's record: nothing is generated.
  EXPECT_THROW((void)GenererMotDePasseSelonPolitique(base.Base.get(), GIAU_Administratif), EExceptionArticleInexistant);

  const TypeOptionsGenerationMotDePasse options{OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial,
                                                OGMDP_AvecMelangeMinusculeMajuscule};
  TypePolitiqueSecurite politique;
  // The record is prepared by the table first; the three fields the test depends on are set
  // afterwards so that preparing it cannot overwrite them.
  politiques->PreparerNouvelArticle(&politique);
  politique.GenreIndividuAuthentifiable = GIAU_Administratif;
  politique.TailleMinMotDePasse = 12;
  politique.OptionsGenerationMotDePasse = options;
  (void)politiques->CreerArticle(politique);
  // One draw could contain the required kinds by luck, so twenty are checked.
  for (int tirage = 0; tirage < 20; ++tirage) {
    EXPECT_TRUE(Respecte(GenererMotDePasseSelonPolitique(base.Base.get(), GIAU_Administratif), 12, options));
  }
  // Another kind still has no policy.
  EXPECT_THROW((void)GenererMotDePasseSelonPolitique(base.Base.get(), GIAU_Professeur), EExceptionArticleInexistant);
}

// A policy whose minimum is below 8 characters (0 and below included) still
// gets a password of 8, with every kind the policy requires; a longer
// minimum is followed as it is.
TEST(GenererMotDePasseSelonPolitique, APolicyMinimumBelowEightGivesEightCharactersWithTheRequiredKinds) {
  // One policy (minimum length and required kinds) and the password length expected from it.
  struct TCas {
    int32_t TailleMin;
    TypeOptionsGenerationMotDePasse Options;
    int32_t Taille;
  };
  // The expected length is the larger of 8 and the minimum: -5 and 7 both give 8, while 9 gives 9.
  // The values 7, 8 and 9 frame the threshold, and the cases with options check that raising the
  // length does not drop the required kinds.
  const TCas cas[] = {
      {0, {}, 8},
      {-5, {}, 8},
      {1, {}, 8},
      {7, {}, 8},
      {8, {}, 8},
      {9, {}, 9},
      {13, {}, 13},
      {0, {OGMDP_AvecAuMoinsUneLettre}, 8},
      {0, {OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial, OGMDP_AvecMelangeMinusculeMajuscule}, 8},
      {3, {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial,
           OGMDP_AvecMelangeMinusculeMajuscule, OGMDP_AvecControleIdentifiantDifferent}, 8},
      {16, {OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecAuMoinsUnCaractereSpecial}, 16},
  };
  TBaseUtilisateursDeTest base;
  TXiPolitiqueSecurite* politiques = base.Base->GetTable<TXiPolitiqueSecurite>();
  ASSERT_NE(politiques, nullptr);
  TypePolitiqueSecurite politique;
  politiques->PreparerNouvelArticle(&politique);
  politique.GenreIndividuAuthentifiable = GIAU_Administratif;
  // A single record is created and then modified for each case, so the kind has one policy at a
  // time and the generator cannot pick up that of an earlier case.
  const uint32_t numero = politiques->CreerArticle(politique);
  for (const TCas& c : cas) {
    // Read again from the table on each turn, so the modification starts from the record as it is
    // stored.
    politique = politiques->GetArticle(numero);
    politique.TailleMinMotDePasse = c.TailleMin;
    politique.OptionsGenerationMotDePasse = c.Options;
    // Were the modification refused, the draws would be judged against the previous case's policy,
    // so the test stops here.
    ASSERT_TRUE(politiques->ModifierArticle(numero, politique));
    // Several draws: a kind could be missed by chance only now and then.
    bool respecte = true;
    // The draws stop at the first failure, which gives one message per faulty policy instead of up
    // to twenty; the remaining policies are still tried.
    for (int tirage = 0; tirage < 20 && respecte; ++tirage) {
      const TypeMotDePasseOffusque motDePasse = GenererMotDePasseSelonPolitique(base.Base.get(), GIAU_Administratif);
      respecte = Respecte(motDePasse, c.Taille, c.Options);
      EXPECT_TRUE(respecte) << "minimum " << c.TailleMin << ", options " << static_cast<int>(c.Options.Bits) << ": "
                            << motDePasse.GetValeur().size() << " characters";
    }
  }
}

TEST(AccesServicesBaseUTI, AGetterAnswersTheRegisteredServiceOrRaisesNamingIt) {
  TBaseUtilisateursDeTest base;
  const IPtr<TInterlocuteurEnregistreur> interlocuteur =
      Creer<TInterlocuteurEnregistreur>("A", 8, std::make_shared<TJournalInterlocuteurs>());
  test::TJournalAppels journal;
  // Only the data server service is created among the interlocutor's services; the two refusals
  // below rely on the others being absent.
  CreerService<test::TServeurDonnees>(interlocuteur->GetServices(), journal);
  // The getters receive nothing but the base, so the supplier has to be attached to it before the
  // first of them is called.
  TSetupBaseXi::SetFournisseurServices(*base.Base, interlocuteur, nullptr);

  // The call is made for its trace: finding it in the journal proves that the getter answered the
  // very service registered above.
  GetServiceServeurDonnees(*base.Base)->ModifierNomPublie(2, u"Lycée");
  EXPECT_EQ(journal, test::TJournalAppels{"ModifierNomPublie(2, 'Lycée')"});
  // The message carries the identifier of the interface asked for. It is written out here, which
  // pins its value, whereas the next check takes it from the interface itself.
  EXPECT_EQ(MessageLeve<EProxyNonRecense_GraveNePasIgnorer>([&] { GetServiceServeurSecondaire(*base.Base); }),
            u"Service non recensé {F8ACB6FC-5761-41FD-ABA9-C9E725C5EE16}");
  EXPECT_EQ(MessageLeve<EProxyNonRecense_GraveNePasIgnorer>([&] { GetServiceAffectationUtilisateur(*base.Base); }),
            Format(u"Service non recensé %s", IServiceAffectationUtilisateur::IID.EnTexte()));
}

}  // namespace
}  // namespace ql::test_AccesServicesBaseUTI
