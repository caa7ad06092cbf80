/*
 * Builds the exchange document in memory, then returns it as a string. Each set is brought in step
 * with its live options before it writes its values.
 */
#include "framework/options/FluxOptionsDynamiques.h"

#include "framework/configuration/XMLUtils.h"

namespace ql {

String GenererFluxXMLOptions(std::span<TOptionsWrapper* const> AOptions, bool ARafraichir) {
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(kRacineFluxOptionsDynamiques);
  const TNoeudDOM racine = document->ElementRacine();
  for (TOptionsWrapper* options : AOptions) {
    const TNoeudDOM element = TXMLUtils::AjouterNoeudFils(racine, kNoeudOptionsDynamiques);
    TXMLUtils::AffecterAttribut(element, kAttributNomOptionsDynamiques, options->Nom());
    // Either call settles which side wins, so it must come before EcrireXML.
    if (ARafraichir)
      options->Reinitialiser();
    else
      options->RelierOptions();
    options->EcrireXML(element);
  }
  return TXMLUtils::DocumentEnChaine(document, false);
}

}  // namespace ql
