#include "controller/gestionbu/DonneesAnnexesBaseUTI.h"

#include <utility>
#include <vector>

#include "data/sessions/GestionDonneesAnnexesPreferencesLinguistiques.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/invocation/GestionDonneesAnnexesComposee.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"

namespace ql {

IPtr<IGestionDonneesAnnexes> CreerGestionDonneesAnnexesBaseUTI(bool AAvecTroisieme,
                                                               IPtr<IGestionSessionsUtilisateurs> ASessions) {
  if (!ASessions) ASessions = GetGestionSessionsUtilisateurs();
  std::vector<IPtr<IGestionDonneesAnnexes>> gestions{Creer<TGestionDonneesAnnexesPreferencesLinguistiques>(true),
                                                     Creer<TGestionDonneesAnnexesSession>(ASessions, true)};
  IPtr<IGestionDonneesAnnexes> troisieme;
  if (AAvecTroisieme && Supports<IGestionDonneesAnnexes>(ASessions->GetAccesseurSessionCourante(), troisieme))
    gestions.push_back(troisieme);
  return ComposerGestionsDonneesAnnexes(gestions);
}

bool TryGetGestionSecurisationCompteServeur(const TDictionnaireExtensions& ADictionnaire,
                                            IPtr<IGestionSecurisationCompteServeur>& AGestion) {
  return ADictionnaire.TryGet<IGestionSecurisationCompteServeur>(AGestion);
}

}  // namespace ql
