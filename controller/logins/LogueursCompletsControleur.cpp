#include "controller/logins/LogueursCompletsControleur.h"

#include <utility>

namespace ql {

TLogueurCompletClientModeAdministratifCas::TLogueurCompletClientModeAdministratifCas(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, bool AAutoriserSPRSeul, IPtr<IGestionEnvoiMail> AGestionEnvoiMail)
    : FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FAutoriserSPRSeul(AAutoriserSPRSeul),
      FGestionEnvoiMail(std::move(AGestionEnvoiMail)) {}

TLogueurCompletClientModeAdministratifWsFed::TLogueurCompletClientModeAdministratifWsFed(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IGestionEnvoiMail> AGestionEnvoiMail)
    : FGestionBaseUTI(std::move(AGestionBaseUTI)), FGestionEnvoiMail(std::move(AGestionEnvoiMail)) {}

TLogueurCompletClientModeAdministratifQuorlane::TLogueurCompletClientModeAdministratifQuorlane(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IContexteExecution> AContexteExecution, bool AAutoriserSPRSeul,
    IPtr<IGestionEnvoiMail> AGestionEnvoiMail)
    : FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FContexteExecution(std::move(AContexteExecution)),
      FAutoriserSPRSeul(AAutoriserSPRSeul),
      FGestionEnvoiMail(std::move(AGestionEnvoiMail)) {}

TLogueurCompletServeurMethodeStandardQuorlane::TLogueurCompletServeurMethodeStandardQuorlane(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IContexteExecution> AContexteExecution)
    : FGestionBaseUTI(std::move(AGestionBaseUTI)), FContexteExecution(std::move(AContexteExecution)) {}

TLogueurCompletServeurMethodeAutomatiqueQuorlane::TLogueurCompletServeurMethodeAutomatiqueQuorlane(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IContexteExecution> AContexteExecution,
    IPtr<IMemorisationLoginsServices> AMemorisationLoginsServices)
    : FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FContexteExecution(std::move(AContexteExecution)),
      FMemorisationLoginsServices(std::move(AMemorisationLoginsServices)) {}

TLogueurCompletServeurSecondaireMethodeStandardQuorlane::TLogueurCompletServeurSecondaireMethodeStandardQuorlane(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IContexteExecution> AContexteExecution)
    : FGestionBaseUTI(std::move(AGestionBaseUTI)), FContexteExecution(std::move(AContexteExecution)) {}

TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane::TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IContexteExecution> AContexteExecution,
    IPtr<IMemorisationLoginsServices> AMemorisationLoginsServices)
    : FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FContexteExecution(std::move(AContexteExecution)),
      FMemorisationLoginsServices(std::move(AMemorisationLoginsServices)) {}

TLogueurCompletAdminClientControleurQuorlane::TLogueurCompletAdminClientControleurQuorlane(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IContexteExecution> AContexteExecution)
    : FGestionBaseUTI(std::move(AGestionBaseUTI)), FContexteExecution(std::move(AContexteExecution)) {}

TLogueurCompletParTokenClientModeAdministratif::TLogueurCompletParTokenClientModeAdministratif(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IGestionEnvoiMail> AGestionEnvoiMail)
    : FGestionBaseUTI(std::move(AGestionBaseUTI)), FGestionEnvoiMail(std::move(AGestionEnvoiMail)) {}

TLogueurCompletClientModeAdministratifSaml::TLogueurCompletClientModeAdministratifSaml(
    IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IGestionEnvoiMail> AGestionEnvoiMail)
    : FGestionBaseUTI(std::move(AGestionBaseUTI)), FGestionEnvoiMail(std::move(AGestionEnvoiMail)) {}

}  // namespace ql
