#include "framework/invocation/serialiseurs/SerialisateurParametreRecord.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "framework/invocation/serialiseurs/SerialisateurParametreObject.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

// The test records hold texts: not standard layout, yet laid out by the
// compiler as offsetof reports.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ql::test_SerialisateurParametreRecord {
namespace {

using test::LireOctets;
using test::OctetsEcrits;
using test::TConteneurTenu;
using test::TObjetTestBase;

struct TFiche {
  int32_t N = 0;
  String Texte;
  TObject* Objet = nullptr;
};

class SerialisateurParametreRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    test::DeclarerObjetsTest();
    Ajouter(u"N", Creer<TSerialisateurParametreRaw>(4, 4));
    Ajouter(u"Texte", Creer<TSerialisateurParametreString>(true));
    Ajouter(u"Objet", Creer<TSerialisateurParametreObject>(TObjetTestBase::ClassInfo()));
    FRecord->CalculerDisposition();
  }
  void TearDown() override { EXPECT_EQ(TObjetTestBase::FVivants, 0); }

  void Ajouter(StringView ANom, const IPtr<ISerialisateurParametre>& ASerialisateur) {
    TInfoParametreServiceInvocable* champ = FRecord->GetChamp(FRecord->AjouterChamps(1));
    champ->Nom = String(ANom);
    champ->DefinirSerialisateur(ASerialisateur);
  }

  IPtr<TSerialisateurParametreRecord> FRecord = Creer<TSerialisateurParametreRecord>(true);
};

TEST_F(SerialisateurParametreRecord, LaysFieldsOutAsTheCompilerDoes) {
  EXPECT_EQ(FRecord->GetChamp(0)->Offset, static_cast<int32_t>(offsetof(TFiche, N)));
  EXPECT_EQ(FRecord->GetChamp(1)->Offset, static_cast<int32_t>(offsetof(TFiche, Texte)));
  EXPECT_EQ(FRecord->GetChamp(2)->Offset, static_cast<int32_t>(offsetof(TFiche, Objet)));
  EXPECT_EQ(FRecord->Taille(), static_cast<int32_t>(sizeof(TFiche)));
  EXPECT_EQ(FRecord->Alignement(), static_cast<int32_t>(alignof(TFiche)));
  EXPECT_TRUE(FRecord->EstGere());

  FRecord->SetEstCompacte(true);
  FRecord->CalculerDisposition();
  EXPECT_EQ(FRecord->GetChamp(1)->Offset, 4);
  EXPECT_EQ(FRecord->GetChamp(2)->Offset, 4 + static_cast<int32_t>(sizeof(String)));
  EXPECT_EQ(FRecord->Taille(), 12 + static_cast<int32_t>(sizeof(String)));
  EXPECT_EQ(FRecord->Alignement(), 1);
}

// Sizes add up past 32 bits: refused against the bound of a value read.
TEST(SerialisateurParametreRecordTaille, RecordLargerThanAValueMayBeIsRefused) {
  struct {
    int32_t NombreChamps;
    bool Refuse;
  } const cas[] = {{1, false}, {2, true}, {40, true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.NombreChamps);
    auto record = Creer<TSerialisateurParametreRecord>(true);
    record->AjouterChamps(c.NombreChamps);
    for (int32_t i = 0; i < c.NombreChamps; ++i)
      record->GetChamp(i)->DefinirSerialisateur(
          Creer<TSerialisateurParametreRaw>(static_cast<int32_t>(kTailleMaxValeurLue), 1));
    if (c.Refuse) {
      EXPECT_THROW(record->CalculerDisposition(), Exception);
    } else {
      record->CalculerDisposition();
      EXPECT_EQ(record->Taille(), kTailleMaxValeurLue);
    }
  }
}

TEST_F(SerialisateurParametreRecord, WritesAndReadsFieldByField) {
  TObjetTestBase* objet = Nouveau<TObjetTestBase>(false);
  objet->FValeur = 9;
  TFiche fiche{5, u"nom", objet};
  const std::vector<uint8_t> octets = OctetsEcrits(FRecord, &fiche);
  objet->Free();

  TConteneurTenu conteneur(FRecord, true);
  LireOctets(FRecord, conteneur.Get(), octets);
  const TFiche& lue = conteneur.Comme<TFiche>();
  EXPECT_EQ(lue.N, 5);
  EXPECT_EQ(lue.Texte, u"nom");
  ASSERT_NE(lue.Objet, nullptr);
  EXPECT_EQ(dynamic_cast<TObjetTestBase*>(lue.Objet)->FValeur, 9);
  // Released with the container, once.
}

TEST_F(SerialisateurParametreRecord, ReleasingTheContainerFreesAFieldObjectOnlyWhenAsked) {
  for (bool liberer : {true, false}) {
    TObject* objet = Nouveau<TObjetTestBase>(false);
    TFiche fiche{1, u"x", objet};
    TConteneurTenu conteneur(FRecord, liberer);
    FRecord->CopierValeur(&fiche, conteneur.Valeur(), false);
    conteneur.Liberer();
    EXPECT_EQ(TObjetTestBase::FVivants, liberer ? 0 : 1);
    if (!liberer) LibererObjetParametre(objet);
  }
}

TEST_F(SerialisateurParametreRecord, OwnFormKeepsTheFields) {
  IPtr<ISerialisateurParametre> copie = test::CopieParFlux(FRecord);
  ASSERT_TRUE(copie);
  EXPECT_EQ(copie->Taille(), FRecord->Taille());
  IPtr<ISerialisateurAvecSousParametres> avec;
  ASSERT_TRUE(Supports<ISerialisateurAvecSousParametres>(copie, avec));
  const auto champs = avec->GetSousParametres();
  ASSERT_EQ(champs.size(), 3u);
  EXPECT_EQ(champs[1]->Nom, u"Texte");
  EXPECT_EQ(champs[2]->Offset, static_cast<int32_t>(offsetof(TFiche, Objet)));
}

}  // namespace
}  // namespace ql::test_SerialisateurParametreRecord
