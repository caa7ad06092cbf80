/*
 * Sets the remote administration listener and extends its list of allowed IP blocks. The settings
 * are passed on after a length check. Adding a block is a read, merge and write-back of the
 * manager's whole list, done on ranges because they merge more simply than prefixes.
 */
#include "controller/soap/parametres/SWParametresAdministrationDistanceTcp.h"

#include <vector>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/reseau/AdresseIp.h"

namespace ql {

// Served over SOAP only: the declaration links to nothing generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWParametresAdministrationDistanceTcp)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWParametresAdministrationDistanceTcp)
bool QlEnregistrerInterfaceGeneree(const ISWParametresAdministrationDistanceTcp*) { return false; }

void TSWParametresAdministrationDistanceTcp::AffecterClassVar(const TDictionnaireExtensions& AExtensions,
                                                              TComposantsServicesSoap& AComposants) {
  // A server made without it serves the port with a fault.
  DefinirClassVar(AComposants, {ComposantOptionnel<IGestionAdministrationADistance>(AExtensions)});
}

void TSWParametresAdministrationDistanceTcp::SetParametresAdministrationDistanceTcp(
    TInfosAdministrationDistanceTcp* AParametres) {
  if (AParametres->AdresseEcoute.size() > kLongueurMaxAdresseEcouteAdministrationDistanceTcp)
    throw Exception(Format(SWParametresAdministrationDistanceTcp_RS_AdresseTropLongue_D,
                           static_cast<int>(kLongueurMaxAdresseEcouteAdministrationDistanceTcp)));
  Composant().SetParametresTcp(AParametres->Active, AParametres->AdresseEcoute,
                                                                AParametres->PortEcoute);
}

// Returns false for a text that is too long or malformed and for a list that grows too large; a
// missing manager raises instead, but only once the text has parsed.
bool TSWParametresAdministrationDistanceTcp::AjouterBlocAdresseIPAutorise(const String& ABlocAdresseIP) {
  TypeBlocIp bloc;
  // A block of no address ("/0") means nothing: refused.
  if (ABlocAdresseIP.size() > kLongueurMaxBlocAdministrationDistanceTcp || ABlocAdresseIP.starts_with(u"/") ||
      !TryChaineEnBlocIp(ABlocAdresseIP, bloc))
    return false;
  IGestionAdministrationADistance& gestion = Composant();
  bool actif = false;
  String adresse, erreur;
  uint16_t port = 0;
  std::vector<TypeBlocIp> blocs;
  // Only the blocks are used from this read; the other outputs are there because the call fills
  // them all.
  gestion.GetParametresTcp(actif, adresse, port, blocs, erreur);
  std::vector<TypePlageIp> plages = BlocsIpEnPlages(blocs);
  AjouterPlageIp(plages, bloc.Plage);
  std::vector<TypeBlocIp> nouveaux = PlagesIpEnBlocs(plages);
  if (nouveaux.size() > kNombreMaxBlocsAdministrationDistanceTcp) return false;
  gestion.AffecterBlocsIpAutorisees(nouveaux);
  return true;
}

}  // namespace ql
