// The whole user base handed to a server process after a one-user change,
// against that change committed alone (Commit_UnUtilisateur: the change
// encoded once into its command and journalled), in the same run; the goal
// is Service_RecupererBaseUtilisateurs_ApresCommit at most 10 times
// Commit_UnUtilisateur. Also against SQLite serialising an in-memory
// database holding the same users. The base: 10,000 users (name, first
// name, login, functions) in a user base on its file (created once, fixed
// keys), held by the controller's user-base manager.
// - Service_RecupererBaseUtilisateurs: RecupererBaseUtilisateurs called
//   through the generic proxy received over the in-process connection,
//   under a data server's session of a super-administrator: the
//   server-process gate, the base's block as the user-base reader reads it
//   (kept by the manager while the base is unchanged) then the servers'
//   states, the caller's target registered, the callback told back over the
//   connection, the bytes answered and copied to the caller.
// - Service_RecupererBaseUtilisateurs_ApresCommit: the same after a
//   committed change of one user at each iteration (timed with it): the
//   base's block written again, the records of the articles left unchanged
//   copied from the last write, the changed one encoded and enciphered.
// - Commit_UnUtilisateur: the same change committed, without the call.
// - SQLite_Serialize: sqlite3_serialize of an in-memory database holding
//   one table of the same users (id, name, first name, login, functions),
//   the copy freed.
// Run pinned: taskset -c 7 RecupBaseUtilisateursBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/logins/QuiUTI.h"
#include "controller/servicesdistants/ServiceRecupBaseUtilisateurs.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "data/sessions/InformationsSession.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/ImplGestionGlobaleEvenements.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql {
namespace {

constexpr uint32_t kNombreUtilisateursRecup = 10000;

String NomRecup(uint32_t AIndice) { return Format(u"Nom%d", static_cast<int32_t>(AIndice)); }
String PrenomRecup(uint32_t AIndice) { return Format(u"Prénom%d", static_cast<int32_t>(AIndice)); }

// The fixed-key instantiator, each base writing 10.0.0.1 as PQL_KX, as the
// manager asks it.
class TInstanciateurRecupBench : public bench::TInstanciateurBaseUTIClesFixes {
 public:
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TInstanciateurBaseUTIClesFixes::InstancierBase(AGenre, ABase, ANetBase);
    TNetBaseUTI::DefinirProduitEtVersion(dynamic_cast<TNetBaseUTI&>(*ANetBase), PQL_KX, 1, 0);
  }
};

class TCallbackFinRecupBench : public TImplemente<TObjetInterfacable, ICallbackFinFabricationFlux> {
 public:
  TCallbackFinRecupBench() : TImplemente(true) {}
  void SurFinTraitementServeur() override { ++Nombre; }
  int64_t Nombre = 0;
};

