/*
 * Provides certificates and certificate stores on top of the platform layer's X.509, RSA and
 * file-store functions. A store works either on a folder of files or on a list held in memory, and
 * hands out certificate objects that share the underlying platform certificate. Free functions
 * open, import and search stores; the certificates found then hash, sign, verify, encrypt or
 * decrypt. Platform errors are caught around most operations and raised again as the program's own
 * exceptions, with a message for that operation. One process-wide mode, read at each cryptographic
 * call, decides which algorithms, padding flags and error texts apply, so changing it also affects
 * certificates already open.
 */
#include "framework/configuration/ImplMagasinCertificats.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "framework/application/DossiersApplication.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/chiffrement/ExceptionChiffrement.h"
#include "framework/systeme/OutilsSysteme.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "platform/chiffrement/OperationsCertificat.h"
#include "platform/fichiers/DroitsFichiers.h"
#include "platform/reseau/Sddl.h"
#include "platform/systeme/MagasinRegistre.h"
#include "platform/xml/SignatureXml.h"

namespace ql {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kSecondes1601A1970 = 11644473600;
// Counted in UTF-16 units: a name of 64 is accepted, one of 65 is refused.
constexpr std::size_t kLongueurMaxNomMagasin = 64;

// The stores the system always has.
constexpr std::u16string_view kMagasinsSysteme[] = {u"MY", u"ROOT", u"CA", u"TRUST", u"DISALLOWED",
                                                     u"TRUSTEDPEOPLE", u"TRUSTEDPUBLISHER", u"AUTHROOT"};

// The input is in whole seconds, so the result is a multiple of 1000: Unix time 0 gives
// 11644473600000. It must keep the same origin and unit as MaintenantEnMillisecondes1601, since
// EstValideLe compares the two.
int64_t SecondesUnixEnMillisecondes1601(int64_t ASecondes) { return (ASecondes + kSecondes1601A1970) * 1000; }

int64_t MaintenantEnMillisecondes1601() {
  const auto depuis1970 = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // The offset is in seconds and the count in milliseconds, hence the factor before the addition.
  return depuis1970.count() + kSecondes1601A1970 * 1000;
}

// The name in upper case, or nothing when it holds other characters than
// letters, digits, "_" and "-".
std::optional<String> NomDossierMagasin(StringView ANom) {
  if (ANom.empty() || ANom.size() > kLongueurMaxNomMagasin) return std::nullopt;
  String nom;
  for (char16_t c : ANom) {
    // Only the ASCII letters are folded; an accented letter fails the test below. Folding makes
    // "my" and "MY" lead to the same folder even where file names are case-sensitive.
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    // Since "." and the path separators are refused, an accepted name is a single path component:
    // "MY-2" passes, "../MY" does not.
    if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-')) return std::nullopt;
    nom += c;
  }
  return nom;
}

[[noreturn]] void LeverOuvertureMagasinImpossible(StringView ANom, int32_t ACode) {
  // The message keeps the name as the caller wrote it, not its upper-case form, followed by the
  // code and the system's text for that code.
  throw Exception(Format(ImplMagasinCertificats_RS_OuvertureImpossible_SDS, String(ANom), ACode,
                         MessageSystemeErreur(ACode)));
}

// The byte guards no other data, so relaxed ordering is enough: a reader needs only a whole value,
// not an order relative to other memory.
std::atomic<uint8_t> GModeApiCryptographique{kModeApiCngPrefere};

// Every value other than kModeApiCryptoApiSeule counts as the CNG mode.
bool EnModeCryptoApi() { return GModeApiCryptographique.load(std::memory_order_relaxed) == kModeApiCryptoApiSeule; }

// The digest of a pseudo-handle value; nothing for another value.
std::optional<platform::TAlgorithmeEmpreinte> AlgorithmeEmpreinteDe(uint32_t AAlgorithme) {
  switch (AAlgorithme) {
    case kAlgorithmeEmpreinteMD5: return platform::TAlgorithmeEmpreinte::Md5;
    case kAlgorithmeEmpreinteSHA1: return platform::TAlgorithmeEmpreinte::Sha1;
    case kAlgorithmeEmpreinteSHA256: return platform::TAlgorithmeEmpreinte::Sha256;
    // SHA-384 is known here for signing and verifying, while TCertificat::Empreinte refuses it
    // before coming here.
    case kAlgorithmeEmpreinteSHA384: return platform::TAlgorithmeEmpreinte::Sha384;
    default: return std::nullopt;
  }
}

// The digest an OAEP record names ("SHA1", "SHA256"...); nothing for
// another name.
std::optional<platform::TAlgorithmeEmpreinte> AlgorithmeOaepDe(const TInfosBourrageOaep* AInfos) {
  // A record with a label is refused and not merely stripped of it: the label takes part in OAEP,
  // so dropping it would produce data the other side cannot decrypt.
  if (!AInfos || !AInfos->Algorithme || AInfos->LongueurEtiquette != 0) return std::nullopt;
  const StringView nom(AInfos->Algorithme);
  // The comparison is exact, so "sha1" or "SHA-1" counts as an unknown name.
  if (nom == u"SHA1") return platform::TAlgorithmeEmpreinte::Sha1;
  if (nom == u"SHA256") return platform::TAlgorithmeEmpreinte::Sha256;
  if (nom == u"SHA384") return platform::TAlgorithmeEmpreinte::Sha384;
  if (nom == u"MD5") return platform::TAlgorithmeEmpreinte::Md5;
  return std::nullopt;
}

// The RSA padding the flags ask for, in the current mode; nothing for flags
// it does not know.
struct TBourrageDemande {
  platform::TBourrageRsa Bourrage;
  // Has a meaning only with the Oaep padding; for Pkcs1 it is just a filler value.
  platform::TAlgorithmeEmpreinte EmpreinteOaep;
};
std::optional<TBourrageDemande> BourrageDemande(const TInfosBourrageOaep* AInfos, uint32_t ADrapeauxCng,
                                                uint32_t ADrapeauxCapi) {
  if (EnModeCryptoApi()) {
    // In this mode only ADrapeauxCapi counts; AInfos and the CNG flags are ignored. No flag gives
    // PKCS#1, CRYPT_OAEP gives OAEP with SHA-1, and any other bit refuses the request.
    if (ADrapeauxCapi & ~CRYPT_OAEP) return std::nullopt;
    return TBourrageDemande{ADrapeauxCapi ? platform::TBourrageRsa::Oaep : platform::TBourrageRsa::Pkcs1,
                            platform::TAlgorithmeEmpreinte::Sha1};
  }
  // The flags are compared as a whole and not bit by bit, so a combination of both paddings, or
  // one with an extra bit, is refused.
  if (ADrapeauxCng == BCRYPT_PAD_PKCS1) return TBourrageDemande{platform::TBourrageRsa::Pkcs1, {}};
  if (ADrapeauxCng != BCRYPT_PAD_OAEP) return std::nullopt;
  const auto empreinte = AlgorithmeOaepDe(AInfos);
  if (!empreinte) return std::nullopt;
  return TBourrageDemande{platform::TBourrageRsa::Oaep, *empreinte};
}

[[noreturn]] void LeverClePriveeInaccessible() {
  throw EExceptionChiffrement(ChargerChaineRessource(Certificat_RS_ClePriveeInaccessible) +
                              ConseilControleurDomaineLectureSeule());
}

[[noreturn]] void LeverClePubliqueInaccessible() {
  throw EExceptionChiffrement(ChargerChaineRessource(Certificat_RS_ClePubliqueInaccessible));
}

// The serial number (least significant byte first, possibly without its
// leading zero bytes) is the certificate's.
bool MemeNumeroSerie(const platform::TCertificatX509& ACertificat, const std::vector<uint8_t>& ANumeroSerie) {
  // The certificate gives its number most significant byte first, so it is reversed to line up
  // with the argument. For 00 A1 B2 the reversed form is B2 A1 00: the argument B2 A1 matches
  // because only a zero is left over, while B2 alone fails on the remaining A1.
  std::vector<uint8_t> numero = ACertificat.NumeroSerie();
  std::reverse(numero.begin(), numero.end());
  // Also keeps the two range comparisons below within the certificate's number. An argument that
  // is longer is refused even if its extra bytes are zero.
  if (ANumeroSerie.size() > numero.size()) return false;
  return std::equal(ANumeroSerie.begin(), ANumeroSerie.end(), numero.begin()) &&
         std::all_of(numero.begin() + static_cast<std::ptrdiff_t>(ANumeroSerie.size()), numero.end(),
                     [](uint8_t o) { return o == 0; });
}

// The DER of a text name; raises "Impossible d'obtenir le nom du certificat".
std::vector<uint8_t> EncoderNomX500(StringView ATexte, bool AOrdreDuTexte) {
  return AppelerPlateformeChiffrement<Exception>(Chiffreur_RS_NomCertificatImpossible_DSS, [&] {
    return platform::NomX500EnDer(StringVersUtf8(ATexte), AOrdreDuTexte);
  });
}

IPtr<ICertificat> FiltrerUsagesCle(IPtr<ICertificat> ACertificat, uint32_t AUsagesCle) {
  // All the requested bits must be present, not just one of them. A request of 0 lets every
  // certificate through, and a certificate without the key usage extension, which reports 0, fails
  // any other request. A nil certificate passes through as nil.
  if (ACertificat && (ACertificat->UsagesCle() & AUsagesCle) != AUsagesCle) return nullptr;
  return ACertificat;
}

}  // namespace

