/*
 * Turns one HTTP request into the fields its handlers read, and gathers the answer they give.
 * InitialiserDepuisRequete fills these fields: it copies addresses, method, query and headers,
 * then derives the path under the root and the caller's address, which the address tests use.
 * Posted values are looked up in the body, whose multipart structure is checked before any part is
 * extracted. The answer's body is held as bytes, a shared prepared body or a file, with FAvecFlux
 * telling that there is one. RepondreStatut drops such a body and writes a status page instead.
 */
#include "web/http/EchangeConnexionHttp.h"

#include <atomic>
#include <algorithm>
#include <charconv>

#include "comm/http/UtilitaireConnexionHttp.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/internet/CodageUrl.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"
#include "framework/valeurs/Duree.h"
#include "platform/reseau/AdresseSocket.h"

namespace ql {

namespace {

// The process's exchange numbers; the first exchange gets 1.
std::atomic<int64_t> GNumeroEchangeHttp{0};

// AValeur's decimal digits written at ASortie, as Format's "%d" writes
// them; the position after them. Both ends of every request's connection
// are written so, where a Format costs some hundreds of instructions a
// number.
char16_t* EcrireDecimalHttp(char16_t* ASortie, uint32_t AValeur) {
  // Ten digits hold the largest uint32_t, 4294967295. They come out last first (80 gives 0, then
  // 8), so they are copied back in reverse. No terminator is written: the caller needs the
  // returned end.
  char16_t chiffres[10];
  size_t nombre = 0;
  // The test comes after the first digit so that zero is written "0" and not as an empty text.
  do {
    chiffres[nombre++] = static_cast<char16_t>(u'0' + AValeur % 10);
    AValeur /= 10;
  } while (AValeur != 0);
  while (nombre > 0) *ASortie++ = chiffres[--nombre];
  return ASortie;
}

// An address of another family gives an empty record. IPV4 follows the socket's family, not the
// length of the reduced address: an IPv6 socket's address reduced to four bytes is written dotted
// while IPV4 stays false.
TypeAdresseIP AdresseIPDe(const platform::TAdresseSocket& AAdresse) {
  TypeAdresseIP adresse;
  const uint16_t famille = platform::FamilleAdresse(AAdresse);
  if (famille != platform::kFamilleIPv4 && famille != platform::kFamilleIPv6) return adresse;
  const TAdresseIp octets = AdresseIpSansCorrespondanceIPv4(platform::OctetsAdresse(AAdresse));
  char16_t texte[16];
  if (octets.size() == 4) {
    // Dotted as AdresseIpEnChaine writes it.
    char16_t* fin = texte;
    for (size_t i = 0; i < octets.size(); ++i) {
      if (i > 0) *fin++ = u'.';
      fin = EcrireDecimalHttp(fin, octets[i]);
    }
    adresse.IP.assign(texte, fin);
  } else {
    adresse.IP = AdresseIpEnChaine(octets);
  }
  adresse.Port.assign(texte, EcrireDecimalHttp(texte, platform::PortAdresse(AAdresse)));
  adresse.IPV4 = famille == platform::kFamilleIPv4;
  return adresse;
}

// Latin-1 makes one character of each byte, so no byte is refused or lost; a UTF-8 "é" in a header
// therefore appears as two characters.
String TexteRequete(std::string_view AOctets) {
  return Latin1VersString(AOctets);
}

// The entry as an address (spaces around it aside); empty when it is none.
TAdresseIp AdresseDEntree(StringView AEntree) {
  size_t debut = 0;
  size_t fin = AEntree.size();
  while (debut < fin && (AEntree[debut] == u' ' || AEntree[debut] == u'\t')) ++debut;
  while (fin > debut && (AEntree[fin - 1] == u' ' || AEntree[fin - 1] == u'\t')) --fin;
  TAdresseIp adresse;
  if (fin == debut || !TryChaineEnAdresseIp(AEntree.substr(debut, fin - debut), adresse)) return {};
  // The same reduction as for the peer's address, so that both are compared with the blocks in one
  // form.
  return AdresseIpSansCorrespondanceIPv4(adresse);
}

// An empty list or an empty address is in no block. The emptiness test must come first, as the
// search takes the last index, which would be -1.
bool DansBlocs(std::span<const TypeBlocIp> ABlocs, const TAdresseIp& AAdresse) {
  return !ABlocs.empty() && !AAdresse.empty() &&
         AdresseDansBlocsTries(ABlocs, static_cast<int32_t>(ABlocs.size()) - 1, AAdresse);
}

// Only these two verbs have their body searched for parameters and files; for the others,
// GetValeurParametre looks in the query alone.
bool EstVerbeAvecCorps(int32_t AVerbe) {
  return AVerbe == kVerbeHttpPost || AVerbe == kVerbeHttpPut;
}

// A boundary RFC 2046 allows: 1 to 70 printable ASCII characters, not
// ending with a space; its bytes in AOctets.
bool FrontiereMultipartValide(StringView AFrontiere, std::string& AOctets) {
  if (AFrontiere.empty() || AFrontiere.size() > kLongueurMaxFrontiereMultipartHttp || AFrontiere.back() == u' ')
    return false;
  AOctets.clear();
  for (const char16_t c : AFrontiere) {
    // Within 0x20 to 0x7E the cast loses nothing, and no CR or LF can enter the delimiter built
    // from these bytes. On a refusal AOctets may hold the first characters.
    if (c < 0x20 || c > 0x7E) return false;
    AOctets += static_cast<char>(c);
  }
  return true;
}

[[noreturn]] void LeverMultipartMalForme() {
  throw ECorpsMultipartHttp(ChargerChaineRessource(EchangeConnexionHttp_RS_MultipartMalForme));
}

// Checks the delimiters of a multipart body and its bounds, raising
// ECorpsMultipartHttp: the first delimiter opens the body or a line of it
// (what precedes it is a preamble), each part has its header lines, within
// their bound, up to an empty line, and ends at the next delimiter; the
// closing delimiter ends the parts (what follows is an epilogue). Every
// search runs forward once, so the work stays linear in the body.
void VerifierCorpsMultipart(std::string_view AFrontiere, std::string_view ACorps) {
  // The line break before a delimiter belongs to it, not to the part's content. The boundary "AaB"
  // gives "\r\n--AaB", 7 bytes.
  const std::string delimiteur = "\r\n--" + std::string(AFrontiere);
  size_t position = 0;
  // At the very start of the body no line break precedes the delimiter, so its first two bytes are
  // left out: "--AaB" is compared and the position becomes 5.
  if (ACorps.substr(0, delimiteur.size() - 2) == std::string_view(delimiteur).substr(2)) {
    position = delimiteur.size() - 2;
  } else {
    const size_t trouve = ACorps.find(delimiteur);
    if (trouve == std::string_view::npos) LeverMultipartMalForme();
    position = trouve + delimiteur.size();
  }
  int32_t parties = 0;
  // On each turn the position is just past a delimiter, hence within the body, and it only grows,
  // so the loop ends by the return or an exception. A body made of the closing delimiter alone
  // passes with no part.
  for (;;) {
    // After a delimiter: "--" closes the body, a line break opens a part.
    if (ACorps.substr(position, 2) == "--") return;
    if (ACorps.substr(position, 2) != "\r\n") LeverMultipartMalForme();
    position += 2;
    if (++parties > kNombreMaxPartiesMultipartHttp)
      throw ECorpsMultipartHttp(Format(EchangeConnexionHttp_RS_MultipartTropDeParties_D, kNombreMaxPartiesMultipartHttp));
    // The header lines end with an empty line; none at all is that line
    // alone.
    size_t debutContenu = 0;
    if (ACorps.substr(position, 2) == "\r\n") {
      debutContenu = position + 2;
    } else {
      // The window holds headers of exactly the maximum size plus the four bytes that end them, so
      // a missing end never causes a search through the whole content.
      const std::string_view entetes = ACorps.substr(position, kTailleMaxEntetesPartieMultipartHttp + 4);
      const size_t fin = entetes.find("\r\n\r\n");
      if (fin == std::string_view::npos || fin > kTailleMaxEntetesPartieMultipartHttp) {
        // A window shorter than asked means that the body stopped before the empty line, hence
        // malformed; a full one means that the headers exceed their bound.
        if (entetes.size() < kTailleMaxEntetesPartieMultipartHttp + 4) LeverMultipartMalForme();
        throw ECorpsMultipartHttp(Format(EchangeConnexionHttp_RS_MultipartEnteteTropLong_D,
                                         static_cast<int64_t>(kTailleMaxEntetesPartieMultipartHttp)));
      }
      debutContenu = position + fin + 4;
    }
    // The search starts after the header's empty line, so even a part with no content needs the
    // delimiter's own line break.
    const size_t suivant = ACorps.find(delimiteur, debutContenu);
    if (suivant == std::string_view::npos) LeverMultipartMalForme();
    position = suivant + delimiteur.size();
  }
}

}  // namespace

// The index serves both the table of names and EntetesConnus, which must keep the same order.
// Callers test for -1 before converting it to size_t.
int32_t IndiceEnteteConnuHttp(StringView ANom) {
  for (size_t i = 0; i < kNomsEntetesConnusHttp.size(); ++i) {
    if (MemeNomEnteteHttp(ANom, kNomsEntetesConnusHttp[i])) return static_cast<int32_t>(i);
  }
  return -1;
}

std::vector<TypeBlocIp> CopierBlocsTriesIp(std::span<const TypeBlocIp> ABlocs) {
  return PlagesIpEnBlocs(BlocsIpEnPlages(ABlocs));
}

// fetch_add returns the value before the addition, hence the + 1. A root "/console/" is kept as
// "/console", and "/" becomes empty, which InitialiserDepuisRequete takes as holding every path.
TEchangeConnexionHttp::TEchangeConnexionHttp(String ARacine,
                                             std::shared_ptr<const std::vector<TypeBlocIp>> AProxysDeConfiance,
                                             IPtr<IGestionnaireErreurHttp> AGestionnaireErreur)
    : FNumero(GNumeroEchangeHttp.fetch_add(1) + 1),
      FRacine(std::move(ARacine)),
      FProxysDeConfiance(std::move(AProxysDeConfiance)),
      FGestionnaireErreur(std::move(AGestionnaireErreur)) {
  // The root is a path: a final "/" is the relative path's.
  while (!FRacine.empty() && FRacine.back() == u'/') FRacine.pop_back();
}

// The number is the caller's own; the process counter does not move.
TEchangeConnexionHttp::TEchangeConnexionHttp(int64_t ANumero) : FNumero(ANumero) {}

// A repeated known header replaces the earlier value, whereas other headers pile up and
// ValeurEntete returns the first: the last one wins for the former, the first one for the latter.
void TEchangeConnexionHttp::AjouterEntete(StringView ANom, StringView AValeur) {
  const int32_t indice = IndiceEnteteConnuHttp(ANom);
  if (indice >= 0) {
    EntetesConnus[static_cast<size_t>(indice)] = String(AValeur);
  } else {
    AutresEntetes.push_back({String(ANom), String(AValeur)});
  }
}

String TEchangeConnexionHttp::ValeurEntete(StringView ANom) const {
  const int32_t indice = IndiceEnteteConnuHttp(ANom);
  if (indice >= 0) return EntetesConnus[static_cast<size_t>(indice)];
  for (const TEnteteHttp& entete : AutresEntetes) {
    if (MemeNomEnteteHttp(entete.Nom, ANom)) return entete.Valeur;
  }
  return {};
}

// Requete is stored without its "?", which is put back here because the extraction works on a URL.
String TEchangeConnexionHttp::ParametreRequete(StringView ANom) const {
  if (Requete.empty()) return {};
  String url = u"?" + Requete;
  return ExtraireParametreUrl(ANom, url, true);
}

void TEchangeConnexionHttp::InitialiserDepuisRequete() {
  const TRequeteServeurHttp* requete = GetRequete();
  // Raised before any field is changed.
  if (!requete) throw Exception(ChargerChaineRessource(EchangeConnexionHttp_RS_RequeteAbsente));
  FAdresseLocale = AdresseIPDe(requete->AdresseLocale());
  FAdresseDistante = AdresseIPDe(requete->AdresseDistante());
  FUrl.SetUrlComplete(TexteRequete(requete->UrlComplete()));
  FVerbe = static_cast<int32_t>(requete->Verbe());

  Methode = TexteRequete(requete->TexteVerbe());
  VersionMajeure = requete->VersionMajeure();
  VersionMineure = requete->VersionMineure();
  // "?a=1" is stored as "a=1". The emptiness test is needed: substr(1) on an empty view throws.
  Requete = requete->Requete().empty() ? String() : TexteRequete(requete->Requete().substr(1));
  for (size_t i = 0; i < EntetesConnus.size() && i < requete->EntetesConnus().size(); ++i) {
    // Most of the known headers are absent: no conversion for them.
    const std::string_view entete = requete->EntetesConnus()[i];
    // Clearing also removes a value left in the slot by an earlier filling.
    if (entete.empty())
      EntetesConnus[i].clear();
    else
      EntetesConnus[i] = TexteRequete(entete);
  }
  AutresEntetes.clear();
  for (const auto& [nom, valeur] : requete->AutresEntetes()) {
    AutresEntetes.push_back({TexteRequete(nom), TexteRequete(valeur)});
  }

  // The root must begin the path and be followed by "/" or the end: a
  // path that merely holds it elsewhere is outside.
  const String& chemin = FUrl.ParamUrl;
  // With the root "/console", "/console/a" gives "/a" and "/console" gives an empty path, but
  // "/consoles" is outside because the character at index 8 is "s". Case is ignored in the
  // comparison and kept in the result.
  const size_t longueur = FRacine.size();
  if (FRacine.empty()) {
    FSousRacine = true;
    CheminRelatif = chemin;
  } else if (chemin.size() >= longueur && MemeTexte(StringView(chemin).substr(0, longueur), FRacine) &&
             (chemin.size() == longueur || chemin[longueur] == u'/')) {
    FSousRacine = true;
    CheminRelatif = chemin.substr(longueur);
  } else {
    FSousRacine = false;
    CheminRelatif.clear();
  }

  // The caller: the peer, or behind a trusted proxy the right-most
  // forwarded address that is not itself a trusted proxy.
  AdresseClient = FAdresseDistante.IP;
  const std::span<const TypeBlocIp> proxys =
      FProxysDeConfiance ? std::span<const TypeBlocIp>(*FProxysDeConfiance) : std::span<const TypeBlocIp>();
  // The forwarded list is read only when the peer itself is a trusted proxy, since a client can
  // write what it likes in that header. Without a proxy list, or with an empty header, the caller
  // stays the peer.
  if (!proxys.empty() && !AdresseClient.empty() && DansBlocs(proxys, ChaineEnAdresseIp(AdresseClient))) {
    const String transmis = GetXForwardedFor();
    size_t fin = transmis.size();
    while (!transmis.empty()) {
      // A comma at the very start leaves fin at 0. Without this test fin - 1 would wrap round,
      // rfind would find the same comma again and the loop might not end.
      const size_t virgule = fin == 0 ? String::npos : transmis.rfind(u',', fin - 1);
      const size_t debut = virgule == String::npos ? 0 : virgule + 1;
      const TAdresseIp adresse = AdresseDEntree(StringView(transmis).substr(debut, fin - debut));
      // Past the trusted proxies, an entry that is no address names nobody.
      AdresseClient = adresse.empty() ? String() : AdresseIpEnChaine(adresse);
      if (adresse.empty() || !DansBlocs(proxys, adresse) || virgule == String::npos) break;
      fin = virgule;
    }
  }
}

String TEchangeConnexionHttp::GetNomVerbe() const {
  // The names of the server's numbering, from 0.
  static constexpr const char16_t* kNomsVerbes[] = {
      u"HttpVerbUnparsed", u"HttpVerbUnknown", u"HttpVerbInvalid", u"HttpVerbOPTIONS",  u"HttpVerbGET",
      u"HttpVerbHEAD",     u"HttpVerbPOST",    u"HttpVerbPUT",     u"HttpVerbDELETE",   u"HttpVerbTRACE",
      u"HttpVerbCONNECT",  u"HttpVerbTRACK",   u"HttpVerbMOVE",    u"HttpVerbCOPY",     u"HttpVerbPROPFIND",
      u"HttpVerbPROPPATCH", u"HttpVerbMKCOL",  u"HttpVerbLOCK",    u"HttpVerbUNLOCK",   u"HttpVerbSEARCH"};
  // These four give the method as it is written in a request; the other numbered verbs give the
  // table's name, so a PUT is "HttpVerbPUT" and not "PUT".
  switch (FVerbe) {
    case kVerbeHttpGet:
      return u"GET";
    case kVerbeHttpHead:
      return u"HEAD";
    case kVerbeHttpPost:
      return u"POST";
    case kVerbeHttpDelete:
      return u"DELETE";
    default:
      break;
  }
  // A verb the numbering leaves out (PATCH...): as the request wrote it.
  if (FVerbe < 0 || static_cast<size_t>(FVerbe) >= std::size(kNomsVerbes)) return Methode;
  return kNomsVerbes[FVerbe];
}

String TEchangeConnexionHttp::GetVersionHttp() const {
  return Format(u"HTTP/%d.%d", static_cast<int32_t>(VersionMajeure), static_cast<int32_t>(VersionMineure));
}

// The whole text must be a number: an absent header, "12abc" or a value beyond int64_t gives 0,
// which callers cannot tell from a real length of 0.
int64_t TEchangeConnexionHttp::GetContentLength() const {
  const std::string texte = StringVersUtf8(GetEnteteRequete(kEnteteHttpContentLength));
  int64_t valeur = 0;
  const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
  if (erreur != std::errc() || fin != texte.data() + texte.size() || texte.empty()) return 0;
  return valeur;
}

String TEchangeConnexionHttp::GetUrlComplete() const {
  const TRequeteServeurHttp* requete = GetRequete();
  return requete ? TexteRequete(requete->UrlComplete()) : String();
}

// The address tested is AdresseClient, so behind a trusted proxy it is the forwarded one. An
// unknown caller or an empty list is refused.
bool TEchangeConnexionHttp::EstAdresseAutorisee(std::span<const TypeBlocIp> ABlocs) const {
  if (AdresseClient.empty()) return false;
  return DansBlocs(ABlocs, AdresseIpSansCorrespondanceIPv4(ChaineEnAdresseIp(AdresseClient)));
}

// Ports are not compared, and text that is no address on either side gives false. Both addresses
// are reduced first, so that two spellings of one address compare equal.
bool TEchangeConnexionHttp::EstAppelantSurAdresseLocale() const {
  TAdresseIp appelant;
  TAdresseIp locale;
  if (!TryChaineEnAdresseIp(AdresseClient, appelant) || !TryChaineEnAdresseIp(FAdresseLocale.IP, locale) ||
      appelant.empty() || locale.empty())
    return false;
  return AdresseIpSansCorrespondanceIPv4(appelant) == AdresseIpSansCorrespondanceIPv4(locale);
}

String TEchangeConnexionHttp::GetDonneesPosteesTexte() const {
  const std::span<const uint8_t> octets = GetDonneesPostees();
  return Utf8VersString(std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size()));
}

