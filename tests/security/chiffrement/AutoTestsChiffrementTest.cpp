/*
 * Exercises the self-test of the symmetric ciphers and the process-wide mark it leaves. When a
 * check fails the mark is set, and from then on a cipher created without an IV is of the Capi
 * class instead of the Cng one. A fake cipher with a selectable fault makes the checks fail one
 * way at a time.
 */
#include "security/chiffrement/AutoTestsChiffrement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "security/chiffrement/Chiffreur.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_AutoTestsChiffrement {
namespace {

// Puts the process-wide mark back.
struct TMarqueRetablie {
  // Being a destructor, it also runs when a test is left early, so a mark set by one test does not
  // change the ciphers of the next.
  ~TMarqueRetablie() { DefinirChiffrementCngNonFiable(false); }
};

// A stand-in of the newer path: encrypts by a fault of its kind.
enum class TypeDefaut { Aucun, NeDechiffrePas, VarieDUnAppelALAutre, Leve };

// XOR with 0x5A undoes itself (0x01 gives 0x5B, then 0x01 again), so without a fault the round
// trip holds.
class TChiffreurDefaillant : public TChiffreur {
 public:
  explicit TChiffreurDefaillant(TypeDefaut ADefaut) : FDefaut(ADefaut) {}

  std::vector<uint8_t> ChiffrerTampon(const void* ATampon, int32_t ALongueur) override {
    if (FDefaut == TypeDefaut::Leve) LeverEchecChiffrement();
    std::vector<uint8_t> chiffre(static_cast<const uint8_t*>(ATampon), static_cast<const uint8_t*>(ATampon) + ALongueur);
    for (uint8_t& octet : chiffre) octet ^= 0x5A;
    // The added byte is 0 on the first call and 1 on the second, so equal inputs give different
    // outputs.
    if (FDefaut == TypeDefaut::VarieDUnAppelALAutre) chiffre.push_back(FAppels++);
    return chiffre;
  }
  bool PermetDechiffrement() override { return true; }
  bool EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur, std::vector<uint8_t>& AClair) override {
    AClair.assign(static_cast<const uint8_t*>(ATampon), static_cast<const uint8_t*>(ATampon) + ALongueur);
    // Removing the added byte keeps the round trip right, which leaves the varying output as the
    // sole fault.
    if (FDefaut == TypeDefaut::VarieDUnAppelALAutre) AClair.pop_back();
    // XOR with 0x00 hands the enciphered bytes back unchanged while the call still reports
    // success, so the fault shows only by comparing contents.
    for (uint8_t& octet : AClair) octet ^= FDefaut == TypeDefaut::NeDechiffrePas ? 0x00 : 0x5A;
    return true;
  }

 private:
  TypeDefaut FDefaut;
  uint8_t FAppels = 0;
};

TEST(AutoTestsChiffrement, TheNewerPathPassesAndStaysReliable) {
  const TMarqueRetablie retablie;
  AutoTestChiffrementCng();
  EXPECT_FALSE(ChiffrementCngNonFiable());
  EXPECT_NE(dynamic_cast<TChiffreurSymetriqueCng*>(CreerChiffreurSymetrique(kAlgorithmeAesCbc, std::vector<uint8_t>(32)).Get()),
            nullptr);
}

TEST(AutoTestsChiffrement, AFailedCheckMarksTheNewerPathAndCiphersWithoutIvTakeTheOlderOne) {
  struct TCas {
    TypeDefaut Defaut;
    bool NonFiable;
  };
  for (const TCas c : {TCas{TypeDefaut::Aucun, false}, TCas{TypeDefaut::NeDechiffrePas, true},
                       TCas{TypeDefaut::VarieDUnAppelALAutre, true}}) {
    SCOPED_TRACE(static_cast<int>(c.Defaut));
    const TMarqueRetablie retablie;
    const IPtr<TChiffreurDefaillant> chiffreur = Creer<TChiffreurDefaillant>(c.Defaut);
    // A failed check raises nothing here; the mark is its visible result.
    AutoTestChiffreurSymetrique(*chiffreur);
    EXPECT_EQ(ChiffrementCngNonFiable(), c.NonFiable);
    const IPtr<IChiffreur> sansIv = CreerChiffreurSymetrique(kAlgorithmeAesCbc, std::vector<uint8_t>(32));
    EXPECT_EQ(dynamic_cast<TChiffreurSymetriqueCapi*>(sansIv.Get()) != nullptr, c.NonFiable);
  }
}

TEST(AutoTestsChiffrement, AnExceptionWhileEncryptingIsNotCaught) {
  const TMarqueRetablie retablie;
  const IPtr<TChiffreurDefaillant> chiffreur = Creer<TChiffreurDefaillant>(TypeDefaut::Leve);
  EXPECT_EQ(MessageLeve<EExceptionChiffrement>([&] { AutoTestChiffreurSymetrique(*chiffreur); }),
            u"Échec de l'opération de chiffrement");
  // The exception leaves the self-test before the mark is set, so the newer path still counts as
  // reliable.
  EXPECT_FALSE(ChiffrementCngNonFiable());
}

}  // namespace
}  // namespace ql::test_AutoTestsChiffrement
