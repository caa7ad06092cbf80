/*
 * Extracts a WS-Federation provider's sign-in address, signing certificates and claim types from a
 * local metadata file. The path is that of the SAML reader, whose loading, certificate and sorting
 * helpers it calls: load, bind the prefixes, select one role descriptor, then read below it. An
 * Exception in the reading changes the status and keeps the fields already filled.
 */
#include "controller/delegation/saml/InterpreteurMetadataWsFed.h"

#include <string>

#include "controller/delegation/saml/DechiffrementJetonSaml.h"
#include "controller/delegation/saml/InterpreteurMetadataSaml.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/serialisation/formateurs/ExtensionsMsxml.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/xml/SignatureXml.h"

namespace ql {

TInterpreteurMetadataWsFed::TResultatInterpretation TInterpreteurMetadataWsFed::Interpreter(StringView ANomFichier,
                                                                                           StringView AUrlMetadata) {
  TResultatInterpretation resultat;
  // Nothing configured leaves scs_Inconnu; an address without a usable file gives scs_Erreur
  // further down.
  if (ANomFichier.empty() && AUrlMetadata.empty()) return resultat;
  platform::TDocumentXml document;
  const String espaces = DeclarationsSelectionSaml(
      {{u"m", kEspaceNomsSaml2Metadata}, {u"xsi", kEspaceNomsInstanceSchema},
        {u"fed", kEspaceNomsFederation200706}, {u"dsig", platform::kEspaceNomsSignatureXml},
        {u"a", kEspaceNomsAdressage200508}, {u"auth", kEspaceNomsAutorisation200706}});
  if (ANomFichier.empty() || !platform::EstFichierOrdinaire(StringVersUtf8(ANomFichier))) {
    resultat.ServeurWsFedContacte = scs_Erreur;
    return resultat;
  }
  try {
    if (!ChargerFichierMetadata(ANomFichier, document))
      throw Exception(ChargerChaineRessource(InterpreteurMetadataSaml_RS_ErreurLecture));
    TExtensionsMsxml::SetSelectionNamespaces(document, espaces);
    const platform::TNoeudXml role = AppelerPlateforme([&] {
      // Expands to m:EntityDescriptor/m:RoleDescriptor[@xsi:type="fed:SecurityTokenServiceType"].
      // The prefixes of the element and attribute names are resolved through the bindings, but the
      // quoted value is compared as plain text.
      return document.SelectionnerNoeud(StringVersUtf8(
          Format(u"%0:s:EntityDescriptor/%0:s:RoleDescriptor[@%1:s:type=\"%2:s:SecurityTokenServiceType\"]", u"m",
                 u"xsi", u"fed")));
    });
    if (role) {
      const platform::TNoeudXml url = AppelerPlateforme([&] {
        return role.SelectionnerNoeud("fed:PassiveRequestorEndpoint/a:EndpointReference/a:Address/text()");
      });
      // Without an address UrlLogin stays empty, and the certificates and claims are still read.
      if (url) resultat.UrlLogin = Utf8VersString(url.Valeur());
      LireCertificatsMetadata(role,
                              "m:KeyDescriptor[@use=\"signing\"]/dsig:KeyInfo/dsig:X509Data/dsig:X509Certificate/text()",
                              resultat.CertificatsSignature);
      for (const platform::TNoeudXml& type :
           AppelerPlateforme([&] { return role.SelectionnerNoeuds("fed:ClaimTypesOffered/auth:ClaimType"); })) {
        // Stops at 1024 claims without an error; those already read are kept and sorted.
        if (resultat.Claims.size() >= kClaimsMaxMetadata) break;
        const platform::TNoeudXml description =
            AppelerPlateforme([&] { return type.SelectionnerNoeud("auth:Description/text()"); });
        // A claim type without a description is kept with an empty one, which the sort places
        // first.
        resultat.Claims.push_back({Utf8VersString(type.Attribut("Uri")),
                                   description ? Utf8VersString(description.Valeur()) : String()});
      }
      TrierClaimsMetadata(resultat.Claims);
    }
    // Set last, so that a failure in any step above cannot leave this status. It is also reached
    // when no role matched.
    resultat.ServeurWsFedContacte = scs_Contacte;
  } catch (const Exception&) {
    resultat.ServeurWsFedContacte = scs_Erreur;
  }
  return resultat;
}

}  // namespace ql