// The manager's base on its file and the caller's proxy of the service.
struct TRecupBench {
  TRecupBench() {
    Gestion->SetCheminFichier(Utf8VersString((Dossier.Chemin() / "Planning.profils").string()));
    Gestion->InstancierBase();
    if (Gestion->OuvrirFichier(false, false, false) != 4) throw Exception(u"base non créée");
    TBaseXiUTI& base = *Gestion->GetBase();
    TXiUtilisateur& utilisateurs = *base.GetTable<TXiUtilisateur>();
    uint32_t identSuper = 0;
    {
      const IPtr<ITransactionBase> transaction =
          dynamic_cast<TNetBaseUTI&>(*Gestion->GetNetBase()).DemarrerTransaction(false);
      for (uint32_t i = 1; i <= kNombreUtilisateursRecup; ++i) {
        TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(
            NomRecup(i), i == 1 ? TypeFonctionsUtilisateur{FU_SuperAdministrateur} : TypeFonctionsUtilisateur{});
        utilisateur.Prenom = PrenomRecup(i);
        const uint32_t numero = utilisateurs.CreerArticle(utilisateur);
        if (i == 1) identSuper = utilisateurs.GetIdent(numero);
      }
      transaction->Commit();
    }
    if (!Gestion->Enregistrer()) throw Exception(u"base non enregistrée");

    TCreationSessionUtilisateur creation;
    creation.Genre = gsClientExecutable;
    creation.Qui = std::make_unique<TQuiUTI>(IPtr<IGestionBaseUtilisateurs>(Gestion), static_cast<int32_t>(identSuper));
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
    TypeInformationsClientExecutable informations;
    informations.GenreApplication = KAP_ServeurDonnees;
    session->AjouterExtension(IInformationsSessionClientExecutable::IID,
                              Creer<TInformationsSessionClientExecutable>(informations));

    CreerService<TServiceGestionProxies>(&Services, nullptr);
    Services.SetVerificateurDroits(Creer<TVerificateurDroitsControleur>(SessionCourante));
    CreerService<TServiceRecupBaseUtilisateurs>(&Services, SessionCourante, IPtr<IGestionNetBaseUtilisateurs>(Gestion),
                                                nullptr);
    Connexion = Creer<TConnexionBoucleLocale>(kTousTypesClients, &Services);
    Connexion->CoteServeur().SetSession(SessionCourante, session);
    Connexion->ChargerProxies(Proxies);
    Service = Proxies.GetService<IServiceRecupBaseUtilisateurs>();
    Cible.D1 = 0x5EB0;
  }
  ~TRecupBench() {
    Service = nullptr;
    Proxies.Vider();
    Connexion = nullptr;
    Services.Vider();
    Gestion->LibererBase();
  }

  TDossierTemporaireTest Dossier;
  IPtr<TGestionBaseUtilisateurs> Gestion = Creer<TGestionBaseUtilisateurs>(
      nullptr, Creer<TInstanciateurRecupBench>(), Creer<TGestionGlobaleEvenements>(),
      Creer<TNotifieurEventImpactantSession>(), nullptr, u"", false);
  IPtr<TGestionSessionCourante> SessionCourante = Creer<TGestionSessionCourante>();
  TListeProxiesServicesInvocables Services;
  IPtr<TConnexionBoucleLocale> Connexion;
  TListeProxiesServicesInvocables Proxies;
  IPtr<IServiceRecupBaseUtilisateurs> Service;
  IPtr<TCallbackFinRecupBench> Callback = Creer<TCallbackFinRecupBench>();
  TGUID Cible{};
};

void Service_RecupererBaseUtilisateurs(benchmark::State& AEtat) {
  TRecupBench banc;
  int64_t octets = 0;
  for (auto _ : AEtat) {
    const TOctetsPartages base = banc.Service->RecupererBaseUtilisateurs(banc.Cible, banc.Callback);
    octets += static_cast<int64_t>(base.size());
    benchmark::DoNotOptimize(base.data());
  }
  if (banc.Callback->Nombre != static_cast<int64_t>(AEtat.iterations()))
    AEtat.SkipWithError("a callback was not told");
  AEtat.SetBytesProcessed(octets);
  AEtat.SetItemsProcessed(AEtat.iterations());
}

// Commits a change of the first name of the base's last user, a new one at
// each call.
class TChangementUnUtilisateur {
 public:
  explicit TChangementUnUtilisateur(TRecupBench& ABanc)
      : FNetBase(dynamic_cast<TNetBaseUTI&>(*ABanc.Gestion->GetNetBase())),
        FUtilisateurs(*ABanc.Gestion->GetBase()->GetTable<TXiUtilisateur>()),
        FNumero(FUtilisateurs.GetNumerosArticles().back()) {}
  void Commiter() {
    const IPtr<ITransactionBase> transaction = FNetBase.DemarrerTransaction(false);
    TypeUtilisateur utilisateur = FUtilisateurs.GetArticle(FNumero);
    utilisateur.Prenom = Format(u"Tour%d", ++FTour);
    FUtilisateurs.ModifierArticle(FNumero, utilisateur);
    transaction->Commit();
  }

 private:
  TNetBaseUTI& FNetBase;
  TXiUtilisateur& FUtilisateurs;
  const uint32_t FNumero;
  int32_t FTour = 0;
};

