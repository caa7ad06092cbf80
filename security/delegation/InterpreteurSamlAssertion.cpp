/*
 * Gates the reading of a SAML token on its signature: SetSaml hands the document element to a
 * TSignatureXml built with the expected certificates, and publishes that element only once
 * Verifier has answered true. The journal and the certificates are fixed at construction and serve
 * each token given.
 */
#include "security/delegation/InterpreteurSamlAssertion.h"

#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/serialisation/formateurs/ExtensionsMsxml.h"
#include "platform/xml/SignatureXml.h"
#include "security/delegation/SignatureXml.h"

namespace ql {

TInterpreteurSamlAssertion::TInterpreteurSamlAssertion(std::vector<IPtr<ICertificat>> ACertificatsSignature,
                                                       IPtr<ICustomJournal> AJournal)
    : FJournal(std::move(AJournal)), FCertificatsSignature(std::move(ACertificatsSignature)) {}

void TInterpreteurSamlAssertion::SetSaml(platform::TDocumentXml& ASaml) {
  // Cleared first, so that a check that fails or raises cannot leave the element of an earlier
  // token readable.
  FElementSigne = {};
  FSaml = &ASaml;
  TExtensionsMsxml::SetSelectionNamespaces(
      ASaml, Format(u"xmlns:%0:s=\"%1:s\"", kPrefixeSignatureSaml, Utf8VersString(platform::kEspaceNomsSignatureXml)));
  const platform::TNoeudXml racine = ASaml.ElementRacine();
  TSignatureXml signature(racine, FJournal, FCertificatsSignature);
  if (!signature.Verifier()) {
    if (FJournal) FJournal->Ecrire(ChargerChaineRessource(InterpreteurSamlAssertion_RS_SignatureIncorrecte));
    throw Exception(ChargerChaineRessource(InterpreteurSamlAssertion_RS_SignatureNeCorrespondPas));
  }
  FElementSigne = racine;
}

}  // namespace ql