TListeFormatsCompressionHttp TEchangeConnexionHttp::GetFormatsCompressionAcceptes() const {
  return TUtilitaireConnexionHttp::GetFormatsCompressionAcceptes(GetEnteteRequete(kEnteteHttpAcceptEncoding));
}

bool TEchangeConnexionHttp::EstMultipart() const {
  return EnMinuscules(GetEnteteRequete(kEnteteHttpContentType)).find(u"multipart/form-data") != String::npos;
}

// The key is searched in a lower-cased copy, but the value is cut from the original, because a
// boundary is case-sensitive: Boundary="AbC"; x=1 gives AbC.
String TEchangeConnexionHttp::GetFrontiereMultipart() const {
  const String typeContenu = GetEnteteRequete(kEnteteHttpContentType);
  constexpr StringView kCle = u"boundary=";
  const size_t cle = EnMinuscules(typeContenu).find(kCle);
  if (cle == String::npos) return {};
  StringView frontiere = StringView(typeContenu).substr(cle + kCle.size());
  frontiere = Rogner(frontiere.substr(0, frontiere.find(u';')));
  // At least two characters, so that a lone quote is not taken for both the opening and the
  // closing one.
  if (frontiere.size() >= 2 && frontiere.front() == u'"' && frontiere.back() == u'"')
    frontiere = frontiere.substr(1, frontiere.size() - 2);
  return String(frontiere);
}

