/*
 * Builds the login request sent to the identity provider, the addresses its answer comes back to,
 * and both directions of the message compression. EmettreDemandeAuthentificationSaml has
 * CreerDemandeAuthentificationSaml write the XML, which CompresserMessageSaml packs into the
 * redirect address, then records the request's identifier with its expiry. UrlAvecSegments is the
 * common base of the consumer address and of the secondary servers' addresses. The current time is
 * passed in by the caller, in UTC milliseconds.
 */
#include "controller/delegation/saml/RequeteAuthentificationSaml.h"

#include <algorithm>

#include "controller/delegation/saml/ValidateurReponseSaml.h"
#include "framework/base/Base64.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/internet/CodageUrl.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/compression/CompressionZlib.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

namespace {

constexpr char kEspaceProtocole[] = "urn:oasis:names:tc:SAML:2.0:protocol";
constexpr char kEspaceAssertion[] = "urn:oasis:names:tc:SAML:2.0:assertion";
constexpr char kLiaisonPost[] = "urn:oasis:names:tc:SAML:2.0:bindings:HTTP-POST";

// The empty text before the leading "/" is kept as a segment, so that joining restores the slash:
// "/app/" gives "" and "app". An empty path counts as "/" and gives a single empty segment. One
// trailing empty segment is dropped, to avoid a double slash when more are added.
std::vector<String> SegmentsChemin(const String& AChemin) {
  std::vector<String> segments;
  const String chemin = AChemin.empty() ? String(u"/") : AChemin;
  size_t debut = 0;
  while (true) {
    const size_t fin = chemin.find(u'/', debut);
    segments.push_back(chemin.substr(debut, fin == String::npos ? String::npos : fin - debut));
    if (fin == String::npos) break;
    debut = fin + 1;
  }
  if (segments.size() > 1 && segments.back().empty()) segments.pop_back();
  return segments;
}

// The GUID's text without its braces.
String GuidSansAccolades(const TGUID& AGuid) {
  const String texte = AGuid.EnTexte();
  return texte.substr(1, texte.size() - 2);
}

}  // namespace

// With segments "a" and "b", the path "/app/" becomes "/app/a/b" and an empty path becomes "/a/b".
// The segments are joined as given, without escaping.
String UrlAvecSegments(StringView AUrl, const std::vector<String>& ASegments) {
  TypeUrlDecomposee url(AUrl);
  std::vector<String> segments = SegmentsChemin(url.ParamUrl);
  segments.insert(segments.end(), ASegments.begin(), ASegments.end());
  String chemin;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) chemin += u'/';
    chemin += segments[i];
  }
  url.ParamUrl = std::move(chemin);
  return url.GetUrlComplete();
}

String UrlConsommateurAssertionsSaml(StringView AUrlService, const TGUID& AIdDelegation) {
  return UrlAvecSegments(AUrlService, {String(kSegmentSso), GuidSansAccolades(AIdDelegation)});
}

std::vector<String> UrlsSsoServeursSecondaires(const std::vector<String>& AUrlsPubliques, StringView ASegment) {
  std::vector<String> urls;
  for (const String& publique : AUrlsPubliques) {
    String url = publique;
    constexpr StringView kHttp = u"http://";
    if (url.size() >= kHttp.size() && MemeTexte(StringView(url).substr(0, kHttp.size()), kHttp))
      url = u"https://" + url.substr(kHttp.size());
    url = UrlAvecSegments(url, {String(ASegment)});
    if (std::find(urls.begin(), urls.end(), url) == urls.end()) urls.push_back(std::move(url));
  }
  return urls;
}

TDemandeAuthentificationSaml CreerDemandeAuthentificationSaml(StringView AUrlLogin, StringView AEntityId,
                                                              StringView AUrlConsommateur, StringView AParametre,
                                                              int64_t AMaintenantUtcMs) {
  // The parameter is encoded so that a "&" or "=" inside it stays part of its value. As "?param="
  // is appended, AUrlConsommateur must come without a query of its own.
  const String consommateur = AParametre.empty() ? String(AUrlConsommateur)
                                                 : Format(u"%0:s?param=%1:s", String(AUrlConsommateur),
                                                          EncoderComposantUrl(AParametre));
  String guid = GuidSansAccolades(CreerGUID());
  guid.erase(std::remove(guid.begin(), guid.end(), u'-'), guid.end());
  TDemandeAuthentificationSaml demande;
  // An XML ID may not begin with a digit, which a GUID can; the underscore prevents that. With the
  // hyphens gone, the identifier is "_" and 32 hexadecimal digits.
  demande.Identifiant = "_" + StringVersUtf8(guid);

  platform::TDocumentXml document;
  platform::TNoeudXml racine = document.CreerElement("q1:AuthnRequest", kEspaceProtocole);
  document.SetElementRacine(racine);
  racine.SetAttribut("ID", demande.Identifiant);
  racine.SetAttribut("Version", "2.0");
  racine.SetAttribut("IssueInstant", StringVersUtf8(HorodatageUtcMsEnIso8601(AMaintenantUtcMs)));
  racine.SetAttribut("Destination", StringVersUtf8(AUrlLogin));
  racine.SetAttribut("ForceAuthn", "false");
  racine.SetAttribut("IsPassive", "false");
  // Asks for the answer by form post, the form that TProtocoleAuthentificationSaml20 reads.
  racine.SetAttribut("ProtocolBinding", kLiaisonPost);
  racine.SetAttribut("AssertionConsumerServiceURL", StringVersUtf8(consommateur));
  const std::string entityId = StringVersUtf8(AEntityId);
  // The SAML schema wants Issuer ahead of Conditions. The same entityID names us as the sender and
  // as the audience of the assertion to come.
  platform::TNoeudXml emetteur = racine.AjouterEnfant(document.CreerElement("Issuer", kEspaceAssertion));
  emetteur.SetTexte(entityId);
  platform::TNoeudXml conditions = racine.AjouterEnfant(document.CreerElement("Conditions", kEspaceAssertion));
  platform::TNoeudXml restriction =
      conditions.AjouterEnfant(document.CreerElement("AudienceRestriction", kEspaceAssertion));
  restriction.AjouterEnfant(document.CreerElement("Audience", kEspaceAssertion)).SetTexte(entityId);

  const String requete = CompresserMessageSaml(document.EnTexte(false));
  // Base64 can contain "+", "/" and "=", which have a meaning in a query, hence the encoding.
  demande.UrlRedirection = String(AUrlLogin) + Format(u"?SAMLRequest=%0:s", EncoderComposantUrl(requete));
  return demande;
}

