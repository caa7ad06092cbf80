// A progress that only shows the hourglass cursor while it is shown, for the
// short calls of the remote file screens. Main thread only.
#pragma once

#include "framework/systeme/QLPatience.h"

namespace ql {

class TProgressionCurseurVcl : public TImplemente<TObjetInterfacable, IProgression> {
 public:
  TProgressionCurseurVcl() : TImplemente(true) {}
  ~TProgressionCurseurVcl() override;

  bool Interruption() override { return false; }
  void NettoyerInterruption() override {}
  void SetChangeTitre(const String&) override {}
  void SetTexteInfo(const String&) override {}
  int32_t GetValeur() override { return FValeur; }
  void SetValeur(int32_t AValeur) override { FValeur = AValeur; }
  int32_t GetValeurMin() override { return FMin; }
  void SetValeurMin(int32_t AValeurMin) override { FMin = AValeurMin; }
  int32_t GetValeurMax() override { return FMax; }
  void SetValeurMax(int32_t AValeurMax) override { FMax = AValeurMax; }
  // Shows the hourglass again; the value stays.
  void Avancer(int32_t ADelta) override;
  TQLPatienceOptions GetOptions() override { return FOptions; }
  void SetOptions(TQLPatienceOptions AOptions) override { FOptions = AOptions; }
  bool EstAffichee() override { return FAffichee; }
  TRect GetScreenRect() override { return {}; }
  void Afficher() override;
  void Masquer() override;

 private:
  bool FAffichee = false;
  int32_t FValeur = 0;
  int32_t FMin = 0;
  int32_t FMax = 0;
  TQLPatienceOptions FOptions;
};

[[nodiscard]] IPtr<IProgression> CreerProgressionCurseur();

}  // namespace ql
