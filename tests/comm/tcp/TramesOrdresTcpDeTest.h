// Test helper: order blocks and frames laid out byte by byte, with any
// version bytes, for the tests that feed the TCP decoder what no sender
// writes.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/tcp/TramesOrdresTcp.h"
#include "platform/compression/CompressionZlib.h"

namespace ql::tests {

inline void AjouterEntierPetitBoutiste(std::vector<uint8_t>& AOctets, uint64_t AValeur, int ATaille) {
  for (int i = 0; i < ATaille; ++i) AOctets.push_back(static_cast<uint8_t>(AValeur >> (8 * i)));
}

// An order block with the head word of AVersion.
inline std::vector<uint8_t> BlocOrdreDeTest(int32_t AOrdre, int32_t AIdent, const std::vector<uint8_t>& AParametres,
                                            uint8_t ASousVersion, uint8_t AVersion = kVersionOrdresTcp) {
  std::vector<uint8_t> bloc;
  AjouterEntierPetitBoutiste(bloc, SignatureTrame(AVersion), 8);
  bloc.push_back(ASousVersion);
  AjouterEntierPetitBoutiste(bloc, static_cast<uint32_t>(AOrdre), 4);
  AjouterEntierPetitBoutiste(bloc, static_cast<uint32_t>(AIdent), 4);
  AjouterEntierPetitBoutiste(bloc, static_cast<uint32_t>(AParametres.size()), 4);
  bloc.insert(bloc.end(), AParametres.begin(), AParametres.end());
  return bloc;
}

// The zlib stream of the bytes, at zlib's default level.
inline std::vector<uint8_t> ZlibDeTest(const std::vector<uint8_t>& AOctets) {
  platform::TDeflationBrute deflation(-1, platform::TFormatFluxZlib::Zlib);
  std::vector<uint8_t> sortie(deflation.Borne(AOctets.size()));
  deflation.Fournir(AOctets.data(), AOctets.size());
  bool termine = false;
  sortie.resize(deflation.Produire(sortie.data(), sortie.size(), true, termine));
  return sortie;
}

// An order frame around a payload given as it travels.
inline std::vector<uint8_t> TrameDeTest(uint8_t ADrapeau, const std::vector<uint8_t>& APayload) {
  std::vector<uint8_t> trame;
  AjouterEntierPetitBoutiste(trame, SignatureTrame(kVersionOrdresTcp), 8);
  trame.push_back(ADrapeau);
  AjouterEntierPetitBoutiste(trame, static_cast<uint32_t>(APayload.size()), 4);
  trame.insert(trame.end(), APayload.begin(), APayload.end());
  return trame;
}

}  // namespace ql::tests
