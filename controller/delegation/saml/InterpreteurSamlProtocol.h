// The reader of a SAML 2.0 Response posted by an identity provider: gives
// back the assertion it carries as a document of its own, the plain
// Assertion or the EncryptedAssertion decrypted with a certificate's private
// key (controller/delegation/saml/DechiffrementJetonSaml.h).
//
// It reads the form only: the status, conditions, audience, times and
// signatures are the response validator's (ValidateurReponseSaml.h).
// One reader serves one response on one thread; the caller keeps the
// response document alive while it reads.
#pragma once

#include <optional>

#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

class TInterpreteurSamlProtocol {
 public:
  // Both may be nil: without a certificate, the machine's "MY" store is
  // searched for the one the encrypted key names.
  TInterpreteurSamlProtocol(IPtr<ICertificat> ACertificatChiffrement, IPtr<ICustomJournal> AJournal);

  // Keeps the document and binds the prefixes s2, sp2, dsig, o and e for
  // its selections.
  void SetDocument(platform::TDocumentXml& ADocument);

  // The assertion document: the plain one is read once and kept; an
  // encrypted one is decrypted at each call. Raises with the messages of
  // DechiffrementJetonSaml.h.
  platform::TDocumentXml& GetSaml();

  // The Response element read (absent before GetSaml found it).
  platform::TNoeudXml Reponse() const { return FReponse; }
  // Whether the last GetSaml decrypted its assertion.
  bool AssertionChiffree() const { return FChiffree; }

 private:
  IPtr<ICertificat> FCertificatChiffrement;
  IPtr<ICustomJournal> FJournal;
  platform::TDocumentXml* FDocument = nullptr;
  std::optional<platform::TDocumentXml> FSamlNode;
  std::optional<platform::TDocumentXml> FDechiffre;
  platform::TNoeudXml FReponse;
  bool FChiffree = false;
};

}  // namespace ql
