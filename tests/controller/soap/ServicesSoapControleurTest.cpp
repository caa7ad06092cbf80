// The controller's SOAP service frame on its test service: registration
// with the run time's registries, components read from the extension
// dictionary into the record of the server, copied into each call's object and released at
// unregistration; the table of the services, the list of the WSDL documents
// and the components offered to the services.
#include "controller/soap/ServicesSoapControleur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/texte/Chaine.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/soap/ServiceSoapFrameDeTest.h"
#include "web/http/soap/InvocateurSoap.h"

namespace ql::test {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISWFrameDeTest)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWFrameDeTest)

}  // namespace ql::test

namespace ql::test_ServicesSoapControleur {
namespace {

using test::ISWFrameDeTest;
using test::TComposantDeTest;
using test::TSWFrameDeTest;

const TypeRecensementServiceSoap kRecensement{kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices,
                                              kOptionsInvocationServicesSoap};

std::string Action(const char* AOperation) {
  return "urn:SvcAdminControleur-PortFrameDeTest#" + std::string(AOperation);
}

// The answer envelope of a call of AOperation with ACorps inside its wrapper.
std::string Appeler(const char* AOperation, const std::string& ACorps = "") {
  const std::string espace = StringVersUtf8(kEspaceDeNomsServicesSoap);
  const std::string requete =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
      "<env:Body><s:" + std::string(AOperation) + " xmlns:s=\"" + espace + "\">" + ACorps + "</s:" + AOperation +
      "></env:Body></env:Envelope>";
  TFluxLectureOctets flux(reinterpret_cast<const uint8_t*>(requete.data()), static_cast<int64_t>(requete.size()));
  const IPtr<TInvocateurSoap> invocateur = Creer<TInvocateurSoap>();
  return invocateur->Repondre(Utf8VersString(Action(AOperation)), flux);
}

// The run time's registries are process-wide: each test leaves its record's
// components released.
class ServicesSoapControleur : public ::testing::Test {
 protected:
  ~ServicesSoapControleur() override { LibererServicesSoap(Services, ComposantsSoap); }