void DefinirModeApiCryptographique(uint8_t AMode) { GModeApiCryptographique.store(AMode, std::memory_order_relaxed); }

uint8_t ModeApiCryptographique() { return GModeApiCryptographique.load(std::memory_order_relaxed); }

String DossierMagasinCertificats(StringView ANom, bool AMachineLocale) {
  const std::optional<String> nom = NomDossierMagasin(ANom);
  // The machine and the user have separate folders for the same store name, so a certificate added
  // to one is not found by opening the other.
  const String base = AMachineLocale ? DossierDonneesMachine()
                                     : Utf8VersString(platform::DossierConfigurationUtilisateur());
  return TPath::Combine({base, kNomDossierSociete, u"Certificats", nom ? *nom : String(ANom)});
}

IPtr<IMagasinCertificats> OuvrirMagasinCertificats(StringView ANom, bool AMachineLocale) {
  const std::optional<String> nom = NomDossierMagasin(ANom);
  // Checked before the try block: a name with a refused character, an empty one or one over the
  // length limit raises the same message as a store that fails to open, with the invalid-parameter
  // code.
  if (!nom) LeverOuvertureMagasinImpossible(ANom, platform::ERROR_INVALID_PARAMETER);
  // The search uses the upper-case form, so "my" is recognised as a system store too. The answer
  // is handed to the file store along with the folder.
  const bool systeme = std::find(std::begin(kMagasinsSysteme), std::end(kMagasinsSysteme), *nom) !=
                       std::end(kMagasinsSysteme);
  try {
    return Creer<TMagasinCertificats>(std::make_unique<platform::TMagasinCertificatsFichiers>(
        StringVersUtf8(DossierMagasinCertificats(*nom, AMachineLocale)), systeme));
  } catch (const platform::ErreurPlateforme& e) {
    LeverOuvertureMagasinImpossible(ANom, e.Code());
  }
}

