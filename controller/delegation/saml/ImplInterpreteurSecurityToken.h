// The reader of a WS-Trust RequestSecurityTokenResponse (the "wresult" a
// WS-Federation provider posts): gives back the SAML assertion it carries as
// a document of its own, as it stands (SAML 1.1 first, else SAML 2.0) or
// decrypted with the private key of the delegation's encryption certificate
// or of the machine's (controller/delegation/saml/DechiffrementJetonSaml.h).
//
// It checks nothing else: the assertion's signature is checked afterwards.
// One reader serves one token on one thread; the caller keeps the token's
// document alive while it reads.
#pragma once

#include <optional>

#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

inline constexpr char kEspaceNomsWsTrust200502[] = "http://schemas.xmlsoap.org/ws/2005/02/trust";

class TInterpreteurSecurityToken {
 public:
  // Both may be nil.
  TInterpreteurSecurityToken(IPtr<ICertificat> ACertificatChiffrement, IPtr<ICustomJournal> AJournal);

  // Keeps the document and binds s, s2, t, dsig, o and e for its selections.
  void SetDocument(platform::TDocumentXml& ADocument);

  // The assertion document: a plain one is read once and kept; an encrypted
  // one is decrypted at each call.
  platform::TDocumentXml& GetSaml();

 private:
  IPtr<ICertificat> FCertificatChiffrement;
  IPtr<ICustomJournal> FJournal;
  platform::TDocumentXml* FDocument = nullptr;
  std::optional<platform::TDocumentXml> FSamlNode;
  std::optional<platform::TDocumentXml> FDechiffre;
};

}  // namespace ql
