// The low-level update client against a fake update service: a copy of this
// test program (its role below) that serves IServiceSvcMaj, and
// IServiceSvcMajMajeure when asked, on the update service's pipe in a
// runtime folder of the test, and calls the client back as the real service
// does. The role writes what it is asked and what it hears on "@@" lines.
#include "controller/miseajour/ImplClientBasNiveauSvcMaj.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "comm/http/SessionsClientsHttp.h"
#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "controller/miseajour/ErreursSvcMaj.h"
#include "controller/miseajour/ImplClientSvcMajNonGraphique.h"
#include "framework/application/ImplClientSvcMajNonGraphique.h"
#include "framework/application/InformationApplication.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLPath.h"
#include "tests/comm/transport/ExtremiteInterlocuteurDeTest.h"
#include "tests/commun/LignesRoleEnfant.h"
#include "tests/commun/MessageLeve.h"
#include "platform/reseau/CanauxOverlapped.h"
#include "tests/commun/CompteDeTest.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictJq.h"
#include "tests/controller/miseajour/ServiceSvcMajFaux.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"

namespace ql::test_ImplClientBasNiveauSvcMaj {
namespace {

TypeVersion V(std::initializer_list<uint32_t> ANumeros) { return TypeVersion::Create(ANumeros); }
using test::Texte;

bool Pomper(const std::function<bool()>& APret, int ASecondes = 60) {
  const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(ASecondes);
  while (!APret()) {
    if (std::chrono::steady_clock::now() > echeance) return false;
    static_cast<void>(TServicesApplication::Invoquer(dsiBouclePrincApp));
    TBouclePrincipale::ExecuterTour(10);
  }
  return true;
}

// The fake update service (ServiceSvcMajFaux.h).
TEST(ImplClientBasNiveauSvcMajRole, DISABLED_ServiceMiseAJour) { test::ServirSvcMajFaux(); }

// ---- The client (in the test)

IPtr<IInformationApplication> InformationControleur() {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, V({2025, 8, 9, 3}), win64, FRANCE,
                                        seAucune);
}

// A program that refuses to stop for an update.
class TClientRefusantArret : public TClientBasNiveauSvcMajNonGraphique {
 public:
  using TClientBasNiveauSvcMajNonGraphique::TClientBasNiveauSvcMajNonGraphique;
  bool ArretPossible(bool, String& ARaison) override {
    ARaison = u"occupé";
    return false;
  }
};

// A journal page of the test's own, without the link.
class TClientPageJournal : public TClientBasNiveauSvcMajNonGraphique {
 public:
  using TClientBasNiveauSvcMajNonGraphique::TClientBasNiveauSvcMajNonGraphique;
  String GetJournal(std::span<const String>, int32_t) override { return Page; }
  String Page;
};

// The update client over the low-level one, its version resolution in
// reach.
class TClientSvcMajDeTest : public TClientSvcMajNonGraphique {
 public:
  using TClientSvcMajNonGraphique::TClientSvcMajNonGraphique;
  using TClientSvcMaj::ResoudreVersion;
};

class ClientBasNiveauSvcMaj : public ::testing::Test {
 protected:
  template <class TClient = TClientBasNiveauSvcMajNonGraphique>
  IPtr<TClient> Client(const TypeParamClientSvcMaj& AParam = {}, IPtr<IHorlogeTicks> AHorloge = nullptr,
                       THorlogeUtc AHorlogeUtc = {}) {
    TEnvironnementClientSvcMaj environnement = Environnement;
    environnement.TerminerApplication = [this] { ++Terminaisons; };
    environnement.Horloge = std::move(AHorloge);
    environnement.HorlogeUtc = std::move(AHorlogeUtc);
    return Creer<TClient>(InformationControleur(), test::AttenteProcessusInterlocuteurs(), Persistance, SessionsHttp,
                          AParam, nullptr, environnement);
  }
  // Starts the fake service and waits until it listens.
  std::unique_ptr<test::TLignesRoleEnfant> Service(const std::vector<std::string>& AArguments) {
    auto role = std::make_unique<test::TLignesRoleEnfant>(
        test::LancerRoleEnfant("ImplClientBasNiveauSvcMajRole.DISABLED_ServiceMiseAJour", AArguments));
    EXPECT_EQ(Ligne(*role), "ecoute");
    return role;
  }
  static std::string Ligne(test::TLignesRoleEnfant& ARole) {
    return ARole.Ligne([](const std::function<bool()>& APret) { return Pomper(APret, 60); }).value_or("<fin>");
  }

