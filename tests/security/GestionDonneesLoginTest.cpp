/*
 * Turns login request records into opaque byte blocks and back, and pins which blocks the reader
 * must refuse. The store under test and the tests share one manual clock, so a block can be made
 * at one instant and read at a later one without waiting. Output records are filled before the
 * reads that may refuse, which shows that a refusal empties them rather than leaving them alone.
 */
#include "security/GestionDonneesLogin.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/commun/HorlogeManuelle.h"

namespace ql::test_GestionDonneesLogin {
namespace {

// Every field set, the enumerations at the low or high end of their range.
TypeDonneesClientLogin Requete(bool AHaut) {
  TypeDonneesClientLogin d;
  d.NomCanal = AHaut ? u"canal « élève » 4020" : u"";
  d.IdPasserelle = QL_GUID("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
  d.IdSource = AHaut ? QL_GUID("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}") : TGUID{};
  d.GenreClient = AHaut ? KAP_ClientEchangeData : KAP_Monoposte;
  d.GenreProduit = AHaut ? PQL_KX : PQL_NONASSIGNE;
  d.GenreClientMetier = AHaut ? GCM_VIESCOLAIRE : GCM_ZTB;
  d.GUIDService = u"{0A1B2C3D-0000-4000-8000-000000000001}";
  d.ModeDeLogin = AHaut ? ML_VieScolaire : ML_ModeAdministratif;
  d.MethodeDeLogin = AHaut ? ML_ServiceAuto : ML_Standard;
  d.GenreBaseDemandee = AHaut ? GBD_BaseSnapshot : GBD_Nul;
  d.IdentifiantBase = AHaut ? u"2025-2026" : u"";
  d.GenreUtilisateur = AHaut ? 255 : 0;
  // With the top bit set, this value and 0x80000000 below exceed the signed 32-bit maximum, so
  // they come back equal only if all 32 bits are kept as unsigned.
  d.IdentUtilisateur = AHaut ? 0xFFFFFFFF : 0;
  d.IdentUtilisateurAnneePublication = 7;
  d.IdentServeurDonnees = AHaut ? 0x80000000 : 1;
  // Four different bytes: a writer and a reader that disagree on byte order would give 0x04030201.
  d.IdChiffreurDefiAuth = 0x01020304;
  d.Authentifie = AHaut;
  return d;
}

class GestionDonneesLogin : public ::testing::Test {
 protected:
  // Must stay declared before Gestion, whose initialiser uses it: members are initialised in
  // declaration order.
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
  IPtr<IGestionDonneesLogin> Gestion = Creer<TGestionDonneesLogin>(Horloge);
};

TEST_F(GestionDonneesLogin, EveryFieldRoundTripsWithEnumerationsAtBothEnds) {
  for (bool haut : {false, true}) {
    const TypeDonneesClientLogin requete = Requete(haut);
    TypeDonneesClientLogin lue;
    ASSERT_TRUE(Gestion->LireDonneesOpaques(Gestion->CreerDonneesOpaques(requete), lue)) << haut;
    EXPECT_EQ(lue, requete) << haut;
  }
}

TEST_F(GestionDonneesLogin, TwoBlocksOfTheSameRequestDiffer) {
  const TypeDonneesClientLogin requete = Requete(true);
  // The test does not move the clock between the two calls, so equal requests made at the same
  // instant must still give different bytes.
  EXPECT_NE(Gestion->CreerDonneesOpaques(requete), Gestion->CreerDonneesOpaques(requete));
}

TEST_F(GestionDonneesLogin, ABlockIsAcceptedUpToThirtySecondsAfterItWasMade) {
  const struct {
    int64_t Apres;
    // The limit is inclusive and counted in milliseconds: 30000 passes, 30001 does not.
    bool Accepte;
  } cas[] = {{0, true}, {29000, true}, {30000, true}, {30001, false}, {31000, false}};
  for (const auto& c : cas) {
    // The clock is never set back, so each case counts from where the last one left it: if the
    // first starts at 0, the third makes its block at 29000 and reads it at 59000.
    const int64_t depart = Horloge->Maintenant;
    const std::vector<uint8_t> bloc = Gestion->CreerDonneesOpaques(Requete(true));
    Horloge->Maintenant = depart + c.Apres;
    TypeDonneesClientLogin lue = Requete(false);
    EXPECT_EQ(Gestion->LireDonneesOpaques(bloc, lue), c.Accepte) << c.Apres;
    EXPECT_EQ(lue, c.Accepte ? Requete(true) : TypeDonneesClientLogin{}) << c.Apres;
  }
}

// The tag is checked before anything is read: any change of a byte, any cut,
// an empty array and another store's block are refused with the record
// emptied.
TEST_F(GestionDonneesLogin, AnAlteredCutOrForeignBlockIsRefusedWithTheRecordEmptied) {
  const std::vector<uint8_t> bloc = Gestion->CreerDonneesOpaques(Requete(true));
  const auto refuse = [&](const std::vector<uint8_t>& AOctets) {
    // Starts full, so that equality with a default record proves the refusal emptied it.
    TypeDonneesClientLogin lue = Requete(true);
    const bool accepte = Gestion->LireDonneesOpaques(AOctets, lue);
    return !accepte && lue == TypeDonneesClientLogin{};
  };
  for (size_t i = 0; i < bloc.size(); ++i) {
    // No mask is zero, so each one really changes the byte: 0x41 becomes 0x40, 0xC1 and 0xBE.
    for (uint8_t masque : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
      std::vector<uint8_t> altere = bloc;
      altere[i] ^= masque;
      EXPECT_TRUE(refuse(altere)) << "byte " << i << " mask " << int{masque};
    }
  }
  // Stops one byte short of the full length, since the whole block would be accepted.
  for (size_t taille = 0; taille < bloc.size(); ++taille)
    EXPECT_TRUE(refuse(std::vector<uint8_t>(bloc.begin(), bloc.begin() + static_cast<ptrdiff_t>(taille)))) << taille;
  std::vector<uint8_t> allonge = bloc;
  allonge.push_back(0);
  EXPECT_TRUE(refuse(allonge));
  EXPECT_TRUE(refuse({}));

  // Shares the clock with the first store, so its block is refused for its origin and not for its
  // age.
  const IPtr<IGestionDonneesLogin> autre = Creer<TGestionDonneesLogin>(Horloge);
  EXPECT_TRUE(refuse(autre->CreerDonneesOpaques(Requete(true))));
  TypeDonneesClientLogin lue;
  EXPECT_TRUE(Gestion->LireDonneesOpaques(bloc, lue));  // the original still reads
}

}  // namespace
}  // namespace ql::test_GestionDonneesLogin
