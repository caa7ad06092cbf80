/*
 * Checks how a base enciphers strings and bytes, and where its ciphers come from. The first test
 * uses the ciphers two bases have without any secret manager. The other two hand the base's cipher
 * a fake manager whose rotation flag and ciphers the test sets directly. Test and cipher share
 * that manager by pointer, so a change made to it after SetGestionSecret shows in the next call.
 * In the manager's arrays, index 0 serves the normal sensitivity and index 1 the sensitive one.
 */
#include "data/bases/ChiffreurBase.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "data/bases/BaseXi.h"
#include "framework/chiffrement/ChiffreurAesGcm.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ChiffreurBase {
namespace {

// Concrete base whose table creation does nothing, as these tests use only its ciphers and their
// provider.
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
  // Compares cipher objects by address: the two sensitivities have distinct ones, and the base
  // hands out the very object its provider holds.
  EXPECT_NE(base->GetChiffreur(SD_Normale).Get(), base->GetChiffreur(SD_Sensible).Get());
  EXPECT_EQ(base->GetChiffreur(SD_Normale).Get(), base->GetFournisseurChiffreurs().GetChiffreurNormal(true).Get());

  const std::vector<uint8_t> clair{1, 2, 3};
  const std::vector<uint8_t> chiffre = base->GetChiffreur(SD_Normale)->Chiffrer(clair);
  EXPECT_TRUE(base->GetChiffreur(SD_Normale)->EstChiffrementDe(clair, chiffre));
  std::vector<uint8_t> relu;
  // The same bytes are refused by the other sensitivity of this base and by the same sensitivity
  // of the other base, although both bases were created with the same argument. EssayerDechiffrer
  // reports this by returning false, while Dechiffrer below raises an error.
  EXPECT_FALSE(base->GetChiffreur(SD_Sensible)->EssayerDechiffrer(chiffre, relu));
  EXPECT_FALSE(autre->GetChiffreur(SD_Normale)->EssayerDechiffrer(chiffre, relu));
  EXPECT_EQ(MessageLeve([&] { autre->GetChiffreur(SD_Normale)->Dechiffrer(chiffre); }), u"Déchiffrement impossible");
  // The clear bytes passed are the right ones, so the error comes from deciphering under a foreign
  // key and not from a failed comparison.
  EXPECT_EQ(MessageLeve([&] { autre->GetChiffreur(SD_Normale)->VerifierChiffrementDe(clair, chiffre); }),
            u"Déchiffrement impossible");
}

// Answers a rotation as the test sets it, counts its ends, and gives the
// ciphers the test sets.
class TGestionSecretEssai : public TImplemente<TObjetInterfacable, IGestionSecretChiffrementSymetrique> {
 public:
  TGestionSecretEssai() : TImplemente(true) {}
  std::vector<uint8_t> ConstruireBloc(TDateTime, TypeStrategieCertificatChiffrement, uint8_t) override { return {}; }
  std::vector<uint8_t> GetEmpreinte() override { return {}; }
  // AIndice must be 0 or 1, as the array access does not check it. An empty pointer is a valid
  // answer and means that there is no such cipher.
  IPtr<IChiffreur> GetChiffreurStocke(int32_t AIndice) override { return Stockes[static_cast<size_t>(AIndice)]; }
  IPtr<IChiffreur> GetChiffreurCourant(int32_t AIndice) override { return Courants[static_cast<size_t>(AIndice)]; }
  bool RotationEnCours() override { return Rotation; }
  void TerminerRotation() override {
    // Clearing the flag as well as counting lets the test see the end of the rotation through the
    // base's cipher.
    ++Terminaisons;
    Rotation = false;
  }
  void GetBlocs(std::vector<uint8_t>&, std::vector<uint8_t>&, std::vector<uint8_t>&, std::vector<uint8_t>&) override {}
  bool CertificatAChanger(TypeStrategieCertificatChiffrement) override { return false; }
  void RecrireBloc(TStream&, TStream&, TypeStrategieCertificatChiffrement, TDateTime) override {}
  bool MettreAJourBloc(TStream&, TypeStrategieCertificatChiffrement, TDateTime, bool, bool) override { return false; }
  // Starts at true because a cipher without manager answers false: a true answer can then only
  // come from here.
  bool Rotation = true;
  int Terminaisons = 0;
  std::array<IPtr<IChiffreur>, 2> Stockes;
  std::array<IPtr<IChiffreur>, 2> Courants;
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
  // The cast gives both sides the same interface pointer type, since the interface part may lie at
  // another address than the object itself.
  EXPECT_EQ(chiffreur->GetGestionSecret().Get(), static_cast<IGestionSecretChiffrementSymetrique*>(gestion.Get()));
  EXPECT_TRUE(chiffreur->RotationEnCours());
  chiffreur->TerminerRotation();
  EXPECT_EQ(gestion->Terminaisons, 1);
  EXPECT_FALSE(chiffreur->RotationEnCours());