  int Terminaisons = 0;
  // What the next clients are made with.
  IPtr<IPersistanceParametresApplicatif> Persistance;
  IPtr<ISessionsClientsHttp> SessionsHttp;
  TEnvironnementClientSvcMaj Environnement;

 private:
  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FExecution{"QL_EXECUTION", (FDossier.Chemin() / "execution").c_str()};
};

// Before the link is ready every operation that reaches the service says so;
// the other ones answer from memory.
TEST_F(ClientBasNiveauSvcMaj, WithoutTheServiceGuardedOperationsSayTheLinkIsNotEstablished) {
  for (const bool modeMaj : {false, true}) {
    SCOPED_TRACE(modeMaj);
    const TSimulationLigneDeCommande ligne(modeMaj ? std::vector<String>{u"/opt/velmora/castellan", u"-maj"}
                                                   : std::vector<String>{u"/opt/velmora/castellan"});
    TypeParamClientSvcMaj parametres;
    parametres.HeureMaj = 120;
    const IPtr<TClientBasNiveauSvcMajNonGraphique> client = Client(parametres);
    EXPECT_EQ(client->EstLanceEnModeMaj(), modeMaj);
    EXPECT_EQ(client->GetParam(), parametres);
    EXPECT_FALSE(client->EstConnecte());
    const String attendu = u"La connexion avec le service de mise à jour n'est pas établie.";
    EXPECT_EQ(MessageLeve([&] { client->ChercherDerniereVersion(true); }), attendu);
    EXPECT_EQ(MessageLeve([&] { client->InstallerVersion(V({2026, 0})); }), attendu);
    EXPECT_EQ(MessageLeve([&] { client->LaVersionEstInstallee(V({2026, 0})); }), attendu);
    EXPECT_EQ(MessageLeve([&] { client->NombreAutresClientsDeMemeExecutable(); }), attendu);
    client->Arreter();
  }
}

// Demarrer connects and the service's PretAServir makes the link ready; the
// service read the client's record first. A service without the
// major-version service serves the rest; a refused write check stops the
// installation with the executable's folder; an error of the service
// reaches the caller as EResultat with its message.
TEST_F(ClientBasNiveauSvcMaj, AgainstTheFakeServiceTheReadyLinkServesTheOperations) {
  struct TCas {
    bool Majeure;
    bool Ecriture;
  } const cas[] = {{false, false}, {true, true}};
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Majeure);
    std::vector<std::string> arguments = {"-Ecriture", c.Ecriture ? "1" : "0"};
    if (c.Majeure) arguments.push_back("-Majeure");
    const auto role = Service(arguments);
    const IPtr<TClientBasNiveauSvcMajNonGraphique> client = Client();
    client->Demarrer();
    ASSERT_TRUE(client->EstConnecte());
    EXPECT_EQ(Ligne(*role), "info controleur VELMORA_win64 2025.8.9.3 0 0");

    // The version comes back through the byte array the service fills.
    EXPECT_EQ(client->ChercherDerniereVersion(true), V({2025, 8, 9, 7}));
    EXPECT_EQ(Ligne(*role), "chercher 1");
    EXPECT_EQ(client->NombreAutresClientsDeMemeExecutable(), 2);

    const String dossier = TPath::DossierDe(client->GetInfoMaj().NomExecutable);
    if (c.Ecriture) {
      client->InstallerVersion(V({2025, 8, 9, 7}));
      EXPECT_EQ(Ligne(*role), "droit " + Texte(dossier));
      EXPECT_EQ(Ligne(*role), "installer 2025.8.9.7");
    } else {
      EXPECT_EQ(MessageLeve([&] { client->InstallerVersion(V({2025, 8, 9, 7})); }),
                Format(u"Le service de mise à jour ne parvient pas à écrire dans le dossier %s.", dossier));
      EXPECT_EQ(Ligne(*role), "droit " + Texte(dossier));
    }

