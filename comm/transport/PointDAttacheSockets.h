// The TCP attach points: a server that accepts clients on an address, each
// one first shown to the server's accept filter, and a client that opens its
// one connection per initialisation.
#pragma once

#include <cstdint>
#include <memory>

#include "comm/transport/I_FiltreSockets.h"
#include "comm/transport/PointDAttacheCanaux.h"
#include "framework/objets/ReferenceIndirecte.h"
#include "platform/reseau/AdresseSocket.h"

namespace ql {

class TPointDAttacheServeurSockets : public TPointDAttacheCanaux {
  QL_CLASSE(TPointDAttacheServeurSockets, TPointDAttacheCanaux)

 public:
  // AFiltre may be nil (every client accepted); the filter it holds at each
  // connection is the one asked.
  TPointDAttacheServeurSockets(const platform::TAdresseSocket& AAdresse,
                               std::shared_ptr<const TRefFiltreSocketsTcp> AFiltre,
                               int32_t ANbMaxConnexionsEnAttente);
  // With a fixed filter (nil: none).
  TPointDAttacheServeurSockets(const platform::TAdresseSocket& AAdresse, IPtr<IFiltreSockets> AFiltre,
                               int32_t ANbMaxConnexionsEnAttente);

  [[nodiscard]] int32_t Initialiser(TSequenceurOperationsOverlapped& APortTerminaison) override;
  [[nodiscard]] int32_t Finaliser() override;
  [[nodiscard]] int32_t OuvrirCanal(TSequenceurOperationsOverlapped& APortTerminaison, TOverlapped* AOverlapped,
                                    std::vector<uint8_t>& ATampon, uint64_t& ACanal) override;
  // Refuses a channel whose addresses cannot be read or that the filter
  // refuses.
  bool DecrireCanal(uint64_t ACanal, String& ADescription) override;
  bool EstEnModeMessage() override { return false; }
  bool EstErreurGrave(int32_t ACode) override;

  // The address listened on, with the port the system gave (after
  // Initialiser; the address asked for before it and after Finaliser).
  // Read by other threads than the loop's: kept, not asked of the loop.
  platform::TAdresseSocket AdresseEcoute() const;

 private:
  platform::TAdresseSocket FAdresse;
  platform::TAdresseSocket FAdresseEcoute;
  std::shared_ptr<const TRefFiltreSocketsTcp> FFiltre;
  int32_t FNbMaxConnexionsEnAttente;
  uint64_t FSocketServeur = kCanalAucun;
};

class TPointDAttacheClientSocket : public TPointDAttacheCanaux {
  QL_CLASSE(TPointDAttacheClientSocket, TPointDAttacheCanaux)

 public:
  explicit TPointDAttacheClientSocket(const platform::TAdresseSocket& AAdresse);

  [[nodiscard]] int32_t Initialiser(TSequenceurOperationsOverlapped& APortTerminaison) override;
  [[nodiscard]] int32_t OuvrirCanal(TSequenceurOperationsOverlapped& APortTerminaison, TOverlapped* AOverlapped,
                                    std::vector<uint8_t>& ATampon, uint64_t& ACanal) override;
  bool DecrireCanal(uint64_t ACanal, String& ADescription) override;
  bool EstEnModeMessage() override { return false; }
  bool EstErreurGrave(int32_t ACode) override;

 private:
  platform::TAdresseSocket FAdresse;
  platform::TAdresseSocket FAdresseLocale;
  bool FCanalOuvert = false;
};

// A reset or aborted connection is an ordinary end of a TCP channel.
bool EstErreurGraveSocket(int32_t ACode);

}  // namespace ql
