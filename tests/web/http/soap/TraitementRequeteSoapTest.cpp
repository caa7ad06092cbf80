// The SOAP handler served by a real HTTP server on 127.0.0.1 and called by
// curl: where the action comes from, the fault of each failure (status
// kept, "application/soap+xml", message escaped), the access check asked
// under the session the request names, schema validation of requests and
// answers read from the library options at each request, hostile XML
// refused without file content, network or memory spent, and the
// description's checks at construction.
#include "web/http/soap/TraitementRequeteSoap.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/invocation/services/ReponseDifferee.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/FluxTexte.h"
#include "tests/commun/ClientCurlDeTest.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/PicMemoire.h"
#include "tests/commun/ProgrammeEnFond.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/web/http/EchangeConnexionHttpDeTest.h"
#include "tests/web/http/soap/ServiceSoapDeTest.h"
#include "web/http/ServeurConnexionHttp.h"
#include "web/http/soap/FauteSoap.h"

namespace ql::test_TraitementRequeteSoap {
namespace {

constexpr char kRacine[] = "/kx/administration/controleur";

std::string Faute(const String& AMessage) { return StringVersUtf8(EnveloppeFauteSoap12(AMessage)); }

// The handler made from a description's text.
std::unique_ptr<TTraitementRequeteSoap> Traitement(const std::string& AWsdl, IPtr<IInvocateurSoap> AInvocateur,
                                                   IPtr<IControleAccesSoap> AControle) {
  TFluxLectureOctets flux(reinterpret_cast<const uint8_t*>(AWsdl.data()), static_cast<int64_t>(AWsdl.size()));
  return std::make_unique<TTraitementRequeteSoap>(flux, std::move(AInvocateur), std::move(AControle));
}

// A DOCTYPE whose entities "a" to ADerniere each stand for ten of the one
// before ("billion laughs"): "&k;" alone would be 220 GB.
std::string EntitesEnCascade(char ADerniere) {
  std::string doctype = "<!DOCTYPE e [<!ENTITY a \"hahahahahahahahahahaha\">";
  for (char niveau = 'b'; niveau <= ADerniere; ++niveau) {
    doctype += std::string("<!ENTITY ") + niveau + " \"";
    for (int i = 0; i < 10; ++i) doctype += std::string("&") + static_cast<char>(niveau - 1) + ";";
    doctype += "\">";
  }
  return doctype + "]>";
}

// Every access allowed.
IPtr<IControleAccesSoap> ToutPermis() {
  return Creer<test::TControleAccesSoapDeTest>(test::TControleAccesSoapDeTest::Regle::Tout);
}

// The action "urn:Lent" takes its call's deferred answer (kept in
// Reponses), whose text result is answered "<lent>text</lent>"; the others
// go to ASuite.
class TInvocateurDiffereDeTest final : public TImplemente<TObjetInterfacable, IInvocateurSoap> {
 public:
  explicit TInvocateurDiffereDeTest(IPtr<IInvocateurSoap> ASuite) : TImplemente(true), FSuite(std::move(ASuite)) {}

  void SetEncodage(StringView AEncodage) override { FSuite->SetEncodage(AEncodage); }
  void SetOptionsConvertisseur(TypeOptionsConvertisseurSoap AOptions) override {
    FSuite->SetOptionsConvertisseur(AOptions);
  }
  void Dispatcher(const String& AChemin, const String& AAction, TStream& ARequete, TStream& AReponse) override {
    if (AAction != u"urn:Lent") return FSuite->Dispatcher(AChemin, AAction, ARequete, AReponse);
    TPorteeMethodeServie portee(TPorteeAppelServi::Reserver(), true, [](const void* AValeur, size_t) {
      const std::string texte = "<lent>" + StringVersUtf8(*static_cast<const String*>(AValeur)) + "</lent>";
      return std::vector<uint8_t>(texte.begin(), texte.end());
    });
    Reponses.push_back(PrendreReponseDifferee());
    static_cast<void>(portee.Fermer());
  }

  std::vector<TReponseDifferee> Reponses;

