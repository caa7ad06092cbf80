/*
 * Chooses the application object from the first command-line argument and runs it, giving the
 * process its exit status. The installation modes and the closing of sister applications skip the
 * launch check; any other argument, known or not, leads to the controller, which must pass it.
 * Errors while choosing become an application that shows the message, and what still escapes is
 * caught at the entry point.
 */
#include "controller/application/InstancierApplication.h"

#include <exception>

#include "controller/application/ApplicationCastellan.h"
#include "controller/application/ApplicationFermetureApplicationSoeurs.h"
#include "controller/application/ApplicationInstallationHebergee.h"
#include "controller/application/ApplicationMinAffichageMessage.h"
#include "controller/application/LigneDeCommandeCastellan.h"
#include "controller/application/ServiceNTQuorlane.h"
#include "controller/application/Type_ParamInstallationHebergee.h"
#include "framework/application/InformationApplicationCommuneQuorlane.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/systeme/LigneDeCommande.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// The executable the installed service runs: the program as the command line
// names it when that is a full path (the service manager then starts it by
// that path, and the service's name, derived from it, is the same there),
// else the running program's own file: a relative name would mean nothing to
// the service manager.
String ExecutableServiceInstalle() {
  String executable = TLigneDeCommande::ParamStr(0);
  // "/opt/x/prog" is kept as typed, while "./prog", "prog" and an empty name are replaced by the
  // running program's path.
  if (executable.empty() || executable.front() != u'/') executable = Utf8VersString(platform::CheminExecutable());
  return executable;
}

}  // namespace

void VerifierLancementControleur() {
  // One condition is enough: a debugger, the service manager, the console parameter or the product
  // option. The option is read last, only when the three others fail.
  if (platform::ProcessusSousDebogueur() || TSingletonServiceNTQuorlane::EstLance() ||
      TLigneDeCommande::ParametrePresent(kParametreConsole) ||
      OptionsCommunProduits().autoriserlancementserveursansservicent) {
    return;
  }
  throw Exception(ChargerChaineRessource(InstancierApplication_RS_DoitEtreService) + u"\n" +
                  LigneRenvoiAideCastellan());
}

std::unique_ptr<TApplicationQuorlane> InstancierApplication(TDictionnaireExtensions* ADictionnaire) {
  try {
    const String mode = TLigneDeCommande::ParamStr(1);
    const bool installation =
        mode == kModeInstallationHebergee || mode == kModeInstallationServiceWindows || mode == kModeSignalementAppAdmin;
    if (installation) {
      // Each mode fills only what it needs: the service installation sets an action in param, the
      // hosted installation reads param from the second argument and leaves actions at its
      // default, and the signalling mode sets actions alone.
      TypeParamInstallationHebergee param;
      TypeActionsInstallationHebergee actions;
      if (mode == kModeInstallationServiceWindows) {
        param.ConfigInstallationServiceNT.Action = GAIH_Installation;
        actions = {AIH_DemarrerServiceWindowsSiCreation};
      } else if (mode == kModeInstallationHebergee) {
        param = TypeParamInstallationHebergee::DepuisChaine(TLigneDeCommande::ParamStr(2));
      } else {
        actions = {AIH_SignalerPresenceAppAdmin};
      }
      const IPtr<IInformationApplication> information = InformationApplicationControleur();
      // Refers into param, which must therefore outlive the creation of the service parameters
      // below. The account name and password are the defaults unless the second argument was read.
      const TypeConfigInstallationServiceNT& service = param.ConfigInstallationServiceNT;
      IPtr<IParametresServicesNT> parametres = CreerParametresServiceControleur(
          *information, nullptr, ExecutableServiceInstalle(), TypeLoginOffusque(service.NomCompte),
          TypeMotDePasseOffusque(service.MotDePasse));
      return std::make_unique<TApplicationInstallationHebergee>(
          param.EnChaine(), information, std::move(parametres), nullptr,
          CodeGenreApplicationQuorlane(KAP_AdminControleur), actions, ADictionnaire);
    }
    if (mode != kModeFermetureAppSoeurs) {
      // Raises when the launch is not allowed, before the controller object is built; the handler
      // below then returns the message application in its place.
      VerifierLancementControleur();
      return std::make_unique<TApplicationCastellan>(InformationApplicationControleur(), nullptr, false, ADictionnaire);
    }
    return std::make_unique<TApplicationFermetureApplicationSoeurs>(ADictionnaire);
  } catch (const Exception& erreur) {
    // The empty title selects the default one. Only Exception is turned into a message here: other
    // types go on to the caller, as do errors raised later by Execute, which runs outside this
    // function.
    return std::make_unique<TApplicationMinAffichageMessage>(erreur.Message(), String(), ADictionnaire);
  }
}

int32_t ExecuterPointEntree(const std::function<std::unique_ptr<TApplicationQuorlane>()>& AInstancier) {
  try {
    // The application is destroyed at the end of this statement, before the status is read, so a
    // status set during its destruction still counts. A null pointer runs nothing and the current
    // status is returned.
    if (std::unique_ptr<TApplicationQuorlane> application = AInstancier()) application->Execute();
    return CodeSortieProcessus();
  } catch (const std::exception& erreur) {
    EcrireLigneSortieErreur(Format(u"[%s] %s", NomClasseException(erreur), MessageException(erreur)));
  } catch (...) {
    EcrireLigneSortieErreur(u"?");
  }
  // Reached only after one of the handlers has written its line, so an escaped exception does not
  // return the status the application had set.
  return kCodeSortieExceptionEchappee;
}

}  // namespace ql
