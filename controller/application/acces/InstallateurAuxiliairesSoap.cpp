/*
 * Publishes in the dictionary the delegation helpers and the hosting statistics that
 * InstallerAdministrationHttp looks up later, which is why it has to run first. The helpers share
 * one delegation manager and depend on it; the statistics are registered with or without it.
 */
#include "controller/application/acces/InstallateurAuxiliairesSoap.h"

#include <utility>

#include "controller/administration/AuxSWGestionDelegations.h"
#include "controller/administration/I_AuxSWGestionDelegations.h"
#include "controller/parametres/GestionStatistiquesHebergement.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/systeme/QLPath.h"

namespace ql {

TPorteeEnregistrements InstallerAuxiliairesSoap(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  const TDictionnaireExtensions& dictionnaire = AContexte.Dictionnaire;
  // Without a delegation manager none of the four helpers is registered, and the HTTP
  // administration's optional lookups of them give null.
  if (const IPtr<IGestionDelegationDAuthentification> delegation =
          dictionnaire.Get<IGestionDelegationDAuthentification>(true)) {
    portee.Enregistrer(IAuxSWGestionCAS::IID, Creer<TAuxSWGestionCASCastellan>(delegation));
    portee.Enregistrer(IAuxSWGestionWsFed::IID, Creer<TAuxSWGestionWsFedCastellan>(delegation));
    portee.Enregistrer(IAuxSWGestionSaml::IID, Creer<TAuxSWGestionSamlCastellan>(delegation));
    portee.Enregistrer(IAuxSWGestionDelegationsAuthentification::IID,
                       Creer<TAuxSWGestionDelegationsAuthentification>(delegation));
  }
  // The list is required and used at once, so the settings stores must be registered before this
  // runs.
  const IPtr<IPersistanceParametresApplicatif> persistanceApplication =
      dictionnaire.Get<IListePersistanceParametresApplicatif>(false)->GetPersistance(NDS_Application);
  // A root set in the product options wins; an empty one falls back to a folder under the data
  // root. This is a copy, so the move below leaves the options intact.
  String racineExport = OptionsCommunProduits().RacineExportStatistiquesHebergement;
  if (racineExport.empty())
    racineExport = TPath::Combine({AContexte.Dossiers->GetDossierDonnees(), kNomDossierRacineExportLog});
  portee.Enregistrer(IGestionStatistiquesHebergement::IID,
                     Creer<TGestionStatistiquesHebergement>(persistanceApplication,
                                                            dictionnaire.Get<IListeFournisseurLogStatistiques>(true),
                                                            std::move(racineExport)));
  return portee;
}

}  // namespace ql
