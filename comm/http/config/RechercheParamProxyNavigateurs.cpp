/*
 * Collects the proxy settings already present on the system and adds them to a client
 * configuration as known proxies, script URLs and exceptions. Two sources are used in turn: the
 * proxy environment variables, then the prefs.js file of each Firefox profile under the home
 * folder. The variables and the home path are captured first, and the search works from that
 * snapshot. Reading is best effort: a source that fails is passed over, and what was added before
 * the failure stays. The treatment class runs the whole search as a single step.
 */
#include "comm/http/config/RechercheParamProxyNavigateurs.h"

#include "comm/http/TracesClientsHttp.h"
#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/texte/FluxTexte.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// The lower-case name wins whenever it has a value, even an empty one; the upper-case name is a
// fallback for an absent variable.
std::optional<String> Variable(const char* AMinuscules, const char* AMajuscules) {
  std::optional<std::string> valeur = platform::VariableEnvironnement(AMinuscules);
  if (!valeur) valeur = platform::VariableEnvironnement(AMajuscules);
  if (!valeur) return std::nullopt;
  return Utf8VersString(*valeur);
}

String AdresseProxy(StringView AValeur) {
  StringView adresse = AValeur;
  const std::size_t schema = adresse.find(u"://");
  if (schema != StringView::npos) adresse.remove_prefix(schema + 3);
  while (!adresse.empty() && adresse.back() == u'/') adresse.remove_suffix(1);
  return String(adresse);
}

bool EstSeparateur(char16_t C, StringView ASeparateurs) { return ASeparateurs.find(C) != StringView::npos; }

// Separators in a row produce no empty piece: "a, b,,c" cut on comma and space gives "a", "b" and
// "c".
std::vector<String> Decouper(StringView ATexte, StringView ASeparateurs) {
  std::vector<String> pieces;
  String courante;
  for (const char16_t c : ATexte) {
    if (EstSeparateur(c, ASeparateurs)) {
      if (!courante.empty()) pieces.push_back(std::move(courante));
      // A moved-from string has an unspecified content, so it must be cleared before the next
      // piece is gathered.
      courante.clear();
    } else {
      courante += c;
    }
  }
  // The last piece has no separator after it to push it.
  if (!courante.empty()) pieces.push_back(std::move(courante));
  return pieces;
}

// The text between AMarqueur (looked for from APosition) and the next
// AFin; APosition then moves past it. Absent: APosition unchanged.
std::optional<String> Valeur(StringView ATexte, std::size_t& APosition, StringView AMarqueur, StringView AFin) {
  const std::size_t debut = ATexte.find(AMarqueur, APosition);
  if (debut == StringView::npos) return std::nullopt;
  const std::size_t debutValeur = debut + AMarqueur.size();
  const std::size_t fin = ATexte.find(AFin, debutValeur);
  // A value without its end counts as absent, and the return comes before APosition is written, so
  // the next search starts from the same place.
  if (fin == StringView::npos) return std::nullopt;
  APosition = fin + AFin.size();
  return String(ATexte.substr(debutValeur, fin - debutValeur));
}

// Lengths are in UTF-16 units without the line feed; a line of exactly the limit passes, and a
// last line without line feed is checked as well.
bool LignesBornees(StringView ATexte) {
  std::size_t debut = 0;
  while (debut < ATexte.size()) {
    std::size_t fin = ATexte.find(u'\n', debut);
    if (fin == StringView::npos) fin = ATexte.size();
    if (fin - debut > kLongueurMaxLignePrefsFirefox) return false;
    debut = fin + 1;
  }
  return true;
}

}  // namespace

TypeVariablesProxySysteme VariablesProxySysteme() {
  return {Variable("http_proxy", "HTTP_PROXY"), Variable("https_proxy", "HTTPS_PROXY"),
          Variable("no_proxy", "NO_PROXY")};
}

// The list variable may use commas, spaces or tabs: "localhost, .lan" gives the two exceptions
// "localhost" and ".lan".
void RechercherParamProxySysteme(TypeConfigClientsHttp& AConfig, const TypeVariablesProxySysteme& AVariables) {
  for (const std::optional<String>& proxy : {AVariables.HttpProxy, AVariables.HttpsProxy}) {
    if (proxy) static_cast<void>(AConfig.AjouterProxyConnu(AdresseProxy(*proxy)));
  }
  if (AVariables.NoProxy) {
    for (const String& piece : Decouper(*AVariables.NoProxy, u", \t"))
      static_cast<void>(AConfig.AjouterExceptionProxiesConnue(piece));
  }
}

