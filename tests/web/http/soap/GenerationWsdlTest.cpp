// The WSDL template written from the registries, on the test port of the run
// time: well-formed, its schema compiles and validates the port's requests,
// its sections and placeholders in their order, the SOAPAction values of the
// port, typed faults, the combined document of several ports, and the same
// bytes at every writing.
#include "web/http/soap/GenerationWsdl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comm/http/I_SWClientsHttp.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/texte/Chaine.h"
#include "tests/commun/RegexDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictXmllint.h"
#include "tests/web/http/soap/PortSoapDeTest.h"
#include "web/http/soap/InvocateurSoap.h"
#include "web/http/soap/TraitementRequeteSoap.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql::test_GenerationWsdl {

// A second port with an operation named like one of the test port's, of
// another signature.
struct ISWConflitDeTest : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C4E19B3A-6D08-4F2E-9A71-3B5D0E8F2C64}");
  virtual int32_t EchoTexte(int32_t ATexte) = 0;
};
QL_SERVICE_INVOCABLE(ISWConflitDeTest, (EchoTexte, "ATexte"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISWConflitDeTest)

// Names of the bits of a mask: no operation carries it.
QL_ENUMERATION(TypeBitMasqueSoapDeTest, bmPremier, bmSecond)

namespace {

constexpr char kEspaceNoms[] = "http://castellan.invalid/soap/test";

const TInterfaceSoap& PortDeTest() {
  test::EnregistrerPortSoapDeTest();
  return *RegistreInvocationSoap().Chercher(test::ISWPortSoapDeTest::IID);
}

const TInterfaceSoap& Declarer(const TInterfaceSoap& ADescription, const char16_t* APort) {
  RegistreInvocationSoap().EnregistrerActionSoapParDefaut(
      ADescription.Guid, u"urn:SvcAdminControleur-Port" + String(APort) + u"#" + kMarqueNomOperationSoap);
  return ADescription;
}
const TInterfaceSoap& PortClientsHttp() {
  return Declarer(RegistreInvocationSoap().EnregistrerInterface<ISWClientsHttp>(test::kEspaceNomsSoapDeTest),
                  u"ClientsHttp");
}

std::string Modele(std::vector<const TInterfaceSoap*> AInterfaces) {
  return GenererModeleWsdl(AInterfaces, RegistreTypesSoap());
}

// The template with its placeholders filled as the WSDL handler fills them.
std::string Rempli(const std::string& AModele) {
  String texte = Utf8VersString(AModele);
  texte = RemplacerTout(texte, kMarqueNomServiceWsdl, u"Essai");
  texte = RemplacerTout(texte, kMarqueEspaceDeNomsWsdl, Utf8VersString(kEspaceNoms));
  texte = RemplacerTout(texte, kMarquePrefixeActionSoapWsdl, u"urn:SvcAdminControleur");
  texte = RemplacerTout(texte, kMarqueUrlPubliqueWsdl, u"http://127.0.0.1/kx");
  return StringVersUtf8(texte);
}

std::vector<std::string> Trouver(const std::string& ATexte, const std::string& AMotif) {
  std::vector<std::string> trouves;
  for (const std::vector<std::string>& groupes : test::TRegexDeTest(AMotif).Occurrences(ATexte))
    trouves.push_back(groupes[1]);
  return trouves;
}

// The template of one port: a document xmllint reads, the byte-order mark
// of a resource, the sections in their order with the placeholders where
// the handler fills them, a binding whose every SOAPAction is the port's,
// and the typed fault declared on its operation.
TEST(GenerationWsdl, APortsTemplateHasTheSectionsPlaceholdersAndActionsOfItsPort) {
  const std::string modele = Modele({&PortDeTest()});
  ASSERT_TRUE(modele.starts_with("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
  EXPECT_EQ(tests::VerdictXmllint(modele), 0) << modele;
  EXPECT_EQ(tests::VerdictXmllint(Rempli(modele)), 0);

  // The sections, in order.
  size_t position = 0;
  for (const char* marque :
       {"document/literal", "python3 -m zeep _UrlPublique_/_NomService_.wsdl",
        "<wsdl:definitions name=\"_NomService_\" targetNamespace=\"_EspaceDeNoms_\"", "xmlns:tns=\"_EspaceDeNoms_\"",
        "xmlns:wsoap=\"http://schemas.xmlsoap.org/wsdl/soap12/\"", "<!-- D\xC3\x89" "FINITION DES TYPES -->",
        "<xsd:schema", "elementFormDefault=\"qualified\" targetNamespace=\"_EspaceDeNoms_\"",
        "<xsd:complexType name=\"TFicheSoapDeTest\">", "<xsd:element name=\"EchoTexte\">",
        "<xsd:element name=\"EchoTexteResponse\">", "<!-- D\xC3\x89" "FINITION DES MESSAGES -->",
        "<wsdl:message name=\"RequeteEchoTexte\">", "<wsdl:message name=\"ReponseEchoTexte\">",
        "<!-- D\xC3\x89" "FINITION DES TYPES DE PORT -->", "<wsdl:portType name=\"ISWPortSoapDeTest\">",
        "<!-- D\xC3\x89" "FINITION DES LIAISONS -->",
        "<wsdl:binding name=\"BindingPortSoapDeTest\" type=\"tns:ISWPortSoapDeTest\">",
        "<wsoap:binding style=\"document\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>",
        "<!-- D\xC3\x89" "FINITION DU SERVICE -->", "<wsdl:service name=\"_NomService_\">",
        "<wsdl:port name=\"PortPortSoapDeTest\" binding=\"tns:BindingPortSoapDeTest\">",
        "<wsoap:address location=\"_UrlPublique_/PortSoapDeTest\"/>", "</wsdl:definitions>"}) {
    const size_t trouve = modele.find(marque, position);
    ASSERT_NE(trouve, std::string::npos) << marque << "\n" << modele;
    position = trouve;
  }

  // One SOAPAction per operation, in the declaration's order.
  const std::vector<std::string> actions = Trouver(Rempli(modele), "soapAction=\"([^\"]*)\"");
  ASSERT_EQ(actions.size(), PortDeTest().Operations.size());
  for (size_t i = 0; i < actions.size(); ++i)
    EXPECT_EQ(actions[i], "urn:SvcAdminControleur-PortPortSoapDeTest#" + std::string(PortDeTest().Operations[i].Nom));

  // Nillable: strings, classes and arrays; not the other kinds.
  EXPECT_NE(modele.find("<xsd:element name=\"return\" type=\"xsd:string\" nillable=\"true\"/>"), std::string::npos);
  EXPECT_NE(modele.find("<xsd:element name=\"return\" type=\"tns:TFicheSoapDeTest\" nillable=\"true\"/>"),
            std::string::npos);
  EXPECT_NE(modele.find("<xsd:element name=\"return\" type=\"xsd:boolean\"/>"), std::string::npos);
  EXPECT_NE(modele.find("<xsd:element name=\"ANiveau\" type=\"xsd:int\"/>"), std::string::npos);
  EXPECT_NE(modele.find("<xsd:element name=\"ACouleur\" type=\"tns:TypeCouleurSoapDeTest\"/>"), std::string::npos);
  EXPECT_NE(modele.find("<xsd:enumeration value=\"csBleuMarine\"/>"), std::string::npos);
  // The typed fault: its element, its message and its place on the
  // operation that declares it, nowhere else.
  EXPECT_NE(modele.find("<xsd:element name=\"ECriteresMdpSoapDeTest\" type=\"tns:ECriteresMdpSoapDeTest\"/>"),
            std::string::npos);
  EXPECT_NE(modele.find("<wsdl:message name=\"ExceptionECriteresMdpSoapDeTest\">\n"
                        "    <wsdl:part name=\"detail\" element=\"tns:ECriteresMdpSoapDeTest\"/>"),
            std::string::npos);
  EXPECT_EQ(Trouver(modele, "<wsdl:fault name=\"(ExceptionECriteresMdpSoapDeTest)\" message=").size(), 1u);
  EXPECT_EQ(Trouver(modele, "(<wsoap:fault name=\"ExceptionECriteresMdpSoapDeTest\" use=\"literal\"/>)").size(), 1u);
}

// The schema alone (as the SOAP handler takes it) compiles with xmllint and
// validates requests of the port, refusing one out of its types; the SOAP
// handler and the WSDL handler take the whole document.
TEST(GenerationWsdl, TheSchemaCompilesAndTheHandlersTakeTheDocument) {
  const std::string document = Rempli(Modele({&PortDeTest(), &PortClientsHttp()}));
  const size_t debut = document.find("<xsd:schema");
  const size_t fin = document.find("</xsd:schema>");
  ASSERT_NE(fin, std::string::npos);
  TDossierTemporaireTest dossier;
  const std::filesystem::path schema = dossier.Chemin() / "schema.xsd";
  std::ofstream(schema, std::ios::binary) << document.substr(debut, fin + 13 - debut);
  const std::string ns = std::string(" xmlns:t=\"") + kEspaceNoms + "\"";
  struct TCas {
    std::string Instance;
    bool Valide;
  };
  for (const TCas& c : std::vector<TCas>{
           {"<t:EchoTexte" + ns + "><t:ATexte>a</t:ATexte></t:EchoTexte>", true},
           {"<t:CompterEntiers" + ns + "><t:AEntiers><t:item>1</t:item><t:item>2</t:item></t:AEntiers>"
            "</t:CompterEntiers>", true},
           {"<t:CompterEntiers" + ns + "/>", true},
           {"<t:EchoFiche" + ns + "><t:AFiche><t:Nom>n</t:Nom><t:Actif>true</t:Actif><t:Entier>1</t:Entier>"
            "<t:NonSigne>2</t:NonSigne><t:Court>3</t:Court><t:Reel>1.5</t:Reel>"
            "<t:Date>2026-12-18T01:02:03Z</t:Date><t:Octets>AAE=</t:Octets><t:Couleur>csVert</t:Couleur>"
            "<t:Niveau>2</t:Niveau><t:Etiquettes/><t:Principale><t:Libelle>p</t:Libelle><t:Valeur>4</t:Valeur>"
            "</t:Principale><t:Annexes/><t:Suivante xsi:nil=\"true\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/></t:AFiche></t:EchoFiche>", true},
           {"<t:SetAutoriserAnciennesVersionsTLS" + ns + "><t:AAutoriser>true</t:AAutoriser>"
            "</t:SetAutoriserAnciennesVersionsTLS>", true},
           {"<t:EchoEntier" + ns + "><t:AEntier>douze</t:AEntier></t:EchoEntier>", false},
           {"<t:EchoTexte" + ns + "><t:Autre>a</t:Autre></t:EchoTexte>", false},
       }) {
    const std::filesystem::path instance = dossier.Chemin() / "instance.xml";
    std::ofstream(instance, std::ios::binary) << c.Instance;
    const int statut = std::system(("xmllint --noout --nonet --schema '" + schema.string() + "' '" +
                                    instance.string() + "' 2>/dev/null")
                                       .c_str());
    EXPECT_EQ(statut == 0, c.Valide) << c.Instance << " (status " << statut << ")";
  }

  TFluxLectureOctets flux(reinterpret_cast<const uint8_t*>(document.data()), static_cast<int64_t>(document.size()));
  EXPECT_NO_THROW(TTraitementRequeteSoap(flux, Creer<TInvocateurSoap>(), nullptr));
  const std::string modele = Modele({&PortDeTest()});
  // From its text, the byte-order mark left out as a stream's reader leaves it.
  EXPECT_NO_THROW(TTraitementRequeteWsdl(Utf8VersString(modele.substr(3)), u"Essai", Utf8VersString(kEspaceNoms),
                                         u"urn:SvcAdminControleur"));
  // Its documentation page names the port's operations.
  const String page = TTraitementRequeteWsdl::TransformerEnDocumentation(Utf8VersString(Rempli(modele).substr(3)));
  EXPECT_NE(page.find(u"ChangerMotDePasse"), String::npos);
}

// The combined document: every port's definitions once, and one service
// element holding one port per interface at the public address and its
// port name.
TEST(GenerationWsdl, TheCombinedDocumentHasOnePortPerService) {
  const std::string modele = Modele({&PortDeTest(), &PortClientsHttp()});
  EXPECT_EQ(tests::VerdictXmllint(modele), 0);
  EXPECT_EQ(Trouver(modele, "<wsdl:service name=\"([^\"]*)\"").size(), 1u);
  EXPECT_EQ(Trouver(modele, "<wsdl:port name=\"([^\"]*)\""),
            (std::vector<std::string>{"PortPortSoapDeTest", "PortClientsHttp"}));
  EXPECT_EQ(Trouver(modele, "<wsoap:address location=\"([^\"]*)\""),
            (std::vector<std::string>{"_UrlPublique_/PortSoapDeTest", "_UrlPublique_/ClientsHttp"}));
  EXPECT_EQ(Trouver(modele, "<wsdl:portType name=\"([^\"]*)\""),
            (std::vector<std::string>{"ISWPortSoapDeTest", "ISWClientsHttp"}));
  EXPECT_EQ(Trouver(modele, "<wsdl:binding name=\"([^\"]*)\""),
            (std::vector<std::string>{"BindingPortSoapDeTest", "BindingClientsHttp"}));
  EXPECT_EQ(Trouver(modele, "(<xsd:complexType name=\"TFicheSoapDeTest\">)").size(), 1u);
  EXPECT_NE(modele.find("soapAction=\"_PrefixeActionSoap_-PortClientsHttp#GetAutoriserAnciennesVersionsTLS\""),
            std::string::npos);
  // A port given twice is written once.
  EXPECT_EQ(Modele({&PortDeTest(), &PortClientsHttp(), &PortDeTest()}), modele);
}

// The same registrations give the same bytes, whatever was registered
// between two writings; two definitions of one name are refused.
TEST(GenerationWsdl, TheBytesDependOnlyOnTheDescriptionsAndNamesStayUnique) {
  const std::string premier = Modele({&PortDeTest(), &PortClientsHttp()});
  test::EnregistrerPortSoapDeTest();
  EXPECT_EQ(Modele({&PortDeTest(), &PortClientsHttp()}), premier);
  EXPECT_EQ(Modele({&PortDeTest()}), Modele({&PortDeTest()}));

  const TInterfaceSoap& conflit =
      Declarer(RegistreInvocationSoap().EnregistrerInterface<ISWConflitDeTest>(test::kEspaceNomsSoapDeTest),
               u"Conflit");
  try {
    static_cast<void>(Modele({&PortDeTest(), &conflit}));
    FAIL() << "two elements EchoTexte";
  } catch (const Exception& erreur) {
    EXPECT_EQ(erreur.Message(),
              u"Le nom EchoTexte est donné à deux définitions différentes du document WSDL (élément).");
  }
  EXPECT_THROW(static_cast<void>(GenererModeleWsdl({}, RegistreTypesSoap())), Exception);
}

// A type a port declares though none of its operations carries it is in its
// schema, after those the operations reach, and stays declared when the
// interface is registered again; only classes and enumerations by name can
// be declared.
TEST(GenerationWsdl, ATypeThePortDeclaresAloneIsInItsSchema) {
  const auto port = [] {
    return &Declarer(RegistreInvocationSoap().EnregistrerInterface<ISWConflitDeTest>(test::kEspaceNomsSoapDeTest),
                     u"Conflit");
  };
  RegistreInvocationSoap().EnregistrerTypeDeclare<TypeBitMasqueSoapDeTest>(ISWConflitDeTest::IID);
  RegistreInvocationSoap().EnregistrerTypeDeclare<TypeBitMasqueSoapDeTest>(ISWConflitDeTest::IID);
  const std::string modele = Modele({port()});
  EXPECT_EQ(tests::VerdictXmllint(Rempli(modele)), 0) << modele;
  EXPECT_NE(modele.find("      <xsd:simpleType name=\"TypeBitMasqueSoapDeTest\">\n"
                        "        <xsd:restriction base=\"xsd:string\">\n"
                        "          <xsd:enumeration value=\"bmPremier\"/>\n"
                        "          <xsd:enumeration value=\"bmSecond\"/>\n"
                        "        </xsd:restriction>\n"
                        "      </xsd:simpleType>\n"
                        "      <xsd:element name=\"EchoTexte\">"),
            std::string::npos)
      << modele;
  EXPECT_EQ(Trouver(modele, "(<xsd:simpleType name=\"TypeBitMasqueSoapDeTest\">)").size(), 1u);
  EXPECT_THROW(RegistreInvocationSoap().EnregistrerTypeDeclare(ISWConflitDeTest::IID, TypeSoap<int32_t>()), Exception);
  constexpr TGUID kInterfaceInconnue = QL_GUID("{5A0C7E21-93B4-4D6F-8E12-7C4B9D3A6F05}");
  EXPECT_THROW(RegistreInvocationSoap().EnregistrerTypeDeclare<TypeBitMasqueSoapDeTest>(kInterfaceInconnue), Exception);
}

}  // namespace
}  // namespace ql::test_GenerationWsdl
