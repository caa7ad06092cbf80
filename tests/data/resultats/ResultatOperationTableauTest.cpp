/*
 * Exercises the results that gather, by article or by position, what became of an operation on
 * several of them. Outcomes enter as successes, failures, cancellations or caught exceptions; the
 * result then answers counts, lists, and whether it is an error or a cancellation as a whole. A
 * first fixture deletes real groups, one of them held by a reference. A second writes a result
 * with one table and reads it with another holding the same Idents at other numbers, which needs
 * the same table name on both sides and the base in the reader's context.
 */
#include "data/resultats/ResultatOperationTableau.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "data/netdonnees/CommandeModification.h"
#include "data/netdonnees/CustomNetDonnee.h"
#include "data/tables/I_GetCustomXi.h"
#include "data/tables/XiCS.h"
#include "framework/base/Flux.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/netdonnees/TableNommeeDeTest.h"
#include "tests/framework/serialisation/resultats/OctetsBinaires.h"

namespace ql::test_ResultatOperationTableau {
namespace {

using tests::Chaine;
using tests::TCorpsTableEssai;
using tests::TListeCorps;
using tests::TPersistanceNommee;
using tests::Entier;
using tests::TOctets;
using tests::operator+;

struct TGroupe {
  uint32_t Ident = 0;
  int32_t Valeur = 0;
};
QL_ARTICLE(TGroupe, Ident, Valeur)

struct TModele {
  uint32_t Ident = 0;
  // Holds a number of the groups' table, not an Ident; the reference declared on it below is what
  // blocks the deletion of that group.
  uint32_t NumeroGroupe = 0;
};
QL_ARTICLE(TModele, Ident, NumeroGroupe)

class TXiGroupe : public TXiClientServeur<TGroupe> {
  QL_CLASSE(TXiGroupe, TXiClientServeur_)
};

class TXiModele : public TXiClientServeur<TModele> {
  QL_CLASSE(TXiModele, TXiClientServeur_)

 public:
  TXiGroupe* Groupes = nullptr;
  // Groupes is handed over here, so it has to be set before this call, as the fixture does.
  void DeclarerReferencements() override { DeclarerReferencementSimple(u"NumeroGroupe", Groupes, false); }
};

// A cancellation that is not an error.
class TAnnulationSeule : public TResultat {
  QL_CLASSE(TAnnulationSeule, TResultat)

