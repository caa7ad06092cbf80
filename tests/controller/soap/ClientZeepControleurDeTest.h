// A python3-zeep client of one port of the controller, kept running for a
// test's calls: the WSDL a running program serves, or a registered port's
// generated WSDL (placeholders filled, its address under the test server's
// URL) written to a file; the client
// tests/fixtures/web/soap/appels_zeep_controleur.py loads it, and each call
// is one line to its input and one JSON answer back, read on a thread of its
// own while the test's thread serves the request.
//
//   test::TClientZeepControleurDeTest zeep(ISWInfosServeurs::IID, u"InfosServeurs", url, dossier / "p.wsdl");
//   const nlohmann::json r = zeep.Appeler("GetListeServeurDonnees", {}, session);
//   r["retour"] ...  or  r["faute"], r["detail"], r["code"], r["elements_detail"]
//   zeep.Decrire("GetListeServeurDonnees")  // {"entree": [...], "sortie": [...], "fautes": [...]}
//   zeep.AppelerSuite({{"GetListeServeurDonnees", {}}}, session)  // {R"({"retour":[...]})"}
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/texte/Chaine.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/controller/soap/ServeurSoapControleurDeTest.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql::test {

class TClientZeepControleurDeTest {
 public:
  // AUrlRacine: the URL the server's root answers at (no final "/").
  TClientZeepControleurDeTest(const TGUID& AInterface, StringView APort, const std::string& AUrlRacine,
                              const std::filesystem::path& AFichierWsdl) {
    String wsdl = Utf8VersString(ModeleWsdlServiceSoap(AInterface));
    wsdl = RemplacerTout(wsdl, kMarqueNomServiceWsdl, APort);
    wsdl = RemplacerTout(wsdl, kMarqueUrlPubliqueWsdl, Utf8VersString(AUrlRacine));
    std::ofstream(AFichierWsdl, std::ios::binary) << StringVersUtf8(wsdl);
    Lancer(AFichierWsdl.string());
  }
  // The client of the WSDL AWsdl (a URL or a file), as a server publishes
  // it.
  explicit TClientZeepControleurDeTest(const std::string& AWsdl) { Lancer(AWsdl); }
  ~TClientZeepControleurDeTest() {
    FProcessus->FermerEntree();
    FLecteur.join();
  }
  TClientZeepControleurDeTest(const TClientZeepControleurDeTest&) = delete;
  TClientZeepControleurDeTest& operator=(const TClientZeepControleurDeTest&) = delete;

  // AOperation called with AArguments under ASession (none when nil):
  // {"retour": ...} or {"faute": ..., "detail": ...}.
  nlohmann::json Appeler(const std::string& AOperation, const nlohmann::json& AArguments,
                         const IPtr<ISessionUtilisateur>& ASession) {
    return Appeler(AOperation, AArguments, ASession ? StringVersUtf8(ASession->GetIdSession().EnTexte()) : std::string());
  }
  // The same under the session of identifier AIdSession (none when empty).
  nlohmann::json Appeler(const std::string& AOperation, const nlohmann::json& AArguments,
                         const std::string& AIdSession) {
    nlohmann::json demande = {{"op", AOperation}, {"args", AArguments.is_null() ? nlohmann::json::object() : AArguments}};
    if (!AIdSession.empty()) demande["session"] = AIdSession;
    if (!FProcessus->EcrireEntree(demande.dump() + "\n")) return {{"faute", "<client arrêté>"}};
    const std::optional<std::string> ligne = LigneSuivante();
    if (!ligne) return {{"faute", "<client arrêté>"}};
    return nlohmann::json::parse(*ligne, nullptr, false);
  }

  // AOperation as zeep read it from the WSDL, nothing called: {"entree":
  // [parameter names], "sortie": [result element names], "fautes": [fault
  // message names, sorted]}.
  nlohmann::json Decrire(const std::string& AOperation) {
    if (!FProcessus->EcrireEntree(nlohmann::json{{"decrire", AOperation}}.dump() + "\n")) return {};
    const std::optional<std::string> ligne = LigneSuivante();
    if (!ligne) return {};
    return nlohmann::json::parse(*ligne, nullptr, false);
  }

  // The calls of AAppels ([operation, {arguments}] pairs) made in order
  // under ASession (none when nil): each answer as EssentielZeep writes it.
  std::vector<std::string> AppelerSuite(const nlohmann::json& AAppels, const IPtr<ISessionUtilisateur>& ASession) {
    return AppelerSuite(AAppels, ASession ? StringVersUtf8(ASession->GetIdSession().EnTexte()) : std::string());
  }
  // The same under the session of identifier AIdSession (none when empty).
  std::vector<std::string> AppelerSuite(const nlohmann::json& AAppels, const std::string& AIdSession) {
    std::vector<std::string> lignes;
    for (const nlohmann::json& appel : AAppels)
      lignes.push_back(EssentielZeep(Appeler(appel.at(0).get<std::string>(), appel.at(1), AIdSession)));
    return lignes;
  }

  // What most tests compare of an answer AReponse, as compact JSON:
  // {"retour":<value, keys sorted>} or {"faute":"<message>"}.
  static std::string EssentielZeep(const nlohmann::json& AReponse) {
    if (AReponse.contains("retour")) return nlohmann::json{{"retour", AReponse["retour"]}}.dump();
    return nlohmann::json{{"faute", AReponse.value("faute", nlohmann::json())}}.dump();
  }

 private:
  void Lancer(const std::string& AWsdl) {
    FProcessus = std::make_unique<platform::TProcessusEnfant>(
        "/usr/bin/python3",
        std::vector<std::string>{"python3", (DossierFixtures() / "web" / "soap" / "appels_zeep_controleur.py").string(),
                                 AWsdl},
        true);
    FLecteur = std::thread([this] {
      while (const std::optional<std::string> ligne = FProcessus->LireLigne()) {
        const std::lock_guard verrou(FMutex);
        FLignes.push_back(*ligne);
      }
      const std::lock_guard verrou(FMutex);
      FFini = true;
    });
    const std::optional<std::string> pret = LigneSuivante();
    EXPECT_EQ(pret.value_or("<fin>"), "PRET");
  }
  // The client's next line, the idle services turning meanwhile; nothing
  // once it has ended.
  std::optional<std::string> LigneSuivante() {
    std::optional<std::string> ligne;
    EXPECT_TRUE(TournerServicesJusqua([&] {
      const std::lock_guard verrou(FMutex);
      if (!FLignes.empty()) {
        ligne = FLignes.front();
        FLignes.pop_front();
        return true;
      }
      return FFini;
    }));
    return ligne;
  }

  std::unique_ptr<platform::TProcessusEnfant> FProcessus;
  std::mutex FMutex;
  std::deque<std::string> FLignes;
  bool FFini = false;
  std::thread FLecteur;
};

}  // namespace ql::test
