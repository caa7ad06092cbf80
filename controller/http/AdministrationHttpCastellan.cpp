/*
 * Assembles the controller's administration server on top of the remote-administration base. The
 * constructor works out what the base needs up front: the extension record with its root address,
 * the console's web project and the list of WSDL names. The overridden hooks then add the mail
 * journal, the controller's own routes, the SOAP access control and the SOAP services, drawing on
 * the extension record and on FComposants. FComposantsServicesSoap links both ends of the server's
 * life: registration receives it and the destructor releases the services through it.
 */
#include "controller/http/AdministrationHttpCastellan.h"

#include <span>
#include <utility>

#include "controller/http/TraitementRequeteDownloadConfigurationSaml.h"
#include "controller/http/TraitementRequeteDownloadConfigurationWsFed.h"
#include "controller/http/TraitementRequeteInstallClientRiche.h"
#include "controller/http/TraitementRequeteUploadProfils.h"
#include "controller/soap/ControleAccesSoapControleur.h"
#include "controller/soap/ServicesSoapControleur.h"
#include "controller/web/GenerationPartieProtegeeHttp.h"
#include "controller/web/TraitementRequeteAdministrationADistance.h"
#include "controller/web/TraitementRequeteTestsMocha.h"
#include "controller/web/traductions/GestionnaireTraductionControleur.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/systeme/QLPath.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "web/DeclarationProjetHttp.h"
#include "web/http/soap/TraitementRequeteWsdl.h"

