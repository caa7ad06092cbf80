// The controller's store of its servers' connection settings in its main
// settings file: the node "ParametresConnexionServeur" (version 2) holds, in
// this order, "DeconnexionClientsTcpMuets" ("true"/"false"), "PortTCP"
// (decimal), "AdresseEcoute" and, when announcement settings are given,
// "ServeurSignalementUdp" (their own XML form). For now it only writes them;
// every write rebuilds the node whole and saves the file. Main thread only.
#pragma once

#include "controller/parametres/I_StockageParametresConnexionServeur.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TStockageParametresConnexionServeur
    : public TImplemente<TObjetInterfacable, IStockageParametresConnexionServeur> {
  QL_CLASSE(TStockageParametresConnexionServeur, TObjetInterfacable)

 public:
  static constexpr char16_t kNoeud[] = u"ParametresConnexionServeur";
  static constexpr int32_t kVersionNoeud = 2;

  explicit TStockageParametresConnexionServeur(IPtr<IPersistanceParametresApplicatif> APersistance);

  void EcrireParametresConnexion(IServeur& AServeur, const TParamSignalementUdp* ASignalement) override;

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
