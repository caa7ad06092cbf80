/*
 * Checks that the interface languages of a caller travel with a call and apply only while the call
 * runs. Ecrire puts the preferred languages into the annex data, Lire turns them into a services
 * object, Commencer installs them on the current thread and Terminer puts the former list back.
 * One thread plays both caller and server, so the tests change its list between writing and
 * reading. The data is a four-byte count, low byte first, followed by two bytes for each language.
 */
#include "data/sessions/GestionDonneesAnnexesPreferencesLinguistiques.h"

#include <gtest/gtest.h>

#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/systeme/LanguesInterface.h"
#include "platform/texte/LanguesInterface.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_GestionDonneesAnnexesPreferencesLinguistiques {
namespace {

using TOctetsAnnexes = std::vector<uint8_t>;

class GestionDonneesAnnexesPreferencesLinguistiques : public ::testing::Test {
 protected:
  // The list belongs to the thread and outlives the test, so it is saved here and restored in
  // TearDown.
  void SetUp() override { FLanguesThread = LanguesInterfaceThread(); }
  void TearDown() override { DefinirLanguesInterfaceThread(FLanguesThread); }

  TOctetsAnnexes Preparer(uint32_t AOptions) {
    TMemoryStream flux;
    TFormateurBinaireLocal formateur(flux, Creer<TContexteSerialisation>());
    FGestion->Ecrire(formateur, AOptions);
    return TOctetsAnnexes(flux.Memory(), flux.Memory() + flux.GetSize());
  }
  // ALus receives the stream position after the reading, which shows how many bytes were consumed;
  // it is left untouched if the reading throws.
  IPtr<ITransactionBackendServices> Lire(const TOctetsAnnexes& AOctets, uint32_t AOptions, int64_t& ALus) {
    TFluxLectureOctets flux(AOctets.data(), static_cast<int64_t>(AOctets.size()));
    TFormateurBinaireLocal formateur(flux, Creer<TContexteSerialisation>());
    IPtr<ITransactionBackendServices> services = FGestion->Lire(formateur, AOptions);
    ALus = flux.GetPosition();
    return services;
  }

  const IPtr<IGestionDonneesAnnexes> FGestion = Creer<TGestionDonneesAnnexesPreferencesLinguistiques>(true);
  TListeLanguesInterface FLanguesThread;
};

// The caller's languages run the call on the serving thread, whose own list
// comes back at the end.
TEST_F(GestionDonneesAnnexesPreferencesLinguistiques, LAppelSExecuteDansLesLanguesDeLAppelant) {
  DefinirLanguesInterfaceThread({0x0809, 0x040C});
  // Taken before the thread changes roles, because it is the list expected again once the call
  // begins.
  const TListeLanguesInterface appelant = LanguesInterfacePreferees();
  const TOctetsAnnexes octets = Preparer(0);
  DefinirLanguesInterfaceThread({0x0407});
  int64_t lus = 0;
  const IPtr<ITransactionBackendServices> services = Lire(octets, 0, lus);
  EXPECT_EQ(lus, static_cast<int64_t>(octets.size()));
  ASSERT_TRUE(services);
  // Reading alone must not touch the thread; only Commencer does.
  EXPECT_EQ(LanguesInterfaceThread(), (TListeLanguesInterface{0x0407}));
  services->Commencer(nullptr);
  EXPECT_EQ(LanguesInterfaceThread(), appelant);
  services->Terminer(true);
  EXPECT_EQ(LanguesInterfaceThread(), (TListeLanguesInterface{0x0407}));
  // Ending twice restores nothing more.
  DefinirLanguesInterfaceThread({0x0410});
  services->Terminer(false);
  EXPECT_EQ(LanguesInterfaceThread(), (TListeLanguesInterface{0x0410}));
}

TEST_F(GestionDonneesAnnexesPreferencesLinguistiques, SansDonneesAnnexesRienNeVoyage) {
  EXPECT_TRUE(Preparer(kOptionSansDonneesAnnexes).empty());
  int64_t lus = -1;
  // The bytes are a well-formed list of one language, 0x040C, yet the option leaves them unread:
  // no services object, and a position of 0.
  EXPECT_EQ(Lire(TOctetsAnnexes{1, 0, 0, 0, 0x0C, 0x04}, kOptionSansDonneesAnnexes, lus), nullptr);
  EXPECT_EQ(lus, 0);
}

// A count beyond the bytes that follow is refused before any allocation.
TEST_F(GestionDonneesAnnexesPreferencesLinguistiques, UnNombreDeLanguesHorsDuMessageEstRefuse) {
  // A single language follows each count, so 2 announces one too many, 1000000 far too many, and
  // -1 is negative.
  for (const int32_t nombre : {2, 1000000, -1}) {
    SCOPED_TRACE(nombre);
    TMemoryStream flux;
    TFormateurBinaireLocal formateur(flux, Creer<TContexteSerialisation>());
    formateur.EcrireInteger(nombre);
    formateur.EcrireWord(0x040C);
    int64_t lus = 0;
    EXPECT_ANY_THROW(Lire(TOctetsAnnexes(flux.Memory(), flux.Memory() + flux.GetSize()), 0, lus));
  }
}

// A thread that had no list of its own gets none back at the end.
TEST_F(GestionDonneesAnnexesPreferencesLinguistiques, UneListeVidePrecedenteEstRestauree) {
  DefinirLanguesInterfaceThread({});
  int64_t lus = 0;
  // Written by hand: a count of 1, then 0x07 0x04, which is 0x0407 with the low byte first.
  const IPtr<ITransactionBackendServices> services = Lire(TOctetsAnnexes{1, 0, 0, 0, 0x07, 0x04}, 0, lus);
  ASSERT_TRUE(services);
  services->Commencer(nullptr);
  EXPECT_EQ(LanguesInterfaceThread(), (TListeLanguesInterface{0x0407}));
  services->Terminer(true);
  EXPECT_TRUE(LanguesInterfaceThread().empty());
}

// A caller without preferred languages, neither its thread's nor its
// process's, sends the user's default language and its primary language.
TEST_F(GestionDonneesAnnexesPreferencesLinguistiques, SansPreferencesLaLangueDeLUtilisateurVoyage) {
  // The process list is shared by all the tests, and TearDown restores only the thread's list, so
  // this test puts it back itself.
  const TListeLanguesInterface processus = platform::LanguesInterfaceProcessus();
  platform::DefinirLanguesInterfaceProcessus({});
  DefinirLanguesInterfaceThread({});
  // LC_ALL and LC_MESSAGES take precedence over LANG, so they must have no value for LANG to
  // decide.
  TVariableEnvironnementTemporaire lcAll("LC_ALL", nullptr);
  TVariableEnvironnementTemporaire lcMessages("LC_MESSAGES", nullptr);
  TVariableEnvironnementTemporaire lang("LANG", "it_IT.UTF-8");
  const TOctetsAnnexes octets = Preparer(0);
  platform::DefinirLanguesInterfaceProcessus(processus);
  // Two languages: 0x0410, Italian as used in Italy, then 0x0010, its primary language without the
  // country part.
  EXPECT_EQ(octets, (TOctetsAnnexes{2, 0, 0, 0, 0x10, 0x04, 0x10, 0x00}));
}

}  // namespace
}  // namespace ql::test_GestionDonneesAnnexesPreferencesLinguistiques
