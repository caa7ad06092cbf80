#include "platform/compression/CompressionZlib.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ql::test_CompressionZlib {
namespace {

using platform::TEtatInflation;

// Half random bytes, half repeated text: both kinds of deflate blocks.
std::vector<uint8_t> DonneesMelangees(size_t ATaille) {
  std::mt19937 alea(7);
  std::vector<uint8_t> donnees(ATaille);
  for (size_t i = 0; i < ATaille; ++i)
    donnees[i] = i < ATaille / 2 ? static_cast<uint8_t>(alea()) : static_cast<uint8_t>("archive "[i % 8]);
  return donnees;
}

// Compressed through small output buffers, input given in pieces.
std::vector<uint8_t> Deflater(const std::vector<uint8_t>& ADonnees) {
  platform::TDeflationBrute deflation;
  std::vector<uint8_t> sortie;
  uint8_t tampon[1000];
  bool termine = false;
  for (size_t debut = 0; debut <= ADonnees.size(); debut += 7000) {
    const bool finir = debut + 7000 > ADonnees.size();
    deflation.Fournir(ADonnees.data() + debut, std::min<size_t>(7000, ADonnees.size() - debut));
    size_t n = 0;
    do {
      n = deflation.Produire(tampon, sizeof tampon, finir, termine);
      sortie.insert(sortie.end(), tampon, tampon + n);
    } while (finir ? !termine : (deflation.EntreeRestante() > 0 || n == sizeof tampon));
  }
  EXPECT_TRUE(termine);
  return sortie;
}

// Inflates everything with the cap; the final state and the bytes.
TEtatInflation Inflater(const std::vector<uint8_t>& ACompresse, uint64_t ALimite, std::vector<uint8_t>& ASortie) {
  platform::TInflationBrute inflation(ALimite);
  inflation.Fournir(ACompresse.data(), ACompresse.size());
  uint8_t tampon[3000];
  for (;;) {
    size_t n = 0;
    const TEtatInflation etat = inflation.Produire(tampon, sizeof tampon, n);
    ASortie.insert(ASortie.end(), tampon, tampon + n);
    if (etat != TEtatInflation::Encore) return etat;
    if (n == 0 && inflation.EntreeRestante() == 0) return etat;
  }
}

TEST(CompressionZlib, RoundTripThroughSmallBuffers) {
  for (size_t taille : {size_t{0}, size_t{1}, size_t{65536}, size_t{300001}}) {
    const std::vector<uint8_t> donnees = DonneesMelangees(taille);
    const std::vector<uint8_t> compresse = Deflater(donnees);
    std::vector<uint8_t> relu;
    EXPECT_EQ(Inflater(compresse, taille, relu), TEtatInflation::Fin) << taille;
    EXPECT_EQ(relu, donnees) << taille;
  }
}

// Input and output larger than what zlib takes at once (4 GiB; a small
// slice here) handed over in one piece go through whole, not cut at a slice.
TEST(CompressionZlib, OnePieceLargerThanASliceGoesThroughWhole) {
  const std::vector<uint8_t> donnees = DonneesMelangees(300001);
  platform::TDeflationBrute deflation(-1, platform::TFormatFluxZlib::GZip, 8, 1000);
  std::vector<uint8_t> compresse(deflation.Borne(donnees.size()));
  deflation.Fournir(donnees.data(), donnees.size());
  EXPECT_EQ(deflation.EntreeRestante(), donnees.size());
  size_t produits = 0;
  bool termine = false;
  while (!termine && produits < compresse.size())
    produits += deflation.Produire(compresse.data() + produits, compresse.size() - produits, true, termine);
  ASSERT_TRUE(termine);
  EXPECT_EQ(deflation.EntreeRestante(), 0u);
  compresse.resize(produits);

  platform::TInflationBrute inflation(donnees.size(), platform::TFormatFluxZlib::GZip, 777);
  inflation.Fournir(compresse.data(), compresse.size());
  std::vector<uint8_t> relu(donnees.size());
  size_t lus = 0;
  TEtatInflation etat = TEtatInflation::Encore;
  while (etat == TEtatInflation::Encore) {
    size_t n = 0;
    etat = inflation.Produire(relu.data() + lus, relu.size() - lus, n);
    lus += n;
    if (n == 0 && etat == TEtatInflation::Encore && inflation.EntreeRestante() == 0) break;
  }
  EXPECT_EQ(etat, TEtatInflation::Fin);
  EXPECT_FALSE(inflation.OctetsApresFin());
  EXPECT_EQ(relu, donnees);
}

TEST(CompressionZlib, InflationStopsAtItsCapAndRefusesGarbage) {
  const std::vector<uint8_t> compresse = Deflater(DonneesMelangees(100000));
  std::vector<uint8_t> relu;
  EXPECT_EQ(Inflater(compresse, 99999, relu), TEtatInflation::LimiteDepassee);
  EXPECT_EQ(relu.size(), 99999u);
  // A stream that fits under a larger cap ends normally.
  relu.clear();
  EXPECT_EQ(Inflater(compresse, 1 << 20, relu), TEtatInflation::Fin);
  EXPECT_EQ(relu.size(), 100000u);

  relu.clear();
  EXPECT_EQ(Inflater({0xFF, 0xFF, 0xFF, 0xFF}, 100, relu), TEtatInflation::DonneesInvalides);
  // A truncated stream asks for more input and never ends.
  relu.clear();
  const std::vector<uint8_t> tronque(compresse.begin(), compresse.begin() + compresse.size() / 2);
  EXPECT_EQ(Inflater(tronque, 1 << 20, relu), TEtatInflation::Encore);
}

}  // namespace
}  // namespace ql::test_CompressionZlib