 private:
  IPtr<IInvocateurSoap> FSuite;
};

class TraitementRequeteSoap : public ::testing::Test {
 protected:
  void SetUp() override {
    FInvocateur->Reponse = "<?xml version=\"1.0\"?><r>\xC3\xA9t\xC3\xA9</r>";
    test::EnregistrerCalculDeTest(*FCalcul, FAppels);
  }
  void TearDown() override {
    if (FServeur) FServeur->Fermer();
    FServeur = nullptr;
    OptionsLibrairies().ServiceWeb = FOptionsAvant;
  }

  // Serves the handler as default POST handler of the root kRacine, with
  // AInvocateur behind it (nil: the least run time with the test service).
  void Demarrer(IPtr<IControleAccesSoap> AControle, IPtr<IInvocateurSoap> AInvocateur = nullptr) {
    FAiguilleur.SetTraitementParDefaut(
        GRH_Post, Traitement(test::WsdlCalculDeTest(), AInvocateur ? AInvocateur : IPtr<IInvocateurSoap>(FCalcul),
                             std::move(AControle)));
    FServeur = Creer<TServeurConnexionHttp>(Utf8VersString(FBanc.Url("/")), &FAiguilleur, nullptr, nullptr,
                                            IPtr<IImpersonnalisationUtilisateur>(FSessions), nullptr,
                                            EnsembleVerbesHttp({kVerbeHttpGet, kVerbeHttpPost}),
                                            FBanc.Configuration().ParametresServeur);
    FServeur->SetRacine(Utf8VersString(kRacine));
    FServeur->SetActif(true);
  }

  // The URL of a path below the root.
  std::string Url(const std::string& AChemin) const { return FBanc.Url(std::string(kRacine) + "/" + AChemin); }

  // POST of ACorps to the port Calcul with the headers given ("Nom: valeur").
  test::TReponseCurl Poster(const std::string& ACorps, const std::vector<std::string>& AEntetes) {
    return test::PosterSoapDeTest(FBanc, Url("Calcul"), ACorps, AEntetes);
  }
  // A call of Additionner with its action in Content-Type.
  test::TReponseCurl Additionner(const std::string& AA, const std::string& AB,
                                 std::vector<std::string> AEntetes = {}) {
    AEntetes.push_back("Content-Type: application/soap+xml; charset=utf-8; action=\"" +
                       StringVersUtf8(test::kActionAdditionnerDeTest) + "\"");
    return Poster(test::EnveloppeSoap12DeTest(test::AdditionDeTest(AA, AB)), AEntetes);
  }

  // A call whose action names no operation of the service.
  test::TReponseCurl AppelerOperationInconnue() {
    return Poster(test::EnveloppeSoap12DeTest(test::AdditionDeTest("1", "2")),
                  {"Content-Type: application/soap+xml; action=urn:SvcAdminControleur-PortCalcul#Inconnue"});
  }

