// The controller's publication administration: puts the user base into and
// out of service, and keeps how the controller is published (its TCP port and
// listen address, the silent-client option, the UDP announcement and its
// IPv4 multicast group). Every setter saves the settings and neither stops
// nor restarts a server.
#pragma once

#include <cstdint>

#include "data/administration/Type_ContextesServeurDonnees.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/objets/Interface.h"
#include "platform/reseau/AdresseSocket.h"

namespace ql {

struct IAdministrationGestionPublication : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{810FB86A-5195-462A-8F3E-7A0B8B74D31B}");

  // The participants (IAbonneGestionPublication), on which other components
  // register and unregister.
  virtual IPtr<IInvocateurMultipleInterface> GetAbonnes() = 0;
  virtual bool EstEnService() = 0;
  // Raises when the base cannot be taken out of service.
  virtual void ArreterMiseEnService(const TypeContexteDesactivation& AContexte) = 0;
  // Raises when the base cannot be put into service.
  virtual void MettreEnService(const TypeContexteActivation& AContexte) = 0;
  // Whether a taking out of service for AMotif would be accepted now.
  virtual bool AccepteArretMiseEnService(TypeModeDeconnexionApplicatif AMotif, int32_t AOption) = 0;

  // The publication settings back to their initial values, saved.
  virtual void InitialiserParametres() = 0;
  // Tells the session's client why, when it can hear it, then cuts its
  // connection; an unknown session is ignored.
  virtual void DeconnecterSession(const TGUID& AIdSession) = 0;
  // The UDP announcement, IPv4 and IPv6 together.
  virtual bool GetActiverUDP() = 0;
  virtual void SetActiverUDP(bool AActiver) = 0;
  virtual uint16_t GetPortUDP() = 0;
  virtual void SetPortUDP(uint16_t APortUDP) = 0;
  // Raises when the address is not an IPv4 one; nothing then changes.
  virtual platform::TAdresseSocket GetAdresseGroupeMulticastIPV4() = 0;
  virtual void SetAdresseGroupeMulticastIPV4(const platform::TAdresseSocket& AAdresse) = 0;
  virtual uint16_t GetPortTCP() = 0;
  virtual void SetPortTCP(uint16_t APortTCP) = 0;
  // Empty: every address of the machine.
  virtual String GetAdresseEcoute() = 0;
  virtual void SetAdresseEcoute(const String& AAdresseEcoute) = 0;
  // Whether the TCP server disconnects the clients that stay silent.
  virtual bool GetDeconnecterClientsMorts() = 0;
  virtual void SetDeconnecterClientsMorts(bool AValeur) = 0;
};

}  // namespace ql
