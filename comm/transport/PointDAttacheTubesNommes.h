// The named-pipe attach points: a server that accepts any number of clients
// on one pipe name, and a client that opens its one connection per
// initialisation. Pipes are local sockets (platform/reseau/CanauxOverlapped.h); the
// pipe name keeps its usual text ("\\.\pipe\...") here.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "comm/transport/PointDAttacheCanaux.h"
#include "framework/base/ChaineRessource.h"
#include "platform/reseau/Sddl.h"

namespace ql {

// Journalled by the server of a pipe for each client it refuses (the pipe's
// name, then the client's process, user and group).
QL_RESOURCESTRING(PointDAttacheTubesNommes_RS_ClientRefuse,
                  u"Client du tube %0:s refusé : le processus %1:d (utilisateur %2:d, groupe %3:d) n'est ni du "
                  u"compte du serveur ni de son groupe")

// Open and pipe modes of the pipe attach points.
inline constexpr uint32_t kPipeAccessDuplex = 0x00000003;
inline constexpr uint32_t kFileFlagFirstPipeInstance = 0x00080000;
inline constexpr uint32_t kFileFlagOverlapped = 0x40000000;
inline constexpr uint32_t kPipeTypeMessage = 0x00000004;
inline constexpr uint32_t kPipeReadModeMessage = 0x00000002;
inline constexpr uint32_t kPipeUnlimitedInstances = 255;
inline constexpr uint32_t kGenericReadWrite = 0xC0000000;

// Whether a pipe's access rights open it to the service's group. Only the
// service's user and its group are ever given access: an allow entry for
// everyone, the local users or the authenticated users opens the socket to
// the group (never to others) unless a deny entry takes it back; the
// system and the administrators are the service's user itself.
bool DroitsTubeOuvertsAuGroupe(const platform::TDescripteurSddl& ADroits);

class TPointDAttacheServeurTubesNommes
    : public TPointDAttacheCanaux {
  QL_CLASSE(TPointDAttacheServeurTubesNommes, TPointDAttacheCanaux)

 public:
  // An invalid SDDL text raises.
  TPointDAttacheServeurTubesNommes(const String& ANom, uint32_t AModeOuverture, uint32_t AModeDonnees,
                                   uint32_t ANbInstancesMax, uint32_t ATailleTamponSortie,
                                   uint32_t ATailleTamponEntree, uint32_t ATimeoutParDefaut, const String& ASddl);

  [[nodiscard]] int32_t Initialiser(TSequenceurOperationsOverlapped& APortTerminaison) override;
  // Stops serving the name (its socket goes).
  [[nodiscard]] int32_t Finaliser() override;
  [[nodiscard]] int32_t OuvrirCanal(TSequenceurOperationsOverlapped& APortTerminaison, TOverlapped* AOverlapped,
                                    std::vector<uint8_t>& ATampon, uint64_t& ACanal) override;
  bool DecrireCanal(uint64_t ACanal, String& ADescription) override;
  [[nodiscard]] int32_t FermerCanal(uint64_t ACanal) override;
  bool EstEnModeMessage() override { return (FModeDonnees & kPipeTypeMessage) != 0; }
  bool EstErreurGrave(int32_t) override { return true; }

  uint32_t ModeOuverture() const { return FModeOuverture; }
  // Kept for the clients that wait for a free instance.
  uint32_t TimeoutParDefaut() const { return FTimeoutParDefaut; }

 private:
  String FNom;
  uint32_t FModeOuverture;
  uint32_t FModeDonnees;
  uint32_t FNbInstancesMax;
  uint32_t FTailleTamponSortie;
  uint32_t FTailleTamponEntree;
  uint32_t FTimeoutParDefaut;
  std::optional<platform::TDescripteurSddl> FDroits;
  // The loop of the sequencer, the listening socket and the instances open.
  uint64_t FEcoute = kCanalAucun;
  uint32_t FNbInstances = 0;
};

class TPointDAttacheClientTubeNomme : public TPointDAttacheCanaux {
  QL_CLASSE(TPointDAttacheClientTubeNomme, TPointDAttacheCanaux)

 public:
  TPointDAttacheClientTubeNomme(const String& ANom, uint32_t AAccesDesire, uint32_t AMode);

  [[nodiscard]] int32_t Initialiser(TSequenceurOperationsOverlapped& APortTerminaison) override;
  // One connection per initialisation, without waiting nor retrying.
  [[nodiscard]] int32_t OuvrirCanal(TSequenceurOperationsOverlapped& APortTerminaison, TOverlapped* AOverlapped,
                                    std::vector<uint8_t>& ATampon, uint64_t& ACanal) override;
  bool DecrireCanal(uint64_t ACanal, String& ADescription) override;
  bool EstEnModeMessage() override { return (FMode & kPipeReadModeMessage) != 0; }
  bool EstErreurGrave(int32_t) override { return true; }

  // A local socket is always opened for reading and writing.
  uint32_t AccesDesire() const { return FAccesDesire; }
  // The code the last connection attempt gave (ERROR_ACCESS_DENIED: the
  // name is served by another account); ERROR_SUCCESS before any.
  int32_t DernierCodeConnexion() const { return FDernierCodeConnexion.load(); }

 private:
  String FNom;
  uint32_t FAccesDesire;
  uint32_t FMode;
  bool FCanalOuvert = false;
  std::atomic<int32_t> FDernierCodeConnexion{0};
};

// The name of a pipe as a JSON string's content: backslashes doubled,
// quotes escaped.
String NomTubeEnJson(const String& ANom);

}  // namespace ql