// A verb without body, another content type or a missing part gives an empty record; a bad
// boundary or a malformed body raises ECorpsMultipartHttp, which GetValeurParametre lets through.
TFichierPosteHttp TEchangeConnexionHttp::GetFichierPoste(StringView ANom) const {
  TFichierPosteHttp fichier;
  if (!EstVerbeAvecCorps(FVerbe) || !EstMultipart()) return fichier;
  const String frontiere = GetFrontiereMultipart();
  std::string octetsFrontiere;
  if (!FrontiereMultipartValide(frontiere, octetsFrontiere)) LeverMultipartMalForme();
  const std::span<const uint8_t> corps = GetDonneesPostees();
  // The check covers the whole body, so one success serves every later lookup. The flag is set
  // after it: a malformed body raises again at each call.
  if (!FMultipartVerifie) {
    VerifierCorpsMultipart(octetsFrontiere, std::string_view(reinterpret_cast<const char*>(corps.data()), corps.size()));
    FMultipartVerifie = true;
  }
  if (!TUtilitaireConnexionHttp::ExtraireDonneeFormulaireMultiPartie(ANom, frontiere, corps, fichier.NomFichier,
                                                                     fichier.Octets)) {
    return {};
  }
  return fichier;
}

// The body comes before the query, but an empty value counts as absent: a posted "a=" with "?a=5"
// in the URL gives "5". Multipart content is only decoded from UTF-8, as it carries no
// percent-encoding.
String TEchangeConnexionHttp::GetValeurParametre(StringView ANom) const {
  String valeur;
  if (EstVerbeAvecCorps(FVerbe)) {
    if (EstMultipart()) {
      const TFichierPosteHttp partie = GetFichierPoste(ANom);
      valeur = Utf8VersString(std::string_view(reinterpret_cast<const char*>(partie.Octets.data()), partie.Octets.size()));
    } else if (String brut; TUtilitaireConnexionHttp::ExtraireParametreHttp(GetDonneesPosteesTexte(), ANom, brut)) {
      // As form bodies are written (browsers, curl): "+" is a space, a
      // plus sign comes as "%2B".
      valeur = DecoderParametreUrl(brut);
    }
  }
  if (valeur.empty()) valeur = ParametreRequete(ANom);
  return valeur;
}

