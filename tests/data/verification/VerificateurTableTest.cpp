/*
 * Runs the two passes of a table verifier over a small set of measures and compares their reports
 * to the letter. VerifierReferencements looks for broken references, may run the declared
 * correctors, and can fill a map of the articles in error. VerifierSpecifiques takes such a list
 * of articles, leaves them out, then runs the article units and after them the table units. The
 * option flags decide whether a pass corrects, stops at the first error or skips units, and the
 * units' counters show what really ran.
 */
#include "data/verification/VerificateurTable.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/verification/CorrecteurArticle.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "tests/data/verification/BaseVerificationDeTest.h"

namespace ql::test_VerificateurTable {
namespace {

using tests::CorrectionSansEffet;
using tests::TBaseVerif;
using tests::TMesureVerif;
using tests::TUniteMesure;

// The name of this class is part of the expected reports: the "non vérifié" lines begin with it.
class TVerificateurMesures : public TVerificateurTable {
  QL_CLASSE(TVerificateurMesures, TVerificateurTable)

 public:
  using TVerificateurTable::TVerificateurTable;
};

// A corrector of NumeroGroupe that always fails.
class TCorrecteurCasse : public TCorrecteurArticle {
  QL_CLASSE(TCorrecteurCasse, TCorrecteurArticle)

 public:
  TCorrecteurCasse() : TCorrecteurArticle(u"NumeroGroupe") {}
  // The reference pass must catch this and write its text in the report, after "Exception sur
  // correction = ".
  IPtr<IErreur> Corriger(uint32_t) override { throw Exception(u"refus"); }
};

// A table unit that always finds the table wrong; its correction changes
// nothing and asks to go on, or raises.
class TUniteTableMesures : public TVerificationTable {
  QL_CLASSE(TUniteTableMesures, TVerificationTable)

 public:
  IPtr<IResultat> Verifier(TOptionsVerificationArticle&) override {
    // Counted before the possible exception, so a check that raises counts as well.
    ++NbVerifications;
    if (LeverSurVerification) throw Exception(u"table illisible");
    return GenerationErreurStandard(u"table fausse");
  }
  IPtr<IResultat> Corriger(TOptionsVerificationArticle&) override {
    ++NbCorrections;
    if (LeverSurCorrection) throw Exception(u"table figée");
    // Null asks for another check, which finds the table wrong again; only the verifier's own
    // limit ends the loop.
    return nullptr;
  }
  int32_t NbVerifications = 0;
  int32_t NbCorrections = 0;
  bool LeverSurVerification = false;
  bool LeverSurCorrection = false;
};

// Each call makes a new object, which matters because a pass can set the abandon flag in the
// options it is given.
IPtr<IOptionsVerification> Options(uint8_t AFlags) { return CreerOptionsVerification(AFlags, {}); }

// The marker lets a missing result fail a text comparison instead of dereferencing null.
String Texte(const IPtr<IResultat>& AResultat) { return AResultat ? AResultat->GetTexte() : String(u"<aucun>"); }

// Two groups; measures: one sound, two whose group is missing, one negative.
class VerificateurTable : public ::testing::Test {
 protected:
  VerificateurTable() {
    const uint32_t groupe = FBase->Groupes()->CreerArticle(tests::TGroupeVerif{});
    FSain = Mesures()->CreerArticle(TMesureVerif{0, groupe, 1});
    FCasse1 = Mesures()->AjouterSansControle(TMesureVerif{5001, 99, 1});
    // Wrong twice, by its missing group and by its negative Valeur, so a business pass that fails
    // to skip it would report it.
    FCasse2 = Mesures()->AjouterSansControle(TMesureVerif{5002, 98, -1});
    FNegatif = Mesures()->CreerArticle(TMesureVerif{0, groupe, -1});
  }
  tests::TXiMesureVerif* Mesures() const { return FBase->Mesures(); }
  TUniteMesure* AjouterUnite(TUniteMesure::TCorrection ACorrection = nullptr) {
    auto unite = std::make_unique<TUniteMesure>(std::move(ACorrection));
    // Kept to read the counters; the verifier owns the unit after the move, so the pointer is
    // valid only as long as the verifier keeps it.
    TUniteMesure* resultat = unite.get();
    FVerificateur->AjouterVerificationArticle(std::move(unite));
    return resultat;
  }
  String EnTete() const {
    return u"---------------------------\r\nTABLE TXiMesureVerif\r\n---------------------------\r\n";
  }
  String Ligne(uint32_t ANumero) const { return Format(u"Article numéro %d : \r\n", ANumero); }
  String Reference() const { return Mesures()->GetReferencements()[0]->ToString(); }

