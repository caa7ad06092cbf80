/*
 * Checks the results that report refused or partly failed table operations: their texts, whether
 * they count as errors or cancellations, the exception each one creates, and what is left after
 * binary writing and reading. Some tests look at single rules, while one table of classes drives
 * two tests that repeat the same checks on each row. Texts can depend on a library-wide debug
 * option, so the fixture saves it before a test and restores it afterwards, which leaves the tests
 * free to change it. The final test needs no fixture and sends typed exceptions through bytes.
 */
#include "data/resultats/NetResultat.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "data/netdonnees/CustomNetDonnee.h"
#include "framework/serialisation/CustomFormateur.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "tests/framework/serialisation/resultats/OctetsBinaires.h"

namespace ql::test_NetResultat {
namespace {

// A data item that only has a name.
class TNetDonneeNommee : public TCustomNetDonnee {
  QL_CLASSE(TNetDonneeNommee, TCustomNetDonnee)

 public:
  explicit TNetDonneeNommee(String ANom) : TCustomNetDonnee(nullptr, std::move(ANom)) {}

 protected:
  IPtr<IResultat> DeserialiserEntete(IFormatter&) override { return nullptr; }
  IPtr<IResultat> DeserialiserDonnees(IFormatter&) override { return nullptr; }
  IPtr<IResultat> SerialiserEntete(IFormatter&) override { return nullptr; }
  IPtr<IResultat> SerialiserDonnees(IFormatter&) override { return nullptr; }
};

class NetResultat : public ::testing::Test {
 protected:
  void SetUp() override { FDebug = OptionsLibrairies().debug; }
  void TearDown() override { OptionsLibrairies().debug = FDebug; }

  bool FDebug = false;
  // The results receive this item's raw address. As a fixture member it outlives the results that
  // a test body holds in local variables.
  TNetDonneeNommee FTable{u"Profs"};
};

TEST_F(NetResultat, TextsAndKindsWithAndWithoutIndex) {
  // Must be off here: with the option on, the rows that name an index would get the index and
  // table name added to their text.
  OptionsLibrairies().debug = false;
  struct TCas {
    IPtr<IResultat> Resultat;
    String Texte;
    bool Annulation;
  };
  // Naming an index makes the refusal a cancellation as well as an error and, with debug off,
  // leaves the text unchanged. Each creation or modification pair differs only in that argument.
  const TCas cas[] = {
      {CreerResultatRefus<TResultatBaseCreationImpossible>(&FTable), u"Cet article existe déjà", false},
      {CreerResultatRefus<TResultatBaseCreationImpossible>(&FTable, u"IndexNom"), u"Cet article existe déjà", true},
      {CreerResultatRefus<TResultatBaseModificationImpossible>(&FTable), u"Modification impossible", false},
      {CreerResultatRefus<TResultatBaseModificationImpossible>(&FTable, u"IndexNom"), u"Modification impossible",
       true},
      {CreerResultatRefus<TResultatBaseSuppressionImpossible>(&FTable), u"Suppression impossible", false},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(c.Resultat->GetTexte(), c.Texte);
    EXPECT_TRUE(c.Resultat->EstErreur());
    EXPECT_EQ(c.Resultat->EstAnnulation(), c.Annulation);
  }
}

TEST_F(NetResultat, DebugAddsIndexAndTableOrQuestionMarks) {
  OptionsLibrairies().debug = true;
  EXPECT_EQ(CreerResultatRefus<TResultatBaseCreationImpossible>(&FTable, u"IndexNom")->GetTexte(),
            u"Cet article existe déjà: IndexNom (Profs)");
  EXPECT_EQ(CreerResultatRefus<TResultatBaseModificationImpossible>(nullptr, u"IndexNom")->GetTexte(),
            u"Modification impossible: IndexNom (?\?\?)");
  // Without a description the fixed message stays alone.
  EXPECT_EQ(CreerResultatRefus<TResultatBaseCreationImpossible>(&FTable)->GetTexte(), u"Cet article existe déjà");
}

TEST_F(NetResultat, RaisedRefusalByIndexIsACancellation) {
  // The class of the exception follows the cancellation flag: the refusal with an index gives
  // EResultatAnnulation, the one without does not, and the dynamic_cast then answers null.
  const auto exception = CreerResultatRefus<TResultatBaseCreationImpossible>(&FTable, u"IndexNom")->CreerException();
  EXPECT_NE(dynamic_cast<EResultatAnnulation*>(exception.get()), nullptr);
  const auto sansIndex = CreerResultatRefus<TResultatBaseSuppressionImpossible>(&FTable)->CreerException();
  EXPECT_EQ(dynamic_cast<EResultatAnnulation*>(sansIndex.get()), nullptr);
  EXPECT_EQ(sansIndex->Message(), u"Suppression impossible");
}

TEST_F(NetResultat, DescriptionSurvivesSerialisationTableDoesNot) {
  // The result is made with a table and an index, so the null table found after reading is an
  // effect of the round trip and not of the starting object.
  IPtr<IBinaryFormatter> ecrivain = tests::Ecrivain();
  ecrivain->EcrireObjet(CreerResultatRefus<TResultatBaseModificationImpossible>(&FTable, u"IndexNom"),
                        TFSTout::Classe());
  const tests::TOctets octets = tests::Octets(ecrivain);
  IPtr<IBinaryFormatter> lecteur = tests::Lecteur(octets);
  IPtr<IInterface> objet = lecteur->LireObjet(TFSTout::Classe());
  // The reader must have consumed every byte, otherwise whatever followed this object in a stream
  // would be read from the wrong place.
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), static_cast<int64_t>(octets.size()));
  auto* lu = dynamic_cast<TResultatBaseModificationImpossible*>(objet.Get());
  // Stops the test if nothing or another class came back, before the pointer is used.
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->GetDescriptionIndex(), u"IndexNom");
  EXPECT_EQ(lu->GetNetXi(), nullptr);
  // The cancellation flag needs only the description: it is still true although the table is gone.
  EXPECT_TRUE(lu->EstAnnulation());
}