std::vector<std::shared_ptr<const platform::TCertificatX509>> ContextesDesMagasins(StringView ANom) {
  std::vector<std::shared_ptr<const platform::TCertificatX509>> contextes;
  // The machine's store comes first, then the user's. Nothing removes duplicates: a certificate
  // present in both appears twice.
  for (const bool machine : {true, false}) {
    try {
      // The whole list is read before the first element is added, so a store that fails while
      // being read contributes nothing rather than a part. A refused store name also ends in the
      // handler below, and the result is then empty.
      for (const IPtr<ICertificat>& certificat : OuvrirMagasinCertificats(ANom, machine)->Certificats())
        contextes.push_back(certificat->Contexte());
    } catch (const Exception&) {
      // A store that cannot be read adds nothing.
    }
  }
  return contextes;
}

IPtr<ICertificat> CertificatDepuisContexte(std::shared_ptr<const platform::TCertificatX509> AContexte,
                                          uint32_t /*AProprietaire*/) {
  // The certificate is shared: it always outlives what it came from.
  if (!AContexte) return nullptr;
  return Creer<TCertificat>(std::move(AContexte));
}

IPtr<ICertificat> CertificatDepuisOctets(const std::vector<uint8_t>& AOctets) {
  try {
    // Bytes that cannot be decoded raise an exception; unlike CertificatDepuisContexte, this
    // function does not report a missing certificate by nil.
    return Creer<TCertificat>(platform::CertificatDepuisDer(AOctets.data(), AOctets.size()));
  } catch (const platform::ErreurPlateforme& e) {
    throw Exception(FormaterErreurWindowsRes(ImplMagasinCertificats_RS_ChargementImpossible_DSS, e.Code(),
                                             Utf8VersString(e.Operation())));
  }
}

IPtr<IMagasinCertificats> ImporterMagasinPfx(const std::vector<uint8_t>& AOctets,
                                            const TypeMotDePasseOffusque& AMotDePasse,
                                            TypeOptionStockageClesPriveesPfx AStockage, bool /*AExportable*/) {
  std::vector<std::shared_ptr<const platform::TCertificatX509>> certificats;
  try {
    // A password that was never defined is imported as an empty one. The UTF-8 form is moved into
    // ImporterPkcs12, so it must not be used after that call.
    String clair = AMotDePasse.EstDefinie() ? AMotDePasse.GetValeur() : String();
    std::string motDePasse = StringVersUtf8(clair);
    std::fill(clair.begin(), clair.end(), u'\0');
    certificats = platform::ImporterPkcs12(AOctets.data(), AOctets.size(), std::move(motDePasse));
    // With oscProcessus nothing is written, and the keys stay with the certificates in memory.
    // Otherwise they go to the machine's key store for oscOrdinateur, and to the user's for any
    // other value.
    if (AStockage != oscProcessus) {
      // The keys persist in the key store, where the certificates find them.
      platform::TMagasinCertificatsFichiers cles(
          StringVersUtf8(DossierMagasinCertificats(kMagasinClesPrivees, AStockage == oscOrdinateur)), true);
      for (auto& certificat : certificats) {
        // The element is replaced by what Ajouter returns, so that the resulting store hands out
        // the stored certificate and not the imported one. Certificates without a private key are
        // left as imported and are not written.
        if (certificat->PossedeClePrivee()) certificat = cles.Ajouter(*certificat);
      }
    }
  } catch (const platform::ErreurPlateforme& e) {
    throw Exception(FormaterErreurWindowsRes(ImplMagasinCertificats_RS_OuverturePfxImpossible_DSS, e.Code(),
                                             Utf8VersString(e.Operation())));
  }
  // The result is an in-memory store even when the keys were persisted: adding to it or deleting
  // from it later changes this object's list only.
  return Creer<TMagasinCertificats>(std::move(certificats));
}

