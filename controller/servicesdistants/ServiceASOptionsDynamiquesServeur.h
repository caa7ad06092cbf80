// The controller's service of its dynamic option sets, for the console: it
// owns the sets it is given and answers or applies their exchange document
// (framework/options/FluxOptionsDynamiques.h).
//
// An administration surface: every call needs a session holding the
// super-administrator's right to administer the server, declared below and
// checked by the serving list before the call runs (else
// EExceptionDroitsInsuffisants). The document a
// caller sends is hostile: refused past kTailleMaxFluxXMLOptionsDynamiques
// characters, parsed with the DOM's bounds (no DTD, no network, the XML
// library's depth, at most 256 attributes an element), and refused whole,
// nothing changed, when it is not a well-formed document. A caller names
// option sets, never files: only a set's own options file is saved or
// deleted.
//
// Main thread only, as the sets' live options.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/options/I_ServiceASOptionsDynamiquesServeur.h"
#include "framework/options/OptionsWrapper.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(ServiceASOptionsDynamiquesServeur_RS_FluxTropGrand_D,
                  u"Le flux XML des options dépasse la taille permise (%d caractères).")
QL_RESOURCESTRING(ServiceASOptionsDynamiquesServeur_RS_FluxIncorrect_S,
                  u"Le flux XML des options n'est pas un document XML correct : %s")

// The rights of the interface (framework/options/), declared here beside
// the service that serves it: the framework holds no controller levels, and
// the right is the serving side's choice. An operation missing here is
// refused.
QL_DROITS_SERVICE_INVOCABLE(IServiceASOptionsDynamiquesServeur,
    (GetFluxXML, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (SetFluxXML, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)))

// The largest document SetFluxXML accepts, in UTF-16 code units: far above
// the few option sets of a server.
inline constexpr int32_t kTailleMaxFluxXMLOptionsDynamiques = 1024 * 1024;

class TServiceASOptionsDynamiquesServeur
    : public TImplemente<TServiceInvocableAvecSession, IServiceASOptionsDynamiquesServeur> {
  QL_CLASSE(TServiceASOptionsDynamiquesServeur, TServiceInvocableAvecSession)

 public:
  TServiceASOptionsDynamiquesServeur(TListeProxiesServicesInvocables* AListeProxies,
                                     IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                     std::vector<std::unique_ptr<TOptionsWrapper>> AOptions);

  // The document with refreshed trees.
  String GetFluxXML() override;
  // For each "optionsdyn" in order, the first set of that exact name (none:
  // skipped) reads its values; a property element that cannot be read
  // fails the call, the sets handled before it keeping their new values.
  void SetFluxXML(const String& AFluxXML, std::span<const String> AOptionsASauvegarder,
                  std::span<const String> AFichiersOptionsASupprimer) override;

 protected:
  // Offered to the administration clients (kTypesClientsAdministration).
  void DeclarerProxies() override;

 private:
  TOptionsWrapper* OptionsDeNom(StringView ANom) const;

  std::vector<std::unique_ptr<TOptionsWrapper>> FOptions;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
