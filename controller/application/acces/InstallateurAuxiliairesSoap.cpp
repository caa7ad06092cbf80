#include "controller/application/acces/InstallateurAuxiliairesSoap.h"

#include "controller/administration/AuxSWGestionDelegations.h"
#include "controller/administration/I_AuxSWGestionDelegations.h"

namespace ql {

TPorteeEnregistrements InstallerAuxiliairesSoap(TContexteInstallationControleur& AContexte) {
  TPorteeEnregistrements portee(AContexte.Dictionnaire);
  const TDictionnaireExtensions& dictionnaire = AContexte.Dictionnaire;
  if (const IPtr<IGestionDelegationDAuthentification> delegation =
          dictionnaire.Get<IGestionDelegationDAuthentification>(true)) {
    portee.Enregistrer(IAuxSWGestionCAS::IID, Creer<TAuxSWGestionCASCastellan>(delegation));
    portee.Enregistrer(IAuxSWGestionWsFed::IID, Creer<TAuxSWGestionWsFedCastellan>(delegation));
    portee.Enregistrer(IAuxSWGestionSaml::IID, Creer<TAuxSWGestionSamlCastellan>(delegation));
    portee.Enregistrer(IAuxSWGestionDelegationsAuthentification::IID,
                       Creer<TAuxSWGestionDelegationsAuthentification>(delegation));
  }
  const IPtr<IPersistanceParametresApplicatif> persistanceApplication =
      dictionnaire.Get<IListePersistanceParametresApplicatif>(false)->GetPersistance(NDS_Application);
  portee.Enregistrer(IGestionStatistiquesHebergement::IID,
                     Creer<TGestionStatistiquesHebergement>(
                         persistanceApplication, dictionnaire.Get<IListeFournisseurLogStatistiques>(true), false));
  return portee;
}

}  // namespace ql
