#include "data/bases/ChiffreurBase.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/bases/BaseXi.h"
#include "framework/chiffrement/ChiffreurAesGcm.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ChiffreurBase {
namespace {

class TBaseSansTable : public TBaseXi {
  QL_CLASSE(TBaseSansTable, TBaseXi)

 public:
  using TBaseXi::TBaseXi;

 protected:
  void CreerTables() override {}
};

TEST(ChiffreurBase, EachBaseEnciphersWithItsOwnKeysPerSensitivity) {
  const std::unique_ptr<TBaseSansTable> base = CreerBaseXi<TBaseSansTable>(0);
  const std::unique_ptr<TBaseSansTable> autre = CreerBaseXi<TBaseSansTable>(0);
  const TypeChaineChiffree normale = base->ChiffrerChaine(u"Poste « atelier »");
  const TypeChaineChiffreeSensible sensible = base->ChiffrerChaineSensible(u"1234");
  EXPECT_EQ(base->DechiffrerChaine(normale), u"Poste « atelier »");
  EXPECT_EQ(base->DechiffrerChaineSensible(sensible), u"1234");
  EXPECT_NE(base->GetChiffreur(SD_Normale).Get(), base->GetChiffreur(SD_Sensible).Get());
  EXPECT_EQ(base->GetChiffreur(SD_Normale).Get(), base->GetFournisseurChiffreurs().GetChiffreurNormal(true).Get());

  const std::vector<uint8_t> clair{1, 2, 3};
  const std::vector<uint8_t> chiffre = base->GetChiffreur(SD_Normale)->Chiffrer(clair);
  EXPECT_TRUE(base->GetChiffreur(SD_Normale)->EstChiffrementDe(clair, chiffre));
  std::vector<uint8_t> relu;
  EXPECT_FALSE(base->GetChiffreur(SD_Sensible)->EssayerDechiffrer(chiffre, relu));
  EXPECT_FALSE(autre->GetChiffreur(SD_Normale)->EssayerDechiffrer(chiffre, relu));
  EXPECT_EQ(MessageLeve([&] { autre->GetChiffreur(SD_Normale)->Dechiffrer(chiffre); }), u"Déchiffrement impossible");
  EXPECT_EQ(MessageLeve([&] { autre->GetChiffreur(SD_Normale)->VerifierChiffrementDe(clair, chiffre); }),
            u"Déchiffrement impossible");
}

// Answers a rotation as the test sets it and counts its ends.
class TGestionSecretEssai : public TImplemente<TObjetInterfacable, IGestionSecretChiffrementSymetrique> {
 public:
  TGestionSecretEssai() : TImplemente(true) {}
  bool RotationEnCours() override { return Rotation; }
  void TerminerRotation() override {
    ++Terminaisons;
    Rotation = false;
  }
  std::vector<uint8_t> BlocSecret(TDateTime, uint8_t, uint8_t) override { return {}; }
  std::vector<uint8_t> GetSecret() override { return {}; }
  TDateTime GetDateLimite() override { return 0; }
  bool Rotation = true;
  int Terminaisons = 0;
};

TEST(ChiffreurBase, TheBasesCipherForwardsTheRotationToItsSecretManager) {
  const std::unique_ptr<TBaseSansTable> base = CreerBaseXi<TBaseSansTable>(0);
  const IPtr<IChiffreurBase> chiffreur = base->GetChiffreurBase();
  ASSERT_TRUE(chiffreur);

  // Without manager: no rotation, and ending one does nothing.
  EXPECT_FALSE(chiffreur->GetGestionSecret());
  EXPECT_FALSE(chiffreur->RotationEnCours());
  chiffreur->TerminerRotation();

  const IPtr<TGestionSecretEssai> gestion = Creer<TGestionSecretEssai>();
  chiffreur->SetGestionSecret(gestion);
  EXPECT_EQ(chiffreur->GetGestionSecret().Get(), static_cast<IGestionSecretChiffrementSymetrique*>(gestion.Get()));
  EXPECT_TRUE(chiffreur->RotationEnCours());
  chiffreur->TerminerRotation();
  EXPECT_EQ(gestion->Terminaisons, 1);
  EXPECT_FALSE(chiffreur->RotationEnCours());

  // None forgets the manager.
  chiffreur->SetGestionSecret(nullptr);
  EXPECT_FALSE(chiffreur->GetGestionSecret());
  chiffreur->TerminerRotation();
  EXPECT_EQ(gestion->Terminaisons, 1);
}

}  // namespace
}  // namespace ql::test_ChiffreurBase
