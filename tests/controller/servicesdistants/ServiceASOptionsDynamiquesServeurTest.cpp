// The dynamic options' service served over the in-process connection, as
// the console calls it: a client of the administration kind, a session
// holding (or not) the super-administrator's right, real option files in a
// temporary folder.
#include "controller/servicesdistants/ServiceASOptionsDynamiquesServeur.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateurSimple.h"
#include "framework/options/FluxOptionsDynamiques.h"
#include "framework/options/OptionsTestParametrables.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_ServiceASOptionsDynamiquesServeur {
namespace {

namespace fs = std::filesystem;

// One set of defaults given to each TOptionsEssai, whether it stands for the server's options or
// the console's.
const TypeTestOptionsParametrables kDefautOptionsEssai{};

// The test option set under a name of its own.
class TOptionsEssai : public TOptionsWrapperTest {
 public:
  // The name is set once the base is built. It identifies the set in the XML document, as the nom
  // attribute of optionsdyn, and gives its file name, as in Alpha.xml.
  TOptionsEssai(StringView ANom, TypeTestOptionsParametrables& AOptions)
      : TOptionsWrapperTest(AOptions, kDefautOptionsEssai) {
    SetNom(String(ANom));
  }
};

// The wrappers work on the caller's structures and not on copies: what the service applies through
// them shows up in FAlpha and FBeta. The structures must therefore outlive the returned vector.
// The order, Alpha then Beta, is also the order of the sets in the generated document.
std::vector<std::unique_ptr<TOptionsWrapper>> OptionsEssai(TypeTestOptionsParametrables& AAlpha,
                                                           TypeTestOptionsParametrables& ABeta) {
  std::vector<std::unique_ptr<TOptionsWrapper>> options;
  options.push_back(std::make_unique<TOptionsEssai>(u"Alpha", AAlpha));
  options.push_back(std::make_unique<TOptionsEssai>(u"Beta", ABeta));
  return options;
}

// Fixture that plays both sides in one process. FServices, FAlpha and FBeta belong to the server,
// while FService is the console's proxy, reached over a loopback connection. FSession is shared
// with the connection, so a test changes the caller's right with Droit and the existing proxy is
// affected at once, without reconnecting.
class ServiceASOptionsDynamiquesServeur : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rights the service declares, checked as the controller's lists do.
    FServices.SetVerificateurDroits(
        Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(FCourante)));
    // The service receives wrappers over the fixture's own structures, which lets the tests set
    // the server's values directly and read back what a call changed.
    CreerService<TServiceASOptionsDynamiquesServeur>(&FServices, IPtr<IAccesseurLectureSessionCourante>(FCourante),
                                                     OptionsEssai(FAlpha, FBeta));
    FService = Client(kTypesClientsAdministration);
  }

  // A proxy of the service for a client of kind ATypeClient.
  IPtr<IServiceASOptionsDynamiquesServeur> Client(uint32_t ATypeClient) {
    // ATypeClient is given to the connection, whereas the proxy below is declared for all client
    // kinds. The proxy's own mask thus excludes nobody, and a refusal by kind, as for 0x4, has to
    // come from the serving side.
    const IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(ATypeClient, &FServices);
    // The session is attached to the server side of the connection, so calls made through the
    // proxy run under FSession and its current right.
    connexion->CoteServeur().SetSession(FCourante, FSession);
    const IPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceASOptionsDynamiquesServeur>(), kTousTypesClients, false);
    proxy->SetInvocateur(connexion->GetInvocateur());
    // Keeps the generic proxy referenced until the fixture is destroyed, beyond the interface
    // pointer returned here.
    FProxies.push_back(proxy);
    IPtr<IServiceASOptionsDynamiquesServeur> service;
    EXPECT_TRUE(Supports<IServiceASOptionsDynamiquesServeur>(IPtr<IInterface>(proxy), service));
    return service;
  }
  // Replaces the right held by the session. The previous extension is removed first, because a
  // test may call this several times in a row, and the very first call finds nothing to remove. A
  // null ADroit stands for a session without the right.
  void Droit(IPtr<IDroitAdministrationServeur> ADroit) {
    FSession->GetExtensions().SupprimerExtension(IDroitAdministrationServeur::IID);
    FSession->GetExtensions().AjouterExtension(IDroitAdministrationServeur::IID, ADroit);
  }
  fs::path FichierOptions(const std::string& ANom) const { return FDossier.Chemin() / (ANom + ".xml"); }

  TDossierTemporaireTest FDossier;
  // Points the option files at the temporary folder, with the trailing slash that lets a file name
  // be appended. It is declared after FDossier because it reads its path, and so it is also
  // destroyed before the folder.
  TSimulationRepertoireOptions FSimulation{Utf8VersString(FDossier.Chemin().string()) + u"/"};
  TypeTestOptionsParametrables FAlpha, FBeta;  // the server's live options
  TListeProxiesServicesInvocables FServices;   // the server's: outlives the calls
  IPtr<TGestionSessionCourante> FCourante = Creer<TGestionSessionCourante>();
  IPtr<TSessionUtilisateurSimple> FSession = Creer<TSessionUtilisateurSimple>();
  std::vector<IPtr<TProxyGeneriqueServiceInvocable>> FProxies;
  IPtr<IServiceASOptionsDynamiquesServeur> FService;
};

