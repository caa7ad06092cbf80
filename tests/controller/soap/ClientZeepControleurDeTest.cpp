// The python3-zeep client of the controller's ports (ClientZeepControleurDeTest.h),
// compiled once for the test programs that use it.
#include "tests/controller/soap/ClientZeepControleurDeTest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/soap/ServeurSoapControleurDeTest.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql::test {
namespace {

// The python3 of tests/fixtures/web/soap/appels_zeep_controleur.py
// --plusieurs that serves every zeep client of this test process: importing
// zeep is most of a client's start (0.2 of its 0.25 CPU-s), each client keeps
// its own HTTP session in it. Started with the first client, and again for
// the next one after it ended (its clients then read their end). Each line
// to it names its client by number, and each answer too; a thread reads the
// answers into each client's queue while the test's thread serves the
// requests. At the process's exit its input is closed and it is waited for
// (so that its CPU time counts in the test process's, as a per-client
// process's did); never destroyed, since a forked child that inherited it
// must not join a thread it does not have (such a child gets its own).
class TServeurZeepPartageDeTest {
 public:
  static TServeurZeepPartageDeTest& Instance() {
    const std::lock_guard garde(Verrou());
    std::vector<std::unique_ptr<TServeurZeepPartageDeTest>>& instances = Instances();
    if (instances.empty() || instances.back()->FProprietaire != ::getpid()) {
      instances.push_back(std::unique_ptr<TServeurZeepPartageDeTest>(new TServeurZeepPartageDeTest()));
      std::atexit(&ArreterALaSortie);
    }
    return *instances.back();
  }

  // A new client of the WSDL AWsdl (a URL or a file) whose connections leave
  // from AAdresseSource (any when empty): its number once the WSDL is
  // loaded, AReponse "PRET"; else "ERREUR <reason>" (the python's trace on
  // the standard error) or "<fin>" when the process ended.
  int Ouvrir(const std::string& AWsdl, const std::string& AAdresseSource, std::string& AReponse) {
    int numero = 0;
    {
      const std::lock_guard garde(FMutex);
      if (!FProcessus || FProcessusFini) Demarrer();
      numero = ++FDernierNumero;
      FClients[numero];
    }
    nlohmann::json demande = {{"ouvrir", AWsdl}, {"source", nullptr}};
    if (!AAdresseSource.empty()) demande["source"] = AAdresseSource;
    AReponse = Echanger(numero, demande).value_or("<fin>");
    return numero;
  }
  // AClient's answer to ADemande: nothing once that client or its process
  // has ended.
  std::optional<std::string> Echanger(int AClient, const nlohmann::json& ADemande) {
    std::shared_ptr<platform::TProcessusEnfant> processus;
    {
      const std::lock_guard garde(FMutex);
      const auto client = FClients.find(AClient);
      if (client == FClients.end() || client->second.Fini) return std::nullopt;
      processus = FProcessus;
    }
    bool ecrit = false;
    {
      const std::lock_guard garde(FEcriture);
      ecrit = processus->EcrireEntree(std::to_string(AClient) + " " + ADemande.dump() + "\n");
    }
    if (!ecrit) return std::nullopt;
    std::optional<std::string> ligne;
    EXPECT_TRUE(TournerServicesJusqua([&] {
      const std::lock_guard garde(FMutex);
      TFileClient& file = FClients[AClient];
      if (!file.Lignes.empty()) {
        ligne = std::move(file.Lignes.front());
        file.Lignes.pop_front();
        return true;
      }
      return file.Fini;
    }));
    return ligne;
  }
  // Closes AClient's connections and forgets it.
  void Fermer(int AClient) {
    static_cast<void>(Echanger(AClient, {{"fermer", true}}));
    const std::lock_guard garde(FMutex);
    FClients.erase(AClient);
  }

 private:
  struct TFileClient {
    std::deque<std::string> Lignes;
    bool Fini = false;
  };

  TServeurZeepPartageDeTest() = default;

