// The SOAP ports ParametresAdministrationDistanceTcp and
// ParametresMiseAJourAutomatique through python3-zeep on the served WSDL,
// over recording components: blocks merged by the framework's helpers,
// malformed ones refused with false, the list bounded; the update's minute
// from a date-time, to the nearest minute; the two other update options
// untouched; every operation needs a super administrator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/soap/parametres/SWParametresAdministrationDistanceTcp.h"
#include "controller/soap/parametres/SWParametresMiseAJourAutomatique.h"
#include "framework/reseau/AdresseIp.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/controller/soap/PetitsServicesSoapDeTest.h"

namespace ql::test_PetitsPortsParametres {
namespace {

using json = nlohmann::json;

// Records what the port writes: the setters overwrite the fields and add one to Ecritures, so a
// test can tell a refused call from one that wrote the same values again. The other overrides do
// nothing or return an empty value.
class TAdministrationADistanceDeTest : public TImplemente<TObjetInterfacable, IGestionAdministrationADistance> {
 public:
  TAdministrationADistanceDeTest() : TImplemente(true) {}
  void Activer(int32_t) override {}
  void Desactiver() override {}
  void MettreAJourVersionInstallation() override {}
  void SetParametresTcp(bool AActif, const String& AAdresseEcoute, uint16_t APort) override {
    Actif = AActif;
    Adresse = AAdresseEcoute;
    Port = APort;
    ++Ecritures;
  }
  // Replaces the whole list instead of adding to it, so the block the port is asked to add must
  // arrive here already merged with the earlier ones.
  void AffecterBlocsIpAutorisees(const std::vector<TypeBlocIp>& ABlocs) override {
    Blocs = ABlocs;
    ++Ecritures;
  }
  // The only override that gives the stored blocks back, so merging a new block into the current
  // list depends on it returning Blocs unchanged.
  void GetParametresTcp(bool& AActif, String& AAdresseEcoute, uint16_t& APort, std::vector<TypeBlocIp>& ABlocs,
                        String& ADerniereErreurTcp) override {
    AActif = Actif;
    AAdresseEcoute = Adresse;
    APort = Port;
    ABlocs = Blocs;
    // No TCP error is ever simulated; clearing the text keeps the caller from reading whatever its
    // variable held before.
    ADerniereErreurTcp.clear();
  }
  void InitialiserParametresTcp() override {}
  void SetPortTcpParDefaut(uint16_t) override {}
  void AffecterLibelles(const String&, const String&) override {}
  IPtr<IInterlocuteur> GetInterlocuteurTubeNomme() override { return nullptr; }
  void Liberer() override {}

  // Gives the blocks as text, so expectations can be written in prefix notation and a failed
  // comparison prints readable blocks.
  std::vector<std::string> TextesBlocs() const {
    std::vector<std::string> textes;
    for (const TypeBlocIp& bloc : Blocs) textes.push_back(StringVersUtf8(BlocIpEnChaine(bloc)));
    return textes;
  }

  // Starts false so that a refused call carrying Active true can be detected: the field would
  // otherwise turn true.
  bool Actif = false;
  String Adresse;
  uint16_t Port = 8295;
  std::vector<TypeBlocIp> Blocs;
  // Counts the calls of both setters together. Tests that fill Blocs directly leave it alone, so
  // it reflects only what came through the interface.
  int Ecritures = 0;
};

// Holds one parameter structure that is read and written whole. SetParam replaces every field, so
// a port that did not start from the values of GetParam would wipe the options it does not own,
// which the tests below look for.
class TClientSvcMajDeTest : public TImplemente<TObjetInterfacable, IClientSvcMaj> {
 public:
  TClientSvcMajDeTest() : TImplemente(true) {}
  bool EstConnecte() override { return true; }
  TypeParamClientSvcMaj GetParam() override { return Param; }
  void SetParam(const TypeParamClientSvcMaj& AParam) override {
    Param = AParam;
    ++Ecritures;
  }
  IPtr<IInformationApplication> GetInformationApplication() override { return nullptr; }
  TypeVersion GetMeilleureVersion() override { return {}; }
  void SetMeilleureVersion(const TypeVersion&) override {}
  bool ServiceTelechargementAccessible() override { return false; }
  void Demarrer() override {}
  void Arreter() override {}
  void AttendreConnexion() override {}
  bool MettreAJour() override { return false; }
  void AjouterAbonne(const IPtr<IAbonneClientSvcMaj>&) override {}
  void EnleverAbonne(const IPtr<IAbonneClientSvcMaj>&) override {}
  IPtr<IClientBasNiveauSvcMaj> GetClientBasNiveau() override { return nullptr; }
  bool MajProgrammee(TypeProduitQuorlane&, TypeGenreApplicationQuorlane&, TypeVersion&, int32_t&,
                     TypeNatureDelaiAvantMaj&) override {
    return false;
  }