    if (c.Majeure) {
      EXPECT_EQ(client->LaVersionEstInstallee(V({2026, 0})),
                u"VELMORA,VELMORA_win64,VELMORA_osx64,|VELMORA_win64|controleur|FR|2026.0");
    } else {
      EXPECT_EQ(MessageLeve([&] { client->LaVersionEstInstallee(V({2026, 0})); }),
                u"Le service de mise à jour est obsolète et ne permet pas des mises à jour majeures.");
    }

    try {
      client->TelechargerVersion(V({2024, 1}));
      ADD_FAILURE() << "no exception";
    } catch (const EResultat& e) {
      TSvcMajErreurVersionInexistante attendue(String(u"2024.1"));
      EXPECT_EQ(e.Message(), attendue.GetTexte());
    }

    // An effective change reaches the service while the link is ready.
    TypeParamClientSvcMaj parametres;
    parametres.OptionsMaj.Inclure(osmMajAutomatique);
    parametres.OptionsMaj.Inclure(osmMajHeureFixe);
    parametres.HeureMaj = 180;
    client->SetParam(parametres);
    EXPECT_EQ(Ligne(*role), "options 3 180");
    client->Arreter();
    EXPECT_FALSE(client->EstConnecte());
  }
}

// A service that never declares itself ready leaves Demarrer after the wait
// for readiness, and the link unusable.
TEST_F(ClientBasNiveauSvcMaj, AServiceThatNeverSaysReadyEndsTheWaitAfterThreeSeconds) {
  const auto role = Service({"-Scenario", "muet"});
  const IPtr<TClientBasNiveauSvcMajNonGraphique> client = Client();
  const auto debut = std::chrono::steady_clock::now();
  client->Demarrer();
  const auto duree = std::chrono::steady_clock::now() - debut;
  EXPECT_FALSE(client->EstConnecte());
  EXPECT_GE(duree, std::chrono::milliseconds(2900));
  EXPECT_LT(duree, std::chrono::seconds(8));
  EXPECT_EQ(MessageLeve([&] { client->ChercherDerniereVersion(false); }),
            u"La connexion avec le service de mise à jour n'est pas établie.");
  client->Arreter();
}

TypeParamClientSvcMaj Parametres(std::initializer_list<TypeOptionSvcMaj> AOptions, int32_t AHeure, bool ADemarrage) {
  TypeParamClientSvcMaj parametres;
  for (const TypeOptionSvcMaj option : AOptions) parametres.OptionsMaj.Inclure(option);
  parametres.HeureMaj = AHeure;
  parametres.MajDemarrage = ADemarrage;
  return parametres;
}

// A first start from a remote disk whose folder is not writable stores the
// defaults without automatic updates nor the start-up update; a later start
// reads them back and writes nothing.
TEST_F(ClientBasNiveauSvcMaj, AFirstStartFromAnUnwritableRemoteDiskStoresNoAutomaticUpdate) {
  const test::TFichierParametresDeTest fichier;
  std::vector<String> dossiersVerifies;
  Environnement.LanceADistance = [](String& AExecutable, String& ALigne) {
    AExecutable = u"//serveur/partage/velmora/castellan";
    ALigne = u"//serveur/partage/velmora/castellan -svc";
    return true;
  };
  Environnement.DroitEcrire = [&](const String& ADossier) {
    dossiersVerifies.push_back(ADossier);
    return false;
  };
  const TypeParamClientSvcMaj defauts = Parametres({osmMajAutomatique, osmMajHeureFixe}, 120, true);
  Persistance = fichier.Ouvrir();
  const IPtr<TClientBasNiveauSvcMajNonGraphique> premier = Client(defauts);
  EXPECT_EQ(dossiersVerifies, std::vector<String>{u"//serveur/partage/velmora/"});
  EXPECT_EQ(premier->GetParam(), Parametres({osmMajHeureFixe}, 120, false));
  // The remote executable and its first command line are what the service
  // is told.
  EXPECT_EQ(premier->GetInfoMaj().NomExecutable, u"//serveur/partage/velmora/castellan");
  EXPECT_EQ(premier->GetInfoMaj().LigneDeCommande, u"//serveur/partage/velmora/castellan -svc");
  premier->Arreter();
  EXPECT_EQ(fichier.LireXPath("string(//TypeParamClientSvcMajV1/@MajAutomatique)"), "0");
  EXPECT_EQ(fichier.LireXPath("string(//TypeParamClientSvcMajV1/@MajHeureFixe)"), "-1");
  EXPECT_EQ(fichier.LireXPath("string(//TypeParamClientSvcMajV1/@MajDemarrage)"), "0");

  const std::string octets = fichier.Octets();
  dossiersVerifies.clear();
  Persistance = fichier.Ouvrir();
  const IPtr<TClientBasNiveauSvcMajNonGraphique> second = Client(defauts);
  EXPECT_EQ(second->GetParam(), Parametres({osmMajHeureFixe}, 120, false));
  EXPECT_TRUE(dossiersVerifies.empty());
  second->Arreter();
  EXPECT_EQ(fichier.Octets(), octets);
}

