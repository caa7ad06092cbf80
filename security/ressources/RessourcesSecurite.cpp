/*
 * Supplies the certificates and the container password the security library needs, choosing
 * between a file or value given in the settings and what the program ships. Settings are read
 * again at each call and nothing is cached here. A replacement file goes through one bounded
 * reader, whose errors for a missing file match those of a missing resource. Results that may come
 * from a file are returned as owned bytes, whichever source was used.
 */
#include "security/ressources/RessourcesSecurite.h"

#include <algorithm>
#include <memory>

#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/systeme/QLPath.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "platform/chiffrement/MagasinCertificats.h"

namespace ql {

namespace {

// The shipped password of the resource containers, in the hexadecimal
// storage form of an obfuscated password (refaire-certificats.sh uses it).
constexpr char16_t kMotDePasseConteneursLivre[] =
    u"68CF36416EA949E0EB143B867D6F89956BBF59AFFF06F8044D95B3C128CCA17522C7821F00000000";

// A file standing in for a resource (AConteneur: a container, else a
// certificate), read whole.
std::vector<uint8_t> LireFichierRessourceSecurite(const String& AChemin, bool AConteneur) {
  // Declared outside the try so that only the opening is covered by the handler, while the stream
  // stays usable for the reads below.
  std::unique_ptr<TFileStream> flux;
  try {
    flux = std::make_unique<TFileStream>(AChemin, fmOpenRead | fmShareDenyWrite);
  } catch (const EFOpenError&) {
    // The file stands in for a resource: a missing one is a missing resource.
    if (!TPath::Exists(AChemin))
      throw EResNotFound(Format(RessourcesProgramme_RS_RessourceIntrouvable_S, AChemin));
    // The file exists but could not be opened, for instance because it is locked or access is
    // denied: the original error is kept, since "not found" would mislead.
    throw;
  }
  const int64_t taille = flux->GetSize();
  // The size is tested before the buffer is allocated, so an oversized file costs no memory. A
  // file of exactly the maximum is accepted.
  if (taille > platform::kTailleMaxFichierCertificat) {
    const auto maximum = static_cast<int32_t>(platform::kTailleMaxFichierCertificat);
    if (AConteneur) throw Exception(Format(RessourcesSecurite_RS_ConteneurTropGrand_SD, AChemin, maximum));
    throw Exception(Format(RessourcesSecurite_RS_CertificatTropGrand_SD, AChemin, maximum));
  }
  std::vector<uint8_t> octets(static_cast<size_t>(taille));
  flux->ReadBuffer(octets.data(), taille);
  return octets;
}

}  // namespace

String NomRessourceCertificatPrive(std::span<const uint8_t> AEmpreinte) {
  static constexpr char16_t kChiffres[] = u"0123456789ABCDEF";
  String nom = u"C";
  nom.reserve(1 + 2 * AEmpreinte.size());
  // Each byte gives two digits, high half first and leading zero kept: 0x2C gives "2C", 0x05 gives
  // "05". A 20-byte thumbprint thus makes a name of 41 characters, and the self-test one starts
  // with "C2CAC5F".
  for (const uint8_t octet : AEmpreinte) {
    nom += kChiffres[octet >> 4];
    nom += kChiffres[octet & 0x0F];
  }
  return nom;
}

TypeMotDePasseOffusque MotDePasseConteneursRessources() {
  const String& reglage = OptionsLibrairies().certificatsressources.MotDePasseConteneurs;
  TypeMotDePasseOffusque motDePasse;
  motDePasse.SetValeurHexa(reglage.empty() ? StringView(kMotDePasseConteneursLivre) : StringView(reglage));
  return motDePasse;
}

std::vector<uint8_t> ConteneurCertificatEnRessource(std::span<const uint8_t> AEmpreinte) {
  const String& fichier = OptionsLibrairies().certificatsressources.ConteneurCertificatAutoTest;
  // The file replaces the self-test container alone; any other thumbprint ignores the setting. The
  // comparison covers the length too, so a shorter or longer span simply fails to match and goes
  // on to the resource lookup.
  if (!fichier.empty() && std::ranges::equal(AEmpreinte, kEmpreinteCertificatAutoTest))
    return LireFichierRessourceSecurite(fichier, true);
  const std::span<const uint8_t> octets = RessourceProgramme(NomRessourceCertificatPrive(AEmpreinte));
  // Copied so that the caller owns the bytes, as it does when they come from a file.
  return {octets.begin(), octets.end()};
}

// No setting replaces this certificate, so the resource's bytes are returned as a view, without a
// copy.
std::span<const uint8_t> CertificatTicketSavEnRessource() { return RessourceProgramme(kNomRessourceTicketSav); }

std::vector<uint8_t> CertificatPubEmployeEnRessource() {
  const String& fichier = OptionsLibrairies().certificatsressources.CertificatPubEmploye;
  // The false selects the certificate wording of the size error. Once a file is set, its failure
  // is raised and the shipped certificate is not used instead.
  if (!fichier.empty()) return LireFichierRessourceSecurite(fichier, false);
  const std::span<const uint8_t> octets = RessourceProgramme(kNomRessourceCertificatPubEmploye);
  return {octets.begin(), octets.end()};
}

}  // namespace ql
