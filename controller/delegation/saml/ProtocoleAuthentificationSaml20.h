// The handler of a SAML 2.0 response posted to the controller (the
// "SAMLResponse" form field): decodes it, reads its assertion
// (TInterpreteurSamlProtocol) and the assertion's identities (TSamlAssertion).
//
// It checks the form only; the SAML login runs the response validator
// (ValidateurReponseSaml.h) before it trusts what is read. A response is a
// bearer credential until it expires, so its text never reaches the journal:
// the lines about a response name its fingerprint (SHA-256 of the decoded
// text) and the assertion's ID, Issuer and validity.
#pragma once

#include <memory>

#include "controller/delegation/cadre/DelegationAuthentification.h"
#include "framework/base/ChaineRessource.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(ProtocoleAuthentificationSaml20_RS_Base64Impossible,
                  u"Impossible de faire un Base64Decode de la réponse SAML")
QL_RESOURCESTRING(ProtocoleAuthentificationSaml20_RS_ExceptionSecurityToken_SS,
                  u"Exception %0:s pendant l'interprétation du SecurityToken \"%1:s\"")
QL_RESOURCESTRING(ProtocoleAuthentificationSaml20_RS_AucuneIdentite_S,
                  u"Aucune information d'identité n'a été trouvé dans l'assertion %0:s")

inline constexpr char16_t kChampReponseSaml[] = u"SAMLResponse";

// The value of the first "SAMLResponse" pair of posted form data
// (name=value pairs joined by "&"), without what follows a further "=";
// empty when there is none.
String ValeurReponseSamlPostee(StringView AData);

// The decoded response of posted form data ("+" as a space, percent-decoding,
// then base64); false when the base64 does not decode.
[[nodiscard]] bool DecoderReponseSamlPostee(StringView AData, std::string& AReponse);

// How a response is named in the journal: "empreinte <hex>" of the decoded
// text.
String EmpreinteReponseSaml(std::string_view AReponse);
// How an assertion is named in the journal: its ID, Issuer, NotBefore and
// NotOnOrAfter (SAML 2.0; the SAML 1.1 AssertionID and Issuer attribute).
String DescriptionAssertionSaml(const platform::TDocumentXml& AAssertion);

class TProtocoleAuthentificationSaml20 : public TProtocoleAuthentification {
  QL_CLASSE(TProtocoleAuthentificationSaml20, TProtocoleAuthentification)

 public:
  [[nodiscard]] bool PeutTraiterLaRequete(StringView AData) override;
  [[nodiscard]] std::unique_ptr<TResultatAuthentification> Authentifier(StringView AData,
                                                                      const IPtr<ICustomJournal>& AJournal) override;
};

}  // namespace ql
