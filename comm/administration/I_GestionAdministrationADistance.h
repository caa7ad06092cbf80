// The remote-administration manager of a server: the named-pipe end point
// of the consoles of its machine, the optional TCP listener with its list of
// authorised IP blocks, the services the consoles call and the
// notifications pushed to them.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/Interface.h"
#include "framework/reseau/AdresseIp.h"

namespace ql {

// The options of Activer, in the order they run when several are given.
inline constexpr int32_t kActivationAdministrationInterlocuteurs = 2;  // pipe, TCP, watcher
inline constexpr int32_t kActivationAdministrationInscription = 1;     // list of administrable servers
inline constexpr int32_t kActivationAdministrationAnnonce = 4;         // start told to local consoles

struct IGestionAdministrationADistance : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4CC6855B-ACCD-4589-98D3-5BFC1D32216C}");

  // Runs the start-up steps that AOptions selects (1 early in the run; 2
  // and 4 once the HTTP administration runs). Never raises: a failure is
  // journalled and the remaining steps of the call are skipped.
  virtual void Activer(int32_t AOptions) = 0;
  // Stops the pipe watcher, then the pipe's interlocutor.
  virtual void Desactiver() = 0;
  // Records the running executable with the application's version in the
  // list of administrable servers.
  virtual void MettreAJourVersionInstallation() = 0;
  // Stores and saves the TCP settings, then rebuilds the listener at once.
  // An address that is not IPv4 raises after the save; a listener that
  // cannot start raises its message, kept as the last TCP error.
  virtual void SetParametresTcp(bool AActif, const String& AAdresseEcoute, uint16_t APort) = 0;
  // Stores and saves the authorised blocks; the running listener applies
  // them to its next connection. An empty list refuses every peer.
  virtual void AffecterBlocsIpAutorisees(const std::vector<TypeBlocIp>& ABlocs) = 0;
  virtual void GetParametresTcp(bool& AActif, String& AAdresseEcoute, uint16_t& APort,
                                std::vector<TypeBlocIp>& ABlocs, String& ADerniereErreurTcp) = 0;
  // TCP off and the default port, saved; the running listener and its
  // consoles are left as they are until the next SetParametresTcp.
  virtual void InitialiserParametresTcp() = 0;
  // The TCP port used when none is configured (then set and saved).
  virtual void SetPortTcpParDefaut(uint16_t APort) = 0;
  // The administration label and description: saved, given to the system
  // service's description and to the list of administrable servers, and
  // notified to the consoles.
  virtual void AffecterLibelles(const String& ANom, const String& ADescriptif) = 0;
  virtual IPtr<IInterlocuteur> GetInterlocuteurTubeNomme() = 0;
  // Stops the remote administration.
  virtual void Liberer() = 0;
};

}  // namespace ql
