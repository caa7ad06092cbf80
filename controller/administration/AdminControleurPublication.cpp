/*
 * Gives the server publication its controller flavour. Each transition is noted in the call log
 * and then handed to the base class, which does the work and calls back the overrides here for the
 * client check and the journal texts. Since the note comes first, a transition that is refused or
 * fails still appears in the log.
 */
#include "controller/administration/AdminControleurPublication.h"

#include "comm/administration/ErreursActivationDesactivationServeur.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"

namespace ql {

TAdminControleurPublication::TAdminControleurPublication(
    IPtr<IInformationApplication> AInformation, IPtr<IInterlocuteur> AInterlocuteur,
    IPtr<IGestionSessionsUtilisateurs> ASessions, IPtr<IServeur> AServeurTcp, uint16_t APortUdp,
    IPtr<IStockageParametresConnexionServeur> AStockage, IPtr<IAdminJournalEvenement> AJournal,
    std::vector<IPtr<IInterface>> AParticipants, IPtr<IGestionDelegationDAuthentification> ADelegation,
    IPtr<IGestionnaireMiseAjourFichiers> AMiseAJourFichiers)
    : TAdminServeurPublication(std::move(AInterlocuteur), std::move(ASessions), std::move(AServeurTcp), APortUdp,
                               std::move(AStockage), std::move(AJournal), std::move(AParticipants),
                               std::move(ADelegation), std::move(AMiseAJourFichiers)),
      FInformation(std::move(AInformation)) {}

// Here, so that the stop entry is this flavour's text.
TAdminControleurPublication::~TAdminControleurPublication() { Liberer(); }

void TAdminControleurPublication::ArreterMiseEnService(const TypeContexteDesactivation& AContexte) {
  // The client check is written as 1 or 0: motive 3 with the check gives
  // "ArreterMiseEnService(3,1)".
  FAppels.Noter("ArreterMiseEnService(" + std::to_string(static_cast<int>(AContexte.Motif)) + "," +
                std::to_string(AContexte.VerifierClients ? 1 : 0) + ")");
  TAdminServeurPublication::ArreterMiseEnService(AContexte);
}

void TAdminControleurPublication::MettreEnService(const TypeContexteActivation& AContexte) {
  FAppels.Noter("MettreEnService");
  TAdminServeurPublication::MettreEnService(AContexte);
}

bool TAdminControleurPublication::AccepteArretMiseEnService(TypeModeDeconnexionApplicatif AMotif, int32_t AOption) {
  FAppels.Noter("AccepteArretMiseEnService(" + std::to_string(static_cast<int>(AMotif)) + "," +
                std::to_string(AOption) + ")");
  // The base class answers from the state of the TCP server alone; motive and option serve only
  // the log entry.
  return TAdminServeurPublication::AccepteArretMiseEnService(AMotif, AOption);
}

// Refuses by throwing. The base class calls it only when the context asks for the check, before
// any client is warned; without a session manager nothing is checked.
void TAdminControleurPublication::VerifierClientsAvantArret() {
  if (!Sessions()) return;
  const TypeDecompteSessions decompte = Sessions()->GetDecompteSessions();
  // No server and 12 other sessions let the stop go on; a single server refuses it.
  if (decompte.NbServeurs > 0)
    throw EErreurArretMiseEnServiceClientsConnectesKXControleur(FInformation ? FInformation->NomProduit() : String(),
                                                                 String(), decompte);
}

String TAdminControleurPublication::GetTexteMiseEnService() {
  return ChargerChaineRessource(AdminControleurPublication_RS_MiseEnService);
}

String TAdminControleurPublication::GetTexteEchecMiseEnService(const std::exception& AException) {
  String interne;
  // An exception "A" that carries a nested "B" ends the text with "(A [B])"; without a nested
  // message it ends with "(A)".
  if (MessageExceptionInterne(AException, interne))
    return Format(AdminControleurPublication_RS_EchecMiseEnServiceInterne_SS, MessageException(AException), interne);
  return Format(AdminControleurPublication_RS_EchecMiseEnService_S, MessageException(AException));
}

// Also called during destruction, through Liberer and ArreterPublication, so it must not depend on
// anything already released.
String TAdminControleurPublication::GetTexteArretMiseEnService() {
  return ChargerChaineRessource(AdminControleurPublication_RS_ArretMiseEnService);
}

String TAdminControleurPublication::GetTexteEchecArretMiseEnService(const std::exception& AException) {
  return Format(AdminControleurPublication_RS_EchecArretMiseEnService_S, MessageException(AException));
}

}  // namespace ql