// Without automatic updates the service is told no options and hour 0. A
// change of the start-up update alone is saved and goes no further: no call,
// no new look at the schedule. An effective change, or one of the HTTP
// client settings, reaches the service only while the link is ready.
TEST_F(ClientBasNiveauSvcMaj, OnlyEffectiveChangesReachTheReadyService) {
  const test::TFichierParametresDeTest fichier;
  Persistance = fichier.Ouvrir();
  const IPtr<TSessionsClientsHttp> sessions = Creer<TSessionsClientsHttp>(nullptr, nullptr, false);
  SessionsHttp = IPtr<ISessionsClientsHttp>(sessions);
  // 01:30 in Paris, on clocks that stay there.
  const tests::TFuseauTemporaire fuseau("Europe/Paris");
  const IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>();
  const int64_t utc = test::HorodatageUtc(2026, 1, 15, 0, 30);
  const IPtr<TClientBasNiveauSvcMajNonGraphique> client =
      Client(Parametres({osmMajHeureFixe}, 150, false), IPtr<IHorlogeTicks>(horloge), [utc] { return utc; });
  EXPECT_EQ(client->GetInfoMaj().OptionsMaj, TypeOptionsSvcMaj());
  EXPECT_EQ(client->GetInfoMaj().HeureMaj, 0);

  // Not linked: the change is kept and saved, the service hears of it as
  // it links.
  client->SetParam(Parametres({osmMajAutomatique, osmMajHeureFixe}, 180, false));
  sessions->SetProxyHttpQuorlane(u"127.0.0.1:3128");
  EXPECT_EQ(fichier.LireXPath("string(//TypeParamClientSvcMajV1/@HeureMaj)"), "180");
  const auto role = Service({});
  client->Demarrer();
  ASSERT_TRUE(client->EstConnecte());
  EXPECT_EQ(Ligne(*role), "info controleur VELMORA_win64 2025.8.9.3 3 180");

  // The schedule would now be announced, were it looked at again.
  client->SetNotificationMajProgrammee(true);
  TypeOptionsCommunProduits& options = OptionsCommunProduits();
  const bool simulerAvant = std::exchange(options.SimulerMajDisponible, true);
  TypeProduitQuorlane produit{};
  TypeGenreApplicationQuorlane genre{};
  TypeVersion version;
  int32_t secondes = 0;
  TypeNatureDelaiAvantMaj nature{};
  client->SetParam(Parametres({osmMajAutomatique, osmMajHeureFixe}, 180, true));
  EXPECT_EQ(fichier.LireXPath("string(//TypeParamClientSvcMajV1/@MajDemarrage)"), "-1");
  EXPECT_FALSE(client->MajProgrammee(produit, genre, version, secondes, nature));

  // The next line the service writes is the effective change's, then the
  // HTTP client settings'.
  client->SetParam(Parametres({osmMajAutomatique, osmMajHeureFixe}, 181, true));
  EXPECT_EQ(Ligne(*role), "options 3 181");
  ASSERT_TRUE(client->MajProgrammee(produit, genre, version, secondes, nature));
  EXPECT_EQ(secondes, 5460);
  sessions->SetProxyHttpQuorlane(u"127.0.0.1:3129");
  EXPECT_EQ(Ligne(*role), "winhttp");
  options.SimulerMajDisponible = simulerAvant;
  client->Arreter();
  // Stopped, the client no longer hears the HTTP client settings.
  sessions->SetProxyHttpQuorlane(u"127.0.0.1:3130");
}

