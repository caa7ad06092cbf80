// The SOAP port GestionCAS through python3-zeep on the served WSDL, over the
// real delegation holder in memory with the controller's CAS instantiator
// and CAS auxiliary: an unknown identifier reads the defaults, seven
// attribute names always, ActivationLogs read true whatever was written,
// the server address filtered as a URL and an unchanged one not saved,
// names made unique, the unexposed record fields kept; every operation
// needs a super administrator.
#include "controller/soap/delegations/SWGestionCAS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/administration/ImplAuxSWGestionCASCastellan.h"
#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cas/I_ParametresDelegationCas.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_SWGestionCAS {
namespace {

using json = nlohmann::json;

constexpr char16_t kPort[] = u"GestionCAS";

// Counts what the holder tells its subscribers.
class TAbonne final : public TImplemente<TObjetInterfacable, INotifDelegationDAuthentification> {
 public:
  TAbonne() : TImplemente(true) {}
  // Certificate changes are left out of the count, so Modifications moves on parameter changes
  // alone.
  void SurModificationCertificat() override {}
  void SurModificationParametres(const IPtr<IParametresDelegationAuthentification>&) override { ++Modifications; }
  // Creating a set may already notify, so the tests compare this with a value read just before the
  // call they check, never with a fixed total.
  int Modifications = 0;
};

// SOAP calls go in through Serveur, while Stocke and the checks look straight into Gestion. Both
// registered extensions wrap that same holder, so what an operation writes is what the tests read
// back. GoogleTest builds a new fixture for each test, hence no set or count carries over from one
// to the next.
class SWGestionCAS : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory is reached through static functions and so is not part of the fixture: what is
    // added here stays until TearDown calls Nettoyer.
    TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
        daCAS, Creer<TInstanciateurParametresDelegationCas>());
    // The defaults test expects its client and direct access addresses to start with this
    // template, so the two must change together.
    Gestion->SetUrlPubliqueModele(daCAS, u"https://castellan.exemple.fr/cas");
    Gestion->Abonner(Abonne);
    Serveur.Extensions.AjouterExtension(IGestionDelegationDAuthentification::IID,
                                        IPtr<IGestionDelegationDAuthentification>(Gestion));
    Serveur.Extensions.AjouterExtension(
        IAuxSWGestionCAS::IID,
        IPtr<IAuxSWGestionCAS>(Creer<TAuxSWGestionCASCastellan>(IPtr<IGestionDelegationDAuthentification>(Gestion))));
    // The server starts last, once the holder has its template and subscriber and both extensions
    // are in place, so no call can arrive before its components are there.
    Serveur.Demarrer(kPort, ISWGestionCAS::IID);
  }
  void TearDown() override {
    // Undoes SetUp while the holder and the subscriber are both still alive.
    Gestion->Desabonner(Abonne);
    TFabriqueDelegationAuthentification::Nettoyer();
  }

  // The reply is an object carrying "retour" for a result, null when the operation gives none, or
  // "faute" for a refusal. Without ASession the choice of session is left to the server, and the
  // tests rely on that one having full rights.
  json Appeler(const std::string& AOperation, const json& AArguments = json::object(),
               const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    return Serveur.AppelerUn(kPort, AOperation, AArguments, ASession);
  }
  // The port's defaults, as the client reads them.
  json Defauts() { return Appeler("InitialiserParametresCASPourCreation")["retour"]; }
  // Creates through the port and returns the new identifier as text. The check is an EXPECT
  // because GoogleTest's ASSERT macros need a function returning void; a fault therefore records a
  // failure and gives an empty identifier, and the test goes on.
  std::string CreerCas(const std::string& ANom, json AParametres) {
    const json reponse = Appeler("CreerParametresCAS", {{"ANom", ANom}, {"AParametresCAS", std::move(AParametres)}});
    EXPECT_TRUE(reponse["retour"].is_string()) << reponse;
    return reponse["retour"].is_string() ? reponse["retour"].get<std::string>() : std::string();
  }
  // Reads the record from the holder rather than through SOAP, which is the only way to see fields
  // the port does not carry. A missing set, or one that is not CAS, records a failure and gives a
  // default record instead of a null dereference.
  TypeParamAuthCas Stocke(const std::string& AId) {
    IPtr<IParametresDelegationAuthentificationCAS> cas;
    EXPECT_TRUE(Supports<IParametresDelegationAuthentificationCAS>(
        Gestion->GetParametres(daCAS, TGUID::DepuisTexte(Utf8VersString(AId))), cas));
    return cas ? cas->GetParamAuthCas() : TypeParamAuthCas{};
  }
  // The attribute names in the answer's order.
  static std::vector<std::string> Attributs(const json& AParametres) {
    std::vector<std::string> noms;
    // An empty text travels as nil.
    for (const json& attribut : AParametres["AttributsCAS"])
      noms.push_back(attribut["Nom"].is_null() ? std::string() : attribut["Nom"].get<std::string>());
    return noms;
  }

  // Members are destroyed in reverse order, so the server goes first, then the subscriber, and
  // this reference to the holder last.
  IPtr<TGestionDelegationDAuthentificationMaitre> Gestion =
      ql::Creer<TGestionDelegationDAuthentificationMaitre>(nullptr, nullptr, nullptr);
  IPtr<TAbonne> Abonne = ql::Creer<TAbonne>();
  test::TPetitServiceSoapDeTest Serveur;
};