namespace ql {

namespace {

// The console's space in the web project.
constexpr char16_t kEspaceConsoleAdministration[] = u"AdministrationControleur";

// The extension record, the settings' root set to the server's.
TypeExtensionsAdministrationADistanceHttp AvecRacineUrl(TypeExtensionsAdministrationADistanceHttp AExtensions) {
  // The record is taken by value, but its interface pointers still designate the caller's objects.
  // Setting the root here therefore changes the settings object itself, and whoever else holds it
  // sees the new root. A record without web administration settings passes through unchanged.
  if (AExtensions.FGestionParametresServiceWebAdmin)
    AExtensions.FGestionParametresServiceWebAdmin->SetRacineUrl(TAdministrationHttpCastellan::kRacineUrl);
  return AExtensions;
}

// The console's web project, when the program can serve it: its production
// declaration is among the program's resources, or the debug mode reads it
// from the folder beside the program. Its translation script is the
// controller's root block.
std::vector<TypeProjetHttp> ProjetsConsole(const IPtr<IInformationApplication>& AInformation) {
  const bool debug = OptionsLibrairies().debug;
  std::span<const uint8_t> declaration;
  // In debug mode the short circuit skips the lookup, so the project is declared whether or not
  // the resource exists. Otherwise the resource sought is
  // "declarationProjets_WebAdminControleur.json"; the span only serves the existence test, and an
  // absent resource yields an empty project list.
  if (!debug && !TDeclarationProjetHttp::TryGetRessource(
                    String(u"declarationProjets_") + TAdministrationHttpCastellan::kIdentifiant + u".json",
                    kInstanceRessourcesWeb, declaration))
    return {};
  IPtr<IPartieProtegeeHttp> partieProtegee;
  // Stays null outside debug mode, where the project is created without a generator for this part.
  if (debug) partieProtegee = Creer<TGenerationPartieProtegeeHttpControleur>();
  // The capture copies the interface pointer, although the parameter is a reference: the function
  // object is stored in the project and can be called after this function has returned. Each call
  // builds a new translation manager owned by its caller.
  const TFuncBlocTraductionHttp blocTraduction = [AInformation] {
    return std::make_unique<TGestionnaireTraductionControleur>(AInformation);
  };
  return {TypeProjetHttp::Create(TAdministrationHttpCastellan::kIdentifiant,
                                 TPath::Combine({DossierBinaire(true), u"wwwroot", kEspaceConsoleAdministration,
                                                 u"Declaration", u"main.xml"}),
                                 std::move(partieProtegee), blocTraduction, {})};
}

// Registers each component of the server under its interface.
template <class I>
void AjouterComposant(TDictionnaireExtensions& ADictionnaire, const IPtr<I>& AComposant) {
  if (AComposant) ADictionnaire.AjouterExtension(I::IID, IPtr<IInterface>(AComposant));
}

}  // namespace

// Keeps the order of NomsWsdlServicesSoap and drops the names whose document is not among the
// resources. Being static, it can be called while the base class is still being initialised; the
// bytes fetched serve only as proof that the document exists.
std::vector<String> TAdministrationHttpCastellan::NomsWsdlPublies() {
  std::vector<String> noms;
  std::span<const uint8_t> octets;
  for (const std::u16string_view nom : NomsWsdlServicesSoap())
    if (TryGetRessourceProgramme(String(kPrefixeRessourceWsdl) + String(nom), octets)) noms.emplace_back(nom);
  return noms;
}

// AExtensions is copied into AvecRacineUrl rather than moved, because another argument of the same
// base call reads its FInformationApplication and the order in which arguments are evaluated is
// not fixed. The base is constructed before the members below it, so FJournalEmail and FComposants
// do not exist during that call: the hooks that read them have to run on a fully constructed
// object.
TAdministrationHttpCastellan::TAdministrationHttpCastellan(TypeExtensionsAdministrationADistanceHttp AExtensions,
                                                           String ADossierJournaux,
                                                           IPtr<INotifieurMessagesServeur> ANotifieurMessagesServeur,
                                                           String AFichierProjetTests,
                                                           IPtr<ICustomJournal> AJournalEmail,
                                                           TypeComposantsAdministrationHttpCastellan AComposants,
                                                           platform::TParametresServeurHttp AParametresServeur)
    : TAdministrationADistanceHttp(kIdentifiant, AvecRacineUrl(AExtensions), std::move(ADossierJournaux),
                                   std::move(ANotifieurMessagesServeur),
                                   ProjetsConsole(AExtensions.FInformationApplication), kEspaceDeNomsServicesSoap,
                                   kPrefixeActionSoapServices, NomsWsdlPublies(), std::move(AParametresServeur)),
      FFichierProjetTests(std::move(AFichierProjetTests)),
      FJournalEmail(std::move(AJournalEmail)),
      FComposants(std::move(AComposants)) {}

// The release happens in the destructor's body, while FComposantsServicesSoap and the other
// members are still alive; they are destroyed after it, and the base part last.
TAdministrationHttpCastellan::~TAdministrationHttpCastellan() {
  LibererServicesSoap(ServicesSoapControleur(), FComposantsServicesSoap);
}

void TAdministrationHttpCastellan::InitialiserJournaux(const String& ADossierJournaux) {
  // The base goes first, so the mail journal is added after whatever the base puts in the list.
  TAdministrationADistanceHttp::InitialiserJournaux(ADossierJournaux);
  // The journal arrives as an ICustomJournal, whereas the list is given an IAdministrationJournal.
  // The query bridges the two, and when it yields nothing the list stays as the base left it.
  if (const IPtr<IAdministrationJournal> email = Interroger<IAdministrationJournal>(FJournalEmail))
    GetListeJournaux()->AjouterJournal(email, u"");
}

// Adds to the base's routes instead of replacing them, hence the inherited call first. Each
// handler is handed over as a unique_ptr, so the router owns it from then on, and the handlers are
// built once here rather than for each request.
void TAdministrationHttpCastellan::DeclarerTraitements() {
  TAdministrationADistanceHttp::DeclarerTraitements();
  TAiguilleurHttp& aiguilleur = GetAiguilleur();
  aiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteInstallClientRiche::kUrl,
                            std::make_unique<TTraitementRequeteInstallClientRiche>());
  // The space and the identifier are the same constants ProjetsConsole uses to declare the
  // project, so the page and the declaration designate the same console. The project container is
  // passed along for the page to work from.
  aiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteAdministrationADistance::kUrl,
                            std::make_unique<TTraitementRequeteAdministrationADistance>(
                                ChargerChaineRessource(TraitementRequeteAdministrationADistance_RS_TitreConsole),
                                kEspaceConsoleAdministration, kIdentifiant, GetConteneurProjets(), true, false));
  aiguilleur.AjouterLienUrl(GRH_Post, TTraitementRequeteUploadProfils::kUrl,
                            std::make_unique<TTraitementRequeteUploadProfils>());
  // This download and the SAML one share a single delegation holder. It may be null at this point:
  // both handlers test it when a request arrives, not when they are registered.
  aiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteDownloadConfigurationWsFed::kUrl,
                            std::make_unique<TTraitementRequeteDownloadConfigurationWsFed>(FComposants.GestionDelegation));
  aiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteDownloadConfigurationSaml::kUrl,
                            std::make_unique<TTraitementRequeteDownloadConfigurationSaml>(FComposants.GestionDelegation));
  // The browser test harness pages read the development sources: debug
  // mode only.
  if (OptionsLibrairies().debug)
    aiguilleur.AjouterFiltre(std::make_unique<TFiltreRequeteTestsMocha>(),
                             std::make_unique<TTraitementRequeteTestsMocha>(GetConteneurProjets(), FFichierProjetTests,
                                                                            u"", u"", u"", nullptr,
                                                                            GetExtensions().FInformationApplication));
}

