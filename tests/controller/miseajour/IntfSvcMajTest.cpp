// The contracts of the update service's link as a client receives them,
// calls of the program's two services over the in-process connection, and
// the tables the program describes itself with.
#include "controller/miseajour/IntfSvcMaj.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"

namespace ql::test_IntfSvcMaj {
namespace {

// A serving list holding the proxy-management service and AProxy alone.
class TListeAvecProxy {
 public:
  // The list goes to the service by address and the proxy into the same list, so whatever connects
  // to Services finds both in one place. The management service is given a null
  // IGestionDonneesAnnexes.
  explicit TListeAvecProxy(const IPtr<TProxyGeneriqueServiceInvocable>& AProxy) {
    CreerService<TServiceGestionProxies>(&Services, IPtr<IGestionDonneesAnnexes>());
    Services.AjouterProxy(IPtr<IProxyServiceInvocable>(AProxy));
  }
  // The management service was created with the address of Services, so the list is emptied while
  // it still exists, before the member's own destruction.
  ~TListeAvecProxy() { Services.Vider(); }

  TListeProxiesServicesInvocables Services;
};

// Open to all client types, so a failed lookup in a test that uses it cannot come from the kind of
// client asking.
IPtr<TProxyGeneriqueServiceInvocable> ProxyPourTous(const IPtr<TInfoServiceInvocable>& AInfo) {
  return TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(AInfo, kTousTypesClients, false);
}

// The operations a client receives, from slot 3, with their authorisation
// words.
std::vector<std::pair<std::string, uint32_t>> Operations(TListeProxiesServicesInvocables& AServices,
                                                         const TGUID& AIID, uint32_t ATypeClient) {
  IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(ATypeClient, &AServices);
  // A list of its own for the client side: what is read below has crossed the connection and is
  // not AServices' own description.
  TListeProxiesServicesInvocables proxies;
  (void)ChargerProxiesDistants(proxies, connexion->GetInvocateur());
  std::vector<std::pair<std::string, uint32_t>> operations;
  // Null when AIID was not received. The result is then an empty vector, which differs from the
  // expected names and so fails in the caller.
  IPtr<IAvecInfoServiceInvocable> proxy = Interroger<IAvecInfoServiceInvocable>(proxies.GetProxy(AIID));
  if (proxy) {
    // The cast is to a reference, so a description of another class throws std::bad_cast instead
    // of giving a null to test.
    auto& info = dynamic_cast<TInfoServiceInvocable&>(*proxy->GetInfoService());
    // Slots 0 to 2 are left out of the result. For a contract with three names, i takes 3, 4 and
    // 5, and NombreMethodes must be 6.
    for (int32_t i = 3; i < info.NombreMethodes(); ++i)
      operations.emplace_back(StringVersUtf8(info.GetMethode(i)->Nom), info.GetMethode(i)->AutorisationsSpeciales);
  }
  // The names were converted into strings held by operations, so emptying the list leaves the
  // result intact.
  proxies.Vider();
  return operations;
}

// Each contract is checked twice: its received description against a stored fixture, then its
// operation names against the list written here, which makes a renamed or moved operation readable
// in the failure.
TEST(IntfSvcMaj, TheUpdateServicesContractsArePinned) {
  const struct {
    IPtr<TInfoServiceInvocable> Info;
    TGUID IID;
    const char* Fixture;
    // In slot order, since the comparison is between vectors: the name at index n must be at slot
    // n + 3. ChercherDerniereVersionEx, at index 11, is thus slot 14; inserting a method before it
    // shifts it and fails the test.
    std::vector<std::string> Noms;
  } contrats[] = {
      {TInfoServiceInvocableAuto::Create<IServiceSvcMaj>(), IServiceSvcMaj::IID, "contrats/IServiceSvcMaj.bin",
       {"ChangerOptionsMaj", "ChercherDerniereVersion", "VersionDisponible", "TelechargerVersion",
        "NombreAutresClientsDeMemeExecutable", "InstallerVersion", "ValiderParametresWinhttp",
        "ServiceTelechargementAccessible", "DroitDEcrireDans", "GetJournal", "InstallerVersionAEchoue",
        "ChercherDerniereVersionEx"}},
      {TInfoServiceInvocableAuto::Create<IServiceSvcMajMajeure>(), IServiceSvcMajMajeure::IID,
       "contrats/IServiceSvcMajMajeure.bin", {"LaVersionEstInstallee", "InstallerVersionMajeure"}},
      {TInfoServiceInvocableAuto::Create<IAbonneClientSvcMaj>(), IAbonneClientSvcMaj::IID,
       "contrats/IAbonneClientSvcMaj.bin", {"SurArretPourMaj", "SurMajProgrammee", "SurMajAnnulee"}},
  };
  for (const auto& contrat : contrats) {
    SCOPED_TRACE(contrat.Fixture);
    // A new list for each contract, so that one left from the previous pass cannot satisfy the
    // lookup.
    TListeAvecProxy liste(ProxyPourTous(contrat.Info));
    test::VerifierDescriptionContrat(liste.Services, contrat.IID, contrat.Fixture);
    std::vector<std::pair<std::string, uint32_t>> attendues;
    // These descriptions come straight from Create, with no authorisation set on them, hence 0 for
    // each operation.
    for (const std::string& nom : contrat.Noms) attendues.emplace_back(nom, 0);
    EXPECT_EQ(Operations(liste.Services, contrat.IID, kTousTypesClients), attendues);
  }
}

TEST(IntfSvcMaj, TheProgramsServicesAreOfferedToTheUpdateServiceAloneWithoutSession) {
  const struct {
    // Built by the program's own functions, not by ProxyPourTous, because the client types and the
    // asynchronous flag they set are part of what is tested.
    IPtr<TProxyGeneriqueServiceInvocable> Proxy;
    TGUID IID;
    const char* Fixture;
    std::vector<std::string> Noms;
    // True for the notifications, which return nothing to the caller; false for the questions,
    // whose callers need a return value or an output parameter.
    bool Asynchrone;
  } contrats[] = {
      {CreerProxyNotifClientSvcMaj(), INotifClientSvcMaj::IID, "contrats/INotifClientSvcMaj.bin",
       {"PretAServir", "NouvelleVersionDisponible", "ProgressionTelechargement"}, true},
      {CreerProxyServiceClientSvcMaj(), IServiceClientSvcMaj::IID, "contrats/IServiceClientSvcMaj.bin",
       {"GetInfoMaj", "ArretPossiblePourMaj", "ArretPourMaj"}, false},
  };
  for (const auto& contrat : contrats) {
    SCOPED_TRACE(contrat.Fixture);
    EXPECT_EQ(contrat.Proxy->GetTypesClients(), kTypesClientsSvcMaj);
    EXPECT_EQ(contrat.Proxy->GetAsynchronePossible(), contrat.Asynchrone);
    TListeAvecProxy liste(contrat.Proxy);
    test::VerifierDescriptionContrat(liste.Services, contrat.IID, contrat.Fixture, kTypesClientsSvcMaj);
    std::vector<std::pair<std::string, uint32_t>> attendues;
    // Every operation must carry 256: a method added to either interface without that word makes
    // the vectors differ.
    for (const std::string& nom : contrat.Noms) attendues.emplace_back(nom, 256);
    EXPECT_EQ(Operations(liste.Services, contrat.IID, kTypesClientsSvcMaj), attendues);
    // Another kind of client does not see them.
    EXPECT_TRUE(test::DescriptionRecue(liste.Services, contrat.IID, 0x4).empty());
  }
}

// The program's side of the link, recording what the update service tells
// it and answering its questions.
class TClientSvcMajDeTest : public TImplemente<TServiceInvocable, INotifClientSvcMaj, IServiceClientSvcMaj> {
 public:
  TClientSvcMajDeTest(TListeProxiesServicesInvocables* AListe, TypeInfoMajSvcMaj AInfo)
      : TImplemente(AListe), Info(std::move(AInfo)) {}