// One result class: how to make one, its message and its kind.
struct TClasseResultat {
  const char* Nom;
  // A factory and not a ready-made object, so each test works on a fresh result; one of them
  // changes the tolerance of the array results, which must not reach the other test.
  IPtr<IResultat> (*Fabriquer)();
  String Texte;
  bool Erreur;
  bool Annulation;
};

template <class T>
IPtr<IResultat> Fabriquer() {
  return Creer<T>();
}

// An array result with one failure recorded.
template <class T>
IPtr<IResultat> FabriquerAvecEchec() {
  // The concrete type is kept while the failure is added, and converts to the general interface on
  // return.
  IPtr<T> resultat = Creer<T>();
  resultat->AjouterEchec(3);
  return resultat;
}

// Error and cancellation are given separately because the rows use all four combinations:
// TResultatBaseDroitsInsuffisants is both, TResultatErreurFichierPhoto is neither.
#define QL_CLASSE_RESULTAT(T, ATexte, AErreur, AAnnulation) {#T, &Fabriquer<T>, ATexte, AErreur, AAnnulation}
// The flags are fixed for array results: with position 3 recorded as failed, each is expected to
// be an error and not a cancellation.
#define QL_CLASSE_TABLEAU(T, ATexte) {#T, &FabriquerAvecEchec<T>, ATexte, true, false}

