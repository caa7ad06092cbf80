// The console's service on the sent-mail base's locations, served over the
// in-process connection with the session a console's calls carry and the
// controller's check of the declared rights, over recording settings and
// manager.
#include "controller/servicesdistants/console/ServiceASConfigBEECastellan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "controller/messagerie/ConfigurationGestionBaseBBEE.h"
#include "controller/messagerie/GestionBaseBBEE.h"
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/messagerie/bbee/BaseServicesBBEEDeTest.h"
#include "tests/controller/servicesdistants/console/ConsoleAdministrationDeTest.h"

namespace ql {
namespace {

namespace fs = std::filesystem;

// Tests the sent-mail base service twice: over two recording fakes, then over the real manager
// with its store in a temporary folder. Calls go through a client proxy under a session opened
// with chosen rights bits. With the fakes, the archive location lives in the settings, while the
// previous location, the emptiness answer and the rebuild belong to the manager. A refusal is
// judged by the message raised and by the state behind the service, which must not have moved.
class TConfigurationEssai : public TImplemente<TObjetInterfacable, IConfigurationGestionBaseBBEE> {
 public:
  TConfigurationEssai() : TImplemente(true) {}
  void SetCheminSauvegarde(StringView AChemin) override {
    // An entry is the method name, a space and the path in UTF-8; the expected lists in the tests
    // depend on this form.
    Appels.push_back("SetCheminSauvegarde " + StringVersUtf8(AChemin));
    Archives = String(AChemin);
  }
  String GetCheminSauvegardes() override { return Archives; }
  String GetCheminSauvegardesPrecedent() override { return {}; }
  String GetCheminBase() override { return Base; }
  String GetCheminSauvegardeMonoFichier() override { return {}; }
  // Recorded so that the refusal test, which wants this list empty, would notice a previous
  // location sent to the settings.
  void SetCheminMonofichierPrecedent(StringView) override { Appels.push_back("SetCheminMonofichierPrecedent"); }
  String GetCheminMonofichierPrecedent() override { return {}; }
  void SetTacheCompactage(int32_t, int32_t) override {}
  void SetDecalageEnMinutes(int32_t) override {}
  int32_t GetDecalageEnMinutes() override { return -1; }
  void ConfigurerTacheCompactage(ITachePlanifiee&) override {}
  void ConfigurerTacheSauvegarde(ITachePlanifiee&) override {}
  String Archives;
  String Base;
  std::vector<std::string> Appels;
};

// Only the two calls that change something, the previous location and the rebuild, are recorded;
// the others do nothing or return a plain value, so the expected lists stay short.
class TGestionEssai : public TImplemente<TObjetInterfacable, IGestionBaseBBEE> {
 public:
  TGestionEssai() : TImplemente(true) {}
  void Instancier() override {}
  void LireBase() override {}
  void Fermer() override {}
  void ConfigurerCompactage(int32_t, int32_t) override {}
  void ConfigurerSauvegardeMonoFichier(int32_t) override {}
  void LancerSauvegardeMonoFichierManuelle() override {}
  void ForcerRelecture() override {}
  bool LaBaseEstChargee() override { return true; }
  bool EstVide() override { return Vide; }
  String GetStatistiques() override { return {}; }
  int32_t VerifierEmpreintes() override { return 0; }
  int32_t GetEtatPersistance() override { return 0; }
  void OperationSansEffet() override {}
  String GetCheminSauvegardes() override { return {}; }
  void SetCheminMonofichierPrecedent(StringView AChemin) override {
    Appels.push_back("SetCheminMonofichierPrecedent " + StringVersUtf8(AChemin));
    Precedent = String(AChemin);
  }
  String GetCheminMonofichierPrecedent() override { return Precedent; }
  // Notes the path and rebuilds nothing: the file is not opened, and Vide stays as the test left
  // it.
  void RestaurerComptesExpediteurs(StringView AChemin) override {
    Appels.push_back("RestaurerComptesExpediteurs " + StringVersUtf8(AChemin));
  }
  bool Vide = true;
  // A non-empty start value lets the refusal test tell an untouched location from one overwritten
  // with /tmp.
  String Precedent = u"/srv/ancienne";
  std::vector<std::string> Appels;
};

class ServiceASConfigBEECastellan : public test::TConsoleAdministrationDeTest {
 protected:
  ServiceASConfigBEECastellan() {
    // Both folders must really exist, since the tests write files into them and the path check
    // distinguishes files, folders and missing entries.
    fs::create_directories(FDossier.Chemin() / "base" / "SauvegardesBEE");
    FConfiguration->Base = Utf8VersString((FDossier.Chemin() / "base").string());
    FConfiguration->Archives = Utf8VersString((FDossier.Chemin() / "base" / "SauvegardesBEE").string());
    Services.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(Courante)));
    CreerService<TServiceASConfigBEECastellan>(&Services, IPtr<IAccesseurLectureSessionCourante>(Courante),
                                               IPtr<IConfigurationGestionBaseBBEE>(FConfiguration),
                                               IPtr<IGestionBaseBBEE>(FGestion));
    Connecter();
  }
  // Creates a real file, because a missing one is refused. Its content is a dummy that the fake
  // manager never reads, and the temporary stream closes at the end of its statement, so the file
  // is complete on return.
  String Archive(const std::string& ANom) {
    const fs::path chemin = FDossier.Chemin() / "base" / "SauvegardesBEE" / ANom;
    std::ofstream(chemin) << "archive";
    return Utf8VersString(chemin.string());
  }

