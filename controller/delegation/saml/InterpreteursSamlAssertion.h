// The readers of an assertion document, the choice of the reader by the
// assertion's version, and the SAML 2.0 response handler's reading.
//
// TInterpreteurSaml1Assertion: attribute names are given as the namespace,
// "/", then the name; the identity key is the namespace (ended by one "/")
// followed by the name. TInterpreteurSaml2Assertion: the NameID first, under
// "NameId", then each attribute's first value by its Name. A name met twice
// keeps its first value. Names from the caller reach the queries as XPath
// variables, never pasted in.
//
// The readers search the whole document they are given: the response
// validator gives them a document holding only the element its signature
// check verified (ValidateurReponseSaml.h). TSamlAssertion checks nothing.
#pragma once

#include <memory>

#include "controller/delegation/saml/I_InterpreteurSamlAssertion.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(InterpreteursSamlAssertion_RS_VersionInconnue, u"L'assertion SAML est dans une version inconnue")

// The identity key of the SAML 2.0 subject.
inline constexpr char16_t kCleIdentiteNameIdSaml[] = u"NameId";

// Each reader holds a reference to its document, which must outlive it.
class TInterpreteurSaml1Assertion : public TImplemente<TObjetInterfacable, IInterpreteurSamlAssertion> {
 public:
  explicit TInterpreteurSaml1Assertion(platform::TDocumentXml& ADocument);
  String GetValeurAttribut(StringView ANom) override;
  std::vector<String> GetValeursAttribut(StringView ANom) override;
  std::unique_ptr<TResultatAuthentification> GetResultat() override;

 private:
  platform::TDocumentXml& FDocument;
};

class TInterpreteurSaml2Assertion : public TImplemente<TObjetInterfacable, IInterpreteurSamlAssertion> {
 public:
  explicit TInterpreteurSaml2Assertion(platform::TDocumentXml& ADocument);
  String GetValeurAttribut(StringView ANom) override;
  std::vector<String> GetValeursAttribut(StringView ANom) override;
  std::unique_ptr<TResultatAuthentification> GetResultat() override;

 private:
  platform::TDocumentXml& FDocument;
};

class TFabriqueInterpreteurSamlAssertion {
 public:
  // A SAML 1.1 reader when the document holds a SAML 1.1 Assertion, else a
  // SAML 2.0 one when it holds a SAML 2.0 Assertion; raises
  // "L'assertion SAML est dans une version inconnue" otherwise.
  static IPtr<IInterpreteurSamlAssertion> GetInterpreteur(platform::TDocumentXml& ASamlAssertion);
};

class TSamlAssertion {
 public:
  // The factory's reader's result. No signature, condition or time is checked.
  static std::unique_ptr<TResultatAuthentification> Verifier(platform::TDocumentXml& AAssertionSaml);
};

}  // namespace ql