  // None forgets the manager.
  chiffreur->SetGestionSecret(nullptr);
  EXPECT_FALSE(chiffreur->GetGestionSecret());
  // The test still holds the manager, so an unchanged count proves that the call no longer reaches
  // it.
  chiffreur->TerminerRotation();
  EXPECT_EQ(gestion->Terminaisons, 1);
}

// A manager with keys gives the base its ciphers (the stored ones to read
// while they exist); one without keys leaves the in-memory ones.
TEST(ChiffreurBase, TheManagersKeysReplaceTheInMemoryCiphers) {
  const std::unique_ptr<TBaseSansTable> base = CreerBaseXi<TBaseSansTable>(0);
  const IPtr<IChiffreurBase> chiffreur = base->GetChiffreurBase();
  IFournisseurChiffreurs& fournisseur = base->GetFournisseurChiffreurs();
  // Kept as the reference for what the provider gives before any manager is set.
  const IPtr<IChiffreur> enMemoire = fournisseur.GetChiffreurSensible(false);
  const IPtr<TGestionSecretEssai> gestion = Creer<TGestionSecretEssai>();
  chiffreur->SetGestionSecret(gestion);
  // The manager is set but its arrays are still empty, so the provider falls back on the cipher it
  // gave before.
  EXPECT_EQ(fournisseur.GetChiffreurSensible(true).Get(), enMemoire.Get());

  gestion->Courants = {Creer<TChiffreurAesGcm>(), Creer<TChiffreurAesGcm>()};
  // Only index 0 has a stored cipher. Asked with true, the provider therefore gives Stockes[0] for
  // the normal sensitivity, but Courants[1] for the sensitive one, whose stored entry is null.
  gestion->Stockes = {Creer<TChiffreurAesGcm>(), nullptr};
  EXPECT_EQ(fournisseur.GetChiffreurNormal(true).Get(), gestion->Stockes[0].Get());
  EXPECT_EQ(fournisseur.GetChiffreurNormal(false).Get(), gestion->Courants[0].Get());
  EXPECT_EQ(fournisseur.GetChiffreurSensible(true).Get(), gestion->Courants[1].Get());
  const std::vector<uint8_t> clair{4, 5, 6};
  // Enciphering through the base's cipher with index 1 uses the current cipher, so Courants[1]
  // alone can read the result. The next check goes the other way: bytes made by the stored cipher
  // of index 0 are read through the base's cipher.
  EXPECT_EQ(gestion->Courants[1]->Dechiffrer(chiffreur->Chiffrer(clair, 1)), clair);
  EXPECT_EQ(chiffreur->Dechiffrer(gestion->Stockes[0]->Chiffrer(clair), kDechiffrerStockeDabord, 0), clair);
}

}  // namespace
}  // namespace ql::test_ChiffreurBase
