#include "controller/http/AdministrationHttpCastellan.h"

#include <span>
#include <utility>

#include "controller/http/TraitementRequeteDownloadConfigurationWsFed.h"
#include "controller/http/TraitementRequeteInstallClientRiche.h"
#include "controller/http/TraitementRequeteUploadProfils.h"
#include "controller/web/GenerationPartieProtegeeHttp.h"
#include "framework/systeme/QLPath.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "web/DeclarationProjetHttp.h"
#include "web/traductions/TraductionHttp.h"

namespace ql {

namespace {

// The extension record, the settings' root set to the server's.
TypeExtensionsAdministrationADistanceHttp AvecRacineUrl(TypeExtensionsAdministrationADistanceHttp AExtensions) {
  if (AExtensions.FGestionParametresServiceWebAdmin)
    AExtensions.FGestionParametresServiceWebAdmin->SetRacineUrl(TAdministrationHttpCastellan::kRacineUrl);
  return AExtensions;
}

// The console's web project, when the program can serve it: its production
// declaration is among the program's resources, or the debug mode reads it
// from the folder beside the program.
std::vector<TypeProjetHttp> ProjetsConsole() {
  const bool debug = OptionsLibrairies().debug;
  std::span<const uint8_t> declaration;
  if (!debug && !TDeclarationProjetHttp::TryGetRessource(
                    String(u"declarationProjets_") + TAdministrationHttpCastellan::kIdentifiant + u".json",
                    kInstanceRessourcesWeb, declaration))
    return {};
  IPtr<IPartieProtegeeHttp> partieProtegee;
  if (debug) partieProtegee = Creer<TGenerationPartieProtegeeHttpControleur>();
  // The console's translation block comes with the controller's
  // translation manager; without it the translation script is empty.
  const TFuncBlocTraductionHttp blocTraduction;
  return {TypeProjetHttp::Create(TAdministrationHttpCastellan::kIdentifiant,
                                 TPath::Combine({DossierBinaire(true), u"wwwroot", u"AdministrationControleur",
                                                 u"Declaration", u"main.xml"}),
                                 std::move(partieProtegee), blocTraduction, {})};
}

}  // namespace

TAdministrationHttpCastellan::TAdministrationHttpCastellan(TypeExtensionsAdministrationADistanceHttp AExtensions,
                                                           String ADossierJournaux,
                                                           IPtr<INotifieurMessagesServeur> ANotifieurMessagesServeur,
                                                           String AFichierProjetTests,
                                                           IPtr<ICustomJournal> AJournalEmail,
                                                           TypeComposantsAdministrationHttpCastellan AComposants,
                                                           platform::TParametresServeurHttp AParametresServeur)
    : TAdministrationADistanceHttp(kIdentifiant, AvecRacineUrl(AExtensions), std::move(ADossierJournaux),
                                   std::move(ANotifieurMessagesServeur), ProjetsConsole(),
                                   kEspaceDeNoms, kPrefixeActionSoap, {kNomWsdlCombine}, std::move(AParametresServeur)),
      FFichierProjetTests(std::move(AFichierProjetTests)),
      FJournalEmail(std::move(AJournalEmail)),
      FComposants(std::move(AComposants)) {}

void TAdministrationHttpCastellan::InitialiserJournaux(const String& ADossierJournaux) {
  TAdministrationADistanceHttp::InitialiserJournaux(ADossierJournaux);
  if (const IPtr<IAdministrationJournal> email = Interroger<IAdministrationJournal>(FJournalEmail))
    GetListeJournaux()->AjouterJournal(email, u"");
}

void TAdministrationHttpCastellan::DeclarerTraitements() {
  TAdministrationADistanceHttp::DeclarerTraitements();
  TAiguilleurHttp& aiguilleur = GetAiguilleur();
  aiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteInstallClientRiche::kUrl,
                            std::make_unique<TTraitementRequeteInstallClientRiche>());
  aiguilleur.AjouterLienUrl(GRH_Post, TTraitementRequeteUploadProfils::kUrl,
                            std::make_unique<TTraitementRequeteUploadProfils>());
  aiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteDownloadConfigurationWsFed::kUrl,
                            std::make_unique<TTraitementRequeteDownloadConfigurationWsFed>(FComposants.GestionDelegation));
}

void TAdministrationHttpCastellan::RecenserServicesSoap() {
  // The controller's SOAP services register here, each over the components
  // it reads from the server; none is published yet, so every call answers
  // the SOAP handler's fault.
}

}  // namespace ql