  // Declared before the verifier, which is built on its raw pointer: members are destroyed in
  // reverse order, so the base outlives it.
  std::unique_ptr<TBaseVerif> FBase = tests::CreerBaseVerif();
  std::unique_ptr<TVerificateurMesures> FVerificateur =
      CreerVerificateurTable<TVerificateurMesures>(FBase.get(), FBase->Mesures());
  uint32_t FSain = 0, FCasse1 = 0, FCasse2 = 0, FNegatif = 0;
};

TEST_F(VerificateurTable, LaPasseDesReferencesListeLesArticlesEnErreur) {
  EXPECT_EQ(FVerificateur->GetClassXi(), u"TXiMesureVerif");
  // Null options give no result, although two references are broken.
  EXPECT_FALSE(FVerificateur->VerifierReferencements(nullptr, nullptr, nullptr));
  TArticlesEnErreur enErreur;
  IPtr<IOptionsVerification> options = Options(0);
  const IPtr<IResultat> erreur = FVerificateur->VerifierReferencements(options.Get(), nullptr, &enErreur);
  ASSERT_TRUE(erreur);
  EXPECT_TRUE(erreur->EstErreur());
  EXPECT_EQ(erreur->GetTexte(), EnTete() + Ligne(FCasse1) + Ligne(FCasse2));
  // The map is keyed by the table's class name and lists the articles in the order of the report.
  EXPECT_EQ(enErreur, (TArticlesEnErreur{{u"TXiMesureVerif", {FCasse1, FCasse2}}}));
  EXPECT_FALSE(VerificationAbandonnee(*options));

  // Only the articles given; none in error leaves the map alone.
  enErreur.clear();
  // FNegatif passes here: its group exists, and its negative Valeur is the business of the other
  // pass.
  const std::vector<uint32_t> sains{FSain, FNegatif};
  EXPECT_FALSE(FVerificateur->VerifierReferencements(options.Get(), &sains, &enErreur));
  EXPECT_TRUE(enErreur.empty());

  // Flag 2: the first broken article ends the pass and sets the abandon flag.
  options = Options(kOptionVerificationArretPremiereErreur | kOptionVerificationCorriger);
  // The correction flag adds no line, as no corrector is declared yet.
  EXPECT_EQ(Texte(FVerificateur->VerifierReferencements(options.Get(), nullptr, nullptr)), EnTete() + Ligne(FCasse1));
  EXPECT_TRUE(VerificationAbandonnee(*options));
}

TEST_F(VerificateurTable, LesCorrecteursDesReferencesEcriventLeurResultat) {
  FVerificateur->DeclarerCorrecteurReference(Creer<TCorrecteurSuppression>(u"NumeroGroupe"));
  // A field takes one corrector: the second one for NumeroGroupe is refused.
  EXPECT_THROW(FVerificateur->DeclarerCorrecteurReference(Creer<TCorrecteurCasse>()), EListError);
  // Without flag 1 the correctors do not run.
  EXPECT_EQ(Texte(FVerificateur->VerifierReferencements(Options(0).Get(), nullptr, nullptr)),
            EnTete() + Ligne(FCasse1) + Ligne(FCasse2));
  TArticlesEnErreur enErreur;
  const String suppression = u"   " + Reference() + u" - Suppression article effectuée\r\n";
  const IPtr<IOptionsVerification> corriger = Options(kOptionVerificationCorriger);
  // FCasse1 is deleted while the pass is under way, and FCasse2 is still reached and corrected.
  EXPECT_EQ(Texte(FVerificateur->VerifierReferencements(corriger.Get(), nullptr, &enErreur)),
            EnTete() + Ligne(FCasse1) + suppression + Ligne(FCasse2) + suppression);
  EXPECT_FALSE(Mesures()->ArticleExiste(FCasse1));
  EXPECT_FALSE(Mesures()->ArticleExiste(FCasse2));

  // Forgets the declared correctors; without it the next declaration for NumeroGroupe would raise
  // as above.
  FVerificateur->Initialiser();
  FVerificateur->DeclarerCorrecteurReference(Creer<TCorrecteurCasse>());
  // The earlier broken measures are deleted, so this is the only one the next report can name.
  const uint32_t casse = Mesures()->AjouterSansControle(TMesureVerif{5003, 97, 0});
  EXPECT_EQ(Texte(FVerificateur->VerifierReferencements(Options(kOptionVerificationCorriger).Get(), nullptr, nullptr)),
            EnTete() + Ligne(casse) + u"   " + Reference() + u" - Exception sur correction = refus\r\n");
}

TEST_F(VerificateurTable, LaPasseSpecifiqueSauteLesArticlesEnErreurDeReferences) {
  // Each "not verified" line ends with CR LF, and a unit's line begins with
  // one after a non-empty report: an empty line between them.
  const std::vector<uint32_t> enErreur{FCasse1, FCasse2};
  // Without units, nothing, even with articles in error.
  EXPECT_FALSE(FVerificateur->VerifierSpecifiques(Options(0).Get(), nullptr, &enErreur));

  TUniteMesure* unite = AjouterUnite();
  EXPECT_FALSE(FVerificateur->VerifierSpecifiques(nullptr, nullptr, &enErreur));
  auto nonVerifie = [](uint32_t ANumero) {
    return Format(u"TVerificateurMesures - Article n°%d non vérifié à cause d'erreurs de référencements\r\n",
                  ANumero);
  };
  // The 2 is the unit's second check: FSain is the first, FNegatif the second. FCasse2 is negative
  // too, but has only its "not verified" line.
  const String attendu = nonVerifie(FCasse1) + nonVerifie(FCasse2) +
                         Format(u"\r\nTUniteMesure>TXiMesureVerif>%d> Valeur négative 2¤", FNegatif);
  EXPECT_EQ(Texte(FVerificateur->VerifierSpecifiques(Options(0).Get(), nullptr, &enErreur)), attendu);
  EXPECT_EQ(unite->NbVerifications, 2);  // the sound one and the negative one
}

// Flag 0x40 skips the units marked for it; flag 2 ends the pass at the first
// error, the table units not run.
TEST_F(VerificateurTable, ServicePeriodiqueEtArretALaPremiereErreur) {
  // The raw pointer stays for the counters; the next line gives the ownership to the verifier.
  TUniteMesure* ignoree = new TUniteMesure;
  FVerificateur->AjouterVerificationArticleAIgnorerSurServiceVerif(std::unique_ptr<TVerificationArticle>(ignoree));
  auto uniteTable = std::make_unique<TUniteTableMesures>();
  TUniteTableMesures* table = uniteTable.get();
  // This entry point sorts a unit by its real type, here into the table units; a plain
  // TVerificationUnitaire is of neither kind and raises.
  FVerificateur->AjouterVerificationUnitaire(std::move(uniteTable));
  EXPECT_THROW(FVerificateur->AjouterVerificationUnitaire(std::make_unique<TVerificationUnitaire>()),
               EArgumentException);
  // A unit marked to be skipped is still counted among the article units.
  EXPECT_EQ(FVerificateur->GetNbVerificationsArticles(), 1);
  EXPECT_EQ(FVerificateur->GetNbVerificationsTable(), 1);

  EXPECT_EQ(Texte(FVerificateur->VerifierSpecifiques(Options(kOptionVerificationPeriodique).Get(), nullptr, nullptr)),
            u"table fausse");
  EXPECT_EQ(ignoree->NbVerifications, 0);
  EXPECT_EQ(table->NbVerifications, 1);

  IPtr<IOptionsVerification> options = Options(kOptionVerificationArretPremiereErreur);
  // No list of articles in error is given, so the broken ones are checked too: FSain is check 1,
  // FCasse1 with Valeur 1 is check 2, FCasse2 with Valeur -1 is check 3 and ends the pass.
  // FNegatif is never reached.
  EXPECT_EQ(Texte(FVerificateur->VerifierSpecifiques(options.Get(), nullptr, nullptr)),
            Format(u"TUniteMesure>TXiMesureVerif>%d> Valeur négative 3¤", FCasse2));
  // Still the single check of the periodic pass above.
  EXPECT_EQ(table->NbVerifications, 1);
  EXPECT_FALSE(VerificationAbandonnee(*options));  // the units' own options carry it
}

// A table unit whose correction never converges stops after three
// corrections; exceptions become lines of the report.
TEST_F(VerificateurTable, LesUnitesDeTableSontBornees) {
  auto possede = std::make_unique<TUniteTableMesures>();
  TUniteTableMesures* unite = possede.get();
  FVerificateur->AjouterVerificationTable(std::move(possede));
  // Check and correction alternate three times, and the third correction is not followed by a
  // fourth check. The lines are joined by CR LF, with none at the end.
  EXPECT_EQ(Texte(FVerificateur->VerifierSpecifiques(Options(kOptionVerificationCorriger).Get(), nullptr, nullptr)),
            u"table fausse\r\ntable fausse\r\ntable fausse");
  EXPECT_EQ(unite->NbVerifications, 3);
  EXPECT_EQ(unite->NbCorrections, 3);

  unite->LeverSurCorrection = true;
  // An exception in the correction ends the loop at once: one "table fausse" instead of three.
  EXPECT_EQ(Texte(FVerificateur->VerifierSpecifiques(Options(kOptionVerificationCorriger).Get(), nullptr, nullptr)),
            u"table fausse\r\nErreur sur correction de base : table figée");
  unite->LeverSurVerification = true;
  // LeverSurCorrection is still set, yet "table figée" is absent: a check that raises is not
  // followed by a correction.
  EXPECT_EQ(Texte(FVerificateur->VerifierSpecifiques(Options(kOptionVerificationCorriger).Get(), nullptr, nullptr)),
            u"Erreur sur vérification de base : table illisible");
}

// Waiting user input is looked at only once 151 verifications were counted,
// and stops the pass unless it corrects or is forced.
TEST_F(VerificateurTable, LaSaisieEnAttenteEstTesteeToutesLes151Verifications) {
  // Their Valeur is 0, which is not negative. With the four of the fixture there are 204 measures,
  // enough to pass the threshold of 151 once but not twice.
  for (int i = 0; i < 200; ++i) Mesures()->CreerArticle(TMesureVerif{});
  TUniteMesure* unite = AjouterUnite();
  int32_t tests = 0;
  // Answers true from the first call, so the first look stops a pass that can be interrupted,
  // while tests counts the looks.
  TBouclePrincipale::InstallerTestSaisieUtilisateurEnAttente([&] { return ++tests > 0; });
  const std::vector<uint32_t> numeros = Mesures()->GetNumerosArticles();
  (void)FVerificateur->VerifierSpecifiques(Options(0).Get(), &numeros, nullptr);
  EXPECT_EQ(tests, 1);
  EXPECT_EQ(unite->NbVerifications, 151);
  for (uint8_t flags : {kOptionVerificationCorriger, kOptionVerificationForcee}) {
    // The counter runs on from one pass to the next, so it is reset to measure this pass alone.
    unite->NbVerifications = 0;
    (void)FVerificateur->VerifierSpecifiques(Options(flags).Get(), &numeros, nullptr);
    // The installed function still answers true, but with either flag the whole list is checked.
    EXPECT_EQ(unite->NbVerifications, static_cast<int32_t>(numeros.size()));
  }
  // The function holds a reference to the local variable tests, so it must be removed before the
  // test returns.
  TBouclePrincipale::InstallerTestSaisieUtilisateurEnAttente(nullptr);
}

TEST_F(VerificateurTable, ChercherCoutMaximumDonneLaPlusCouteuse) {
  TUniteMesure* a = AjouterUnite();
  TUniteMesure* b = AjouterUnite();
  TUniteMesure* c = AjouterUnite();
  // The costs are set by hand, without running a pass. The second and third units tie at 9 to show
  // which one wins.
  a->FTickCount = 5;
  b->FTickCount = 9;
  c->FTickCount = 9;
  TVerificationArticle* trouvee = nullptr;
  int64_t maximum = 0;
  int32_t rang = -1;
  FVerificateur->ChercherCoutMaximum(trouvee, maximum, rang);
  // On a tie the first unit found is kept, and its rank counts from 0: b is 1.
  EXPECT_EQ(trouvee, b);
  EXPECT_EQ(maximum, 9);
  EXPECT_EQ(rang, 1);
  trouvee = nullptr;
  // The maximum is also an input: it still holds 9, no unit costs more than that, and so trouvee
  // is left null. This lets a caller carry one maximum through several verifiers.
  FVerificateur->ChercherCoutMaximum(trouvee, maximum, rang);
  EXPECT_EQ(trouvee, nullptr);
}

}  // namespace
}  // namespace ql::test_VerificateurTable
