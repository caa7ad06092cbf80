/*
 * Finds the assertion inside a SAML 2.0 Response and hands it out as a separate document.
 * SetDocument must come first, as it stores the response and binds the prefixes that GetSaml
 * selects with. GetSaml then looks for a plain assertion, and failing that decrypts an encrypted
 * one, recording which case applied. The documents handed out belong to the reader, so the
 * references it returns are valid only while it lives.
 */
#include "controller/delegation/saml/InterpreteurSamlProtocol.h"

#include <utility>

#include "controller/delegation/saml/DechiffrementJetonSaml.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/serialisation/formateurs/ExtensionsMsxml.h"
#include "platform/xml/SignatureXml.h"

namespace ql {

namespace {

// Marked noreturn because GetSaml goes on to use the pointer or node it has just tested, with no
// return after the call.
[[noreturn]] void LeverFormatSamlProtocol(const IPtr<ICustomJournal>& AJournal) {
  LeverErreurJetonSaml(AJournal, ChargerChaineRessource(DechiffrementJetonSaml_RS_FormatSamlIncorrect),
                       ChargerChaineRessource(DechiffrementJetonSaml_RS_FormatTokenIncorrect));
}

}  // namespace

TInterpreteurSamlProtocol::TInterpreteurSamlProtocol(IPtr<ICertificat> ACertificatChiffrement,
                                                     IPtr<ICustomJournal> AJournal)
    : FCertificatChiffrement(std::move(ACertificatChiffrement)), FJournal(std::move(AJournal)) {}

void TInterpreteurSamlProtocol::SetDocument(platform::TDocumentXml& ADocument) {
  FDocument = &ADocument;
  // Dropping the kept assertion forces the next GetSaml to read the new response instead of
  // answering with the former one.
  FSamlNode.reset();
  FReponse = {};
  const String espaces = DeclarationsSelectionSaml(
      {{u"s2", kEspaceNomsSaml2Assertion}, {u"sp2", kEspaceNomsSaml2Protocole},
        {u"dsig", platform::kEspaceNomsSignatureXml}, {u"o", kEspaceNomsWsSecuriteExt},
        {u"e", platform::kEspaceNomsChiffrementXml}});
  TExtensionsMsxml::SetSelectionNamespaces(ADocument, espaces);
}

platform::TDocumentXml& TInterpreteurSamlProtocol::GetSaml() {
  if (FSamlNode) return *FSamlNode;
  // Cleared before the checks, so a call that fails does not leave the flag of an earlier
  // decryption.
  FChiffree = false;
  if (FDocument == nullptr) LeverFormatSamlProtocol(FJournal);
  const platform::TNoeudXml reponse =
      AppelerPlateforme([&] { return FDocument->SelectionnerNoeud(StringVersUtf8(Format(u"%0:s:Response", u"sp2"))); });
  if (!reponse) LeverFormatSamlProtocol(FJournal);
  // Stored before the assertion is looked for, so Reponse() gives the element even if the steps
  // below raise.
  FReponse = reponse;
  // Only a direct child of the Response is selected. When a plain and an encrypted assertion are
  // both present, the plain one is used.
  const platform::TNoeudXml assertion =
      AppelerPlateforme([&] { return reponse.SelectionnerNoeud(StringVersUtf8(Format(u"%0:s:Assertion", u"s2"))); });
  if (assertion) {
    FSamlNode = DocumentDeElementSaml(assertion);
    return *FSamlNode;
  }
  const platform::TNoeudXml donnees = AppelerPlateforme([&] {
    return reponse.SelectionnerNoeud(StringVersUtf8(Format(u"%0:s:EncryptedAssertion/%1:s:EncryptedData", u"s2", u"e")));
  });
  if (!donnees) LeverFormatSamlProtocol(FJournal);
  // The path tells the decryption where, under KeyInfo, the issuer and serial number of the
  // certificate are found. Each call overwrites FDechiffre, and so the document that an earlier
  // returned reference designates.
  FDechiffre = DechiffrerJetonSaml(donnees, Format(u"%0:s:KeyInfo/%0:s:X509Data/%0:s:X509IssuerSerial", u"dsig"),
                                   FCertificatChiffrement, TChoixCertificatJeton::DonneSinonMachine, FJournal);
  FChiffree = true;
  return *FDechiffre;
}

}  // namespace ql
