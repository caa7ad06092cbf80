// One single-record operation of a user-base service, against SQLite
// changing the same row of a users table, in the same run. The base: 1,000
// users in a user base on its file (created once, fixed keys), its
// notification proxies declared as the controller declares them, its
// commands journalled and broadcast, the resynchronisation announcements on.
// The goal: the service call at most twice SQLite's time.
// - Service_ModifierCivilite: the test service's ModifierCivilite
//   (tests/controller/servicesuti/ServiceDeTestBaseUTI.h) called through the
//   generic proxy received over the in-process connection, under a session
//   holding the right: the number written as the user's Ident and read back
//   as its number, the call dispatched, the right checked, a transaction
//   opened, the user read, checked and changed (its modification command
//   serialized, journalled to a writer that drops it, and broadcast), the
//   users' synchronisation need signalled and announced after the commit to
//   one subscriber, the answer back.
// - SQLite_UpdateUtilisateur: BEGIN; the prepared UPDATE of the civility of
//   one row found by its key; COMMIT; on an in-memory database holding the
//   same users (name, first name, login, civility).
// Both alternate two values, so each call changes the row. Both do the same
// work of durability, none: each commits in memory a change that a rollback
// could undo until then (the table's backup of the record; SQLite's rollback
// journal, in memory on an in-memory database), and neither writes to the
// disk (the commands' writer drops them, so the base's file is not flushed).
// Run pinned: taskset -c 7 ServiceBaseUtilisateursBench --benchmark_repetitions=8
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/Qui.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/servicesuti/ServiceDeTestBaseUTI.h"

namespace ql::tests {
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDeTestBaseUTI)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceDeTestBaseUTI)
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDeTestBaseUTIAsync)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceDeTestBaseUTIAsync)
}  // namespace ql::tests

namespace ql {
namespace {

constexpr uint32_t kNombreUtilisateursBench = 1000;
// The user both sides change.
constexpr uint32_t kIdentChange = 500;
const String kCivilites[2] = {u"Mme", u"M."};

String NomBench(uint32_t AIdent) { return Format(u"Nom%d", static_cast<int32_t>(AIdent)); }

class TQuiBench : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
 public:
  TQuiBench() : TImplemente(true) {}
  bool AccepteSession(TypeGenreSession, const TGUID&, uint8_t, int32_t) override { return true; }
  std::unique_ptr<TQui> CreerQui(TypeGenreSession, const TGUID&, uint8_t, int32_t AIdent, uint32_t) override {
    return std::make_unique<TQuiAdminServeur>(static_cast<uint32_t>(AIdent));
  }
};

class TDroitUtilisateursBench : public TImplemente<TObjetInterfacable, IDroitAdministrationUtilisateurs> {
 public:
  TDroitUtilisateursBench() : TImplemente(true) {}
};

// The journal of commands: what a commit hands it, counted and dropped.
class TEcrivainCommandesBench : public TImplemente<TObjetInterfacable, IEcrivainDirectCommandesModifications> {
 public:
  TEcrivainCommandesBench() : TImplemente(true) {}
  void EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) override {
    Nombre += static_cast<int64_t>(ACommandes.size());
  }
  int64_t Nombre = 0;
};

class TAbonneBesoinsBench : public TImplemente<TObjetInterfacable, INotifieurCSBesoinSynchroUTIBaseProduit> {
 public:
  TAbonneBesoinsBench() : TImplemente(true) {}
  void SurBesoinSynchroUtilisateurs() override { ++Nombre; }
  void SurBesoinSynchroGroupeUtilisateurs() override {}
  void SurBesoinSynchroAffectationUtilisateur() override {}
  void SurBesoinSynchroFamille() override {}
  void SurBesoinSynchroSousFamille() override {}
  void SurBesoinSynchroRelationFamille() override {}
  int64_t Nombre = 0;
};