IPtr<ICertificat> CertificatParEmpreinteDansMagasin(StringView ANom, const std::vector<uint8_t>& AEmpreinte,
                                                   uint32_t AUsagesCle, bool AMachineLocale) {
  // An empty thumbprint answers nil here, whereas ParEmpreinte would raise for it. Any other wrong
  // length still raises.
  if (AEmpreinte.empty()) return nullptr;
  // The usages are tested on the one certificate found; the search does not go on to another when
  // they do not fit.
  return FiltrerUsagesCle(OuvrirMagasinCertificats(ANom, AMachineLocale)->ParEmpreinte(AEmpreinte), AUsagesCle);
}

IPtr<ICertificat> CertificatParEmetteurEtNumeroSerie(StringView ANom, StringView AEmetteur,
                                                    const std::vector<uint8_t>& ANumeroSerie, uint32_t AUsagesCle,
                                                    bool AMachineLocale) {
  // Without this test an empty serial number would match a certificate whose number is made of
  // zero bytes only.
  if (AEmetteur.empty() || ANumeroSerie.empty()) return nullptr;
  return FiltrerUsagesCle(
      OuvrirMagasinCertificats(ANom, AMachineLocale)->ParEmetteurEtNumeroSerie(AEmetteur, ANumeroSerie), AUsagesCle);
}

IPtr<ICertificat> THlpCertificat::CertificatParEmpreinte(const std::vector<uint8_t>& AEmpreinte) {
  if (AEmpreinte.empty()) return nullptr;
  // Looks only in the machine's "MY" store, never in the user's, and raises when that store cannot
  // be opened.
  return OuvrirMagasinCertificats(u"MY", true)->ParEmpreinte(AEmpreinte);
}

std::vector<uint8_t> THlpCertificat::EmpreinteDeCertificat(const IPtr<ICertificat>& ACertificat, uint32_t AAlgorithme) {
  if (!ACertificat) return {};
  return ACertificat->Empreinte(AAlgorithme);
}

std::vector<uint8_t> NomX500Encode(uint32_t /*AEncodage*/, StringView ATexte, uint32_t ATypeChaine) {
  // Only the reverse flag of ATypeChaine has an effect; the string type and the other flags are
  // ignored.
  return EncoderNomX500(ATexte, (ATypeChaine & CERT_NAME_STR_REVERSE_FLAG) != 0);
}

String NomCertificatEnTexte(uint32_t /*AEncodage*/, const std::vector<uint8_t>& ANom, uint32_t ATypeChaine) {
  return Utf8VersString(AppelerPlateformeChiffrement<Exception>(Chiffreur_RS_NomCertificatImpossible_DSS, [&] {
    // The string type is in the low byte and modifier flags lie above it, so they are masked off:
    // CERT_SIMPLE_NAME_STR combined with a flag is still seen as the simple form.
    return platform::NomDerEnTexte(ANom, (ATypeChaine & 0xFF) != CERT_SIMPLE_NAME_STR);
  }));
}

TCertificat::TCertificat(std::shared_ptr<const platform::TCertificatX509> ACertificat)
    : TImplemente(true), FCertificat(std::move(ACertificat)) {}

String TCertificat::NomEmetteur(uint32_t ATypeChaine) {
  return Utf8VersString(FCertificat->NomEmetteur(ATypeChaine != CERT_SIMPLE_NAME_STR));
}

String TCertificat::NomSujet(uint32_t ATypeChaine) {
  return Utf8VersString(FCertificat->NomSujet(ATypeChaine != CERT_SIMPLE_NAME_STR));
}

uint32_t TCertificat::UsagesEtendus() {
  // The platform's bits are translated one by one into this interface's flags; an extended usage
  // outside these three is dropped, so 0 does not mean that the certificate has none.
  const uint32_t usages = FCertificat->UsagesEtendus();
  uint32_t drapeaux = 0;
  if (usages & platform::kUsageAuthentificationClient) drapeaux |= kUsageEtenduAuthentificationClient;
  if (usages & platform::kUsageAuthentificationServeur) drapeaux |= kUsageEtenduAuthentificationServeur;
  if (usages & platform::kUsageConnexionCarteAPuce) drapeaux |= kUsageEtenduConnexionCarteAPuce;
  return drapeaux;
}

bool TCertificat::PossedeClePrivee() { return FCertificat->PossedeClePrivee(); }

uint32_t TCertificat::UsagesCle() {
  const std::optional<uint8_t> octet = FCertificat->UsagesCle();
  // An absent extension and one without any bit set both answer 0; callers cannot tell them apart.
  if (!octet) return 0;
  // Bit of the extension's first byte → flag; the CRL-signing bit gives two.
  constexpr std::pair<uint8_t, uint32_t> kCorrespondances[] = {
      {0x01, kUsageCleChiffrementSeul},     {0x02, kUsageCleSignatureListesRevocation},
      {0x04, kUsageCleSignatureCertificats}, {0x08, kUsageCleAccordCles},
      {0x10, kUsageCleChiffrementDonnees},   {0x20, kUsageCleChiffrementCles},
      {0x40, kUsageCleNonRepudiation},       {0x80, kUsageCleSignatureNumerique}};
  uint32_t drapeaux = 0;
  // The flags add up: a byte of 0xA0 is 0x80 + 0x20 and gives kUsageCleSignatureNumerique together
  // with kUsageCleChiffrementCles.
  for (const auto& [bit, drapeau] : kCorrespondances) {
    if (*octet & bit) drapeaux |= drapeau;
  }
  return drapeaux;
}