  test::TBancServeurHttpGere FBanc;
  IPtr<test::TSessionsJournauxServeurDeTest> FSessions = Creer<test::TSessionsJournauxServeurDeTest>();
  IPtr<test::TInvocateurSoapDeTest> FInvocateur = Creer<test::TInvocateurSoapDeTest>();
  test::TAppelsCalculDeTest FAppels;
  IPtr<TInvocateurSoapSimple> FCalcul = Creer<TInvocateurSoapSimple>();
  TAiguilleurHttp FAiguilleur;
  IPtr<TServeurConnexionHttp> FServeur;
  const TypeOptionsLibrairiesServiceWeb FOptionsAvant = OptionsLibrairies().ServiceWeb;
};

// The action: after "action=" of Content-Type (its quotes removed, what
// follows kept), else SOAPAction as it came (its quotes kept). The run time
// gets the path below the root, and its answer goes out as SOAP in UTF-8.
TEST_F(TraitementRequeteSoap, TheActionComesFromContentTypeElseFromSoapAction) {
  struct TCas {
    std::vector<std::string> Entetes;
    String Action;
  };
  const TCas cas[] = {
      {{"Content-Type: application/soap+xml;charset=UTF-8;action=\"urn:A#B\"", "SOAPAction: urn:C#D"}, u"urn:A#B"},
      {{"Content-Type: application/soap+xml; action=urn:A#B; charset=utf-8"}, u"urn:A#B; charset=utf-8"},
      {{"Content-Type: text/xml", "SOAPAction: \"urn:A#B\""}, u"\"urn:A#B\""},
      {{"Content-Type: application/soap+xml; action= 'urn:A#B' "}, u"urn:A#B"},
      {{"Content-Type: application/soap+xml; action=\"\"", "SOAPAction:   urn:C#D  "}, u"urn:C#D"},
      {{"Content-Type: application/soap+xml; Action=urn:A#B", "SOAPAction: urn:C#D"}, u"urn:C#D"},
      {{"Content-Type: application/soap+xml; soapaction=urn:A#B"}, u"urn:A#B"},
  };
  Demarrer(ToutPermis(), FInvocateur);
  EXPECT_EQ(FInvocateur->Encodage, u"UTF-8");
  EXPECT_EQ(FInvocateur->Options,
            TypeOptionsConvertisseurSoap({ocsEssayerTousSchemas, ocsNoeudsReferenceRacineDansCorps, ocsUtf8DansEntete,
                                          ocsEnveloppeSoap12, ocsNomsElementsTableauxParDefaut}));
  for (const TCas& c : cas) {
    FInvocateur->Appels.clear();
    const test::TReponseCurl reponse = Poster("<corps/>", c.Entetes);
    EXPECT_EQ(reponse.Code, 200) << c.Entetes.front();
    EXPECT_EQ(reponse.Entete("content-type"), "application/soap+xml; charset=UTF-8");
    EXPECT_EQ(reponse.Corps, FInvocateur->Reponse);
    ASSERT_EQ(FInvocateur->Appels.size(), 1U) << c.Entetes.front();
    EXPECT_EQ(FInvocateur->Appels[0].Action, c.Action) << c.Entetes.front();
    EXPECT_EQ(FInvocateur->Appels[0].Chemin, u"/Calcul");
    EXPECT_EQ(FInvocateur->Appels[0].Requete, "<corps/>");
  }
}

// Each failure before or inside the dispatch is the fault envelope, byte
// for byte, with the status the pipeline set; nothing is dispatched when the
// action is missing or refused.
TEST_F(TraitementRequeteSoap, EachFailureIsAFaultWithTheStatusKept) {
  IPtr<test::TControleAccesSoapDeTest> controle = Creer<test::TControleAccesSoapDeTest>(
      test::TControleAccesSoapDeTest::Regle::SuperAdministrateur, u"Refusé : <a href=\"x\">&amp;</a>", FSessions);
  Demarrer(controle, FInvocateur);
  const std::string action = "SOAPAction: " + StringVersUtf8(test::kActionAdditionnerDeTest);

  test::TReponseCurl reponse = Poster("<corps/>", {"Content-Type: application/soap+xml", "SOAPAction:   "});
  EXPECT_EQ(reponse.Code, 200);
  EXPECT_EQ(reponse.Entete("content-type"), "application/soap+xml; charset=UTF-8");
  // A request without action is the sender's fault.
  EXPECT_EQ(reponse.Corps, StringVersUtf8(EnveloppeFauteSoap12(u"Le paramètre \"action\" de l'attribut \"Content-Type\" "
                                                               u"n'est pas spécifié (Il correspond à soapAction dans le "
                                                               u"document WSDL).",
                                                               TypeCodeFauteSoap::cfEmetteur)));
  EXPECT_TRUE(controle->Demandes.empty());

  reponse = Poster("<corps/>", {"Content-Type: text/xml", action});
  EXPECT_EQ(reponse.Code, 200);
  EXPECT_EQ(reponse.Corps, Faute(u"Refusé : <a href=\"x\">&amp;</a>"));
  EXPECT_NE(reponse.Corps.find("Refus\xC3\xA9 : &lt;a href=\"x\"&gt;&amp;amp;&lt;/a&gt;"), std::string::npos);
  EXPECT_TRUE(FInvocateur->Appels.empty());

  // Under the super-administrator's session the same call goes through,
  // and the run time's own failure becomes the fault.
  FInvocateur->Erreur = u"Panne & reprise";
  reponse = Poster("<corps/>", {"Content-Type: text/xml", action, "X-IdSessionAdministrateur: super"});
  EXPECT_EQ(reponse.Code, 200);
  EXPECT_EQ(reponse.Corps, Faute(u"Panne & reprise"));
  EXPECT_EQ(FInvocateur->Appels.size(), 1U);
  EXPECT_EQ(controle->Demandes,
            (std::vector<String>{String(test::kActionAdditionnerDeTest) + u"|",
                                 String(test::kActionAdditionnerDeTest) + u"|super"}));
  EXPECT_TRUE(FSessions->Courante.empty());
}

// Without access check the handler refuses every call, whatever the
// session, and the operation never runs.
TEST_F(TraitementRequeteSoap, WithoutAccessCheckEveryCallIsRefused) {
  Demarrer(nullptr);
  for (const char* session : {"", "super"}) {
    const test::TReponseCurl reponse =
        Additionner("1", "2", {std::string("X-IdSessionAdministrateur: ") + session});
    EXPECT_EQ(reponse.Code, 200);
    EXPECT_EQ(reponse.Corps, Faute(u"L'accès est interdit aux utilisateurs non authentifiés."));
  }
  EXPECT_EQ(FAppels.Additions, 0);
}

// The least run time behind the handler: the answer, and the run time's
// own faults passed on as it wrote them.
TEST_F(TraitementRequeteSoap, TheRunTimeAnswersThroughTheHandler) {
  Demarrer(ToutPermis());
  const test::TReponseCurl reponse = Additionner("20", "22");
  EXPECT_EQ(reponse.Entete("content-type"), "application/soap+xml; charset=UTF-8");
  EXPECT_NE(reponse.Corps.find("<tns:return>42</tns:return>"), std::string::npos) << reponse.Corps;
  EXPECT_EQ(AppelerOperationInconnue().Corps,
            Faute(u"Aucune opération n'est enregistrée pour l'action SOAP urn:SvcAdminControleur-PortCalcul#Inconnue."));
  EXPECT_EQ(FAppels.Additions, 1);
}

// Validation is read at each request: an undeclared body element is refused
// before the dispatch with the parser's code and reason; an answer that
// does not match replaces the run time's answer by the fault.
TEST_F(TraitementRequeteSoap, ValidationIsReadAtEachRequestAndRefusesBeforeDispatch) {
  Demarrer(ToutPermis());
  const std::string nonDeclare =
      test::EnveloppeSoap12DeTest("<c:Additionner xmlns:c=\"urn:SvcAdminControleur\"><c:A>1</c:A><c:B>2</c:B>"
                                  "<c:C>3</c:C></c:Additionner>");
  const std::vector<std::string> entetes = {"Content-Type: application/soap+xml; action=" +
                                            StringVersUtf8(test::kActionAdditionnerDeTest)};
  const test::TRegexDeTest nonConforme(
      "[^]*<env:Text xml:lang=\"fr\">L'\xC3\xA9" "change n'est pas conforme au sch\xC3\xA9ma XML \\(0x[0-9a-f]{8}\\) : "
      "[^<]+</env:Text>[^]*");

  // Off: the run time itself reads the extra element without a word.
  EXPECT_NE(Poster(nonDeclare, entetes).Corps.find("<tns:return>3</tns:return>"), std::string::npos);
  EXPECT_EQ(FAppels.Additions, 1);

  OptionsLibrairies().ServiceWeb.ValiderRequetes = true;
  test::TReponseCurl reponse = Poster(nonDeclare, entetes);
  EXPECT_TRUE(nonConforme.Correspond(reponse.Corps)) << reponse.Corps;
  EXPECT_NE(reponse.Corps.find("(0x00000002) : "), std::string::npos) << reponse.Corps;
  EXPECT_NE(reponse.Corps.find("<env:Value>env:Sender</env:Value>"), std::string::npos) << reponse.Corps;
  EXPECT_EQ(FAppels.Additions, 1);
  // A text where an integer is declared, then a root no schema declares:
  // refused as well; a valid call passes.
  for (const std::string& invalide :
       {test::EnveloppeSoap12DeTest(test::AdditionDeTest("un", "2")), std::string("<autre/>")}) {
    reponse = Poster(invalide, entetes);
    EXPECT_TRUE(nonConforme.Correspond(reponse.Corps)) << invalide << "\n" << reponse.Corps;
  }
  EXPECT_EQ(FAppels.Additions, 1);
  EXPECT_NE(Additionner("2", "3").Corps.find("<tns:return>5</tns:return>"), std::string::npos);
  EXPECT_EQ(FAppels.Additions, 2);
  // A body that is not even XML: the load's code.
  reponse = Poster("pas du XML", entetes);
  EXPECT_NE(reponse.Corps.find("(0x00000001) : "), std::string::npos) << reponse.Corps;

  // Answers: the run time's answer valid passes, its fault too (faults are
  // valid SOAP 1.2), an answer outside the schemas becomes the fault.
  OptionsLibrairies().ServiceWeb = {false, true};
  EXPECT_NE(Additionner("2", "3").Corps.find("<tns:return>5</tns:return>"), std::string::npos);
  EXPECT_EQ(AppelerOperationInconnue().Corps,
            Faute(u"Aucune opération n'est enregistrée pour l'action SOAP urn:SvcAdminControleur-PortCalcul#Inconnue."));
  EXPECT_EQ(FAppels.Additions, 3);
}

TEST_F(TraitementRequeteSoap, AnAnswerOutsideTheSchemasIsReplacedByTheFault) {
  OptionsLibrairies().ServiceWeb.ValiderReponses = true;
  FInvocateur->Reponse = test::EnveloppeSoap12DeTest("<c:AdditionnerResponse xmlns:c=\"urn:SvcAdminControleur\">"
                                                     "<c:return>beaucoup</c:return></c:AdditionnerResponse>");
  Demarrer(ToutPermis(), FInvocateur);
  const test::TReponseCurl reponse = Additionner("1", "2");
  EXPECT_EQ(FInvocateur->Appels.size(), 1U);
  EXPECT_EQ(reponse.Corps.find("beaucoup</c:return>"), std::string::npos) << reponse.Corps;
  EXPECT_NE(reponse.Corps.find("n'est pas conforme au sch\xC3\xA9ma XML (0x00000002) : "), std::string::npos)
      << reponse.Corps;
  // An answer outside the schemas is the receiver's fault.
  EXPECT_NE(reponse.Corps.find("<env:Value>env:Receiver</env:Value>"), std::string::npos) << reponse.Corps;
}

// Hostile envelopes, validation on or off: a fault, the operation never
// reached, no byte of a local file and no connection anywhere.
TEST_F(TraitementRequeteSoap, HostileXmlIsAFaultWithoutFileContentOrNetwork) {
  Demarrer(ToutPermis());
  const std::filesystem::path canari = FBanc.Dossier() / "canari.txt";
  std::ofstream(canari) << "CANARI-SECRET";
  // A listener that no request may reach.
  const uint16_t portPiege = test::PortLibreDeTest();
  const std::string urlPiege = "http://127.0.0.1:" + std::to_string(portPiege) + "/piege.dtd";

  const std::string appel = test::AdditionDeTest("&x;", "2");
  const std::string rires = EntitesEnCascade('k');
  // Well-formed, but nested far deeper than the DOM reads.
  std::string profond;
  for (int i = 0; i < 5000; ++i) profond += "<c:A>";
  for (int i = 0; i < 5000; ++i) profond += "</c:A>";
  const std::vector<std::string> hostiles = {
      "<!DOCTYPE env:Envelope [<!ENTITY x SYSTEM \"file://" + canari.string() + "\">]>" +
          test::EnveloppeSoap12DeTest(appel),
      "<!DOCTYPE env:Envelope [<!ENTITY x SYSTEM \"" + canari.string() + "\">]>" + test::EnveloppeSoap12DeTest(appel),
      "<!DOCTYPE env:Envelope [<!ENTITY x SYSTEM \"" + urlPiege + "\">]>" + test::EnveloppeSoap12DeTest(appel),
      "<!DOCTYPE env:Envelope SYSTEM \"" + urlPiege + "\">" + test::EnveloppeSoap12DeTest(appel),
      "<!DOCTYPE env:Envelope [<!ENTITY % p SYSTEM \"" + urlPiege + "\"> %p;]>" + test::EnveloppeSoap12DeTest(appel),
      rires + test::EnveloppeSoap12DeTest(test::AdditionDeTest("&k;", "2")),
      test::EnveloppeSoap12DeTest("<c:Additionner xmlns:c=\"urn:SvcAdminControleur\">" + profond +
                                  "</c:Additionner>"),
      "<?xml version=\"1.0\"?><?xml-stylesheet href=\"file://" + canari.string() + "\"?>" +
          test::EnveloppeSoap12DeTest("<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"file://" +
                                      canari.string() + "\" parse=\"text\"/>"),
  };
  const int ecoute = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(portPiege);
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof(adresse)), 0);
  ASSERT_EQ(::listen(ecoute, 4), 0);
  for (const bool valider : {false, true}) {
    OptionsLibrairies().ServiceWeb.ValiderRequetes = valider;
    for (const std::string& hostile : hostiles) {
      const test::TReponseCurl reponse =
          Poster(hostile, {"Content-Type: application/soap+xml; action=" + StringVersUtf8(test::kActionAdditionnerDeTest)});
      EXPECT_EQ(reponse.Code, 200);
      EXPECT_NE(reponse.Corps.find("<env:Fault>"), std::string::npos) << hostile.substr(0, 200);
      EXPECT_EQ(reponse.Corps.find("CANARI"), std::string::npos) << hostile.substr(0, 200);
      EXPECT_EQ(reponse.Corps.find("hahaha"), std::string::npos);
    }
  }
  EXPECT_EQ(FAppels.Additions, 0);
  // Nobody knocked at the trap.
  ASSERT_EQ(::fcntl(ecoute, F_SETFL, O_NONBLOCK), 0);
  EXPECT_LT(::accept(ecoute, nullptr, nullptr), 0);
  ::close(ecoute);
}

