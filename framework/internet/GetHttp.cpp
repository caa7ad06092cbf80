#include "framework/internet/GetHttp.h"

#include <atomic>
#include <memory>
#include <optional>

#include "framework/base/ExceptionSysteme.h"
#include "framework/boucle/Attente.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/reseau/RequeteHttp.h"

namespace ql {

namespace {

// Reached once the transfer has reported its end; forced (the application
// stops), it raises the wait's EAbort, and the transfer is then cancelled.
class TConditionFinGetHttp : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
  QL_CLASSE(TConditionFinGetHttp, TObjetInterfacable)

 public:
  TConditionFinGetHttp() : TImplemente(true) {}

  void SignalerFin() { FTermine = true; }

  bool EstAtteinte(bool AForcer, bool) override {
    if (FTermine.load()) return true;
    if (AForcer) throw CreerExceptionArretApplication();
    return false;
  }

 private:
  std::atomic<bool> FTermine{false};
};

}  // namespace

TReponseGetHttp ExecuterGetHttp(const IPtr<IAttente>& AAttente, const TParametresGetHttp& AParametres) {
  IPtr<TConditionFinGetHttp> condition = Creer<TConditionFinGetHttp>();
  platform::RequeteHttp requete{StringVersUtf8(AParametres.Url), StringVersUtf8(AParametres.AgentUtilisateur),
                                AParametres.SansCache, AParametres.TailleMaxCorps};
  // The end is reported from the transfer's thread: it marks the condition,
  // then wakes the wait so that it checks it.
  std::unique_ptr<platform::TransfertHttp> transfert = AppelerPlateforme([&] {
    return std::make_unique<platform::TransfertHttp>(std::move(requete), [condition, AAttente] {
      condition->SignalerFin();
      AAttente->Reveiller(nullptr);
    });
  });
  AAttente->Attendre(IPtr<IConditionFinDAttente>(condition.Get()), 0);
  platform::ReponseHttp reponse = AppelerPlateforme([&] { return transfert->Resultat(); });
  return TReponseGetHttp{Utf8VersString(std::to_string(reponse.Statut)), std::move(reponse.Corps)};
}

}  // namespace ql