// One cursor moves forward through the text, so the lookups must keep this order, the alphabetical
// one in which Firefox writes its preferences. An absent preference leaves the cursor in place and
// does not disturb the following ones.
void ExtrairePrefsFirefox(TypeConfigClientsHttp& AConfig, StringView ATexte) {
  std::size_t position = 0;
  if (const auto url = Valeur(ATexte, position, u"user_pref(\"network.proxy.autoconfig_url\", \"", u"\""))
    static_cast<void>(AConfig.AjouterUrlConfigProxiesConnue(*url));
  if (const auto hote = Valeur(ATexte, position, u"user_pref(\"network.proxy.http\", \"", u"\"")) {
    // The port is an unquoted number, hence the closing parenthesis as its end. Host "proxy" and
    // port 3128 give "proxy:3128"; a host without a port is not added.
    if (const auto port = Valeur(ATexte, position, u"user_pref(\"network.proxy.http_port\", ", u")"))
      static_cast<void>(AConfig.AjouterProxyConnu(*hote + u":" + *port));
  }
  if (const auto exceptions = Valeur(ATexte, position, u"user_pref(\"network.proxy.no_proxies_on\", \"", u"\"")) {
    for (const String& piece : Decouper(*exceptions, u","))
      static_cast<void>(AConfig.AjouterExceptionProxiesConnue(piece));
  }
  if (const auto hote = Valeur(ATexte, position, u"user_pref(\"network.proxy.ssl\", \"", u"\"")) {
    if (const auto port = Valeur(ATexte, position, u"user_pref(\"network.proxy.ssl_port\", ", u")"))
      static_cast<void>(AConfig.AjouterProxyConnu(*hote + u":" + *port));
  }
}

void RechercherParamProxyFirefox(TypeConfigClientsHttp& AConfig, const std::string& AHome) {
  // Without this return, an empty home would lead the search to a folder at the root of the file
  // system.
  if (AHome.empty()) return;
  const std::string dossier = AHome + "/.mozilla/firefox/";
  std::vector<platform::TEntreeDossier> entrees;
  try {
    entrees = platform::ListerDossier(dossier);
  } catch (...) {
    return;
  }
  for (const platform::TEntreeDossier& entree : entrees) {
    if (!entree.EstDossier) continue;
    const std::string chemin = dossier + entree.Nom + "/prefs.js";
    // The try is inside the loop so that a failure in one profile leaves the others to be read.
    try {
      // Checked before opening, because opening something like a named pipe could block.
      if (!platform::EstFichierOrdinaire(chemin)) continue;
      TFichierTexte fichier(Utf8VersString(chemin), fmOpenRead);
      // The size is tested before the read, so an oversized file is never loaded into memory.
      if (fichier.GetSize() > kTailleMaxPrefsFirefox) {
        TracerClientsHttp(Format(u"prefs.js ignoré, trop grand : %s", Utf8VersString(chemin)));
        continue;
      }
      String texte;
      static_cast<void>(fichier.LireContenu(texte, TEncoding::UTF8()));
      // Checked before the extraction, so a rejected file contributes no setting at all.
      if (!LignesBornees(texte)) {
        TracerClientsHttp(Format(u"prefs.js ignoré, ligne trop longue : %s", Utf8VersString(chemin)));
        continue;
      }
      ExtrairePrefsFirefox(AConfig, texte);
    } catch (...) {
      // a file that cannot be read is skipped
    }
  }
}

TypeSourcesProxyNavigateurs SourcesProxyNavigateursDuProcessus() {
  return {VariablesProxySysteme(), platform::VariableEnvironnement("HOME").value_or("")};
}

// Each source has its own try, so a failure in the variables does not prevent the Firefox search.
// Nothing may escape: an exception leaving a noexcept function ends the program.
void RechercherParamProxyNavigateurs(TypeConfigClientsHttp& AConfig,
                                     const TypeSourcesProxyNavigateurs& ASources) noexcept {
  try {
    RechercherParamProxySysteme(AConfig, ASources.Variables);
  } catch (...) {
  }
  try {
    RechercherParamProxyFirefox(AConfig, ASources.Home);
  } catch (...) {
  }
}

void RechercherParamProxyNavigateurs(TypeConfigClientsHttp& AConfig) noexcept {
  // If the capture throws, the search runs with these default sources.
  TypeSourcesProxyNavigateurs sources;
  try {
    sources = SourcesProxyNavigateursDuProcessus();
  } catch (...) {
  }
  RechercherParamProxyNavigateurs(AConfig, sources);
}

TTraitementRechercheParamProxyNavigateurs::TTraitementRechercheParamProxyNavigateurs(
    IPtr<IReveilThread> AReveilThread, TypeSourcesProxyNavigateurs ASources)
    : TTraitementConfigClientsHttp(std::move(AReveilThread)), FSources(std::move(ASources)) {}

// The search cannot throw, so the end is signalled even when a source failed. The initial test
// keeps a further step from searching again.
void TTraitementRechercheParamProxyNavigateurs::TraiterEtape(TypeConfigClientsHttp& AConfig) {
  if (GetAcheve()) return;
  RechercherParamProxyNavigateurs(AConfig, FSources);
  SignalerAcheve();
}

}  // namespace ql
