// The controller's store of its servers' connection settings in its main
// settings file: the node "ParametresConnexionServeur" (version 2) holds, in
// this order, "DeconnexionClientsTcpMuets" ("true"/"false"), "PortTCP"
// (decimal), "AdresseEcoute" and, when announcement settings are given,
// "ServeurSignalementUdp" (their own XML form); every write rebuilds the node
// whole and saves the file. Reading takes the node of the file, else of the
// configuration model (then copied into the file at once); a node of
// another version, or none, is written from the servers' current values.
//
// The node "InformationsAdressePubliqueTCP" ("Adresse", "Port") holds the
// public address of the controller; it is read once, from the file only,
// when the store is made. Main thread only.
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
  static constexpr char16_t kNoeudAdressePublique[] = u"InformationsAdressePubliqueTCP";

  explicit TStockageParametresConnexionServeur(IPtr<IPersistanceParametresApplicatif> APersistance);

  void LireParametresConnexion(IServeur& AServeur, TParamSignalementUdp* ASignalement) override;
  void EcrireParametresConnexion(IServeur& AServeur, const TParamSignalementUdp* ASignalement) override;
  void SetAdressePubliqueTcp(const String& AAdresse, uint16_t APort) override;
  uint16_t GetAdressePubliqueTcp(String& AAdresse, uint16_t& APort) override;

 private:
  IPtr<IPersistanceParametresApplicatif> FPersistance;
  String FAdressePublique;
  uint16_t FPortPublic = 0;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
