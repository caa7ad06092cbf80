/*
 * Reads the local metadata file in stages: the bytes are loaded under a size bound, the namespace
 * prefixes are bound, a role descriptor that supports SAML 2.0 is chosen, then its address,
 * certificates and attributes are copied into the result. The helpers for loading, certificates
 * and sorting are free functions because the WS-Federation reader calls them too. An Exception
 * raised inside Interpreter's try block ends in the result's status, beside whatever fields were
 * already filled.
 */
#include "controller/delegation/saml/InterpreteurMetadataSaml.h"

#include <algorithm>
#include <string>

#include "controller/delegation/saml/DechiffrementJetonSaml.h"
#include "framework/base/Base64.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/serialisation/formateurs/ExtensionsMsxml.h"
#include "platform/fichiers/Descripteur.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/xml/SignatureXml.h"

namespace ql {

namespace {

constexpr char kProtocoleSaml2Metadata[] = "urn:oasis:names:tc:SAML:2.0:protocol";
constexpr char kBindingRedirectMetadata[] = "urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect";

}  // namespace

bool ChargerFichierMetadata(StringView ANomFichier, platform::TDocumentXml& ADocument) {
  const std::string chemin = StringVersUtf8(ANomFichier);
  std::string contenu;
  try {
    platform::TFichier fichier(platform::OuvrirFichierOrdinaireLecture(chemin), chemin);
    const int64_t taille = fichier.Taille();
    // A file of exactly 8,388,608 bytes passes and one byte more is refused, before any buffer is
    // allocated for it.
    if (taille < 0 || static_cast<uint64_t>(taille) > kTailleMaxFichierMetadata) return false;
    contenu.resize(static_cast<size_t>(taille));
    // Lire may return fewer bytes than were asked for; cutting the buffer to its count keeps
    // trailing zero bytes away from the parser.
    contenu.resize(static_cast<size_t>(fichier.Lire(contenu.data(), taille)));
  } catch (const platform::ErreurPlateforme&) {
    return false;
  }
  return ADocument.ChargerOctets(contenu.data(), contenu.size());
}

void LireCertificatsMetadata(const platform::TNoeudXml& ADescripteur, const std::string& AXPath,
                             std::vector<IPtr<ICertificat>>& ACertificats) {
  for (const platform::TNoeudXml& texte : AppelerPlateforme([&] { return ADescripteur.SelectionnerNoeuds(AXPath); })) {
    // The bound is on the vector itself, so certificates the caller had already put there count
    // too. A 17th is left out without an error.
    if (ACertificats.size() >= kCertificatsMaxMetadata) break;
    // A text that fails to convert raises here, and the certificates before it stay in the
    // caller's vector.
    ACertificats.push_back(CertificatDepuisOctets(Base64EnOctets(Utf8VersString(texte.Valeur()))));
  }
}

void TrierClaimsMetadata(std::vector<TypeClaim>& AClaims) {
  // The stable sort keeps entries with equal descriptions, such as several empty ones, in the
  // order of the file; empty descriptions come first.
  std::stable_sort(AClaims.begin(), AClaims.end(),
                   [](const TypeClaim& A, const TypeClaim& B) { return A.Description < B.Description; });
}

TInterpreteurMetadataSaml::TResultatInterpretation TInterpreteurMetadataSaml::Interpreter(StringView ANomFichier,
                                                                                         StringView AUrlMetadata) {
  TResultatInterpretation resultat;
  // With neither a file nor an address the status stays scs_Inconnu, which tells "nothing
  // configured" apart from a failed read.
  if (ANomFichier.empty() && AUrlMetadata.empty()) return resultat;
  if (ANomFichier.empty() || !platform::EstFichierOrdinaire(StringVersUtf8(ANomFichier))) {
    resultat.ServeurWsFedContacte = scs_Erreur;
    return resultat;
  }
  try {
    platform::TDocumentXml document;
    // The false result becomes an Exception so that a file that does not load ends in the same
    // catch as a failed selection.
    if (!ChargerFichierMetadata(ANomFichier, document))
      throw Exception(ChargerChaineRessource(InterpreteurMetadataSaml_RS_ErreurLecture));
    // Must come before the selections: these are the prefixes the queries use, whatever prefixes
    // the file itself declares.
    TExtensionsMsxml::SetSelectionNamespaces(
        document, DeclarationsSelectionSaml({{u"m", kEspaceNomsSaml2Metadata},
                                             {u"dsig", platform::kEspaceNomsSignatureXml},
                                             {u"s2", kEspaceNomsSaml2Assertion}}));
    platform::TNoeudXml descripteur;
    size_t lus = 0;
    for (const platform::TNoeudXml& candidat :
         AppelerPlateforme([&] { return document.SelectionnerNoeuds("m:EntityDescriptor/m:IDPSSODescriptor"); })) {
      // The counter is raised before the test, so 64 descriptors are examined and the 65th ends
      // the search.
      if (++lus > kEntitesMaxMetadata) break;
      // The attribute is a list of protocol URIs separated by spaces, hence a substring search
      // rather than an equality. The first descriptor that matches wins.
      if (candidat.Attribut("protocolSupportEnumeration").find(kProtocoleSaml2Metadata) != std::string::npos) {
        descripteur = candidat;
        break;
      }
    }
    if (descripteur) {
      // The entityID sits on the EntityDescriptor, which the selection path guarantees is the
      // parent of the descriptor.
      resultat.EntityID = Utf8VersString(descripteur.Parent().Attribut("entityID"));
      const platform::TNoeudXml url = AppelerPlateforme([&] {
        return descripteur.SelectionnerNoeud("m:SingleSignOnService[@Binding=$binding]/@Location",
                                             {{"binding", kBindingRedirectMetadata}});
      });
      if (url) resultat.UrlLogin = Utf8VersString(url.Valeur());
      LireCertificatsMetadata(descripteur,
                              "m:KeyDescriptor[@use=\"signing\"]/dsig:KeyInfo/dsig:X509Data/dsig:X509Certificate/text()",
                              resultat.CertificatsSignature);
      for (const platform::TNoeudXml& attribut :
           AppelerPlateforme([&] { return descripteur.SelectionnerNoeuds("s2:Attribute"); })) {
        // Tested on the claims kept, so attributes skipped for want of a Name do not use up the
        // bound.
        if (resultat.Claims.size() >= kClaimsMaxMetadata) break;
        if (!attribut.AAttribut("Name")) continue;
        resultat.Claims.push_back(
            {Utf8VersString(attribut.Attribut("Name")), Utf8VersString(attribut.Attribut("FriendlyName"))});
      }
      TrierClaimsMetadata(resultat.Claims);
    }
    // Reached even when no descriptor matched: the status then says that the file was read, while
    // the other fields stay empty.
    resultat.ServeurWsFedContacte = scs_Contacte;
  } catch (const Exception&) {
    // If a certificate is bad, for example, EntityID and UrlLogin are already set but Claims is
    // still empty, since the attributes are read after the certificates.
    resultat.ServeurWsFedContacte = scs_Erreur;
  }
  return resultat;
}

}  // namespace ql
