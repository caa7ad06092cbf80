/*
 * Checks how a delegation description and its list of configurations are written to the binary
 * format and read back, and which texts stand for each protocol. A small CAS descendant supplies
 * the object under test. The tests either compare the written bytes with a hand-built layout, or
 * send the object through AllerRetour and compare what its interface returns. The last one damages
 * a valid stream to see the reader refuse it.
 */
#include "framework/authentification/Type_DelegationAuthentification.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "framework/authentification/I_FramesDelegationAuthentification.h"
#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/CustomFormateur.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql::test_Type_DelegationAuthentification {
namespace {

// A protocol's description as its descendant makes it: protocol and
// several-configurations flag set by the descendant.
class TDelegationCasEssai : public TDelegationAuthentificationAS {
  QL_CLASSE(TDelegationCasEssai, TDelegationAuthentificationAS)

 public:
  // Gives an empty description for Deserialiser to fill, as the refused-count test does.
  explicit TDelegationCasEssai(bool ALiberer) : TDelegationAuthentificationAS(ALiberer) {}
  TDelegationCasEssai(TypeModesDeLogin AModes, const TypeOrdinauxEspaces& AEspaces,
                      std::vector<IPtr<IParametresASDelegation>> AParametres)
      : TDelegationAuthentificationAS(AModes, AEspaces, false, std::move(AParametres)) {
    // The base constructor receives no protocol, so it is set here. The layout test finds it as
    // the first byte written, and GetParametrable returns true after reading.
    SetProtocole(daCAS, true);
  }
};

// The constructor of this constant runs during static initialisation, so the class is declared
// before a test starts. AllerRetour depends on it, since it writes the object under its metadata
// name and builds it again from that name.
struct TDeclarationsDelegationEssai {
  TDeclarationsDelegationEssai() { QL_DECLARER_META_INFO_CLASSE(TDelegationCasEssai); }
} const DeclarationsDelegationEssai;

// The console's frames implement these; only the contracts are shared.
static_assert(std::is_abstract_v<IFrameASParametresDelegation>);
static_assert(std::is_abstract_v<IGestionFrameConfigClientCas>);

IPtr<IBinaryFormatter> EcrivainDelegation() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }

// The cast is unchecked: pass only a formatter made by EcrivainDelegation. The readers in these
// tests hold a TBytesStream, for which it would be invalid.
std::vector<uint8_t> OctetsEcrits(const IPtr<IBinaryFormatter>& AEcrivain) {
  return static_cast<TMemoryStream*>(AEcrivain->GetFlux())->Bytes();
}

// Writes the object with its metadata name and reads it back, checking that
// every byte was read.
template <class I>
IPtr<I> AllerRetour(const IPtr<IInterface>& AObjet) {
  auto ecrivain = EcrivainDelegation();
  ecrivain->EcrireObjet(AObjet, TFSTout::Classe());
  auto lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(OctetsEcrits(ecrivain)), true);
  IPtr<I> lu = Interroger<I>(lecteur->LireObjet(TFSTout::Classe()));
  // A reader that stopped early could still return correct fields; comparing the position with the
  // size shows bytes left over.
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), lecteur->GetFlux()->GetSize());
  return lu;
}

TEST(DelegationAuthentification, LibellesEtNomsDesProtocoles) {
  struct TCas {
    TypeDelegationAuthentification Protocole;
    const char16_t* Libelle;
    const char16_t* Nom;
  };
  const TCas cas[] = {
      {daAucune, u"", u"daAucune"},         {daCAS, u"CAS", u"daCAS"},
      {daWsFed, u"Ws-Federation", u"daWsFed"}, {daEduConnect, u"EduConnect", u"daEduConnect"},
      {daSAML, u"SAML2", u"daSAML"},
  };
  for (const TCas& c : cas) {
    EXPECT_EQ(LibelleProtocole(c.Protocole), c.Libelle) << int(c.Protocole);
    EXPECT_EQ(NomTypeDelegation(c.Protocole), c.Nom) << int(c.Protocole);
  }
  // A value beyond the enumerators must give two empty texts. This differs from daAucune, whose
  // label is empty but whose type name is not.
  const auto horsEnumeration = static_cast<TypeDelegationAuthentification>(5);
  EXPECT_EQ(LibelleProtocole(horsEnumeration), u"");
  EXPECT_EQ(NomTypeDelegation(horsEnumeration), u"");
}

