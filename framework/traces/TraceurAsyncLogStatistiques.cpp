/*
 * Lends an asynchronous tracer to a list of providers through a small intermediate object. The
 * tracer's constructor adds that object to the list, and requests made to it are passed on while
 * it still points to the tracer. The destructor withdraws the object, then clears the pointer, so
 * a reference kept elsewhere gets empty answers.
 */
#include "framework/traces/TraceurAsyncLogStatistiques.h"

#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

// What the list of providers holds of a tracer: it forwards to the tracer
// until the tracer cuts it.
class TInscriptionTraceurLogStatistiques : public TImplemente<TObjetInterfacable, IFournisseurLogStatistiques> {
  QL_CLASSE(TInscriptionTraceurLogStatistiques, TObjetInterfacable)

 public:
  explicit TInscriptionTraceurLogStatistiques(TTraceurAsyncLogStatistiques* ATraceur)
      : TImplemente(true), FTraceur(ATraceur) {}

  std::vector<String> GetFichiersDuJour(int32_t ANbJours) override {
    // The lock is held through the whole call into the tracer, so Couper cannot return, nor the
    // tracer's destruction go on, while a request is running.
    platform::TPriseMutex prise(FVerrou);
    return FTraceur ? FTraceur->GetFichiersDuJour(ANbJours) : std::vector<String>();
  }
  String GetNomDossier() override {
    platform::TPriseMutex prise(FVerrou);
    return FTraceur ? FTraceur->GetNomDossier() : String();
  }
  void Couper() {
    platform::TPriseMutex prise(FVerrou);
    FTraceur = nullptr;
  }

 private:
  platform::TMutex FVerrou;
  TTraceurAsyncLogStatistiques* FTraceur QL_GARDE_PAR(FVerrou);
};

TTraceurAsyncLogStatistiques::TTraceurAsyncLogStatistiques(String ADossier, int32_t ANbFichiersMax,
                                                           IPtr<IListeFournisseurLogStatistiques> AListe,
                                                           String ANomDossierStatistiques,
                                                           TOptionsTraceurAsync AOptions)
    : TImplemente(ADossier, ANbFichiersMax, std::move(AOptions)),
      FDossier(std::move(ADossier)),
      FListe(std::move(AListe)),
      FNomDossierStatistiques(std::move(ANomDossierStatistiques)) {
  if (FListe) {
    FInscription = Creer<TInscriptionTraceurLogStatistiques>(this);
    FListe->Ajouter(FInscription);
  }
}

TTraceurAsyncLogStatistiques::~TTraceurAsyncLogStatistiques() {
  if (!FInscription) return;
  // An exception leaving the destructor would end the program, and Couper must run even when the
  // removal fails.
  try {
    FListe->Retirer(FInscription);
  } catch (...) {
    // Cut below: the list's entry then answers nothing.
  }
  FInscription->Couper();
}

std::vector<String> TTraceurAsyncLogStatistiques::GetFichiersDuJour(int32_t /*ANbJours*/) {
  String fichier = GetAvantDernierFichier();
  // No name gives an empty list, not a list holding an empty name.
  if (fichier.empty()) return {};
  return {std::move(fichier)};
}

}  // namespace ql