// With the service started after the client, the link forms at the next
// attempt, 30000 ms after Demarrer, and not before.
TEST_F(ClientBasNiveauSvcMaj, AServiceStartedLaterIsLinkedAtTheNextAttempt) {
  const IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>();
  const IPtr<TClientBasNiveauSvcMajNonGraphique> client = Client({}, IPtr<IHorlogeTicks>(horloge));
  client->Demarrer();
  EXPECT_FALSE(client->EstConnecte());
  const auto role = Service({});
  horloge->Maintenant += kDelaiReconnexionSvcMajMs - 1;
  const auto finAttente = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  static_cast<void>(Pomper([&] { return std::chrono::steady_clock::now() > finAttente; }));
  EXPECT_FALSE(client->EstConnecte());
  horloge->Maintenant += 1;
  ASSERT_TRUE(Pomper([&] { return client->EstConnecte(); }));
  EXPECT_EQ(Ligne(*role).rfind("info controleur ", 0), 0u);
  client->Arreter();
}

class TAbonneDeTest : public TImplemente<TObjetInterfacable, IAbonneClientSvcMaj> {
 public:
  TAbonneDeTest() : TImplemente(true) {}
  void SurArretPourMaj() override { ++Arrets; }
  void SurMajProgrammee(TypeProduitQuorlane, TypeGenreApplicationQuorlane, const TypeVersion&, int32_t ASecondes,
                        TypeNatureDelaiAvantMaj) override {
    Secondes.push_back(ASecondes);
  }
  void SurMajAnnulee() override { ++Annulations; }
  int Arrets = 0;
  std::vector<int32_t> Secondes;
  int Annulations = 0;
};

// The controller's update client loads the service's journal page into a
// document; a page that does not parse, holds a DOCTYPE or passes our bound
// is refused. Extraction is not offered.
TEST_F(ClientBasNiveauSvcMaj, TheControllersClientLoadsTheServicesJournalPage) {
  const auto role = Service({});
  const IPtr<TClientBasNiveauSvcMajNonGraphique> bas = Client();
  bas->Demarrer();
  ASSERT_TRUE(bas->EstConnecte());
  const IPtr<TClientSvcMajNonGraphiquePrincipal> client = Creer<TClientSvcMajNonGraphiquePrincipal>(bas);
  const TDocumentDOM document = client->GetDocumentJournal({u"maj", u"téléchargement"}, 3);
  ASSERT_TRUE(document);
  EXPECT_EQ(document->ElementRacine().Xml(),
            "<Journal Page=\"3\"><Event Categorie=\"maj\"/><Event Categorie=\"téléchargement\"/></Journal>");
  for (const char16_t* refusee : {u"rompue", u"doctype"}) {
    EXPECT_THROW(static_cast<void>(client->GetDocumentJournal({refusee}, 0)), EExceptionXMLUtils)
        << StringVersUtf8(refusee);
  }
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(client->GetDocumentExtraction({})); }),
            u"Extraction sur ce journal non implémentée");
  // The controller's client answers as a journal source.
  EXPECT_TRUE(Interroger<ISourceJournalEvenements>(IPtr<IClientSvcMaj>(client)));
  bas->Arreter();

  // A page over the bound is refused before it is parsed; one at the bound
  // loads.
  const IPtr<TClientPageJournal> local = Client<TClientPageJournal>();
  const IPtr<TClientSvcMajNonGraphiquePrincipal> lecteur = Creer<TClientSvcMajNonGraphiquePrincipal>(local);
  const String cadre = u"<J></J>";
  local->Page = u"<J>" + String(kTailleMaxPageJournalSvcMaj - cadre.size(), u'a') + u"</J>";
  EXPECT_TRUE(lecteur->GetDocumentJournal({}, 0));
  local->Page += u" ";
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(lecteur->GetDocumentJournal({}, 0)); }),
            Format(u"La page du journal de mise à jour dépasse %d caractères.",
                   static_cast<int32_t>(kTailleMaxPageJournalSvcMaj)));
  local->Arreter();
}