  TypeParamClientSvcMaj Param;
  int Ecritures = 0;
};

// Common base of the two port fixtures. It creates the server and both recording managers, while
// each derived SetUp registers only the manager its own port uses and then starts that port.
class PetitsPortsParametres : public ::testing::Test {
 protected:
  // Sends a batch holding a single pair, the operation's name and its arguments, so exactly one
  // line of JSON is expected back.
  json Appeler(const char16_t* APort, const std::string& AOperation, const json& AArguments,
               const IPtr<ISessionUtilisateur>& ASession) {
    const std::vector<std::string> lignes =
        Serveur.AppelerZeep(APort, ASession, json::array({{AOperation, AArguments}}).dump());
    EXPECT_EQ(lignes.size(), 1u);
    // EXPECT_EQ does not stop the function, so an empty result must not be indexed. The null value
    // returned instead makes the caller's comparison fail as well.
    return lignes.empty() ? json() : test::LireJson(lignes[0]);
  }

  test::TPetitServiceSoapDeTest Serveur;
  IPtr<TAdministrationADistanceDeTest> Administration = Creer<TAdministrationADistanceDeTest>();
  IPtr<TClientSvcMajDeTest> ClientSvcMaj = Creer<TClientSvcMajDeTest>();
};

class ParametresAdministrationDistanceTcp : public PetitsPortsParametres {
 protected:
  void SetUp() override {
    // Registered ahead of Demarrer, so the recording manager is in place from the port's first
    // call.
    Serveur.Extensions.AjouterExtension(IGestionAdministrationADistance::IID, Administration);
    Serveur.Demarrer(u"ParametresAdministrationDistanceTcp", ISWParametresAdministrationDistanceTcp::IID);
  }
  // The session is a pointer to a smart pointer in order to tell two cases apart: nullptr means
  // the default super administrator, while the address of an empty IPtr means a call with no
  // session at all.
  json Ajouter(const std::string& ABloc, const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    return Appeler(u"ParametresAdministrationDistanceTcp", "AjouterBlocAdresseIPAutorise",
                   {{"ABlocAdresseIP", ABloc}}, ASession ? *ASession : Serveur.SessionSuper);
  }
};

TEST_F(ParametresAdministrationDistanceTcp, BlocksMergeAndMalformedOnesAreRefused) {
  EXPECT_EQ(Ajouter("192.168.1.77/24"), json({{"retour", true}}));
  EXPECT_EQ(Administration->TextesBlocs(), std::vector<std::string>{"192.168.1.0/24"});
  EXPECT_EQ(Ajouter("192.168.0.0/24"), json({{"retour", true}}));
  EXPECT_EQ(Administration->TextesBlocs(), std::vector<std::string>{"192.168.0.0/23"});
  // Taken after the two accepted additions; the refusals that follow must leave this count
  // unchanged.
  const int ecritures = Administration->Ecritures;
  // In turn: a prefix above 32, a negative one, none, a text that is no address, an IPv6 prefix
  // above 128, a prefix without an address, an empty text, and two prefixes.
  for (const char* refuse : {"10.0.0.1/33", "10.0.0.1/-1", "10.0.0.1", "abc/8", "fe80::/129", "/0", "",
                             "10.0.0.1/8/8"}) {
    SCOPED_TRACE(refuse);
    EXPECT_EQ(Ajouter(refuse), json({{"retour", false}}));
  }
  // An overlong text of 102 characters gets the same plain false as the short malformed ones, not
  // a fault.
  EXPECT_EQ(Ajouter(std::string(100, '1') + "/8"), json({{"retour", false}}));
  EXPECT_EQ(Administration->Ecritures, ecritures);
  // An IPv6 block has nothing to merge with in an IPv4 list, so it is added after the existing
  // block. This also shows that the list still accepts additions after the refusals.
  EXPECT_EQ(Ajouter("fe80::/10"), json({{"retour", true}}));
  EXPECT_EQ(Administration->TextesBlocs(), (std::vector<std::string>{"192.168.0.0/23", "fe80::/10"}));
}

TEST_F(ParametresAdministrationDistanceTcp, AListGrownPastTheBoundIsRefusedWithNothingStored) {
  // Every other address of a range: blocks that never merge.
  for (size_t i = 0; i < kNombreMaxBlocsAdministrationDistanceTcp; ++i) {
    TypeBlocIp bloc;
    ASSERT_TRUE(TryChaineEnBlocIp(Format(u"10.%d.%d.0/32", static_cast<int>(i / 128), static_cast<int>(i % 128) * 2),
                                  bloc));
    // Written straight into the field, so Ecritures stays at zero for the check after the refusal.
    Administration->Blocs.push_back(bloc);
  }
  // Turns the blocks into ranges and back, as a merge would. The unchanged size asserted next
  // proves that none of them joined and that the list really sits at its bound.
  Administration->Blocs = PlagesIpEnBlocs(BlocsIpEnPlages(Administration->Blocs));
  ASSERT_EQ(Administration->Blocs.size(), kNombreMaxBlocsAdministrationDistanceTcp);
  EXPECT_EQ(Ajouter("172.16.0.1/32"), json({{"retour", false}}));
  EXPECT_EQ(Administration->Ecritures, 0);
  EXPECT_EQ(Administration->Blocs.size(), kNombreMaxBlocsAdministrationDistanceTcp);
  // A block that merges into the list keeps it within the bound.
  EXPECT_EQ(Ajouter("10.0.0.1/32"), json({{"retour", true}}));
}

TEST_F(ParametresAdministrationDistanceTcp, TheSettingsGoToTheManagerAsGiven) {
  // The port number differs from the recorder's initial 8295 and Active from its initial false, so
  // the checks cannot pass on untouched fields.
  const json parametres = {{"Active", true}, {"AdresseEcoute", "127.0.0.1"}, {"PortEcoute", 18295}};
  EXPECT_EQ(Appeler(u"ParametresAdministrationDistanceTcp", "SetParametresAdministrationDistanceTcp",
                    {{"AParametres", parametres}}, Serveur.SessionSuper),
            json({{"retour", nullptr}}));
  EXPECT_TRUE(Administration->Actif);
  EXPECT_EQ(Administration->Adresse, u"127.0.0.1");
  EXPECT_EQ(Administration->Port, 18295);
}

TEST_F(ParametresAdministrationDistanceTcp, EveryOperationNeedsASuperAdministrator) {
  const json parametres = {{"Active", true}, {"AdresseEcoute", "0.0.0.0"}, {"PortEcoute", 1}};
  // Both sessions are authenticated but lack the rights, and both operations must answer with the
  // same fault.
  for (const IPtr<ISessionUtilisateur>& session : {Serveur.SessionPotentiel, Serveur.SessionSimple}) {
    EXPECT_EQ(Appeler(u"ParametresAdministrationDistanceTcp", "SetParametresAdministrationDistanceTcp",
                      {{"AParametres", parametres}}, session),
              test::LireJson(test::FauteZeep("Droits insuffisants")));
    EXPECT_EQ(Ajouter("10.0.0.0/8", &session), test::LireJson(test::FauteZeep("Droits insuffisants")));
  }
  // The same block is accepted with the default session, which shows that the refusals above came
  // from the session and not from the argument.
  EXPECT_EQ(Ajouter("10.0.0.0/8", nullptr).contains("retour"), true);  // the super administrator's
  // Removes the traces of the accepted call, so that the final count concerns only the call
  // without a session. Actif is not reset: it also covers the refused settings calls of the loop,
  // which carried Active true.
  Administration->Blocs.clear();
  Administration->Ecritures = 0;
  // An empty session whose address is passed, hence a non-null pointer. It gets the message for
  // unauthenticated users, distinct from the one for insufficient rights.
  const IPtr<ISessionUtilisateur> aucune;
  EXPECT_EQ(Ajouter("10.0.0.0/8", &aucune),
            test::LireJson(test::FauteZeep("L'acc\xC3\xA8s est interdit aux utilisateurs non authentifi\xC3\xA9s.")));
  EXPECT_EQ(Administration->Ecritures, 0);
  EXPECT_FALSE(Administration->Actif);
}

class ParametresMiseAJourAutomatique : public PetitsPortsParametres {
 protected:
  void SetUp() override {
    Serveur.Extensions.AjouterExtension(IClientSvcMaj::IID, ClientSvcMaj);
    Serveur.Demarrer(u"ParametresMiseAJourAutomatique", ISWParametresMiseAJourAutomatique::IID);
  }
  // This overload hides the base method of the same name, so the call inside has to be qualified
  // to reach the version that takes the port's name.
  json Appeler(const std::string& AOperation, const json& AArguments,
               const IPtr<ISessionUtilisateur>* ASession = nullptr) {
    return PetitsPortsParametres::Appeler(u"ParametresMiseAJourAutomatique", AOperation, AArguments,
                                          ASession ? *ASession : Serveur.SessionSuper);
  }
};

TEST_F(ParametresMiseAJourAutomatique, TheMinuteOfADateTimeIsTheNearest) {
  struct TCas {
    const char* Date;
    int32_t Minutes;
  };
  // 06:30 is 6 * 60 + 30 = 390; twenty seconds more round down to 390 and forty round up to 391.
  // 23:59:40 rounds up to 1440, a full day, and does not wrap to 0. The date itself plays no part
  // in the result.
  for (const TCas& c : {TCas{"2026-03-05T06:30:00", 390}, TCas{"2026-03-05T06:30:20", 390},
                        TCas{"2026-03-05T06:30:40", 391}, TCas{"2026-03-05T23:59:40", 1440},
                        TCas{"1999-12-31T00:00:10", 0}, TCas{"2026-07-14T00:13:00", 13}}) {
    SCOPED_TRACE(c.Date);
    // Sets the two other options before each call, so a port that wrote a fresh structure instead
    // of the one it had read would be caught in every case.
    ClientSvcMaj->Param.OptionsMaj.Inclure(osmDerniereVersion);
    ClientSvcMaj->Param.MajDemarrage = true;
    EXPECT_EQ(Appeler("AffecterHeureFixeParDatetime", {{"ADate", c.Date}}), json({{"retour", nullptr}}));
    EXPECT_EQ(ClientSvcMaj->Param.HeureMaj, c.Minutes);
    EXPECT_TRUE(ClientSvcMaj->Param.OptionsMaj.Contient(osmDerniereVersion));
    EXPECT_TRUE(ClientSvcMaj->Param.MajDemarrage);
  }
}

// Two options are set beforehand, then the port is switched on and off again. Only
// osmMajAutomatique may follow Active; the two others must survive the second call, where clearing
// the whole set would otherwise go unnoticed.
TEST_F(ParametresMiseAJourAutomatique, OnlyTheAutomaticOptionIsThePorts) {
  ClientSvcMaj->Param.OptionsMaj.Inclure(osmMajHeureFixe);
  ClientSvcMaj->Param.OptionsMaj.Inclure(osmDerniereVersion);
  EXPECT_EQ(Appeler("SetParametresMiseAJourAutomatique",
                    {{"AParametres", {{"Active", true}, {"HeureFixe", 75}, {"AuDemarrage", true}}}}),
            json({{"retour", nullptr}}));
  EXPECT_TRUE(ClientSvcMaj->Param.OptionsMaj.Contient(osmMajAutomatique));
  EXPECT_EQ(ClientSvcMaj->Param.HeureMaj, 75);
  EXPECT_TRUE(ClientSvcMaj->Param.MajDemarrage);
  EXPECT_EQ(Appeler("SetParametresMiseAJourAutomatique",
                    {{"AParametres", {{"Active", false}, {"HeureFixe", 80}, {"AuDemarrage", false}}}}),
            json({{"retour", nullptr}}));
  EXPECT_FALSE(ClientSvcMaj->Param.OptionsMaj.Contient(osmMajAutomatique));
  EXPECT_TRUE(ClientSvcMaj->Param.OptionsMaj.Contient(osmMajHeureFixe));
  EXPECT_TRUE(ClientSvcMaj->Param.OptionsMaj.Contient(osmDerniereVersion));
  // The minute is stored even when the update is switched off: 80 replaces 75 in the same call
  // that clears the automatic option.
  EXPECT_EQ(ClientSvcMaj->Param.HeureMaj, 80);
  EXPECT_FALSE(ClientSvcMaj->Param.MajDemarrage);
}

TEST_F(ParametresMiseAJourAutomatique, EveryOperationNeedsASuperAdministrator) {
  for (const IPtr<ISessionUtilisateur>& session : {Serveur.SessionPotentiel, Serveur.SessionSimple}) {
    EXPECT_EQ(Appeler("SetParametresMiseAJourAutomatique",
                      {{"AParametres", {{"Active", true}, {"HeureFixe", 75}, {"AuDemarrage", true}}}}, &session),
              test::LireJson(test::FauteZeep("Droits insuffisants")));
    EXPECT_EQ(Appeler("AffecterHeureFixeParDatetime", {{"ADate", "2026-03-05T06:30:00"}}, &session),
              test::LireJson(test::FauteZeep("Droits insuffisants")));
  }
  // No call in this test is allowed to succeed, so SetParam must never have been reached.
  EXPECT_EQ(ClientSvcMaj->Ecritures, 0);
}

}  // namespace
}  // namespace ql::test_PetitsPortsParametres
