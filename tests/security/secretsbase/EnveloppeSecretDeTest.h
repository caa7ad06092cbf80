// Test helper: a secret-wrapping service (IGestionChiffrementAsymSecretChiffrementSymetrique)
// over the key blocks of security/secretsbase/BlocClesChiffrees.h and the
// test certificates (CertificatsTLSDeTest.h): the certificates it knows by
// thumbprint with their private keys (rsa-chiffrement at first, the
// resource and support one), the configured one, the support workstation
// answer, the rotation period and the generation date it writes; it counts
// the client key blocks it opens.
//
//   const IPtr<test::TEnveloppeDeTest> enveloppe = Creer<test::TEnveloppeDeTest>();
//   enveloppe->Configure = enveloppe->Connaitre("rsa-expire.pem");
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/Exception.h"
#include "framework/invocation/I_GestionChiffrementAsymSecretChiffrementSymetrique.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/Horodatage.h"
#include "security/secretsbase/BlocClesChiffrees.h"
#include "security/secretsbase/ExceptionBaseSAVPerimee.h"
#include "tests/commun/CertificatsTLSDeTest.h"

namespace ql::test {

// Uses the false form of the conversion, as the generation dates do. OuvrirSupport compares its
// deadline with the true form, so the two must not be mixed.
inline TDateTime MaintenantLocal() { return TickCountEnDateTime(GetTickCountMs(), false); }

// The public fields are the settings: a test changes them between calls and the next call follows
// them. The keys themselves are not kept here; they travel inside the wrapped blocks, so opening a
// block depends on which certificates are in Certificats at that moment.
class TEnveloppeDeTest : public TImplemente<TObjetInterfacable, IGestionChiffrementAsymSecretChiffrementSymetrique> {
 public:
  TEnveloppeDeTest() : TImplemente(true) {
    // One certificate plays both roles at first, so client and support key blocks open with the
    // same private key until a test sets Configure.
    Ressource = Connaitre("rsa-chiffrement.pem");
    Support = Ressource;
  }

  // Returns the thumbprint, ready to assign to Configure, Ressource or Support. Adding a
  // certificate does not by itself change which one is current.
  std::vector<uint8_t> Connaitre(const std::string& AFichier) { return Connaitre(CertificatTLSDeTest(AFichier)); }
  // A certificate with its private key from elsewhere (another process's
  // test certificates).
  std::vector<uint8_t> Connaitre(const IPtr<ICertificat>& certificat) {
    std::vector<uint8_t> empreinte = certificat->Empreinte(kAlgorithmeEmpreinteSHA1);
    Certificats[Cle(empreinte)] = certificat;
    return empreinte;
  }