TEST_F(ServiceASOptionsDynamiquesServeur, EveryCallNeedsTheSuperAdministratorsRight) {
  const std::vector<String> alpha{u"Alpha"};
  // Valid on purpose, and reused unchanged for the accepted call at the end, so the right is the
  // one thing that differs between refusal and success.
  const String flux = u"<root><optionsdyn nom=\"Alpha\"><Integer nom=\"NotreInt\" val=\"4\"/></optionsdyn></root>";
  // No right, the anonymous and the first connection's rights, and the
  // right to stop the controller alone.
  for (const IPtr<IDroitAdministrationServeur>& droit : std::vector<IPtr<IDroitAdministrationServeur>>{
           nullptr, Creer<TDroitAdministrationServeur>(kDroitAdminServeurAnonyme),
           Creer<TDroitAdministrationServeur>(kDroitAdminServeurPremiereConnexion),
           Creer<TDroitAdministrationServeur>(8)}) {
    Droit(droit);
    EXPECT_EQ(MessageLeve([&] { FService->GetFluxXML(); }), u"Droits insuffisants");
    EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { FService->SetFluxXML(flux, alpha, {}); }),
              u"Droits insuffisants");
  }
  // The refused calls carried a value of 4 and asked for Alpha to be saved. An unchanged 0 and no
  // file show that the check comes before both the applying and the saving.
  EXPECT_EQ(FAlpha.NotreInt, 0);
  EXPECT_FALSE(fs::exists(FichierOptions("Alpha")));

  Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
  FService->SetFluxXML(flux, alpha, {});
  EXPECT_EQ(FAlpha.NotreInt, 4);
  EXPECT_TRUE(fs::exists(FichierOptions("Alpha")));
  // Offered to the administration clients only.
  EXPECT_ANY_THROW(Client(0x4)->GetFluxXML());
}

