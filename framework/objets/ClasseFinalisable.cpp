#include "framework/objets/ClasseFinalisable.h"

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "framework/base/Classe.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

namespace {

using TListeClasses = std::vector<TypeClasseFinalisable>;

// Guards the two process-wide lists (the per-thread ones need nothing). Held
// around the lists only, never while a Finaliser runs: a Finaliser may
// register classes again, and holders register while holding their own
// locks.
std::mutex& VerrouListes() {
  static std::mutex verrou;
  return verrou;
}

// Function-local, so that holders may register during the static
// initialisation of other units.
TListeClasses& ListePrecoce() {
  static TListeClasses liste;
  return liste;
}

TListeClasses& ListeTardive() {
  static TListeClasses liste;
  return liste;
}

TListeClasses& ListeThread() {
  thread_local TListeClasses liste;
  return liste;
}

TListeClasses& ListeDuGenre(TypeGenreClasseFinalisable AGenre) {
  switch (AGenre) {
    case cfFinalisationPrecoce:
      return ListePrecoce();
    case cfFinalisationTardive:
      return ListeTardive();
    case cfFinalisationThread:
      break;
  }
  return ListeThread();
}

// The lock AGenre's list needs: VerrouListes() held for a process-wide
// list, nothing for the calling thread's.
std::unique_lock<std::mutex> VerrouillerListe(TypeGenreClasseFinalisable AGenre) {
  if (AGenre == cfFinalisationThread) return {};
  return std::unique_lock(VerrouListes());
}

// The last class of AGenre's list, taken out of it, and the size the list is
// left with; nothing when it is empty.
std::optional<std::pair<TypeClasseFinalisable, size_t>> Retirer(TypeGenreClasseFinalisable AGenre) {
  const std::unique_lock verrou = VerrouillerListe(AGenre);
  TListeClasses& liste = ListeDuGenre(AGenre);
  if (liste.empty()) return std::nullopt;
  const TypeClasseFinalisable classe = liste.back();
  liste.pop_back();
  return std::pair(classe, liste.size());
}

size_t Taille(TypeGenreClasseFinalisable AGenre) {
  const std::unique_lock verrou = VerrouillerListe(AGenre);
  return ListeDuGenre(AGenre).size();
}

// Growths of a list (a Finaliser that registered classes) tolerated during
// one finalisation; the next one stops it.
constexpr int CroissancesTolerees = 100;

void FinaliserListe(TypeGenreClasseFinalisable AGenre) {
  int croissances = 0;
  while (const auto retiree = Retirer(AGenre)) {
    const auto [classe, restantes] = *retiree;
    try {
      if (classe.Finaliser != nullptr) classe.Finaliser();
    } catch (...) {
      // One holder failing must not keep the others from being finalised.
    }
    if (Taille(AGenre) > restantes && ++croissances > CroissancesTolerees) break;
  }
}

}  // namespace

String TypeClasseFinalisable::Nom() const {
  return Classe == nullptr ? String() : NomClasse(*Classe);
}

void TClasseFinalisable::Recenser(TypeClasseFinalisable AClasse, TypeGenreClasseFinalisable AGenre) {
  const std::unique_lock verrou = VerrouillerListe(AGenre);
  ListeDuGenre(AGenre).push_back(AClasse);
}

void TClasseFinalisable::FinaliserTout(TypeGenreClasseFinalisable AGenre) {
  if (AGenre != cfFinalisationThread) FinaliserListe(cfFinalisationPrecoce);
  FinaliserListe(cfFinalisationThread);
  if (AGenre == cfFinalisationTardive) FinaliserListe(cfFinalisationTardive);
}

namespace {

// The isolated lists belong to the thread that first sets them aside (the
// main thread: the lists below the main loop cannot name it).
struct TSequenceListesIsolees {
  QL_VERIFICATEUR_SEQUENCE(Sequence);
};
[[maybe_unused]] TSequenceListesIsolees& SequenceListesIsolees() {
  static TSequenceListesIsolees sequence;
  return sequence;
}

}  // namespace

TListesFinalisationIsolees::TListesFinalisationIsolees() : FThread(std::exchange(ListeThread(), {})) {
  QL_VERIFIER_SEQUENCE(SequenceListesIsolees().Sequence);
  std::lock_guard verrou(VerrouListes());
  FPrecoce = std::exchange(ListePrecoce(), {});
  FTardive = std::exchange(ListeTardive(), {});
}

TListesFinalisationIsolees::~TListesFinalisationIsolees() {
  QL_VERIFIER_SEQUENCE(SequenceListesIsolees().Sequence);
  TClasseFinalisable::FinaliserTout(cfFinalisationTardive);
  // The few left by a Finaliser that kept registering are dropped.
  ListeThread() = std::move(FThread);
  std::lock_guard verrou(VerrouListes());
  ListePrecoce() = std::move(FPrecoce);
  ListeTardive() = std::move(FTardive);
}

}  // namespace ql