// As a SOAP tool chain would: zeep reads the description from the server
// (the WSDL handler, GET "Calcul.wsdl") and calls Additionner over SOAP 1.2; the access check asks for the
// super-administrator's session the header names. Without it, or under
// another session, zeep gets the fault and the operation is not called.
TEST_F(TraitementRequeteSoap, ZeepReadsTheDescriptionAndCallsUnderTheNamedSession) {
  AjouterLienWsdl(FAiguilleur, u"Calcul", test::TraitementWsdlCalculDeTest());
  Demarrer(Creer<test::TControleAccesSoapDeTest>(test::TControleAccesSoapDeTest::Regle::SuperAdministrateur,
                                                 u"L'accès est interdit aux utilisateurs non authentifiés.", FSessions));
  const auto zeep = [&](const std::string& ASession, const std::string& AA, const std::string& AB) {
    test::TProgrammeEnFond client(
        "/usr/bin/python3", {"python3", (DossierFixtures() / "web" / "soap" / "client_zeep.py").string(),
                             Url("Calcul.wsdl"), ASession, AA, AB});
    EXPECT_TRUE(test::TournerServicesJusqua([&] { return client.Fini(); }));
    EXPECT_EQ(client.Statut(), 0) << client.Sortie();
    return client.Sortie();
  };
  const std::string adresse = "ADRESSE " + Url("Calcul") + " Soap12Binding\n";
  EXPECT_EQ(zeep("super", "40", "2"), adresse + "RESULTAT 42\n");
  EXPECT_EQ(FAppels.Additions, 1);
  for (const char* session : {"-", "potentiel", "inconnue"}) {
    EXPECT_EQ(zeep(session, "1", "2"),
              adresse + "FAUTE L'acc\xC3\xA8s est interdit aux utilisateurs non authentifi\xC3\xA9s.\n")
        << session;
  }
  EXPECT_EQ(FAppels.Additions, 1);
  EXPECT_TRUE(FSessions->Courante.empty());
}

