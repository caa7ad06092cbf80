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
// Every client of a test process is served by one python3 that imports zeep
// once (TServeurZeepPartageDeTest); each keeps its own HTTP connections.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/JsonDeTest.h"

// The bodies are compiled once, in ClientZeepControleurDeTest.cpp (the
// aides_zeep_controleur objects that tests_controller and tests_bout_en_bout
// link): a unit that uses the client only parses these declarations, not the
// SOAP server helpers, the child process and the threads behind them.

namespace ql::test {

class TSessionsControleurDeTest;

class TClientZeepControleurDeTest {
 public:
  // AUrlRacine: the URL the server's root answers at (no final "/").
  TClientZeepControleurDeTest(const TGUID& AInterface, StringView APort, const std::string& AUrlRacine,
                              const std::filesystem::path& AFichierWsdl);
  // The client of the WSDL AWsdl (a URL or a file), as a server publishes
  // it; with AAdresseSource, its connections leave from that local address.
  explicit TClientZeepControleurDeTest(const std::string& AWsdl, const std::string& AAdresseSource = {});
  ~TClientZeepControleurDeTest();
  TClientZeepControleurDeTest(const TClientZeepControleurDeTest&) = delete;
  TClientZeepControleurDeTest& operator=(const TClientZeepControleurDeTest&) = delete;

  // AOperation called with AArguments under ASession (none when nil):
  // {"retour": ...} or {"faute": ..., "detail": ...}.
  [[nodiscard]] nlohmann::json Appeler(const std::string& AOperation, const nlohmann::json& AArguments,
                                       const IPtr<ISessionUtilisateur>& ASession);
  // The same under the session of identifier AIdSession (none when empty).
  [[nodiscard]] nlohmann::json Appeler(const std::string& AOperation, const nlohmann::json& AArguments,
                                       const std::string& AIdSession);

  // AOperation as zeep read it from the WSDL, nothing called: {"entree":
  // [parameter names], "sortie": [result element names], "fautes": [fault
  // message names, sorted]}.
  [[nodiscard]] nlohmann::json Decrire(const std::string& AOperation);
  // The named type AType of the schema as zeep read it: {"genre": "simple"
  // or "complexe", "base": the XML Schema type it derives from,
  // "enumeration": [values]}, or {"faute": ...} when there is none.
  [[nodiscard]] nlohmann::json DecrireType(const std::string& AType);

  // The calls of AAppels ([operation, {arguments}] pairs) made in order
  // under ASession (none when nil): each answer as EssentielZeep writes it.
  [[nodiscard]] std::vector<std::string> AppelerSuite(const nlohmann::json& AAppels,
                                                      const IPtr<ISessionUtilisateur>& ASession);
  // The same under the session of identifier AIdSession (none when empty).
  [[nodiscard]] std::vector<std::string> AppelerSuite(const nlohmann::json& AAppels, const std::string& AIdSession);

  // What most tests compare of an answer AReponse, as compact JSON:
  // {"retour":<value, keys sorted>} or {"faute":"<message>"} (anything
  // else whole).
  [[nodiscard]] static std::string EssentielZeep(const nlohmann::json& AReponse);

 private:
  // One line that calls nothing, and its answer.
  [[nodiscard]] nlohmann::json Demander(const nlohmann::json& ADemande);
  void Lancer(const std::string& AWsdl, const std::string& AAdresseSource = {});

  int FNumero = 0;
};

// The answer of a fault of message AMessage, as EssentielZeep writes it.
[[nodiscard]] std::string FauteZeep(const std::string& AMessage);

// The sessions batches name: "super", of a super administrator, and
// "admin", of an administrator who is not one; both users are created in
// ASessions' base, which is then opened (the sessions get their rights).
[[nodiscard]] std::map<std::string, std::string> SessionsAdministrateursZeep(TSessionsControleurDeTest& ASessions);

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
[[nodiscard]] std::vector<std::string> AppelerParZeep(
    const std::map<std::string, TClientZeepControleurDeTest*>& AClients,
    const std::map<std::string, std::string>& ASessions, const std::vector<TAppelZeep>& AAppels);

}  // namespace ql::test