// The served user base and the client's proxy of the test service.
struct TServiceBench {
  TServiceBench() {
    Sessions->AjouterInstanciateurQui(Creer<TQuiBench>());
    Session = Sessions->CreerSessionApi(TGUID{}, 0, 1, {});
    Session->AjouterExtension(IDroitAdministrationUtilisateurs::IID, Creer<TDroitUtilisateursBench>());
    Base = Creer<bench::TInstanciateurBaseUTIClesFixes>(Sessions)->Instancier();
    CreerNetBaseNeuve(*Base, bench::FichierProfilsDe(*Base),
                      Utf8VersString((Dossier.Chemin() / "Planning.profils").string()), {}, nullptr, nullptr, false);
    TBaseXiUTI& baseUTI = *Base->GetBaseUTI();
    TXiUtilisateur& utilisateurs = *baseUTI.GetTable<TXiUtilisateur>();
    {
      const IPtr<ITransactionBase> transaction = Base->DemarrerTransaction(false);
      for (uint32_t i = 1; i <= kNombreUtilisateursBench; ++i)
        utilisateurs.CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(NomBench(i)));
      transaction->Commit();
    }
    Numero = utilisateurs.ChercherNumeroParIdent(kIdentChange);
    Base->SetOptions(Base->GetOptions() | kOptionNetBaseAnnonceBesoinsSynchro);
    InstallerJournalisationCommandes(*Base, Ecrivain,
                                     Creer<TInstanciateurNotifiantCommandesModificationsNotificationsCS>());
    DeclarerProxiesNotificationsBaseUTI(baseUTI, *Base);
    GestionnaireInvocateursDeBaseXi(baseUTI).GetInvocateur<INotifieurCSBesoinSynchroUTIBaseProduit>()->AjouterAbonne(
        IPtr<IInterface>(Besoins));

    CreerService<TServiceGestionProxies>(&Services, nullptr);
    CreerService<tests::TServiceDeTestBaseUTI>(&Services, &baseUTI, Base.Get());
    Connexion = Creer<TConnexionBoucleLocale>(kTousTypesClients, &Services);
    Connexion->CoteServeur().SetContexteSerialisation(Base->GetContexteSerialisation());
    Connexion->CoteServeur().SetSession(Sessions->GetAccesseurSessionCourante(), Session);
    Connexion->CoteAppelant().SetContexteSerialisation(Base->GetContexteSerialisation());
    Connexion->ChargerProxies(Proxies);
    Service = Proxies.GetService<tests::IServiceDeTestBaseUTI>();
  }
  ~TServiceBench() {
    Service = nullptr;
    Proxies.Vider();
    Connexion = nullptr;
    Services.Vider();
    Base->GetBaseUTI()->GetGestionnaireInvocateursMultiples()->ViderListeProxies();
    Base->SetTransactionCourante(nullptr);
    Sessions->Vider();
  }

  TDossierTemporaireTest Dossier;
  IPtr<TGestionSessionsUtilisateurs> Sessions = Creer<TGestionSessionsUtilisateurs>(
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64,
                                     FRANCE, seAucune),
      Creer<TGestionSessionCourante>(), Creer<TNotifieurChangementSession>(), nullptr, nullptr, nullptr);
  IPtr<ISessionUtilisateur> Session;
  IPtr<TNetBaseUTI> Base;
  IPtr<TEcrivainCommandesBench> Ecrivain = Creer<TEcrivainCommandesBench>();
  IPtr<TAbonneBesoinsBench> Besoins = Creer<TAbonneBesoinsBench>();
  uint32_t Numero = 0;
  TListeProxiesServicesInvocables Services;
  IPtr<TConnexionBoucleLocale> Connexion;
  TListeProxiesServicesInvocables Proxies;
  IPtr<tests::IServiceDeTestBaseUTI> Service;
};

void Service_ModifierCivilite(benchmark::State& AEtat) {
  TServiceBench banc;
  size_t i = 0;
  for (auto _ : AEtat) banc.Service->ModifierCivilite(banc.Numero, kCivilites[i++ & 1]);
  if (banc.Ecrivain->Nombre < static_cast<int64_t>(AEtat.iterations()) ||
      banc.Besoins->Nombre != static_cast<int64_t>(AEtat.iterations()))
    AEtat.SkipWithError("a change was not journalled or not announced");
  AEtat.SetItemsProcessed(AEtat.iterations());
}