// A class gets the checks of both table-driven tests by having a row here. Texts are compared
// exactly, punctuation and accents included.
const TClasseResultat kClassesResultats[] = {
    QL_CLASSE_RESULTAT(TResultatBaseArticleInexistant, u"Article Inexistant", true, false),
    QL_CLASSE_RESULTAT(TResultatBaseCreationImpossible, u"Cet article existe déjà", true, false),
    QL_CLASSE_RESULTAT(TResultatBaseModificationImpossible, u"Modification impossible", true, false),
    QL_CLASSE_RESULTAT(TResultatBaseSuppressionImpossible, u"Suppression impossible", true, false),
    QL_CLASSE_RESULTAT(TResultatBaseArticleParDefaut, u"Le traitement n'est pas autorisé sur un article par défaut",
                       true, false),
    QL_CLASSE_RESULTAT(TResultatBaseAnnulationTraitementAvecErreur,
                       u"Erreur sur traitement comptabilisée dans les Echecs", true, true),
    QL_CLASSE_RESULTAT(TResultatBaseAnnulationTraitementSansErreur,
                       u"Erreur sur traitement comptabilisée dans les Succes", false, true),
    QL_CLASSE_RESULTAT(TResultatBaseDroitsInsuffisants, u"Droits insuffisants", true, true),
    QL_CLASSE_RESULTAT(TResultatBaseSuppressionElementImpossible, u"Erreur(s) lors de la suppression d'un article",
                       true, false),
    QL_CLASSE_RESULTAT(TResultatBaseModificationElementImpossible, u"Modification impossible", true, false),
    QL_CLASSE_RESULTAT(TResultatBaseModificationElementParDefautImpossible, u"C'est un article par défaut !!", true,
                       false),
    QL_CLASSE_RESULTAT(TResultatModeleDocumentOriginalInexistant,
                       u"Le modèle de document original est introuvable sur le disque.", true, false),
    QL_CLASSE_RESULTAT(TResultatBaseLoginDejaUtilise, u"Cet identifiant est déjà utilisé !", true, false),
    QL_CLASSE_RESULTAT(TResultatErreurFichierPhoto, u"Erreur lors de la manipulation d'un fichier photo", false,
                       false),
    QL_CLASSE_RESULTAT(TResultatBaseClassePrevNonConcerne1ereChaire,
                       u"La classe n'est pas soumise à la pondération de 1ère chaire", false, true),
    QL_CLASSE_RESULTAT(TResultatBaseMefNonConcerne1ereChaire,
                       u"Le mef n'est pas soumis à la pondération de 1ère chaire", false, true),
    QL_CLASSE_RESULTAT(TResultatErreurModeleDocument, u"Erreur lors de la lecture du modèle de document", true, true),
    QL_CLASSE_TABLEAU(TResultatBaseSuppressionTableauPartielle,
                      u"Erreur(s) lors de la suppression d'un tableau d'articles"),
    QL_CLASSE_TABLEAU(TResultatBaseModificationTableauPartielle,
                      u"Erreur(s) lors de la modification d'un tableau d'articles"),
    QL_CLASSE_TABLEAU(TResultatBaseCreationTableauPartielle, u"Erreur(s) lors de la création d'un tableau d'articles"),
    QL_CLASSE_TABLEAU(TResultatBaseAJoutModifIndispoRencontreTableauPartielle,
                      u"Erreur lors de la modification des indisponibilités rencontres"),
    QL_CLASSE_TABLEAU(TResultatBaseCreationConseilsTableauPartielle,
                      u"Problème de construction de conseil pour classe"),
    QL_CLASSE_TABLEAU(TResultatBaseCreationTableauPartielleAPartirEleve,
                      u"Erreur à l'affectation des options des élèves"),
    QL_CLASSE_TABLEAU(TResultatBaseAjouterAuParticipantConseilTableauPartielle,
                      u"Erreur lors de l'ajout des indisponibilités participants conseil"),
    QL_CLASSE_TABLEAU(TResultatBaseEnleverAuParticipantConseilTableauPartielle,
                      u"Erreur lors de la suppression des indisponibilités participants conseil"),
};

#undef QL_CLASSE_RESULTAT
#undef QL_CLASSE_TABLEAU

TEST_F(NetResultat, EveryClassGivesItsMessageKindAndException) {
  // Debug is on, yet the bare texts are expected: the factories give no index description, so
  // there is nothing to add.
  OptionsLibrairies().debug = true;
  for (const TClasseResultat& c : kClassesResultats) {
    const IPtr<IResultat> resultat = c.Fabriquer();
    EXPECT_EQ(resultat->GetTexte(), c.Texte) << c.Nom;
    EXPECT_EQ(resultat->EstErreur(), c.Erreur) << c.Nom;
    EXPECT_EQ(resultat->EstAnnulation(), c.Annulation) << c.Nom;
    const std::unique_ptr<EResultat> exception = resultat->CreerException();
    // typeid on this reference gives the runtime class of the exception, not the type of the
    // pointer that owns it.
    const EResultat& levee = *exception;
    // Only the cancellation flag selects the class. TResultatErreurFichierPhoto, neither error nor
    // cancellation, still creates a plain EResultat, and
    // TResultatBaseAnnulationTraitementSansErreur creates an EResultatAnnulation without being an
    // error.
    EXPECT_EQ(typeid(levee), c.Annulation ? typeid(EResultatAnnulation) : typeid(EResultat)) << c.Nom;
    EXPECT_EQ(exception->Message(), c.Texte) << c.Nom;
  }
}

// Written and read back through the binary formatter: an object of the same
// class with the same message.
TEST_F(NetResultat, EveryClassComesBackWithItsClassAndMessage) {
  for (const TClasseResultat& c : kClassesResultats) {
    const IPtr<IResultat> origine = c.Fabriquer();
    // The array results are written without a table: no failure to name.
    IPtr<IEditionResultatOperationTableau> tableau;
    // Applies only to results that offer the array interface, and has to be done before the object
    // is written.
    if (Supports<IEditionResultatOperationTableau>(origine, tableau)) tableau->SetTolerance(true);
    IPtr<IBinaryFormatter> ecrivain = tests::Ecrivain();
    ecrivain->EcrireObjet(origine, TFSTout::Classe());
    const tests::TOctets octets = tests::Octets(ecrivain);
    IPtr<IBinaryFormatter> lecteur = tests::Lecteur(octets);
    IPtr<IInterface> objet = lecteur->LireObjet(TFSTout::Classe());
    EXPECT_EQ(lecteur->GetFlux()->GetPosition(), static_cast<int64_t>(octets.size())) << c.Nom;
    IPtr<IResultat> lu;
    // The reader answers a general interface, so the result interface is asked for separately. A
    // failure here ends the whole test, not just this row, because lu would be null below.
    ASSERT_TRUE(Supports<IResultat>(objet, lu)) << c.Nom;
    const IResultat& objetLu = *lu;
    const IResultat& objetOrigine = *origine;
    // Compares the runtime classes of the two objects; comparing texts alone would not be enough,
    // since several rows share a message, such as "Modification impossible".
    EXPECT_EQ(typeid(objetLu), typeid(objetOrigine)) << c.Nom;
    EXPECT_EQ(lu->GetTexte(), c.Texte) << c.Nom;
  }
}