 public:
  bool EstAnnulation() override { return true; }
};

struct TInitialisationAnnulationSeule {
  // Runs during static initialisation, so the class is declared before a test writes a result
  // containing one and reads it back.
  TInitialisationAnnulationSeule() { QL_DECLARER_META_INFO_CLASSE(TAnnulationSeule); }
} const InitialisationAnnulationSeule;

// What a service acting on an array does: each number's operation, its
// exception recorded, the first error raising unless the option continues.
IPtr<IResultat> OperationSurTableau(TXiClientServeur_* ATable, const std::vector<uint32_t>& ANumeros,
                                    TypeOptionOperationTableau AOption,
                                    const std::function<void(uint32_t)>& AOperation) {
  const IPtr<TResultatOperationTableau> resultat = Creer<TResultatOperationTableau>();
  // With the tolerance, a result that names a vanished article can still be written, that article
  // becoming Ident 0.
  resultat->SetTolerance(true);
  resultat->SetTable(ATable);
  for (const uint32_t numero : ANumeros) {
    try {
      AOperation(numero);
      // Reached only when the operation returned, so one pass never counts a number both ways.
      resultat->AjouterSucces(numero, 0);
    } catch (const std::exception& e) {
      // The flag is false for OOT_AnnulerSiErreur alone. An answer of false sends the caught
      // exception on to the caller, and the numbers after this one are then left alone.
      if (!resultat->AjouterException(e, numero, AOption != OOT_AnnulerSiErreur)) throw;
    }
  }
  // Null when there is nothing to report, that is no failure and no cancellation, unless the
  // option asks for successes too.
  return resultat->GetResultat(AOption);
}

TOctets EcrireResultat(const IPtr<IResultat>& AResultat) {
  TMemoryStream flux;
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  TFormateurBinaireLocal formateur(flux, contexte);
  formateur.EcrireObjet(AResultat, TFSTout::Classe());
  return TOctets(flux.Memory(), flux.Memory() + flux.GetSize());
}

// Reads a result against the base whose only body is ACorps (none: a
// reader without base).
IPtr<IResultat> LireResultat(const TOctets& AOctets, TCustomNetDonnee* ACorps) {
  TFluxLectureOctets flux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
  const IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  // Has to be in the context before LireObjet, which needs it to find the table named in the
  // bytes. The body itself stays with the fixture.
  if (ACorps != nullptr) contexte->SetInterface(kNomContexteNetBase, Creer<TListeCorps>(ACorps));
  TFormateurBinaireLocal formateur(flux, contexte);
  IPtr<IResultat> resultat = Interroger<IResultat>(formateur.LireObjet(TFSTout::Classe()));
  EXPECT_EQ(flux.GetPosition(), flux.GetSize());
  return resultat;
}

std::vector<String> Textes(const TableauResultats& AResultats) {
  std::vector<String> textes;
  for (const IPtr<IResultat>& resultat : AResultats) textes.push_back(resultat->GetTexte());
  return textes;
}

// Three groups, the second designated by a modele.
class ResultatOperationTableau : public ::testing::Test {
 protected:
  ResultatOperationTableau() {
    FModeles->Groupes = FGroupes.Get();
    FModeles->DeclarerReferencements();
    // Ident 0 leaves the choice to the table: the exchange tests find these groups under the
    // Idents 1, 2 and 3.
    for (int32_t valeur : {10, 20, 30}) FNumeros.push_back(FGroupes->CreerArticle(TGroupe{0, valeur}));
    // The reference is on the middle group, so deleting the three passes, fails, then passes
    // again, which shows whether the operation goes on after a failure.
    FModeles->CreerArticle(TModele{0, FNumeros[1]});
  }
  IPtr<IResultat> Supprimer(TypeOptionOperationTableau AOption) {
    return OperationSurTableau(FGroupes.Get(), FNumeros, AOption,
                               [&](uint32_t ANumero) { FGroupes->SupprimerArticle(ANumero); });
  }

