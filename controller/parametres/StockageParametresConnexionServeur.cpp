#include "controller/parametres/StockageParametresConnexionServeur.h"

#include "controller/parametres/NoeudsParametres.h"

namespace ql {

namespace {

constexpr char16_t kElementDeconnexionClientsTcpMuets[] = u"DeconnexionClientsTcpMuets";
constexpr char16_t kElementPortTcpConnexion[] = u"PortTCP";
constexpr char16_t kElementAdresseEcouteConnexion[] = u"AdresseEcoute";
constexpr char16_t kElementServeurSignalementUdp[] = u"ServeurSignalementUdp";

}  // namespace

TStockageParametresConnexionServeur::TStockageParametresConnexionServeur(
    IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {}

void TStockageParametresConnexionServeur::EcrireParametresConnexion(IServeur& AServeur,
                                                                    const TParamSignalementUdp* ASignalement) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const TNoeudDOM noeud = FPersistance->AjouterNoeud(kNoeud, kVersionNoeud, true);
  TXMLUtils::AjouterNoeudBool(noeud, kElementDeconnexionClientsTcpMuets, AServeur.GetDeconnecterClientsMorts());
  // The configured port, not the one the system gave to a port 0 while
  // active: the stored value is what the next start listens on.
  TXMLUtils::AjouterNoeudCard(noeud, kElementPortTcpConnexion, AServeur.GetPortLocal());
  TXMLUtils::AjouterNoeudTexte(noeud, kElementAdresseEcouteConnexion, AServeur.GetAdresseLocale());
  if (ASignalement != nullptr)
    ASignalement->SerialiserDansXml(TXMLUtils::AjouterNoeudFils(noeud, kElementServeurSignalementUdp));
  EnregistrerParametres(*FPersistance);
}

}  // namespace ql
