// The handler that serves the service description (WSDL document) of one
// SOAP service: the service's template with its placeholders filled, as XML
// for SOAP tool chains, or as an XHTML documentation page made by the
// program's stylesheet WSDL_VIEWER when the request asks "documentation=true".
//
// The template's "_NomService_", "_EspaceDeNoms_" and "_PrefixeActionSoap_"
// are filled once, when the handler is made; "_UrlPublique_" at each
// request, on a copy, with the public URL of the publication root as the
// request reached it. The Host header is used only when it is a well-formed
// host (a name, an IPv4 address or a bracketed IPv6 address, with an
// optional port); otherwise the connection's local address and port are.
// The URL is escaped for XML where it is written. The handler is public: a
// service description is read before any session exists. The descriptions
// composed for the last few requests are kept with what their URL was made
// of (scheme, Host header, local address and port, root) and sent as they
// are, without a copy and without composing the URL again, to the requests
// that come with the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Flux.h"
#include "platform/reseau/ApiServeurHttp.h"
#include "web/http/TraitementRequeteHttp.h"

namespace ql {

QL_RESOURCESTRING(TraitementRequeteWsdl_RS_DocumentWsdlInvalide, u"Document WSDL invalide.")

// The program resource holding the documentation page's XSLT 1.0 stylesheet.
inline constexpr char16_t kRessourceVisionneurWsdl[] = u"WSDL_VIEWER";
// A service's template is the program resource of this prefix followed by
// the service's name (found without regard to case).
inline constexpr char16_t kPrefixeRessourceWsdl[] = u"Wsdl";
// The placeholders of the templates.
inline constexpr char16_t kMarqueNomServiceWsdl[] = u"_NomService_";
inline constexpr char16_t kMarqueEspaceDeNomsWsdl[] = u"_EspaceDeNoms_";
inline constexpr char16_t kMarquePrefixeActionSoapWsdl[] = u"_PrefixeActionSoap_";
inline constexpr char16_t kMarqueUrlPubliqueWsdl[] = u"_UrlPublique_";

// The descriptions a handler keeps composed, one per public URL's makings.
inline constexpr std::size_t kNombreDescriptionsWsdlGardees = 4;

class TTraitementRequeteWsdl : public TTraitementRequeteHttpAvecReponsePrechargee {
 public:
  // From the template's text: every occurrence (case-sensitive) of the
  // three fixed placeholders replaced, in that order, by the arguments.
  // Raises Exception "Document WSDL invalide." when the result is not a
  // document the XML DOM reads (a DOCTYPE or entity among others).
  TTraitementRequeteWsdl(StringView AWsdl, StringView ANomService, StringView AEspaceDeNoms,
                         StringView APrefixeActionSoap);
  // The same from a stream read whole (a byte-order mark gives the
  // encoding, else UTF-8). The caller keeps the stream.
  TTraitementRequeteWsdl(TStream& AFluxWsdl, StringView ANomService, StringView AEspaceDeNoms,
                         StringView APrefixeActionSoap);
  // From the program resource "Wsdl" + ANomService. Raises EResNotFound for
  // a service the program holds no template for.
  [[nodiscard]] static std::unique_ptr<TTraitementRequeteWsdl> DepuisRessource(StringView ANomService,
                                                                                StringView AEspaceDeNoms,
                                                                                StringView APrefixeActionSoap);

  // Answers a GET: the description with the request's public URL, as
  // "application/xml" (its UTF-8 bytes alone, no response text); the documentation page as "application/xhtml+xml"
  // when the parameter "documentation" is exactly "true"; charset UTF-8.
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override;
  // The description and its documentation page are made of the request's
  // URL, Host and addresses alone.
  [[nodiscard]] bool ReponseSelonRequeteSeule() const override { return true; }

  // The public URL of the publication root for this request: "https" or
  // "http", "://", the Host header when well-formed (else the local
  // address, bracketed for IPv6, ":" and the local port), then the root
  // without its final "/"; the scheme's default port left out. Raises when
  // the URL cannot be composed (no host at all).
  [[nodiscard]] static String UrlPublique(const TEchangeConnexionHttp& AEchange);
  // Whether AHote, a Host header's value, is a host name (labels of ASCII
  // letters, digits and inner single hyphens, up to 63 characters each, 253
  // in all), an IPv4 address or a bracketed IPv6 address, followed or not
  // by ":" and a port from 1 to 65535. A doubled hyphen is refused too: the
  // URL is also written inside XML comments, where "--" may not appear.
  [[nodiscard]] static bool EstHoteValide(StringView AHote);
  // The documentation page of a WSDL text: the stylesheet WSDL_VIEWER
  // applied to it (document() allowed, in memory only), the first
  // content="text/html" written content="text/html; charset=UTF-8". Raises
  // Exception when the text is no XML document the DOM reads or the
  // transformation fails.
  [[nodiscard]] static String TransformerEnDocumentation(const String& AWsdl);

 private:
  // The description for AEchange's public URL: the one kept for the same
  // scheme, Host header, local address and port and root (all UrlPublique
  // reads), without composing the URL again; else composed and kept in
  // place of the oldest.
  std::shared_ptr<const platform::TCorpsPrepareHttp> DescriptionPour(const TEchangeConnexionHttp& AEchange);
  // The bytes of the description for the public URL AUrlUtf8 (escaped for
  // XML).
  std::shared_ptr<const platform::TCorpsPrepareHttp> ComposerDescription(const std::string& AUrlUtf8) const;

  // The prepared text cut at each "_UrlPublique_", in UTF-8: a request's
  // body is them joined by its URL.
  std::vector<std::string> FMorceauxUtf8;
  // The descriptions composed for the last URLs asked, a few at most: the
  // Host header is the client's, so no more are kept however many it names.
  struct TDescriptionComposee {
    bool Https = false;
    String Hote;
    String AdresseLocale;
    String PortLocal;
    String Racine;
    std::shared_ptr<const platform::TCorpsPrepareHttp> Octets;
  };
  std::vector<TDescriptionComposee> FDescriptions;
  std::size_t FProchaineRemplacee = 0;
};

// Links the handler to the GET of ANomService + ".wsdl" below the
// publication root (a name linked already keeps its first handler).
void AjouterLienWsdl(TAiguilleurHttp& AAiguilleur, StringView ANomService,
                     std::unique_ptr<TTraitementRequeteWsdl> ATraitement);

}  // namespace ql