// The service's ArretPourMaj ends the main loop and tells the subscribers;
// the service starts the program again unless it was started with "maj".
TEST_F(ClientBasNiveauSvcMaj, TheServiceStopsTheProgramForAnUpdate) {
  for (const bool modeMaj : {false, true}) {
    SCOPED_TRACE(modeMaj);
    const TSimulationLigneDeCommande ligne(modeMaj ? std::vector<String>{u"/opt/velmora/castellan", u"-maj"}
                                                   : std::vector<String>{u"/opt/velmora/castellan"});
    const auto role = Service({"-Scenario", "arret"});
    Terminaisons = 0;
    const IPtr<TClientBasNiveauSvcMajNonGraphique> client = Client();
    const IPtr<TAbonneDeTest> abonne = Creer<TAbonneDeTest>();
    client->AjouterAbonne(IPtr<IAbonneClientSvcMaj>(abonne));
    client->Demarrer();
    EXPECT_EQ(Ligne(*role).rfind("info ", 0), 0u);
    EXPECT_EQ(Ligne(*role), "possible 1 []");
    EXPECT_EQ(Ligne(*role), modeMaj ? "arret 0" : "arret 1");
    EXPECT_TRUE(client->GetArretPourMajDemande());
    EXPECT_FALSE(client->EstConnecte());
    EXPECT_EQ(Terminaisons, 1);
    EXPECT_EQ(abonne->Arrets, 1);
    client->Arreter();
  }
}

// The version an update installs, against the service's latest version:
// the same first three numbers take the latest build, other ones keep three
// numbers; a pre-release build is kept as it is, the empty version resolves
// through 0.0.0; each becomes the best version.
TEST_F(ClientBasNiveauSvcMaj, TheUpdateClientResolvesVersionsAgainstTheService) {
  struct TCas {
    const char* Derniere;
    TypeVersion Demandee;
    TypeVersion Resolue;
  } const cas[] = {
      {"2025.8.9.7", V({2025, 8, 9, 3}), V({2025, 8, 9, 7})},
      {"2026.0.1.2", V({2025, 8, 9, 3}), V({2025, 8, 9})},
      {"2025.8.9.7", V({2025, 8, 9, 200}), V({2025, 8, 9, 200})},
      {"2025.8.9.7", TypeVersion(), V({0, 0, 0})},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Derniere);
    SCOPED_TRACE(Texte(c.Demandee.EnChaine()));
    const auto role = Service({"-Derniere", c.Derniere});
    const IPtr<TClientBasNiveauSvcMajNonGraphique> bas = Client();
    bas->Demarrer();
    ASSERT_TRUE(bas->EstConnecte());
    EXPECT_EQ(Ligne(*role).rfind("info ", 0), 0u);
    const IPtr<TClientSvcMajDeTest> client = Creer<TClientSvcMajDeTest>(IPtr<IClientBasNiveauSvcMaj>(bas));
    EXPECT_EQ(client->ResoudreVersion(c.Demandee, false), c.Resolue);
    EXPECT_EQ(bas->GetMeilleureVersion(), c.Resolue);
    // A pre-release build is not asked about.
    if (!c.Demandee.EstVersionSpeciale()) EXPECT_EQ(Ligne(*role), "chercher 1");
    bas->Arreter();
  }
}

