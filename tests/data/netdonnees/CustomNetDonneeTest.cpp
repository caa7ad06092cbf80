/*
 * Checks the frame that net items share and the dictionary of converters run after reading.
 * Serialiser and Deserialiser each go through four steps (before, header, data, after), gather the
 * errors the steps return and raise them once at the end under the item's name. The test item logs
 * its steps and answers with errors chosen by the test. The dictionary follows the same idea: it
 * runs its converters in turn and collects their errors into one result, which is null when there
 * are none.
 */
#include "data/netdonnees/CustomNetDonnee.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "data/netbase/DictionnaireConvertisseurs.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/netdonnees/InfosNetBaseDeTest.h"

namespace ql::test_CustomNetDonnee {
namespace {

// An item whose steps answer what the test asks and record their order.
class TNetDonneeEssai : public TCustomNetDonnee {
  QL_CLASSE(TNetDonneeEssai, TCustomNetDonnee)

 public:
  using TCustomNetDonnee::TCustomNetDonnee;

  std::vector<String> Etapes;
  IPtr<IResultat> ErreurEntete, ErreurDonnees;
  bool LeverEntete = false;
  int Activations = 0, Desactivations = 0;

  void ActiverEnvoiPartiel() override { ++Activations; }
  void DesactiverEnvoiPartiel() override { ++Desactivations; }

 protected:
  // Logs the step, then returns the given result unchanged. A null result means that the step had
  // no error, and the log shows the order of the steps.
  IPtr<IResultat> Etape(const char16_t* ANom, IPtr<IResultat> AResultat) {
    Etapes.emplace_back(ANom);
    return AResultat;
  }
  IPtr<IResultat> AvantSerialisation() override { return Etape(u"avant", nullptr); }
  IPtr<IResultat> SerialiserEntete(IFormatter&) override {
    // Raised before Etape is called, so a raising header leaves no "entete" in the log.
    if (LeverEntete) throw std::runtime_error("entete");
    return Etape(u"entete", ErreurEntete);
  }
  IPtr<IResultat> SerialiserDonnees(IFormatter&) override { return Etape(u"donnees", ErreurDonnees); }
  IPtr<IResultat> ApresSerialisation() override { return Etape(u"apres", nullptr); }
  IPtr<IResultat> AvantDeserialisation() override { return Etape(u"avant", nullptr); }
  IPtr<IResultat> DeserialiserEntete(IFormatter&) override { return Etape(u"entete", ErreurEntete); }
  IPtr<IResultat> DeserialiserDonnees(IFormatter&) override { return Etape(u"donnees", ErreurDonnees); }
  IPtr<IResultat> ApresDeserialisation() override { return Etape(u"apres", nullptr); }
};

// A database that answers its information interface.
class TInfosNetBaseEssai : public tests::TInfosNetBaseDeTest<TImplemente<TObjetInterfacable, IInfosNetBase>> {
  QL_CLASSE(TInfosNetBaseEssai, TObjetInterfacable)

