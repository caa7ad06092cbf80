/*
 * Prepares the authentication delegations through static calls on the factory and on the
 * WS-Federation and SAML instantiators, so what it sets up lives outside the context. The scope it
 * returns therefore carries cleanups rather than dictionary entries. Withdrawals run in the
 * reverse of the order they are declared here, which makes the sequence of AuRetrait calls part of
 * the behaviour.
 */
#include "controller/application/socle/InstallateurFabriqueDelegation.h"

#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/educonnect/ParametresDelegationEduConnect.h"
#include "security/ModesDeLoginDelegationKX.h"

namespace ql {

TPorteeEnregistrements InstallerFabriqueDelegation(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  // Declared before anything is added, so that a failure in a later step still empties the
  // factory, and so that this cleanup runs last.
  portee.AuRetrait([] { TFabriqueDelegationAuthentification::Nettoyer(); });
  const IPtr<IAccesseurEspacesModesDeLogin> modesDeLogin =
      Creer<TModesDeLoginDelegationKX>(TypeModesDeLogin{ML_ModeAdministratif});
  // One object serves the three protocols; daEduConnect, which gets a parameter instantiator
  // below, receives no login mode here.
  for (const TypeDelegationAuthentification protocole : {daCAS, daWsFed, daSAML})
    TFabriqueDelegationAuthentification::AjouterEspacesModesDeLoginSupportes(protocole, modesDeLogin);
  TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
      daCAS, Creer<TInstanciateurParametresDelegationCas>());
  TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
      daEduConnect, Creer<TInstanciateurParametresDelegationEduConnect>());
  const IPtr<IGestionnaireMiseAjourFichiers> miseAJourFichiers =
      AContexte.Dictionnaire.Get<IGestionnaireMiseAjourFichiers>(false);
  // Each cleanup precedes the Initialiser it undoes: an initialisation that throws halfway is
  // still cleaned.
  portee.AuRetrait([] { TInstanciateurParametresDelegationWsFed::Nettoyer(); });
  TInstanciateurParametresDelegationWsFed::Initialiser(miseAJourFichiers, AContexte.Dossiers);
  portee.AuRetrait([] { TInstanciateurParametresDelegationSaml::Nettoyer(); });
  TInstanciateurParametresDelegationSaml::Initialiser(miseAJourFichiers, AContexte.Dossiers);
  TFabriqueDelegationAuthentification::AjouterInstanciateurDelegation(
      daCAS, Creer<TInstanciateurDelegationCasControleur>(AContexte.Dossiers));
  TComposantsControleur& composants = AContexte.Composants;
  composants.FJournalDelegationAuthentification = CreerJournalPeriodique(
      AContexte, u"", kDossierJournalDelegationAuthentification, kOptionsJournalDelegationAuthentification);
  composants.FJournalDelegationAuthentification->SetActif(true);
  // Declared last, hence run first. The lambda keeps a reference to the context's components,
  // which must outlive the scope.
  portee.AuRetrait([&composants] { composants.FJournalDelegationAuthentification = nullptr; });
  return portee;
}

}  // namespace ql
