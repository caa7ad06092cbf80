#include "framework/objets/ClasseFinalisable.h"

#include <vector>

#include "framework/base/Classe.h"

namespace ql {

namespace {

using TListeClasses = std::vector<TypeClasseFinalisable>;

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

// Growths of a list (a Finaliser that registered classes) tolerated during
// one finalisation; the next one stops it.
constexpr int CroissancesTolerees = 100;

void FinaliserListe(TListeClasses& AListe) {
  int croissances = 0;
  while (!AListe.empty()) {
    const size_t position = AListe.size() - 1;
    const TypeClasseFinalisable classe = AListe.back();
    AListe.pop_back();
    try {
      if (classe.Finaliser != nullptr) classe.Finaliser();
    } catch (...) {
      // One holder failing must not keep the others from being finalised.
    }
    if (AListe.size() > position && ++croissances > CroissancesTolerees) break;
  }
}

}  // namespace

String TypeClasseFinalisable::Nom() const {
  return Classe == nullptr ? String() : NomClasse(*Classe);
}

void TClasseFinalisable::Recenser(TypeClasseFinalisable AClasse, TypeGenreClasseFinalisable AGenre) {
  ListeDuGenre(AGenre).push_back(AClasse);
}

void TClasseFinalisable::FinaliserTout(TypeGenreClasseFinalisable AGenre) {
  if (AGenre != cfFinalisationThread) FinaliserListe(ListePrecoce());
  FinaliserListe(ListeThread());
  if (AGenre == cfFinalisationTardive) FinaliserListe(ListeTardive());
}

TListesFinalisationIsolees::TListesFinalisationIsolees()
    : FPrecoce(std::move(ListePrecoce())), FTardive(std::move(ListeTardive())), FThread(std::move(ListeThread())) {
  // A moved-from vector is valid but unspecified: make the new lists empty.
  ListePrecoce().clear();
  ListeTardive().clear();
  ListeThread().clear();
}

TListesFinalisationIsolees::~TListesFinalisationIsolees() {
  TClasseFinalisable::FinaliserTout(cfFinalisationTardive);
  // The few left by a Finaliser that kept registering are dropped.
  ListePrecoce() = std::move(FPrecoce);
  ListeTardive() = std::move(FTardive);
  ListeThread() = std::move(FThread);
}

}  // namespace ql
