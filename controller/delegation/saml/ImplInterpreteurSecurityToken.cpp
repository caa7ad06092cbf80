/*
 * Extracts the SAML assertion from a WS-Trust response into a separate document. SetDocument must
 * come first, since it binds the prefixes that the selections in GetSaml rely on. GetSaml then
 * copies a plain assertion into FSamlNode, or decrypts an encrypted one into FDechiffre; the
 * reader owns both documents and hands out references to them.
 */
#include "controller/delegation/saml/ImplInterpreteurSecurityToken.h"

#include <utility>

#include "controller/delegation/cas/CASUtilitaire.h"
#include "controller/delegation/saml/DechiffrementJetonSaml.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/serialisation/formateurs/ExtensionsMsxml.h"
#include "platform/xml/SignatureXml.h"

namespace ql {

TInterpreteurSecurityToken::TInterpreteurSecurityToken(IPtr<ICertificat> ACertificatChiffrement,
                                                       IPtr<ICustomJournal> AJournal)
    : FCertificatChiffrement(std::move(ACertificatChiffrement)), FJournal(std::move(AJournal)) {}

void TInterpreteurSecurityToken::SetDocument(platform::TDocumentXml& ADocument) {
  FDocument = &ADocument;
  // Drops the assertion kept from an earlier token, which GetSaml would otherwise return for the
  // new document.
  FSamlNode.reset();
  const String espaces = DeclarationsSelectionSaml(
      {{u"s", kEspaceNomsSaml11Assertion}, {u"s2", kEspaceNomsSaml2Assertion},
        {u"t", kEspaceNomsWsTrust200502}, {u"dsig", platform::kEspaceNomsSignatureXml},
        {u"o", kEspaceNomsWsSecuriteExt}, {u"e", platform::kEspaceNomsChiffrementXml}});
  TExtensionsMsxml::SetSelectionNamespaces(ADocument, espaces);
}

platform::TDocumentXml& TInterpreteurSecurityToken::GetSaml() {
  if (FSamlNode) return *FSamlNode;
  const auto selectionner = [](const platform::TNoeudXml& ANoeud, const String& AXPath) {
    return AppelerPlateforme([&] { return ANoeud.SelectionnerNoeud(StringVersUtf8(AXPath)); });
  };
  // A reader without a document yields an empty node and so fails like a token of the wrong form.
  // The path becomes "t:RequestSecurityTokenResponse/t:RequestedSecurityToken", taken from the
  // document node.
  const platform::TNoeudXml jeton =
      FDocument == nullptr
          ? platform::TNoeudXml()
          : selectionner(FDocument->Noeud(), Format(u"%0:s:RequestSecurityTokenResponse/%0:s:RequestedSecurityToken", u"t"));
  if (!jeton)
    LeverErreurJetonSaml(FJournal, ChargerChaineRessource(DechiffrementJetonSaml_RS_FormatSamlIncorrect),
                         ChargerChaineRessource(DechiffrementJetonSaml_RS_FormatTokenIncorrect));
  platform::TNoeudXml assertion = selectionner(jeton, Format(u"%0:s:Assertion", u"s"));
  if (!assertion) assertion = selectionner(jeton, Format(u"%0:s:Assertion", u"s2"));
  if (assertion) {
    FSamlNode = DocumentDeElementSaml(assertion);
    return *FSamlNode;
  }
  const platform::TNoeudXml donnees = selectionner(jeton, Format(u"%0:s:EncryptedData", u"e"));
  if (!donnees)
    LeverErreurJetonSaml(FJournal, ChargerChaineRessource(DechiffrementJetonSaml_RS_FormatSamlIncorrect),
                         ChargerChaineRessource(DechiffrementJetonSaml_RS_FormatTokenIncorrect));
  // The path expands to
  // "dsig:KeyInfo/o:SecurityTokenReference/dsig:X509Data/dsig:X509IssuerSerial". Each call
  // replaces FDechiffre, so nodes taken from an earlier result must not be kept across calls.
  FDechiffre = DechiffrerJetonSaml(
      donnees, Format(u"%0:s:KeyInfo/%1:s:SecurityTokenReference/%0:s:X509Data/%0:s:X509IssuerSerial", u"dsig", u"o"),
      FCertificatChiffrement, TChoixCertificatJeton::MachineParDefaut, FJournal);
  return *FDechiffre;
}

}  // namespace ql