TEST_F(NetResultat, MarkersRecogniseMissingArticlesAndRights) {
  IPtr<IBaseArticleInexistant> inexistant;
  EXPECT_TRUE(Supports<IBaseArticleInexistant>(Fabriquer<TResultatBaseArticleInexistant>(), inexistant));
  // Both classes are errors without cancellation in the table above, so the flags cannot tell them
  // apart; the marker interface does.
  EXPECT_FALSE(Supports<IBaseArticleInexistant>(Fabriquer<TResultatBaseArticleParDefaut>(), inexistant));
  IPtr<IResultatDroitsInsuffisant> droits;
  EXPECT_TRUE(Supports<IResultatDroitsInsuffisant>(Fabriquer<TResultatBaseDroitsInsuffisants>(), droits));
  // The same holds here: both classes are error and cancellation at once, and only the marker
  // singles out missing rights.
  EXPECT_FALSE(Supports<IResultatDroitsInsuffisant>(Fabriquer<TResultatBaseAnnulationTraitementAvecErreur>(), droits));
}

TEST_F(NetResultat, PartialResultsRecordTheFailedPosition) {
  struct TCas {
    IPtr<IResultatOperationTableau> Resultat;
    String Texte;
  };
  // The argument is the position that failed, not a number of failures: 4 must come back as the
  // single entry of the failure list.
  const TCas cas[] = {
      {CreerResultatSuppressionPartielle(4), u"Erreur(s) lors de la suppression d'un tableau d'articles"},
      {CreerResultatModificationPartielle(4), u"Erreur(s) lors de la modification d'un tableau d'articles"},
      {CreerResultatCreationPartielle(4), u"Erreur(s) lors de la création d'un tableau d'articles"},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(c.Resultat->GetTexte(), c.Texte);
    // The braces matter: {4} is a vector holding one element of value 4, whereas (4) would be four
    // zeros.
    EXPECT_EQ(c.Resultat->GetEchecs(), std::vector<uint32_t>{4});
    // Recording a failure at position 4 says nothing about the positions before it; they are not
    // counted as successes.
    EXPECT_EQ(c.Resultat->GetNbSucces(), 0);
    EXPECT_TRUE(c.Resultat->EstErreur());
  }
}

// What the serving side writes and the calling side raises again.
template <class E>
void VerifierExceptionTypee(const char* ANom) {
  // Message first, then title. The two texts differ, so an exchange between them on the way would
  // be caught.
  const E origine(u"Le nom est obligatoire", u"Création impossible");
  std::unique_ptr<Exception> lue = ExceptionDepuisOctets(ExceptionEnOctets(origine));
  // Leaves only this helper when nothing was rebuilt; the remaining classes are still checked.
  ASSERT_TRUE(lue) << ANom;
  try {
    LeverException(*lue);
  } catch (const E& e) {
    // The handler would also take a class derived from E, hence the check of the exact type.
    EXPECT_EQ(typeid(e), typeid(E)) << ANom;
    EXPECT_EQ(e.Message(), u"Le nom est obligatoire") << ANom;
    EXPECT_EQ(e.Titre(), u"Création impossible") << ANom;
  } catch (...) {
    ADD_FAILURE() << ANom << " raised as another class";
  }
}

// A separate suite name is needed because GoogleTest requires all tests of one suite to share the
// same fixture class, and NetResultat is already used with TEST_F.
TEST(NetResultatExceptions, TypedExceptionsCrossARemoteCall) {
  VerifierExceptionTypee<EExceptionValeurObligatoire>("EExceptionValeurObligatoire");
  VerifierExceptionTypee<EExceptionDoublon>("EExceptionDoublon");
  VerifierExceptionTypee<EErreurModificationImpossible>("EErreurModificationImpossible");
  VerifierExceptionTypee<EErreurCreationImpossible>("EErreurCreationImpossible");
  VerifierExceptionTypee<EErreurSuppressionImpossible>("EErreurSuppressionImpossible");
}

}  // namespace
}  // namespace ql::test_NetResultat
