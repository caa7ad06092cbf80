/*
 * Checks the binary form of three login configuration classes by running the same tests on each,
 * so all three must share one layout. Entries are added to an object, serialised to bytes in
 * memory, compared or altered there, and read back into another object. Reading replaces what the
 * target held, or throws and leaves it untouched when the count doesn't fit the data.
 */
#include "security/login/ConfigurationGestionnaireLogin.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/CustomFormateur.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql::test_ConfigurationGestionnaireLogin {
namespace {

using TOctets = std::vector<uint8_t>;

// No stream is supplied, so the bytes end up in the formatter's own memory stream, which
// OctetsEcrits reads.
IPtr<IBinaryFormatter> Ecrivain() { return Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true); }

// The cast is unchecked: pass only a formatter made by Ecrivain, whose stream is a TMemoryStream.
TOctets OctetsEcrits(const IPtr<IBinaryFormatter>& AEcrivain) {
  return static_cast<TMemoryStream*>(AEcrivain->GetFlux())->Bytes();
}

template <class T>
TOctets Serialise(T& AConfiguration) {
  auto ecrivain = Ecrivain();
  AConfiguration.Serialiser(*ecrivain, TFSTout::Classe());
  return OctetsEcrits(ecrivain);
}

// Reads AOctets into AConfiguration, checking every byte was read.
template <class T>
void Deserialise(T& AConfiguration, const TOctets& AOctets) {
  auto lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
  AConfiguration.Deserialiser(*lecteur, TFSTout::Classe());
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), lecteur->GetFlux()->GetSize());
}

template <class T>
class ConfigurationGestionnaireLogin : public testing::Test {};
using TClasses = testing::Types<TConfigurationGestionnaireLoginCAS, TConfigurationGestionnaireLoginSaml,
                                TConfigurationGestionnaireLoginWsFed>;
// Each TYPED_TEST below runs once per class in TClasses, with TypeParam standing for that class.
TYPED_TEST_SUITE(ConfigurationGestionnaireLogin, TClasses);

const TGUID kIdA = QL_GUID("{11111111-2222-3333-4444-555555555555}");
const TGUID kIdB = QL_GUID("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");

// The middle entry is empty in every field, so the reader must keep its place through zero-length
// texts and an empty set. The last one has an accented address and two modes at once.
template <class T>
IPtr<T> TroisEntrees() {
  const auto configuration = Creer<T>(true);
  configuration->Ajouter(u"https://cas.exemple.fr/login", u"https://ent.exemple.fr", ac_ToutLeTemps, kIdA,
                         TypeModesDeLogin{ML_ModeAdministratif});
  configuration->Ajouter(u"", u"", ac_Jamais, TGUID{}, TypeModesDeLogin{});
  configuration->Ajouter(u"https://idp.académie.fr/sso", u"ent.fr", ac_PasDeReponse, kIdB,
                         TypeModesDeLogin{ML_ModeEnseignant, ML_VieScolaire});
  return configuration;
}

// An empty list is still written, as a four-byte count of zero. Reading it into an object with
// three entries shows that loading replaces and doesn't append.
TYPED_TEST(ConfigurationGestionnaireLogin, NoEntryIsACountOfZeroAndReadsBackEmpty) {
  const auto vide = Creer<TypeParam>(true);
  const TOctets octets = Serialise(*vide);
  EXPECT_EQ(octets, (TOctets{0, 0, 0, 0}));
  // Read into an object holding entries, it leaves none.
  const auto lue = TroisEntrees<TypeParam>();
  Deserialise(*lue, octets);
  EXPECT_TRUE(lue->GetConfigurations().empty());
}

