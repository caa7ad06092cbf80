// The SOAP port InfosServeurs served by a real HTTP server on 127.0.0.1 with
// the controller's access check, under the hosting console's impersonation
// of real administration sessions of the base's users, over a base holding
// every real user-base service. A python3-zeep client loads the port's
// generated WSDL and makes the calls.
#include "controller/soap/SWInfosServeurs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/servicesuti/CreationServicesBaseUTI.h"
#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/soap/ClientZeepControleurDeTest.h"
#include "tests/controller/soap/ServeurSoapControleurDeTest.h"
#include "tests/web/http/gestion/ServeurHttpGereDeTest.h"
#include "web/http/ServeurConnexionHttp.h"

namespace ql::test_SWInfosServeurs {
namespace {

using nlohmann::json;

// The same path goes to the server at start-up and to the client through FBanc.Url, so the two
// sides cannot drift apart.
constexpr char kRacine[] = "/kx/administration/controleur";
// No test may create a server under this GUID: the refusals, null answers and empty lists expected
// for an unknown server depend on it.
const std::string kGuidInconnu = "{00000000-0000-0000-0000-0000000000FF}";
// This text and the three below are compared with the whole fault string, so a change of wording,
// accent or punctuation in the port must be made here too.
const std::string kGuidInconnuTexte = "Aucun serveur n'est associé à ce GUID";
const std::string kActif = "Modification impossible : le serveur est actif.";
// Expected when a local machine name is set on a server that is not ES_Arrete, whether it is
// ES_Lance or ES_EnService; kActif is expected for the other settings, and only for ES_EnService.
const std::string kNonArrete = "Modification impossible : le serveur doit être arreté pour réaliser cette modification.";
const std::string kNomObligatoire =
    "Modification impossible : le nom de publication est obligatoire et ne peut pas être vide.";

// GoogleTest builds a new fixture for each test, so each one starts with its own base, HTTP server
// and client, and counts or GUIDs from one test do not reach another. Tests prepare records
// straight in the tables, call the port through Zeep, then compare both the answer and the stored
// record.
class SWInfosServeurs : public ::testing::Test {
 protected:
  // The steps build on each other: services and users first, then the base is opened, then
  // sessions are taken for those users, then the port is registered, the server started, and last
  // the client, which needs the server's URL.
  SWInfosServeurs() {
    TNetBase* const netBase = Sessions.GestionBase->GetNetBase();
    CreerServicesBaseUtilisateurs(netBase->GetInterlocuteur()->GetServices(), Base(), netBase, nullptr, nullptr);
    // Super differs from Potentiel only by FU_SuperAdministrateur, so an operation accepted for
    // one and refused for the other isolates that single right.
    Super = Sessions.Utilisateur(u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
    Potentiel = Sessions.Utilisateur(u"Potentiel", {FU_UtilisateurBase, FU_AdminBasePotentiel});
    Sessions.GestionBase->Ouvrir();
    SessionSuper = Sessions.Session(gsClientHttp, Super);
    SessionPotentiel = Sessions.Session(gsClientHttp, Potentiel);

    // The user base is put in Extensions before Extensions is handed to the registration below.
    // The access check receives the same Sessions.GestionBase, and Base() reads from it, so the
    // check and the assertions look at one base.
    Extensions.AjouterExtension(IGestionBaseUtilisateurs::IID, Sessions.GestionBase);
    // Only the descriptor held in Services is registered. ComposantsSoap receives what the
    // registration creates and must be kept until LibererServicesSoap is called with the same
    // list.
    RecenserServicesSoap(Services, {kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                    kOptionsInvocationServicesSoap},
                         Extensions, ComposantsSoap);
    // The access check is given the same action prefix constant as the registration above;
    // changing one without the other would leave the check looking for actions under a prefix that
    // the port does not use.
    FServeur = test::DemarrerServeurSoapControleur(
        FBanc, FAiguilleur, Sessions, ISWInfosServeurs::IID,
        Creer<TControleAccesSoapControleur>(Sessions.Gestion, IPtr<IGestionBaseUtilisateurs>(Sessions.GestionBase),
                                            kPrefixeActionSoapServices),
        Utf8VersString(kRacine));
    Zeep = std::make_unique<test::TClientZeepControleurDeTest>(ISWInfosServeurs::IID, u"InfosServeurs",
                                                               FBanc.Url(kRacine), FBanc.Chemin("InfosServeurs.wsdl"));
  }
  // Teardown runs against the order of construction: the client goes first so no call can start,
  // the server is closed next, and only then are the services released, so no request can reach a
  // component already withdrawn.
  ~SWInfosServeurs() override {
    Zeep.reset();
    FServeur->Fermer();
    // Drops the fixture's reference now; otherwise it would last until the members are destroyed,
    // after the services have been released.
    FServeur = nullptr;
    LibererServicesSoap(Services, ComposantsSoap);
  }

  // Already used inside the constructor, which works because Sessions is the first member and is
  // complete by then.
  TBaseXiUTI* Base() { return Sessions.GestionBase->GetBase(); }
  // Direct access to the tables bypasses the port and its guards. Tests use it to set states at
  // will and to check what was really stored, independently of what the port answers.
  TXiServeurDonnees& Donnees() { return *Base()->GetTable<TXiServeurDonnees>(); }
  TXiServeurSecondaire& Secondaires() { return *Base()->GetTable<TXiServeurSecondaire>(); }
  // Returns the record number, needed for later reads and for attaching secondary servers. ANom
  // becomes the system name, and the default state ES_Arrete lets changes past the state guards.
  uint32_t ServeurDonnees(const std::string& AGuid, String ANom, TypeEtatServeur AEtat = ES_Arrete) {
    return Donnees().CreerArticle(TBaseUtilisateursDeTest::ServeurDonnees(Utf8VersString(AGuid), std::move(ANom), AEtat));
  }
  // ADonnees is the record number returned by ServeurDonnees, not a GUID. Here ANom becomes the
  // published name.
  uint32_t ServeurSecondaire(const std::string& AGuid, String ANom, TypeGenreServeurSecondaire AGenre,
                             uint32_t ADonnees, TypeEtatServeur AEtat = ES_Arrete) {
    return Secondaires().CreerArticle(
        TBaseUtilisateursDeTest::ServeurSecondaire(Utf8VersString(AGuid), std::move(ANom), AGenre, ADonnees, AEtat));
  }
  // Calls under the super administrator's session. Tests about rights must call Zeep->Appeler
  // themselves with SessionPotentiel. The answer carries either a "retour" or a "faute" key, and a
  // fault is not an error at this level.
  json Appeler(const std::string& AOperation, const json& AArguments = json::object()) {
    return Zeep->Appeler(AOperation, AArguments, SessionSuper);
  }
  // The value answered; a fault fails the test.
  json Retour(const std::string& AOperation, const json& AArguments = json::object()) {
    // The expectation is not fatal: after a fault the test goes on with a null value. Operations
    // that return nothing also give null, which is why accepted changes are compared with nullptr;
    // the check on "faute" is what tells the two apart.
    const json reponse = Appeler(AOperation, AArguments);
    EXPECT_FALSE(reponse.contains("faute")) << AOperation << ": " << reponse.dump();
    return reponse.value("retour", json());
  }
  // An answer without a fault gives the empty string, so comparing with "" means that the call was
  // accepted.
  static std::string Faute(const json& AReponse) { return AReponse.value("faute", std::string()); }

  // Declared first, hence built first and destroyed last: the members below are set up from its
  // base and sessions and must not outlive it.
  test::TSessionsControleurDeTest Sessions;
  int32_t Super = 0;
  int32_t Potentiel = 0;
  IPtr<ISessionUtilisateur> SessionSuper;
  IPtr<ISessionUtilisateur> SessionPotentiel;
  test::TBancServeurHttpGere FBanc;
  TDictionnaireExtensions Extensions;
  // The components of the services this fixture registers.
  TComposantsServicesSoap ComposantsSoap;
  // The lambda runs at once and its result becomes the single element of the vector. If no port is
  // named InfosServeurs, the vector still has one element, a default descriptor, so its size says
  // nothing about whether the port was found.
  const std::vector<TypeServiceSoapControleur> Services{[] {
    for (const TypeServiceSoapControleur& service : ServicesSoapControleur())
      if (service.NomPort == u"InfosServeurs") return service;
    return TypeServiceSoapControleur{};
  }()};
  TAiguilleurHttp FAiguilleur;
  IPtr<TServeurConnexionHttp> FServeur;
  // Held by pointer so that it can be built after the server is listening and destroyed before the
  // server is closed.
  std::unique_ptr<test::TClientZeepControleurDeTest> Zeep;
};

// The guards, in their order, with their exact texts: the GUID first, then
// the empty published name of a data server, then the state (a launched
// server takes a port but not a local machine name). A change that passes
// the guards is made.
TEST_F(SWInfosServeurs, GuardsRefuseWithTheirTextsInOrderAndALaunchedServerTakesAPortOnly) {
  // One data server per state, so each guard can be tried against a stopped, a launched and an
  // in-service server.
  const std::string arrete = "{10000000-0000-0000-0000-000000000001}";
  const std::string lance = "{10000000-0000-0000-0000-000000000002}";
  const std::string enService = "{10000000-0000-0000-0000-000000000003}";
  const uint32_t numeroArrete = ServeurDonnees(arrete, u"Arrete");
  const uint32_t numeroLance = ServeurDonnees(lance, u"Lance", ES_Lance);
  const uint32_t numeroEnService = ServeurDonnees(enService, u"EnService", ES_EnService);
  const std::string secArrete = "{20000000-0000-0000-0000-000000000001}";
  const std::string secLance = "{20000000-0000-0000-0000-000000000002}";
  const std::string secEnService = "{20000000-0000-0000-0000-000000000003}";
  // The three secondary servers hang on the stopped data server, so a refusal on one of them comes
  // from its own state and not from that of its data server.
  ServeurSecondaire(secArrete, u"S1", GSS_ServeurHttp, numeroArrete);
  ServeurSecondaire(secLance, u"S2", GSS_ServeurHttp, numeroArrete, ES_Lance);
  ServeurSecondaire(secEnService, u"S3", GSS_ServeurHttp, numeroArrete, ES_EnService);
  struct TCas {
    std::string Operation;
    json Arguments;
    std::string Faute;  // empty: accepted
  };
  // The order of the guards shows in calls that break two rules at once. An unknown GUID with an
  // empty name gives the GUID text; the in-service server with an empty name gives the name text,
  // not kActif; the same server with "Public" finally gives kActif. The cases run in sequence on
  // one base, so accepted changes stay for the checks after the loop. The states do not move,
  // since the two marking calls use the unknown GUID.
  const std::vector<TCas> cas = {
      {"SetPortTcpEcouteServeurDonnees", {{"AGUID", kGuidInconnu}, {"APortTcpEcoute", 8080}}, kGuidInconnuTexte},
      {"SetNomPublieServeurDonnees", {{"AGUID", kGuidInconnu}, {"ANomPublie", ""}}, kGuidInconnuTexte},
      {"SetNomPublieServeurDonnees", {{"AGUID", enService}, {"ANomPublie", ""}}, kNomObligatoire},
      {"SetNomPublieServeurDonnees", {{"AGUID", enService}, {"ANomPublie", "Public"}}, kActif},
      {"SetNomSystemeServeurDonnees", {{"AGUID", enService}, {"ANomSysteme", "Autre"}}, kActif},
      {"SetPortTcpEcouteServeurDonnees", {{"AGUID", enService}, {"APortTcpEcoute", 8080}}, kActif},
      {"SetAdressesIPLocaleServeurDonnees", {{"AGUID", enService}, {"AAdressesIPLocale", {"10.0.0.1"}}}, kActif},
      {"SetPortTcpEcouteServeurDonnees", {{"AGUID", lance}, {"APortTcpEcoute", 8080}}, ""},
      {"SetNomMachineLocalServeurDonnees", {{"AGUID", lance}, {"ANomMachineLocal", "poste"}}, kNonArrete},
      {"SetNomMachineLocalServeurDonnees", {{"AGUID", enService}, {"ANomMachineLocal", "poste"}}, kNonArrete},
      {"SetNomMachineLocalServeurDonnees", {{"AGUID", arrete}, {"ANomMachineLocal", "poste"}}, ""},
      {"MarquerServeurDonneesArrete", {{"AGUID", kGuidInconnu}}, kGuidInconnuTexte},
      {"SetChiffreServeurSecondaire", {{"AGUID", kGuidInconnu}, {"AChiffre", true}}, kGuidInconnuTexte},
      {"SetChiffreServeurSecondaire", {{"AGUID", secEnService}, {"AChiffre", true}}, kActif},
      {"SetRacineServeurSecondaire", {{"AGUID", secLance}, {"ARacine", "web"}}, ""},
      {"SetNomMachineLocalServeurSecondaire", {{"AGUID", secLance}, {"ANomMachineLocal", "poste"}}, kNonArrete},
      {"SetNomMachineLocalServeurSecondaire", {{"AGUID", secArrete}, {"ANomMachineLocal", "poste"}}, ""},
      {"MarquerServeurSecondaireArrete", {{"AGUID", kGuidInconnu}}, kGuidInconnuTexte},
      {"CorrigerEtatsServeursSelonRealite", {{"AAvecCorrection", true}}, "obsolète"},
  };
  for (const TCas& c : cas) {
    const json reponse = Appeler(c.Operation, c.Arguments);
    EXPECT_EQ(Faute(reponse), c.Faute) << c.Operation << " " << c.Arguments.dump() << " " << reponse.dump();
  }
  // The accepted port is stored on the launched server, while the in-service one keeps 0: the
  // refused call for 8080 wrote nothing.
  EXPECT_EQ(Donnees().GetArticle(numeroLance).ParametresPublication.PortTcpEcoute, 8080);
  EXPECT_EQ(Donnees().GetArticle(numeroEnService).ParametresPublication.PortTcpEcoute, 0);
  EXPECT_EQ(Donnees().GetArticle(numeroEnService).NomSysteme, u"EnService");
  // The launched server took the port but not the machine name, so the stricter guard left its
  // record alone; the stopped server below took the same name.
  EXPECT_EQ(Donnees().GetArticle(numeroLance).ParametresPublication.NomMachineLocal, u"");
  EXPECT_EQ(Donnees().GetArticle(numeroArrete).ParametresPublication.NomMachineLocal, u"poste");
  // Read through the port rather than the table, which also shows that the change accepted on a
  // launched secondary server is visible to a later call.
  EXPECT_EQ(Retour("GetParametresPublicationServeurSecondaire", {{"AGUID", secLance}})["Racine"], "web");
}

// A data server's published name cannot be emptied by the port; a secondary
// server's empty name goes to the service, which decides.
TEST_F(SWInfosServeurs, AnEmptyPublishedNameIsRefusedForADataServerAndPassedOnForASecondaryServer) {
  const std::string donnees = "{11000000-0000-0000-0000-000000000001}";
  const std::string secondaire = "{21000000-0000-0000-0000-000000000001}";
  const uint32_t numero = ServeurDonnees(donnees, u"Planning");
  const uint32_t numeroSecondaire = ServeurSecondaire(secondaire, u"Ancien", GSS_ServeurHttp, numero);
  // The server is stopped, so the refusal can only come from the empty name and not from the
  // state.
  EXPECT_EQ(Faute(Appeler("SetNomPublieServeurDonnees", {{"AGUID", donnees}, {"ANomPublie", ""}})), kNomObligatoire);
  const json reponse = Appeler("SetNomPublieServeurSecondaire", {{"AGUID", secondaire}, {"ANomPublie", ""}});
  // The test leaves the service free to accept or refuse. What it rules out is the port answering
  // with its own text for data servers. Either way the record must agree with the answer: emptied
  // if accepted, still "Ancien" if refused.
  EXPECT_NE(Faute(reponse), kNomObligatoire);
  if (!reponse.contains("faute")) {
    EXPECT_EQ(Secondaires().GetArticle(numeroSecondaire).NomPublie, u"");
  } else {
    EXPECT_EQ(Secondaires().GetArticle(numeroSecondaire).NomPublie, u"Ancien");
  }
}

// Secondary servers created through the port take the data server's system
// name and their kind's word, made unique; the kinds read back as created,
// a relay recorded in the base as GS_ServiceWeb; lists follow data server,
// kind and published name.
TEST_F(SWInfosServeurs, SecondaryServersAreNamedAfterTheirDataServerAndKindsReadBack) {
  const std::string donnees = "{12000000-0000-0000-0000-000000000001}";
  const uint32_t numero = ServeurDonnees(donnees, u"Planning");
  const std::string http1 = "{22000000-0000-0000-0000-000000000001}";
  const std::string http2 = "{22000000-0000-0000-0000-000000000002}";
  const std::string data = "{22000000-0000-0000-0000-000000000003}";
  const std::string relais = "{22000000-0000-0000-0000-000000000004}";
  // Deduction turns the literals into const char*, so the three pairs share one type although the
  // literals differ in length. The order matters: http1 is created first and takes the plain name,
  // http2 then collides with it.
  for (const auto& [guid, genre] : {std::pair{http1, "GS_ServeurHTTP"}, std::pair{http2, "GS_ServeurHTTP"},
                                    std::pair{data, "GS_ClientEchangeData"}})
    EXPECT_EQ(Retour("CreerServeurSecondaire",
                     {{"AGUIDServeurDonnees", donnees}, {"AGUIDServeurSecondaire", guid}, {"AGenre", genre}}),
              true);
  // Written straight to the table, so its name is "Relais" as given and not derived from
  // "Planning". Its kind is GSS_Relais in the record and is read back through the port as
  // GS_ServiceWeb.
  ServeurSecondaire(relais, u"Relais", GSS_Relais, numero);
  EXPECT_EQ(Retour("GetInfosServeurSecondaire", {{"AGUID", http1}})["NomPublie"], "Planning - NET");
  // "Planning" and the word NET give "Planning - NET"; that name is already held by http1, so the
  // second server gets " (1)" appended.
  EXPECT_EQ(Retour("GetInfosServeurSecondaire", {{"AGUID", http2}})["NomPublie"], "Planning - NET (1)");
  // No root was sent at creation: "kx" is the value that the creation itself fills in.
  EXPECT_EQ(Retour("GetParametresPublicationServeurSecondaire", {{"AGUID", http2}})["Racine"], "kx");
  const json infosData = Retour("GetInfosServeurSecondaire", {{"AGUID", data}});
  EXPECT_EQ(infosData["Genre"], "GS_ClientEchangeData");
  EXPECT_EQ(infosData["NomPublie"], "Planning - DATA");
  EXPECT_EQ(infosData["GUIDServeurDonnees"], donnees);
  EXPECT_EQ(Retour("GetInfosServeurSecondaire", {{"AGUID", relais}})["Genre"], "GS_ServiceWeb");
  // The same data server also holds a relay and a data exchange server; their absence shows that
  // the kind filters the list.
  EXPECT_EQ(Retour("GetListeServeursSecondaires", {{"AGUIDServeurDonnees", donnees}, {"AGenre", "GS_ServeurHTTP"}}),
            json({http1, http2}));
  // A list without elements reaches the client as null, not as an empty array.
  EXPECT_EQ(Retour("GetListeServeursSecondaires", {{"AGUIDServeurDonnees", kGuidInconnu}, {"AGenre", "GS_ServeurHTTP"}}),
            json());
  std::vector<std::string> noms;
  for (const json& infos : Retour("GetListeInfosServeursSecondaires")) noms.push_back(infos["NomPublie"]);
  // The kind ranks before the name: by name alone "Planning - DATA" would come first and "Relais"
  // last.
  EXPECT_EQ(noms, (std::vector<std::string>{"Planning - NET", "Planning - NET (1)", "Relais", "Planning - DATA"}));
  // An unknown data server: nothing is created.
  EXPECT_EQ(Retour("CreerServeurSecondaire", {{"AGUIDServeurDonnees", kGuidInconnu},
                                             {"AGUIDServeurSecondaire", "{22000000-0000-0000-0000-000000000009}"},
                                             {"AGenre", "GS_ServeurHTTP"}}),
            false);
  // The refusal is an answer of false, not a fault, since Retour would have failed on a fault.
  // Number 0 means that no record has this GUID.
  EXPECT_EQ(Secondaires().ChercherNumeroParGUID(u"{22000000-0000-0000-0000-000000000009}"), 0U);
}

// The administrator's lists hold exactly the data servers it administers,
// the records in system-name order; an unknown ident has none.
TEST_F(SWInfosServeurs, TheAdministratorsListHoldsExactlyTheServersItAdministers) {
  const std::string a = "{13000000-0000-0000-0000-000000000001}";
  const std::string b = "{13000000-0000-0000-0000-000000000002}";
  const std::string c = "{13000000-0000-0000-0000-000000000003}";
  // Names are given so that creation order (zulu, Alpha, mike) differs from name order (Alpha,
  // mike, zulu). The GUID list is expected as a, b, c and the record list by name, so neither
  // order can pass for the other.
  ServeurDonnees(a, u"zulu");
  const uint32_t numeroB = ServeurDonnees(b, u"Alpha");
  ServeurDonnees(c, u"mike");
  // Administration is recorded in three parts: a group carrying GA_Admin, a user, and an
  // assignment joining both to one data server. Only b gets an assignment, so a and c must stay
  // out of the administrator's lists.
  TypeGroupeUtilisateurs groupe;
  groupe.Nom = u"Administrateurs";
  groupe.Autorisations = GA_Admin;
  const uint32_t numeroGroupe = Base()->GetTable<TXiGroupeUtilisateurs>()->CreerArticle(groupe);
  TypeAffectationUtilisateur affectation;
  affectation.NumeroServeurDonnees = numeroB;
  affectation.NumeroGroupeUtilisateurs = numeroGroupe;
  // The assignment refers to the user by record number, whereas Sessions.Utilisateur returned an
  // ident; the two must not be swapped. The port's operations below take the ident.
  affectation.NumeroUtilisateur = Base()->GetTable<TXiUtilisateur>()->ChercherNumeroParIdent(static_cast<uint32_t>(Potentiel));
  static_cast<void>(Base()->GetTable<TXiAffectationUtilisateur>()->CreerArticle(affectation));

  EXPECT_EQ(Retour("GetListeServeurDonnees"), json({a, b, c}));
  std::vector<std::string> noms;
  for (const json& infos : Retour("GetListeInfosServeursDonnees")) noms.push_back(infos["NomSysteme"]);
  EXPECT_EQ(noms, (std::vector<std::string>{"Alpha", "mike", "zulu"}));
  EXPECT_EQ(Retour("GetListeServeurDonneesDeLAdministrateur", {{"AIdentAdministrateur", Potentiel}}), json({b}));
  const json liste = Retour("GetListeInfosServeursDonneesDeLAdministrateur", {{"AIdentAdministrateur", Potentiel}});
  // Fatal on purpose: reading liste[0] from an empty list would be undefined.
  ASSERT_EQ(liste.size(), 1U) << liste.dump();
  EXPECT_EQ(liste[0]["GUID"], b);
  // An ident that belongs to no user gives an empty list, seen as null, and not a fault.
  EXPECT_EQ(Retour("GetListeServeurDonneesDeLAdministrateur", {{"AIdentAdministrateur", 987654}}), json());
  // The reading operations are open to an administrator.
  EXPECT_EQ(Zeep->Appeler("GetListeServeurDonnees", json::object(), SessionPotentiel).value("retour", json()),
            json({a, b, c}));
}

// Publication settings cross whole; a last-use date of 0 stays the zero
// date, a set one crosses; the listen prefix and the default public URL are
// built from the settings, empty for an unknown GUID; an unknown GUID reads
// as an empty record.
TEST_F(SWInfosServeurs, SettingsDatesAndURLsOfServers) {
  const std::string donnees = "{14000000-0000-0000-0000-000000000001}";
  const std::string jamais = "{14000000-0000-0000-0000-000000000002}";
  TypeServeurDonnees serveur = TBaseUtilisateursDeTest::ServeurDonnees(Utf8VersString(donnees), u"Planning");
  serveur.FichierBase = u"/srv/planning.base";
  serveur.ParametresPublication.PortTcpEcoute = 8443;
  serveur.ParametresPublication.AdressesIPLocale = {u"10.0.0.1", u"10.0.0.2"};
  // The date is a day count to which the time is added as a fraction, so noon adds one half. Only
  // the first ten characters are compared below, and from noon a shift of less than twelve hours
  // would not change the day.
  serveur.ParametresPublication.DateDerniereUtilisation = EncoderDate(2026, 3, 1) + EncoderHeure(12, 0, 0, 0);
  const uint32_t numero = Donnees().CreerArticle(serveur);
  // Its last-use date is never set and stays 0, which is expected below as a date in 1899.
  ServeurDonnees(jamais, u"Jamais");
  const std::string secondaire = "{24000000-0000-0000-0000-000000000001}";
  TypeServeurSecondaire web =
      TBaseUtilisateursDeTest::ServeurSecondaire(Utf8VersString(secondaire), u"Web", GSS_ServeurHttp, numero);
  // These four settings make up both URLs checked below: encryption gives https, then come the
  // port 8443 and the root kx between slashes. The capitals in the machine name are there to show
  // that the public URL lowers them.
  web.ParametresPublication.Chiffre = true;
  web.ParametresPublication.PortTcpEcoute = 8443;
  web.ParametresPublication.Racine = u"kx";
  web.ParametresPublication.NomMachineLocal = u"Poste.Exemple";
  static_cast<void>(Secondaires().CreerArticle(web));

  const json infos = Retour("GetInfosServeurDonnees", {{"AGUID", donnees}});
  EXPECT_EQ(infos["NomSysteme"], "Planning");
  EXPECT_EQ(infos["FichierBase"], "/srv/planning.base");
  EXPECT_EQ(infos["ParametresPublication"]["PortTcpEcoute"], 8443);
  EXPECT_EQ(infos["ParametresPublication"]["AdressesIPLocale"], json({"10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(infos["ParametresPublication"]["DateDerniereUtilisation"].get<std::string>().substr(0, 10), "2026-03-01");
  const std::string zero =
      Retour("GetParametresPublicationServeurDonnees", {{"AGUID", jamais}})["DateDerniereUtilisation"];
  EXPECT_EQ(zero.substr(0, 4), "1899") << zero;
  const json inconnu = Retour("GetInfosServeurDonnees", {{"AGUID", kGuidInconnu}});
  EXPECT_EQ(inconnu["GUID"], nullptr);
  // Two forms are accepted for the settings of an unknown server: null as a whole, or an object
  // whose members are each null. Iterating over a JSON object yields its values, so the lambda
  // sees the members and not their names.
  EXPECT_TRUE(inconnu["ParametresPublication"].is_null() ||
              std::all_of(inconnu["ParametresPublication"].begin(), inconnu["ParametresPublication"].end(),
                          [](const json& AValeur) { return AValeur.is_null(); }))
      << inconnu.dump();
  // Asked for the settings alone, an unknown GUID gives a record with default values: the port is
  // the number 0 and not null.
  EXPECT_EQ(Retour("GetParametresPublicationServeurDonnees", {{"AGUID", kGuidInconnu}})["PortTcpEcoute"], 0);

  // The listen prefix has + in the place of the host, so the machine name plays no part in it; the
  // public URL on the next line uses that name instead.
  EXPECT_EQ(Retour("GetPrefixeURLServeurSecondaire", {{"AGUID", secondaire}}), "https://+:8443/kx/");
  EXPECT_EQ(Retour("GetURLPubliqueParDefautServeurSecondaire", {{"AGUID", secondaire}}), "https://poste.exemple:8443/kx/");
  for (const char* operation : {"GetPrefixeURLServeurSecondaire", "GetURLPubliqueParDefautServeurSecondaire"})
    EXPECT_EQ(Retour(operation, {{"AGUID", kGuidInconnu}}), nullptr) << operation;
}

// A change the service refuses is answered as a fault with the service's
// message and leaves the record as it was: here a public address that is
// no URL, and a system name another data server holds.
TEST_F(SWInfosServeurs, ARefusedChangeIsAFaultAndChangesNothing) {
  const std::string donnees = "{15000000-0000-0000-0000-000000000001}";
  const uint32_t numero = ServeurDonnees(donnees, u"Planning");
  ServeurDonnees("{15000000-0000-0000-0000-000000000002}", u"Autre");
  const std::string secondaire = "{25000000-0000-0000-0000-000000000001}";
  const uint32_t numeroSecondaire = ServeurSecondaire(secondaire, u"Web", GSS_ServeurHttp, numero);
  // Only the presence of a fault is checked, because the wording belongs to the service and not to
  // the port's guards.
  EXPECT_FALSE(Faute(Appeler("SetAdressePubliqueServeurSecondaire",
                             {{"AGUID", secondaire}, {"AAdressePublique", "http://[pas une adresse"}}))
                   .empty());
  EXPECT_EQ(Secondaires().GetArticle(numeroSecondaire).ParametresPublication.AdressePublique, u"");
  // The server is stopped and the name is not empty, so the port's guards let the call through and
  // the refusal comes from the name already held by the second data server.
  EXPECT_FALSE(Faute(Appeler("SetNomSystemeServeurDonnees", {{"AGUID", donnees}, {"ANomSysteme", "Autre"}})).empty());
  EXPECT_EQ(Donnees().GetArticle(numero).NomSysteme, u"Planning");
  // Accepted changes go through the service.
  EXPECT_EQ(Retour("SetAdressePubliqueServeurSecondaire",
                   {{"AGUID", secondaire}, {"AAdressePublique", "https://Exemple.fr/kx"}}),
            nullptr);
  // The address is stored in normal form, not as sent: the host "Exemple.fr" is lowered and a
  // slash is added after "kx".
  EXPECT_EQ(Secondaires().GetArticle(numeroSecondaire).ParametresPublication.AdressePublique, u"https://exemple.fr/kx/");
}

// Carriage returns, alone or before a line feed, and tabs cross unchanged:
// a value stored through the port reads back as sent, and a fault quoting a
// refused value quotes it as sent.
TEST_F(SWInfosServeurs, CarriageReturnsAndTabsCrossUnchangedInAnswersAndFaults) {
  const std::string donnees = "{18000000-0000-0000-0000-000000000001}";
  const uint32_t numero = ServeurDonnees(donnees, u"Planning");
  // An XML parser turns a raw carriage return, or a carriage return and line feed pair, into one
  // line feed. These values survive only if carriage returns travel as character references. The
  // last value mixes the sequences, so that a treatment of simple pairs alone would not be enough.
  for (const std::string nom : {"Nord\r\nSud", "Est\rOuest", "Haut\tBas", "a\r\r\nb\n\rc\td"}) {
    EXPECT_EQ(Retour("SetNomPublieServeurDonnees", {{"AGUID", donnees}, {"ANomPublie", nom}}), nullptr);
    // The stored record checks the request's direction and the read through the port on the next
    // line checks the answer's, so a failure tells which way lost a character. The dump shows
    // control characters as escapes in the message.
    EXPECT_EQ(Donnees().GetArticle(numero).NomPublie, Utf8VersString(nom)) << json(nom).dump();
    EXPECT_EQ(Retour("GetInfosServeurDonnees", {{"AGUID", donnees}})["NomPublie"], nom) << json(nom).dump();
  }
  // Not a known kind, so the call fails and its fault quotes the value. Faults are checked apart
  // from ordinary answers, and only the start of the text is compared.
  const std::string genre = "GS\r\nServeur\rHTTP\tX";
  const std::string faute = Faute(Appeler("CreerServeurSecondaire",
                                          {{"AGUIDServeurDonnees", donnees},
                                           {"AGUIDServeurSecondaire", "{28000000-0000-0000-0000-000000000001}"},
                                           {"AGenre", genre}}));
  EXPECT_TRUE(faute.starts_with(genre + " n'est pas un ")) << json(faute).dump();
}

// Creating, marking stopped and deleting data servers.
TEST_F(SWInfosServeurs, DataServersAreCreatedMarkedStoppedAndDeleted) {
  const std::string guid = "{16000000-0000-0000-0000-000000000001}";
  EXPECT_EQ(Retour("CreerServeurDonnees", {{"AGUID", guid}}), true);
  const uint32_t numero = Donnees().ChercherNumeroParGUID(Utf8VersString(guid));
  // Fatal because 0 means that no record was found, and the steps below read and modify the record
  // by this number.
  ASSERT_NE(numero, 0U);
  TypeServeurDonnees serveur = Donnees().GetArticle(numero);
  // The state is written straight to the table, so the record says in service without a data
  // server having been started. Marking it stopped then has a visible effect.
  serveur.Etat = ES_EnService;
  ASSERT_TRUE(Donnees().ModifierArticle(numero, serveur));
  EXPECT_EQ(Retour("MarquerServeurDonneesArrete", {{"AGUID", guid}}), nullptr);
  EXPECT_EQ(Donnees().GetArticle(numero).Etat, ES_Arrete);
  // Deleting an unknown server is a fault, unlike creating a secondary server for an unknown data
  // server, which answers false.
  EXPECT_FALSE(Faute(Appeler("SupprimerServeurDonnees", {{"AGUID", kGuidInconnu}})).empty());
  EXPECT_EQ(Retour("SupprimerServeurDonnees", {{"AGUID", guid}}), nullptr);
  EXPECT_EQ(Donnees().ChercherNumeroParGUID(Utf8VersString(guid)), 0U);
}

// Every changing operation under an administrator who is not super
// administrator is refused before anything is read or changed.
TEST_F(SWInfosServeurs, ChangingOperationsNeedASuperAdministrator) {
  const std::string donnees = "{17000000-0000-0000-0000-000000000001}";
  const std::string secondaire = "{27000000-0000-0000-0000-000000000001}";
  const uint32_t numero = ServeurDonnees(donnees, u"Planning");
  ServeurSecondaire(secondaire, u"Web", GSS_ServeurHttp, numero);
  // Both creations use this GUID, which no record holds, so a duplicate cannot be what refuses
  // them.
  const std::string nouveau = "{17000000-0000-0000-0000-0000000000AA}";
  // The servers are stopped and exist, so the missing right is what these calls have in common. A
  // changing operation added to the port belongs in this list. The parameter AdresseIPEcouteAdmin
  // is written with a single A, unlike AAdresseIPEcoute.
  const std::vector<std::pair<std::string, json>> operations = {
      {"CreerServeurDonnees", {{"AGUID", nouveau}}},
      {"SetNomSystemeServeurDonnees", {{"AGUID", donnees}, {"ANomSysteme", "X"}}},
      {"SetNomPublieServeurDonnees", {{"AGUID", donnees}, {"ANomPublie", "X"}}},
      {"SetAdresseIPEcouteServeurDonnees", {{"AGUID", donnees}, {"AAdresseIPEcoute", "10.0.0.9"}}},
      {"SetPortTcpEcouteServeurDonnees", {{"AGUID", donnees}, {"APortTcpEcoute", 1}}},
      {"SetAdresseIPEcouteAdminServeurDonnees", {{"AGUID", donnees}, {"AdresseIPEcouteAdmin", "10.0.0.9"}}},
      {"SetPortTcpAdminServeurDonnees", {{"AGUID", donnees}, {"APortTcpAdmin", 1}}},
      {"SetAdressesIPLocaleServeurDonnees", {{"AGUID", donnees}, {"AAdressesIPLocale", {"10.0.0.9"}}}},
      {"SetNomMachineLocalServeurDonnees", {{"AGUID", donnees}, {"ANomMachineLocal", "x"}}},
      {"SetAdressePubliqueServeurDonnees", {{"AGUID", donnees}, {"AAdressePublique", "https://x.fr/"}}},
      {"SetPortTcpPublicServeurDonnees", {{"AGUID", donnees}, {"APortTcpPublic", 1}}},
      {"MarquerServeurDonneesArrete", {{"AGUID", donnees}}},
      {"SupprimerServeurDonnees", {{"AGUID", donnees}}},
      {"CreerServeurSecondaire",
       {{"AGUIDServeurDonnees", donnees}, {"AGUIDServeurSecondaire", nouveau}, {"AGenre", "GS_ServeurHTTP"}}},
      {"SetNomPublieServeurSecondaire", {{"AGUID", secondaire}, {"ANomPublie", "X"}}},
      {"SetAdresseIPEcouteServeurSecondaire", {{"AGUID", secondaire}, {"AAdresseIPEcoute", "10.0.0.9"}}},
      {"SetPortTcpEcouteServeurSecondaire", {{"AGUID", secondaire}, {"APortTcpEcoute", 1}}},
      {"SetAdresseIPEcouteAdminServeurSecondaire", {{"AGUID", secondaire}, {"AdresseIPEcouteAdmin", "10.0.0.9"}}},
      {"SetPortTcpAdminServeurSecondaire", {{"AGUID", secondaire}, {"APortTcpAdmin", 1}}},
      {"SetChiffreServeurSecondaire", {{"AGUID", secondaire}, {"AChiffre", true}}},
      {"SetRacineServeurSecondaire", {{"AGUID", secondaire}, {"ARacine", "x"}}},
      {"SetAdressesIPLocaleServeurSecondaire", {{"AGUID", secondaire}, {"AAdressesIPLocale", {"10.0.0.9"}}}},
      {"SetNomMachineLocalServeurSecondaire", {{"AGUID", secondaire}, {"ANomMachineLocal", "x"}}},
      {"SetAdressePubliqueServeurSecondaire", {{"AGUID", secondaire}, {"AAdressePublique", "https://x.fr/"}}},
      {"SetPortTcpPublicServeurSecondaire", {{"AGUID", secondaire}, {"APortTcpPublic", 1}}},
      {"MarquerServeurSecondaireArrete", {{"AGUID", secondaire}}},
      {"SupprimerServeurSecondaire", {{"AGUID", secondaire}}},
  };
  // Copies taken before the calls, so the comparisons below cover the whole settings record and
  // not just the fields that a given operation names.
  const TypeServeurDonnees donneesAvant = Donnees().GetArticle(numero);
  const TypeServeurSecondaire secondaireAvant = Secondaires().GetArticle(Secondaires().ChercherNumeroParGUID(Utf8VersString(secondaire)));
  // Goes to Zeep directly because Appeler would use the super administrator's session. The exact
  // text is required, so a fault from a state or name guard would not pass for a refusal of
  // rights.
  for (const auto& [operation, arguments] : operations)
    EXPECT_EQ(Faute(Zeep->Appeler(operation, arguments, SessionPotentiel)), "Droits insuffisants") << operation;
  // The list holds both creations and deletions, but a count alone could hide one of each
  // cancelling out; the reads by the original number and GUID show that the same records are still
  // there.
  EXPECT_EQ(Donnees().GetNbArticles(), 1);
  EXPECT_EQ(Donnees().GetArticle(numero).ParametresPublication, donneesAvant.ParametresPublication);
  EXPECT_EQ(Donnees().GetArticle(numero).NomSysteme, u"Planning");
  EXPECT_EQ(Secondaires().GetNbArticles(), 1);
  const TypeServeurSecondaire secondaireApres = Secondaires().GetArticle(Secondaires().ChercherNumeroParGUID(Utf8VersString(secondaire)));
  EXPECT_EQ(secondaireApres.ParametresPublication, secondaireAvant.ParametresPublication);
  EXPECT_EQ(secondaireApres.NomPublie, u"Web");
}

}  // namespace
}  // namespace ql::test_SWInfosServeurs
