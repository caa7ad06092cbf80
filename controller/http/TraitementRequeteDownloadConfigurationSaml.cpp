/*
 * Answers a request with the metadata held by the delegation manager, sent as an XML attachment.
 * ComposerReponse obtains the text and leaves the whole answer to EnvoyerMetadataEnPieceJointe, a
 * free function so that other downloads can use it.
 */
#include "controller/http/TraitementRequeteDownloadConfigurationSaml.h"

#include <string>
#include <utility>
#include <vector>

#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/internet/MIME.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

void EnvoyerMetadataEnPieceJointe(TEchangeConnexionHttp& AEchange, StringView AMetadata, StringView ANomFichier) {
  AEchange.SetCharset({});
  platform::TDocumentXml document;
  // Parsing comes before the body and the attachment header are set, so a text that does not read
  // leaves neither behind when the exception goes up.
  if (!document.ChargerTexte(StringVersUtf8(AMetadata)))
    throw EExceptionXMLUtils(Utf8VersString(document.ErreurAnalyse().Message));
  // The body is the document written out again, so its bytes may differ from the text received.
  const std::string xml = document.EnTexte(false);
  AEchange.SetFluxReponse(std::vector<uint8_t>(xml.begin(), xml.end()));
  AEchange.SetEnteteReponseEtendue(erhContentDisposition, Format(u"attachment; filename=\"%s\"", ANomFichier));
  AEchange.SetTypeContenu(TTypesMIMECourants::StrMIMEPourLExtension(u"xml"));
  AEchange.InterdireMiseEnCache();
}

TTraitementRequeteDownloadConfigurationSaml::TTraitementRequeteDownloadConfigurationSaml(
    IPtr<IGestionDelegationDAuthentification> AGestionDelegation)
    : FGestionDelegation(std::move(AGestionDelegation)) {
  SetPublic(true);
}

void TTraitementRequeteDownloadConfigurationSaml::ComposerReponse(TEchangeConnexionHttp& AEchange) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const String metadata = FGestionDelegation ? FGestionDelegation->GetMetadataFederation(TGUID{}) : String();
  EnvoyerMetadataEnPieceJointe(AEchange, metadata, kNomFichier);
}

}  // namespace ql
