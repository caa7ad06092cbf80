/*
 * Splits a URL into the fields of TypeUrlDecomposee and composes it again from them. Decomposer
 * and Composer do the work and answer 0 or an error code; the Try methods turn that code into
 * false, while SetUrlComplete, GetUrlComplete and the constructor raise EExceptionWinhttp with it.
 * A scheme other than http and https is remembered in Protocole but handled as http, and Composer
 * puts it back in the text. Https, not Protocole, decides the default port.
 */
#include "framework/internet/Type_UrlDecomposee.h"

#include <algorithm>
#include <cstddef>

#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/internet/ExceptionWinhttp.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

constexpr uint16_t kPortHttpParDefaut = 80;
constexpr uint16_t kPortHttpsParDefaut = 443;

constexpr char16_t MinusculeAsciiUrl(char16_t C) { return C >= u'A' && C <= u'Z' ? C + (u'a' - u'A') : C; }

// AUrl begins with APrefixe without regard to case, by the framework's
// comparison.
bool CommenceParSchemaUrl(StringView AUrl, StringView APrefixe) {
  return AUrl.size() >= APrefixe.size() && MemeTexte(AUrl.substr(0, APrefixe.size()), APrefixe);
}

bool EstLettreOuChiffreUrl(char16_t C) {
  if (C < 0x80) return (C >= u'0' && C <= u'9') || (MinusculeAsciiUrl(C) >= u'a' && MinusculeAsciiUrl(C) <= u'z');
  return platform::EstLettreOuChiffre(C);
}

// Only ASchema is lower-cased, so ANom must be given in lower case.
bool SchemaEgalAscii(StringView ASchema, StringView ANom) {
  if (ASchema.size() != ANom.size()) return false;
  for (std::size_t i = 0; i < ASchema.size(); ++i)
    if (MinusculeAsciiUrl(ASchema[i]) != ANom[i]) return false;
  return true;
}

// A decimal port of 1 to 5 digits up to 65535.
bool LirePortUrl(StringView ATexte, uint16_t& APort) {
  // The limit of five digits keeps valeur at 99999 at most, far from overflow; the test after the
  // loop then refuses 65536 to 99999. APort is written only on success, so a caller's default
  // survives a refusal.
  if (ATexte.empty() || ATexte.size() > 5) return false;
  uint32_t valeur = 0;
  for (char16_t c : ATexte) {
    if (c < u'0' || c > u'9') return false;
    valeur = valeur * 10 + (c - u'0');
  }
  if (valeur > 0xFFFF) return false;
  APort = static_cast<uint16_t>(valeur);
  return true;
}

}  // namespace

TypeUrlDecomposee::TypeUrlDecomposee(StringView AUrlComplete) { SetUrlComplete(AUrlComplete); }

bool TypeUrlDecomposee::TrySetUrlComplete(StringView AUrl) { return Decomposer(AUrl) == 0; }

void TypeUrlDecomposee::SetUrlComplete(StringView AUrl) {
  const int32_t code = Decomposer(AUrl);
  if (code != 0) throw EExceptionWinhttp(static_cast<uint32_t>(code), u"WinHttpCrackUrl");
}

