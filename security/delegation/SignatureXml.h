// The signature check of a signed XML element (a SAML response or
// assertion, a WS-Federation token's assertion) against the signing
// certificates the caller expects, over platform/xml/SignatureXml.
//
// Only the expected certificates are trusted: the certificate a signature
// carries merely selects one of them by its SHA-1 thumbprint, and without
// one each expected certificate is tried. An element without its own
// enveloped signature, a signature over anything else than the element
// given (wrapping), or a document without expected certificates answers
// false with a journal line. A signature value that is not the signing
// certificate's, or an unknown signature method, raises; so does a carried
// certificate that cannot be loaded.
//
// Created, used and freed within one call, on one thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(SignatureXml_RS_PlusieursSignatures,
                  u"Plusieurs signatures trouvées. Seule la première est interprétée")
QL_RESOURCESTRING(SignatureXml_RS_CertificatNeCorrespondPas, u"Le certificat de signature fourni ne correspond pas")
QL_RESOURCESTRING(SignatureXml_RS_PasDeCertificat,
                  u"Impossible de vérifier la signature, il n'y a pas de certificat de signature")
QL_RESOURCESTRING(SignatureXml_RS_DigestIncorrect_XX,
                  u"Le digest n'est pas correct : Error = 0x%0:.8x, Info = 0x%1:.8x")
QL_RESOURCESTRING(SignatureXml_RS_NonSigne, u"Le document n'est pas signé")
QL_RESOURCESTRING(SignatureXml_RS_Incomplete, u"La signature est incomplète")
QL_RESOURCESTRING(SignatureXml_RS_ReferenceNonUnique, u"La signature doit porter sur une seule référence")
QL_RESOURCESTRING(SignatureXml_RS_ReferenceHorsElement,
                  u"La référence de la signature ne désigne pas l'élément signé")
QL_RESOURCESTRING(SignatureXml_RS_IdentifiantEnDouble, u"Un identifiant apparaît plusieurs fois dans le document")
QL_RESOURCESTRING(SignatureXml_RS_TransformationRefusee,
                  u"La signature emploie une transformation ou un condensé non admis")

// The status words of a digest that does not match: a digest error on an
// internal reference.
inline constexpr uint32_t kErreurStatutDigestInvalide = 0x00000002;
inline constexpr uint32_t kInfoStatutReferenceInterne = 0x00000001;

class TSignatureXml {
 public:
  // AXml: the signed element, in a document loaded with white space
  // preserved. ACertificats: the expected signing certificates.
  TSignatureXml(platform::TNoeudXml AXml, IPtr<ICustomJournal> AJournal,
                std::vector<IPtr<ICertificat>> ACertificats = {});

  [[nodiscard]] bool Verifier();

  // The hash algorithm of a signature method's URI: rsa-sha1 0x31, rsa-sha256
  // 0x41, anything else 0.
  static uint32_t AlgorithmeDeSignature(std::string_view AUri);

 private:
  void Journaliser(StringView ATexte);

  IPtr<ICustomJournal> FJournal;
  platform::TNoeudXml FXml;
  platform::TDocumentXml* FDocument;
  IPtr<ICertificat> FCertificat;  // the certificate the check used
  std::vector<IPtr<ICertificat>> FCertificats;
};

}  // namespace ql
