// The own login method's identification of a person: TGestionnaireIdentificationQuorlane
// in a users table of 1,000, 10,000 and 100,000 users (the first argument),
// the login answering the challenge being the last one created, against as
// many bare checks of the same primitive made with OpenSSL's EVP (SHA-384
// of the key text giving the AES-256-CBC key and IV, the answer deciphered
// and compared with the challenge), the key texts made beforehand: what
// trying every user's key costs when nothing is kept. One iteration is one
// whole identification. The table's kept keys are made by a first
// identification before the timed ones; its time is the counter
// premiere_ms (the first login after a load).
//
// The product runs with logins in plain ASCII (second argument 0) and with
// an accent and a capital (1), which the key's normalisation sends through
// the Unicode decomposition and case mapping. On a loaded machine, pin the
// program (taskset) and compare medians of interleaved runs
// (--benchmark_repetitions=8 --benchmark_enable_random_interleaving=true
// --benchmark_report_aggregates_only=true).
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/logins/GestionnairesIdentificationQuorlane.h"
#include "framework/base/Format.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/login/IdentificationUtilisateur.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql {
namespace {

// The login of user ANumero, in plain ASCII or with an accent and a capital
// ("Élève.%d", whose key text is "$eleve.%d$").
String LoginNumero(int32_t ANumero, bool AAccentue = false) {
  return AAccentue ? Format(u"\u00C9l\u00E8ve.%d", ANumero) : Format(u"utilisateur.%d", ANumero);
}

// The challenge and the client's answer for the login of user ANumero.
struct TDefi {
  explicit TDefi(int32_t ANumero, bool AAccentue = false)
      : Reponse(ChiffreurDepuisLogin(TypeLoginOffusque(LoginNumero(ANumero, AAccentue)))->Chiffrer(Defi)) {}
  std::vector<uint8_t> Defi = OctetsAleatoires(16);
  std::vector<uint8_t> Reponse;
};

void Identification_GestionnaireQuorlane(benchmark::State& AEtat) {
  const auto nombre = static_cast<int32_t>(AEtat.range(0));
  const bool accentue = AEtat.range(1) != 0;
  std::unique_ptr<TBaseXiUTI> base = CreerBaseXi<TBaseXiUTI>(0, nullptr, nullptr, 0, 0);
  TXiUtilisateur* table = base->GetTable<TXiUtilisateur>();
  for (int32_t i = 0; i < nombre; ++i) {
    TypeUtilisateur utilisateur;
    utilisateur.SecretAuthentification.Login = TypeLoginOffusque(LoginNumero(i, accentue));
    utilisateur.Nom = LoginNumero(i, accentue);
    table->CreerArticle(utilisateur);
  }
  const IPtr<IGestionnaireIdentification> gestionnaire =
      Creer<TGestionnaireIdentificationQuorlane>(Creer<TGestionBaseUtilisateursDeTest>(base.get()));
  const TDefi defi(nombre - 1, accentue);
  const IPtr<IInformationsIdentificationUtilisateur> informations =
      Creer<TInformationsIdentificationUtilisateurQuorlane>(KAP_Client, ML_ModeAdministratif, ML_Standard, defi.Defi,
                                                            defi.Reponse, String(), GBD_Nul, String());
  const auto debut = std::chrono::steady_clock::now();
  if (!gestionnaire->Identifier(informations)) AEtat.SkipWithError("the last user was not identified");
  AEtat.counters["premiere_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
  for (auto _ : AEtat) {
    IPtr<IResultatIdentification> resultat = gestionnaire->Identifier(informations);
    if (!resultat) AEtat.SkipWithError("the last user was not identified");
    benchmark::DoNotOptimize(resultat);
  }
}

void Identification_EvpDirect(benchmark::State& AEtat) {
  const auto nombre = static_cast<int32_t>(AEtat.range(0));
  std::vector<std::string> cles;
  for (int32_t i = 0; i < nombre; ++i) cles.push_back("$" + StringVersUtf8(LoginNumero(i)) + "$");
  const TDefi defi(nombre - 1);
  EVP_MD* hachage = EVP_MD_fetch(nullptr, "SHA384", nullptr);
  EVP_CIPHER* algorithme = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  EVP_CIPHER_CTX* contexte = EVP_CIPHER_CTX_new();
  for (auto _ : AEtat) {
    int32_t trouves = 0;
    for (const std::string& cle : cles) {
      uint8_t empreinte[48];
      unsigned int longueur = 0;
      EVP_Digest(cle.data(), cle.size(), empreinte, &longueur, hachage, nullptr);
      std::vector<uint8_t> clair(defi.Reponse.size() + 16);
      int ecrits = 0, fin = 0;
      EVP_DecryptInit_ex(contexte, algorithme, nullptr, empreinte, empreinte + 32);
      EVP_DecryptUpdate(contexte, clair.data(), &ecrits, defi.Reponse.data(), static_cast<int>(defi.Reponse.size()));
      if (EVP_DecryptFinal_ex(contexte, clair.data() + ecrits, &fin) != 1) continue;
      clair.resize(static_cast<size_t>(ecrits + fin));
      if (clair == defi.Defi) ++trouves;
    }
    if (trouves != 1) AEtat.SkipWithError("the last user was not found once");
    benchmark::DoNotOptimize(trouves);
  }
  EVP_CIPHER_CTX_free(contexte);
  EVP_CIPHER_free(algorithme);
  EVP_MD_free(hachage);
}

}  // namespace
}  // namespace ql

BENCHMARK(ql::Identification_GestionnaireQuorlane)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ql::Identification_EvpDirect)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