TEST(DelegationAuthentification, SansConfigurationEcritUnNombreNulEtRelitUnTableauVide) {
  TypeOrdinauxEspaces espaces;
  // 0 and 255 are the ends of the range: bit 0 of the first byte and bit 7 of the thirty-second.
  espaces.Inclure(0);
  espaces.Inclure(255);
  const auto description = Creer<TDelegationCasEssai>(TypeModesDeLogin{ML_VieScolaire}, espaces,
                                                      std::vector<IPtr<IParametresASDelegation>>{});

  // Protocol (an ordinal on four bytes), modes, 32 bytes of spaces, the two
  // flags, then the count.
  auto ecrivain = EcrivainDelegation();
  description->Serialiser(*ecrivain, TFSTout::Classe());
  // Modes are a bit set in one byte: ML_VieScolaire has ordinal 2, so alone it gives 1 << 2, or
  // 0b100.
  std::vector<uint8_t> attendu{daCAS, 0, 0, 0, 0b100};
  std::vector<uint8_t> octetsEspaces(32);
  octetsEspaces.front() = 0b1;
  octetsEspaces.back() = 0b1000'0000;
  attendu.insert(attendu.end(), octetsEspaces.begin(), octetsEspaces.end());
  // 1 and 0 are the two flags; the four zeros after them are the count.
  attendu.insert(attendu.end(), {1, 0, 0, 0, 0, 0});
  EXPECT_EQ(OctetsEcrits(ecrivain), attendu);

  const auto lu = AllerRetour<IDelegationAuthentificationAS>(IPtr<IInterface>(description));
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu->GetGenreDelegation(), daCAS);
  EXPECT_TRUE(lu->GetParametrable());
  EXPECT_FALSE(lu->GetIndicateurCreation());
  EXPECT_EQ(lu->GetModesDeLogin(), TypeModesDeLogin{ML_VieScolaire});
  EXPECT_EQ(lu->GetEspaces(), espaces);
  EXPECT_TRUE(lu->GetEspaces().Contient(0));
  EXPECT_TRUE(lu->GetEspaces().Contient(255));
  EXPECT_FALSE(lu->GetEspaces().Contient(1));
  EXPECT_TRUE(lu->GetParametres().empty());
}

TEST(DelegationAuthentification, ConfigurationsReluesCommeParametresAuxChampsEgaux) {
  // The two configurations differ in identifier, name, both booleans, modes and spaces, so a
  // swapped order or a pair of exchanged flags shows up in the comparison.
  TypeOrdinauxEspaces espacesA;
  espacesA.Inclure(3);
  TypeOrdinauxEspaces espacesB;
  espacesB.Inclure(200);
  const TGUID idA = QL_GUID("{11111111-2222-3333-4444-555555555555}");
  const TGUID idB = QL_GUID("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");
  const std::vector<IPtr<IParametresASDelegation>> configurations{
      Creer<TParametresASDelegationAuthentification>(idA, u"Académie", true, false,
                                                     TypeModesDeLogin{ML_ModeAdministratif}, espacesA),
      Creer<TParametresASDelegationAuthentification>(idB, u"ENT", false, true,
                                                     TypeModesDeLogin{ML_ModeEnseignant, ML_VieScolaire}, espacesB),
  };
  const auto lu = AllerRetour<IDelegationAuthentificationAS>(
      IPtr<IInterface>(Creer<TDelegationCasEssai>(TypeModesDeLogin{}, TypeOrdinauxEspaces{}, configurations)));
  ASSERT_TRUE(lu);
  const auto relues = lu->GetParametres();
  // This stops the test on a mismatch, because the loop below uses one index for both lists.
  ASSERT_EQ(relues.size(), configurations.size());
  for (size_t i = 0; i < relues.size(); ++i) {
    ASSERT_TRUE(relues[i]);
    // The pointers must differ: the objects were built by the reader, so the equalities that
    // follow compare contents and not an object with itself.
    EXPECT_NE(relues[i], configurations[i]);
    EXPECT_EQ(relues[i]->GetIdentifiant(), configurations[i]->GetIdentifiant());
    EXPECT_EQ(relues[i]->GetNom(), configurations[i]->GetNom());
    EXPECT_EQ(relues[i]->GetGenre(), configurations[i]->GetGenre());
    EXPECT_EQ(relues[i]->GetRenseigne(), configurations[i]->GetRenseigne());
    EXPECT_EQ(relues[i]->GetModesDeLogin(), configurations[i]->GetModesDeLogin());
    EXPECT_EQ(relues[i]->GetEspaces(), configurations[i]->GetEspaces());
  }
}

TEST(DelegationAuthentification, NombreDeConfigurationsAuDelaDesDonneesRefuse) {
  auto ecrivain = EcrivainDelegation();
  Creer<TDelegationCasEssai>(TypeModesDeLogin{}, TypeOrdinauxEspaces{}, std::vector<IPtr<IParametresASDelegation>>{})
      ->Serialiser(*ecrivain, TFSTout::Classe());
  auto octets = OctetsEcrits(ecrivain);
  // The count fills the last four bytes, low byte first, so size() - 4 is its lowest byte and the
  // other three stay zero.
  octets[octets.size() - 4] = 0xFF;  // a count of 255 with no object after it
  auto lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(octets), true);
  const auto lu = Creer<TDelegationCasEssai>(true);
  // Serialiser wrote the contents without a class name, so the matching call is Deserialiser on an
  // existing object rather than LireObjet.
  EXPECT_THROW(lu->Deserialiser(*lecteur, TFSTout::Classe()), Exception);
  // The failed read must not leave a partly filled list behind.
  EXPECT_TRUE(lu->GetParametres().empty());
}

}  // namespace
}  // namespace ql::test_Type_DelegationAuthentification
