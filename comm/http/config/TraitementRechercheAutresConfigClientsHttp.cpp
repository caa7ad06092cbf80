/*
 * Finds which proxy settings let the test URLs be reached and lists them as propositions. Each
 * step gathers the inputs afresh and moves both groups of treatments on; once both report the end,
 * it fills a table of proxies by test URLs and hands it to the calculation, which starts no test
 * and works from the collected data and the configuration. Row 0 of that table is the direct
 * connection, and the calculation relies on it.
 */
#include "comm/http/config/TraitementRechercheAutresConfigClientsHttp.h"

#include <array>

#include "framework/base/Comparaisons.h"
#include "framework/internet/Type_UrlDecomposee.h"

namespace ql {

namespace {

// Indice is kept because URLs that cannot be split get no entry, so a position in this list may
// differ from the column in Fonctionne.
struct TypeColonneRecherche {
  std::size_t Indice;  // in the test URLs
  bool Https;
  String NomServeur;
};

// The first proxy tested equal to AProxy (case ignored); false when none.
bool TrouverProxyTeste(const TypeTabChaines& AProxies, StringView AProxy, std::size_t& AIndice) {
  for (std::size_t i = 0; i < AProxies.size(); ++i) {
    if (MemeTexte(AProxies[i], AProxy)) {
      AIndice = i;
      return true;
    }
  }
  return false;
}

}  // namespace

TypeTabPropositionsModifConfigClientsHttp CalculerPropositionsModifConfigClientsHttp(
    const TypeConfigClientsHttp& AConfig, const TypeDonneesRechercheConfigClientsHttp& ADonnees) {
  const TypeTabChaines& X = ADonnees.TabProxies;
  const auto fonctionne = [&](std::size_t i, std::size_t j) {
    return i < ADonnees.Fonctionne.size() && j < ADonnees.Fonctionne[i].size() && ADonnees.Fonctionne[i][j];
  };
  std::vector<TypeColonneRecherche> colonnes;
  for (std::size_t j = 0; j < ADonnees.TabUrlTest.size(); ++j) {
    TypeUrlDecomposee url;
    if (url.TrySetUrlComplete(ADonnees.TabUrlTest[j])) colonnes.push_back({j, url.Https, url.NomServeur});
  }
  TypeTabPropositionsModifConfigClientsHttp propositions;

  // A system proxy that is not among those tested does not count against the system configuration;
  // only a tested one that failed does.
  bool systemeFonctionne = true;
  for (const TypeColonneRecherche& c : colonnes) {
    std::size_t i = 0;
    if (TrouverProxyTeste(X, AConfig.GetProxyEffectifConfigSysteme(c.NomServeur, c.Https), i) && !fonctionne(i, c.Indice))
      systemeFonctionne = false;
  }
  if (systemeFonctionne) propositions.push_back({gcpConfigSysteme, {}, {}, {}, {}});

  // usable[i][s], s 0 for plain HTTP, 1 for HTTPS.
  std::vector<std::array<bool, 2>> utilisable(X.size(), {false, false});
  for (std::size_t i = 0; i < X.size(); ++i) {
    for (int s = 0; s < 2; ++s) {
      bool echecsDirects = false;
      bool pourTousEchecs = true;
      bool pourUne = false;
      for (const TypeColonneRecherche& c : colonnes) {
        if (c.Https != (s == 1)) continue;
        pourUne = pourUne || fonctionne(i, c.Indice);
        if (!fonctionne(0, c.Indice)) {
          echecsDirects = true;
          pourTousEchecs = pourTousEchecs && fonctionne(i, c.Indice);
        }
      }
      // When the direct connection fails for some URLs of the scheme, a proxy must reach all of
      // those; otherwise reaching one URL is enough. If direct reaches A but not B, a proxy
      // reaching only B is usable and one reaching only A is not.
      utilisable[i][s] = echecsDirects ? pourTousEchecs : pourUne;
    }
  }
  for (std::size_t a = 0; a < X.size(); ++a) {
    for (std::size_t b = 0; b < X.size(); ++b) {
      if (!utilisable[a][0] || !utilisable[b][1]) continue;
      // Two different proxies are paired only when neither is usable for both schemes: if 1 is
      // usable for both and 2 for HTTPS alone, (1, 1) can be proposed but (1, 2) is skipped.
      if (a != b && (utilisable[a][1] || utilisable[b][0])) continue;
      if (systemeFonctionne && MemeTexte(X[a], AConfig.FProxyHttpSysteme) && MemeTexte(X[b], AConfig.FProxyHttpsSysteme))
        continue;
      TypeTabChaines exceptions;
      for (const TypeColonneRecherche& c : colonnes) {
        if (fonctionne(0, c.Indice) && !fonctionne(c.Https ? b : a, c.Indice))
          static_cast<void>(InsererDansTabExceptions(c.NomServeur, exceptions));
      }
      propositions.push_back({gcpConfigQuorlane, X[a], X[b], std::move(exceptions), {}});
    }
  }

  for (std::size_t k = 0; k < ADonnees.TabUrlConfig.size() && k < ADonnees.ProxiesTrouves.size(); ++k) {
    const TypeTabChaines& trouves = ADonnees.ProxiesTrouves[k];
    // The size test also guards the indexing below, as c.Indice is a column of TabUrlTest.
    if (trouves.size() != ADonnees.TabUrlTest.size() || trouves.empty()) continue;
    bool tousFonctionnent = true;
    for (const TypeColonneRecherche& c : colonnes) {
      std::size_t i = 0;
      // Unlike in the system check, a proxy that was found but not tested rules the script out; an
      // empty one matches row 0, direct.
      tousFonctionnent = tousFonctionnent && TrouverProxyTeste(X, trouves[c.Indice], i) && fonctionne(i, c.Indice);
    }
    if (!tousFonctionnent) continue;
    const String& url = ADonnees.TabUrlConfig[k];
    if (url.empty()) {
      propositions.push_back({gcpWpad, {}, {}, {}, {}});
    } else {
      propositions.push_back({gcpUrlConfig, {}, {}, {}, url});
    }
  }
  return propositions;
}

// FReserve is declared first, so it exists before the two groups receive its address and is
// destroyed after them.
TTraitementRechercheAutresConfigClientsHttp::TTraitementRechercheAutresConfigClientsHttp(
    IPtr<IReveilThread> AReveilThread, TThreadConfigClientsHttp& AThreadConfig, TSessionClientsHttp& ASessionScripts,
    const TypeConfigClientsHttp& AConfigInit, TypeSourceWpad ASourceWpad)
    : TImplemente(std::move(AReveilThread)),
      FReserve(AThreadConfig, kNombreMaxTravauxSimultanesConfigClientsHttp),
      FTraitementsAutoProxy(AThreadConfig, ASessionScripts, std::move(ASourceWpad), &FReserve),
      FTraitementsTest(AThreadConfig, AConfigInit, &FReserve) {}

void TTraitementRechercheAutresConfigClientsHttp::TraiterEtape(TypeConfigClientsHttp& AConfig) {
  if (GetAcheve()) return;
  ++FNombreEtapes;
  TypeDonneesRechercheConfigClientsHttp donnees;
  donnees.TabUrlConfig = AConfig.FTabUrlConfigProxiesConnues;
  donnees.TabUrlConfig.emplace_back();
  donnees.TabUrlTest = AConfig.GetTabUrlTestPlusBuiltIn();
  // Both groups are stepped before either answer is looked at, so tests advance while discoveries
  // still run.
  const bool decouvertes = FTraitementsAutoProxy.EffectuerTraitements(donnees.TabUrlConfig, donnees.TabUrlTest, AConfig);
  // Read after the discoveries' step: the proxies they have just added are
  // tested from now on.
  donnees.TabProxies = {String()};
  donnees.TabProxies.insert(donnees.TabProxies.end(), AConfig.FTabProxiesConnus.begin(),
                            AConfig.FTabProxiesConnus.end());
  const bool tests = FTraitementsTest.EffectuerTraitements(donnees.TabProxies, donnees.TabUrlTest, AConfig);
  if (!decouvertes || !tests) return;

  for (const String& proxy : donnees.TabProxies) {
    const TypeTabResultatsTestsConfigClientsHttp resultats = FTraitementsTest.GetTabResultatsDeProxy(proxy);
    std::vector<bool> ligne;
    for (const String& url : donnees.TabUrlTest) {
      TypeResultatTestConfigClientsHttp resultat;
      // A server error still counts, as an answer shows the server was reached; a URL without a
      // result counts as not working.
      ligne.push_back(TryGetResultatTestConfigClientsHttp(resultats, url, resultat) &&
                      (resultat.Etat == etcErreurServeur || resultat.Etat == etcSucces));
    }
    donnees.Fonctionne.push_back(std::move(ligne));
  }
  for (const String& url : donnees.TabUrlConfig)
    donnees.ProxiesTrouves.push_back(FTraitementsAutoProxy.GetProxiesTrouves(url, donnees.TabUrlTest));
  FTabPropositions = CalculerPropositionsModifConfigClientsHttp(AConfig, donnees);
  FTabDemandesAuthProxy = FTraitementsTest.GetTabDemandesAuthProxy();
  SignalerAcheve();
}

}  // namespace ql
