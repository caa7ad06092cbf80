// Certificates and certificate stores over platform/chiffrement/MagasinCertificats: the
// local machine's stores in the maker's folder under the data root, the
// user's under the user's configuration folder, one sub-folder a store.
#pragma once

#include <memory>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::platform {
class TCertificatX509;
class TMagasinCertificatsFichiers;
}  // namespace ql::platform

namespace ql {

QL_RESOURCESTRING(ImplMagasinCertificats_RS_OuvertureImpossible_SDS,
                  u"Impossible d'ouvrir le magasin de certificats \"%0:s\" [0x%1:.8x] : %2:s")

// The folder of a store: "Certificats/<NAME>" (the name in upper case) in
// the maker's folder of the data root, or of the user's configuration folder.
String DossierMagasinCertificats(StringView ANom, bool AMachineLocale);

// The store of that name, of the local machine or of the current user. The
// system's stores (MY, ROOT, CA, TRUST...) always exist; another must have
// its folder. Raises ImplMagasinCertificats_RS_OuvertureImpossible_SDS when
// it cannot be opened (a name of other characters than letters, digits, "_"
// and "-" included).
IPtr<IMagasinCertificats> OuvrirMagasinCertificats(StringView ANom, bool AMachineLocale);

// The system certificates of the store ANom of the local machine, then of
// the current user (trust anchors and intermediates for chains and TLS); a
// store that cannot be opened gives none.
std::vector<std::shared_ptr<const platform::TCertificatX509>> ContextesDesMagasins(StringView ANom);

// A certificate over the system's one. AProprietaire 1 (the only value the
// callers pass) keeps the certificate alive with the interface, whatever
// becomes of the chain or store it came from.
IPtr<ICertificat> CertificatDepuisContexte(std::shared_ptr<const platform::TCertificatX509> AContexte,
                                          uint32_t AProprietaire);

class TCertificat : public TImplemente<TObjetInterfacable, ICertificat> {
  QL_CLASSE(TCertificat, TObjetInterfacable)

 public:
  explicit TCertificat(std::shared_ptr<const platform::TCertificatX509> ACertificat);

  String NomEmetteur(uint32_t ATypeChaine) override;
  String NomSujet(uint32_t ATypeChaine) override;
  uint32_t UsagesEtendus() override;
  bool PossedeClePrivee() override;
  int64_t DebutValidite() override;
  int64_t FinValidite() override;
  std::vector<uint8_t> Empreinte(uint32_t AAlgorithme) override;
  IPtr<ICertificat> Dupliquer() override;
  bool EstValideLe(int64_t AMoment) override;
  bool VerifierValidite() override;
  void VerifierClePrivee() override;
  std::shared_ptr<const platform::TCertificatX509> Contexte() override;

 private:
  std::shared_ptr<const platform::TCertificatX509> FCertificat;
};

class TMagasinCertificats : public TImplemente<TObjetInterfacable, IMagasinCertificats> {
  QL_CLASSE(TMagasinCertificats, TObjetInterfacable)

 public:
  explicit TMagasinCertificats(std::unique_ptr<platform::TMagasinCertificatsFichiers> AMagasin);
  ~TMagasinCertificats() override;

  std::vector<IPtr<ICertificat>> Certificats() override;
  IPtr<ICertificat> ParEmpreinte(const std::vector<uint8_t>& AEmpreinte) override;
  void Ajouter(const IPtr<ICertificat>& ACertificat) override;

 private:
  std::unique_ptr<platform::TMagasinCertificatsFichiers> FMagasin;
};

}  // namespace ql