 public:
  TInfosNetBaseEssai() : TInfosNetBaseDeTest(true) {}
};

class CustomNetDonnee : public ::testing::Test {
 protected:
  TMemoryStream FFlux;
  IPtr<IContexteSerialisation> FContexte = Creer<TContexteSerialisation>();
  TFormateurBinaireLocal FFormateur{FFlux, FContexte};
  TObjetPossede<TNetDonneeEssai> FDonnee = CreerPossede<TNetDonneeEssai>(nullptr, u"Profs");
};

// Returned errors do not interrupt the sequence. The header and the data both fail here, yet all
// four steps run, and the exception carries both errors in the order of the steps.
TEST_F(CustomNetDonnee, StepsRunInOrderAndErrorsAreGatheredUnderTheItemsName) {
  FDonnee->Serialiser(FFormateur, TFSTout::Classe());
  EXPECT_EQ(FDonnee->Etapes, (std::vector<String>{u"avant", u"entete", u"donnees", u"apres"}));

  FDonnee->Etapes.clear();
  FDonnee->ErreurEntete = Creer<TErreur>(u"entête illisible");
  FDonnee->ErreurDonnees = Creer<TErreur>(u"données illisibles");
  try {
    FDonnee->Serialiser(FFormateur, TFSTout::Classe());
    ADD_FAILURE() << "nothing raised";
  } catch (const EExceptionSerializationNetDonnee& e) {
    // The cast lets GetResultat be called on an exception caught by const reference.
    const IPtr<IResultat> erreur = const_cast<EExceptionSerializationNetDonnee&>(e).GetResultat();
    ASSERT_TRUE(erreur);
    EXPECT_EQ(erreur->GetTexte(), u"Erreur de sérialisation NetDonnee Profs");
    ASSERT_EQ(erreur->NombreSousResultats(), 2);
    EXPECT_EQ(erreur->GetSousResultats()[0]->GetTexte(), u"entête illisible");
    EXPECT_EQ(erreur->GetSousResultats()[1]->GetTexte(), u"données illisibles");
  }
  EXPECT_EQ(FDonnee->Etapes.size(), 4u);

  // The data error stays set, so a single failing step is enough to raise. Reading has its own
  // exception class and its own message.
  FDonnee->ErreurEntete = nullptr;
  EXPECT_EQ(MessageLeve<EExceptionDeserializationNetDonnee>(
                [&] { FDonnee->Deserialiser(FFormateur, TFSTout::Classe()); }),
            u"Erreur de désérialisation NetDonnee Profs");
}

// In contrast with a returned error, an exception leaves Serialiser with its own type, and neither
// the data step nor the final one runs.
TEST_F(CustomNetDonnee, AStepThatRaisesStopsAtOnce) {
  FDonnee->LeverEntete = true;
  EXPECT_THROW(FDonnee->Serialiser(FFormateur, TFSTout::Classe()), std::runtime_error);
  EXPECT_EQ(FDonnee->Etapes, (std::vector<String>{u"avant"}));
}

// The item is told only when the value changes: setting true twice gives one activation, and
// setting false twice gives one deactivation.
TEST_F(CustomNetDonnee, PartialSendingTellsTheItemOncePerChange) {
  FDonnee->SetEnvoiPartiel(true);
  FDonnee->SetEnvoiPartiel(true);
  EXPECT_EQ(FDonnee->Activations, 1);
  EXPECT_TRUE(FDonnee->GetEnvoiPartiel());
  FDonnee->SetEnvoiPartiel(false);
  FDonnee->SetEnvoiPartiel(false);
  EXPECT_EQ(FDonnee->Desactivations, 1);
}

struct TAbonneSuppression {
  std::vector<TCustomNetDonnee*> Supprimees;
  void SurSuppression(TCustomNetDonnee* ADonnee) { Supprimees.push_back(ADonnee); }
};

TEST(CustomNetDonneeVie, SubscribersAreToldOfTheDestructionAndTheBaseInformationIsKept) {
  const IPtr<IInfosNetBase> infos = Creer<TInfosNetBaseEssai>();
  // Declared before the item because the item keeps their addresses for its destruction call; they
  // must outlive it.
  TAbonneSuppression abonne, autre;
  auto donnee = CreerPossede<TNetDonneeEssai>(infos.Get(), u"Profs");
  EXPECT_EQ(donnee->GetInfosNetBase(), infos.Get());
  EXPECT_TRUE(donnee->GetVersion().Numeros.empty());
  donnee->SetVersion({8, 0, 9, 0});
  EXPECT_EQ(donnee->GetVersion(), TypeVersion::Create({8, 0, 9, 0}));
  donnee->GetOnDelete()->AjouterAbonne(TOnDeleteCustomNetDonnee::De<&TAbonneSuppression::SurSuppression>(&abonne));
  donnee->GetOnDelete()->AjouterAbonne(TOnDeleteCustomNetDonnee::De<&TAbonneSuppression::SurSuppression>(&autre));
  // The address is noted before reset and afterwards only compared, never followed. Both
  // subscribers must have received this same pointer, once each.
  TCustomNetDonnee* adresse = donnee.get();
  donnee.reset();
  EXPECT_EQ(abonne.Supprimees, std::vector<TCustomNetDonnee*>{adresse});
  EXPECT_EQ(autre.Supprimees, std::vector<TCustomNetDonnee*>{adresse});
}

// ---- Converters ----

class TConvertisseurEssai : public TImplemente<TObjetInterfacable, IConvertisseurPostLecture> {
  QL_CLASSE(TConvertisseurEssai, TObjetInterfacable)

 public:
  // The journal is held by reference and belongs to the test, so it must still exist when the
  // conversions run.
  TConvertisseurEssai(std::vector<String>& AJournal, String ANom, bool ALever)
      : TImplemente(true), FJournal(AJournal), FNom(std::move(ANom)), FLever(ALever) {}
  IPtr<IErreur> ConvertirPostLecture() override {
    // Logged before the possible exception, so that a failing converter still shows in the order
    // of calls.
    FJournal.push_back(FNom);
    if (FLever) throw EArgumentException(u"conversion de " + FNom + u" impossible");
    return nullptr;
  }