IPtr<IControleAccesSoap> TAdministrationHttpCastellan::CreerControleAccesSoap() {
  const TypeExtensionsAdministrationADistanceHttp& extensions = GetExtensions();
  // Access control needs both the sessions and the user base; with either one absent no control
  // object is made and the caller receives null.
  if (!extensions.FGestionSessionsUtilisateurs || !extensions.FGestionNetBaseUtilisateurs) return nullptr;
  // The action prefix is the constant also given to the base constructor and to the service
  // registration, which keeps the three in agreement on how SOAP actions are named.
  return Creer<TControleAccesSoapControleur>(extensions.FGestionSessionsUtilisateurs,
                                             IPtr<IGestionBaseUtilisateurs>(extensions.FGestionNetBaseUtilisateurs),
                                             kPrefixeActionSoapServices);
}

void TAdministrationHttpCastellan::RecenserServicesSoap() {
  // The services read their components from a dictionary of the server's
  // own, emptied once they have taken them.
  const TypeExtensionsAdministrationADistanceHttp& extensions = GetExtensions();
  // Every entry added below is keyed by the interface type of its field, and null fields are
  // skipped. A component that a service needs must therefore be added here before
  // RemplirComposantsServicesSoap is called, or it will not be found in this dictionary.
  TDictionnaireExtensions composants;
  AjouterComposant(composants, extensions.FInformationApplication);
  AjouterComposant(composants, extensions.FPersistanceParametresApplicatif);
  AjouterComposant(composants, extensions.FGestionSessionsUtilisateurs);
  AjouterComposant(composants, extensions.FInfosSurveillanceApplicatif);
  // The monitoring object is offered a second time under IInfosSurveillanceServeur when it
  // supports that interface, because the line above registers it only under the type of its field.
  // Without that support the query's null result is simply skipped.
  AjouterComposant(composants, Interroger<IInfosSurveillanceServeur>(extensions.FInfosSurveillanceApplicatif));
  AjouterComposant(composants, extensions.FClientSvcMaj);
  AjouterComposant(composants, extensions.FGestionAdministrationADistance);
  AjouterComposant(composants, extensions.FListePersistanceParametresApplicatif);
  AjouterComposant(composants, extensions.FGestionNetBaseUtilisateurs);
  AjouterComposant(composants, extensions.FPersistanceEmpreinteCertificats);
  AjouterComposant(composants, extensions.FSessionsClientsHttp);
  AjouterComposant(composants, extensions.FJournalAdmin);
  AjouterComposant(composants, extensions.FGestionParametresServiceWebAdmin);
  AjouterComposant(composants, extensions.FListeFournisseursLog);
  AjouterComposant(composants, extensions.FDossierSpecial);
  // From here on the components come from FComposants, the controller's own set, rather than from
  // the extension record.
  AjouterComposant(composants, FComposants.GestionDelegation);
  AjouterComposant(composants, FComposants.AuxSWGestionDelegations);
  AjouterComposant(composants, FComposants.AuxSWGestionCAS);
  AjouterComposant(composants, FComposants.AuxSWGestionSaml);
  AjouterComposant(composants, FComposants.AuxSWGestionWsFed);
  AjouterComposant(composants, FComposants.VerificateurMetadata);
  AjouterComposant(composants, FComposants.Publication);
  AjouterComposant(composants, FComposants.ParametresConnexionClientRiche);
  AjouterComposant(composants, FComposants.EnvoiMail);
  AjouterComposant(composants, FComposants.BlacklistageParLogin);
  AjouterComposant(composants, FComposants.ActivationFonctionnalite);
  AjouterComposant(composants, FComposants.MemorisationLoginsServices);
  AjouterComposant(composants, FComposants.BlackListageServeurTCP);
  AjouterComposant(composants, FComposants.StockageParametresInternet);
  AjouterComposant(composants, FComposants.EnvoiCourriersHtmlAsync);
  AjouterComposant(composants, FComposants.InfosHebergement);
  AjouterComposant(composants, FComposants.GestionBaseBBEE);
  AjouterComposant(composants, FComposants.ConfigurationGestionBaseBBEE);
  AjouterComposant(composants, FComposants.GestionnaireRepertoire);
  AjouterComposant(composants, FComposants.AuxSWUrlTelechargement);
  AjouterComposant(composants, FComposants.GestionStatistiquesHebergement);
  // A second dictionary, filled from the first, is the one handed to the registration. Both are
  // local and disappear when this method returns.
  TDictionnaireExtensions dictionnaire;
  // This has to precede the registration, which reads the dictionary it fills. The registration
  // call is qualified with ::ql:: because the member function of the same name would otherwise
  // hide the free function. It also receives FComposantsServicesSoap, which the destructor later
  // passes to LibererServicesSoap.
  RemplirComposantsServicesSoap(composants, dictionnaire);
  ::ql::RecenserServicesSoap(ServicesSoapControleur(),
                             {kEspaceDeNomsServicesSoap, kPrefixeActionSoapServices, kOptionsInvocationServicesSoap},
                             dictionnaire, FComposantsServicesSoap);
}

}  // namespace ql