  TDossierTemporaireTest FDossier;
  IPtr<TConfigurationEssai> FConfiguration = Creer<TConfigurationEssai>();
  IPtr<TGestionEssai> FGestion = Creer<TGestionEssai>();
};

TEST_F(ServiceASConfigBEECastellan, TheContractIsPinnedAndOfferedToTheConsoleAlone) {
  test::VerifierDescriptionContrat(Services, IServiceASConfigBEECastellan::IID,
                                   "contrats/IServiceASConfigBEECastellan.bin");
  // Client type 128 receives a description, while the types in the loop below receive an empty
  // one.
  EXPECT_FALSE(test::DescriptionRecue(Services, IServiceASConfigBEECastellan::IID, 128).empty());
  for (const uint32_t typeClient : {0x1u, 0x4u, 0x200u})
    EXPECT_TRUE(test::DescriptionRecue(Services, IServiceASConfigBEECastellan::IID, typeClient).empty());
}

TEST_F(ServiceASConfigBEECastellan, TheConfigurerSetsTheLocationsAndRebuildsFromAnArchive) {
  // Bit 0 alone is granted, so it must suffice for both setters and the rebuild.
  Ouvrir(0b1u);
  const IPtr<IServiceASConfigBEECastellan> console = Client<IServiceASConfigBEECastellan>();
  EXPECT_EQ(console->GetEmplacementArchivesBEE(), FConfiguration->Archives);
  console->SetEmplacementArchivesBEE(u"/srv/archives");
  EXPECT_EQ(console->GetEmplacementArchivesBEE(), u"/srv/archives");
  console->SetEmplacementMonofichierPrecedent(u"/srv/2024");
  EXPECT_EQ(console->GetEmplacementMonofichierPrecedent(), u"/srv/2024");
  EXPECT_TRUE(console->LaBEEEstVide());
  // Changing the manager's answer between two calls shows that the service asks again instead of
  // keeping the first result.
  FGestion->Vide = false;
  EXPECT_FALSE(console->LaBEEEstVide());

  // An archive of the base's folder is accepted (under its resolved path);
  // a file elsewhere, a folder, a missing file or a link out are not.
  console->SetEmplacementArchivesBEE(Utf8VersString((FDossier.Chemin() / "base" / "SauvegardesBEE").string()));
  // Written in base/SauvegardesBEE, where the location has just been put back after the trial with
  // /srv/archives.
  const String archive = Archive("emails_20240131_23h05.archbee");
  console->InitialiserBEE(archive);
  std::ofstream(FDossier.Chemin() / "ailleurs.archbee") << "archive";
  // The link sits inside the base's folder but its target does not, so a check on the path as
  // written would accept it; only the resolved path reveals the difference.
  fs::create_symlink(FDossier.Chemin() / "ailleurs.archbee", FDossier.Chemin() / "base" / "lien.archbee");
  for (const fs::path& refuse : {FDossier.Chemin() / "ailleurs.archbee", FDossier.Chemin() / "base" / "SauvegardesBEE",
                                 FDossier.Chemin() / "base" / "absente.archbee", FDossier.Chemin() / "base" / "lien.archbee",
                                 fs::path("/etc/passwd")}) {
    SCOPED_TRACE(refuse.string());
    // The message quotes the path as the console gave it: for the link it names lien.archbee, not
    // the ailleurs.archbee it leads to.
    EXPECT_EQ(MessageLeve([&] { console->InitialiserBEE(Utf8VersString(refuse.string())); }),
              u"Chemin non autorisé : " + Utf8VersString(refuse.string()));
  }
  // A single rebuild is listed, for the accepted archive, so none of the five refused paths
  // reached the manager.
  EXPECT_EQ(FGestion->Appels,
            (std::vector<std::string>{"SetCheminMonofichierPrecedent /srv/2024",
                                      "RestaurerComptesExpediteurs " + StringVersUtf8(archive)}));
}