// A child copy runs the handler on the hostile envelopes of the largest
// accepted size and reports how much its peak resident memory grew.
TEST(TraitementRequeteSoapMemoire, DISABLED_RoleHostileEnvelopes) {
  test::TAppelsCalculDeTest appels;
  IPtr<TInvocateurSoapSimple> invocateur = Creer<TInvocateurSoapSimple>();
  test::EnregistrerCalculDeTest(*invocateur, appels);
  const std::unique_ptr<TTraitementRequeteSoap> traitement =
      Traitement(test::WsdlCalculDeTest(), invocateur, ToutPermis());
  const std::string rires = EntitesEnCascade('z');
  const size_t taille = static_cast<size_t>(kTailleMaxContentLengthHttp) - 1024;
  std::string profond;
  while (profond.size() < taille * 4 / 9) profond += "<c:A>";
  for (size_t i = profond.size() / 5; i > 0; --i) profond += "</c:A>";
  std::string attributs = "<c:A";
  for (int i = 0; attributs.size() < taille; ++i) attributs += " a" + std::to_string(i) + "=\"x\"";
  attributs += "/>";
  const std::vector<std::string> hostiles = {
      rires + test::EnveloppeSoap12DeTest(test::AdditionDeTest("&z;", "2")),
      test::EnveloppeSoap12DeTest("<c:Additionner xmlns:c=\"urn:SvcAdminControleur\">" + profond + "</c:Additionner>"),
      test::EnveloppeSoap12DeTest("<c:Additionner xmlns:c=\"urn:SvcAdminControleur\">" + attributs +
                                  "</c:Additionner>"),
  };
  const int64_t avant = test::PicMemoireResidente();
  int fautes = 0;
  for (const bool valider : {false, true}) {
    OptionsLibrairies().ServiceWeb.ValiderRequetes = valider;
    for (const std::string& hostile : hostiles) {
      test::TRequeteDeTest requete;
      requete.Verbe = platform::VerbeHttp::Post;
      requete.TexteVerbe = "POST";
      requete.Chemin = "/Calcul";
      requete.Entetes = {{"Content-Type", "application/soap+xml; action=" +
                                              StringVersUtf8(test::kActionAdditionnerDeTest)}};
      requete.Corps = hostile;
      const IPtr<TEchangeConnexionHttp> echange = test::EchangeDeTest(requete);
      traitement->ComposerReponse(*echange);
      // The run time's answers go as their bytes, the handler's own faults
      // as a text.
      const std::string reponse =
          echange->AFluxReponse()
              ? std::string(echange->GetFluxReponse().begin(), echange->GetFluxReponse().end())
              : StringVersUtf8(echange->GetReponse());
      if (reponse.find("<env:Fault>") != std::string::npos) ++fautes;
    }
  }
  test::SignalerAuParent(std::to_string(fautes) + " " + std::to_string(appels.Additions) + " " +
                         std::to_string(test::PicMemoireResidente() - avant));
}