// An empty vector still counts as a body, since FAvecFlux is set whatever the size.
void TEchangeConnexionHttp::SetFluxReponse(std::vector<uint8_t> AFlux) {
  FFluxReponse = std::move(AFlux);
  FFluxPartage = nullptr;
  FAvecFlux = true;
}

// Only the pointer is kept, so one prepared body can serve several exchanges without a copy.
void TEchangeConnexionHttp::SetFluxReponsePartage(std::shared_ptr<const platform::TCorpsPrepareHttp> AFlux) {
  FFluxReponse = {};
  FFluxPartage = std::move(AFlux);
  FAvecFlux = true;
}

void TEchangeConnexionHttp::SetFichierFluxReponse(TFichierReponseHttp AFichier) {
  FFluxReponse = {};
  FFluxPartage = nullptr;
  FFichierFlux = std::move(AFichier);
  FAvecFlux = true;
}

// Turns a file answer into plain bytes, for a use that needs them in memory; without a file
// nothing changes.
void TEchangeConnexionHttp::ChargerFichierFluxReponse() {
  if (!FFichierFlux.Fichier) return;
  const TFichierReponseHttp fichier = PrendreFichierFluxReponse();
  std::vector<uint8_t> octets(static_cast<std::size_t>(fichier.Taille));
  // A failed read, given as a negative count, becomes an empty body, and a short read trims the
  // buffer, so no unread zero bytes are sent.
  octets.resize(static_cast<std::size_t>(
      std::max<int64_t>(0, fichier.Fichier->LireA(0, octets.data(), static_cast<int64_t>(octets.size())))));
  FFluxReponse = std::move(octets);
  FFluxPartage = nullptr;
}