int64_t TCertificat::DebutValidite() { return SecondesUnixEnMillisecondes1601(FCertificat->DebutValidite()); }

int64_t TCertificat::FinValidite() { return SecondesUnixEnMillisecondes1601(FCertificat->FinValidite()); }

std::vector<uint8_t> TCertificat::Empreinte(uint32_t AAlgorithme) {
  // The switch fixes the expected length and also admits only digests that AlgorithmeEmpreinteDe
  // knows, which is why its result can be dereferenced below without a test. A case added here
  // needs its counterpart there.
  std::size_t longueur = 0;
  switch (AAlgorithme) {
    case kAlgorithmeEmpreinteMD5: longueur = 16; break;
    case kAlgorithmeEmpreinteSHA1: longueur = 20; break;
    case kAlgorithmeEmpreinteSHA256: longueur = 32; break;
    default: throw Exception(ChargerChaineRessource(Certificat_RS_FonctionnaliteNonImplementee));
  }
  std::vector<uint8_t> empreinte = AppelerPlateformeChiffrement<Exception>(
      Certificat_RS_ErreurEmpreinte_DSS, [&] { return FCertificat->Empreinte(*AlgorithmeEmpreinteDe(AAlgorithme)); });
  if (empreinte.size() != longueur) throw Exception(ChargerChaineRessource(Certificat_RS_TailleHachageIncorrecte));
  return empreinte;
}

String TCertificat::NomConvivial() { return Utf8VersString(FCertificat->NomConvivial()); }

std::vector<uint8_t> TCertificat::Propriete(uint32_t AIdentifiant) {
  switch (AIdentifiant) {
    // The thumbprints are computed on each request, not read from a stored property, and can
    // therefore raise as Empreinte does.
    case CERT_SHA1_HASH_PROP_ID: return Empreinte(kAlgorithmeEmpreinteSHA1);
    case CERT_MD5_HASH_PROP_ID: return Empreinte(kAlgorithmeEmpreinteMD5);
    case CERT_SHA256_HASH_PROP_ID: return Empreinte(kAlgorithmeEmpreinteSHA256);
    case CERT_FRIENDLY_NAME_PROP_ID: {
      const String nom = NomConvivial();
      // No friendly name answers an empty vector, not a lone terminator, so a caller can tell that
      // the property is absent.
      if (nom.empty()) return {};
      // UTF-16, little-endian, with its terminator.
      std::vector<uint8_t> octets;
      // Two bytes per UTF-16 unit plus the terminator: "Az" takes (2 + 1) * 2 = 6 bytes, 41 00 7A
      // 00 00 00.
      octets.reserve((nom.size() + 1) * 2);
      for (char16_t c : nom) {
        octets.push_back(static_cast<uint8_t>(c & 0xFF));
        octets.push_back(static_cast<uint8_t>(c >> 8));
      }
      octets.insert(octets.end(), {0, 0});
      return octets;
    }
    default: return {};  // a property this certificate does not have
  }
}

void TCertificat::DefinirDroitsClePrivee(StringView ASddl) {
  // The order of the checks decides the error raised: first a missing private key, then an
  // unreadable SDDL text, then a failure on the key file. An invalid text is thus refused even for
  // a key held in memory.
  VerifierClePrivee();
  const auto lever = [](const platform::ErreurPlateforme& AErreur) {
    throw Exception(FormaterErreurWindowsRes(Certificat_RS_DroitsClePriveeImpossibles_DSS, AErreur.Code(),
                                             Utf8VersString(AErreur.Operation())));
  };
  try {
    // Read for its refusals; whatever it grants, the key stays the
    // service user's own.
    static_cast<void>(platform::LireSddl(StringVersUtf8(ASddl)));
  } catch (const platform::ErreurPlateforme& e) {
    lever(e);
  }
  const std::string& fichier = FCertificat->FichierCle();
  if (fichier.empty()) return;  // a key in memory has no container to protect
  // Zero means success. Another code is wrapped in a platform error so that it goes through the
  // same message as a refused SDDL text.
  if (const int32_t code = platform::ReserverAuProprietaire(fichier, true))
    lever(platform::ErreurPlateforme("NCryptSetProperty", code));
}