TEST_F(ServiceASOptionsDynamiquesServeur, TheConsolesDocumentComesBackAppliedToTheLiveOptions) {
  Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
  // Values are written straight into the live structures after the service was created. Finding
  // them in the document shows that it is generated from the current state at each call, not from
  // a copy taken at creation.
  FAlpha.NotreInt = 5;
  FBeta.MesOptions.MaChaine = u"serveur";
  const TDocumentDOM lu = TXMLUtils::NouveauDocument();
  ASSERT_TRUE(lu->ChargerTexte(StringVersUtf8(FService->GetFluxXML())));
  EXPECT_EQ(lu->ElementRacine().Nom(), "root");
  EXPECT_EQ(TXMLUtils::ValeurXPath(lu->ElementRacine(), u"optionsdyn[1]/@nom"), u"Alpha");
  EXPECT_EQ(TXMLUtils::ValeurXPath(lu->ElementRacine(), u"optionsdyn[1]/Integer[@nom='NotreInt']/@val"), u"5");
  EXPECT_EQ(TXMLUtils::ValeurXPath(lu->ElementRacine(), u"optionsdyn[2]/@nom"), u"Beta");
  EXPECT_EQ(TXMLUtils::ValeurTexte(lu->ElementRacine(), u"optionsdyn[2]/Proprietes[@nom='MesOptions']/"
                                                        u"String[@nom='MaChaine']", u""),
            u"serveur");

  // The console's own sets, edited, then sent with the same function.
  TypeTestOptionsParametrables alpha, beta;
  alpha.NotreInt = 12;
  beta.MesOptions.MaChaine = u"console";
  beta.NotreBool = true;
  // The wrappers refer to alpha and beta, which are declared before them and so outlive them. The
  // raw pointers in envoyes stay valid as long as this vector does.
  const std::vector<std::unique_ptr<TOptionsWrapper>> console = OptionsEssai(alpha, beta);
  const std::vector<TOptionsWrapper*> envoyes{console[0].get(), console[1].get()};
  // Both name lists are empty, so this call applies values without asking for a save or a
  // deletion: Alpha's NotreInt goes from 5 to 12 and Beta's MaChaine from "serveur" to "console".
  FService->SetFluxXML(GenererFluxXMLOptions(envoyes, true), {}, {});
  EXPECT_EQ(FAlpha.NotreInt, 12);
  EXPECT_EQ(FBeta.MesOptions.MaChaine, u"console");
  EXPECT_TRUE(FBeta.NotreBool);
}

TEST_F(ServiceASOptionsDynamiquesServeur, SetsAreSavedOrTheirOwnFilesDeletedByName) {
  Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
  // Three files exist beforehand, including one for Gamma, which is not a set of the server. Its
  // survival is what shows that a deletion needs a known set name.
  for (const char* nom : {"Alpha", "Beta", "Gamma"}) std::ofstream(FichierOptions(nom)) << "<Options/>";
  const String flux =
      u"<root>"
      u"<optionsdyn nom=\"Alpha\"><Integer nom=\"NotreInt\" val=\"7\"/></optionsdyn>"
      u"<!-- a comment --><optionsdyn nom=\"alpha\"><Integer nom=\"NotreInt\" val=\"100\"/></optionsdyn>"
      u"<optionsdyn nom=\"Gamma\"><Integer nom=\"NotreInt\" val=\"100\"/></optionsdyn>"
      u"<optionsdyn nom=\"Beta\"><Integer nom=\"NotreInt\" val=\"9\"/></optionsdyn>"
      u"</root>";
  // Alpha in both lists is saved and kept; Beta's own file goes; a name that
  // is no set's, or a path, deletes nothing.
  const std::vector<String> aSupprimer{u"Alpha", u"Beta", u"Gamma", u"../Gamma", FichierOptions("Gamma").u16string()};
  FService->SetFluxXML(flux, std::vector<String>{u"Alpha"}, aSupprimer);
  // The value stays 7 and not 100: names are compared with their case, so the "alpha" element
  // matches no set and is skipped. The XML comment before it and the unknown Gamma element do not
  // stop the reading either, since Beta, which comes last, still receives 9.
  EXPECT_EQ(FAlpha.NotreInt, 7);
  EXPECT_EQ(FBeta.NotreInt, 9);
  // The file held an empty Options element before the call, so finding the value proves that it
  // was rewritten and not just left in place.
  EXPECT_NE(test::ContenuFichier(FichierOptions("Alpha")).find("val=\"7\""), std::string::npos);
  // Deleting the file does not undo the value: Beta keeps the 9 received in the same call.
  EXPECT_FALSE(fs::exists(FichierOptions("Beta")));
  EXPECT_TRUE(fs::exists(FichierOptions("Gamma")));
}

