/*
 * Builds three objects that describe the controller and registers each in the dictionary under its
 * interface, so that other code finds it there without knowing the concrete class. The
 * persistence, the user base and the sent-mail base are taken from the context, so their makers
 * must have run before. The entries belong to the returned scope.
 */
#include "controller/application/acces/InstallateurInfosServeur.h"

#include "comm/administration/I_InfosSurveillanceServeur.h"
#include "controller/administration/AuxSWUrlTelechargement.h"
#include "controller/administration/I_AuxSWUrlTelechargement.h"
#include "controller/parametres/I_ParametresConnexionClientRiche.h"
#include "controller/application/InfosSurveillanceCastellan.h"
#include "controller/parametres/ParametresConnexionClientRiche.h"

namespace ql {

TPorteeEnregistrements InstallerInfosServeur(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  // FGestionChiffrementAsymLocal is read from the components, not taken with Prendre, so the needs
  // declared in the header do not show this dependency.
  portee.Enregistrer(IInfosSurveillanceServeur::IID,
                     Creer<TInfosSurveillanceCastellan>(AContexte.Information, AContexte.Prendre<siBaseBBEE>(),
                                                        AContexte.Prendre<siBaseUtilisateurs>(),
                                                        AContexte.Composants.FGestionChiffrementAsymLocal));
  portee.Enregistrer(IParametresConnexionClientRiche::IID,
                     Creer<TParametresConnexionClientRiche>(AContexte.Prendre<siPersistance>()));
  portee.Enregistrer(IAuxSWUrlTelechargement::IID, Creer<TAuxSWUrlTelechargement>());
  return portee;
}

}  // namespace ql
