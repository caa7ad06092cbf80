/*
 * Finds, reads and replaces the secret block inside a stream. The offset returned by the search,
 * just past the marker, is what the read and in-place write expect. Copying rebuilds a whole file
 * around a new block, while the in-place write touches only the block's own bytes and so needs
 * equal lengths.
 */
#include "security/secretsbase/BlocSecretDansFlux.h"

#include <algorithm>

#include "framework/base/AccesNonAligne.h"
#include "framework/base/Exception.h"
#include "security/secretsbase/BlocSecretChiffrement.h"

namespace ql {

namespace {

[[noreturn]] void LeverBlocSecretEnFluxEndommage() {
  throw Exception(ChargerChaineRessource(BlocSecretChiffrement_RS_BlocEndommage));
}

// The length field at APosition; the stream's position after it.
int32_t LireLongueurBlocSecretEnFlux(TStream& AFlux, int64_t APosition) {
  uint8_t longueur[4];
  AFlux.SetPosition(APosition);
  // A short read means the stream ends inside the length field, so the bytes in the buffer cannot
  // be used.
  if (AFlux.Read(longueur, sizeof(longueur)) != static_cast<int64_t>(sizeof(longueur))) {
    LeverBlocSecretEnFluxEndommage();
  }
  return static_cast<int32_t>(LirePetitBoutiste32(longueur));
}

}  // namespace

int64_t ChercherMarqueurBlocSecret(TStream& AFlux, const TypeMarqueurBlocSecret& AMarqueur) {
  const TRetourPositionFlux retour(AFlux);
  const int64_t taille = AFlux.GetSize();
  const auto longueurMarqueur = static_cast<int64_t>(AMarqueur.size());
  // The marker starts at a position below the last 16 bytes' start.
  const int64_t derniere = taille - longueurMarqueur - 1;
  // A stream no longer than the marker stops here: 16 bytes give -1, while 100 bytes allow starts
  // from 0 to 83.
  if (derniere < 0) return -1;
  constexpr int64_t kTroncon = 64 * 1024;
  // Each window is 16 bytes longer than the step, so a marker across a boundary is still seen
  // whole: one starting at 65,530 ends at 65,546, inside the first window of 65,552 bytes.
  std::vector<uint8_t> tampon(static_cast<size_t>(std::min(kTroncon + longueurMarqueur, taille)));
  // Each piece starts where the previous one's last possible marker start
  // was not yet tried.
  for (int64_t debut = 0; debut <= derniere; debut += kTroncon) {
    const int64_t aLire = std::min(static_cast<int64_t>(tampon.size()), taille - debut);
    AFlux.SetPosition(debut);
    AFlux.ReadBuffer(tampon.data(), aLire);
    const auto fin = tampon.begin() + aLire;
    // The search stops at the bytes just read, because a shorter last piece leaves those of the
    // previous piece behind it in the buffer.
    const auto trouve = std::search(tampon.begin(), fin, AMarqueur.begin(), AMarqueur.end());
    if (trouve != fin) {
      const int64_t position = debut + (trouve - tampon.begin());
      if (position <= derniere) return position + longueurMarqueur;
      // This is the lowest match, so any other one would start even later and be refused too.
      return -1;
    }
  }
  return -1;
}

std::vector<uint8_t> LireBlocSecretEnFlux(TStream& AFlux, int64_t APosition) {
  const TRetourPositionFlux retour(AFlux);
  if (LireLongueurBlocSecretEnFlux(AFlux, APosition) != static_cast<int32_t>(kTailleBlocSecretChiffrement)) {
    LeverBlocSecretEnFluxEndommage();
  }
  std::vector<uint8_t> bloc(kTailleBlocSecretChiffrement);
  // Reading the length left the stream on the block's first byte, so no new seek is needed.
  if (AFlux.Read(bloc.data(), static_cast<int64_t>(bloc.size())) != static_cast<int64_t>(bloc.size())) {
    LeverBlocSecretEnFluxEndommage();
  }
  return bloc;
}

void RecopierAvecBlocSecret(TStream& ASource, TStream& ACible, const TypeMarqueurBlocSecret& AMarqueur,
                            const std::vector<uint8_t>& ANouveauBloc) {
  const TRetourPositionFlux retour(ASource);
  ACible.SetSize(0);
  ACible.SetPosition(0);
  const int64_t position = ChercherMarqueurBlocSecret(ASource, AMarqueur);
  if (position < 0) throw Exception(ChargerChaineRessource(BlocSecretDansFlux_RS_CanaryIntrouvable));
  // For a marker at offset 100, the position is 116 and the rest starts at 1,144: bytes 0 to 115
  // are copied, then the new block is written, then the copy resumes at 1,144.
  const int64_t suite = position + kTailleBlocSecretEnFlux;
  if (suite > ASource.GetSize()) LeverBlocSecretEnFluxEndommage();

  ASource.SetPosition(0);
  ACible.CopyFrom(ASource, position);
  uint8_t longueur[4];
  EcrirePetitBoutiste32(longueur, static_cast<uint32_t>(ANouveauBloc.size()));
  ACible.WriteBuffer(longueur, sizeof(longueur));
  ACible.WriteBuffer(ANouveauBloc.data(), static_cast<int64_t>(ANouveauBloc.size()));
  ASource.SetPosition(suite);
  const int64_t reste = ASource.GetSize() - suite;
  // Nothing is left to copy when the source ends with its block.
  if (reste > 0) ACible.CopyFrom(ASource, reste);
}

void RemplacerBlocSecretEnFlux(TStream& AFlux, int64_t APosition, const std::vector<uint8_t>& ANouveauBloc) {
  const TRetourPositionFlux retour(AFlux);
  const int32_t ancienne = LireLongueurBlocSecretEnFlux(AFlux, APosition);
  if (ancienne < 0 || static_cast<size_t>(ancienne) != ANouveauBloc.size()) {
    throw Exception(ChargerChaineRessource(BlocSecretDansFlux_RS_IncoherenceTailles));
  }
  // The write starts right after the length field, which stays as it is; a block of another size
  // would contradict it or overwrite the data that follows.
  AFlux.WriteBuffer(ANouveauBloc.data(), static_cast<int64_t>(ANouveauBloc.size()));
}

}  // namespace ql