TEST_F(ServiceASOptionsDynamiquesServeur, ABadPropertyFailsAfterTheSetsBeforeIt) {
  Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
  const String flux =
      u"<root><optionsdyn nom=\"Alpha\"><Integer nom=\"NotreInt\" val=\"3\"/></optionsdyn>"
      u"<optionsdyn nom=\"Beta\"><Integer nom=\"NotreInt\" val=\"8\"/><Integer nom=\"NotreBool\" val=\"x\"/>"
      u"</optionsdyn></root>";
  // Sets are applied in document order, each one whole or not at all. Alpha, read first, keeps its
  // 3. In Beta the valid 8 comes before the unreadable boolean "x", yet NotreInt stays 0. The
  // exception also comes before the save, so Beta gets no file although it was asked for.
  EXPECT_NE(MessageLeve([&] { FService->SetFluxXML(flux, std::vector<String>{u"Beta"}, {}); }), u"");
  EXPECT_EQ(FAlpha.NotreInt, 3);
  EXPECT_EQ(FBeta.NotreInt, 0);
  EXPECT_FALSE(fs::exists(FichierOptions("Beta")));
}

TEST_F(ServiceASOptionsDynamiquesServeur, AHostileDocumentIsRefusedWholeWithAClearError) {
  Droit(Creer<TDroitAdministrationServeurSuperAdministrateur>());
  // Left without its closing root tag so that each case can complete it in its own way. Used as it
  // stands, it is the unclosed document of the second case.
  const String valide = u"<root><optionsdyn nom=\"Alpha\"><Integer nom=\"NotreInt\" val=\"6\"/></optionsdyn>";
  struct TCas {
    String Flux;
    // Only the start of the message is compared, because the XML errors go on with a detail after
    // the colon.
    const char16_t* DebutMessage;
  };
  // The first case pads with as many spaces as the whole limit, so the text exceeds it by the
  // length of the elements around them. The others are an unclosed root, an empty text, a document
  // type declaration with an entity, and a second root element.
  const TCas cas[] = {
      {valide + String(kTailleMaxFluxXMLOptionsDynamiques, u' ') + u"</root>",
       u"Le flux XML des options dépasse la taille permise (1048576 caractères)."},
      {valide, u"Le flux XML des options n'est pas un document XML correct : "},
      {u"", u"Le flux XML des options n'est pas un document XML correct : "},
      {u"<!DOCTYPE root [<!ENTITY e \"6\">]>" + valide + u"</root>",
       u"Le flux XML des options n'est pas un document XML correct : "},
      {valide + u"</root><root/>", u"Le flux XML des options n'est pas un document XML correct : "},
  };
  for (const TCas& c : cas) {
    const String message = MessageLeve([&] { FService->SetFluxXML(c.Flux, std::vector<String>{u"Alpha"}, {}); });
    EXPECT_EQ(message.substr(0, StringView(c.DebutMessage).size()), c.DebutMessage) << StringVersUtf8(message);
  }
  // Each refused call carried Alpha at 6 and asked for it to be saved, so neither a partial
  // application nor a file is tolerated.
  EXPECT_EQ(FAlpha.NotreInt, 0);
  EXPECT_FALSE(fs::exists(FichierOptions("Alpha")));
  // Within the bound, the same document is applied.
  FService->SetFluxXML(valide + String(kTailleMaxFluxXMLOptionsDynamiques - valide.size() - 7, u' ') + u"</root>",
                       {}, {});
  // The padding is the limit minus the length of valide minus 7, the length of the closing root
  // tag. The text is thus exactly 1048576 characters long, which shows that the limit itself is
  // accepted.
  EXPECT_EQ(FAlpha.NotreInt, 6);
  EXPECT_FALSE(fs::exists(FichierOptions("Alpha")));
}

}  // namespace
}  // namespace ql::test_ServiceASOptionsDynamiquesServeur