void VerifierSQLite(sqlite3* ABase, int ACode) {
  if (ACode != SQLITE_OK && ACode != SQLITE_DONE && ACode != SQLITE_ROW)
    throw Exception(Utf8VersString(std::string("sqlite: ") + sqlite3_errmsg(ABase)));
}

struct TSQLiteBench {
  TSQLiteBench() {
    VerifierSQLite(Base, sqlite3_open(":memory:", &Base));
    Executer(
        "CREATE TABLE utilisateurs (id INTEGER PRIMARY KEY, civilite TEXT NOT NULL, nom TEXT NOT NULL, "
        "prenom TEXT NOT NULL, login TEXT NOT NULL UNIQUE, UNIQUE (nom, prenom))");
    Executer("BEGIN");
    sqlite3_stmt* insertion = Preparer("INSERT INTO utilisateurs VALUES (?, '', ?, '', ?)");
    for (uint32_t i = 1; i <= kNombreUtilisateursBench; ++i) {
      const std::string nom = StringVersUtf8(NomBench(i));
      sqlite3_bind_int64(insertion, 1, i);
      sqlite3_bind_text(insertion, 2, nom.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insertion, 3, nom.c_str(), -1, SQLITE_TRANSIENT);
      VerifierSQLite(Base, sqlite3_step(insertion));
      sqlite3_reset(insertion);
    }
    sqlite3_finalize(insertion);
    Executer("COMMIT");
    Debut = Preparer("BEGIN");
    Modification = Preparer("UPDATE utilisateurs SET civilite = ? WHERE id = ?");
    Fin = Preparer("COMMIT");
  }
  ~TSQLiteBench() {
    sqlite3_finalize(Debut);
    sqlite3_finalize(Modification);
    sqlite3_finalize(Fin);
    sqlite3_close(Base);
  }
  void Executer(const char* ASql) { VerifierSQLite(Base, sqlite3_exec(Base, ASql, nullptr, nullptr, nullptr)); }
  sqlite3_stmt* Preparer(const char* ASql) {
    sqlite3_stmt* requete = nullptr;
    VerifierSQLite(Base, sqlite3_prepare_v2(Base, ASql, -1, &requete, nullptr));
    return requete;
  }
  void Pas(sqlite3_stmt* ARequete) {
    VerifierSQLite(Base, sqlite3_step(ARequete));
    sqlite3_reset(ARequete);
  }
  // One transaction changing the civility of row AIdent.
  void Modifier(uint32_t AIdent, const std::string& ACivilite) {
    Pas(Debut);
    sqlite3_bind_text(Modification, 1, ACivilite.c_str(), static_cast<int>(ACivilite.size()), SQLITE_STATIC);
    sqlite3_bind_int64(Modification, 2, AIdent);
    Pas(Modification);
    if (sqlite3_changes(Base) != 1) throw Exception(u"sqlite: no row changed");
    Pas(Fin);
  }

  sqlite3* Base = nullptr;
  sqlite3_stmt* Debut = nullptr;
  sqlite3_stmt* Modification = nullptr;
  sqlite3_stmt* Fin = nullptr;
};

void SQLite_UpdateUtilisateur(benchmark::State& AEtat) {
  TSQLiteBench banc;
  const std::string civilites[2] = {StringVersUtf8(kCivilites[0]), StringVersUtf8(kCivilites[1])};
  size_t i = 0;
  for (auto _ : AEtat) banc.Modifier(kIdentChange, civilites[i++ & 1]);
  AEtat.SetItemsProcessed(AEtat.iterations());
}

BENCHMARK(Service_ModifierCivilite);
BENCHMARK(SQLite_UpdateUtilisateur);

}  // namespace
}  // namespace ql
