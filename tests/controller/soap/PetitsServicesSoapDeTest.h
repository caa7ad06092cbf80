// Test helper: one of the controller's small SOAP ports served over HTTP on
// 127.0.0.1 as the administration server serves it (its generated WSDL on
// "<port>.wsdl", the SOAP handler behind the controller's access table and
// the hosting console's impersonation), with administration sessions of
// fixture users of a loaded base: "Super" (super administrator),
// "Potentiel" (administrator without that role) and "Simple". Calls go
// through the persistent python3-zeep client of each port
// (ClientZeepControleurDeTest.h), which reads the served WSDL as an outside
// client would.
//
//   TPetitServiceSoapDeTest serveur;
//   serveur.Extensions.AjouterExtension(IInformationApplication::IID, ...);
//   serveur.Demarrer(u"APropos", ISWAPropos::IID);
//   auto lignes = serveur.AppelerZeep(u"APropos", serveur.SessionSuper,
//                                      R"([["GetInfosVersion", {}]])");
//   // {R"({"retour":{...}})"}: one line per call, {"retour":...} or {"faute":"..."}
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"
#include "tests/controller/soap/ServeurSoapControleurDeTest.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql::test {

class TPetitServiceSoapDeTest {
 public:
  static constexpr char kRacine[] = "/kx/administration/controleur";

  TPetitServiceSoapDeTest() {
    std::tie(Super, Potentiel, Simple) = CreerUtilisateursAdministrationDeTest(Sessions);
    // Loaded: the sessions get their rights.
    Sessions.GestionBase->Ouvrir();
    SessionSuper = Sessions.Session(gsClientHttp, Super);
    SessionPotentiel = Sessions.Session(gsClientHttp, Potentiel);
    SessionSimple = Sessions.Session(gsClientHttp, Simple);
  }
  ~TPetitServiceSoapDeTest() {
    if (FServeur) FServeur->Fermer();
    FServeur = nullptr;
    LibererServicesSoap(FServices, ComposantsSoap);
  }
  TPetitServiceSoapDeTest(const TPetitServiceSoapDeTest&) = delete;
  TPetitServiceSoapDeTest& operator=(const TPetitServiceSoapDeTest&) = delete;

  // Registers the service of the controller's table whose WSDL name is
  // ANomWsdl with Extensions, then serves its port AInterface behind the
  // access table ATable.
  void Demarrer(std::u16string_view ANomWsdl, const TGUID& AInterface,
                std::span<const TypeAccesOperationSoap> ATable = TableAccesSoapControleur()) {
    const std::span<const TypeServiceSoapControleur> services = ServicesSoapControleur();
    const auto service = std::find_if(services.begin(), services.end(), [&](const TypeServiceSoapControleur& AService) {
      return AService.NomWsdl == ANomWsdl;
    });
    ASSERT_NE(service, services.end());
    FServices = std::span(service, 1);
    RecenserServicesSoap(FServices, {kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                     kOptionsInvocationServicesSoap},
                         Extensions, ComposantsSoap);
    AjouterLienWsdl(FAiguilleur, ANomWsdl,
                    TTraitementRequeteWsdl::DepuisRessource(ANomWsdl, kEspaceDeNomsServicesSoap,
                                                            kPrefixeActionSoapServices));
    FServeur = DemarrerServeurSoapControleur(
        Banc, FAiguilleur, Sessions, AInterface,
        Creer<TControleAccesSoapControleur>(Sessions.Gestion, IPtr<IGestionBaseUtilisateurs>(Sessions.GestionBase),
                                            kPrefixeActionSoapServices, ATable),
        Utf8VersString(kRacine));
  }

  // The URL of the port's WSDL.
  std::string UrlWsdl(std::u16string_view ANomWsdl) const {
    return Banc.Url(std::string(kRacine) + "/" + StringVersUtf8(ANomWsdl) + ".wsdl");
  }

  // The answers of AAppels (a JSON array of [operation, {arguments}]) made
  // in order under ASession (none when nil) by the port's client, each as
  // EssentielZeep writes it; the test's thread serves the calls meanwhile.
  std::vector<std::string> AppelerZeep(std::u16string_view ANomWsdl, const IPtr<ISessionUtilisateur>& ASession,
                                       const std::string& AAppels) {
    return ClientZeep(ANomWsdl).AppelerSuite(test::LireJson(AAppels), ASession);
  }
  // The answer of the one call AOperation(AArguments) under ASession (the
  // super administrator's when nil), as EssentielZeep writes it; null and a
  // test failure when no single answer came.
  nlohmann::json AppelerUn(std::u16string_view ANomWsdl, const std::string& AOperation,
                           const nlohmann::json& AArguments, const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    const std::vector<std::string> lignes = AppelerZeep(
        ANomWsdl, ASession ? *ASession : SessionSuper, nlohmann::json::array({{AOperation, AArguments}}).dump());
    EXPECT_EQ(lignes.size(), 1u);
    return lignes.size() == 1 ? test::LireJson(lignes[0]) : nlohmann::json();
  }
  // The port's client, started on its served WSDL by the first use.
  TClientZeepControleurDeTest& ClientZeep(std::u16string_view ANomWsdl) {
    std::unique_ptr<TClientZeepControleurDeTest>& client = FClientsZeep[std::u16string(ANomWsdl)];
    if (!client) client = std::make_unique<TClientZeepControleurDeTest>(UrlWsdl(ANomWsdl));
    return *client;
  }

  TBancServeurHttpGere Banc;
  TSessionsControleurDeTest Sessions;
  // The components the services read at registration.
  TDictionnaireExtensions Extensions;
  int32_t Super = 0;
  int32_t Potentiel = 0;
  int32_t Simple = 0;
  IPtr<ISessionUtilisateur> SessionSuper;
  IPtr<ISessionUtilisateur> SessionPotentiel;
  IPtr<ISessionUtilisateur> SessionSimple;

 private:
  TAiguilleurHttp FAiguilleur;
  IPtr<TServeurConnexionHttp> FServeur;
  // The components of the services this fixture registers.
  TComposantsServicesSoap ComposantsSoap;
  std::span<const TypeServiceSoapControleur> FServices;
  std::map<std::u16string, std::unique_ptr<TClientZeepControleurDeTest>> FClientsZeep;
};

}  // namespace ql::test