  static std::mutex& Verrou() {
    static std::mutex verrou;
    return verrou;
  }
  static std::vector<std::unique_ptr<TServeurZeepPartageDeTest>>& Instances() {
    static auto* instances = new std::vector<std::unique_ptr<TServeurZeepPartageDeTest>>();
    return *instances;
  }
  // This process's own instance: its python reads the end of its input and
  // ends.
  static void ArreterALaSortie() {
    TServeurZeepPartageDeTest* instance = nullptr;
    {
      const std::lock_guard garde(Verrou());
      if (Instances().empty() || Instances().back()->FProprietaire != ::getpid()) return;
      instance = Instances().back().get();
    }
    std::shared_ptr<platform::TProcessusEnfant> processus;
    {
      const std::lock_guard garde(instance->FMutex);
      processus = instance->FProcessus;
    }
    if (!processus) return;
    processus->FermerEntree();
    if (instance->FLecteur.joinable()) instance->FLecteur.join();
    static_cast<void>(processus->Attendre());
  }

  // Under FMutex: the process, after the end of the one before.
  void Demarrer() {
    if (FLecteur.joinable()) FLecteur.join();
    FProcessus.reset();
    FProcessus = std::make_shared<platform::TProcessusEnfant>(
        "/usr/bin/python3",
        std::vector<std::string>{"python3", (DossierFixtures() / "web" / "soap" / "appels_zeep_controleur.py").string(),
                                 "--plusieurs"});
    FProcessusFini = false;
    FLecteur = std::thread([this, processus = FProcessus] {
      while (const std::optional<std::string> ligne = processus->LireLigne()) {
        const size_t espace = ligne->find(' ');
        if (espace == std::string::npos) continue;
        const int numero = std::atoi(ligne->substr(0, espace).c_str());
        const std::lock_guard garde(FMutex);
        const auto client = FClients.find(numero);
        if (client != FClients.end()) client->second.Lignes.push_back(ligne->substr(espace + 1));
      }
      const std::lock_guard garde(FMutex);
      FProcessusFini = true;
      for (auto& [numero, file] : FClients) file.Fini = true;
    });
  }

  const pid_t FProprietaire = ::getpid();
  std::mutex FMutex;
  std::mutex FEcriture;  // one line at a time to the process
  std::shared_ptr<platform::TProcessusEnfant> FProcessus;
  bool FProcessusFini = false;
  std::map<int, TFileClient> FClients;
  int FDernierNumero = 0;
  std::thread FLecteur;
};

}  // namespace

TClientZeepControleurDeTest::TClientZeepControleurDeTest(const TGUID& AInterface, StringView APort,
                                                         const std::string& AUrlRacine,
                                                         const std::filesystem::path& AFichierWsdl) {
  String wsdl = Utf8VersString(ModeleWsdlServiceSoap(AInterface));
  wsdl = RemplacerTout(wsdl, kMarqueNomServiceWsdl, APort);
  wsdl = RemplacerTout(wsdl, kMarqueUrlPubliqueWsdl, Utf8VersString(AUrlRacine));
  std::ofstream(AFichierWsdl, std::ios::binary) << StringVersUtf8(wsdl);
  Lancer(AFichierWsdl.string());
}

TClientZeepControleurDeTest::TClientZeepControleurDeTest(const std::string& AWsdl, const std::string& AAdresseSource) {
  Lancer(AWsdl, AAdresseSource);
}

TClientZeepControleurDeTest::~TClientZeepControleurDeTest() { TServeurZeepPartageDeTest::Instance().Fermer(FNumero); }

nlohmann::json TClientZeepControleurDeTest::Appeler(const std::string& AOperation, const nlohmann::json& AArguments,
                                                    const IPtr<ISessionUtilisateur>& ASession) {
  return Appeler(AOperation, AArguments, ASession ? StringVersUtf8(ASession->GetIdSession().EnTexte()) : std::string());
}