TDemandeAuthentificationSaml EmettreDemandeAuthentificationSaml(TCacheIdentifiantsSaml& ADemandes,
                                                                StringView AUrlLogin, StringView AEntityId,
                                                                StringView AUrlConsommateur, StringView AParametre,
                                                                int64_t AMaintenantUtcMs, int64_t ADureeMs) {
  TDemandeAuthentificationSaml demande =
      CreerDemandeAuthentificationSaml(AUrlLogin, AEntityId, AUrlConsommateur, AParametre, AMaintenantUtcMs);
  // A request whose identifier could not be recorded is not handed out: any result other than
  // Ajoute raises. The expiry is absolute: issued at 1,000,000 ms with a duration of 300,000, it
  // ends at 1,300,000.
  if (ADemandes.Ajouter(demande.Identifiant, AMaintenantUtcMs + ADureeMs, AMaintenantUtcMs) !=
      TCacheIdentifiantsSaml::TAjout::Ajoute)
    throw Exception(ChargerChaineRessource(RequeteAuthentificationSaml_RS_TropDeDemandes));
  return demande;
}

// Produces a raw DEFLATE stream, without zlib header or checksum, as the SAML redirect binding
// requires, then base64.
String CompresserMessageSaml(std::string_view AMessage) {
  platform::TDeflationBrute deflation(1, platform::TFormatFluxZlib::Brut, 9);
  // The extra bytes keep the buffer from being empty, so doubling it in the loop does make room.
  std::vector<uint8_t> sortie(deflation.Borne(AMessage.size()) + 16);
  deflation.Fournir(reinterpret_cast<const uint8_t*>(AMessage.data()), AMessage.size());
  size_t taille = 0;
  bool termine = false;
  while (!termine) {
    if (taille == sortie.size()) sortie.resize(sortie.size() * 2);
    taille += deflation.Produire(sortie.data() + taille, sortie.size() - taille, true, termine);
  }
  sortie.resize(taille);
  return TableauOctetsEnBase64(sortie);
}

// Inverse of CompresserMessageSaml. ALimite is given to the inflater, so a small message that
// expands enormously stops there instead of filling the memory.
std::string DecompresserMessageSaml(StringView ABase64, size_t ALimite) {
  std::vector<uint8_t> compresse;
  if (!TryBase64EnOctets(ABase64, compresse))
    throw Exception(ChargerChaineRessource(RequeteAuthentificationSaml_RS_MessageIllisible));
  platform::TInflationBrute inflation(ALimite);
  inflation.Fournir(compresse.data(), compresse.size());
  std::string texte;
  uint8_t tampon[16384];
  while (true) {
    size_t produits = 0;
    const platform::TEtatInflation etat = inflation.Produire(tampon, sizeof tampon, produits);
    // Appended before the state is examined, as the call that reports the end may also deliver the
    // last bytes.
    texte.append(reinterpret_cast<const char*>(tampon), produits);
    // Bytes left after the end of the stream make the message unreadable: the state Fin then falls
    // through to the last test, which raises.
    if (etat == platform::TEtatInflation::Fin && !inflation.OctetsApresFin()) return texte;
    if (etat == platform::TEtatInflation::LimiteDepassee)
      throw Exception(ChargerChaineRessource(RequeteAuthentificationSaml_RS_MessageTropGrand));
    // A stream cut short asks for input that will not come.
    if (etat != platform::TEtatInflation::Encore || (produits == 0 && inflation.EntreeRestante() == 0))
      throw Exception(ChargerChaineRessource(RequeteAuthentificationSaml_RS_MessageIllisible));
  }
}

// Keeps the duration between one minute and one hour: 10 gives 60,000 ms, 300 gives 300,000, 7200
// gives 3,600,000. Zero and negative settings also give one minute.
int64_t DureeDemandeSamlMs(int32_t ASecondes) { return int64_t{std::clamp(ASecondes, 60, 3600)} * 1000; }

}  // namespace ql
