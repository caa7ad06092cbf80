// TTraitementRequeteDownloadConfigurationWsFed: the WS-Federation metadata
// of the delegation chosen for the rich client (client kind dcLourd,
// protocol daWsFed, asked of the delegation manager at each request), as a
// file to save: Content-Disposition "attachment;
// filename="configurationWsFed.xml"", the media type of the extension
// "xml", no charset, not cacheable. The metadata text is read into a
// document of the XML layer (no DOCTYPE, no entity, no network access) and
// that document is what is sent: a text that does not read raises
// EExceptionXMLUtils to the request pipeline, which answers its error.
// Without such a delegation (none chosen, or chosen only for the web
// client), the page "Téléchargement impossible", status unchanged. Public:
// the identity provider's administrator fetches it. Main thread only.
//
//   aiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteDownloadConfigurationWsFed::kUrl,
//       std::make_unique<TTraitementRequeteDownloadConfigurationWsFed>(gestionDelegation));
#pragma once

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"
#include "web/http/TraitementRequeteHttp.h"

namespace ql {

QL_RESOURCESTRING(TraitementRequeteDownloadConfigurationWsFed_RS_TelechargementImpossible,
                  u"Téléchargement impossible")
QL_RESOURCESTRING(TraitementRequeteDownloadConfigurationWsFed_RS_DelegationNonChoisie,
                  u"Le téléchargement de la configuration n'est possible que si vous avez choisi cette délégation "
                  u"pour au moins un mode de connexion.")

class TTraitementRequeteDownloadConfigurationWsFed final : public TTraitementRequeteHttp {
 public:
  // The relative URL the handler is registered under (GET).
  static constexpr char16_t kUrl[] = u"download/configurationWsFed.xml";
  // The name the file is saved under.
  static constexpr char16_t kNomFichier[] = u"configurationWsFed.xml";

  // AGestionDelegation: the controller's delegation manager (nil: never
  // any delegation).
  explicit TTraitementRequeteDownloadConfigurationWsFed(IPtr<IGestionDelegationDAuthentification> AGestionDelegation);

  void ComposerReponse(TEchangeConnexionHttp& AEchange) override;

 private:
  const IPtr<IGestionDelegationDAuthentification> FGestionDelegation;
};

}  // namespace ql