nlohmann::json TClientZeepControleurDeTest::Appeler(const std::string& AOperation, const nlohmann::json& AArguments,
                                                    const std::string& AIdSession) {
  nlohmann::json demande = {{"op", AOperation}, {"args", AArguments.is_null() ? nlohmann::json::object() : AArguments}};
  if (!AIdSession.empty()) demande["session"] = AIdSession;
  const std::optional<std::string> ligne = TServeurZeepPartageDeTest::Instance().Echanger(FNumero, demande);
  if (!ligne) return {{"faute", "<client arrêté>"}};
  return test::LireJsonSansExceptions(*ligne);
}

nlohmann::json TClientZeepControleurDeTest::Decrire(const std::string& AOperation) {
  return Demander({{"decrire", AOperation}});
}

nlohmann::json TClientZeepControleurDeTest::DecrireType(const std::string& AType) {
  return Demander({{"decrire_type", AType}});
}

std::vector<std::string> TClientZeepControleurDeTest::AppelerSuite(const nlohmann::json& AAppels,
                                                                   const IPtr<ISessionUtilisateur>& ASession) {
  return AppelerSuite(AAppels, ASession ? StringVersUtf8(ASession->GetIdSession().EnTexte()) : std::string());
}

std::vector<std::string> TClientZeepControleurDeTest::AppelerSuite(const nlohmann::json& AAppels,
                                                                   const std::string& AIdSession) {
  std::vector<std::string> lignes;
  for (const nlohmann::json& appel : AAppels)
    lignes.push_back(EssentielZeep(Appeler(appel.at(0).get<std::string>(), appel.at(1), AIdSession)));
  return lignes;
}

std::string TClientZeepControleurDeTest::EssentielZeep(const nlohmann::json& AReponse) {
  if (!AReponse.is_object()) return AReponse.dump();
  if (AReponse.contains("retour")) return nlohmann::json{{"retour", AReponse["retour"]}}.dump();
  return nlohmann::json{{"faute", AReponse.value("faute", nlohmann::json())}}.dump();
}

nlohmann::json TClientZeepControleurDeTest::Demander(const nlohmann::json& ADemande) {
  const std::optional<std::string> ligne = TServeurZeepPartageDeTest::Instance().Echanger(FNumero, ADemande);
  if (!ligne) return {};
  return test::LireJsonSansExceptions(*ligne);
}

void TClientZeepControleurDeTest::Lancer(const std::string& AWsdl, const std::string& AAdresseSource) {
  std::string pret;
  FNumero = TServeurZeepPartageDeTest::Instance().Ouvrir(AWsdl, AAdresseSource, pret);
  EXPECT_EQ(pret, "PRET");
}

std::string FauteZeep(const std::string& AMessage) { return nlohmann::json{{"faute", AMessage}}.dump(); }

std::map<std::string, std::string> SessionsAdministrateursZeep(TSessionsControleurDeTest& ASessions) {
  const int32_t super =
      ASessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  const int32_t administrateur = ASessions.Utilisateur(u"Administrateur", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  ASessions.GestionBase->Ouvrir();
  return {{"super", StringVersUtf8(ASessions.Session(gsClientHttp, super)->GetIdSession().EnTexte())},
          {"admin", StringVersUtf8(ASessions.Session(gsClientHttp, administrateur)->GetIdSession().EnTexte())}};
}

std::vector<std::string> AppelerParZeep(const std::map<std::string, TClientZeepControleurDeTest*>& AClients,
                                        const std::map<std::string, std::string>& ASessions,
                                        const std::vector<TAppelZeep>& AAppels) {
  std::vector<std::string> lignes;
  for (const TAppelZeep& appel : AAppels) {
    nlohmann::json reponse =
        AClients.at(appel.Port)->Appeler(appel.Operation, test::LireJson(appel.Parametres),
                                         appel.Session.empty() ? std::string() : ASessions.at(appel.Session));
    if (!appel.Champ.empty() && reponse.contains("retour") && reponse["retour"].is_object())
      reponse["retour"] = reponse["retour"].value(appel.Champ, nlohmann::json());
    lignes.push_back(TClientZeepControleurDeTest::EssentielZeep(reponse));
  }
  return lignes;
}

}  // namespace ql::test
