// The reader of an identity provider's SAML 2.0 metadata, from the local copy
// the file-update manager fetched: the single sign-on address of the
// HTTP-Redirect binding, the signing certificates, the attributes offered
// and the provider's entityID (the Issuer its responses must carry).
//
// It never raises: a missing or unreadable file gives scs_Erreur with what
// was read before the failure. Bounds: a file over kTailleMaxFichierMetadata
// is not loaded (scs_Erreur); at most kEntitesMaxMetadata provider
// descriptors, kCertificatsMaxMetadata certificates and kClaimsMaxMetadata
// claims are read. An offered attribute without a Name is skipped.
#pragma once

#include <cstddef>
#include <vector>

#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"
#include "platform/xml/XmlDocument.h"
#include "security/delegation/Type_StatutContactServeur.h"

namespace ql {

// Internal to the readers: what a document that does not load raises.
QL_RESOURCESTRING(InterpreteurMetadataSaml_RS_ErreurLecture, u"Erreur Lecture Fichier XML")

inline constexpr size_t kTailleMaxFichierMetadata = 8 * 1024 * 1024;
inline constexpr size_t kEntitesMaxMetadata = 64;
inline constexpr size_t kCertificatsMaxMetadata = 16;
inline constexpr size_t kClaimsMaxMetadata = 1024;

inline constexpr char kEspaceNomsSaml2Metadata[] = "urn:oasis:names:tc:SAML:2.0:metadata";

// What both metadata readers share: the loading of the file, bounded
// (false when it is over the bound or does not parse), and the signing
// certificates selected by AXPath under ADescripteur (at most
// kCertificatsMaxMetadata; a text that is not base64 or not a certificate
// raises).
[[nodiscard]] bool ChargerFichierMetadata(StringView ANomFichier, platform::TDocumentXml& ADocument);
void LireCertificatsMetadata(const platform::TNoeudXml& ADescripteur, const std::string& AXPath,
                             std::vector<IPtr<ICertificat>>& ACertificats);
// Sorted by Description, ordinal and case-sensitive.
void TrierClaimsMetadata(std::vector<TypeClaim>& AClaims);

class TInterpreteurMetadataSaml {
 public:
  struct TResultatInterpretation {
    String UrlLogin;
    std::vector<TypeClaim> Claims;
    TypeStatutContactServeur ServeurWsFedContacte = scs_Inconnu;
    std::vector<IPtr<ICertificat>> CertificatsSignature;
    // The entityID of the EntityDescriptor whose provider descriptor was read.
    String EntityID;
  };

  // AUrlMetadata only tells whether an address is configured: it is never fetched.
  static TResultatInterpretation Interpreter(StringView ANomFichier, StringView AUrlMetadata);
};

}  // namespace ql
