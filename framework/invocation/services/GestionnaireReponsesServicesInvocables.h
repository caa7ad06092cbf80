// The response manager of a connection: call numbers and the subscribers
// that wait for the answers.
//
// Subscribers are always told after they have left the dictionary, so one
// may call the manager back from its own notification (subscribe a new call
// from SurFin, end another one...).
#pragma once

#include <cstdint>
#include <utility>
#include <memory>
#include <vector>

#include "framework/invocation/services/I_GestionnaireReponsesServicesInvocables.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TGestionnaireReponsesServicesInvocables
    : public TImplemente<TObjetInterfacable, IGestionnaireReponsesServicesInvocables> {
  QL_CLASSE(TGestionnaireReponsesServicesInvocables, TObjetInterfacable)

 public:
  TGestionnaireReponsesServicesInvocables() : TImplemente(true) {}

  int32_t Abonner(const IPtr<IAbonneReponseServiceInvocable>& AAbonne) override;
  // The number Abonner would give now, taken without subscribing anybody: a
  // call that may get its answer at once keeps the numbering as if it had
  // subscribed, and subscribes under it with AbonnerSous only if it must
  // wait after all. Raises as Abonner when the number is still held.
  int32_t ReserverNumero();
  // Subscribes AAbonne under ANumero, a number reserved beforehand; it
  // becomes a recent subscription, as with Abonner.
  void AbonnerSous(int32_t ANumero, const IPtr<IAbonneReponseServiceInvocable>& AAbonne);
  void OublierAbonnementsRecents() override;
  void TerminerAbonnementsRecents(StringView AMessage) override;
  void RecevoirReponse(int32_t ANumero, int32_t AStatut, int64_t AValeur, const std::vector<uint8_t>& AReponse,
                       uint32_t AInfo, const IPtr<IContexteSerialisation>& AContexte) override;
  void RecevoirException(int32_t ANumero, std::unique_ptr<Exception> AException) override;
  void Terminer(int32_t ANumero, bool AEchec, StringView AMessage) override;
  bool EstAbonne(int32_t ANumero) override { return Trouver(ANumero) != FAbonnes.end(); }
  bool AucunAbonne() override { return FAbonnes.empty(); }

  // The status of the last part of an answer: the subscription ends with it.
  static constexpr int32_t kStatutReponseComplete = -1;

 protected:
  // The last number given (0 at creation); a derived class may resume a
  // numbering from it.
  int32_t FDernierNumero = 0;

 private:
  using TAbonnes = std::vector<std::pair<int32_t, IPtr<IAbonneReponseServiceInvocable>>>;

  // The next number (never 0), not checked.
  int32_t NumeroSuivant();
  // The first entry whose number is not below ANumero.
  TAbonnes::iterator PositionDe(int32_t ANumero);
  // The entry of ANumero, or the end.
  TAbonnes::iterator Trouver(int32_t ANumero);
  // Removes the subscriber of ANumero from the dictionary; nil when none.
  IPtr<IAbonneReponseServiceInvocable> Retirer(int32_t ANumero);

  // Sorted by number: a call subscribes and leaves each time, so the entries
  // are kept in place rather than in nodes of their own.
  TAbonnes FAbonnes;
  std::vector<int32_t> FNumerosRecents;
};

}  // namespace ql