// The 37 bytes are 4 for the count, 4 + 2 for "ab", 4 + 2 for "é", 4 for the setting, 16 for the
// GUID and 1 for the modes. The length of "é" is 2 because it counts UTF-8 bytes, not characters.
// The single mode sets bit 1, hence 0b10.
TYPED_TEST(ConfigurationGestionnaireLogin, OneEntryIsLaidOutFieldByField) {
  const auto configuration = Creer<TypeParam>(true);
  configuration->Ajouter(u"ab", u"é", ac_PasDeReponse, kIdA, TypeModesDeLogin{ML_ModeEnseignant});
  // Count; texts as a length and UTF-8 bytes; the setting's ordinal on four
  // bytes; the GUID; the modes on one byte.
  const TOctets attendu = {1,    0,    0,    0,    2,    0,    0,    0,    'a',  'b',  2,    0,    0,
                           0,    0xC3, 0xA9, 2,    0,    0,    0,    0x11, 0x11, 0x11, 0x11, 0x22, 0x22,
                           0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0b10};
  EXPECT_EQ(Serialise(*configuration), attendu);
}

TYPED_TEST(ConfigurationGestionnaireLogin, EntriesKeepTheirOrderAndValues) {
  const auto source = TroisEntrees<TypeParam>();
  ASSERT_EQ(source->GetConfigurations().size(), 3u);
  EXPECT_EQ(source->GetConfigurations()[2].DomaineUrlService, u"ent.fr");
  EXPECT_EQ(source->GetConfigurations()[2].LoginAlternatif, ac_PasDeReponse);

  // Into an empty object and into one that held other entries.
  const auto autre = Creer<TypeParam>(true);
  autre->Ajouter(u"x", u"y", ac_Jamais, kIdB, TypeModesDeLogin{});
  for (const IPtr<TypeParam>& lue : {Creer<TypeParam>(true), autre}) {
    Deserialise(*lue, Serialise(*source));
    EXPECT_EQ(lue->GetConfigurations(), source->GetConfigurations());
  }

  // With its class's name, read back as the same class.
  auto ecrivain = Ecrivain();
  // This form also records the class, so the reader creates the object itself. The cast further
  // down checks the type it chose, and ASSERT_NE stops the test before a null pointer is used.
  ecrivain->EcrireObjet(IPtr<IInterface>(source), TFSTout::Classe());
  auto lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(OctetsEcrits(ecrivain)), true);
  const IPtr<IInterface> objet = lecteur->LireObjet(TFSTout::Classe());
  auto* lue = dynamic_cast<TypeParam*>(objet.Get());
  ASSERT_NE(lue, nullptr);
  EXPECT_EQ(lue->GetConfigurations(), source->GetConfigurations());
}

// The target holds four entries against three in the data, so even a partial load would show in
// the comparison.
TYPED_TEST(ConfigurationGestionnaireLogin, ACountBeyondTheBytesLeftIsRefusedAndChangesNothing) {
  const auto source = TroisEntrees<TypeParam>();
  TOctets octets = Serialise(*source);
  const auto lue = TroisEntrees<TypeParam>();
  lue->Ajouter(u"z", u"z", ac_Jamais, kIdA, TypeModesDeLogin{});
  // auto drops any reference, so this is a copy that later reads can't change.
  const auto avant = lue->GetConfigurations();
  struct TCas {
    uint8_t Octets[4];
  };
  // A count far beyond the data, one entry more than written, a negative one.
  const TCas cas[] = {{{0xFF, 0xFF, 0xFF, 0x7F}}, {{4, 0, 0, 0}}, {{0xFF, 0xFF, 0xFF, 0xFF}}};
  for (const TCas& c : cas) {
    // Only the leading count is overwritten, low byte first, and the three entries behind it stay
    // valid. With a count of 4, three entries can be read before the data runs out, so an object
    // filled along the way would no longer equal avant.
    std::copy(std::begin(c.Octets), std::end(c.Octets), octets.begin());
    auto lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(octets), true);
    EXPECT_THROW(lue->Deserialiser(*lecteur, TFSTout::Classe()), Exception) << int(c.Octets[0]);
    EXPECT_EQ(lue->GetConfigurations(), avant);
  }
}

}  // namespace
}  // namespace ql::test_ConfigurationGestionnaireLogin
