// The base of the delegation instantiators: creates a protocol's live
// delegation (CreerDelegation, each protocol's own), then decorates it
// (Decorer: the certificate of the configuration, when it has one; each
// protocol adds its own checks after it). It also makes a delegation's SSO
// journal, in "Journaux/SSO/{Id}" under the data folder.
#pragma once

#include "controller/delegation/cadre/DelegationAuthentification.h"
#include "controller/delegation/cadre/I_InstanciateursDelegation.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"

namespace ql {

// The SSO journals' options, in the order of the periodic journal's
// constructor: freed with its last reference, one file a day, local time
// stamps, no activation lines, 50 MiB files, option 1.
inline constexpr uint8_t kModeDureeJournalSSO = 1;
inline constexpr bool kQuotidienJournalSSO = true;
inline constexpr uint8_t kHorodatageJournalSSO = 1;
inline constexpr bool kActivationJournalSSO = false;
inline constexpr int32_t kTailleMaxMoJournalSSO = 50;
inline constexpr uint8_t kOptionJournalSSO = 1;

class TInstanciateurDelegation : public TImplemente<TObjetInterfacable, IInstanciateurDelegationAuthentification> {
  QL_CLASSE(TInstanciateurDelegation, TObjetInterfacable)

 public:
  explicit TInstanciateurDelegation(IPtr<IDossierSpecial> ADossierSpecial)
      : TImplemente(true), FDossierSpecial(std::move(ADossierSpecial)) {}

  // CreerDelegation, then Decorer on what it made; nil when it made none.
  [[nodiscard]] IPtr<IDelegationAuthentification> Instancier(
      TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
      const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) override;

  // The SSO journal of the configuration, switched on: named after it, its
  // files "<date>.log" in <data folder>/Journaux/SSO/{Id}.
  [[nodiscard]] virtual IPtr<ICustomJournal> CreerJournal(const IPtr<IParametresDelegationAuthentification>& AParametres);

 protected:
  // The protocol's delegation; nil when it has none for that client kind.
  [[nodiscard]] virtual IPtr<TDelegationAuthentification> CreerDelegation(
      TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
      const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) = 0;
  // Attaches a TDecorateurAvecChiffrement holding the configuration's
  // certificate when the configuration has the certificate decoration.
  virtual void Decorer(const IPtr<TDelegationAuthentification>& ADelegation,
                       const IPtr<IParametresDelegationAuthentification>& AParametres);

  IPtr<IDossierSpecial> FDossierSpecial;
};

}  // namespace ql