int32_t TypeUrlDecomposee::Decomposer(StringView AUrl) {
  // The scheme: http and https as they are; another one of letters and digits
  // is kept in Protocole and read as http.
  StringView schema;
  StringView reste;  // after the scheme's ":"
  if (CommenceParSchemaUrl(AUrl, u"http:")) {
    Protocole = u"http";
  } else if (CommenceParSchemaUrl(AUrl, u"https:")) {
    Protocole = u"https";
  } else {
    std::size_t fin = 0;
    while (fin < AUrl.size() && EstLettreOuChiffreUrl(AUrl[fin])) ++fin;
    if (fin < AUrl.size() && AUrl[fin] == u':') {
      Protocole = AUrl.substr(0, fin);
      schema = u"http";
      reste = AUrl.substr(fin + 1);
    } else {
      Protocole.clear();
    }
  }
  if (schema.empty()) {
    const std::size_t deuxPoints = AUrl.find(u':');
    if (deuxPoints == StringView::npos) return ERROR_WINHTTP_UNRECOGNIZED_SCHEME;
    schema = AUrl.substr(0, deuxPoints);
    reste = AUrl.substr(deuxPoints + 1);
  }
  bool https;
  if (SchemaEgalAscii(schema, u"http"))
    https = false;
  else if (SchemaEgalAscii(schema, u"https"))
    https = true;
  else
    return ERROR_WINHTTP_UNRECOGNIZED_SCHEME;

  if (!reste.starts_with(u"//")) return ERROR_WINHTTP_INVALID_URL;
  reste.remove_prefix(2);
  const std::size_t finAutorite = std::min(reste.find_first_of(u"/?#"), reste.size());
  StringView autorite = reste.substr(0, finAutorite);
  const StringView cheminEtExtra = reste.substr(finAutorite);

  StringView identifiant;
  StringView motDePasse;
  // The last "@" ends the credentials and the first ":" splits them, so "user:p@s:s@host" gives
  // the user "user", the password "p@s:s" and the host "host".
  const std::size_t arobase = autorite.rfind(u'@');
  if (arobase != StringView::npos) {
    const StringView utilisateur = autorite.substr(0, arobase);
    const std::size_t separateur = utilisateur.find(u':');
    identifiant = utilisateur.substr(0, separateur);
    if (separateur != StringView::npos) motDePasse = utilisateur.substr(separateur + 1);
    autorite.remove_prefix(arobase + 1);
  }

  // The host, then an optional ":" and port; an IPv6 address in brackets.
  std::size_t finHote;
  if (autorite.starts_with(u'[')) {
    finHote = autorite.find(u']');
    if (finHote == StringView::npos) return ERROR_WINHTTP_INVALID_URL;
    // Steps past the "]", so the host keeps its brackets. In "[::1]:8080" the bracket is at 4 and
    // finHote becomes 5, the position of the ":" before the port.
    ++finHote;
    if (finHote < autorite.size() && autorite[finHote] != u':') return ERROR_WINHTTP_INVALID_URL;
  } else {
    finHote = std::min(autorite.find(u':'), autorite.size());
  }
  const StringView hote = autorite.substr(0, finHote);
  if (hote.empty()) return ERROR_WINHTTP_INVALID_URL;
  uint16_t port = https ? kPortHttpsParDefaut : kPortHttpParDefaut;
  // A ":" must be followed by a port: "host:" is refused, as its port text is empty.
  if (finHote < autorite.size() && !LirePortUrl(autorite.substr(finHote + 1), port)) return ERROR_WINHTTP_INVALID_URL;

  const std::size_t debutExtra = std::min(cheminEtExtra.find_first_of(u"?#"), cheminEtExtra.size());
  // Apart from Protocole, set at the start, the fields are written only after the last check, so a
  // refused URL leaves them as they were.
  Https = https;
  NomServeur = hote;
  PortTcp = port;
  Identifiant = identifiant;
  MotDePasse = motDePasse;
  ParamUrl = cheminEtExtra.substr(0, debutExtra);
  // Keeps its leading "?" or "#": "/a?b#c" gives ParamUrl "/a" and ExtraInfo "?b#c".
  ExtraInfo = cheminEtExtra.substr(debutExtra);
  return 0;
}

bool TypeUrlDecomposee::TryGetUrlComplete(String& AUrl) const {
  // Composer fails before it writes anything, so a false answer comes with an empty text.
  AUrl.clear();
  return Composer(AUrl) == 0;
}

String TypeUrlDecomposee::GetUrlComplete() const {
  String url;
  const int32_t code = Composer(url);
  if (code != 0) throw EExceptionWinhttp(static_cast<uint32_t>(code), u"WinHttpCreateUrl");
  return url;
}

int32_t TypeUrlDecomposee::Composer(String& AUrl) const {
  // A host that would not read back as this host.
  if (NomServeur.empty() || NomServeur.find_first_of(u"/?#@") != String::npos) return platform::ERROR_INVALID_PARAMETER;
  const StringView schema = Https ? u"https" : u"http";
  // Room for "://", the ":" and "@" of the credentials, a ":" with a port of up to five digits,
  // and the "/" that may be added before the path.
  AUrl.reserve(schema.size() + 3 + Identifiant.size() + 1 + MotDePasse.size() + 1 + NomServeur.size() + 6 +
               1 + ParamUrl.size() + ExtraInfo.size());
  AUrl = schema;
  AUrl += u"://";
  // A password without a user is written as ":password@", which Decomposer reads back as an empty
  // user and that password.
  if (!Identifiant.empty() || !MotDePasse.empty()) {
    AUrl += Identifiant;
    if (!MotDePasse.empty()) AUrl.append(1, u':').append(MotDePasse);
    AUrl += u'@';
  }
  AUrl += NomServeur;
  // Port 0 and the default port are left out: 443 is omitted with Https but written as ":443"
  // without it.
  if (PortTcp != 0 && PortTcp != (Https ? kPortHttpsParDefaut : kPortHttpParDefaut)) {
    AUrl += Format(u":%d", int32_t{PortTcp});
  }
  // A path is written after a "/", lest it run into the host.
  if (!ParamUrl.empty() && ParamUrl.front() != u'/') AUrl += u'/';
  AUrl += ParamUrl;
  AUrl += ExtraInfo;
  if (!Protocole.empty()) AUrl.replace(0, schema.size(), Protocole);
  return 0;
}

String TypeUrlDecomposee::AuthentificationBasique() const {
  // Without a user there is no header at all, even if a password is set.
  if (Identifiant.empty()) return {};
  String paire = Identifiant;
  paire.append(1, u':').append(MotDePasse);
  return u"Authorization: Basic " + ChaineEnBase64Ansi(paire);
}

bool EstUrlHttps(StringView AUrl) {
  TypeUrlDecomposee url;
  return url.TrySetUrlComplete(AUrl) && url.Https && EnMinuscules(url.Protocole) == u"https";
}

}  // namespace ql
