// A progress that records what it is told, for the tests of long
// operations.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/systeme/QLPatience.h"

namespace ql::tests {

// Records what a progress is told.
class TProgressionEnregistreuse : public TImplemente<TObjetInterfacable, IProgression> {
  QL_CLASSE(TProgressionEnregistreuse, TObjetInterfacable)

 public:
  TProgressionEnregistreuse() : TImplemente(true) {}
  std::vector<String> Textes;
  std::vector<String> Titres;
  int32_t Valeur = 0;
  int32_t ValeurMax = 0;
  int32_t Affichages = 0;
  int32_t Masquages = 0;
  // The last options set, which GetOptions returns; the earlier ones stay only in OptionsDonnees.
  TQLPatienceOptions Options;
  // Each SetOptions, in order.
  std::vector<TQLPatienceOptions> OptionsDonnees;

  // Never asks to stop, so an operation that polls this runs to its end.
  bool Interruption() override { return false; }
  void NettoyerInterruption() override {}
  void SetChangeTitre(const String& ATexte) override { Titres.push_back(ATexte); }
  void SetTexteInfo(const String& ATexte) override { Textes.push_back(ATexte); }
  int32_t GetValeur() override { return Valeur; }
  void SetValeur(int32_t AValeur) override { Valeur = AValeur; }
  // The lower bound stays 0 whatever SetValeurMin is given.
  int32_t GetValeurMin() override { return 0; }
  void SetValeurMin(int32_t) override {}
  int32_t GetValeurMax() override { return ValeurMax; }
  void SetValeurMax(int32_t AValeurMax) override { ValeurMax = AValeurMax; }
  // Adds without clamping to ValeurMax: from 95 of 100, a step of 10 gives 105, so a test can see
  // an overrun.
  void Avancer(int32_t ADelta) override { Valeur += ADelta; }
  TQLPatienceOptions GetOptions() override { return Options; }
  void SetOptions(TQLPatienceOptions AOptions) override {
    Options = AOptions;
    OptionsDonnees.push_back(AOptions);
  }
  // Compares the two counts: two Afficher and one Masquer leave it shown (2 > 1). A Masquer made
  // before any Afficher counts too, so the next Afficher does not show it (1 > 1 is false).
  bool EstAffichee() override { return Affichages > Masquages; }
  TRect GetScreenRect() override { return {}; }
  void Afficher() override { ++Affichages; }
  void Masquer() override { ++Masquages; }
};

}  // namespace ql::tests
