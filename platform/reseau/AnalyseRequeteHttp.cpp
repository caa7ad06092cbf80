/*
 * Turns the bytes of an HTTP request into one flat record, and reads such a record back.
 * AnalyserEntetesHttp feeds a buffer to Beast's parser until the headers are read,
 * AnalyserRequeteRecueHttp checks them and builds the record, then AnalyserCorpsHttp moves the
 * body into the caller's memory with the same parser and buffer. PreparerAnalyseurHttp comes
 * before them, since it sets the limits the parser works under. AnalyserRequeteHttpBrute runs the
 * whole sequence on bytes already in memory. The writer and the readers of the record share its
 * offsets, so a change of layout concerns both sides.
 */
#include "platform/reseau/AnalyseRequeteHttp.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include <boost/beast/http/error.hpp>

namespace ql::platform {

namespace http = boost::beast::http;

namespace {

// Only A to Z change, whatever the C locale, so bytes above 127 in a header pass untouched.
char MinusculeHttp(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// ---- The request record -------------------------------------------------
//
// u64 identifier, u32 total size, u16 verb, u8 major, u8 minor, u32 count of
// other headers, u32 flags (1: secure), the local and remote addresses, then
// (u32 offset, u32 length) for the verb's text, the raw URL, the full URL,
// the host, the path, the query, the 41 known headers and each other
// header's name and value; then the bytes of the texts.
constexpr size_t kTextesFixesRequeteHttp = 6 + kNombreEntetesRequeteConnus;
// 24 is the end of the fixed fields (8 + 4 + 2 + 1 + 1 + 4 + 4); the two addresses follow, and the
// table of offsets and lengths starts here.
constexpr size_t kDebutTextesRequeteHttp = 24 + 2 * sizeof(TAdresseSocket);

// Goes through memcpy because a field may fall on an address not aligned for T. The caller has
// already sized the string; the value keeps the machine's byte order.
template <typename T>
void EcrireValeurHttp(std::string& ADestination, size_t APosition, T AValeur) {
  std::memcpy(ADestination.data() + APosition, &AValeur, sizeof(T));
}

// No bound is checked here: the callers compare the buffer's size with the fixed part of the
// record first.
template <typename T>
T LireValeurHttp(const uint8_t* ASource, size_t APosition) {
  T valeur{};
  std::memcpy(&valeur, ASource + APosition, sizeof(T));
  return valeur;
}

// Sums the total first, then writes fields, table and bytes in place in one allocation. ATextes
// has to follow the table's order (the six request texts, the known headers, then a name and a
// value per other header), as a reader finds each text by its rank alone.
std::string ConstruireEnregistrementHttp(TIdRequeteHttp AId, VerbeHttp AVerbe, uint8_t AMajeure, uint8_t AMineure,
                                         bool ASecurisee, const TAdresseSocket& ALocale,
                                         const TAdresseSocket& ADistante,
                                         const std::vector<std::string_view>& ATextes, size_t ANombreAutres) {
  // Each text takes 8 bytes in the table: 47 fixed texts and 2 other headers make 51 pairs, so 408
  // bytes before the first text byte.
  const size_t debutOctets = kDebutTextesRequeteHttp + ATextes.size() * 8;
  size_t total = debutOctets;
  for (const std::string_view texte : ATextes) total += texte.size();
  std::string enregistrement(total, '\0');
  EcrireValeurHttp<uint64_t>(enregistrement, 0, AId);
  EcrireValeurHttp<uint32_t>(enregistrement, 8, static_cast<uint32_t>(total));
  EcrireValeurHttp<uint16_t>(enregistrement, 12, static_cast<uint16_t>(AVerbe));
  EcrireValeurHttp<uint8_t>(enregistrement, 14, AMajeure);
  EcrireValeurHttp<uint8_t>(enregistrement, 15, AMineure);
  EcrireValeurHttp<uint32_t>(enregistrement, 16, static_cast<uint32_t>(ANombreAutres));
  // Flags: 1 for a request that came over TLS.
  EcrireValeurHttp<uint32_t>(enregistrement, 20, ASecurisee ? 1u : 0u);
  std::memcpy(enregistrement.data() + 24, ALocale.Octets.data(), sizeof(TAdresseSocket));
  std::memcpy(enregistrement.data() + 24 + sizeof(TAdresseSocket), ADistante.Octets.data(), sizeof(TAdresseSocket));
  size_t position = debutOctets;
  for (size_t i = 0; i < ATextes.size(); ++i) {
    // Offsets count from the start of the record, so it can be copied to another address and still
    // be read.
    EcrireValeurHttp<uint32_t>(enregistrement, kDebutTextesRequeteHttp + i * 8, static_cast<uint32_t>(position));
    EcrireValeurHttp<uint32_t>(enregistrement, kDebutTextesRequeteHttp + i * 8 + 4,
                               static_cast<uint32_t>(ATextes[i].size()));
    // An empty text keeps a valid offset with length 0; the copy is skipped because its view may
    // hold a null pointer.
    if (!ATextes[i].empty()) std::memcpy(enregistrement.data() + position, ATextes[i].data(), ATextes[i].size());
    position += ATextes[i].size();
  }
  return enregistrement;
}

// A method outside this list gives Inconnu; its name still reaches the reader as the record's
// first text.
VerbeHttp VerbeDepuisBeast(http::verb AVerbe) {
  switch (AVerbe) {
    case http::verb::options: return VerbeHttp::Options;
    case http::verb::get: return VerbeHttp::Get;
    case http::verb::head: return VerbeHttp::Head;
    case http::verb::post: return VerbeHttp::Post;
    case http::verb::put: return VerbeHttp::Put;
    case http::verb::delete_: return VerbeHttp::Delete;
    case http::verb::trace: return VerbeHttp::Trace;
    case http::verb::connect: return VerbeHttp::Connect;
    case http::verb::patch: return VerbeHttp::Patch;
    default: return VerbeHttp::Inconnu;
  }
}

// The characters of a host name in a URI (RFC 3986: unreserved, sub-delims
// and "%" escapes).
bool CaractereNomHoteHttp(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// Whether the last coding a Transfer-Encoding names is "chunked".
bool DernierCodageMorceaux(std::string_view ACodages) {
  // With "gzip, Chunked" the part after the comma is trimmed to "Chunked" and matches; "chunked,
  // gzip" leaves "gzip" and fails.
  const size_t virgule = ACodages.rfind(',');
  std::string_view dernier = virgule == std::string_view::npos ? ACodages : ACodages.substr(virgule + 1);
  while (!dernier.empty() && (dernier.front() == ' ' || dernier.front() == '\t')) dernier.remove_prefix(1);
  while (!dernier.empty() && (dernier.back() == ' ' || dernier.back() == '\t')) dernier.remove_suffix(1);
  // The size is tested first, so std::equal doesn't read past the literal.
  return dernier.size() == 7 && std::equal(dernier.begin(), dernier.end(), "chunked",
                                           [](char a, char b) { return MinusculeHttp(a) == b; });
}

}  // namespace

std::string EnMinusculesHttp(std::string_view ATexte) {
  std::string resultat(ATexte);
  for (char& c : resultat) c = MinusculeHttp(c);
  return resultat;
}

// The sizes are compared first, so one index serves both views; two empty texts are equal.
bool EgalSansCasseHttp(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (MinusculeHttp(A[i]) != MinusculeHttp(B[i])) return false;
  return true;
}

// Takes the host off the front of reste, then judges what is left as the port. "[::1]:8080" leaves
// ":8080" and passes, "serveur/a" fails on the slash, and an empty text is refused.
bool HoteHttpValide(std::string_view AHote) {
  std::string_view reste = AHote;
  if (!reste.empty() && reste.front() == '[') {
    const size_t fermeture = reste.find(']');
    // A closing bracket at index 1 is the empty literal "[]".
    if (fermeture == std::string_view::npos || fermeture == 1) return false;
    // Checks the literal's alphabet, not its structure.
    const std::string_view litteral = reste.substr(1, fermeture - 1);
    if (!std::all_of(litteral.begin(), litteral.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
        }))
      return false;
    reste.remove_prefix(fermeture + 1);
  } else {
    // Without a colon, find gives npos, which min brings back to the length: the whole text is
    // then the name.
    const size_t finNom = std::min(reste.find(':'), reste.size());
    if (finNom == 0 || !std::all_of(reste.begin(), reste.begin() + static_cast<std::ptrdiff_t>(finNom), CaractereNomHoteHttp))
      return false;
    reste.remove_prefix(finNom);
  }
  if (reste.empty()) return true;
  // Six characters are the colon and five digits: ":65535" passes this test, ":100000" doesn't. A
  // bare ":" passes as an empty port.
  if (reste.front() != ':' || reste.size() > 6) return false;
  return std::all_of(reste.begin() + 1, reste.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// header_limit makes the parser fail with the error that AnalyserEntetesHttp turns into 431. Beast
// also has a default cap on bodies, lifted here because the body goes out in chunks and isn't
// gathered by the parser.
void PreparerAnalyseurHttp(TAnalyseurRequeteHttp& AAnalyseur, uint32_t ATailleMaxEntetes) {
  AAnalyseur.header_limit(ATailleMaxEntetes);
  AAnalyseur.body_limit(std::numeric_limits<uint64_t>::max());
}

// Can be called again whenever bytes arrive: need_more only says the headers are unfinished, and
// what the parser didn't take stays in the buffer for the next call.
IssueEntetesHttp AnalyserEntetesHttp(TAnalyseurRequeteHttp& AAnalyseur, boost::beast::flat_buffer& ATampon,
                                     uint32_t ATailleMaxEntetes) {
  boost::system::error_code erreur;
  const size_t consommes = AAnalyseur.put(ATampon.data(), erreur);
  // Done before the error is judged, so bytes already taken aren't offered to the parser a second
  // time.
  ATampon.consume(consommes);
  if (erreur == http::error::header_limit) return IssueEntetesHttp::Refus431;
  if (erreur && erreur != http::error::need_more) return IssueEntetesHttp::Refus400;
  if (AAnalyseur.is_header_done()) return IssueEntetesHttp::Lues;
  // The parser may leave unfinished headers in the buffer without reaching its own limit; past the
  // cap they are refused instead of growing with each arrival.
  if (ATampon.size() > ATailleMaxEntetes) return IssueEntetesHttp::Refus431;
  return IssueEntetesHttp::Attendre;
}

// Expects a parser whose headers are read. Sorts the fields into known and other headers, refuses
// doubtful framing or hosts, then builds the record. A refusal returns before Chemin and
// Enregistrement are filled, so callers test Refus first.
TRequeteAnalyseeHttp AnalyserRequeteRecueHttp(const TAnalyseurRequeteHttp& AAnalyseur,
                                              const TOrigineRequeteHttp& AOrigine) {
  TRequeteAnalyseeHttp resultat;
  const auto& requete = AAnalyseur.get();
  const std::string_view cible(requete.target().data(), requete.target().size());
  const size_t finChemin = cible.find('?');
  // substr takes npos as "to the end", so a target without '?' is all path. "/a/b?x=1" gives the
  // path "/a/b" and the query "?x=1", its mark kept.
  const std::string_view chemin = cible.substr(0, finChemin);
  const std::string_view requeteUrl = finChemin == std::string_view::npos ? std::string_view() : cible.substr(finChemin);
  // Known values are strings because repeated headers are joined in them; the others stay views
  // into the parser until the record copies them.
  std::array<std::string, kNombreEntetesRequeteConnus> connus;
  std::vector<std::pair<std::string_view, std::string_view>> autres;
  for (const auto& champ : requete) {
    const std::string_view nom(champ.name_string().data(), champ.name_string().size());
    const std::string_view valeur(champ.value().data(), champ.value().size());
    // A folded line (obs-fold) keeps its line break in the value: refused,
    // lest a handler echo it.
    if (valeur.find_first_of("\r\n") != std::string_view::npos) {
      resultat.Refus = 400;
      return resultat;
    }
    // Left at this value, the index means that no known name matched.
    size_t index = kNombreEntetesRequeteConnus;
    for (size_t i = 0; i < kNombreEntetesRequeteConnus; ++i)
      if (EgalSansCasseHttp(nom, kNomsEntetesRequeteHttp[i])) {
        index = i;
        break;
      }
    if (index < kNombreEntetesRequeteConnus) {
      // A repeated header becomes one value: "a" then "b" read "a, b", or "a; b" at index 25. The
      // checks below rely on it: two lengths leave a comma in connus[11], and two hosts leave a
      // space that HoteHttpValide refuses.
      if (!connus[index].empty()) connus[index] += index == 25 ? "; " : ", ";
      connus[index] += valeur;
    } else {
      // Tested before the insertion: 1024 other headers pass and the next gives 431. They aren't
      // joined, so a repeated name counts each time.
      if (autres.size() >= kNombreMaxAutresEntetesHttp) {
        resultat.Refus = 431;
        return resultat;
      }
      autres.emplace_back(nom, valeur);
    }
  }
  // A transfer coding beside a length, or whose last coding is not chunked,
  // leaves the body's end to be read differently by each party on the way
  // (request smuggling): refused, the body unread and the connection closed.
  // So does a length given twice, even twice the same.
  if (connus[11].find(',') != std::string::npos ||
      (!connus[6].empty() && (!connus[11].empty() || !AAnalyseur.chunked() || !DernierCodageMorceaux(connus[6])))) {
    resultat.Refus = 400;
    return resultat;
  }
  // The URL handed over is built from Host: one that is no host (a path, a
  // space, two Host headers joined) is refused, as HTTP/1.1 asks.
  std::string hote = connus[28];
  // An absent Host isn't an error here, but HoteHttpValide refuses an empty text, hence the first
  // test.
  if (!hote.empty() && !HoteHttpValide(hote)) {
    resultat.Refus = 400;
    return resultat;
  }
  // The local address stands in for a missing Host in the URL and in the host text; the known
  // header itself stays empty in the record.
  if (hote.empty()) hote = AdresseEnTexte(AOrigine.AdresseLocale);
  // The scheme the client used: a request over TLS reads as https.
  const std::string complete = (AOrigine.Securisee ? "https://" : "http://") + hote + std::string(cible);
  const std::string_view texteVerbe(requete.method_string().data(), requete.method_string().size());
  // LireRequeteHttpRecue assigns these six by index, in this order. The views point into the
  // strings above and the parser, which must not change until the record is built.
  std::vector<std::string_view> textes = {texteVerbe, cible, complete, hote, chemin, requeteUrl};
  for (const std::string& connu : connus) textes.emplace_back(connu);
  for (const auto& [nom, valeur] : autres) {
    textes.push_back(nom);
    textes.push_back(valeur);
  }
  resultat.Chemin = std::string(chemin);
  resultat.ContinuerAttendu = EgalSansCasseHttp(connus[26], "100-continue");
  // Beast holds the version as ten times the major plus the minor: 11 gives 1 and 1.
  resultat.Enregistrement = ConstruireEnregistrementHttp(
      AOrigine.IdRequete, VerbeDepuisBeast(requete.method()), static_cast<uint8_t>(requete.version() / 10),
      static_cast<uint8_t>(requete.version() % 10), AOrigine.Securisee, AOrigine.AdresseLocale,
      AOrigine.AdresseDistante, textes, autres.size());
  return resultat;
}

// Lends the caller's memory to the parser for this one call: Beast advances data and shrinks size
// as it writes, and both are cleared at the end so that no pointer to that memory is kept.
// Attendre covers a full destination as well as a lack of bytes.
IssueCorpsHttp AnalyserCorpsHttp(TAnalyseurRequeteHttp& AAnalyseur, boost::beast::flat_buffer& ATampon,
                                 uint8_t* ADestination, uint32_t ATaille, uint32_t& ALus) {
  auto& corps = AAnalyseur.get().body();
  corps.data = ADestination;
  corps.size = ATaille;
  boost::system::error_code erreur;
  while (ATampon.size() > 0 && corps.size > 0 && !AAnalyseur.is_done()) {
    const size_t consommes = AAnalyseur.put(ATampon.data(), erreur);
    ATampon.consume(consommes);
    // need_buffer only says that the destination is full; left in place, it would read as a broken
    // body below.
    if (erreur == http::error::need_buffer) erreur = {};
    // Stops when the parser takes nothing, as with a chunk header cut midway: without this the
    // loop would turn forever on the same bytes.
    if (erreur || consommes == 0) break;
  }
  // corps.size is the room left: 4096 lent and 1000 left add 3096. The count is added to ALus, so
  // the caller sets its starting value.
  ALus += ATaille - static_cast<uint32_t>(corps.size);
  corps.data = nullptr;
  corps.size = 0;
  if (erreur && erreur != http::error::need_more) return IssueCorpsHttp::Erreur;
  return AAnalyseur.is_done() ? IssueCorpsHttp::Fin : IssueCorpsHttp::Attendre;
}

// The outcome is told by the fields: Refus for a refusal, EntetesLus once the record is built,
// CorpsRompu or CorpsComplet for how the body ended. Bytes that stop midway return without either
// body field being set here.
TAnalyseBruteHttp AnalyserRequeteHttpBrute(std::string_view AOctets, uint32_t ATailleMaxEntetes,
                                           uint32_t ATailleMorceau) {
  TAnalyseBruteHttp resultat;
  TAnalyseurRequeteHttp analyseur;
  PreparerAnalyseurHttp(analyseur, ATailleMaxEntetes);
  boost::beast::flat_buffer tampon;
  const auto arrivee = tampon.prepare(AOctets.size());
  if (!AOctets.empty()) std::memcpy(arrivee.data(), AOctets.data(), AOctets.size());
  // The copied bytes become readable for the parser only once committed.
  tampon.commit(AOctets.size());
  switch (AnalyserEntetesHttp(analyseur, tampon, ATailleMaxEntetes)) {
    case IssueEntetesHttp::Attendre: return resultat;
    case IssueEntetesHttp::Refus400: resultat.Refus = 400; return resultat;
    case IssueEntetesHttp::Refus431: resultat.Refus = 431; return resultat;
    case IssueEntetesHttp::Lues: break;
  }
  TOrigineRequeteHttp origine;
  origine.IdRequete = 1;
  // A request without Host names the listener's address: 127.0.0.1:80 here.
  origine.AdresseLocale = AdresseDepuisOctets({127, 0, 0, 1}, 80);
  origine.AdresseDistante = origine.AdresseLocale;
  TRequeteAnalyseeHttp requete = AnalyserRequeteRecueHttp(analyseur, origine);
  resultat.Refus = requete.Refus;
  if (requete.Refus != 0) return resultat;
  resultat.Enregistrement.assign(requete.Enregistrement.begin(), requete.Enregistrement.end());
  resultat.EntetesLus = true;
  // At least one byte: with none, the body would have no room and the reading would end at once.
  std::vector<uint8_t> morceau(std::max<uint32_t>(ATailleMorceau, 1));
  for (;;) {
    uint32_t lus = 0;
    const IssueCorpsHttp issue =
        analyseur.is_done() ? IssueCorpsHttp::Fin
                            : AnalyserCorpsHttp(analyseur, tampon, morceau.data(), static_cast<uint32_t>(morceau.size()), lus);
    resultat.Corps.append(reinterpret_cast<const char*>(morceau.data()), lus);
    if (issue == IssueCorpsHttp::Erreur) {
      resultat.CorpsRompu = true;
      return resultat;
    }
    if (issue == IssueCorpsHttp::Fin) {
      resultat.CorpsComplet = true;
      // What stays in the buffer lies beyond this request, such as the start of a next one.
      resultat.Reste = tampon.size();
      return resultat;
    }
    if (lus == 0) return resultat;  // more bytes awaited
  }
}

// 0 means no identifier, as NouvelIdRequeteHttp starts at 1.
TIdRequeteHttp IdRequeteDuTampon(const uint8_t* ATampon, std::size_t ATaille) {
  if (ATaille < sizeof(TIdRequeteHttp)) return 0;
  return LireValeurHttp<TIdRequeteHttp>(ATampon, 0);
}

// Gives the same key to two records that differ only by their identifier and remote port: the
// first is left out and the second set to 0. ACle is written only after the size checks.
bool CleRequeteHttpRecue(const uint8_t* ATampon, std::size_t ATaille, std::string& ACle) {
  if (ATaille < kDebutTextesRequeteHttp) return false;
  const uint32_t total = LireValeurHttp<uint32_t>(ATampon, 8);
  // The total is the record's own claim: it has to cover the fixed part, where the address is
  // read, and stay within the bytes given.
  if (total < kDebutTextesRequeteHttp || total > ATaille) return false;
  constexpr size_t kIdentifiant = sizeof(TIdRequeteHttp);
  constexpr size_t kDistante = 24 + sizeof(TAdresseSocket);
  ACle.assign(reinterpret_cast<const char*>(ATampon) + kIdentifiant, total - kIdentifiant);
  TAdresseSocket distante;
  std::memcpy(distante.Octets.data(), ATampon + kDistante, sizeof(TAdresseSocket));
  DefinirPortAdresse(distante, 0);
  // The key lacks the identifier, so each position in it is lower than in the record by that size.
  std::memcpy(ACle.data() + kDistante - kIdentifiant, distante.Octets.data(), sizeof(TAdresseSocket));
  return true;
}

// Checks the table in full before writing to ARequete, which a false return leaves as it was. The
// texts are views into ATampon, so that memory has to outlive them.
bool LireRequeteHttpRecue(const uint8_t* ATampon, std::size_t ATaille, TRequeteHttpRecue& ARequete) {
  if (ATaille < kDebutTextesRequeteHttp) return false;
  const uint32_t total = LireValeurHttp<uint32_t>(ATampon, 8);
  const uint32_t nombreAutres = LireValeurHttp<uint32_t>(ATampon, 16);
  // The cap on the count comes before the allocation, which it holds to 47 + 2 * 1024 = 2095
  // texts.
  if (total > ATaille || nombreAutres > kNombreMaxAutresEntetesHttp) return false;
  const size_t nombreTextes = kTextesFixesRequeteHttp + 2 * size_t{nombreAutres};
  if (kDebutTextesRequeteHttp + nombreTextes * 8 > total) return false;
  std::vector<std::string_view> textes(nombreTextes);
  for (size_t i = 0; i < nombreTextes; ++i) {
    const uint32_t position = LireValeurHttp<uint32_t>(ATampon, kDebutTextesRequeteHttp + i * 8);
    const uint32_t longueur = LireValeurHttp<uint32_t>(ATampon, kDebutTextesRequeteHttp + i * 8 + 4);
    // Written as a subtraction because a sum could wrap: 100 + 4294967295 gives 99 in 32 bits and
    // would pass.
    if (position > total || longueur > total - position) return false;
    textes[i] = std::string_view(reinterpret_cast<const char*>(ATampon) + position, longueur);
  }
  ARequete.IdRequete = LireValeurHttp<uint64_t>(ATampon, 0);
  ARequete.Verbe = static_cast<VerbeHttp>(LireValeurHttp<uint16_t>(ATampon, 12));
  ARequete.VersionMajeure = ATampon[14];
  ARequete.VersionMineure = ATampon[15];
  ARequete.Securisee = (LireValeurHttp<uint32_t>(ATampon, 20) & 1) != 0;
  std::memcpy(ARequete.AdresseLocale.Octets.data(), ATampon + 24, sizeof(TAdresseSocket));
  std::memcpy(ARequete.AdresseDistante.Octets.data(), ATampon + 24 + sizeof(TAdresseSocket), sizeof(TAdresseSocket));
  ARequete.TexteVerbe = textes[0];
  ARequete.UrlBrute = textes[1];
  ARequete.UrlComplete = textes[2];
  ARequete.Hote = textes[3];
  ARequete.Chemin = textes[4];
  ARequete.Requete = textes[5];
  for (size_t i = 0; i < kNombreEntetesRequeteConnus; ++i) ARequete.EntetesConnus[i] = textes[6 + i];
  // ARequete may have served for an earlier request, and the loop below only adds.
  ARequete.AutresEntetes.clear();
  for (size_t i = 0; i < nombreAutres; ++i)
    ARequete.AutresEntetes.emplace_back(textes[kTextesFixesRequeteHttp + 2 * i],
                                        textes[kTextesFixesRequeteHttp + 2 * i + 1]);
  return true;
}

// The inverse of LireRequeteHttpRecue: sets the texts in the order it reads them. Offsets are
// computed anew, so the views may point into different memory.
std::vector<uint8_t> EcrireRequeteHttpRecue(const TRequeteHttpRecue& ARequete) {
  std::vector<std::string_view> textes = {ARequete.TexteVerbe, ARequete.UrlBrute, ARequete.UrlComplete,
                                          ARequete.Hote,       ARequete.Chemin,   ARequete.Requete};
  textes.insert(textes.end(), ARequete.EntetesConnus.begin(), ARequete.EntetesConnus.end());
  for (const auto& [nom, valeur] : ARequete.AutresEntetes) {
    textes.push_back(nom);
    textes.push_back(valeur);
  }
  const std::string enregistrement = ConstruireEnregistrementHttp(
      ARequete.IdRequete, ARequete.Verbe, ARequete.VersionMajeure, ARequete.VersionMineure, ARequete.Securisee,
      ARequete.AdresseLocale, ARequete.AdresseDistante, textes, ARequete.AutresEntetes.size());
  return std::vector<uint8_t>(enregistrement.begin(), enregistrement.end());
}

}  // namespace ql::platform
