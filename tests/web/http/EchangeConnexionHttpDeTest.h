// Exchanges of the tests, prepared from a request as the HTTP layer writes
// it, without a server: the verb, the path (with its query), the root, the
// headers and the body received.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "framework/objets/ObjetInterfacable.h"
#include "platform/reseau/AdresseSocket.h"
#include "web/http/EchangeConnexionHttp.h"

namespace ql::test {

struct TRequeteDeTest {
  platform::VerbeHttp Verbe = platform::VerbeHttp::Get;
  std::string TexteVerbe = "GET";
  std::string Chemin = "/";  // with its query, if any
  String Racine;
  // Known headers by their number, others by name.
  std::vector<std::pair<std::string, std::string>> Entetes;
  std::string Corps;
  IPtr<IGestionnaireErreurHttp> GestionnaireErreur;
  platform::TAdresseSocket AdresseLocale;
  platform::TAdresseSocket AdresseDistante;
};

inline IPtr<TEchangeConnexionHttp> EchangeDeTest(const TRequeteDeTest& ARequete) {
  const std::string url = "http://127.0.0.1:8080" + ARequete.Chemin;
  const size_t question = ARequete.Chemin.find('?');
  platform::TRequeteHttpRecue requete;
  requete.IdRequete = 7;
  requete.Verbe = ARequete.Verbe;
  requete.TexteVerbe = ARequete.TexteVerbe;
  requete.UrlComplete = url;
  requete.AdresseLocale = ARequete.AdresseLocale;
  requete.AdresseDistante = ARequete.AdresseDistante;
  requete.Chemin = std::string_view(ARequete.Chemin).substr(0, question);
  if (question != std::string::npos) requete.Requete = std::string_view(ARequete.Chemin).substr(question);
  for (const auto& [nom, valeur] : ARequete.Entetes) {
    const int32_t indice = IndiceEnteteConnuHttp(Utf8VersString(nom));
    if (indice >= 0)
      requete.EntetesConnus[static_cast<size_t>(indice)] = valeur;
    else
      requete.AutresEntetes.emplace_back(nom, valeur);
  }
  const std::vector<uint8_t> enregistrement = platform::EcrireRequeteHttpRecue(requete);
  IPtr<TEchangeConnexionHttp> echange =
      Creer<TEchangeConnexionHttp>(ARequete.Racine, nullptr, ARequete.GestionnaireErreur);
  echange->SetTailleTamponRequete(platform::kTailleTamponRequeteHttp);
  std::copy(enregistrement.begin(), enregistrement.end(), echange->TamponRequete());
  if (!ARequete.Corps.empty()) {
    echange->SetTailleTamponMorceauCorps(ARequete.Corps.size());
    std::copy(ARequete.Corps.begin(), ARequete.Corps.end(), echange->TamponMorceauCorps());
    echange->AjouterDonneesRecues(static_cast<int64_t>(ARequete.Corps.size()));
  }
  echange->InitialiserDepuisRequete();
  return echange;
}

}  // namespace ql::test
