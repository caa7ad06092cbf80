// The factory of wait windows: it creates, updates and frees the windows of
// the progresses it is given (IFabriqueProgressionAsync), each known by its
// identifier. In deferred mode a window is made only when it is first shown:
// until then the factory keeps what it was told, and the application's
// other windows are disabled from Instancier on. Main thread only (other
// threads reach it through the asynchronous progress interfaces).
#pragma once

#include <QPointer>
#include <cstdint>
#include <unordered_map>

#include "framework/base/Chaine.h"
#include "framework/base/HachageGUID.h"
#include "framework/systeme/QLPatience.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "gui/boucle/DesactivateurFenetres.h"
#include "gui/patience/I_FabriqueMerePatience.h"

class QWidget;

namespace ql {

class TQLMerePatience;

// What the factory keeps of a window not made yet.
struct TypeInfoCreationDiffereeMerePatience {
  QPointer<QWidget> ProprietaireInit;
  IPtr<IDesactivateurFenetres> DesactivateurFenetres;
  TQLPatienceOptions Options;
  String Caption;
  String ChangeTitre;
  String TexteInfo;
  int32_t ValeurMin = 0;
  int32_t ValeurMax = 0;
  int32_t Valeur = 0;
  bool ChangeTitreModifie = false;
  bool TexteInfoModifie = false;
  bool ValeurMinModifiee = false;
  bool ValeurMaxModifiee = false;
  bool ValeurModifiee = false;

  // The owner a dialog would take now, and a new deactivator that disables
  // the application's other windows at once.
  static TypeInfoCreationDiffereeMerePatience Create(TQLPatienceOptions AOptions, const String& ACaption);
  // ProprietaireInit while still visible, else the owner a dialog would
  // take now.
  [[nodiscard]] QWidget* Proprietaire() const;
};

class TFabriqueMerePatience
    : public TImplemente<TObjetInterfacable, IFabriqueMerePatience, IFabriqueProgressionAsyncLocale> {
 public:
  explicit TFabriqueMerePatience(bool ADiffere);
  // Frees the windows left.
  ~TFabriqueMerePatience() override;

  void Instancier(const TGUID& AIdentifiant, TQLPatienceOptions AOptions, const String& ACaption) override;
  void Liberer(const TGUID& AIdentifiant) override;
  void Afficher(const TGUID& AIdentifiant) override;
  void Masquer(const TGUID& AIdentifiant) override;
  void SetChangeTitre(const TGUID& AIdentifiant, const String& ATexte) override;
  void SetTexteInfo(const TGUID& AIdentifiant, const String& ATexte) override;
  void SetValeur(const TGUID& AIdentifiant, int32_t AValeur) override;
  void SetValeurMin(const TGUID& AIdentifiant, int32_t AValeurMin) override;
  void SetValeurMax(const TGUID& AIdentifiant, int32_t AValeurMax) override;
  void SetOptions(const TGUID& AIdentifiant, TQLPatienceOptions AOptions) override;

  // True when there is no window.
  bool Interruption(const TGUID& AIdentifiant) override;
  void NettoyerInterruption(const TGUID& AIdentifiant) override;
  // Whether a window existed to clear.
  bool NettoyerInterruptionFenetre(const TGUID& AIdentifiant);
  // Empty when there is no window.
  TRect GetScreenRect(const TGUID& AIdentifiant) override;

  void Retirer(const TGUID& AIdentifiant) override;

  bool Differe() const { return FDiffere; }
  // The window of AIdentifiant; nil when none was made.
  [[nodiscard]] TQLMerePatience* Mere(const TGUID& AIdentifiant) const;
  [[nodiscard]] bool AEnAttente(const TGUID& AIdentifiant) const { return FDifferees.contains(AIdentifiant); }

 private:
  // ASurMere on the window when there is one, else ASurInfo on the record
  // kept for it, if any.
  template <class TSurMere, class TSurInfo>
  void SurMereOuInfo(const TGUID& AIdentifiant, TSurMere ASurMere, TSurInfo ASurInfo);

  bool FDiffere;
  std::unordered_map<TGUID, TQLMerePatience*> FMeres;
  std::unordered_map<TGUID, TypeInfoCreationDiffereeMerePatience> FDifferees;
};

// A factory of progresses shown in wait windows (deferred with ADiffere).
// AHorloge paces the value updates (the system's tick count when nil).
[[nodiscard]] IPtr<IFabriqueProgression> CreerFabriqueProgressionPatience(bool ADiffere,
                                                                          IPtr<IHorlogeTicks> AHorloge = nullptr);
// A progress shown at once in a wait window of its own factory.
[[nodiscard]] IPtr<IProgression> CreerProgressionPatience(TQLPatienceOptions AOptions, const String& ACaption);

}  // namespace ql