std::vector<uint8_t> TCertificat::Signer(const std::vector<uint8_t>& ADonnees, uint32_t AAlgorithme) {
  VerifierClePrivee();
  const bool ancienneApi = EnModeCryptoApi();
  // The older mode signs with SHA-1 and SHA-256 only; MD5 and SHA-384 pass in the CNG mode alone.
  if (ancienneApi && AAlgorithme != kAlgorithmeEmpreinteSHA1 && AAlgorithme != kAlgorithmeEmpreinteSHA256)
    throw Exception(Format(Certificat_RS_AlgorithmeNonGereAncienneApi_X, static_cast<uint64_t>(AAlgorithme)));
  const std::optional<platform::TAlgorithmeEmpreinte> algorithme = AlgorithmeEmpreinteDe(AAlgorithme);
  // Algorithms are given as pseudo-handle values, so an unknown one is reported as an invalid
  // handle of the hashing call.
  if (!algorithme)
    throw Exception(FormaterErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, platform::ERROR_INVALID_HANDLE,
                                             u"BCryptHash"));
  try {
    return platform::SignerRsa(*FCertificat, *algorithme, ADonnees.data(), ADonnees.size());
  } catch (const platform::ErreurPlateforme& e) {
    // The exception type depends on the mode: the general Exception in the older one,
    // EExceptionChiffrement otherwise. Callers that catch only the latter miss failures of the
    // older mode.
    if (ancienneApi)
      throw Exception(FormaterErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, e.Code(), u"CryptSignHash"));
    throw EExceptionChiffrement(
        FormaterErreurWindowsRes(Chiffreur_RS_SignatureImpossible_DSS, e.Code(), Utf8VersString(e.Operation())));
  }
}

void TCertificat::SignerXml(uintptr_t ASignatureXml, uint32_t /*AOptions*/, uint32_t /*AOptionsCle*/) {
  VerifierClePrivee();
  // The integer is the address of a platform XML node, which the caller must keep alive during the
  // call. Only a zero value can be detected; any other is used as it is.
  const auto* signature = reinterpret_cast<const platform::TNoeudXml*>(ASignatureXml);
  if (signature == nullptr)
    throw EExceptionChiffrement(
        FormaterErreurWindowsRes(Chiffreur_RS_SignatureImpossible_DSS, platform::ERROR_INVALID_HANDLE, u"CryptXmlSign"));
  AppelerPlateformeChiffrement<EExceptionChiffrement>(Chiffreur_RS_SignatureImpossible_DSS, [&] {
    platform::SignerSignatureXml(*signature, *FCertificat);
  });
}

void TCertificat::VerifierSignature(const std::vector<uint8_t>& ADonnees, const std::vector<uint8_t>& ASignature,
                                    uint32_t AAlgorithme) {
  const bool ancienneApi = EnModeCryptoApi();
  const char* operation = ancienneApi ? "CryptVerifySignature" : "BCryptVerifySignature";
  const std::optional<platform::TAlgorithmeEmpreinte> algorithme = AlgorithmeEmpreinteDe(AAlgorithme);
  bool valide = false;
  try {
    // An unknown algorithm leaves valide false, so it is reported as a bad signature, whereas
    // Signer raises an invalid-handle error for it.
    valide = algorithme && platform::SignatureRsaValide(*FCertificat, *algorithme, ADonnees.data(), ADonnees.size(),
                                                        ASignature, operation);
  } catch (const platform::ErreurPlateforme&) {
    // A platform error means here that the check could not be carried out, reported as an
    // inaccessible public key; a signature that merely does not match is handled after the block.
    LeverClePubliqueInaccessible();
  }
  // A normal return is the only sign of a valid signature; every other outcome raises.
  if (valide) return;
  if (ancienneApi)
    throw Exception(FormaterErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, platform::NTE_BAD_SIGNATURE,
                                             Utf8VersString(operation)));
  throw EExceptionChiffrement(FormaterErreurWindowsRes(Chiffreur_RS_VerificationSignatureEchouee_DSS,
                                                       platform::STATUS_INVALID_SIGNATURE, Utf8VersString(operation)));
}

std::vector<uint8_t> TCertificat::ChiffrerAvecClePublique(const void* ATampon, int32_t ALongueur,
                                                          const TInfosBourrageOaep* AInfos, uint32_t ADrapeauxCng,
                                                          uint32_t ADrapeauxCapi) {
  const bool ancienneApi = EnModeCryptoApi();
  const char* operation = ancienneApi ? "CryptEncrypt" : "BCryptEncrypt";
  // Throws on both paths. The code below relies on it: bourrage is dereferenced without a further
  // test because a missing value has already left through this lambda.
  const auto lever = [&](int32_t ACode) {
    if (ancienneApi)
      throw Exception(FormaterErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, ACode, Utf8VersString(operation)));
    throw EExceptionChiffrement(
        FormaterErreurWindowsRes(Chiffreur_RS_ChiffrementImpossible_DSS, ACode, Utf8VersString(operation)));
  };
  const std::optional<TBourrageDemande> bourrage = BourrageDemande(AInfos, ADrapeauxCng, ADrapeauxCapi);
  // A length of 0 is accepted, even with a null buffer, and encrypts an empty message; a negative
  // length must be stopped before its conversion to an unsigned size.
  if (!bourrage || ALongueur < 0 || (ALongueur > 0 && !ATampon)) lever(platform::ERROR_INVALID_PARAMETER);
  try {
    return platform::ChiffrerRsa(*FCertificat, bourrage->Bourrage, bourrage->EmpreinteOaep, ATampon,
                                 static_cast<std::size_t>(ALongueur), operation);
  } catch (const platform::ErreurPlateforme& e) {
    // An unusable key gets its own message in both modes; the other codes go through the message
    // of the encryption operation.
    if (e.Code() == platform::NTE_BAD_KEY) LeverClePubliqueInaccessible();
    lever(e.Code());
  }
  // Not reached, since lever throws; it is there because the lambda's type does not tell the
  // compiler so.
  return {};
}

