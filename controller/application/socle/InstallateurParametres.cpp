#include "controller/application/socle/InstallateurParametres.h"

#include "controller/parametres/GestionnaireRepertoire.h"
#include "controller/parametres/I_StockageParametresConnexionServeur.h"
#include "controller/parametres/NoeudsParametres.h"
#include "controller/journaux/Offuscateur.h"
#include "controller/parametres/PersistanceEmpreinteCertificats.h"
#include "controller/parametres/RecuperateurConfiguration.h"
#include "controller/parametres/StockageParametresConnexionServeur.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/reseau/ControleUrlSortante.h"
#include "security/GestionChiffrementAsymCertificatBasNiveauServeur.h"
#include "security/I_PersistanceEmpreinteCertificats.h"

namespace ql {

TPorteeEnregistrements InstallerParametres(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  const IPtr<IRecuperateurConfiguration> recuperateurConfiguration =
      Creer<TRecuperateurConfiguration>(AContexte.Information, AContexte.Dossiers);
  // The settings decide what the controller opens to the network: a damaged
  // file stops the start rather than being replaced by defaults.
  AContexte.Donner<siPersistance>(TPersistanceParametresApplicatif::CreateConfigApplication(
      AContexte.Information, AContexte.Dossiers, recuperateurConfiguration, lfRefuserEndommage));
  // Joins the shared list too, where services that search several settings files find it.
  AContexte.Dictionnaire.Get<IListePersistanceParametresApplicatif>(false)->AjouterPersistance(
      AContexte.Prendre<siPersistance>());
  // The blocks the metadata downloads may reach besides public addresses,
  // as the settings give them (none by default).
  const TNoeudDOM racine = AContexte.Prendre<siPersistance>()->GetNodeRoot();
  // A settings file without a root node gives an empty text, the same text as an absent element,
  // so both cases lead to the same blocks.
  BlocsIpAutorisesUrlSortantes().Definir(ChaineEnBlocsIpAutorises(
      racine ? TXMLUtils::ValeurTexte(racine, kElementAdressesMetadataAutorisees, u"") : String()));
  // The blocks are reached without the context and would outlive this scope: they are emptied so
  // that a later start in the same process does not inherit them.
  portee.AuRetrait([] { BlocsIpAutorisesUrlSortantes().Definir({}); });
  const IPtr<IPersistanceEmpreinteCertificats> empreintes =
      Creer<TPersistanceEmpreinteCertificats>(AContexte.Prendre<siPersistance>());
  portee.Enregistrer(IPersistanceEmpreinteCertificats::IID, empreintes);
  TComposantsControleur& composants = AContexte.Composants;
  // Made over the fingerprints, hence after them. Other installers read this component directly,
  // InstallerStatistiques among them.
  composants.FGestionChiffrementAsymLocal =
      Creer<TGestionChiffrementAsymCertificatBasNiveauServeur>(empreintes, kOptionMagasinsCertificatsControleur);
  portee.AuRetrait([&composants] { composants.FGestionChiffrementAsymLocal = nullptr; });
  AContexte.Donner<siRepertoires>(Creer<TGestionnaireRepertoire>(AContexte.Prendre<siPersistance>()));
  portee.Enregistrer(IGestionnaireRepertoire::IID, AContexte.Prendre<siRepertoires>());
  AContexte.JournalAdmin->SetOffuscateur(Creer<TOffuscateur>(AContexte.Prendre<siRepertoires>()));
  portee.Enregistrer(IStockageParametresConnexionServeur::IID,
                     Creer<TStockageParametresConnexionServeur>(AContexte.Prendre<siPersistance>()));
  return portee;
}

}  // namespace ql