  TDictionnaireExtensions Extensions;
  // The components of the services this fixture registers.
  TComposantsServicesSoap ComposantsSoap;
  const std::vector<TypeServiceSoapControleur> Services{test::ServiceFrameDeTest()};
};

// Registering declares the port to the run time's registries as the frame
// says: namespace and "UTF-8", document options, the default SOAPAction of
// the prefix and the port, the record classes the operations reach under
// their own names; then each call has its own object holding a copy of the
// components, and an optional component that is missing stays empty.
TEST_F(ServicesSoapControleur, RegisteringDeclaresThePortAndEachCallHasItsOwnObject) {
  Extensions.AjouterExtension(test::IComposantRequisDeTest::IID, Creer<TComposantDeTest>(u"requis"));
  RecenserServicesSoap(Services, kRecensement, Extensions, ComposantsSoap);

  const TInterfaceSoap* interface = RegistreInvocationSoap().Chercher(ISWFrameDeTest::IID);
  ASSERT_NE(interface, nullptr);
  EXPECT_EQ(interface->EspaceNoms, kEspaceDeNomsServicesSoap);
  EXPECT_EQ(interface->Encodage, u"UTF-8");
  EXPECT_EQ(interface->Options, (TypeOptionsInvocationSoap{ioDocument, ioHasNamespace}));
  EXPECT_EQ(interface->ActionSoapParDefaut, u"urn:SvcAdminControleur-PortFrameDeTest#%operationName%");
  EXPECT_EQ(interface->NomPort(), u"FrameDeTest");
  for (const TTypeSoap* type : {TypeSoap<std::unique_ptr<test::TPersonneFrameDeTest>>(),
                                TypeSoap<std::unique_ptr<test::TAdresseFrameDeTest>>()}) {
    const TTypeRemotableSoap* enregistre = RegistreTypesSoap().Chercher(type);
    ASSERT_NE(enregistre, nullptr) << type->Nom;
    EXPECT_EQ(enregistre->EspaceNoms, kEspaceDeNomsServicesSoap);
    EXPECT_EQ(enregistre->NomXml, Latin1VersString(type->Nom));
  }

  const int crees = TSWFrameDeTest::Crees;
  EXPECT_NE(Appeler("Lire").find(">requis/-<"), std::string::npos);
  EXPECT_NE(Appeler("Presenter", "<s:APersonne><s:Nom>Ana</s:Nom><s:Adresse><s:Ville>Lyon</s:Ville></s:Adresse>"
                                 "</s:APersonne>")
                .find(">Ana (Lyon)<"),
            std::string::npos);
  EXPECT_EQ(TSWFrameDeTest::Crees, crees + 2);
  EXPECT_EQ(TSWFrameDeTest::Vivants, 0);

  // A new registration with the optional one: the next call sees it.
  Extensions.AjouterExtension(test::IComposantOptionnelDeTest::IID, Creer<TComposantDeTest>(u"optionnel"));
  RecenserServicesSoap(Services, kRecensement, Extensions, ComposantsSoap);
  EXPECT_NE(Appeler("Lire").find(">requis/optionnel<"), std::string::npos);
}

// A missing required component fails the registration with the
// dictionary's message, and leaves nothing held.
TEST_F(ServicesSoapControleur, AMissingRequiredComponentFailsTheRegistration) {
  Extensions.AjouterExtension(test::IComposantOptionnelDeTest::IID, Creer<TComposantDeTest>(u"optionnel"));
  try {
    RecenserServicesSoap(Services, kRecensement, Extensions, ComposantsSoap);
    FAIL() << "registered without its required component";
  } catch (const EExtensionNonSupportee_GraveNePasIgnorer& erreur) {
    EXPECT_TRUE(erreur.Message().starts_with(u"Extension non recensée ")) << StringVersUtf8(erreur.Message());
    EXPECT_NE(erreur.Message().find(u"3F2A9C14"), String::npos) << StringVersUtf8(erreur.Message());
  }
  EXPECT_FALSE(TSWFrameDeTest::ClassVarAffectees(ComposantsSoap));
}

// Unregistering lets the components go: once the dictionary and the test
// drop theirs, nothing holds them; a call then finds no component.
TEST_F(ServicesSoapControleur, UnregisteringReleasesTheClassVariables) {
  const int vivants = TComposantDeTest::Vivants;
  Extensions.AjouterExtension(test::IComposantRequisDeTest::IID, Creer<TComposantDeTest>(u"requis"));
  Extensions.AjouterExtension(test::IComposantOptionnelDeTest::IID, Creer<TComposantDeTest>(u"optionnel"));
  RecenserServicesSoap(Services, kRecensement, Extensions, ComposantsSoap);
  Extensions.Vider();
  EXPECT_EQ(TComposantDeTest::Vivants, vivants + 2);  // held by the server's record
  LibererServicesSoap(Services, ComposantsSoap);
  EXPECT_EQ(TComposantDeTest::Vivants, vivants);
  EXPECT_FALSE(TSWFrameDeTest::ClassVarAffectees(ComposantsSoap));
  EXPECT_NE(Appeler("Lire").find(">-/-<"), std::string::npos);
}

// The table of the services and the list of the WSDL documents: every
// service is published, the combined document first, names and ports
// unique; a row that registers a class also declares its port.
TEST(ServicesSoapControleurTable, EveryServiceHasItsDocumentAndItsPort) {
  const std::span<const TypeServiceSoapControleur> services = ql::ServicesSoapControleur();
  const std::span<const std::u16string_view> noms = NomsWsdlServicesSoap();
  ASSERT_EQ(services.size(), 23u);
  ASSERT_EQ(noms.size(), services.size() + 1);
  EXPECT_EQ(noms.front(), kNomWsdlAdminControleur);
  std::set<std::u16string_view> nomsUniques(noms.begin(), noms.end());
  EXPECT_EQ(nomsUniques.size(), noms.size());
  std::set<std::u16string_view> ports;
  for (const TypeServiceSoapControleur& service : services) {
    EXPECT_EQ(nomsUniques.count(service.NomWsdl), 1u) << StringVersUtf8(service.NomWsdl);
    EXPECT_TRUE(ports.insert(service.NomPort).second) << StringVersUtf8(service.NomPort);
    EXPECT_TRUE(service.Interface.starts_with(u"ISW")) << StringVersUtf8(service.Interface);
    EXPECT_TRUE(service.Classe.starts_with(u"TSW")) << StringVersUtf8(service.Classe);
    if (service.EnregistrerClasse != nullptr) {
      EXPECT_NE(service.DeclarerPort, nullptr) << StringVersUtf8(service.NomWsdl);
      EXPECT_NE(service.LibererClassVar, nullptr) << StringVersUtf8(service.NomWsdl);
    }
  }
  // The one port whose WSDL name differs.
  const auto profils = std::find_if(services.begin(), services.end(), [](const TypeServiceSoapControleur& s) {
    return s.NomWsdl == u"GestionProfilsUtilisateurs";
  });
  ASSERT_NE(profils, services.end());
  EXPECT_EQ(profils->NomPort, u"ProfilsUtilisateurs");
}

// The registration's dictionary takes the components from the source
// under their identifiers, the user-base manager under both of its own, and
// leaves out what the source lacks.
TEST(ServicesSoapControleurTable, TheComponentsComeFromTheSourceUnderTheirIdentifiers) {
  test::TSessionsControleurDeTest sessions;
  TDictionnaireExtensions source;
  source.AjouterExtension(IInformationApplication::IID, sessions.Information);
  source.AjouterExtension(IGestionNetBaseUtilisateurs::IID, IPtr<IInterface>(sessions.GestionBase));
  TDictionnaireExtensions dictionnaire;
  RemplirComposantsServicesSoap(source, dictionnaire);
  EXPECT_EQ(dictionnaire.ListerExtensions().size(), 2u);
  EXPECT_EQ(dictionnaire.Get<IInformationApplication>(false), sessions.Information);
  const IPtr<IGestionBaseUtilisateurs> base = dictionnaire.Get<IGestionBaseUtilisateurs>(false);
  EXPECT_EQ(base.Get(), static_cast<IGestionBaseUtilisateurs*>(sessions.GestionBase.Get()));
  EXPECT_EQ(dictionnaire.Get<IGestionNetBaseUtilisateurs>(false).Get(),
            static_cast<IGestionNetBaseUtilisateurs*>(sessions.GestionBase.Get()));
  EXPECT_FALSE(dictionnaire.Connait(IAdminJournalEvenement::IID));
  dictionnaire.Vider();
  source.Vider();
}

}  // namespace
}  // namespace ql::test_ServicesSoapControleur