void TEchangeConnexionHttp::LibererFluxReponse() {
  FFluxReponse = {};
  FFluxPartage = nullptr;
  FFichierFlux = {};
  FAvecFlux = false;
}

// This setter and SetCharset both rebuild the header from the two fields, so they can be called in
// either order.
void TEchangeConnexionHttp::SetTypeContenu(StringView ATypeContenu) {
  FTypeContenu = String(ATypeContenu);
  SetEnteteReponse(kEnteteHttpContentType, GetEnteteTypeContenu());
}

void TEchangeConnexionHttp::SetCharset(StringView ACharset) {
  FCharset = String(ACharset);
  SetEnteteReponse(kEnteteHttpContentType, GetEnteteTypeContenu());
}

// "text/css" with "utf-8" gives "text/css; charset=utf-8". A charset without a type gives an empty
// text, as it means nothing alone.
String TEchangeConnexionHttp::GetEnteteTypeContenu() const {
  if (FCharset.empty() || FTypeContenu.empty()) return FTypeContenu;
  return FTypeContenu + u"; charset=" + FCharset;
}

void TEchangeConnexionHttp::InterdireMiseEnCache() {
  SetEnteteReponse(kEnteteHttpPragma, u"no-cache");
  SetEnteteReponse(kEnteteHttpCacheControl, u"no-cache");
}

