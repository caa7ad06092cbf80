#include "data/NetResultat.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/CustomNetDonnee.h"
#include "framework/serialisation/CustomFormateur.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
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
  TNetDonneeNommee FTable{u"Profs"};
};

TEST_F(NetResultat, TextsAndKindsWithAndWithoutIndex) {
  OptionsLibrairies().debug = false;
  struct TCas {
    IPtr<IResultat> Resultat;
    String Texte;
    bool Annulation;
  };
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
  const auto exception = CreerResultatRefus<TResultatBaseCreationImpossible>(&FTable, u"IndexNom")->CreerException();
  EXPECT_NE(dynamic_cast<EResultatAnnulation*>(exception.get()), nullptr);
  const auto sansIndex = CreerResultatRefus<TResultatBaseSuppressionImpossible>(&FTable)->CreerException();
  EXPECT_EQ(dynamic_cast<EResultatAnnulation*>(sansIndex.get()), nullptr);
  EXPECT_EQ(sansIndex->Message(), u"Suppression impossible");
}

TEST_F(NetResultat, DescriptionSurvivesSerialisationTableDoesNot) {
  IPtr<IBinaryFormatter> ecrivain = tests::Ecrivain();
  ecrivain->EcrireObjet(CreerResultatRefus<TResultatBaseModificationImpossible>(&FTable, u"IndexNom"),
                        TFSTout::Classe());
  const tests::TOctets octets = tests::Octets(ecrivain);
  IPtr<IBinaryFormatter> lecteur = tests::Lecteur(octets);
  IPtr<IInterface> objet = lecteur->LireObjet(TFSTout::Classe());
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), static_cast<int64_t>(octets.size()));
  auto* lu = dynamic_cast<TResultatBaseModificationImpossible*>(objet.Get());
  ASSERT_NE(lu, nullptr);
  EXPECT_EQ(lu->GetDescriptionIndex(), u"IndexNom");
  EXPECT_EQ(lu->GetNetXi(), nullptr);
  EXPECT_TRUE(lu->EstAnnulation());
}

}  // namespace
}  // namespace ql::test_NetResultat
