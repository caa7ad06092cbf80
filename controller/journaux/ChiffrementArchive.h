// TChiffrementArchive: the encrypted archive of a plain file, as the hosting
// statistics collector reads it. One AES-128 key and IV are drawn for the
// object's first archive and serve for every later one; the 48-byte key
// block (key, IV, MD5 of both) is encrypted with a certificate through the
// certificate encryption service, bytes reversed.
//
// Layout (integers little-endian; a byte array is a 32-bit length and the
// bytes; a string is the byte array of its UTF-8 bytes):
//   "SFAS" (0x53414653), version 1, version 1, writer product, identity card
//   (string), certificate thumbprint (upper-case hexadecimal, as bytes),
//   encrypted key block, SHA-256 of the plain file (upper-case hexadecimal,
//   as bytes), then for each run of up to the block size of plain bytes the
//   string "BLOC" and the AES-CBC encryption of the run (each run from the
//   IV, padded), and "FGAS" (0x53414746).
//
// Chiffrer writes the destination through a temporary file that is flushed
// and renamed over it: a reader sees the old archive or the whole new one.
#pragma once

#include <cstdint>
#include <vector>

#include "data/utilitaires/I_FournisseurFichierTemporaireApplicatif.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "security/I_GestionChiffrementAsymCertificatBasNiveau.h"

namespace ql {

class TStream;

QL_RESOURCESTRING(ChiffrementArchive_RS_CopieImpossible, u"Impossible de copier %s vers %s (%s)")

inline constexpr uint32_t kBaliseDebutArchiveChiffree = 0x53414653;  // "SFAS"
inline constexpr uint32_t kBaliseFinArchiveChiffree = 0x53414746;    // "FGAS"
inline constexpr int32_t kVersionArchiveChiffree = 1;
inline constexpr int32_t kTailleBlocArchiveChiffree = 0x500000;  // 5 MiB

struct TypeCacheClesAES {
  std::vector<uint8_t> CleAES;                // 16 bytes
  std::vector<uint8_t> VecteurInitialisation; // 16 bytes
  std::vector<uint8_t> CleChiffree;           // the key block, encrypted, reversed
  std::vector<uint8_t> EmpreinteSha1CertificatUtilise;
};

class TChiffrementArchive : public TObject {
  QL_CLASSE(TChiffrementArchive, TObject)

 public:
  // ATailleBlocChiffrement: the plain bytes of a block (at least 1).
  // AForcerFichierTemporaireMemeRepArchiveEnClair: Chiffrer's temporary file
  // beside the plain file rather than among the provider's.
  TChiffrementArchive(IPtr<IGestionChiffrementAsymCertificatBasNiveau> AGestionChiffrementAsymCertificatBasNiveau,
                      IPtr<IFournisseurFichierTemporaireApplicatif> AFournisseurFichierTemporaire,
                      int32_t ATailleBlocChiffrement, TypeProduitQuorlane AProduitEcrivain,
                      bool AForcerFichierTemporaireMemeRepArchiveEnClair);
  // Wipes the key and the IV.
  ~TChiffrementArchive() override;
  TChiffrementArchive(const TChiffrementArchive&) = delete;
  TChiffrementArchive& operator=(const TChiffrementArchive&) = delete;

  // The archive of AFichierArchiveEnClair in AFichierArchiveChiffree. Raises
  // "Impossible de copier %s vers %s (%s)" when the destination cannot be
  // put in place (it is then left as it was); the temporary file goes in
  // every case.
  void Chiffrer(StringView AFichierArchiveEnClair, StringView ACarteIdentite, StringView AFichierArchiveChiffree,
                TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement);
  // The archive written to AFluxArchiveChiffree; the plain file is opened
  // for reading, writing by others denied.
  void ChiffrerDansStream(StringView AFichierArchiveEnClair, StringView ACarteIdentite, TStream& AFluxArchiveChiffree,
                          TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement);

  // The key material of this object's archives (empty before the first).
  const TypeCacheClesAES& CacheCleAES() const { return FCacheCleAES; }

 private:
  void PreparerCles(TypeStrategieCertificatChiffrement AStrategie);

  IPtr<IFournisseurFichierTemporaireApplicatif> FFournisseurFichierTemporaire;
  IPtr<IGestionChiffrementAsymCertificatBasNiveau> FGestionChiffrementAsymCertificatBasNiveau;
  IPtr<IChiffreur> FChiffreur;
  const int32_t FTailleBlocChiffrement;
  TypeCacheClesAES FCacheCleAES;
  const TypeProduitQuorlane FProduitEcrivain;
  const bool FForcerFichierTemporaireMemeRepArchiveEnClair;
};

}  // namespace ql