// The position in this list is the attribute's Genre: index 0 is "login", index 2 is "nom", index
// 6 is "idScrivane". The tests change one expected name by its index, so the order matters.
const std::vector<std::string> kNomsParDefaut = {"login",         "categories", "nom",       "prenom",
                                                 "dateNaissance", "codePostal", "idScrivane"};

// A well-formed identifier that matches no set is not an error when reading: the reply is the same
// record that a creation would start from.
TEST_F(SWGestionCAS, AnUnknownIdentifierReadsTheDefaultsWithSevenAttributeNames) {
  const json lu = Appeler("GetParametresCAS", {{"AIdParametres", StringVersUtf8(CreerGUID().EnTexte())}});
  const json& parametres = lu["retour"];
  ASSERT_TRUE(parametres.is_object()) << lu;
  EXPECT_EQ(Attributs(parametres), kNomsParDefaut);
  std::vector<int> genres;
  for (const json& attribut : parametres["AttributsCAS"]) genres.push_back(attribut["Genre"].get<int>());
  // Checks that kinds arrive in ascending order, which is what lets Attributs compare names by
  // position without looking at Genre.
  EXPECT_EQ(genres, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(parametres["ConfigStandard"].get<bool>());
  EXPECT_TRUE(parametres["AccesDirectToutLeTemps"].get<bool>());
  EXPECT_TRUE(parametres["ActivationLogs"].get<bool>());
  // The addresses derive from the CAS template.
  EXPECT_EQ(parametres["URLClientCAS"], "https://castellan.exemple.fr/cas/**");
  // rfind with position 0 can match only at the very start, so this is a prefix test; what follows
  // the template in the address is left open.
  EXPECT_EQ(parametres["URLAccesDirect"].get<std::string>().rfind("https://castellan.exemple.fr/cas", 0), 0u)
      << parametres["URLAccesDirect"];
  EXPECT_EQ(Defauts(), parametres);
  // Text that cannot be parsed as an identifier is a fault, unlike the unknown but well-formed one
  // above.
  EXPECT_TRUE(Appeler("GetParametresCAS", {{"AIdParametres", "pas un guid"}}).contains("faute"));
}

TEST_F(SWGestionCAS, WrittenValuesReadBackWithSevenNamesAndLogsOn) {
  // Starting from the defaults means each difference read back later comes from a field set here.
  json parametres = Defauts();
  // Written as false on purpose: reading true afterwards shows that the port ignores the value
  // sent.
  parametres["ActivationLogs"] = false;
  parametres["URLServeurCAS"] = "https://cas.ent.exemple.fr/cas";
  parametres["AccesDirectAuxEspaces"] = true;
  // The wire carries the ordinal; 2 is expected to be stored as mpcDoubleAuth, checked on the
  // record below.
  parametres["ModePremiereConnexion"] = 2;
  parametres["AdresseEmail"] = "admin@exemple.fr";
  // Two items share kind 2 and the other six kinds are not sent. The reply must still hold seven
  // names: "surname" at index 2, since it comes after "sn", and the defaults elsewhere.
  parametres["AttributsCAS"] = json::array({{{"Genre", 2}, {"Nom", "sn"}}, {{"Genre", 2}, {"Nom", "surname"}}});
  const std::string id = CreerCas("ENT", parametres);
  const json lu = Appeler("GetParametresCAS", {{"AIdParametres", id}})["retour"];
  EXPECT_TRUE(lu["ActivationLogs"].get<bool>());
  EXPECT_EQ(lu["URLServeurCAS"], "https://cas.ent.exemple.fr/cas");
  EXPECT_TRUE(lu["AccesDirectAuxEspaces"].get<bool>());
  EXPECT_EQ(lu["ModePremiereConnexion"], 2);
  EXPECT_EQ(lu["AdresseEmail"], "admin@exemple.fr");
  std::vector<std::string> attendus = kNomsParDefaut;
  attendus[2] = "surname";  // the later item of a kind wins
  EXPECT_EQ(Attributs(lu), attendus);
  const TypeParamAuthCas stocke = Stocke(id);
  EXPECT_EQ(stocke.ModePremiereConnexion, mpcDoubleAuth);
  // The port has no such field, so a set created through it must receive the default list.
  EXPECT_EQ(stocke.ErreursAEnvoyer, ErreursAEnvoyerParDefaut());

  // A write keeps what the port does not carry, and renames.
  const IPtr<IParametresDelegationAuthentification> ensemble = Gestion->GetParametres(daCAS, TGUID::DepuisTexte(Utf8VersString(id)));
  IPtr<IParametresDelegationAuthentificationCAS> cas;
  ASSERT_TRUE(Supports<IParametresDelegationAuthentificationCAS>(ensemble, cas));
  // This is a local copy: the edits reach the set only through SetParamAuthCas, and they bypass
  // the port because it cannot carry them.
  TypeParamAuthCas garde = cas->GetParamAuthCas();
  garde.IdentifiantIntegrateur = DEIP_Kosmos;
  // Emptied so that it differs from the default list checked above; otherwise a write that reset
  // the field to its default would pass unnoticed.
  garde.ErreursAEnvoyer = {};
  cas->SetParamAuthCas(garde);
  json modifie = lu;
  // Sending no attribute must keep the stored names. The last read still expects "surname" at
  // index 2, so a kind left out falls back on what the set holds and not on the default "nom".
  modifie["AttributsCAS"] = json::array();
  modifie["AdresseEmail"] = "autre@exemple.fr";
  EXPECT_EQ(Appeler("SetParametresCAS", {{"AIdParametres", id}, {"ANom", "ENT lycée"}, {"AParametresCAS", modifie}}),
            test::LireJson(R"({"retour":null})"));
  // The pointer was taken before the SOAP write and sees the new name, so the write updates the
  // existing set in place and does not replace it.
  EXPECT_EQ(cas->GetNom(), u"ENT lycée");
  EXPECT_EQ(Stocke(id).AdresseEMail, u"autre@exemple.fr");
  EXPECT_EQ(Stocke(id).IdentifiantIntegrateur, DEIP_Kosmos);
  EXPECT_EQ(Stocke(id).ErreursAEnvoyer, TypeListeErreursCAS{});
  EXPECT_EQ(Attributs(Appeler("GetParametresCAS", {{"AIdParametres", id}})["retour"]), attendus);

  // An identifier of no CAS set changes nothing.
  const int avant = Abonne->Modifications;
  Appeler("SetParametresCAS",
          {{"AIdParametres", StringVersUtf8(CreerGUID().EnTexte())}, {"ANom", "X"}, {"AParametresCAS", modifie}});
  EXPECT_EQ(Abonne->Modifications, avant);
  // Writing to an unknown identifier must not create a set either, although reading one answers
  // with the defaults.
  EXPECT_EQ(Gestion->GetParametresDeProtocole(daCAS).size(), 1u);
}

// The address sent has a space at each end and angle brackets inside. The stored one has lost the
// spaces and the brackets but keeps the text between them, so "<script>cas" becomes "scriptcas",
// and the query part survives.
TEST_F(SWGestionCAS, TheServerAddressIsFilteredAndAnUnchangedOneIsNotSaved) {
  const std::string id = CreerCas("ENT", Defauts());
  const int avant = Abonne->Modifications;
  const json appel = {{"AIdParametres", id}, {"AURLServeurCAS", " https://cas.exemple.fr/<script>cas?a=1 "}};
  Appeler("SetURLServeurCAS", appel);
  EXPECT_EQ(Stocke(id).UrlServeurCas, u"https://cas.exemple.fr/scriptcas?a=1");
  EXPECT_EQ(Abonne->Modifications, avant + 1);
  // The same raw text is sent again. It still differs from the stored address by its spaces and
  // brackets, so the absence of a second notification shows that the comparison is made on the
  // filtered text.
  Appeler("SetURLServeurCAS", appel);
  EXPECT_EQ(Abonne->Modifications, avant + 1);
}

TEST_F(SWGestionCAS, TheSameNameTwiceIsNumberedAndModelsAreEmpty) {
  std::vector<String> noms;
  for (int i = 0; i < 3; ++i) {
    const std::string id = CreerCas("ENT", Defauts());
    noms.push_back(Gestion->GetParametres(daCAS, TGUID::DepuisTexte(Utf8VersString(id)))->GetNom());
    // Sets created through the port all receive this same identifier source, whatever their name.
    EXPECT_EQ(Gestion->GetParametres(daCAS, TGUID::DepuisTexte(Utf8VersString(id)))->GetIdSourceIdentifiant(),
              QL_GUID("{1EA5E584-FD10-4C2E-970C-769F88922141}"));
  }
  // The first set keeps the plain name and numbering starts at 1 with the second.
  EXPECT_EQ(noms, (std::vector<String>{u"ENT", u"ENT 1", u"ENT 2"}));
  // Uses a set that exists, so the empty list of models below cannot be put down to an unknown
  // identifier.
  const std::string id = StringVersUtf8(Gestion->GetParametresDeProtocole(daCAS)[0]->GetIdParametres().EnTexte());
  const json modeles = Appeler("GetModelesConfigENT", {{"AIdParametres", id}});
  // An empty list may reach the client as nil or as an empty array; both are accepted.
  EXPECT_TRUE(modeles["retour"].is_null() || modeles["retour"].empty()) << modeles;
  // There is no model 3, yet applying it is accepted without a fault.
  EXPECT_EQ(Appeler("AppliquerModeleConfigENT", {{"AIdParametres", id}, {"AIdModele", 3}}),
            test::LireJson(R"({"retour":null})"));
  EXPECT_EQ(Appeler("MAJModelesConfigENT"), test::LireJson(R"({"retour":null})"));
  // A model gives an emptied record: no default names, logs still on.
  const json modele = Appeler("GetModeleConfigCAS", {{"AIdParametres", id}, {"AIdModele", 3}})["retour"];
  // The seven entries are still present, each with an empty name, where the defaults would give
  // "login" and the rest.
  EXPECT_EQ(Attributs(modele), std::vector<std::string>(7, ""));
  EXPECT_TRUE(modele["ActivationLogs"].get<bool>());
}

TEST_F(SWGestionCAS, AnAdministratorWhoIsNotSuperAdministratorIsRefusedEverything) {
  // Created under the server's usual session, so that the refused calls have a real set to read,
  // rename or alter.
  const std::string id = CreerCas("ENT", Defauts());
  const json parametres = Defauts();
  // Each call gets arguments that would be accepted with enough rights, so a refusal can only come
  // from the level of the session. A new operation of the port belongs in this list too.
  const std::vector<std::pair<std::string, json>> appels = {
      {"GetParametresCAS", {{"AIdParametres", id}}},
      {"InitialiserParametresCASPourCreation", json::object()},
      {"CreerParametresCAS", {{"ANom", "Autre"}, {"AParametresCAS", parametres}}},
      {"SetParametresCAS", {{"AIdParametres", id}, {"ANom", "Autre"}, {"AParametresCAS", parametres}}},
      {"GetModelesConfigENT", {{"AIdParametres", id}}},
      {"AppliquerModeleConfigENT", {{"AIdParametres", id}, {"AIdModele", 1}}},
      {"GetModeleConfigCAS", {{"AIdParametres", id}, {"AIdModele", 1}}},
      {"MAJModelesConfigENT", json::object()},
      {"SetURLServeurCAS", {{"AIdParametres", id}, {"AURLServeurCAS", "https://autre/"}}},
  };
  const int avant = Abonne->Modifications;
  for (const auto& [operation, arguments] : appels) {
    SCOPED_TRACE(operation);
    // The whole reply is compared, so a result returned beside the fault would fail the test as
    // well.
    EXPECT_EQ(Appeler(operation, arguments, &Serveur.SessionPotentiel),
              test::LireJson(R"({"faute":"Droits insuffisants"})"));
  }
  // ASSERT, because the next line indexes the list. Still one set means that the refused creation
  // added nothing; the name then shows that the refused rename did nothing.
  ASSERT_EQ(Gestion->GetParametresDeProtocole(daCAS).size(), 1u);
  EXPECT_EQ(Gestion->GetParametresDeProtocole(daCAS)[0]->GetNom(), u"ENT");
  EXPECT_EQ(Stocke(id).UrlServeurCas, u"");
  EXPECT_EQ(Abonne->Modifications, avant);
}

}  // namespace
}  // namespace ql::test_SWGestionCAS
