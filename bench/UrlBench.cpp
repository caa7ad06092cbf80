// Taking request URLs apart: TypeUrlDecomposee::TrySetUrlComplete plus
// TypeParametresUrl::DecoderUrl (the parts and the list of query parameters)
// against libcurl's URL API on the same URLs: curl_url_set, then
// curl_url_get of the scheme, user, password, host, port, path, query and
// fragment, and the query cut into name/value pairs. Each side reads its own
// text form (UTF-16 for ours, UTF-8 for libcurl, converted before timing);
// libcurl reuses one handle.
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/internet/CodageUrl.h"
#include "framework/internet/Type_UrlDecomposee.h"

namespace ql {
namespace {

const std::vector<String> kUrls = {
    u"https://console.exemple.fr:8295/api/journaux?page=2&taille=50&tri=date",
    u"http://192.168.1.20/index.html",
    u"https://admin:s3cret@serveur.interne.local/services/soap/Administration?wsdl=1",
    u"http://poste-17.atelier.exemple.fr:21200/castellan/etat#resume",
    u"https://sso.exemple.com/saml/connexion?SAMLRequest=fZJNT8MwDIbvSPyHKPe16WBIVbvSPyHKPe&RelayState=tableau%2Fbord"
    u"&SigAlg=http%3A%2F%2Fwww.w3.org%2F2001%2F04%2Fxmldsig-more%23rsa-sha256&Signature=QWxhZGRpbjpvcGVu",
    u"http://localhost:8080/fichiers/rapport%20mensuel.pdf?telecharger=oui",
};

void Url_Ql(benchmark::State& AEtat) {
  for (auto _ : AEtat) {
    for (const String& url : kUrls) {
      TypeUrlDecomposee decomposee;
      benchmark::DoNotOptimize(decomposee.TrySetUrlComplete(url));
      TypeParametresUrl parametres;
      parametres.DecoderUrl(url);
      benchmark::DoNotOptimize(parametres.Liste.data());
    }
  }
}

std::string PartieCurl(CURLU* AUrl, CURLUPart APartie, unsigned AFlags = 0) {
  char* texte = nullptr;
  std::string resultat;
  if (curl_url_get(AUrl, APartie, &texte, AFlags) == CURLUE_OK) resultat = texte;
  curl_free(texte);
  return resultat;
}

void Url_Curl(benchmark::State& AEtat) {
  std::vector<std::string> urls;
  for (const String& url : kUrls) urls.push_back(StringVersUtf8(url));
  CURLU* poignee = curl_url();
  for (auto _ : AEtat) {
    for (const std::string& url : urls) {
      benchmark::DoNotOptimize(curl_url_set(poignee, CURLUPART_URL, url.c_str(), 0));
      std::string parties[] = {PartieCurl(poignee, CURLUPART_SCHEME), PartieCurl(poignee, CURLUPART_USER),
                               PartieCurl(poignee, CURLUPART_PASSWORD), PartieCurl(poignee, CURLUPART_HOST),
                               PartieCurl(poignee, CURLUPART_PORT, CURLU_DEFAULT_PORT),
                               PartieCurl(poignee, CURLUPART_PATH), PartieCurl(poignee, CURLUPART_FRAGMENT)};
      benchmark::DoNotOptimize(parties);
      const std::string requete = PartieCurl(poignee, CURLUPART_QUERY);
      std::vector<std::pair<std::string, std::string>> parametres;
      std::size_t debut = 0;
      while (debut < requete.size()) {
        std::size_t fin = requete.find('&', debut);
        if (fin == std::string::npos) fin = requete.size();
        const std::size_t egal = requete.find('=', debut);
        if (egal < fin) parametres.emplace_back(requete.substr(debut, egal - debut), requete.substr(egal + 1, fin - egal - 1));
        debut = fin + 1;
      }
      benchmark::DoNotOptimize(parametres.data());
    }
  }
  curl_url_cleanup(poignee);
}

BENCHMARK(Url_Ql);
BENCHMARK(Url_Curl);

}  // namespace
}  // namespace ql