  IPtr<TXiGroupe> FGroupes = Creer<TXiGroupe>();
  IPtr<TXiModele> FModeles = Creer<TXiModele>();
  std::vector<uint32_t> FNumeros;
};

TEST_F(ResultatOperationTableau, ContinuingRecordsTheDesignatedArticleAsAFailureWithItsError) {
  const IPtr<IResultatOperationTableau> resultat = InterfaceExigee<IResultatOperationTableau>(
      IPtr<IInterface>(Supprimer(OOT_ContinuerSiErreur)));
  EXPECT_EQ(resultat->GetNbSucces(), 2);
  EXPECT_EQ(resultat->GetEchecs(), std::vector<uint32_t>{FNumeros[1]});
  EXPECT_EQ(resultat->GetNbEchecs(), 1);
  EXPECT_TRUE(resultat->GetAnnulations().empty());
  EXPECT_TRUE(resultat->EstErreur());
  EXPECT_FALSE(resultat->EstAnnulation());
  ASSERT_EQ(resultat->NombreSousResultats(), 1);
  const IPtr<IResultat> erreur = resultat->GetSousResultats()[0];
  EXPECT_TRUE(erreur->EstErreur());
  EXPECT_EQ(erreur->GetTexte(), u"Tentative de suppression d'un article référencé");
  EXPECT_FALSE(FGroupes->ArticleExiste(FNumeros[0]));
  EXPECT_TRUE(FGroupes->ArticleExiste(FNumeros[1]));
  EXPECT_FALSE(FGroupes->ArticleExiste(FNumeros[2]));
}

TEST_F(ResultatOperationTableau, CancellingOnErrorRaisesAtTheFirstFailingArticle) {
  EXPECT_EQ(MessageLeve<EResultat>([&] { (void)Supprimer(OOT_AnnulerSiErreur); }),
            u"Tentative de suppression d'un article référencé");
  // Nothing is undone: the first group stays deleted, the second was refused and the third never
  // tried.
  EXPECT_FALSE(FGroupes->ArticleExiste(FNumeros[0]));
  EXPECT_TRUE(FGroupes->ArticleExiste(FNumeros[1]));
  EXPECT_TRUE(FGroupes->ArticleExiste(FNumeros[2]));
}

TEST_F(ResultatOperationTableau, AllSucceedingAnswersAResultOnlyWhenAskedTo) {
  auto rien = [](uint32_t) {};
  EXPECT_FALSE(OperationSurTableau(FGroupes.Get(), FNumeros, OOT_ContinuerSiErreur, rien));
  const IPtr<IResultatOperationTableau> resultat = InterfaceExigee<IResultatOperationTableau>(
      IPtr<IInterface>(OperationSurTableau(FGroupes.Get(), FNumeros, OOT_ContinuerSiErreurRetourSucces, rien)));
  EXPECT_EQ(resultat->GetNbSucces(), 3);
  EXPECT_TRUE(resultat->GetEchecs().empty());
  EXPECT_FALSE(resultat->EstErreur());
  EXPECT_EQ(resultat->NombreSousResultats(), 0);
}

TEST_F(ResultatOperationTableau, CancellationsAloneMakeACancelledResultThatIsNoError) {
  const IPtr<TResultatOperationTableau> resultat = Creer<TResultatOperationTableau>();
  // The stopping flag is false, yet nothing is raised: this class is a cancellation without being
  // an error. The answer is false because it is no success either.
  for (const uint32_t numero : {FNumeros[0], FNumeros[2]})
    EXPECT_FALSE(resultat->AjouterResultat(Creer<TAnnulationSeule>(), numero, false));
  EXPECT_EQ(resultat->GetAnnulations(), (std::vector<uint32_t>{FNumeros[0], FNumeros[2]}));
  EXPECT_EQ(resultat->GetNbSucces(), 0);
  EXPECT_TRUE(resultat->EstAnnulation());
  EXPECT_FALSE(resultat->EstErreur());
  EXPECT_TRUE(dynamic_cast<EResultatAnnulation*>(resultat->CreerException().get()));
  // Recorded without their results, failures and cancellations still make
  // a result to answer.
  const IPtr<TResultatOperationTableau> nu = Creer<TResultatOperationTableau>();
  nu->AjouterAnnulation(FNumeros[0]);
  EXPECT_TRUE(nu->GetResultat(OOT_ContinuerSiErreur));

  // A cancelled error is both; when stopping on errors it raises as a
  // cancellation, and the result stays a cancellation while every failure
  // is also cancelled.
  EXPECT_THROW((void)resultat->AjouterResultat(Creer<TErreurAnnulation>(u"annulée"), FNumeros[1], false),
               EResultatAnnulation);
  // The error was recorded before it was raised: FNumeros[1] now stands among both the failures
  // and the cancellations.
  EXPECT_TRUE(resultat->EstErreur());
  EXPECT_TRUE(resultat->EstAnnulation());
  // The number given needs no article behind it. This failure is not among the cancellations, so
  // the whole stops being a cancellation.
  resultat->AjouterEchec(FNumeros[0] + 100);
  EXPECT_FALSE(resultat->EstAnnulation());
  // No success was counted so far, and a call with 0 counts one; with 2 the total answered is 0 +
  // 1 + 2 = 3.
  EXPECT_EQ(resultat->AjouterSucces(FNumeros[0], 2), 3);
}

TEST_F(ResultatOperationTableau, ExceptionsAddTheirOwnResultOrTheirMessage) {
  const IPtr<TResultatOperationTableau> resultat = Creer<TResultatOperationTableau>();
  const IPtr<IResultat> porte = Creer<TErreur>(u"portée");
  // This variant takes only exceptions that carry a result; for a plain one it answers false and
  // records nothing.
  EXPECT_FALSE(resultat->AjouterExceptionSiResultat(Exception(u"sans résultat"), 1, true));
  EXPECT_EQ(resultat->NombreSousResultats(), 0);
  EXPECT_TRUE(resultat->AjouterExceptionSiResultat(EResultat(porte), 1, true));
  EXPECT_TRUE(resultat->AjouterException(Exception(u"simple"), 2, true));
  // An exception declaring a result but carrying none is recorded by its
  // message, never as a success.
  EXPECT_TRUE(resultat->AjouterException(EResultat(nullptr), 3, true));
  EXPECT_EQ(resultat->GetSousResultats()[0], porte);
  EXPECT_EQ(Textes(resultat->GetSousResultats()), (std::vector<String>{u"portée", u"simple", u""}));
  EXPECT_EQ(resultat->GetEchecs(), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(resultat->GetNbSucces(), 0);
  // The result itself is not added under itself.
  EXPECT_FALSE(resultat->AjouterResultat(IPtr<IResultat>(static_cast<IResultat*>(resultat.Get())), 4, true));
  EXPECT_EQ(resultat->NombreSousResultats(), 3);
}

// ---- Writing and reading by Ident ----

// The controller's groups (Idents 1 to 3 at numbers n1..n3, named
// "GROUPES" in the file) and the console's copy, the same articles inserted
// in the reverse order after another one, so that no number matches.
class ResultatOperationTableauEchange : public ResultatOperationTableau {
 protected:
  ResultatOperationTableauEchange() {
    // Inserted in this order, Ident 1 takes the fourth place here and the first in FGroupes, so a
    // number sent unconverted would name the wrong article. The Idents are given explicitly and
    // kept.
    for (uint32_t ident : {50u, 3u, 2u, 1u}) {
      const TGroupe groupe{ident, 0};
      FConsole->AjouterArticle(&groupe);
    }
    // The names have to agree: the writer takes this one for FGroupes, and the reader finds
    // FConsole under it through FCorps.
    FGroupes->SetPersistance(Creer<TPersistanceNommee>(u"GROUPES"));
  }
  uint32_t Console(uint32_t AIdent) { return FConsole->ChercherNumeroParIdent(AIdent); }

  IPtr<TXiGroupe> FConsole = Creer<TXiGroupe>();
  TObjetPossede<TCorpsTableEssai> FCorps = CreerPossede<TCorpsTableEssai>(u"GROUPES", FConsole.Get());
};

TEST_F(ResultatOperationTableauEchange, AResultNamesTheReadersOwnNumbers) {
  const IPtr<TResultatOperationTableau> resultat = Creer<TResultatOperationTableau>();
  resultat->SetTable(FGroupes.Get());
  resultat->AjouterSucces(FNumeros[0], 0);
  resultat->AjouterResultat(Creer<TErreur>(u"échec"), FNumeros[1], true);
  // An error that is also a cancellation enters both lists, which is why Ident 3 appears twice in
  // the expected end.
  resultat->AjouterResultat(Creer<TErreurAnnulation>(u"annulée"), FNumeros[2], true);
  const TOctets octets = EcrireResultat(IPtr<IResultat>(static_cast<IResultat*>(resultat.Get())));
  // After the class and the two sub-results: the name, the successes, the
  // failures' Idents, the cancellations' Idents.
  const TOctets fin = Chaine("GROUPES") + Entier(1) + Entier(2) + Entier(2) + Entier(3) + Entier(1) + Entier(3);
  ASSERT_GT(octets.size(), fin.size());
  EXPECT_EQ(TOctets(octets.end() - static_cast<ptrdiff_t>(fin.size()), octets.end()), fin);
  // The class name takes 4 bytes of length and 25 characters, the count of sub-results 4 more: 33
  // bytes. That count is 2 because the success adds none.
  EXPECT_EQ(TOctets(octets.begin(), octets.begin() + 33), Chaine("TRESULTATOPERATIONTABLEAU") + Entier(2));

  const IPtr<IResultat> lu = LireResultat(octets, FCorps.get());
  auto* relu = dynamic_cast<TResultatOperationTableau*>(lu.Get());
  ASSERT_NE(relu, nullptr);
  EXPECT_EQ(relu->GetTable(), FConsole.Get());
  EXPECT_EQ(relu->GetNbSucces(), 1);
  EXPECT_EQ(relu->GetEchecs(), (std::vector<uint32_t>{Console(2), Console(3)}));
  EXPECT_EQ(relu->GetAnnulations(), std::vector<uint32_t>{Console(3)});
  EXPECT_EQ(Textes(relu->GetSousResultats()), (std::vector<String>{u"échec", u"annulée"}));
  // Without this difference the checks above would pass even if numbers were copied as they are.
  EXPECT_NE(Console(2), FNumeros[1]);

  // An Ident the reader lacks, or a reader without that table.
  FConsole->SupprimerArticle(Console(3));
  EXPECT_THROW((void)LireResultat(octets, FCorps.get()), EExceptionArticleInexistant);
  EXPECT_THROW((void)LireResultat(octets, nullptr), EExceptionArticleInexistant);
}

TEST_F(ResultatOperationTableauEchange, AVanishedArticleIsWrittenAsIdentZeroOnlyWithTheTolerance) {
  const IPtr<TResultatOperationTableau> resultat = Creer<TResultatOperationTableau>();
  resultat->SetTable(FGroupes.Get());
  resultat->AjouterEchec(FNumeros[0]);
  // Accepted without looking for the article; the refusal comes when the result is written.
  resultat->AjouterEchec(FNumeros[0] + 1000);
  const IPtr<IResultat> commeResultat(static_cast<IResultat*>(resultat.Get()));
  EXPECT_THROW((void)EcrireResultat(commeResultat), EExceptionArticleInexistant);
  resultat->SetTolerance(true);
  const TOctets octets = EcrireResultat(commeResultat);
  // Two failures, Ident 1 then 0 for the missing article, and no cancellation.
  const TOctets fin = Entier(2) + Entier(1) + Entier(0) + Entier(0);
  EXPECT_EQ(TOctets(octets.end() - static_cast<ptrdiff_t>(fin.size()), octets.end()), fin);
  EXPECT_EQ(InterfaceExigee<IResultatOperationTableau>(IPtr<IInterface>(LireResultat(octets, FCorps.get())))
                ->GetEchecs(),
            (std::vector<uint32_t>{Console(1), 0}));
}

TEST_F(ResultatOperationTableauEchange, CountsBeyondTheBytesLeftAreRefusedBeforeAllocating) {
  const IPtr<TResultatOperationTableau> resultat = Creer<TResultatOperationTableau>();
  resultat->SetTable(FGroupes.Get());
  resultat->AjouterEchec(FNumeros[0]);
  const TOctets octets = EcrireResultat(IPtr<IResultat>(static_cast<IResultat*>(resultat.Get())));
  // The failures' count stands before its one Ident and the cancellations'
  // count.
  const size_t position = octets.size() - 12;
  // A negative count, one that takes the 8 bytes left as two Idents and leaves none for the
  // cancellations' count, and one that would need over 8 billion bytes.
  for (const int32_t nombre : {-1, 2, 0x7FFFFFFF}) {
    TOctets hostile = octets;
    std::memcpy(hostile.data() + position, &nombre, sizeof nombre);
    EXPECT_THROW((void)LireResultat(hostile, FCorps.get()), EReadError) << nombre;
  }
}

// ---- Results by position ----

TEST_F(ResultatOperationTableauEchange, PositionsKeepTheirCreatedArticlesAndStates) {
  const IPtr<TResultatOperationTableauAvecIndices> resultat =
      Creer<TResultatOperationTableauAvecIndices>(FGroupes.Get(), 4);
  // No result means success, and the position keeps the number of the created article. Here true
  // means success, whereas AjouterException below answers true for having recorded the failure.
  EXPECT_TRUE(resultat->AjouterResultat(nullptr, 0, FNumeros[1], false));
  EXPECT_FALSE(resultat->AjouterResultat(Creer<TErreur>(u"échec"), 1, 0, true));
  EXPECT_FALSE(resultat->AjouterResultat(Creer<TAnnulationSeule>(), 2, 0, true));
  EXPECT_TRUE(resultat->AjouterException(Exception(u"simple"), 3, true));
  // Positions 9 and -1 are outside the four and are ignored: the counts below stay at one success
  // and two failures.
  resultat->SetSucces(9, 5);
  resultat->SetEchec(-1);
  uint32_t numero = 0;
  EXPECT_TRUE(resultat->GetNumeroCree(0, numero));
  EXPECT_EQ(numero, FNumeros[1]);
  EXPECT_FALSE(resultat->GetNumeroCree(1, numero));
  EXPECT_FALSE(resultat->GetNumeroCree(9, numero));
  EXPECT_EQ(resultat->GetNbSucces(), 1);
  // These are positions in the array, where TResultatOperationTableau lists article numbers.
  EXPECT_EQ(resultat->GetEchecs(), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(resultat->GetAnnulations(), std::vector<uint32_t>{2});
  EXPECT_EQ(resultat->GetNbEchecs(), 2);
  EXPECT_TRUE(resultat->EstErreur());
  EXPECT_FALSE(resultat->EstAnnulation());
  EXPECT_EQ(resultat->NombreSousResultats(), 3);

  const IPtr<IResultat> lu = LireResultat(EcrireResultat(IPtr<IResultat>(static_cast<IResultat*>(resultat.Get()))),
                                          FCorps.get());
  auto* relu = dynamic_cast<TResultatOperationTableauAvecIndices*>(lu.Get());
  ASSERT_NE(relu, nullptr);
  ASSERT_EQ(relu->GetNombrePositions(), 4);
  EXPECT_TRUE(relu->GetNumeroCree(0, numero));
  // The created article was Ident 2 at the writer, so the reader answers its own number for it.
  EXPECT_EQ(numero, Console(2));
  using T = TResultatOperationTableauAvecIndices;
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_EQ(relu->GetEtat(i), (std::vector<T::TypeEtatOperation>{T::Succes, T::Echec, T::Annulation, T::Echec}[i]));
  EXPECT_EQ(relu->GetNbSucces(), 1);
  // A created article deleted since no longer counts as a success.
  FConsole->SupprimerArticle(Console(2));
  EXPECT_EQ(relu->GetNbSucces(), 0);

  const IPtr<TResultatOperationTableauAvecIndices> annulee =
      Creer<TResultatOperationTableauAvecIndices>(FGroupes.Get(), 2);
  for (int32_t position : {0, 1}) annulee->AjouterResultat(Creer<TAnnulationSeule>(), position, 0, false);
  EXPECT_TRUE(annulee->EstAnnulation());
  // The one position was never given an outcome, so there is nothing to answer.
  EXPECT_FALSE(Creer<TResultatOperationTableauAvecIndices>(FGroupes.Get(), 1)->GetResultat(OOT_ContinuerSiErreur));
}

}  // namespace
}  // namespace ql::test_ResultatOperationTableau