void TEchangeConnexionHttp::AutoriserMiseEnCachePrivee() {
  SetEnteteReponse(kEnteteHttpPragma, u"");
  SetEnteteReponse(kEnteteHttpCacheControl, u"private, no-transform");
}

// The private form is set first because max-age is appended to it; repeated calls therefore do not
// pile up several max-age. The duration is in days: 1.0 / 48 gives 1800 seconds, and zero or less
// gives max-age=0.
void TEchangeConnexionHttp::AutoriserMiseEnCache(TDateTime ADuree) {
  AutoriserMiseEnCachePrivee();
  const int32_t secondes = ADuree > 0 ? DureeEnUnites(ADuree, 86400) : 0;
  SetEnteteReponse(kEnteteHttpCacheControl,
                   GetEnteteReponse(kEnteteHttpCacheControl) + Format(u", max-age=%d", secondes));
}

// 301 is a permanent redirection: browsers may remember the target and skip this URL later.
void TEchangeConnexionHttp::Rediriger(StringView AUrl) {
  RepondreStatut(301);
  SetEnteteReponse(kEnteteHttpLocation, AUrl);
}

void TEchangeConnexionHttp::RepondreStatut(uint16_t ACode, StringView ADetail) {
  LibererFluxReponse();
  FReponse.clear();
  // A 500's detail (an exception's message) is shown in debug mode only;
  // outside it the answer is a plain 404.
  uint16_t code = ACode;
  String detail;
  // The code is replaced before the reason and the page are built, so neither reveals the 500. For
  // other codes ADetail is ignored.
  if (ACode == 500) {
    if (OptionsLibrairies().debug)
      detail = u"Erreur 500 uniquement en DEBUG [" + String(ADetail) + u"]";
    else
      code = 404;
  }
  const String raison = TUtilitaireConnexionHttp::DescriptionStatut(code);
  SetStatut(code, raison);
  String page;
  // The detail is escaped because it goes into HTML. A missing manager or an empty page from it
  // leads to the built-in page.
  if (FGestionnaireErreur) page = FGestionnaireErreur->GetPageErreur(code, FRacine, EncoderEntitesHtml(detail, false));
  if (page.empty()) {
    // The built-in page: the status's own explanation, never the detail.
    const String explication = TUtilitaireConnexionHttp::MessageStatut(code);
    if (!explication.empty())
      page = Format(u"<HTML><HEAD><TITLE>%0:s</TITLE></HEAD><BODY><H1>%0:s</H1>%1:s<P></BODY></HTML>", raison,
                    explication);
  }
  // A status with no explanation text has no page either: its body is empty.
  if (page.empty()) {
    SetCorpsReponse({}, u"");
    return;
  }
  // The charset announced must match the UTF-8 conversion that follows.
  FTypeContenu = u"text/html";
  FCharset = u"utf-8";
  const std::string utf8 = StringVersUtf8(page);
  SetCorpsReponse(std::vector<uint8_t>(utf8.begin(), utf8.end()), GetEnteteTypeContenu());
}

