/*
 * Keeps a table of numbered repeating timers and calls one handler with the number of the timer
 * that fires. The clock given at construction decides the path for the whole life of the object.
 * Without one, a relay object owns Qt timers and its events are matched back to a number by their
 * Qt id. With one, no relay exists, and the table holds due times that ExecuterEchues compares
 * with the clock.
 */
#include "gui/boucle/MinuteriesNumerotees.h"

#include <QObject>
#include <QTimerEvent>
#include <algorithm>

namespace ql {

// Receives the Qt timers of the numbers.
class TMinuteriesNumerotees::TRelaisQt : public QObject {
 public:
  explicit TRelaisQt(TMinuteriesNumerotees& AProprietaire) : FProprietaire(AProprietaire) {}

 protected:
  void timerEvent(QTimerEvent* AEvenement) override { FProprietaire.Declencher(AEvenement->timerId()); }

 private:
  TMinuteriesNumerotees& FProprietaire;
};

TMinuteriesNumerotees::TMinuteriesNumerotees(TGestion AGestion, IPtr<IHorlogeTicks> AHorloge)
    : FGestion(std::move(AGestion)), FHorloge(std::move(AHorloge)) {
  if (!FHorloge) FRelais = std::make_unique<TRelaisQt>(*this);
}

TMinuteriesNumerotees::~TMinuteriesNumerotees() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The relay's timers go with it.
  FRelais.reset();
}

void TMinuteriesNumerotees::SetTimer(uint32_t ANumero, int32_t AIntervalleMs) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Stops the Qt timer held under this number, which would run on unreachable once its id was
  // overwritten.
  static_cast<void>(KillTimer(ANumero));
  TMinuterie minuterie;
  minuterie.Intervalle = std::max(1, AIntervalleMs);
  if (FHorloge) {
    minuterie.Echeance = FHorloge->GetTickCountMs() + minuterie.Intervalle;
  } else {
    minuterie.IdQt = FRelais->startTimer(minuterie.Intervalle, Qt::PreciseTimer);
  }
  FMinuteries[ANumero] = minuterie;
}

bool TMinuteriesNumerotees::KillTimer(uint32_t ANumero) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto trouvee = FMinuteries.find(ANumero);
  if (trouvee == FMinuteries.end()) return false;
  if (trouvee->second.IdQt != 0) FRelais->killTimer(trouvee->second.IdQt);
  FMinuteries.erase(trouvee);
  return true;
}

bool TMinuteriesNumerotees::EnCours(uint32_t ANumero) const { return FMinuteries.count(ANumero) != 0; }

void TMinuteriesNumerotees::Declencher(int AIdQt) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const auto& [numero, minuterie] : FMinuteries) {
    if (minuterie.IdQt != AIdQt) continue;
    const uint32_t copie = numero;  // the handler may change the table
    FGestion(copie);
    return;
  }
}

size_t TMinuteriesNumerotees::ExecuterEchues() {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!FHorloge) return 0;
  size_t executees = 0;
  // Read once: time that passes while the handlers run counts at the next call.
  const int64_t maintenant = FHorloge->GetTickCountMs();
  for (;;) {
    // The earliest due time first; a tie goes to the lower number.
    auto prochaine = FMinuteries.end();
    for (auto i = FMinuteries.begin(); i != FMinuteries.end(); ++i) {
      if (i->second.Echeance > maintenant) continue;
      if (prochaine == FMinuteries.end() || i->second.Echeance < prochaine->second.Echeance) prochaine = i;
    }
    if (prochaine == FMinuteries.end()) return executees;
    // Moved before the handler runs, since the handler may erase this entry. With an interval of
    // 10, due at 10 and the clock at 35, the timer fires for 10, 20 and 30 and is left due at 40.
    prochaine->second.Echeance += prochaine->second.Intervalle;
    const uint32_t numero = prochaine->first;
    ++executees;
    FGestion(numero);
  }
}

}  // namespace ql
