/*
 * Converts the content of a secret block to its fixed 1,024 bytes and back. Writing lays out the
 * version, flag and key blocks, hashes them, then pads; reading walks the same layout with offsets
 * derived from the two lengths. Both directions depend on the key blocks and the filler summing to
 * exactly 979 bytes. Writing also stores the digest and filler it used in the caller's structure,
 * while reading returns the digest as found.
 */
#include "security/secretsbase/BlocSecretChiffrement.h"

#include "framework/base/AccesNonAligne.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/chiffrement/Hachage.h"

namespace ql {

namespace {

[[noreturn]] void LeverBlocSecretEndommage() {
  throw Exception(ChargerChaineRessource(BlocSecretChiffrement_RS_BlocEndommage));
}

// A key block's length at APosition, checked against what is left of the
// place of the key blocks (ADejaPris already taken by the first).
size_t LireLongueurBlocCles(const std::vector<uint8_t>& AOctets, size_t APosition, size_t ADejaPris) {
  // A field with its top bit set becomes negative and is refused before the conversion to size_t
  // would make it huge. The subtraction cannot wrap, because ADejaPris is 0 or a length already
  // accepted here: after a first block of 300 bytes, the second may measure at most 679.
  const auto longueur = static_cast<int32_t>(LirePetitBoutiste32(AOctets.data() + APosition));
  if (longueur < 0 || static_cast<size_t>(longueur) > kPlaceBlocsClesSecret - ADejaPris) {
    LeverBlocSecretEndommage();
  }
  return static_cast<size_t>(longueur);
}

void AjouterEntier32(std::vector<uint8_t>& AOctets, uint32_t AValeur) {
  uint8_t valeur[4];
  EcrirePetitBoutiste32(valeur, AValeur);
  AOctets.insert(AOctets.end(), std::begin(valeur), std::end(valeur));
}

}  // namespace

std::vector<uint8_t> EcrireBlocSecretChiffrement(TypeBlocSecretChiffrement& ABloc, bool AGarderRemplissage) {
  // This bound must hold before the filler's length is computed, since that unsigned subtraction
  // would wrap past 979.
  const size_t tailleBlocs = ABloc.BlocClient.size() + ABloc.BlocSupport.size();
  if (tailleBlocs > kPlaceBlocsClesSecret) {
    throw Exception(ChargerChaineRessource(BlocSecretChiffrement_RS_BlocsClesTropLongs));
  }
  std::vector<uint8_t> octets;
  octets.reserve(kTailleBlocSecretChiffrement);
  AjouterEntier32(octets, static_cast<uint32_t>(kVersionBlocSecretChiffrement));
  octets.push_back(ABloc.AccesSupport ? 1 : 0);
  AjouterEntier32(octets, static_cast<uint32_t>(ABloc.BlocClient.size()));
  octets.insert(octets.end(), ABloc.BlocClient.begin(), ABloc.BlocClient.end());
  AjouterEntier32(octets, static_cast<uint32_t>(ABloc.BlocSupport.size()));
  octets.insert(octets.end(), ABloc.BlocSupport.begin(), ABloc.BlocSupport.end());
  // Hashed before the digest and filler are appended, so a change of filler alone leaves the
  // digest the same.
  ABloc.Empreinte = HacherSHA256(octets);
  octets.insert(octets.end(), ABloc.Empreinte.begin(), ABloc.Empreinte.end());

  // Two key blocks of 280 bytes leave 979 - 560 = 419 bytes of filler, and 13 + 560 + 32 + 419
  // gives 1,024.
  const size_t tailleRemplissage = kPlaceBlocsClesSecret - tailleBlocs;
  if (ABloc.Remplissage.size() != tailleRemplissage) {
    if (AGarderRemplissage) {
      ABloc.Remplissage.resize(tailleRemplissage, 0);
    } else {
      ABloc.Remplissage = OctetsAleatoires(tailleRemplissage);
    }
  }
  octets.insert(octets.end(), ABloc.Remplissage.begin(), ABloc.Remplissage.end());
  return octets;
}

TypeBlocSecretChiffrement LireBlocSecretChiffrement(const std::vector<uint8_t>& AOctets) {
  if (AOctets.size() < 4) LeverBlocSecretEndommage();
  // Tested before the total length, so that a block of another version is reported as such even
  // when its size differs too.
  const auto version = static_cast<int32_t>(LirePetitBoutiste32(AOctets.data()));
  if (version != kVersionBlocSecretChiffrement) {
    throw Exception(Format(BlocSecretChiffrement_RS_VersionInconnue_D, version));
  }
  if (AOctets.size() != kTailleBlocSecretChiffrement) LeverBlocSecretEndommage();
  const uint8_t drapeau = AOctets[4];
  if (drapeau > 1) LeverBlocSecretEndommage();
  // Both lengths are bounded before anything is copied: the second one's
  // place follows the first block, which lies within the block once L1 is
  // at most 979.
  const size_t longueurClient = LireLongueurBlocCles(AOctets, 5, 0);
  const size_t debutClient = 9;
  // With both lengths at 280, the support block starts at 293, the digest at 573 and the filler at
  // 605.
  const size_t longueurSupport = LireLongueurBlocCles(AOctets, debutClient + longueurClient, longueurClient);
  const size_t debutSupport = debutClient + longueurClient + 4;
  const size_t debutEmpreinte = debutSupport + longueurSupport;
  const size_t debutRemplissage = debutEmpreinte + kTailleEmpreinteBlocSecret;

  TypeBlocSecretChiffrement bloc;
  bloc.AccesSupport = drapeau == 1;
  const auto debut = AOctets.begin();
  bloc.BlocClient.assign(debut + debutClient, debut + debutClient + longueurClient);
  bloc.BlocSupport.assign(debut + debutSupport, debut + debutEmpreinte);
  bloc.Empreinte.assign(debut + debutEmpreinte, debut + debutRemplissage);
  // The accepted lengths keep this start at 1,024 or below, so the filler may be empty but its
  // range is never reversed.
  bloc.Remplissage.assign(debut + debutRemplissage, AOctets.end());
  return bloc;
}

}  // namespace ql
