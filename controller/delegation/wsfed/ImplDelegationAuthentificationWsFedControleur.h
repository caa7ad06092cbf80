// The controller's WS-Federation delegation: its metadata also publish one
// passive requestor endpoint per secondary HTTP server of the user base
// (its public URL in https with "ClientWsFed" appended, each URL once).
#pragma once

#include <utility>
#include <vector>

#include "controller/delegation/wsfed/ImplDelegationAuthentificationWsFed.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"

namespace ql {

class TDelegationAuthentificationWsFedControleur : public TDelegationAuthentificationWsFed {
  QL_CLASSE(TDelegationAuthentificationWsFedControleur, TDelegationAuthentificationWsFed)

 public:
  TDelegationAuthentificationWsFedControleur(const IPtr<IParametresDelegationAuthentificationWsFed>& AParametres,
                                             const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns,
                                             IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI)
      : TDelegationAuthentificationWsFed(AParametres, AParametresCommuns), FGestionBaseUTI(std::move(AGestionBaseUTI)) {}

 protected:
  // The secondary servers' addresses, in the table's order, after those
  // already given.
  void AjouterPointsAccesSecondaires(std::vector<String>& APoints) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
};

}  // namespace ql
