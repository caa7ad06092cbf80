/*
 * Decides whether an https URL may be fetched and at which address. ControlerUrlSortante splits
 * the URL and judges hosts that are numeric or name the loopback; ResoudreUrlSortante runs it
 * first, then asks the resolver only if no address came out. Both judge through AdresseIpAdmise:
 * outside the built-in non-public blocks, or inside the allow-list the caller passes. The
 * process-wide list is replaced and copied under its mutex, so a reader holds a copy that later
 * changes don't touch.
 */
#include "framework/reseau/ControleUrlSortante.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/AdresseSocket.h"
#include "platform/reseau/RequeteHttp.h"

namespace ql {

namespace {

// The blocks no public unicast address lies in (the IPv4-mapped ones are
// tested as IPv4).
const std::vector<TypeBlocIp>& BlocsNonPublics() {
  // Parsed once, on the first call; C++ makes this initialisation safe between threads.
  static const std::vector<TypeBlocIp> blocs = [] {
    std::vector<TypeBlocIp> b;
    for (const char16_t* texte :
         {u"0.0.0.0/8", u"10.0.0.0/8", u"100.64.0.0/10", u"127.0.0.0/8", u"169.254.0.0/16", u"172.16.0.0/12",
          u"192.168.0.0/16", u"224.0.0.0/4", u"240.0.0.0/4", u"::/128", u"::1/128", u"fc00::/7", u"fe80::/10",
          u"ff00::/8"})
      b.push_back(ChaineEnBlocIp(texte));
    return b;
  }();
  return blocs;
}

bool DansUnBloc(std::span<const TypeBlocIp> ABlocs, const TAdresseIp& AAdresse) {
  // Each block is passed as a table of one, so ABlocs may be unsorted or overlapping, which a
  // binary search over the whole list would not allow.
  return std::any_of(ABlocs.begin(), ABlocs.end(),
                     [&](const TypeBlocIp& ABloc) { return AdresseDansBlocsTries({&ABloc, 1}, 0, AAdresse); });
}

// "localhost" and the names under it are the loopback's, whatever a
// resolver says.
bool EstNomBoucleLocale(const std::string& AHote) {
  // Case and trailing dots are dropped first: "LocalHost." compares as "localhost".
  std::string nom = AHote;
  std::transform(nom.begin(), nom.end(), nom.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  while (!nom.empty() && nom.back() == '.') nom.pop_back();
  // The leading dot keeps "notlocalhost" out, while "a.localhost" matches.
  constexpr std::string_view kSuffixe = ".localhost";
  return nom == "localhost" ||
         (nom.size() > kSuffixe.size() && nom.compare(nom.size() - kSuffixe.size(), kSuffixe.size(), kSuffixe) == 0);
}

void ExigerAdmises(StringView AUrl, const std::vector<TAdresseIp>& AAdresses, std::span<const TypeBlocIp> ABlocs) {
  // One refused address refuses the URL. An empty list passes, so callers must deal with it
  // themselves.
  for (const TAdresseIp& adresse : AAdresses)
    if (!AdresseIpAdmise(adresse, ABlocs))
      throw Exception(Format(ControleUrlSortante_RS_AdresseRefusee_SS, AUrl, AdresseIpEnChaine(adresse)));
}

}  // namespace

bool EstAdresseIpPubliqueUnicast(const TAdresseIp& AAdresse) {
  const TAdresseIp adresse = AdresseIpSansCorrespondanceIPv4(AAdresse);
  if (adresse.size() != 4 && adresse.size() != 16) return false;
  return !DansUnBloc(BlocsNonPublics(), adresse);
}

bool AdresseIpAdmise(const TAdresseIp& AAdresse, std::span<const TypeBlocIp> ABlocs) {
  return EstAdresseIpPubliqueUnicast(AAdresse) || DansUnBloc(ABlocs, AdresseIpSansCorrespondanceIPv4(AAdresse));
}

std::vector<TypeBlocIp> ChaineEnBlocsIpAutorises(StringView ATexte) {
  String texte(ATexte);
  std::replace_if(
      texte.begin(), texte.end(),
      [](char16_t c) { return c == u',' || c == u'\t' || c == u'\r' || c == u'\n' || c == u' '; }, u';');
  std::vector<TypeBlocIp> blocs;
  for (const String& partie : DecouperChaine(texte, u";", -1, true))
    if (!partie.empty()) blocs.push_back(ChaineEnBlocIp(partie));
  return blocs;
}

void TBlocsIpAutorises::Definir(std::vector<TypeBlocIp> ABlocs) {
  platform::TPriseMutex prise(FVerrou);
  FBlocs = std::move(ABlocs);
}

std::vector<TypeBlocIp> TBlocsIpAutorises::Copie() const {
  // The lock is held until the returned copy is built.
  platform::TPriseMutex prise(FVerrou);
  return FBlocs;
}

TBlocsIpAutorises& BlocsIpAutorisesUrlSortantes() {
  static TBlocsIpAutorises blocs;
  return blocs;
}

TypeCibleUrlSortante ControlerUrlSortante(StringView AUrl, std::span<const TypeBlocIp> ABlocs) {
  platform::TPartiesUrlHttp parties;
  if (!platform::DecomposerUrlHttp(StringVersUtf8(AUrl), parties) || parties.Schema != "https")
    throw Exception(Format(ControleUrlSortante_RS_UrlRefusee_S, AUrl));
  TypeCibleUrlSortante cible{Utf8VersString(parties.Hote), parties.Port, {}};
  for (std::vector<uint8_t>& octets : platform::OctetsAdressesHote(parties.Hote, true))
    cible.Adresses.push_back(std::move(octets));
  if (cible.Adresses.empty() && EstNomBoucleLocale(parties.Hote)) {
    // The loopback's addresses, admitted only by the allow-list.
    for (const char16_t* texte : {u"127.0.0.1", u"::1"}) {
      TAdresseIp adresse = ChaineEnAdresseIp(texte);
      if (AdresseIpAdmise(adresse, ABlocs)) {
        cible.Adresses.push_back(std::move(adresse));
        return cible;
      }
    }
    throw Exception(Format(ControleUrlSortante_RS_AdresseRefusee_SS, AUrl, String(u"127.0.0.1")));
  }
  // For a name still to be resolved the list is empty and this passes, so empty Adresses in the
  // result means not yet checked.
  ExigerAdmises(AUrl, cible.Adresses, ABlocs);
  return cible;
}

TypeCibleUrlSortante ResoudreUrlSortante(StringView AUrl, std::span<const TypeBlocIp> ABlocs) {
  TypeCibleUrlSortante cible = ControlerUrlSortante(AUrl, ABlocs);
  if (cible.Adresses.empty()) {
    try {
      for (std::vector<uint8_t>& octets : platform::OctetsAdressesHote(StringVersUtf8(cible.Hote), false))
        cible.Adresses.push_back(std::move(octets));
    } catch (const platform::ErreurPlateforme&) {
      throw Exception(Format(ControleUrlSortante_RS_NomSansAdresse_S, AUrl));
    }
    if (cible.Adresses.empty()) throw Exception(Format(ControleUrlSortante_RS_NomSansAdresse_S, AUrl));
    ExigerAdmises(AUrl, cible.Adresses, ABlocs);
  }
  cible.Adresses.resize(1);
  return cible;
}

}  // namespace ql
