// The certificates kept among the program's resources (ressources/
// RessourcesSecurite.h): a private certificate imported with its key from the
// resource container named after its thumbprint, cached per thread when its
// key stays in the process and cannot be exported; the public certificates
// "CER_TICKETSAVCBC" and "CER_CERTIFICATPUBEMPLOYE".
#pragma once

#include <cstdint>
#include <vector>

#include "framework/chiffrement/I_Certificat.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

// The holder of each thread's cache of resource certificates. A thread's
// cache is made on first use and freed when the thread ends (the main
// thread's with the application object's early finalisation).
class TSingletonCacheChargementCertificatsEnRessource : public TClasseFinalisable {
 public:
  // The certificate AEmpreinte (SHA-1 thumbprint) with its private key,
  // imported from its resource container (ConteneurCertificatEnRessource)
  // under the containers' password. With oscProcessus and a key that cannot
  // be exported, the calling thread's cache answers a certificate imported
  // before. A missing resource raises EResNotFound, a container that cannot
  // be opened the import's error, and a container that does not hold the
  // certificate EResNotFound naming the resource.
  static IPtr<ICertificat> ChargerCertificatPrive(const std::vector<uint8_t>& AEmpreinte,
                                                  TypeOptionStockageClesPriveesPfx AStockage, bool AExportable);
  // Empties the calling thread's cache, when it has one.
  static void ViderCache();
  // Frees the calling thread's cache.
  static void Finaliser();
};

// The public certificate of the resource "CER_TICKETSAVCBC".
IPtr<ICertificat> ChargerCertificatTicketSav();

// The public certificate that checks the support staff's signatures: the
// resource "CER_CERTIFICATPUBEMPLOYE", or the file its setting names
// (CertificatPubEmployeEnRessource). Bytes that are no certificate raise
// "Impossible de charger le certificat [...]".
IPtr<ICertificat> ChargerCertificatPubEmploye();

}  // namespace ql