// Each envelope is at most the handler's body limit (10 MiB): the peak grows
// by a few times that at most, far from what the entities would expand to.
TEST(TraitementRequeteSoapMemoire, HostileEnvelopesKeepThePeakMemoryBounded) {
  const std::unique_ptr<platform::TProcessusEnfant> enfant =
      test::LancerRoleEnfantPourPicMemoire("TraitementRequeteSoapMemoire.DISABLED_RoleHostileEnvelopes");
  const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant);
  ASSERT_TRUE(ligne.has_value());
  EXPECT_EQ(enfant->Attendre(), 0);
  int fautes = -1;
  int additions = -1;
  long long croissance = -1;
  ASSERT_EQ(std::sscanf(ligne->c_str(), "%d %d %lld", &fautes, &additions, &croissance), 3) << *ligne;
  EXPECT_EQ(fautes, 6);
  EXPECT_EQ(additions, 0);
  EXPECT_LT(croissance, 96LL * 1024 * 1024) << *ligne;
}

// The description: one schema in its types, standing alone once copied;
// anything else refused at construction.
TEST(TraitementRequeteSoapConstruction, TheDescriptionGivesTheFourSchemasInOrder) {
  const std::unique_ptr<TTraitementRequeteSoap> traitement =
      Traitement(test::WsdlCalculDeTest(), Creer<test::TInvocateurSoapDeTest>(), nullptr);
  EXPECT_TRUE(traitement->EstPublic());
  EXPECT_EQ(traitement->GetTailleMaxContentLength(), kTailleMaxContentLengthHttp);
  EXPECT_EQ(traitement->GetSchemas()->EspacesNoms(),
            (std::vector<std::string>{"http://www.w3.org/XML/1998/namespace",
                                      "http://schemas.xmlsoap.org/soap/envelope/",
                                      "http://www.w3.org/2003/05/soap-envelope", "urn:SvcAdminControleur"}));
  // A template whose placeholders are still there builds as well: its
  // schema stands under the placeholder's namespace.
  EXPECT_EQ(Traitement(test::ModeleWsdlCalculDeTest(), Creer<test::TInvocateurSoapDeTest>(), nullptr)
                ->GetSchemas()
                ->EspacesNoms()
                .back(),
            "_EspaceDeNoms_");
}

