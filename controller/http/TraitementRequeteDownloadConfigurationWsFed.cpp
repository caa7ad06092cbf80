/*
 * Serves the federation metadata of one particular delegation as an XML attachment, or an HTML
 * page explaining why there is none. ComposerReponse looks the delegation up again for each
 * request, so a change of configuration shows at the next download without registering the handler
 * again.
 */
#include "controller/http/TraitementRequeteDownloadConfigurationWsFed.h"

#include <string>
#include <utility>
#include <vector>

#include "controller/delegation/cadre/I_DelegationAuthentification.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/internet/MIME.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

TTraitementRequeteDownloadConfigurationWsFed::TTraitementRequeteDownloadConfigurationWsFed(
    IPtr<IGestionDelegationDAuthentification> AGestionDelegation)
    : FGestionDelegation(std::move(AGestionDelegation)) {
  SetPublic(true);
}

void TTraitementRequeteDownloadConfigurationWsFed::ComposerReponse(TEchangeConnexionHttp& AEchange) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A null holder and a delegation that does not offer the WS-Federation interface both end as a
  // null pointer, and so both lead to the explanatory page.
  const IPtr<IDelegationAuthentificationWsFed> delegation =
      FGestionDelegation ? Interroger<IDelegationAuthentificationWsFed>(FGestionDelegation->GetDelegation(dcLourd, daWsFed))
                         : nullptr;
  if (!delegation) {
    // The %0:s placeholder appears twice, so the first string fills both the title and the
    // heading; %1:s receives the explanation.
    const String page =
        Format(u"<HTML><HEAD><TITLE>%0:s</TITLE></HEAD><BODY><H1>%0:s</H1>%1:s<P></BODY></HTML>",
               ChargerChaineRessource(TraitementRequeteDownloadConfigurationWsFed_RS_TelechargementImpossible),
               ChargerChaineRessource(TraitementRequeteDownloadConfigurationWsFed_RS_DelegationNonChoisie));
    const std::string utf8 = StringVersUtf8(page);
    AEchange.SetFluxReponse(std::vector<uint8_t>(utf8.begin(), utf8.end()));
    AEchange.SetTypeContenu(u"text/html");
    AEchange.SetCharset(u"utf-8");
    return;
  }
  AEchange.SetCharset({});
  platform::TDocumentXml document;
  // The exception leaves before any body or attachment header has been set.
  if (!document.ChargerTexte(StringVersUtf8(delegation->GetFederationMetadata())))
    throw EExceptionXMLUtils(Utf8VersString(document.ErreurAnalyse().Message));
  const std::string xml = document.EnTexte(false);
  AEchange.SetFluxReponse(std::vector<uint8_t>(xml.begin(), xml.end()));
  AEchange.SetEnteteReponseEtendue(erhContentDisposition, Format(u"attachment; filename=\"%s\"", kNomFichier));
  AEchange.SetTypeContenu(TTypesMIMECourants::StrMIMEPourLExtension(u"xml"));
  AEchange.InterdireMiseEnCache();
}

}  // namespace ql