void TEchangeConnexionHttp::RepondreErreur(const String& AMessage) {
  RepondreStatut(500, AMessage);
}

// Created on first use, so an exchange without extensions pays nothing. ViderContexte empties the
// dictionary without destroying it, so a reference obtained earlier stays usable.
TDictionnaireExtensions& TEchangeConnexionHttp::GetExtensions() {
  if (!FExtensions) FExtensions = std::make_unique<TDictionnaireExtensions>();
  return *FExtensions;
}

void TEchangeConnexionHttp::ViderContexte() {
  if (FExtensions) FExtensions->Vider();
  FObjetsParClasse.Vider();
}

TReceptionDonneesRequeteHttp::TReceptionDonneesRequeteHttp(TEchangeConnexionHttp& AEchange)
    : TEvenementHttp(GEH_DonneesRequete, &AEchange,
                     [&AEchange] {
                       // The lambda runs at once, while the base is being built, and the event
                       // gets its own copy of the body.
                       const std::span<const uint8_t> corps = AEchange.GetDonneesPostees();
                       return std::string(corps.begin(), corps.end());
                     }()) {}

TEnvoiReponseHttp::TEnvoiReponseHttp(TEchangeConnexionHttp& AEchange, String AEntete)
    : TEvenementHttp(GEH_Reponse, &AEchange), Entete(std::move(AEntete)) {
  // The status is copied as it stands when the event is created.
  AEchange.Statut = AEchange.GetStatut();
}

}  // namespace ql
