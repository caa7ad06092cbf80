/*
 * Serves a service description in which only the public URL changes from one request to another.
 * Construction fills the fixed markers, checks that the text loads as XML and cuts it at each URL
 * marker into UTF-8 pieces. ComposerReponse joins those pieces around the request's URL, or passes
 * the marked text through an XSLT stylesheet to make a documentation page. The URL takes its host
 * from the Host header if EstHoteValide accepts it, else from the local address. Joined
 * descriptions are kept in a small table that requests share and modify, so they must be composed
 * one at a time.
 */
#include "web/http/soap/TraitementRequeteWsdl.h"

#include <algorithm>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/reseau/AdresseIp.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlTransformation.h"

namespace ql {

namespace {

// What stands for the public URL while a template is checked at creation.
constexpr char16_t kUrlPubliqueVerificationWsdl[] = u"http://localhost";

// Plain ranges instead of locale-dependent functions: accented letters and other scripts' digits
// are refused.
bool EstChiffreAsciiWsdl(char16_t C) { return C >= u'0' && C <= u'9'; }
bool EstLettreOuChiffreAsciiWsdl(char16_t C) {
  return EstChiffreAsciiWsdl(C) || (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z');
}

// 1 to 65535 in at most five decimal digits; 0 when it is not.
uint16_t PortHoteWsdl(StringView APort) {
  // Five digits at most keep the sum at 99999 or less, so it cannot overflow before the range
  // test. 00080 gives 80; 65536, an empty text and 0 itself all give 0.
  if (APort.empty() || APort.size() > 5) return 0;
  uint32_t valeur = 0;
  for (const char16_t c : APort) {
    if (!EstChiffreAsciiWsdl(c)) return 0;
    valeur = valeur * 10 + static_cast<uint32_t>(c - u'0');
  }
  return valeur <= 65535 ? static_cast<uint16_t>(valeur) : 0;
}

// A DNS name (which covers a dotted IPv4 address): labels of letters,
// digits and single inner hyphens.
bool EstNomHoteWsdl(StringView ANom) {
  if (ANom.empty() || ANom.size() > 253) return false;
  size_t debut = 0;
  // The bound is inclusive so that a final dot is seen: in "a.b." the last turn starts at 4, finds
  // an empty label and refuses the name. For "a.b" the start moves to 4, past the size of 3, and
  // the loop ends.
  while (debut <= ANom.size()) {
    const size_t fin = std::min(ANom.find(u'.', debut), ANom.size());
    const StringView etiquette = ANom.substr(debut, fin - debut);
    // 63 characters per label, like 253 for the whole name, is the DNS limit. The empty test must
    // come first, since front() and back() need a character.
    if (etiquette.empty() || etiquette.size() > 63 || etiquette.front() == u'-' || etiquette.back() == u'-' ||
        etiquette.find(u"--") != StringView::npos)
      return false;
    for (const char16_t c : etiquette)
      if (!EstLettreOuChiffreAsciiWsdl(c) && c != u'-') return false;
    debut = fin + 1;
  }
  return true;
}

// The host and the port (0 when none) of a Host header that EstHoteValide
// accepts.
std::pair<String, uint16_t> DecouperHoteWsdl(StringView AHote) {
  // "[::1]:8080" is cut at 5, just after the bracket, giving "[::1]" and 8080; "srv" has no colon,
  // so find returns npos and the whole text is the host. An opening bracket without its closing
  // one would wrap to 0, hence the need for a validated header.
  const size_t finHote = AHote.starts_with(u'[') ? AHote.find(u']') + 1 : AHote.find(u':');
  if (finHote >= AHote.size()) return {String(AHote), 0};
  return {String(AHote.substr(0, finHote)), PortHoteWsdl(AHote.substr(finHote + 1))};
}

String LireTexteWsdl(TStream& AFlux) {
  String texte;
  LireTexteFlux(AFlux, texte, TEncoding::UTF8());
  return texte;
}

}  // namespace

TTraitementRequeteWsdl::TTraitementRequeteWsdl(StringView AWsdl, StringView ANomService, StringView AEspaceDeNoms,
                                               StringView APrefixeActionSoap) {
  SetPublic(true);
  // The values go in as they are, without escaping: a service name holding a bare "<" makes the
  // check below refuse the description. The URL marker is left in place, as its value depends on
  // the request.
  String wsdl = RemplacerTout(AWsdl, kMarqueNomServiceWsdl, ANomService);
  wsdl = RemplacerTout(wsdl, kMarqueEspaceDeNomsWsdl, AEspaceDeNoms);
  wsdl = RemplacerTout(wsdl, kMarquePrefixeActionSoapWsdl, APrefixeActionSoap);
  // Refused now rather than served: what the DOM does not read (a DOCTYPE,
  // an entity, text that is no XML).
  platform::TDocumentXml verification;
  // The replacement is made on a temporary copy, so the text cut up below still has its URL
  // markers.
  if (!verification.ChargerTexte(StringVersUtf8(RemplacerTout(wsdl, kMarqueUrlPubliqueWsdl,
                                                              kUrlPubliqueVerificationWsdl))))
    throw Exception(ChargerChaineRessource(TraitementRequeteWsdl_RS_DocumentWsdlInvalide));
  const StringView marque = kMarqueUrlPubliqueWsdl;
  // N markers give N + 1 pieces, empty ones included: a text ending with a marker yields a last
  // empty piece. The piece is added before the exit test, so there is at least one, which
  // ComposerDescription relies on when it subtracts 1.
  for (size_t debut = 0;;) {
    const size_t trouve = StringView(wsdl).find(marque, debut);
    FMorceauxUtf8.push_back(StringVersUtf8(StringView(wsdl).substr(debut, trouve - debut)));
    if (trouve == StringView::npos) break;
    debut = trouve + marque.size();
  }
  // Keeps the marked text for the documentation page. Moved last, because the loop above still
  // reads it.
  FReponse = std::move(wsdl);
}

// The text read from the stream is a temporary that lives until the delegated constructor returns,
// long enough for the view that constructor receives.
TTraitementRequeteWsdl::TTraitementRequeteWsdl(TStream& AFluxWsdl, StringView ANomService, StringView AEspaceDeNoms,
                                               StringView APrefixeActionSoap)
    : TTraitementRequeteWsdl(LireTexteWsdl(AFluxWsdl), ANomService, AEspaceDeNoms, APrefixeActionSoap) {}

std::unique_ptr<TTraitementRequeteWsdl> TTraitementRequeteWsdl::DepuisRessource(StringView ANomService,
                                                                                 StringView AEspaceDeNoms,
                                                                                 StringView APrefixeActionSoap) {
  // The resource name is the fixed prefix followed by the service name, so both must agree with
  // how the resource was named.
  const std::span<const uint8_t> octets = RessourceProgramme(String(kPrefixeRessourceWsdl) + String(ANomService));
  TFluxLectureOctets flux(octets.data(), static_cast<int64_t>(octets.size()));
  return std::make_unique<TTraitementRequeteWsdl>(flux, ANomService, AEspaceDeNoms, APrefixeActionSoap);
}

void TTraitementRequeteWsdl::ComposerReponse(TEchangeConnexionHttp& AEchange) {
  // The request's URL never stays in the prepared text: each answer is
  // composed apart.
  if (AEchange.GetValeurParametre(u"documentation") == u"true") {
    // The URL lands inside XML, so its special characters must become entities: a root holding
    // "a&b" would otherwise make the text unreadable. This page is transformed again at each
    // request.
    const String url = EncoderEntitesHtml(UrlPublique(AEchange), true);
    AEchange.SetReponse(TransformerEnDocumentation(RemplacerTout(FReponse, kMarqueUrlPubliqueWsdl, url)));
    AEchange.SetTypeContenu(u"application/xhtml+xml");
  } else {
    AEchange.SetFluxReponsePartage(DescriptionPour(AEchange));
    AEchange.SetTypeContenu(u"application/xml");
  }
  AEchange.SetCharset(u"UTF-8");
}

std::shared_ptr<const platform::TCorpsPrepareHttp> TTraitementRequeteWsdl::DescriptionPour(
    const TEchangeConnexionHttp& AEchange) {
  // The key is made of the five values UrlPublique reads. If that method comes to depend on
  // something else, it must be compared here too, or a request could receive another one's URL.
  // Host is compared as received, so "Srv" and "srv" take two entries.
  const bool https = AEchange.EstHttps();
  const String hote = AEchange.GetEnteteRequete(kEnteteHttpHost);
  for (const TDescriptionComposee& description : FDescriptions) {
    if (description.Https == https && description.Hote == hote &&
        description.AdresseLocale == AEchange.GetAdresseLocale() && description.PortLocal == AEchange.GetPortLocal() &&
        description.Racine == AEchange.GetRacine())
      return description.Octets;
  }
  // An answer being sent keeps its own reference: replacing its entry
  // frees nothing it still reads.
  TDescriptionComposee composee{https,
                                hote,
                                AEchange.GetAdresseLocale(),
                                AEchange.GetPortLocal(),
                                AEchange.GetRacine(),
                                ComposerDescription(StringVersUtf8(EncoderEntitesHtml(UrlPublique(AEchange), true)))};
  // The table grows to its limit, then entries are replaced in turn, however recently they were
  // used. Its size thus stays bounded whatever Host values arrive.
  if (FDescriptions.size() < kNombreDescriptionsWsdlGardees) {
    FDescriptions.push_back(std::move(composee));
    return FDescriptions.back().Octets;
  }
  TDescriptionComposee& remplacee = FDescriptions[FProchaineRemplacee];
  FProchaineRemplacee = (FProchaineRemplacee + 1) % kNombreDescriptionsWsdlGardees;
  remplacee = std::move(composee);
  return remplacee.Octets;
}

std::shared_ptr<const platform::TCorpsPrepareHttp> TTraitementRequeteWsdl::ComposerDescription(
    const std::string& AUrlUtf8) const {
  // The bytes sent, written at once from the pieces prepared in UTF-8: the
  // text is never coded again.
  const size_t nombreUrls = FMorceauxUtf8.size() - 1;
  // The exact final size: pieces of 100, 50 and 20 bytes with a URL of 30 give 2 x 30 + 170 = 230,
  // so the buffer is allocated once.
  size_t taille = AUrlUtf8.size() * nombreUrls;
  for (const std::string& morceau : FMorceauxUtf8) taille += morceau.size();
  // Reserved, not sized: the answer's bytes are not zeroed before the
  // pieces cover them.
  std::vector<uint8_t> octets;
  octets.reserve(taille);
  const auto copier = [&octets](const std::string& AMorceau) {
    octets.insert(octets.end(), AMorceau.begin(), AMorceau.end());
  };
  for (size_t i = 0; i < FMorceauxUtf8.size(); ++i) {
    // The URL goes before each piece but the first, exactly where the markers were.
    if (i > 0) copier(AUrlUtf8);
    copier(FMorceauxUtf8[i]);
  }
  return std::make_shared<const platform::TCorpsPrepareHttp>(std::move(octets));
}

// Decides whether the client's Host header may appear in the published URL. Accepted forms are a
// name or a bracketed IPv6 address, each with an optional port.
bool TTraitementRequeteWsdl::EstHoteValide(StringView AHote) {
  StringView hote = AHote;
  StringView port;
  bool avecPort = false;
  if (hote.starts_with(u'[')) {
    const size_t fermeture = hote.find(u']');
    if (fermeture == StringView::npos) return false;
    const StringView reste = hote.substr(fermeture + 1);
    // After the bracket comes either nothing or a colon and a port. avecPort tells a missing port
    // from an empty one: "[::1]" passes, "[::1]:" does not.
    if (!reste.empty()) {
      if (reste.front() != u':') return false;
      port = reste.substr(1);
      avecPort = true;
    }
    const StringView adresse = hote.substr(1, fermeture - 1);
    TAdresseIp octets;
    // 16 bytes means IPv6; an IPv4 address in brackets converts to 4 and is refused.
    if (adresse.empty() || !TryChaineEnAdresseIp(adresse, octets) || octets.size() != 16) return false;
  } else {
    // An IPv6 address without brackets fails here: "fe80::1" is cut at its first colon, and the
    // port ":1" is not made of digits.
    const size_t deuxPoints = hote.find(u':');
    if (deuxPoints != StringView::npos) {
      port = hote.substr(deuxPoints + 1);
      hote = hote.substr(0, deuxPoints);
      avecPort = true;
    }
    if (!EstNomHoteWsdl(hote)) return false;
  }
  return !avecPort || PortHoteWsdl(port) != 0;
}

String TTraitementRequeteWsdl::UrlPublique(const TEchangeConnexionHttp& AEchange) {
  TypeUrlDecomposee url;
  url.Https = AEchange.EstHttps();
  const String hote = AEchange.GetEnteteRequete(kEnteteHttpHost);
  if (EstHoteValide(hote)) {
    // The header was just validated, as DecouperHoteWsdl requires. A port of 0 stands for a header
    // without one.
    std::tie(url.NomServeur, url.PortTcp) = DecouperHoteWsdl(hote);
  } else {
    const String& adresse = AEchange.GetAdresseLocale();
    // A colon marks an IPv6 address, which a URL needs in brackets: "::1" becomes "[::1]".
    url.NomServeur = adresse.find(u':') != String::npos ? u"[" + adresse + u"]" : adresse;
    url.PortTcp = PortHoteWsdl(AEchange.GetPortLocal());
  }
  url.ParamUrl = AEchange.GetRacine();
  return url.GetUrlComplete();
}

String TTraitementRequeteWsdl::TransformerEnDocumentation(const String& AWsdl) {
  const std::span<const uint8_t> octets = RessourceProgramme(kRessourceVisionneurWsdl);
  platform::TDocumentXml feuille;
  if (!feuille.ChargerOctets(octets.data(), octets.size()))
    throw Exception(Utf8VersString(feuille.ErreurAnalyse().Message));
  // Lets the stylesheet call the XSLT document() function. The setting is made on the stylesheet
  // alone, not on the description.
  feuille.SetAutoriserFonctionDocument(true);
  platform::TDocumentXml wsdl;
  if (!wsdl.ChargerTexte(StringVersUtf8(AWsdl)))
    throw Exception(ChargerChaineRessource(TraitementRequeteWsdl_RS_DocumentWsdlInvalide));
  String page;
  try {
    // Compiling the stylesheet and running it can both raise the platform's XML error, which is
    // turned into the Exception type used elsewhere here.
    const platform::TFeuilleStyleXslt transformation(feuille);
    page = Utf8VersString(transformation.Transformer(wsdl));
  } catch (const platform::ErreurXml& erreur) {
    throw Exception(Utf8VersString(erreur.what()));
  }
  // The page is sent as UTF-8, so its own content declaration is completed to say the same. Only
  // the first match is changed, and a page without one stays as it is.
  const StringView cherche = u"content=\"text/html\"";
  const size_t position = page.find(cherche);
  if (position != String::npos) page.replace(position, cherche.size(), u"content=\"text/html; charset=UTF-8\"");
  return page;
}

void AjouterLienWsdl(TAiguilleurHttp& AAiguilleur, StringView ANomService,
                     std::unique_ptr<TTraitementRequeteWsdl> ATraitement) {
  // The dispatcher takes ownership of the handler. A service named Calcul answers GET requests at
  // Calcul.wsdl.
  AAiguilleur.AjouterLienUrl(GRH_Get, String(ANomService) + u".wsdl", std::move(ATraitement));
}

}  // namespace ql