// The settings, the best version's availability and the notification flag
// decide the announcement; a refusal to stop asked by the service cancels
// it.
TEST_F(ClientBasNiveauSvcMaj, TheScheduleFollowsTheSettingsAndARefusedStopCancelsIt) {
  const tests::TFuseauTemporaire fuseau("Europe/Paris");
  const IPtr<test::THorlogeManuelle> horloge = Creer<test::THorlogeManuelle>();
  const int64_t departTicks = horloge->Maintenant;
  const int64_t departUtc = test::HorodatageUtc(2026, 1, 15, 0, 30);  // 01:30 in Paris
  const THorlogeUtc horlogeUtc = [&] { return departUtc + (horloge->Maintenant - departTicks); };
  TypeOptionsCommunProduits& options = OptionsCommunProduits();
  const bool simulerAvant = std::exchange(options.SimulerMajDisponible, true);

  TypeParamClientSvcMaj parametres;
  parametres.OptionsMaj.Inclure(osmMajAutomatique);
  parametres.OptionsMaj.Inclure(osmMajHeureFixe);
  parametres.HeureMaj = 180;
  const auto role = Service({"-Scenario", "arret"});
  const IPtr<TClientRefusantArret> client =
      Client<TClientRefusantArret>(parametres, IPtr<IHorlogeTicks>(horloge), horlogeUtc);
  const IPtr<TAbonneDeTest> abonne = Creer<TAbonneDeTest>();
  client->AjouterAbonne(IPtr<IAbonneClientSvcMaj>(abonne));
  client->SetMeilleureVersion(V({2025, 8, 9, 7}));

  TypeProduitQuorlane produit{};
  TypeGenreApplicationQuorlane genre{};
  TypeVersion version;
  int32_t secondes = 0;
  TypeNatureDelaiAvantMaj nature{};
  // Not before the notification is enabled.
  EXPECT_FALSE(client->MajProgrammee(produit, genre, version, secondes, nature));
  client->SetNotificationMajProgrammee(true);
  ASSERT_TRUE(client->MajProgrammee(produit, genre, version, secondes, nature));
  EXPECT_EQ(produit, PQL_KX);
  EXPECT_EQ(genre, KAP_Controleur);
  EXPECT_EQ(version, V({2025, 8, 9, 7}));
  EXPECT_EQ(secondes, 5400);
  EXPECT_EQ(nature, ndmDelaiLong);
  // The countdown's step sends the long notice.
  ASSERT_TRUE(Pomper([&] { return !abonne->Secondes.empty(); }, 10));
  EXPECT_EQ(abonne->Secondes, std::vector<int32_t>{5400});

  // The service asks to stop; the program refuses and the announcement is
  // cancelled, once.
  client->Demarrer();
  EXPECT_EQ(Ligne(*role).rfind("info ", 0), 0u);
  EXPECT_EQ(Ligne(*role), "possible 0 [occupé]");
  EXPECT_FALSE(client->MajProgrammee(produit, genre, version, secondes, nature));
  ASSERT_TRUE(Pomper([&] { return abonne->Annulations > 0; }, 10));
  EXPECT_EQ(abonne->Annulations, 1);
  EXPECT_EQ(Ligne(*role), "arret 1");
  client->Arreter();

  // Without the fixed hour nothing is announced.
  parametres.OptionsMaj.Exclure(osmMajHeureFixe);
  const IPtr<TClientBasNiveauSvcMajNonGraphique> sansHeure =
      Client(parametres, IPtr<IHorlogeTicks>(horloge), horlogeUtc);
  sansHeure->SetMeilleureVersion(V({2025, 8, 9, 7}));
  sansHeure->SetNotificationMajProgrammee(true);
  EXPECT_FALSE(sansHeure->MajProgrammee(produit, genre, version, secondes, nature));
  sansHeure->Arreter();
  options.SimulerMajDisponible = simulerAvant;
}

// ---- Another account on the pipe

// Where the parent tells the role the update pipe's socket lies.
constexpr char kVariableSocketSvcMaj[] = "QL_TEST_SOCKET_SVCMAJ";

// A member of the product's group serves the update pipe's socket by hand,
// in the pipe's message mode, as any program may, until its input ends:
// then it says whether a client came and how many bytes it was sent.
TEST(ImplClientBasNiveauSvcMajRole, DISABLED_Imposteur) {
  test::LimiterDureeRoleEnfant(60);
  ASSERT_TRUE(test::DevenirCompteDeTest(test::kCompteMembreDeTest, {test::kGroupeProduitDeTest}));
  const char* variable = std::getenv(kVariableSocketSvcMaj);
  ASSERT_NE(variable, nullptr);
  const std::string chemin = variable;
  ::mkdir(std::filesystem::path(chemin).parent_path().c_str(), 0711);
  const int ecoute = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  std::strncpy(adresse.sun_path, chemin.c_str(), sizeof adresse.sun_path - 1);
  ASSERT_EQ(::bind(ecoute, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse), 0) << errno;
  ASSERT_EQ(::listen(ecoute, 4), 0);
  ASSERT_EQ(::chmod(chemin.c_str(), 0666), 0);
  test::SignalerAuParent("pret");
  int connexions = 0;
  size_t octets = 0;
  std::vector<int> clients;
  for (bool fini = false; !fini;) {
    std::vector<pollfd> attentes = {{STDIN_FILENO, POLLIN, 0}, {ecoute, POLLIN, 0}};
    for (const int client : clients) attentes.push_back({client, POLLIN, 0});
    ASSERT_GE(::poll(attentes.data(), attentes.size(), 20000), 0);
    if (attentes[0].revents != 0) fini = true;
    if (attentes[1].revents & POLLIN) {
      clients.push_back(::accept4(ecoute, nullptr, nullptr, SOCK_CLOEXEC));
      ++connexions;
    }
    for (size_t i = 2; i < attentes.size(); ++i) {
      if (attentes[i].revents == 0) continue;
      char tampon[4096];
      const ssize_t lus = ::recv(attentes[i].fd, tampon, sizeof tampon, 0);
      if (lus > 0) {
        octets += static_cast<size_t>(lus);
      } else {
        ::close(attentes[i].fd);
        std::erase(clients, attentes[i].fd);
      }
    }
  }
  test::SignalerAuParent("connexions=" + std::string(connexions > 0 ? "oui" : "non") +
                         " octets=" + std::to_string(octets));
  ::close(ecoute);
}