 private:
  std::vector<String>& FJournal;
  String FNom;
  bool FLever;
};

TEST(DictionnaireConvertisseurs, PostReadConvertersRunInOrderAndARaisingOneBecomesAnError) {
  TDictionnaireConvertisseurs dictionnaire;
  // An empty dictionary gives a null result, which means that there is no error to report.
  EXPECT_FALSE(dictionnaire.TraiterPostLecture());

  std::vector<String> journal;
  // B is registered before A, so the expected journal {B, A} shows the order of registration
  // rather than that of the names. B raises and A still runs: the exception becomes the single
  // sub-result, with B's message as its text.
  dictionnaire.AjouterConvertisseur(u"B", Creer<TConvertisseurEssai>(journal, u"B", true));
  // An object that is no post-read converter is kept but never run.
  dictionnaire.AjouterConvertisseur(u"Autre", Creer<TErreur>(u"pas un convertisseur"));
  dictionnaire.AjouterConvertisseur(u"A", Creer<TConvertisseurEssai>(journal, u"A", false));
  const IPtr<IResultat> erreur = dictionnaire.TraiterPostLecture();
  EXPECT_EQ(journal, (std::vector<String>{u"B", u"A"}));
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->GetTexte(), String(39, u'-') + u"\r\nCONVERTISSEURS TraiterPostLecture");
  ASSERT_EQ(erreur->NombreSousResultats(), 1);
  EXPECT_EQ(erreur->GetSousResultats()[0]->GetTexte(), u"conversion de B impossible");
}

TEST(DictionnaireConvertisseurs, ASecondConverterUnderTheSameNameIsRefused) {
  TDictionnaireConvertisseurs dictionnaire;
  std::vector<String> journal;
  dictionnaire.AjouterConvertisseur(u"A", Creer<TConvertisseurEssai>(journal, u"A", false));
  // The refusal leaves the first converter in place. The second would log "A2", so a journal
  // holding just "A" shows that it was neither added nor swapped in.
  EXPECT_EQ(MessageLeve<EArgumentException>([&] {
              dictionnaire.AjouterConvertisseur(u"A", Creer<TConvertisseurEssai>(journal, u"A2", false));
            }),
            u"Convertisseur A déjà enregistré");
  EXPECT_FALSE(dictionnaire.TraiterPostLecture());
  EXPECT_EQ(journal, std::vector<String>{u"A"});
}

class TConvertisseurTableEssai : public TImplemente<TObjetInterfacable, IConvertisseurPostTable> {
  QL_CLASSE(TConvertisseurTableEssai, TObjetInterfacable)

 public:
  explicit TConvertisseurTableEssai(String AErreur) : TImplemente(true), FErreur(std::move(AErreur)) {}
  IPtr<IResultat> ConvertirPostTable(TClasse) override {
    // An empty text stands for a conversion without error and gives a null result.
    return FErreur.empty() ? nullptr : IPtr<IResultat>(Creer<TErreur>(FErreur));
  }

 private:
  String FErreur;
};

// Several converters may be registered for one class, unlike the named ones above. Of the three
// here, "x" and "y" fail and the one in the middle succeeds, so the result has 2 sub-results: a
// success adds none, and a failure does not stop the next converter. A class with no converter of
// its own gives null.
TEST(DictionnaireConvertisseurs, PostTableConvertersOfTheClassGatherTheirErrors) {
  TDictionnaireConvertisseurs dictionnaire;
  const TClasse classe = ClasseInfoDeclaree<TNetDonneeEssai>();
  EXPECT_FALSE(dictionnaire.TraiterPostTable(classe));
  dictionnaire.AjouterConvertisseurPostTable(classe, Creer<TConvertisseurTableEssai>(u"x"));
  dictionnaire.AjouterConvertisseurPostTable(classe, Creer<TConvertisseurTableEssai>(u""));
  dictionnaire.AjouterConvertisseurPostTable(classe, Creer<TConvertisseurTableEssai>(u"y"));
  const IPtr<IResultat> erreur = dictionnaire.TraiterPostTable(classe);
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->GetTexte(), u"Erreurs");
  EXPECT_EQ(erreur->NombreSousResultats(), 2);
  EXPECT_FALSE(dictionnaire.TraiterPostTable(ClasseInfoDeclaree<TConvertisseurEssai>()));
}

}  // namespace
}  // namespace ql::test_CustomNetDonnee
