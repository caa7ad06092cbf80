// Safe form: a WS-Federation assertion whose signature holds is bound to
// this service before it logs anybody in. As the protocol is specified any
// assertion of the provider would do: one it issued for another relying
// party, or an old one. This check accepts the assertion (SAML 1.1 or 2.0,
// the document the client verified) only when:
// - its Conditions (mandatory) hold at the given moment within the clock
//   skew: NotBefore when present, NotOnOrAfter (mandatory);
// - it has at least one audience restriction (SAML 1.1
//   AudienceRestrictionCondition, SAML 2.0 AudienceRestriction) and each
//   names the delegation's realm (the "wtrealm" sent);
// - the WS-Trust response that carried it, when given, agrees: its
//   Lifetime (Created, Expires) holds at that moment within the skew, and
//   its AppliesTo, when present, names the realm (both are outside the
//   signature, so they only ever refuse more);
// - its identifier (AssertionID, ID) was not seen before: the replay cache
//   keeps it until NotOnOrAfter plus the skew.
// Each refusal raises EReponseSamlRefusee with its reason and writes one
// journal line with the reason and the assertion's ID, Issuer and validity.
#pragma once

#include <cstdint>

#include "controller/delegation/cas/CASUtilitaire.h"
#include "controller/delegation/saml/ValidateurReponseSaml.h"
#include "framework/base/Chaine.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(ValidationAssertionWsFed_RS_Refus_SS, u"Jeton Ws-Federation refusé : %0:s (%1:s)")

struct TParametresValidationAssertionWsFed {
  // The delegation's realm; empty accepts nothing.
  String Realm;
  // The clock skew allowed, in seconds (0 to 3600).
  int32_t DecalageHorlogeSecondes = OptionsCommunProduits().DecalageHorlogeSamlSecondes;
};

// AMaintenantUtcMs: a timestamp as GetHorodatageUtcMs gives. AReponse: the
// WS-Trust response the assertion came in (nil: none).
void ValiderAssertionWsFed(const platform::TDocumentXml& AAssertion, const TParametresValidationAssertionWsFed& AParametres,
                           TCacheIdentifiantsSaml& AAssertionsVues, int64_t AMaintenantUtcMs,
                           const IPtr<ICustomJournal>& AJournal, const platform::TDocumentXml* AReponse = nullptr);

}  // namespace ql