  void LireParametresRotation(bool& AActive, int32_t& APeriode) override {
    // A period of 0 turns rotation off, whatever policy the caller asks for.
    AActive = Periode > 0;
    APeriode = Periode;
  }
  void GenererSecret(const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                     TypeStrategieCertificatChiffrement AStrategie, std::vector<uint8_t>& AEmpreinte,
                     TypeTableauChiffreurs& AChiffreurs, std::vector<uint8_t>& ABlocClient,
                     std::vector<uint8_t>& ABlocSAV) override {
    const TypeClesAES cles = GenererClesAES(ATailleCles, ATailleIV);
    // Chosen before wrapping, because the certificate is then looked up by this thumbprint. A
    // thumbprint that was never given to Connaitre makes the lookup throw.
    AEmpreinte = Actuel(AStrategie);
    AChiffreurs = ChiffreursDesCles(cles);
    ABlocClient = EnvelopperClesPourCertificat(Certificats.at(Cle(AEmpreinte)), cles,
                                               DateGeneration.value_or(MaintenantLocal()));
    // The date in a support key block is its deadline, so 0 makes it expired from the start.
    // ReconstruireBlocSupport has to write a later one before OuvrirSupport accepts it.
    ABlocSAV = EnvelopperClesPourCertificat(Certificats.at(Cle(Support)), cles, 0);
  }
  void DechiffrerBlocClient(int32_t, const std::vector<uint8_t>&, const std::vector<uint8_t>& ABloc,
                            const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV, std::vector<uint8_t>& AEmpreinte,
                            TDateTime& ADate, TypeTableauChiffreurs& AChiffreurs) override {
    // Counted before the opening, so a failed attempt counts too. The support path and the
    // re-wrapping methods do not touch this counter.
    ++OuverturesClient;
    TypeClesAES cles;
    AEmpreinte = Ouvrir(ABloc, ATailleCles, ATailleIV, cles, ADate);
    AChiffreurs = ChiffreursDesCles(cles);
  }
  void DechiffrerBlocSupport(int32_t, const std::vector<uint8_t>& ABloc, const TypeTableauTailleCles& ATailleCles,
                             int32_t ATailleIV, TypeTableauChiffreurs& AChiffreurs) override {
    AChiffreurs = ChiffreursDesCles(OuvrirSupport(ABloc, ATailleCles, ATailleIV));
  }
  std::vector<uint8_t> ReconstruireBlocSupport(const std::vector<uint8_t>& ABloc, const TypeTableauTailleCles& ATailleCles,
                                               int32_t ATailleIV, TDateTime ADateFin) override {
    TypeClesAES cles;
    TDateTime date = 0;
    // Opened by the thumbprint inside ABloc, with no deadline check. The old date is dropped and
    // the same keys are wrapped again with ADateFin.
    static_cast<void>(Ouvrir(ABloc, ATailleCles, ATailleIV, cles, date));
    return EnvelopperClesPourCertificat(Certificats.at(Cle(Support)), cles, ADateFin);
  }
  std::vector<uint8_t> MettreAJourBlocClient(TypeStrategieCertificatChiffrement AStrategie,
                                             const std::vector<uint8_t>& ABloc, const std::vector<uint8_t>& ABlocSAV,
                                             const TypeTableauTailleCles& ATailleCles, int32_t ATailleIV,
                                             std::vector<uint8_t>& AEmpreinte) override {
    // AEmpreinte holds the thumbprint in use on entry. When the strategy leads to the same
    // certificate, the block comes back byte for byte and AEmpreinte stays as it was.
    if (!CertificatDifferent(AEmpreinte, AStrategie)) return ABloc;
    TypeClesAES cles;
    TDateTime date = 0;
    std::vector<uint8_t> empreinte, chiffre;
    LireBlocCles(ABloc, empreinte, chiffre);
    // The support key block serves only when the client's certificate is unknown, and its deadline
    // then applies. With an empty ABlocSAV the other branch raises "Certificat introuvable".
    if (Certificats.count(Cle(empreinte)) == 0 && !ABlocSAV.empty()) {
      cles = OuvrirSupport(ABlocSAV, ATailleCles, ATailleIV);
    } else {
      static_cast<void>(Ouvrir(ABloc, ATailleCles, ATailleIV, cles, date));
    }
    // Written only once the keys are open, so a failed opening leaves the caller's thumbprint
    // alone.
    AEmpreinte = Actuel(AStrategie);
    return EnvelopperClesPourCertificat(Certificats.at(Cle(AEmpreinte)), cles, MaintenantLocal());
  }
  bool CertificatDifferent(const std::vector<uint8_t>& AEmpreinte, TypeStrategieCertificatChiffrement AStrategie) override {
    // This strategy keeps the certificate in use, so nothing differs even when Configure names
    // another one.
    if (AStrategie == SCC_CertificatActuel) return false;
    return AEmpreinte != Actuel(AStrategie);
  }
  bool EstPosteSupport() override { return PosteSupport; }

  // By thumbprint (its bytes as a string).
  std::map<std::string, IPtr<ICertificat>> Certificats;
  // The range constructor keeps zero bytes, which a thumbprint may contain.
  static std::string Cle(const std::vector<uint8_t>& AEmpreinte) { return {AEmpreinte.begin(), AEmpreinte.end()}; }
  std::vector<uint8_t> Ressource;
  // Empty means that none is configured, and Actuel then falls back to Ressource.
  std::vector<uint8_t> Configure;
  std::vector<uint8_t> Support;
  // In seconds: 86400 is one day.
  int32_t Periode = 0;
  bool PosteSupport = false;
  // Lets a test age the keys of the next GenererSecret. MettreAJourBlocClient ignores it and
  // writes the current time.
  std::optional<TDateTime> DateGeneration;
  int OuverturesClient = 0;

 private:
  std::vector<uint8_t> Actuel(TypeStrategieCertificatChiffrement AStrategie) const {
    return AStrategie != SCC_ForcerCertificatRessource && !Configure.empty() ? Configure : Ressource;
  }
  std::vector<uint8_t> Ouvrir(const std::vector<uint8_t>& ABloc, const TypeTableauTailleCles& ATailleCles,
                              int32_t ATailleIV, TypeClesAES& ACles, TDateTime& ADate) {
    std::vector<uint8_t> empreinte, chiffre;
    LireBlocCles(ABloc, empreinte, chiffre);
    const auto certificat = Certificats.find(Cle(empreinte));
    // The tests rely on this exact message to recognise a client key block whose certificate is no
    // longer known.
    if (certificat == Certificats.end()) throw Exception(u"Certificat introuvable");
    OuvrirBlocClesAvecCertificat(certificat->second, ABloc, ATailleCles, ATailleIV, ACles, ADate);
    return empreinte;
  }
  TypeClesAES OuvrirSupport(const std::vector<uint8_t>& ABloc, const TypeTableauTailleCles& ATailleCles,
                            int32_t ATailleIV) {
    TypeClesAES cles;
    TDateTime date = 0;
    // Uses the Support certificate directly instead of looking up the thumbprint in the block. The
    // deadline is known only once the block is open, so the check comes after it.
    OuvrirBlocClesAvecCertificat(Certificats.at(Cle(Support)), ABloc, ATailleCles, ATailleIV, cles, date);
    // The comparison is strict, so a deadline equal to now still opens.
    if (TickCountEnDateTime(GetTickCountMs(), true) > date) LeverBaseSAVPerimee();
    return cles;
  }
};

}  // namespace ql::test
