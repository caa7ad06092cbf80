#include "security/secrets/Type_NetChaineChiffree.h"

#include <utility>

#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

namespace {

// AOctets deciphered from the slot AIndiceSource (stored cipher first) and
// enciphered with the current cipher of AIndiceCible; the clear bytes are
// wiped.
std::vector<uint8_t> RechiffrerNet(IChiffreurBase& ABase, const std::vector<uint8_t>& AOctets, int32_t AIndiceSource,
                                   int32_t AIndiceCible) {
  std::vector<uint8_t> clair = ABase.Dechiffrer(AOctets, kDechiffrerStockeDabord, AIndiceSource);
  std::vector<uint8_t> chiffre;
  try {
    chiffre = ABase.Chiffrer(clair, AIndiceCible);
  } catch (...) {
    EffacerTamponSecret(clair);
    throw;
  }
  EffacerTamponSecret(clair);
  return chiffre;
}

// With the option of checked reads, the value read is deciphered once with
// the current cipher: a value that does not decipher raises here rather than
// at its first use.
void VerifierLectureNet(IChiffreurBase& ABase, const std::vector<uint8_t>& AOctets, int32_t AIndice) {
  if (AOctets.empty() || !OptionsLibrairies().netbase.VerifierDechiffrementALaLecture) return;
  std::vector<uint8_t> clair = ABase.Dechiffrer(AOctets, kDechiffrerCourantSeul, AIndice);
  EffacerTamponSecret(clair);
}

}  // namespace

TypeNetChaineChiffree TypeNetChaineChiffree::DepuisChaineChiffree(const TypeChaineChiffree& AValeur) {
  return TypeNetChaineChiffree{AValeur.ValeurChiffree()};
}

TypeChaineChiffree TypeNetChaineChiffree::EnChaineChiffree(IChiffreurBase& ABase) const {
  std::vector<uint8_t> octets = FValeurChiffree.empty() || !ABase.RotationEnCours()
                                    ? FValeurChiffree
                                    : RechiffrerNet(ABase, FValeurChiffree, kIndiceChiffreurNormal,
                                                    kIndiceChiffreurNormal);
  VerifierLectureNet(ABase, octets, kIndiceChiffreurNormal);
  return TypeChaineChiffree::CreateValChiffree(std::move(octets));
}

TypeNetChaineChiffreeSensible TypeNetChaineChiffreeSensible::DepuisChaineChiffree(
    const TypeChaineChiffreeSensible& AValeur) {
  return TypeNetChaineChiffreeSensible{AValeur.ValeurChiffree()};
}

TypeChaineChiffreeSensible TypeNetChaineChiffreeSensible::EnChaineChiffreeSensible(
    IChiffreurBase& ABase, TypeSensibiliteDonnees ASensibiliteAvant) const {
  const bool rechiffrer = !FValeurChiffree.empty() && (ASensibiliteAvant == SD_Normale || ABase.RotationEnCours());
  std::vector<uint8_t> octets =
      rechiffrer ? RechiffrerNet(ABase, FValeurChiffree,
                                 ASensibiliteAvant == SD_Normale ? kIndiceChiffreurNormal : kIndiceChiffreurSensible,
                                 kIndiceChiffreurSensible)
                 : FValeurChiffree;
  VerifierLectureNet(ABase, octets, kIndiceChiffreurSensible);
  return TypeChaineChiffreeSensible::CreateValChiffree(std::move(octets));
}

}  // namespace ql