void Service_RecupererBaseUtilisateurs_ApresCommit(benchmark::State& AEtat) {
  TRecupBench banc;
  TChangementUnUtilisateur changement(banc);
  int64_t octets = 0;
  for (auto _ : AEtat) {
    changement.Commiter();
    const TOctetsPartages base = banc.Service->RecupererBaseUtilisateurs(banc.Cible, banc.Callback);
    octets += static_cast<int64_t>(base.size());
    benchmark::DoNotOptimize(base.data());
  }
  AEtat.SetBytesProcessed(octets);
  AEtat.SetItemsProcessed(AEtat.iterations());
}

// The peer of the one above: the same one-user change committed alone, the
// change encoded once into its command, journalled into the base's file.
void Commit_UnUtilisateur(benchmark::State& AEtat) {
  TRecupBench banc;
  TChangementUnUtilisateur changement(banc);
  for (auto _ : AEtat) changement.Commiter();
  AEtat.SetItemsProcessed(AEtat.iterations());
}

void VerifierSQLiteRecup(sqlite3* ABase, int ACode) {
  if (ACode != SQLITE_OK && ACode != SQLITE_DONE && ACode != SQLITE_ROW)
    throw Exception(Utf8VersString(std::string("sqlite: ") + sqlite3_errmsg(ABase)));
}

struct TSQLiteRecupBench {
  TSQLiteRecupBench() {
    VerifierSQLiteRecup(Base, sqlite3_open(":memory:", &Base));
    Executer(
        "CREATE TABLE utilisateurs (id INTEGER PRIMARY KEY, nom TEXT NOT NULL, prenom TEXT NOT NULL, "
        "login TEXT NOT NULL UNIQUE, fonctions INTEGER NOT NULL)");
    Executer("BEGIN");
    sqlite3_stmt* insertion = nullptr;
    VerifierSQLiteRecup(Base, sqlite3_prepare_v2(Base, "INSERT INTO utilisateurs VALUES (?, ?, ?, ?, ?)", -1,
                                                 &insertion, nullptr));
    for (uint32_t i = 1; i <= kNombreUtilisateursRecup; ++i) {
      const std::string nom = StringVersUtf8(NomRecup(i));
      const std::string prenom = StringVersUtf8(PrenomRecup(i));
      sqlite3_bind_int64(insertion, 1, i);
      sqlite3_bind_text(insertion, 2, nom.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insertion, 3, prenom.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insertion, 4, nom.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insertion, 5, i == 1 ? 1 : 0);
      VerifierSQLiteRecup(Base, sqlite3_step(insertion));
      sqlite3_reset(insertion);
    }
    sqlite3_finalize(insertion);
    Executer("COMMIT");
  }
  ~TSQLiteRecupBench() { sqlite3_close(Base); }
  void Executer(const char* ASql) { VerifierSQLiteRecup(Base, sqlite3_exec(Base, ASql, nullptr, nullptr, nullptr)); }

  sqlite3* Base = nullptr;
};

void SQLite_Serialize(benchmark::State& AEtat) {
  TSQLiteRecupBench banc;
  int64_t octets = 0;
  for (auto _ : AEtat) {
    sqlite3_int64 taille = 0;
    unsigned char* copie = sqlite3_serialize(banc.Base, "main", &taille, 0);
    if (copie == nullptr) {
      AEtat.SkipWithError("sqlite3_serialize failed");
      break;
    }
    benchmark::DoNotOptimize(copie);
    octets += taille;
    sqlite3_free(copie);
  }
  AEtat.SetBytesProcessed(octets);
  AEtat.SetItemsProcessed(AEtat.iterations());
}

BENCHMARK(Service_RecupererBaseUtilisateurs)->Unit(benchmark::kMillisecond);
BENCHMARK(Service_RecupererBaseUtilisateurs_ApresCommit)->Unit(benchmark::kMillisecond);
BENCHMARK(Commit_UnUtilisateur)->Unit(benchmark::kMillisecond);
BENCHMARK(SQLite_Serialize)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql
