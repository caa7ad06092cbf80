// The blacklisting service of the controller's TCP server, registered in the
// process-wide extension dictionary under IBlackListageServeurTCP::IID: the
// administration reads and changes the security settings of the TCP server
// through it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/objets/Interface.h"
#include "framework/reseau/Type_CommIp.h"
#include "framework/valeurs/Type_DateTime.h"
#include "security/Type_ParametreInterdictionApplication.h"
#include "security/Type_ParametreSecuriteClientServeur.h"

namespace ql {

// The security levels (1 to 4) the service knows.
inline constexpr int32_t kNiveauSecuriteMinimum = 1;
inline constexpr int32_t kNiveauSecuriteMaximum = 4;
// The level of a service that has no stored settings.
inline constexpr int32_t kNiveauSecuriteParDefaut = 3;

// A level outside the known ones is kept as it is set, but changes nothing.
constexpr bool EstNiveauSecuriteConnu(int32_t ANiveau) {
  return ANiveau >= kNiveauSecuriteMinimum && ANiveau <= kNiveauSecuriteMaximum;
}

struct IBlackListageServeurTCP : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6F0C2B87-D4E1-4A39-B7F5-2E98A1C64D03}");

  // Follows the channels of a communication service (its subscriber list).
  virtual void AbonnerServiceCommunication(const IPtr<IInvocateurMultipleInterface>& AAbonnes) = 0;
  // Follows the identifications and the application checks of an
  // interlocutor (a TInterlocuteur).
  virtual void AbonnerInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur) = 0;
  // Raises EErreurMiseEnServiceParametresSecuriteIncorrects when the
  // settings allow no address at all.
  virtual void ControlerAvantMiseEnService() = 0;

  virtual bool GetModePasDeBlacklistage() = 0;
  virtual bool GetModeBlackListageMachine() = 0;
  // The counted entities that have an address.
  virtual std::vector<TypeIPPosteConnecte> ListeIPPostesConnectes() = 0;
  // The saturation events of the presence limiter, latest first.
  virtual std::vector<TDateTime> ListeEvenementsLimitationDemandeDePresence() = 0;
  virtual int32_t GetNiveauSecurite() = 0;
  virtual void LireParametresSecurite(int32_t& ANiveauSecurite, bool& AFiltrageDesApplications,
                                      bool& AGererParInterdiction,
                                      TypeParametreInterdictionApplication& AInterdictionApplication,
                                      TypeBlocsIpBlacklistage& ABlocs) = 0;

  // Each setter below saves the settings. The modes and the level also
  // forget every counted entity and apply the level again.
  virtual void SetModePasDeBlacklistage(bool AValeur) = 0;
  virtual void SetModeBlackListageMachine(bool AValeur) = 0;
  // A level outside 1 to 4 keeps the constants of the current one.
  virtual void SetNiveauSecurite(int32_t ANiveau) = 0;
  virtual void SetFiltrage(bool AFiltrageDesApplications, bool AGererParInterdiction) = 0;
  virtual void SetInterdictionApplication(uint32_t AMasque) = 0;
  // Each list sorted as AdresseDansBlocsTries requires.
  virtual void SetBlocsIpBlacklistage(const TypeBlocsIpBlacklistage& ABlocs) = 0;
  virtual void EffacerBlacklist() = 0;
};

// One live subscription of the service.
struct IAbonnementBlacklistage : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C52E7A14-98B3-4F6D-A0E1-3D7B5F28C941}");

  // Leaves the list it joined and lets go of what it follows.
  virtual void Desabonner() = 0;
};

using TypeAbonnementsBlacklistage = std::vector<IPtr<IAbonnementBlacklistage>>;

}  // namespace ql