  void PretAServir() override { Pret = true; }
  void NouvelleVersionDisponible(const TypeVersionV1& AVersion) override {
    Version = TypeVersion::DepuisOctets(AVersion);
  }
  void ProgressionTelechargement(int32_t ATelecharge, int32_t ATailleTotale) override {
    Progression = {ATelecharge, ATailleTotale};
  }
  TypeInfoMajSvcMaj GetInfoMaj() override { return Info; }
  // The refusal has two parts, the returned false and the text in the output parameter, and the
  // link has to bring back both.
  bool ArretPossiblePourMaj(String& ARaisonRefus) override {
    ARaisonRefus = u"une modification est en cours";
    return false;
  }
  void ArretPourMaj(bool& ARelancer) override { ARelancer = true; }

  TypeInfoMajSvcMaj Info;
  bool Pret = false;
  TypeVersion Version;
  std::pair<int32_t, int32_t> Progression;

 protected:
  // Uses the same two functions as the preceding test, so the calls go through the proxies whose
  // contracts are pinned there.
  void DeclarerProxies() override {
    DeclarerProxy(CreerProxyNotifClientSvcMaj());
    DeclarerProxy(CreerProxyServiceClientSvcMaj());
  }
};

TEST(IntfSvcMaj, TheUpdateServiceCallsTheProgramsServicesOverTheLink) {
  // The text fields all differ from one another, so one lost or exchanged in transit breaks the
  // equality checked on GetInfoMaj.
  TypeInfoMajSvcMaj info;
  info.IdProcessus = 4242;
  info.NomProduit = NomProduitSvcMaj(PQL_KX, win64);
  info.NomComposant = NomComposantSvcMaj(KAP_Controleur);
  info.PaysDistrib = u"FRANCE";
  info.NomCommercial = u"VELMORA 2025.8";
  info.NomExecutable = u"castellan";
  info.LigneDeCommande = u"--donnees /var/lib/castellan";
  info.CheminDemarrage = u"/opt/castellan";
  info.NomServiceNT = u"castellan.service";
  info.Version = TypeVersion::Create({2025, 8, 9, 0}).EnOctets();
  info.OptionsMaj = {osmMajAutomatique, osmMajHeureFixe};
  info.HeureMaj = 545;

  test::TClientBoucleLocale updateService(kTypesClientsSvcMaj);
  // The service is created in the list that updateService calls into. Both ends live in this
  // process, so the test can call through the link and then read the object's fields directly.
  IPtr<TClientSvcMajDeTest> programme = CreerService<TClientSvcMajDeTest>(&updateService.Services, info);
  IPtr<INotifClientSvcMaj> notif = updateService.Service<INotifClientSvcMaj>();
  IPtr<IServiceClientSvcMaj> questions = updateService.Service<IServiceClientSvcMaj>();
  // Fatal checks, because both pointers are dereferenced below.
  ASSERT_NE(notif, nullptr);
  ASSERT_NE(questions, nullptr);

  EXPECT_EQ(questions->GetInfoMaj(), info);
  String raison;
  EXPECT_FALSE(questions->ArretPossiblePourMaj(raison));
  EXPECT_EQ(raison, u"une modification est en cours");
  // Starts false while ArretPourMaj sets true, so the check passes only if the output parameter
  // travels back.
  bool relancer = false;
  questions->ArretPourMaj(relancer);
  EXPECT_TRUE(relancer);

  notif->PretAServir();
  // After the leading byte come two numbers of four bytes, highest byte first: 0x07EA is 7 * 256 +
  // 234 = 2026, then 1, which gives the version 2026.1 expected below.
  notif->NouvelleVersionDisponible({0xFF, 0, 0, 0x07, 0xEA, 0, 0, 0, 1});
  notif->ProgressionTelechargement(512, 4096);
  // No loop is run between the notifications and these checks, so the calls must have taken effect
  // by the time they return.
  EXPECT_TRUE(programme->Pret);
  EXPECT_EQ(programme->Version, TypeVersion::Create({2026, 1}));
  EXPECT_EQ(programme->Progression, std::make_pair(512, 4096));
}

TEST(IntfSvcMaj, TheClientDescribesItselfWithItsTables) {
  // The position is the numeric value of the application kind, so an entry must not be moved or
  // dropped. Index 13 has an empty name and still needs its place, or the three after it would
  // shift.
  const char16_t* const composants[] = {
      u"monoposte",   u"client",      u"serveur",         u"relais",          u"net",     u"controleur",
      u"serviceweb",  u"adminserveur", u"adminrelais",    u"adminnet",        u"admincontroleur",
      u"adminserviceweb", u"penwick", u"",                u"surveillant",     u"admindata", u"data",
  };
  for (uint8_t genre = 0; genre < std::size(composants); ++genre) {
    EXPECT_EQ(NomComposantSvcMaj(static_cast<TypeGenreApplicationQuorlane>(genre)), composants[genre]);
  }
  // The table has 17 entries, 0 to 16, so 17 is the first value beyond it and must give an empty
  // name.
  EXPECT_EQ(NomComposantSvcMaj(static_cast<TypeGenreApplicationQuorlane>(17)), u"");

  // win32 adds no suffix, unlike the two platforms that follow.
  EXPECT_EQ(NomProduitSvcMaj(PQL_KX, win32), u"VELMORA");
  EXPECT_EQ(NomProduitSvcMaj(PQL_KX, win64), u"VELMORA_win64");
  EXPECT_EQ(NomProduitSvcMaj(PQL_KX, osx64), u"VELMORA_osx64");
  // An unassigned product gives an empty name but the suffix is still appended, so the result is
  // not empty.
  EXPECT_EQ(NomProduitSvcMaj(PQL_NONASSIGNE, win64), u"_win64");
  EXPECT_EQ(SuffixePlateformeSvcMaj(static_cast<TypePlateforme>(3)), u"");
}

}  // namespace
}  // namespace ql::test_IntfSvcMaj