// Without the right to configure the sent-mail base a console reads both
// locations and asks whether the base is empty, but neither location
// changes and the base is never rebuilt.
TEST_F(ServiceASConfigBEECastellan, WithoutTheRightNothingChanges) {
  // Clears bit 0 and leaves the other bits of the super administrator as they are, so the refusals
  // hang on that bit alone.
  Ouvrir(kDroitAdminServeurSuperAdministrateur & ~1u);
  const IPtr<IServiceASConfigBEECastellan> console = Client<IServiceASConfigBEECastellan>();
  const String archives = FConfiguration->Archives;
  // The archive exists in the right folder, so the path gives no ground for refusal and the
  // missing right is what must be reported.
  const String archive = Archive("emails_20240131_23h05.archbee");
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"SetEmplacementArchivesBEE", [&] { console->SetEmplacementArchivesBEE(u"/tmp"); }},
      {"SetEmplacementMonofichierPrecedent", [&] { console->SetEmplacementMonofichierPrecedent(u"/tmp"); }},
      {"InitialiserBEE", [&] { console->InitialiserBEE(archive); }},
  };
  for (const auto& [nom, operation] : operations) EXPECT_EQ(MessageLeve(operation), u"Droits insuffisants") << nom;
  // Both fakes are checked because the three operations are split between them: the archive
  // location goes to the settings, the other two to the manager.
  EXPECT_TRUE(FConfiguration->Appels.empty());
  EXPECT_TRUE(FGestion->Appels.empty());
  EXPECT_EQ(console->GetEmplacementArchivesBEE(), archives);
  EXPECT_EQ(console->GetEmplacementMonofichierPrecedent(), u"/srv/ancienne");
  EXPECT_TRUE(console->LaBEEEstVide());
  // Without a session nothing at all.
  Fermer();
  // Even a question open to a session without the right fails here; the test asks only for some
  // message, not for a given text.
  EXPECT_NE(MessageLeve([&] { (void)console->LaBEEEstVide(); }), u"");
}


