// The controller's access to the keys of the machine's certificates: it
// chooses the certificate that enciphers (the one the settings name, else
// the resource certificate) and keeps one cipher per thumbprint met.
//
// The cipher of a thumbprint: the certificate of that thumbprint in the "MY"
// stores of the store option (0 the user's, 1 the machine's, 2 and any other
// value the user's then the machine's), with an OAEP (SHA-1) cipher; else
// the resource certificate of that thumbprint (kept in the process); else
// none. The empty thumbprint gives an AES-256-CBC cipher of a fixed key and
// IV, the setting certificatsressources.CleChiffrementSansCertificat (the
// hexadecimal storage form of the obfuscated 32 key bytes then 16 IV bytes)
// or, when it is empty, the shipped ones; never written to a trace.
//
// Given the installation's base-key certificate (CertificatInstallation.h),
// it stands where the resource certificate stands for what is enciphered
// anew (the current certificate when none is configured, the strategy
// SCC_ForcerCertificatRessource, EmpreinteCertificatRessource); the shipped
// resource certificate still deciphers what it enciphered before.
//
// Bases are opened from several threads: the cache is locked while it is
// read or appended, never while a cipher is made; two threads making the
// cipher of one thumbprint at once both get the one cached first.
// DechiffrerAvecCertificat and ChiffreurPourEmpreinte read no settings and
// run on any thread; the operations that read the settings (the current
// certificate, EmpreinteCertificatConfigure, PeriodeRotationCles) run where
// the settings object may be read (the controller's: the main thread).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/chiffrement/I_Certificat.h"
#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "security/I_GestionChiffrementAsymCertificatBasNiveau.h"
#include "security/I_PersistanceEmpreinteCertificats.h"

namespace ql {

// The key and IV of the cipher of the empty thumbprint: 48 bytes, the key
// first, from the setting or the shipped value. A setting that is no
// hexadecimal storage form raises EConvertError "Valeur héxadécimale
// incorrecte"; one that does not hold 48 bytes "Erreur de déssoffuscation.".
std::vector<uint8_t> CleEtIVChiffrementSansCertificat();

class TGestionChiffrementAsymCertificatBasNiveauServeur
    : public TImplemente<TObjetInterfacable, IGestionChiffrementAsymCertificatBasNiveau,
                         IGestionChiffrementAsymCertificatBasNiveauLocal> {
  QL_CLASSE(TGestionChiffrementAsymCertificatBasNiveauServeur, TObjetInterfacable)

 public:
  // APersistance may be absent: no configured certificate, rotation period 0.
  // ACertificatInstallation (with its private key) may be absent: the
  // resource certificate then enciphers.
  TGestionChiffrementAsymCertificatBasNiveauServeur(IPtr<IPersistanceEmpreinteCertificats> APersistance,
                                                    uint8_t AOptionMagasin,
                                                    IPtr<ICertificat> ACertificatInstallation = nullptr);

  std::vector<uint8_t> ChiffrerAvecCertificatActuel(const std::vector<uint8_t>& AOctets,
                                                    TypeStrategieCertificatChiffrement AStrategie,
                                                    std::vector<uint8_t>& AEmpreinte) override;
  std::vector<uint8_t> DechiffrerAvecCertificat(const std::vector<uint8_t>& AOctets,
                                                const std::vector<uint8_t>& AEmpreinte) override;
  [[nodiscard]] bool CertificatActuelDisponible(TypeStrategieCertificatChiffrement AStrategie) override;
  std::vector<uint8_t> EmpreinteCertificatRessource() override;
  std::vector<uint8_t> EmpreinteCertificatConfigure() override;
  int32_t PeriodeRotationCles() override;

  uint8_t GetOptionMagasin() const { return FOptionMagasin; }

  // The cipher of a thumbprint, from the cache or made and cached; nil when
  // none can be made. A certificate found in a store that may not encipher
  // raises "Ce certificat n'est pas un certificat de chiffrement.".
  IPtr<IChiffreur> ChiffreurPourEmpreinte(const std::vector<uint8_t>& AEmpreinte);

  struct TypeCacheChiffreur {
    std::vector<uint8_t> Empreinte;
    IPtr<IChiffreur> Chiffreur;
  };

 private:
  IPtr<IChiffreur> ChiffreurEnCache(const std::vector<uint8_t>& AEmpreinte) const QL_EXIGE(FVerrouCache);
  IPtr<IChiffreur> CreerChiffreurPourEmpreinte(const std::vector<uint8_t>& AEmpreinte) const;
  // The current certificate's cipher and thumbprint; nil when there is none.
  IPtr<IChiffreur> ChiffreurActuel(TypeStrategieCertificatChiffrement AStrategie, std::vector<uint8_t>& AEmpreinte);

  IPtr<IPersistanceEmpreinteCertificats> FPersistance;
  uint8_t FOptionMagasin;
  // The installation's certificate's thumbprint, or the resource one's.
  std::vector<uint8_t> FEmpreinteRessource;
  platform::TMutex FVerrouCache;
  // In the order of creation; never emptied.
  std::vector<TypeCacheChiffreur> FCache QL_GARDE_PAR(FVerrouCache);
};

}  // namespace ql