// The update service's pipe served by another account, even one of the
// product's group: the client reaches its socket, sees whose it is and lets
// go at once; it sends it nothing and answers nothing (no GetInfoMaj, no
// ArretPourMaj), its operations say the link is not established, and the
// refusal is journalled once however often the client tries.
TEST(ClientBasNiveauSvcMajAutresComptes, APipeServedByAnotherAccountIsNeverLinked) {
  if (const std::optional<std::string> raison = test::RaisonSansAutresComptes(test::kComptesDeTest))
    GTEST_SKIP() << *raison;
  TDossierTemporaireTest dossier(
      test::TemporaireDesComptes(test::kComptesDeTest).value_or(std::filesystem::temp_directory_path()));
  ASSERT_EQ(::chmod(dossier.Chemin().c_str(), 0711), 0);
  const std::string execution = (dossier.Chemin() / "execution").string();
  // The runtime folder of the product's service, shared with its group.
  ASSERT_EQ(::mkdir(execution.c_str(), 0700), 0);
  ASSERT_EQ(::chown(execution.c_str(), 0, test::kGroupeProduitDeTest), 0);
  ASSERT_EQ(::chmod(execution.c_str(), 02770), 0);
  const TVariableEnvironnementTemporaire variable("QL_EXECUTION", execution.c_str());
  const std::string socket = platform::CheminSocketTube(StringVersUtf8(String(kTubeServiceMaj)));
  const TVariableEnvironnementTemporaire variableSocket(kVariableSocketSvcMaj, socket.c_str());

  auto imposteur = test::LancerRoleEnfant("ImplClientBasNiveauSvcMajRole.DISABLED_Imposteur");
  ASSERT_EQ(test::LigneRoleEnfant(*imposteur), "pret");
  int terminaisons = 0;
  TEnvironnementClientSvcMaj environnement;
  environnement.TerminerApplication = [&] { ++terminaisons; };
  std::vector<String> journal;
  environnement.JournaliserSecurite = [&](const String& AMessage) { journal.push_back(AMessage); };
  const IPtr<TClientBasNiveauSvcMajNonGraphique> client = Creer<TClientBasNiveauSvcMajNonGraphique>(
      InformationControleur(), test::AttenteProcessusInterlocuteurs(), nullptr, nullptr, TypeParamClientSvcMaj{},
      nullptr, environnement);
  client->Demarrer();
  client->AttendreConnexion();
  client->AttendreConnexion();
  EXPECT_FALSE(client->EstConnecte());
  EXPECT_EQ(journal, std::vector<String>{Format(
                         u"Le tube du service de mise à jour (%s) est servi par un autre compte : aucun lien n'est "
                         u"établi.",
                         String(kTubeServiceMaj))});
  EXPECT_EQ(MessageLeve([&] { client->ChercherDerniereVersion(false); }),
            u"La connexion avec le service de mise à jour n'est pas établie.");
  client->Arreter();
  ASSERT_TRUE(imposteur->EcrireEntree("fin\n"));
  const std::optional<std::string> bilan = test::LigneRoleEnfant(*imposteur);
  ASSERT_TRUE(bilan);
  EXPECT_EQ(*bilan, "connexions=oui octets=0");
  EXPECT_EQ(terminaisons, 0);
  EXPECT_EQ(imposteur->Attendre(), 0);
}

}  // namespace
}  // namespace ql::test_ImplClientBasNiveauSvcMaj