// Over the real manager and its store: a console without the right cannot
// rebuild the base from an archive of its own folder, and the manager and
// its store are left as they were; with the right it can.
class ServiceASConfigBEECastellanBase : public test::TConsoleAdministrationDeTest {
 protected:
  // Builds the real settings and manager on the temporary folder, and loads the base before the
  // service is registered. Unlike the fixture above, this constructor sets no
  // TVerificateurDroitsControleur, so the refusal expected below should not be credited to one
  // installed here.
  ServiceASConfigBEECastellanBase() {
    TGestionBaseBBEE::TOptions options;
    // The clock stands still at 23:05 on 31 January 2024, which gives the archive name the test
    // looks for, emails_20240131_23h05.archbee. The settings receive the same clock as the
    // manager.
    options.Horloge = [] { return EncoderDate(2024, 1, 31) + EncoderHeure(23, 5, 0, 0); };
    options.JournalBEE = Creer<test::TJournalBEEDeTest>();
    const IPtr<IDossierSpecial> dossiers = Creer<test::TDossierDonneesDeTest>(FDossier.Chemin());
    FConfiguration = Creer<TConfigurationGestionBaseBBEE>(nullptr, dossiers, nullptr, options.Horloge);
    FGestion = Creer<TGestionBaseBBEE>(nullptr, nullptr, nullptr, nullptr, FConfiguration, dossiers, 8196, options);
    FGestion->Instancier();
    FGestion->LireBase();
    CreerService<TServiceASConfigBEECastellan>(&Services, IPtr<IAccesseurLectureSessionCourante>(Courante),
                                               FConfiguration, IPtr<IGestionBaseBBEE>(FGestion));
    Connecter();
  }
  // Closes the manager while the members, including the folder it works in, still exist.
  ~ServiceASConfigBEECastellanBase() override { FGestion->Fermer(); }

  // Declared first and therefore destroyed last, after the fixture has released its settings and
  // manager.
  TDossierTemporaireTest FDossier;
  IPtr<IConfigurationGestionBaseBBEE> FConfiguration;
  IPtr<TGestionBaseBBEE> FGestion;
};

TEST_F(ServiceASConfigBEECastellanBase, OnlyTheConfigurerRebuildsTheBase) {
  const fs::path base = FDossier.Chemin() / "BaseEmailsEnvoyes";
  uint32_t numero = 0;
  // Adds one sender so that the base is not empty; without it, an unwanted rebuild from the
  // archive would leave nothing to notice.
  static_cast<void>(GetServiceBBEE<IServiceExpediteur>(*FGestion->GetNetBase()->GetBaseBBEE())
                        ->Creer(TypeLoginOffusque(u"un@x.fr"), false, numero));
  // The test only composes this path and does not write the file, which comes from the manager's
  // first start.
  const String archive = Utf8VersString((base / "SauvegardesBEE" / "emails_20240131_23h05.archbee").string());
  Ouvrir(kDroitAdminServeurSuperAdministrateur & ~1u);
  const IPtr<IServiceASConfigBEECastellan> console = Client<IServiceASConfigBEECastellan>();
  EXPECT_FALSE(console->LaBEEEstVide());
  // A copy taken before the refused call, so that entries added later would show as a difference.
  const std::vector<std::string> appels = FGestion->Appels();
  // The stored image is compared as well as the objects in memory, since a rebuild could touch
  // either.
  const TBytesSfv image = FGestion->GetMonoFichier()->LireValeur<TBytesSfv>(kCheminImageBBEE, false);
  EXPECT_EQ(MessageLeve([&] { console->InitialiserBEE(archive); }), u"Droits insuffisants");
  EXPECT_EQ(FGestion->Appels(), appels);
  EXPECT_TRUE(FGestion->GetMonoFichier()->LireValeur<TBytesSfv>(kCheminImageBBEE, false) == image);
  // The sender created above is still there, so the base in memory was not replaced.
  EXPECT_EQ(FGestion->GetNetBase()->GetBaseBBEE()->Expediteurs().GetNbArticles(), 1);
  // The archive of the first start holds no sender: rebuilt from it, the
  // base is empty.
  Ouvrir(0b1u);
  // The same proxy and archive as in the refused call; only the session's rights have changed, so
  // they alone explain the different outcome.
  console->InitialiserBEE(archive);
  EXPECT_TRUE(console->LaBEEEstVide());
  EXPECT_TRUE(FGestion->LaBaseEstChargee());
  // Only the last two entries are compared, which leaves out whatever was recorded earlier: the
  // rebuild closes the manager, then instantiates it again, in that order.
  EXPECT_EQ(std::vector<std::string>(FGestion->Appels().end() - 2, FGestion->Appels().end()),
            (std::vector<std::string>{"Fermer", "Instancier"}));
}

}  // namespace
}  // namespace ql