TEST(TraitementRequeteSoapConstruction, ABadDescriptionIsRefused) {
  const std::string wsdl = test::WsdlCalculDeTest();
  const size_t debutSchema = wsdl.find("<xsd:schema");
  const size_t finSchema = wsdl.find("</xsd:schema>") + 13;
  const std::string schema = wsdl.substr(debutSchema, finSchema - debutSchema);
  struct TCas {
    const char* Quoi;
    std::string Wsdl;
    String Message;
  };
  const TCas cas[] = {
      {"two schemas", wsdl.substr(0, finSchema) + schema + wsdl.substr(finSchema), u"Document WSDL invalide."},
      {"no schema", wsdl.substr(0, debutSchema) + wsdl.substr(finSchema), u"Document WSDL invalide."},
      {"not XML", "<wsdl:definitions", u"Document WSDL invalide."},
      {"empty", "", u"Document WSDL invalide."},
      {"another root", "<definitions/>", u"Document WSDL invalide."},
      {"DOCTYPE", "<!DOCTYPE d [<!ENTITY x SYSTEM \"/etc/passwd\">]>" + wsdl.substr(wsdl.find("<wsdl:definitions")),
       u"Document WSDL invalide."},
      {"schema that does not compile",
       wsdl.substr(0, debutSchema) + "<xsd:schema targetNamespace=\"urn:x\"><xsd:element name=\"e\" type=\"tns:Absent\"/>"
                                     "</xsd:schema>" + wsdl.substr(finSchema),
       u"Schéma XML invalide."},
  };
  for (const TCas& c : cas) {
    try {
      static_cast<void>(Traitement(c.Wsdl, Creer<test::TInvocateurSoapDeTest>(), nullptr));
      ADD_FAILURE() << c.Quoi;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Quoi;
    }
  }
}

