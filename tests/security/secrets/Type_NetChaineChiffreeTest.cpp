/*
 * Checks how enciphered texts read from storage become usable values: whether their bytes are
 * copied or enciphered again, and with which cipher. Each test base holds current keys, stored
 * keys and a rotation flag; the conversion picks its path from these and from the sensitivity the
 * text was stored under. Empty values skip that path, and an option of the library makes the
 * reader reject bytes its cipher cannot read. The fixture at the end switches that option on and
 * must put it back, since it is shared by the whole process.
 */
#include "security/secrets/Type_NetChaineChiffree.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/base/Exception.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/Chaine.h"
#include "tests/security/ChiffreurBaseDeTest.h"

namespace ql::test_Type_NetChaineChiffree {
namespace {

// Enciphered under the slots of AAvant (0x11 normal, 0x22 sensitive), read
// by a base whose current keys are 0x33 and 0x44, rotating or not: the text
// comes back under the current cipher of the slot read, or the bytes are
// copied when nothing asks for a change.
TEST(TypeNetChaineChiffree, ReadingReEnciphersOnlyDuringARotationOrARaisedSensitivity) {
  // Sensible chooses the type read, Avant the slot the text was written under, and Copie says
  // whether the very same bytes must come back.
  struct TCas {
    const char* Nom;
    bool Rotation;
    bool Sensible;
    TypeSensibiliteDonnees Avant;
    bool Copie;
  };
  const TCas cas[] = {
      {"normal, keys kept", false, false, SD_Normale, true},
      {"normal, keys rotating", true, false, SD_Normale, false},
      {"sensitive, keys kept", false, true, SD_Sensible, true},
      {"sensitive, keys rotating", true, true, SD_Sensible, false},
      {"sensitive stored as normal, keys kept", false, true, SD_Normale, false},
      {"sensitive stored as normal, keys rotating", true, true, SD_Normale, false},
  };
  for (const TCas& c : cas) {
    test::TChiffreurBaseDeTest avant(0x11, 0x22);
    // Takes the cipher straight from its slot, so that a text meant to be sensitive can also be
    // prepared under the normal key.
    const IPtr<IChiffreur> chiffreurAvant = avant.Secret->Courants[c.Avant == SD_Normale ? kIndiceChiffreurNormal
                                                                                           : kIndiceChiffreurSensible];
    const std::vector<uint8_t> stocke = ChiffrerTexte(u"Poste « atelier »", *chiffreurAvant);

    test::TChiffreurBaseDeTest base(0x33, 0x44);
    if (c.Rotation) {
      // The base now reads with the old keys, 0x11 and 0x22, and writes with its own, 0x33 and
      // 0x44.
      base.Secret->Stockes = avant.Secret->Courants;
      base.Secret->Rotation = true;
    } else {
      // Without rotation the base's current keys are those the values were
      // written with.
      base.Secret->Courants = avant.Secret->Courants;
    }
    std::vector<uint8_t> lu;
    IPtr<IChiffreur> courant;
    if (c.Sensible) {
      // Only the sensitive type is told how the text was stored. With keys kept and Avant normal,
      // the text goes from the 0x11 key to the 0x22 key although no rotation is running.
      lu = TypeNetChaineChiffreeSensible{stocke}.EnChaineChiffreeSensible(base.Base(), c.Avant).ValeurChiffree();
      courant = base.Secret->Courants[kIndiceChiffreurSensible];
    } else {
      lu = TypeNetChaineChiffree{stocke}.EnChaineChiffree(base.Base()).ValeurChiffree();
      courant = base.Secret->Courants[kIndiceChiffreurNormal];
    }
    // Both halves are needed: the first line shows whether the bytes changed, the second that the
    // current cipher of the slot gives the accented text back either way.
    EXPECT_EQ(lu == stocke, c.Copie) << c.Nom;
    EXPECT_EQ(DechiffrerTexte(lu, *courant), u"Poste « atelier »") << c.Nom;
  }
}

// A rotation is on, and the second value is also raised from normal to sensitive, yet an empty
// value must stay empty instead of being deciphered or becoming the cipher text of an empty
// string.
TEST(TypeNetChaineChiffree, EmptyValuesStayEmptyAndWritingCopiesTheBytes) {
  test::TChiffreurBaseDeTest base;
  base.Secret->Stockes = base.Secret->Courants;
  base.Secret->Rotation = true;
  EXPECT_TRUE(TypeNetChaineChiffree{}.EnChaineChiffree(base.Base()).IsEmpty());
  EXPECT_TRUE(TypeNetChaineChiffreeSensible{}.EnChaineChiffreeSensible(base.Base(), SD_Normale).IsEmpty());
  const TypeChaineChiffreeSensible valeur = ChiffrerChaineSensible(u"4821", base.Fournisseur());
  EXPECT_EQ(TypeNetChaineChiffreeSensible::DepuisChaineChiffree(valeur).FValeurChiffree, valeur.ValeurChiffree());
  const TypeChaineChiffree normale = ChiffrerChaine(u"4821", base.Fournisseur());
  EXPECT_EQ(TypeNetChaineChiffree::DepuisChaineChiffree(normale).FValeurChiffree, normale.ValeurChiffree());
}

class TypeNetChaineChiffreeVerifiee : public ::testing::Test {
 protected:
  void SetUp() override { OptionsLibrairies().netbase.VerifierDechiffrementALaLecture = true; }
  void TearDown() override { OptionsLibrairies().netbase.VerifierDechiffrementALaLecture = FAvant; }

 private:
  // Initialised when the fixture is constructed, which GoogleTest does anew for each test before
  // SetUp, so it holds the value from before the change and TearDown can restore it.
  const bool FAvant = OptionsLibrairies().netbase.VerifierDechiffrementALaLecture;
};

TEST_F(TypeNetChaineChiffreeVerifiee, AValueTheCurrentCipherCannotReadIsRefusedWhenReadsAreChecked) {
  test::TChiffreurBaseDeTest autre(0x55, 0x66);
  test::TChiffreurBaseDeTest base;
  // Enciphered with a key the reading base does not have. There is no rotation and the sensitivity
  // matches, so nothing else asks for the bytes to be deciphered; the check alone makes this
  // raise.
  const std::vector<uint8_t> etranger = ChiffrerChaineSensible(u"4821", autre.Fournisseur()).ValeurChiffree();
  EXPECT_THROW(static_cast<void>(TypeNetChaineChiffreeSensible{etranger}.EnChaineChiffreeSensible(base.Base(),
                                                                                                  SD_Sensible)),
               Exception);
  const std::vector<uint8_t> etrangerNormal = ChiffrerChaine(u"4821", autre.Fournisseur()).ValeurChiffree();
  EXPECT_THROW(static_cast<void>(TypeNetChaineChiffree{etrangerNormal}.EnChaineChiffree(base.Base())), Exception);
  // The counterpart: a readable value passes the check and still comes back with its bytes
  // unchanged.
  const std::vector<uint8_t> bon = ChiffrerChaineSensible(u"4821", base.Fournisseur()).ValeurChiffree();
  EXPECT_EQ(TypeNetChaineChiffreeSensible{bon}.EnChaineChiffreeSensible(base.Base(), SD_Sensible).ValeurChiffree(),
            bon);
}

}  // namespace
}  // namespace ql::test_Type_NetChaineChiffree
