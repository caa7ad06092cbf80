// The switch of current session that every remote call pays: the session
// manager's ChangerSessionCourante to a client session and back to the
// application session, with one subscriber on the change notifier, against
// the least a switch can cost: swapping two std::shared_ptr in a slot and
// back.
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"

namespace ql {
namespace {

// Times a round trip between two sessions of one manager, then a pair of pointer swaps as the
// floor. The instantiator accepts every session and supplies its TQui, and the subscriber receives
// the change notices. Both loops do two switches an iteration, so their times compare directly and
// one switch costs half the figure.
class TInstanciateurBanc : public TImplemente<TObjetInterfacable, IInstanciateurQui> {
 public:
  TInstanciateurBanc() : TImplemente(true) {}
  bool AccepteSession(TypeGenreSession, const TGUID&, uint8_t, int32_t) override { return true; }
  // The genre is ignored: application and client sessions alike get a TQuiAdminServeur, and a
  // negative AIdent would wrap to a large unsigned value.
  std::unique_ptr<TQui> CreerQui(TypeGenreSession, const TGUID&, uint8_t, int32_t AIdent, uint32_t) override {
    return std::make_unique<TQuiAdminServeur>(static_cast<uint32_t>(AIdent));
  }
};

class TAbonneBanc : public TImplemente<TObjetInterfacable, INotifSession> {
 public:
  TAbonneBanc() : TImplemente(true) {}
  void NouvelleSession(const IPtr<ISessionUtilisateur>&) override {}
  // The sum gives each notice a small effect, read once after the loop.
  void ChangementSessionCourante(const IPtr<ISessionUtilisateur>&, int32_t ANiveau) override { Somme += ANiveau; }
  void FermetureSession(const IPtr<ISessionUtilisateur>&) override {}
  int64_t Somme = 0;
};

void ChangerSessionCourante_Gestion(benchmark::State& AEtat) {
  const IPtr<INotifieurChangementSession> notifieur = Creer<TNotifieurChangementSession>();
  const IPtr<TAbonneBanc> abonne = Creer<TAbonneBanc>();
  notifieur->GetInvocateur()->AjouterAbonne(IPtr<INotifSession>(abonne));
  const IPtr<TGestionSessionsUtilisateurs> gestion = Creer<TGestionSessionsUtilisateurs>(
      Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0}), win64, FRANCE,
                                     seAucune),
      Creer<TGestionSessionCourante>(), notifieur, nullptr, nullptr, nullptr);
  // Registered ahead of both session creations, so that it is there to answer for them.
  gestion->AjouterInstanciateurQui(Creer<TInstanciateurBanc>());
  gestion->CreerSessionApplicative();
  const IPtr<ISessionUtilisateur> application = gestion->GetSessions({gsApplicative}).at(0);
  TypeCreationSessionClientExecutable creation;
  creation.IdInterlocuteur = CreerGUID();
  const IPtr<ISessionUtilisateur> client = gestion->CreerSessionClientExecutable(creation);
  // Ending on the application session makes the next iteration's first call a real change again,
  // not a switch to the session already current.
  for (auto _ : AEtat) {
    gestion->ChangerSessionCourante(client, -1);
    gestion->ChangerSessionCourante(application, -1);
  }
  benchmark::DoNotOptimize(abonne->Somme);
}

void ChangerSessionCourante_SharedPtr(benchmark::State& AEtat) {
  std::shared_ptr<int> courante = std::make_shared<int>(0);
  std::shared_ptr<int> autre = std::make_shared<int>(1);
  for (auto _ : AEtat) {
    // Swapping exchanges the pointers without touching the reference counts. DoNotOptimize after
    // each swap keeps the compiler from cancelling the pair, which together restores the starting
    // state.
    std::swap(courante, autre);
    benchmark::DoNotOptimize(courante);
    std::swap(courante, autre);
    benchmark::DoNotOptimize(courante);
  }
}

BENCHMARK(ChangerSessionCourante_Gestion);
BENCHMARK(ChangerSessionCourante_SharedPtr);

}  // namespace
}  // namespace ql