bool TCertificat::EssayerDechiffrerAvecClePrivee(const void* ATampon, int32_t ALongueur,
                                                 const TInfosBourrageOaep* AInfos, uint32_t ADrapeauxCng,
                                                 uint32_t ADrapeauxCapi, std::vector<uint8_t>& AClair) {
  // Emptied before anything can fail, so that the caller never finds the result of an earlier call
  // in it.
  AClair.clear();
  VerifierClePrivee();
  const std::optional<TBourrageDemande> bourrage = BourrageDemande(AInfos, ADrapeauxCng, ADrapeauxCapi);
  // A missing private key raises above, but unknown padding flags or an empty input only answer
  // false, like a failed decryption. An empty input is refused here although encryption accepts
  // one, as an RSA ciphertext is never empty.
  if (!bourrage || ALongueur <= 0 || !ATampon) return false;
  return platform::EssayerDechiffrerRsa(*FCertificat, bourrage->Bourrage, bourrage->EmpreinteOaep, ATampon,
                                       static_cast<std::size_t>(ALongueur), AClair);
}

bool TCertificat::VerifierEmetteurEtNumeroSerie(StringView AEmetteur, const std::vector<uint8_t>& ANumeroSerie) {
  // The serial number is compared first, so a malformed issuer name raises only when the number
  // fits.
  if (!MemeNumeroSerie(*FCertificat, ANumeroSerie)) return false;
  // Both names go through the text form and its encoding, as given.
  return platform::NomsDerEgaux(EncoderNomX500(AEmetteur, false),
                                EncoderNomX500(NomEmetteur(CERT_X500_NAME_STR), false));
}

// The new object shares the same immutable platform certificate; no certificate data is copied.
IPtr<ICertificat> TCertificat::Dupliquer() { return Creer<TCertificat>(FCertificat); }

// The start belongs to the period and the end does not: with a period from 1000 to 5000, 1000 and
// 4999 are valid, 5000 is not. AMoment must be in milliseconds since 1601.
bool TCertificat::EstValideLe(int64_t AMoment) { return DebutValidite() <= AMoment && AMoment < FinValidite(); }

bool TCertificat::VerifierValidite() {
  // The answer is never false: outside the period an exception is raised instead.
  if (!EstValideLe(MaintenantEnMillisecondes1601()))
    throw Exception(ChargerChaineRessource(Certificat_RS_HorsPeriodeValidite));
  return true;
}

void TCertificat::VerifierClePrivee() {
  // Called at the start of the private-key operations, so that a missing key gives the same
  // exception whatever the other arguments are.
  if (!PossedeClePrivee()) LeverClePriveeInaccessible();
}

std::shared_ptr<const platform::TCertificatX509> TCertificat::Contexte() { return FCertificat; }

TMagasinCertificats::TMagasinCertificats(std::unique_ptr<platform::TMagasinCertificatsFichiers> AMagasin)
    : TImplemente(true), FMagasin(std::move(AMagasin)) {}

// FMagasin stays null here, and that is what the methods test to know that they work on FMemoire.
TMagasinCertificats::TMagasinCertificats(std::vector<std::shared_ptr<const platform::TCertificatX509>> ACertificats)
    : TImplemente(true), FMemoire(std::move(ACertificats)) {}

TMagasinCertificats::~TMagasinCertificats() = default;

std::vector<IPtr<ICertificat>> TMagasinCertificats::Certificats() {
  std::vector<IPtr<ICertificat>> certificats;
  // The conditional yields a temporary vector, a copy of FMemoire for an in-memory store, so
  // moving its elements out leaves the store intact. Iterating over FMemoire by reference with the
  // same move would empty it.
  for (auto& certificat : FMagasin ? AppelerPlateforme([&] { return FMagasin->Certificats(); }) : FMemoire)
    certificats.push_back(Creer<TCertificat>(std::move(certificat)));
  return certificats;
}

IPtr<ICertificat> TMagasinCertificats::ParEmpreinte(const std::vector<uint8_t>& AEmpreinte) {
  // The length alone identifies the digest: 16 bytes for MD5, 20 for SHA-1, 32 for SHA-256. Any
  // other length raises, an empty thumbprint included.
  if (AEmpreinte.size() != 16 && AEmpreinte.size() != 20 && AEmpreinte.size() != 32)
    throw Exception(ChargerChaineRessource(Certificat_RS_TailleHachageIncorrecte));
  if (!FMagasin) {
    const uint32_t algorithme = AEmpreinte.size() == 16   ? kAlgorithmeEmpreinteMD5
                                : AEmpreinte.size() == 20 ? kAlgorithmeEmpreinteSHA1
                                                          : kAlgorithmeEmpreinteSHA256;
    // In memory there is no index: each certificate is hashed in turn until one matches.
    for (IPtr<ICertificat>& certificat : Certificats()) {
      if (certificat->Empreinte(algorithme) == AEmpreinte) return certificat;
    }
    return nullptr;
  }
  auto certificat = AppelerPlateforme([&] { return FMagasin->ParEmpreinte(AEmpreinte); });
  if (!certificat) return nullptr;
  return Creer<TCertificat>(std::move(certificat));
}

