// The signature check of a SAML token (a response, or the assertion a
// WS-Federation token carries) before its content is read: the document
// element must carry its own enveloped signature by one of the expected
// signing certificates (security/delegation/SignatureXml.h).
//
// Readers of the token read it from ElementSigne() alone, the element the
// verified signature covers, never by searching the whole document, where
// unsigned content may have been added beside the signed element.
#pragma once

#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/Interface.h"
#include "framework/traces/I_Journal.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(InterpreteurSamlAssertion_RS_SignatureIncorrecte, u"La signature du jeton SAML n'est pas correcte")
QL_RESOURCESTRING(InterpreteurSamlAssertion_RS_SignatureNeCorrespondPas, u"La signature ne correspond pas")

// The prefix of the signature namespace in the token's XPath selections.
inline constexpr char16_t kPrefixeSignatureSaml[] = u"dsig";

class TInterpreteurSamlAssertion {
 public:
  TInterpreteurSamlAssertion(std::vector<IPtr<ICertificat>> ACertificatsSignature, IPtr<ICustomJournal> AJournal);

  // Keeps the token (loaded with white space preserved), declares the
  // "dsig" prefix for its selections and checks the signature of its
  // document element. Raises "La signature ne correspond pas" when the
  // check answers false; the check's own exceptions pass unchanged.
  void SetSaml(platform::TDocumentXml& ASaml);

  // The element the verified signature covers; absent until SetSaml succeeds.
  platform::TNoeudXml ElementSigne() const { return FElementSigne; }

 private:
  IPtr<ICustomJournal> FJournal;
  platform::TDocumentXml* FSaml = nullptr;
  std::vector<IPtr<ICertificat>> FCertificatsSignature;
  platform::TNoeudXml FElementSigne;
};

}  // namespace ql
