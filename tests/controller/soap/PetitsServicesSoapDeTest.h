// Test helper: one of the controller's small SOAP ports served over HTTP on
// 127.0.0.1 as the administration server serves it (its generated WSDL on
// "<port>.wsdl", the SOAP handler behind the controller's access table and
// the hosting console's impersonation), with administration sessions of
// fixture users of a loaded base: "Super" (super administrator),
// "Potentiel" (administrator without that role) and "Simple". Calls go
// through python3-zeep (tests/fixtures/web/soap/appels_zeep.py), which reads
// the served WSDL as an outside client would.
//
//   TPetitServiceSoapDeTest serveur;
//   serveur.Extensions.AjouterExtension(IInformationApplication::IID, ...);
//   serveur.Demarrer(u"APropos", ISWAPropos::IID);
//   auto lignes = serveur.AppelerZeep(u"APropos", serveur.SessionSuper,
//                                      R"([["GetInfosVersion", {}]])");
//   // {"OK {...}"}: one line per call, "OK <JSON>" or "FAUTE <reason>"
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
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
    LibererServicesSoap(FServices);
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
                         Extensions);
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

  // The lines zeep wrote for ACalls (a JSON array of [operation,
  // {parameters}]) made under ASession (none when nil), "FIN" left out;
  // the test's thread serves the calls meanwhile.
  std::vector<std::string> AppelerZeep(std::u16string_view ANomWsdl, const IPtr<ISessionUtilisateur>& ASession,
                                       const std::string& AAppels) {
    return AppelerZeepSur(UrlWsdl(ANomWsdl), ASession ? StringVersUtf8(ASession->GetIdSession().EnTexte()) : "-",
                          AAppels);
  }

  // The same against AUrlWsdl with the session identifier ASession ("-"
  // for none), whoever serves it.
  static std::vector<std::string> AppelerZeepSur(const std::string& AUrlWsdl, const std::string& ASession,
                                                 const std::string& AAppels) {
    TProgrammeEnFond client("/usr/bin/python3",
                            {"python3", (DossierFixtures() / "web" / "soap" / "appels_zeep.py").string(), AUrlWsdl,
                             ASession, AAppels});
    EXPECT_TRUE(TournerServicesJusqua([&] { return client.Fini(); }));
    EXPECT_EQ(client.Statut(), 0) << client.Sortie();
    std::vector<std::string> lignes;
    std::istringstream sortie(client.Sortie());
    bool fin = false;
    for (std::string ligne; std::getline(sortie, ligne);) {
      if (ligne == "FIN") fin = true;
      else if (ligne.starts_with("OK") || ligne.starts_with("FAUTE")) lignes.push_back(ligne);
    }
    EXPECT_TRUE(fin) << client.Sortie();
    return lignes;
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
  std::span<const TypeServiceSoapControleur> FServices;
};

}  // namespace ql::test
