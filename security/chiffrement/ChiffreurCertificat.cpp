/*
 * Encrypts and decrypts by handing the buffer to the certificate, together with the padding
 * parameters and flags a strategy object supplies. The cipher holds no key itself: whether it can
 * decrypt depends on the certificate having its private key. The factories check the key usage,
 * then pair the certificate with a padding.
 */
#include "security/chiffrement/ChiffreurCertificat.h"

#include <utility>

namespace ql {

// FInfos keeps a pointer into FAlgorithme, so FAlgorithme must be declared, and thus initialised,
// before it. The null pointer and 0 mean no label.
TGestionBourrageOaep::TGestionBourrageOaep(StringView AAlgorithme)
    : TImplemente(true), FAlgorithme(AAlgorithme), FInfos{FAlgorithme.c_str(), nullptr, 0} {}

TChiffreurCertificat::TChiffreurCertificat(IPtr<ICertificat> ACertificat,
                                           IPtr<IGestionBourrageChiffrementCertificat> ABourrage)
    : FCertificat(std::move(ACertificat)), FBourrage(std::move(ABourrage)) {}

std::vector<uint8_t> TChiffreurCertificat::ChiffrerTampon(const void* ATampon, int32_t ALongueur) {
  return FCertificat->ChiffrerAvecClePublique(ATampon, ALongueur, FBourrage->InfosBourrageChiffrement(),
                                              FBourrage->DrapeauxCngChiffrement(), FBourrage->DrapeauxCapi());
}

bool TChiffreurCertificat::PermetDechiffrement() { return FCertificat->PossedeClePrivee(); }

bool TChiffreurCertificat::EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur,
                                                   std::vector<uint8_t>& AClair) {
  // Without the private key there is nothing to try: false, as for bad data.
  if (!FCertificat->PossedeClePrivee()) {
    // Emptied so that the caller does not take an earlier content for a result.
    AClair.clear();
    return false;
  }
  return FCertificat->EssayerDechiffrerAvecClePrivee(ATampon, ALongueur, FBourrage->InfosBourrageDechiffrement(),
                                                     FBourrage->DrapeauxCngDechiffrement(), FBourrage->DrapeauxCapi(),
                                                     AClair);
}

IPtr<IChiffreur> CreerChiffreurCertificat(const IPtr<ICertificat>& ACertificat,
                                          IPtr<IGestionBourrageChiffrementCertificat> ABourrage) {
  // One of the three usages is enough. The test is made only here; constructing
  // TChiffreurCertificat directly skips it.
  if ((ACertificat->UsagesCle() & kUsagesCleChiffrement) == 0)
    throw Exception(ChargerChaineRessource(ChiffreurCertificat_RS_PasCertificatChiffrement));
  return Creer<TChiffreurCertificat>(ACertificat, std::move(ABourrage));
}

IPtr<IChiffreur> CreerChiffreurCertificatPkcs1(const IPtr<ICertificat>& ACertificat) {
  return CreerChiffreurCertificat(ACertificat, Creer<TGestionBourragePkcs1>());
}

IPtr<IChiffreur> CreerChiffreurCertificatOaep(const IPtr<ICertificat>& ACertificat) {
  return CreerChiffreurCertificat(ACertificat, Creer<TGestionBourrageOaep>(u"SHA1"));
}

}  // namespace ql