IPtr<ICertificat> TMagasinCertificats::Ajouter(const IPtr<ICertificat>& ACertificat, StringView ASddl) {
  std::shared_ptr<const platform::TCertificatX509> contexte = ACertificat->Contexte();
  std::shared_ptr<const platform::TCertificatX509> copie;
  if (FMagasin) {
    try {
      // The file store answers its own copy, and the returned object wraps that one, so the rights
      // set below apply to the stored key and not to the one passed in.
      copie = FMagasin->Ajouter(*contexte);
    } catch (const platform::ErreurPlateforme& e) {
      throw Exception(
          FormaterErreurWindowsRes(Certificat_RS_EchecAjout_DSS, e.Code(), Utf8VersString(e.Operation())));
    }
  } else {
    const std::vector<uint8_t> empreinte = contexte->Empreinte(platform::TAlgorithmeEmpreinte::Sha1);
    // A certificate with the same SHA-1 thumbprint is replaced, not duplicated, and the new one
    // goes to the end of the list. The contexte pointer keeps the certificate alive even if the
    // erased entry was the same object.
    std::erase_if(FMemoire, [&](const auto& c) { return c->Empreinte(platform::TAlgorithmeEmpreinte::Sha1) == empreinte; });
    FMemoire.push_back(contexte);
    copie = contexte;
  }
  IPtr<ICertificat> resultat = Creer<TCertificat>(std::move(copie));
  // The rights come last because they need the stored key; if they are refused, the exception
  // leaves with the certificate already added.
  if (!ASddl.empty() && resultat->PossedeClePrivee()) resultat->DefinirDroitsClePrivee(ASddl);
  return resultat;
}

void TMagasinCertificats::Supprimer(const IPtr<ICertificat>& ACertificat) {
  const std::shared_ptr<const platform::TCertificatX509> contexte = ACertificat->Contexte();
  try {
    if (FMagasin) {
      FMagasin->Supprimer(*contexte);
      return;
    }
    const std::vector<uint8_t> empreinte = contexte->Empreinte(platform::TAlgorithmeEmpreinte::Sha1);
    // In memory the thumbprint decides, so an equal certificate obtained elsewhere is removed as
    // well. Erasing nothing is turned into a platform error so that the handler below reports it
    // with the same message as a failure of the file store.
    if (std::erase_if(FMemoire, [&](const auto& c) {
          return c->Empreinte(platform::TAlgorithmeEmpreinte::Sha1) == empreinte;
        }) == 0)
      throw platform::ErreurPlateforme("CertDeleteCertificateFromStore", platform::CRYPT_E_NOT_FOUND);
  } catch (const platform::ErreurPlateforme& e) {
    throw Exception(
        FormaterErreurWindowsRes(Certificat_RS_EchecSuppression_DSS, e.Code(), Utf8VersString(e.Operation())));
  }
}

IPtr<ICertificat> TMagasinCertificats::ParSujet(StringView ATexte) {
  // Both sides are lowered, so case does not matter. The text may occur anywhere in the subject,
  // attribute names included, and the first match in store order is returned; an empty text
  // therefore matches the first certificate.
  const String cherche = EnMinuscules(ATexte);
  for (IPtr<ICertificat>& certificat : Certificats()) {
    if (EnMinuscules(certificat->NomSujet(CERT_X500_NAME_STR)).find(cherche) != String::npos) return certificat;
  }
  return nullptr;
}

IPtr<ICertificat> TMagasinCertificats::ParEmetteurEtNumeroSerie(StringView AEmetteur,
                                                               const std::vector<uint8_t>& ANumeroSerie) {
  // A malformed issuer name raises here, before the store is read. The reversed encoding is tried
  // only when the first one finds nothing.
  if (IPtr<ICertificat> certificat = ParEmetteurDerEtNumeroSerie(EncoderNomX500(AEmetteur, false), ANumeroSerie))
    return certificat;
  // The issuer's name may be stored in the other order of its parts.
  return ParEmetteurDerEtNumeroSerie(EncoderNomX500(AEmetteur, true), ANumeroSerie);
}

IPtr<ICertificat> TMagasinCertificats::ParEmetteurDerEtNumeroSerie(const std::vector<uint8_t>& AEmetteur,
                                                                  const std::vector<uint8_t>& ANumeroSerie) {
  for (IPtr<ICertificat>& certificat : Certificats()) {
    const std::shared_ptr<const platform::TCertificatX509> contexte = certificat->Contexte();
    // The serial number is tested first, which spares the name comparison for most entries. The
    // issuer is compared with the certificate's own DER, not re-encoded from text as
    // VerifierEmetteurEtNumeroSerie does, hence the two orders tried by the caller.
    if (MemeNumeroSerie(*contexte, ANumeroSerie) && platform::NomsDerEgaux(AEmetteur, contexte->EmetteurDer()))
      return certificat;
  }
  return nullptr;
}

}  // namespace ql
