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
//   r["retour"] ...  or  r["faute"], r["detail"], r["code"], r["elements_detail"], r["textes_detail"]
//   zeep.Decrire("GetListeServeurDonnees")  // {"entree": [...], "sortie": [...], "fautes": [...]}
//   zeep.DecrireType("TypeCritereMdp")      // {"genre": "simple", "base": "string", "enumeration": [...]}
//   zeep.AppelerSuite({{"GetListeServeurDonnees", {}}}, session)  // {R"({"retour":[...]})"}
// Batches over several ports, each call under a named session:
// AppelerParZeep with TAppelZeep and SessionsAdministrateursZeep.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/texte/Chaine.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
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
  // it; with AAdresseSource, its connections leave from that local address.
  explicit TClientZeepControleurDeTest(const std::string& AWsdl, const std::string& AAdresseSource = {}) {
    Lancer(AWsdl, AAdresseSource);
  }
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
    return test::LireJsonSansExceptions(*ligne);
  }

  // AOperation as zeep read it from the WSDL, nothing called: {"entree":
  // [parameter names], "sortie": [result element names], "fautes": [fault
  // message names, sorted]}.
  nlohmann::json Decrire(const std::string& AOperation) { return Demander({{"decrire", AOperation}}); }
  // The named type AType of the schema as zeep read it: {"genre": "simple"
  // or "complexe", "base": the XML Schema type it derives from,
  // "enumeration": [values]}, or {"faute": ...} when there is none.
  nlohmann::json DecrireType(const std::string& AType) { return Demander({{"decrire_type", AType}}); }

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
  // {"retour":<value, keys sorted>} or {"faute":"<message>"} (anything
  // else whole).
  static std::string EssentielZeep(const nlohmann::json& AReponse) {
    if (!AReponse.is_object()) return AReponse.dump();
    if (AReponse.contains("retour")) return nlohmann::json{{"retour", AReponse["retour"]}}.dump();
    return nlohmann::json{{"faute", AReponse.value("faute", nlohmann::json())}}.dump();
  }

 private:
  // One line that calls nothing, and its answer.
  nlohmann::json Demander(const nlohmann::json& ADemande) {
    if (!FProcessus->EcrireEntree(ADemande.dump() + "\n")) return {};
    const std::optional<std::string> ligne = LigneSuivante();
    if (!ligne) return {};
    return test::LireJsonSansExceptions(*ligne);
  }
  void Lancer(const std::string& AWsdl, const std::string& AAdresseSource = {}) {
    std::vector<std::string> arguments{
        "python3", (DossierFixtures() / "web" / "soap" / "appels_zeep_controleur.py").string(), AWsdl};
    if (!AAdresseSource.empty()) arguments.push_back(AAdresseSource);
    FProcessus = std::make_unique<platform::TProcessusEnfant>("/usr/bin/python3", std::move(arguments), true);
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

// The answer of a fault of message AMessage, as EssentielZeep writes it.
inline std::string FauteZeep(const std::string& AMessage) { return nlohmann::json{{"faute", AMessage}}.dump(); }

// The sessions batches name: "super", of a super administrator, and
// "admin", of an administrator who is not one; both users are created in
// ASessions' base, which is then opened (the sessions get their rights).
inline std::map<std::string, std::string> SessionsAdministrateursZeep(TSessionsControleurDeTest& ASessions) {
  const int32_t super =
      ASessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  const int32_t administrateur = ASessions.Utilisateur(u"Administrateur", {FU_UtilisateurBase, FU_AdminBasePotentiel});
  ASessions.GestionBase->Ouvrir();
  return {{"super", StringVersUtf8(ASessions.Session(gsClientHttp, super)->GetIdSession().EnTexte())},
          {"admin", StringVersUtf8(ASessions.Session(gsClientHttp, administrateur)->GetIdSession().EnTexte())}};
}

// One call of a batch: the port (as the clients' map names it), the
// operation, its arguments as a JSON object (arrays as JSON lists), the
// session's name ("" for none) and, when given, the one field of the
// answer's value to keep.
struct TAppelZeep {
  std::string Port;
  std::string Operation;
  std::string Parametres = "{}";
  std::string Session;
  std::string Champ;
};

// The answers of AAppels in order, each as EssentielZeep writes it, every
// call made by its port's client in AClients under its session of
// ASessions.
inline std::vector<std::string> AppelerParZeep(const std::map<std::string, TClientZeepControleurDeTest*>& AClients,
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
