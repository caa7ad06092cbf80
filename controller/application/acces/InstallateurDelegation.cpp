/*
 * Teaches the delegation factory how to build each kind of delegation, then creates the manager
 * and publishes it. The factory is filled through static calls, so those entries are shared by the
 * whole process, while the manager goes through a slot and the dictionary. The user base must be
 * in its slot beforehand, as every instantiator here is built over it.
 */
#include "controller/application/acces/InstallateurDelegation.h"

#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/GestionDelegationDAuthentificationMaitre.h"
#include "controller/delegation/GestionSourcesIdentifiantsDelegation.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"

namespace ql {

TPorteeEnregistrements InstallerDelegation(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  const IPtr<TGestionBaseUtilisateurs>& base = AContexte.Prendre<siBaseUtilisateurs>();
  // WS-Federation and SAML each need two entries under the same type: one for the parameters,
  // here, and one for the delegation itself, below.
  TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
      daWsFed, Creer<TInstanciateurParametresDelegationWsFedControleur>(base));
  TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
      daSAML, Creer<TInstanciateurParametresDelegationSamlControleur>(base));
  TFabriqueDelegationAuthentification::AjouterInstanciateurDelegation(
      daWsFed, Creer<TInstanciateurDelegationWsFedControleur>(AContexte.Dossiers, base));
  TFabriqueDelegationAuthentification::AjouterInstanciateurDelegation(
      daSAML, Creer<TInstanciateurDelegationSamlControleur>(AContexte.Dossiers, base));
  // Clients are filed under a delegation type and a client kind together; this installer adds them
  // for dcLourd only.
  TFabriqueDelegationAuthentification::AjouterInstanciateurClient(
      daWsFed, dcLourd, Creer<TInstanciateurClientWsFedCastellan>(base));
  // CAS gets a client entry but no parameters or delegation entry here. Its client also needs the
  // HTTP sessions, the wait object and the global event manager, which is required.
  TFabriqueDelegationAuthentification::AjouterInstanciateurClient(
      daCAS, dcLourd,
      Creer<TInstanciateurClientCasCastellan>(AContexte.Prendre<siSessionsHttp>(), AContexte.Attente, base,
                                              AContexte.Dictionnaire.Get<IGestionGlobaleEvenements>(false)));
  const IPtr<IGestionSourcesIdentifiantsDelegation> sourcesIdentifiants =
      Creer<TGestionSourcesIdentifiantsDelegation>(base);
  // Held under its concrete type so that the file-update manager can be set on it before the slot
  // and the dictionary make it visible to others.
  const auto delegation = Creer<TGestionDelegationDAuthentificationMaitre>(
      AContexte.Prendre<siPersistance>(), AContexte.Composants.FJournalDelegationAuthentification,
      sourcesIdentifiants);
  // A hot application waits for the metadata still on their way.
  delegation->SetGestionnaireMiseAJourFichiers(AContexte.Dictionnaire.Get<IGestionnaireMiseAjourFichiers>(false));
  AContexte.Donner<siDelegation>(delegation);
  portee.Enregistrer(IGestionDelegationDAuthentification::IID, AContexte.Prendre<siDelegation>());
  return portee;
}

}  // namespace ql
