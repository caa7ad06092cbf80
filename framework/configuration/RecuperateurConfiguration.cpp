/*
 * Saves the model document to the file named at construction and loads it back, turning any load
 * failure into nil, whereas a failed save raises to the caller.
 */
#include "framework/configuration/RecuperateurConfiguration.h"

namespace ql {

void TRecuperateurConfigurationFichier::EnregistrerModele(const TDocumentDOM& ADocument) {
  TXMLUtils::SauverDocument(ADocument, FFichierModele, true);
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
