#include "framework/configuration/RecuperateurConfiguration.h"

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "platform/ErreurPlateforme.h"
#include "platform/OperationsDossiers.h"

namespace ql {

void TRecuperateurConfigurationFichier::EnregistrerModele(const TDocumentDOM& ADocument) {
  const size_t separateur = FFichierModele.rfind(u'/');
  if (separateur != String::npos && separateur > 0) {
    try {
      platform::CreerDossierEtParents(StringVersUtf8(StringView(FFichierModele).substr(0, separateur)));
    } catch (const platform::ErreurPlateforme& e) {
      throw EFCreateError(Format(ChargerChaineRessource(Flux_RS_CreationFichierImpossible),
                                 {FFichierModele, MessageSystemeErreur(e.Code())}));
    }
  }
  TXMLUtils::SauverDocument(ADocument, FFichierModele);
}

TDocumentDOM TRecuperateurConfigurationFichier::RecupererModele() {
  try {
    TDocumentDOM document = TXMLUtils::NouveauDocument();
    if (!document->ChargerFichier(StringVersUtf8(FFichierModele))) return nullptr;
    if (document->ElementRacine().Nom() != "ROOT") return nullptr;
    return document;
  } catch (...) {
    // A model that cannot be read is no model.
    return nullptr;
  }
}

}  // namespace ql
