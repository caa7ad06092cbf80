// The login path: TXiUtilisateur::ChercherNumeroParLogin in a table of
// 100,000 users (logins kept obfuscated, the index comparing them without
// regard to case or accents) against a std::map of the same logins folded
// by NormaliserPourComparaison, searched with the folded login. Both search
// the same logins, given in another case and without their accents.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"

namespace ql {
namespace {

constexpr int32_t kNombreUtilisateurs = 100000;
constexpr TCompareOptions kSansCasseNiAccents{coIgnoreCase, coIgnoreNonSpace};

String Login(int32_t ANumero) { return Format(u"élève.%d", ANumero); }
// What a user types: another case, no accents.
String LoginTape(int32_t ANumero) { return Format(u"ELEVE.%d", ANumero); }

struct TUtilisateursBench {
  TUtilisateursBench() {
    Table->ReserverArticles(kNombreUtilisateurs, int64_t{1} << 30);
    for (int32_t i = 0; i < kNombreUtilisateurs; ++i) {
      TypeUtilisateur utilisateur = Table->NouveauContenu();
      utilisateur.SecretAuthentification.Login = TypeLoginOffusque(Login(i));
      utilisateur.Nom = Login(i);
      const uint32_t numero = Table->CreerArticle(utilisateur);
      Carte.emplace(NormaliserPourComparaison(Login(i), kSansCasseNiAccents, false), numero);
    }
    for (int32_t i = 0; i < 1024; ++i) {
      TypeLoginOffusque login(LoginTape((i * 7919) % kNombreUtilisateurs));
      login.ModeComparaison = kSansCasseNiAccents;
      Cherches.push_back(std::move(login));
      Tapes.push_back(LoginTape((i * 7919) % kNombreUtilisateurs));
    }
  }

  IPtr<TXiUtilisateur> Table = Creer<TXiUtilisateur>(nullptr, nullptr, nullptr);
  std::map<String, uint32_t> Carte;
  std::vector<TypeLoginOffusque> Cherches;
  std::vector<String> Tapes;
};

TUtilisateursBench& Utilisateurs() {
  static TUtilisateursBench utilisateurs;
  return utilisateurs;
}

void ChercherNumeroParLogin_Table(benchmark::State& AEtat) {
  TUtilisateursBench& u = Utilisateurs();
  size_t i = 0;
  for (auto _ : AEtat) {
    const uint32_t numero = u.Table->ChercherNumeroParLogin(u.Cherches[i++ & 1023]);
    if (numero == 0) AEtat.SkipWithError("login not found");
    benchmark::DoNotOptimize(numero);
  }
}

void ChercherNumeroParLogin_MapNormalisee(benchmark::State& AEtat) {
  TUtilisateursBench& u = Utilisateurs();
  size_t i = 0;
  for (auto _ : AEtat) {
    const auto place = u.Carte.find(NormaliserPourComparaison(u.Tapes[i++ & 1023], kSansCasseNiAccents, false));
    if (place == u.Carte.end()) AEtat.SkipWithError("login not found");
    benchmark::DoNotOptimize(place);
  }
}

BENCHMARK(ChercherNumeroParLogin_Table);
BENCHMARK(ChercherNumeroParLogin_MapNormalisee);

}  // namespace
}  // namespace ql