// An operation that defers its answer holds up no other call: while it is
// pending the port answers others; completed, its envelope goes as SOAP in
// UTF-8; a failure goes as the run time's fault.
TEST_F(TraitementRequeteSoap, ADeferredOperationHoldsUpNoOtherCallAndAnswersOnceCompleted) {
  const IPtr<TInvocateurDiffereDeTest> invocateur = Creer<TInvocateurDiffereDeTest>(IPtr<IInvocateurSoap>(FCalcul));
  Demarrer(ToutPermis(), IPtr<IInvocateurSoap>(invocateur));
  const std::string fichier = FBanc.Chemin("lent.xml");
  std::ofstream(fichier, std::ios::binary) << test::EnveloppeSoap12DeTest("<Lent/>");
  const auto lancer = [&] {
    return std::make_unique<test::TProgrammeEnFond>(
        "/usr/bin/curl", std::vector<std::string>{"curl", "-s", "-w", " %{http_code} %{content_type}", "-H",
                                                  "Content-Type: application/soap+xml; action=urn:Lent",
                                                  "--data-binary", "@" + fichier, Url("Calcul")});
  };
  const std::unique_ptr<test::TProgrammeEnFond> lent = lancer();
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return invocateur->Reponses.size() == 1; }));
  for (int i = 0; i < 10; ++i)
    EXPECT_NE(Additionner("2", "3").Corps.find("<tns:return>5</tns:return>"), std::string::npos) << i;
  EXPECT_FALSE(lent->Fini());
  invocateur->Reponses[0].Terminer(String(u"été"));
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return lent->Fini(); }));
  EXPECT_EQ(lent->Sortie(), "<lent>\xC3\xA9t\xC3\xA9</lent> 200 application/soap+xml; charset=UTF-8\n");

  const std::unique_ptr<test::TProgrammeEnFond> echec = lancer();
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return invocateur->Reponses.size() == 2; }));
  invocateur->Reponses[1].TerminerEnEchec(Exception(u"Serveur distant muet"));
  ASSERT_TRUE(test::TournerServicesJusqua([&] { return echec->Fini(); }));
  EXPECT_NE(echec->Sortie().find("env:Receiver"), std::string::npos) << echec->Sortie();
  EXPECT_NE(echec->Sortie().find("Serveur distant muet"), std::string::npos) << echec->Sortie();
}

}  // namespace
}  // namespace ql::test_TraitementRequeteSoap
