// The reader of a WS-Federation provider's federation metadata, from its
// local copy: the passive requestor endpoint's address, the signing
// certificates and the claim types offered, from the role descriptor whose
// xsi:type is the text "fed:SecurityTokenServiceType" (the prefix itself is
// compared, as the text of the attribute).
//
// It never raises: a missing or unreadable file gives scs_Erreur with what
// was read before the failure. Same bounds as the SAML metadata reader
// (InterpreteurMetadataSaml.h).
#pragma once

#include <vector>

#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"
#include "security/delegation/Type_StatutContactServeur.h"

namespace ql {

inline constexpr char kEspaceNomsFederation200706[] = "http://docs.oasis-open.org/wsfed/federation/200706";
inline constexpr char kEspaceNomsAutorisation200706[] = "http://docs.oasis-open.org/wsfed/authorization/200706";
inline constexpr char kEspaceNomsAdressage200508[] = "http://www.w3.org/2005/08/addressing";
inline constexpr char kEspaceNomsInstanceSchema[] = "http://www.w3.org/2001/XMLSchema-instance";

class TInterpreteurMetadataWsFed {
 public:
  struct TResultatInterpretation {
    // The sign-in address and the claims (what the delegation's settings take of it).
    String UrlLogin;
    std::vector<TypeClaim> Claims;
    TypeStatutContactServeur ServeurWsFedContacte = scs_Inconnu;
    std::vector<IPtr<ICertificat>> CertificatsSignature;
  };

  // AUrlMetadata only tells whether an address is configured.
  static TResultatInterpretation Interpreter(StringView ANomFichier, StringView AUrlMetadata);
};

}  // namespace ql
