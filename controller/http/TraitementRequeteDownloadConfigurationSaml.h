// TTraitementRequeteDownloadConfigurationSaml: the controller's SAML
// service-provider metadata (the holder's document of the common entity
// id, asked at each request), as a file to declare at an identity provider:
// Content-Disposition "attachment; filename="configurationSaml.xml"", the
// media type of the extension "xml", no charset, not cacheable. The text is
// read into a document of the XML layer (no DOCTYPE, no entity, no network
// access) and that document is what is sent: a text that does not read
// raises EExceptionXMLUtils to the request pipeline, which answers its
// error. Public, as the WS-Federation download: the metadata is what the
// controller publishes about itself. Main thread only.
//
//   aiguilleur.AjouterLienUrl(GRH_Get, TTraitementRequeteDownloadConfigurationSaml::kUrl,
//       std::make_unique<TTraitementRequeteDownloadConfigurationSaml>(gestionDelegation));
#pragma once

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "framework/objets/Interface.h"
#include "platform/boucle/VerificateurSequence.h"
#include "web/http/TraitementRequeteHttp.h"

namespace ql {

class TTraitementRequeteDownloadConfigurationSaml final : public TTraitementRequeteHttp {
 public:
  // The relative URL the handler is registered under (GET).
  static constexpr char16_t kUrl[] = u"download/configurationSaml.xml";
  // The name the file is saved under.
  static constexpr char16_t kNomFichier[] = u"configurationSaml.xml";

  // AGestionDelegation: the controller's delegation holder (nil: an empty
  // document, which does not read).
  explicit TTraitementRequeteDownloadConfigurationSaml(IPtr<IGestionDelegationDAuthentification> AGestionDelegation);

  void ComposerReponse(TEchangeConnexionHttp& AEchange) override;

 private:
  const IPtr<IGestionDelegationDAuthentification> FGestionDelegation;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// Sends AMetadata as the attachment ANomFichier (see above); shared by the
// configuration downloads.
void EnvoyerMetadataEnPieceJointe(TEchangeConnexionHttp& AEchange, StringView AMetadata, StringView ANomFichier);

}  // namespace ql
