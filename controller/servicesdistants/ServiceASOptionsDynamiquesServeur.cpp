/*
 * Exchanges the server's option sets with the console as one XML document. GetFluxXML builds the
 * document from all the sets held in FOptions; SetFluxXML goes the other way, matching each
 * element under the root to a set by its name attribute, loading its values and then saving or
 * deleting that set's file if asked. The size check and the parsing come before the first set is
 * touched, so a refused document changes nothing.
 */
#include "controller/servicesdistants/ServiceASOptionsDynamiquesServeur.h"

#include <algorithm>
#include <utility>

#include "comm/notifications/DeclProxyNotificationAuto.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/options/FluxOptionsDynamiques.h"

namespace ql {

QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceASOptionsDynamiquesServeur)

namespace {

// Exact comparison, case included. An empty list gives false, so a caller that passes two empty
// lists changes live values without touching a file.
bool NomOptionsDynamiquesDans(StringView ANom, std::span<const String> ANoms) {
  return std::find(ANoms.begin(), ANoms.end(), ANom) != ANoms.end();
}

}  // namespace

// Takes ownership of the sets. No entry may be null, since OptionsDeNom dereferences each one it
// passes.
TServiceASOptionsDynamiquesServeur::TServiceASOptionsDynamiquesServeur(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    std::vector<std::unique_ptr<TOptionsWrapper>> AOptions)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)), FOptions(std::move(AOptions)) {}

void TServiceASOptionsDynamiquesServeur::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
      TInfoServiceInvocableAuto::Partagee<IServiceASOptionsDynamiquesServeur>(), kTypesClientsAdministration, false));
}

// The pointer is borrowed from FOptions and lives as long as the service. It is null when no set
// has that name, which SetFluxXML relies on to skip unknown elements.
TOptionsWrapper* TServiceASOptionsDynamiquesServeur::OptionsDeNom(StringView ANom) const {
  for (const std::unique_ptr<TOptionsWrapper>& options : FOptions) {
    if (options->Nom() == ANom) return options.get();
  }
  return nullptr;
}

String TServiceASOptionsDynamiquesServeur::GetFluxXML() {
  QL_VERIFIER_SEQUENCE(FSequence);
  std::vector<TOptionsWrapper*> options;
  // Only raw pointers are handed to the generator; ownership stays in FOptions.
  for (const std::unique_ptr<TOptionsWrapper>& o : FOptions) options.push_back(o.get());
  return GenererFluxXMLOptions(options, true);
}

void TServiceASOptionsDynamiquesServeur::SetFluxXML(const String& AFluxXML,
                                                    std::span<const String> AOptionsASauvegarder,
                                                    std::span<const String> AFichiersOptionsASupprimer) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Tested first, so an oversized text is neither converted to UTF-8 nor parsed. The bound is
  // inclusive: 1024 * 1024 = 1048576 code units pass, 1048577 are refused.
  if (AFluxXML.size() > static_cast<size_t>(kTailleMaxFluxXMLOptionsDynamiques))
    throw Exception(Format(ServiceASOptionsDynamiquesServeur_RS_FluxTropGrand_D, kTailleMaxFluxXMLOptionsDynamiques));
  const TDocumentDOM document = TXMLUtils::NouveauDocument();
  if (!document->ChargerTexte(StringVersUtf8(AFluxXML)))
    throw Exception(Format(ServiceASOptionsDynamiquesServeur_RS_FluxIncorrect_S, document->ErreurAnalyse().Message));
  for (const TNoeudDOM& element : document->ElementRacine().Enfants()) {
    // The root's children can also be text or comments, such as the line breaks of an indented
    // document; these carry no name attribute to read.
    if (element.Type() != platform::TTypeNoeudXml::Element) continue;
    const String nom = TXMLUtils::ValeurAttribut(element, kAttributNomOptionsDynamiques);
    TOptionsWrapper* options = OptionsDeNom(nom);
    // The file actions below are reached only through a set found here, so a name in either list
    // that matches no set has no effect.
    if (options == nullptr) continue;
    // Must come before EcrireFichier, which would otherwise save the values from before the call.
    options->LireXML(element);
    // Saving wins when a name is in both lists, and a name in neither keeps its file untouched.
    // With "alpha" to save and "alpha", "beta" to delete, a document holding alpha, beta and gamma
    // saves alpha, deletes the file of beta and changes gamma in memory only.
    if (NomOptionsDynamiquesDans(nom, AOptionsASauvegarder))
      options->EcrireFichier();
    else if (NomOptionsDynamiquesDans(nom, AFichiersOptionsASupprimer))
      options->SupprimerFichier();
  }
}

}  // namespace ql
