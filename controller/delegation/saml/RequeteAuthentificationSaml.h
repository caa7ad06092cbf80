// The service provider's side of the SAML 2.0 HTTP-Redirect binding: the
// addresses of our assertion consumer services, the authentication request
// that sends a user to the identity provider, and the reading of a message
// compressed as that binding compresses it (base64 of raw deflate), bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"

namespace ql {
class TCacheIdentifiantsSaml;
}

namespace ql {

QL_RESOURCESTRING(RequeteAuthentificationSaml_RS_MessageIllisible,
                  u"Le message SAML compressé n'est pas lisible.")
QL_RESOURCESTRING(RequeteAuthentificationSaml_RS_MessageTropGrand,
                  u"Le message SAML décompressé dépasse la taille permise.")

QL_RESOURCESTRING(RequeteAuthentificationSaml_RS_TropDeDemandes,
                  u"Trop de demandes d'authentification SAML sont en cours.")

// How long an issued request may be answered.
inline constexpr int64_t kDureeDemandeSamlMs = 600000;
// The lifetime of ASecondes (the option DureeDemandeSamlSecondes), brought
// within 60 to 3600 seconds, in milliseconds.
[[nodiscard]] int64_t DureeDemandeSamlMs(int32_t ASecondes);

// The most bytes a compressed message inflates to.
inline constexpr size_t kTailleMaxMessageSamlDecompresse = size_t{1} << 20;

inline constexpr char16_t kSegmentSso[] = u"SSO";

// AUrl with ASegments appended to its path: the path split on "/", a
// trailing empty segment dropped (no path counts as "/"), the segments added
// and joined again; the rest of the URL kept. Raises for a URL that does not
// read.
[[nodiscard]] String UrlAvecSegments(StringView AUrl, const std::vector<String>& ASegments);
// Our assertion consumer service of a delegation: ".../SSO/{Id}" under the
// service URL, the Id without braces.
[[nodiscard]] String UrlConsommateurAssertionsSaml(StringView AUrlService, const TGUID& AIdDelegation);
// The SSO addresses of the secondary HTTP servers' public URLs: "http://"
// (any case) turned into "https://", the segment ASegment ("SSO" for SAML,
// "ClientWsFed" for WS-Federation) appended, each URL once, in their order.
[[nodiscard]] std::vector<String> UrlsSsoServeursSecondaires(const std::vector<String>& AUrlsPubliques,
                                                             StringView ASegment = kSegmentSso);

struct TDemandeAuthentificationSaml {
  // The request's ID ("_" and 32 hexadecimal digits), which the response
  // names in InResponseTo.
  std::string Identifiant;
  // AUrlLogin?SAMLRequest=...
  String UrlRedirection;
};

// The AuthnRequest for the identity provider's login URL AUrlLogin, issued
// by AEntityId, its response to be posted to AUrlConsommateur (followed by
// "?param=" and AParametre when given), at AMaintenantUtcMs (written in UTC
// with "Z"), compressed and encoded for the HTTP-Redirect binding.
[[nodiscard]] TDemandeAuthentificationSaml CreerDemandeAuthentificationSaml(StringView AUrlLogin,
                                                                          StringView AEntityId,
                                                                          StringView AUrlConsommateur,
                                                                          StringView AParametre,
                                                                          int64_t AMaintenantUtcMs);

// CreerDemandeAuthentificationSaml, its ID kept in ADemandes (the requests
// a response may answer) for ADureeMs. A full cache raises Exception with
// the message above, and no request is made.
[[nodiscard]] TDemandeAuthentificationSaml EmettreDemandeAuthentificationSaml(
    TCacheIdentifiantsSaml& ADemandes, StringView AUrlLogin, StringView AEntityId, StringView AUrlConsommateur,
    StringView AParametre, int64_t AMaintenantUtcMs, int64_t ADureeMs = kDureeDemandeSamlMs);

// The text of a message in the HTTP-Redirect binding's form (base64 of raw
// deflate), at most ALimite bytes once inflated. Raises Exception with one
// of the messages above: not base64, not a whole deflate stream, bytes
// after its end, or past the bound.
[[nodiscard]] std::string DecompresserMessageSaml(StringView ABase64,
                                                  size_t ALimite = kTailleMaxMessageSamlDecompresse);
// The HTTP-Redirect binding's form of AMessage (raw deflate, level 1,
// memory level 9, then base64 on one line).
[[nodiscard]] String CompresserMessageSaml(std::string_view AMessage);

}  // namespace ql
