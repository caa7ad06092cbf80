// The keys of a product base wrapped for one certificate: the key payload
// and the key block that carries it.
//
// Key payload (the clear text of a key block): for slot 0 then slot 1, the
// key bytes then the IV bytes, then an 8-byte date and time (a double
// counting days since 1899-12-30, little-endian): the keys' generation time
// in a client key block, the support deadline in a support key block. With
// the lengths of a NetBase (16 + 16, 32 + 16) it measures 88 bytes.
//
// Key block, little-endian:
//   offset 0   20 bytes  SHA-1 thumbprint of the certificate that wrapped it
//   offset 20   4 bytes  L, the length of the wrapped payload (the size of
//                        the certificate's RSA modulus)
//   offset 24   L bytes  the payload enciphered with RSA-OAEP (SHA-1)
//
//   std::vector<uint8_t> bloc = EnvelopperClesPourCertificat(certificat, cles, Now());
//   TypeClesAES lues; TDateTime date;
//   OuvrirBlocClesAvecCertificat(certificat, bloc, kTaillesClesNetBase, kTailleIVNetBase, lues, date);
//
// A key block read from a file is hostile: its length fields are checked
// against the bytes there are before anything is read, and a deciphered
// payload whose length is not the one the asked lengths give is refused.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/invocation/I_ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

QL_RESOURCESTRING(BlocClesChiffrees_RS_BlocClesEndommage, u"Le bloc de clés chiffrées est endommagé.")
QL_RESOURCESTRING(BlocClesChiffrees_RS_TailleChargeCles_DD,
                  u"Les clés déchiffrées mesurent %d octets au lieu de %d.")
QL_RESOURCESTRING(BlocClesChiffrees_RS_TaillesClesRefusees, u"Tailles de clés de chiffrement refusées.")
QL_RESOURCESTRING(BlocClesChiffrees_RS_AutreCertificat, u"Ce bloc de clés n'est pas chiffré pour ce certificat.")

// The SHA-1 thumbprint that heads a key block.
inline constexpr size_t kTailleEmpreinteBlocCles = 20;
// The thumbprint and L.
inline constexpr size_t kTailleEnteteBlocCles = kTailleEmpreinteBlocCles + 4;
// The key and IV lengths of a NetBase's two slots: AES-128 for values of
// normal sensitivity, AES-256 for sensitive ones.
inline constexpr TypeTableauTailleCles kTaillesClesNetBase = {{16, 32}};
inline constexpr int32_t kTailleIVNetBase = 16;
// The longest key or IV a payload may ask for (AES-256's key).
inline constexpr int32_t kTailleMaxCleAES = 32;

// The key and IV of one slot.
struct TypeCleAES {
  std::vector<uint8_t> Cle;
  std::vector<uint8_t> VecteurInitialisation;
};
using TypeClesAES = std::array<TypeCleAES, 2>;

// Random keys and IVs of those lengths from the system's cryptographic
// generator.
TypeClesAES GenererClesAES(const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV);
// The AES-CBC ciphers (TChiffreurAESSerialisable) of the two slots.
TypeTableauChiffreurs ChiffreursDesCles(const TypeClesAES& ACles);

// The payload of the keys and the date.
std::vector<uint8_t> ConstruireChargeCles(const TypeClesAES& ACles, TDateTime ADate);
// Cuts a deciphered payload into the two slots' keys and IVs and the date.
// Raises Exception "Les clés déchiffrées mesurent %d octets au lieu de %d."
// when its length is not the lengths asked plus 8, "Tailles de clés de
// chiffrement refusées." for a length below 1 or above kTailleMaxCleAES.
void LireChargeCles(const std::vector<uint8_t>& ACharge, const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                    TypeClesAES& ACles, TDateTime& ADate);

// A key block of a thumbprint and a wrapped payload. Raises Exception "La
// valeur de hachage n'a pas la taille attendue" for a thumbprint that does
// not measure 20 bytes.
std::vector<uint8_t> ConstruireBlocCles(const std::vector<uint8_t>& AEmpreinte, const std::vector<uint8_t>& AChiffre);
// The thumbprint and wrapped payload of a key block. Raises Exception "Le
// bloc de clés chiffrées est endommagé." when the block is shorter than its
// header, L is negative, or L and the header do not measure the block.
void LireBlocCles(const std::vector<uint8_t>& ABloc, std::vector<uint8_t>& AEmpreinte,
                  std::vector<uint8_t>& AChiffre);

// The key block of the keys and date wrapped by AChiffreur (an RSA-OAEP
// certificate cipher) under the thumbprint of its certificate.
std::vector<uint8_t> EnvelopperCles(IChiffreur& AChiffreur, const std::vector<uint8_t>& AEmpreinte,
                                    const TypeClesAES& ACles, TDateTime ADate);
// The same with the certificate's OAEP cipher (CreerChiffreurCertificatOaep)
// and its SHA-1 thumbprint.
std::vector<uint8_t> EnvelopperClesPourCertificat(const IPtr<ICertificat>& ACertificat, const TypeClesAES& ACles,
                                                  TDateTime ADate);
// Deciphers a wrapped payload with AChiffreur and cuts it (LireChargeCles).
void DesenvelopperCles(IChiffreur& AChiffreur, const std::vector<uint8_t>& AChiffre,
                       const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV, TypeClesAES& ACles,
                       TDateTime& ADate);
// Opens a key block with the private key of ACertificat. Raises Exception
// "Ce bloc de clés n'est pas chiffré pour ce certificat." when the block
// names another thumbprint, and as LireBlocCles, the cipher and
// LireChargeCles otherwise.
void OuvrirBlocClesAvecCertificat(const IPtr<ICertificat>& ACertificat, const std::vector<uint8_t>& ABloc,
                                  const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV, TypeClesAES& ACles,
                                  TDateTime& ADate);

}  // namespace ql
