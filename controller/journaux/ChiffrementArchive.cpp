/*
 * Encrypts a plain file into an archive that carries its own certificate-encrypted key. Chiffrer
 * picks a temporary name, has ChiffrerDansStream write the archive there, then copies it over the
 * destination. ChiffrerDansStream first calls PreparerCles, which fills the key cache and the
 * cipher once per object; the header and the blocks of each archive rely on that shared state. The
 * header holds the hash of the plain file, which is therefore read twice.
 */
#include "controller/journaux/ChiffrementArchive.h"

#include <algorithm>

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/GUID.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/chiffrement/Hachage.h"

namespace ql {

namespace {

constexpr size_t kTailleCleArchive = 16;

}  // namespace

// A block size below 1 is raised to 1: with 0 the read loop would stop at once and give an archive
// without data.
TChiffrementArchive::TChiffrementArchive(
    IPtr<IGestionChiffrementAsymCertificatBasNiveau> AGestionChiffrementAsymCertificatBasNiveau,
    IPtr<IFournisseurFichierTemporaireApplicatif> AFournisseurFichierTemporaire, int32_t ATailleBlocChiffrement,
    TypeProduitQuorlane AProduitEcrivain, bool AForcerFichierTemporaireMemeRepArchiveEnClair)
    : FFournisseurFichierTemporaire(std::move(AFournisseurFichierTemporaire)),
      FGestionChiffrementAsymCertificatBasNiveau(std::move(AGestionChiffrementAsymCertificatBasNiveau)),
      FTailleBlocChiffrement(std::max(ATailleBlocChiffrement, 1)),
      FProduitEcrivain(AProduitEcrivain),
      FForcerFichierTemporaireMemeRepArchiveEnClair(AForcerFichierTemporaireMemeRepArchiveEnClair) {}

TChiffrementArchive::~TChiffrementArchive() {
  EffacerOctets(FCacheCleAES.CleAES);
  EffacerOctets(FCacheCleAES.VecteurInitialisation);
}

// The cipher doubles as the mark that the keys are ready: once it is set, later calls return at
// once and AStrategie has no effect. Keys and cipher are built in locals and stored only at the
// end, so a certificate failure leaves the object unprepared and the next call draws fresh keys.
void TChiffrementArchive::PreparerCles(TypeStrategieCertificatChiffrement AStrategie) {
  if (FChiffreur) return;
  TypeCacheClesAES cache;
  cache.CleAES = OctetsAleatoires(kTailleCleArchive);
  cache.VecteurInitialisation = OctetsAleatoires(kTailleCleArchive);
  IPtr<IChiffreur> chiffreur = CreerChiffreurAES(cache.CleAES, cache.VecteurInitialisation);
  std::vector<uint8_t> bloc = cache.CleAES;
  // Key and IV make 16 + 16 = 32 bytes; the MD5 is taken over those 32 and its 16 bytes bring the
  // block to 48.
  bloc.insert(bloc.end(), cache.VecteurInitialisation.begin(), cache.VecteurInitialisation.end());
  const std::vector<uint8_t> md5 = HacherMD5Tampon(bloc.data(), bloc.size());
  bloc.insert(bloc.end(), md5.begin(), md5.end());
  try {
    cache.CleChiffree = ChiffrerAvecCertificatActuelInverse(*FGestionChiffrementAsymCertificatBasNiveau, bloc,
                                                            AStrategie, cache.EmpreinteSha1CertificatUtilise);
  } catch (...) {
    EffacerOctets(bloc);
    EffacerOctets(cache.CleAES);
    EffacerOctets(cache.VecteurInitialisation);
    throw;
  }
  EffacerOctets(bloc);
  FCacheCleAES = std::move(cache);
  FChiffreur = std::move(chiffreur);
}

void TChiffrementArchive::ChiffrerDansStream(StringView AFichierArchiveEnClair, StringView ACarteIdentite,
                                             TStream& AFluxArchiveChiffree,
                                             TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement) {
  PreparerCles(AStrategieCertificatChiffrement);
  // Denying writers keeps the content the same between the hash pass and the encryption pass.
  TFileStream clair(String(AFichierArchiveEnClair), fmOpenRead | fmShareDenyWrite);
  const IPtr<TBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &AFluxArchiveChiffree, false);
  formateur->EcrireCardinal(kBaliseDebutArchiveChiffree);
  formateur->EcrireInteger(kVersionArchiveChiffree);
  formateur->EcrireInteger(kVersionArchiveChiffree);
  formateur->EcrireInteger(static_cast<int32_t>(FProduitEcrivain));
  formateur->EcrireString(ACarteIdentite);
  formateur->EcrireBytes(TableauOctetsEnHexaUtf8(FCacheCleAES.EmpreinteSha1CertificatUtilise));
  formateur->EcrireBytes(FCacheCleAES.CleChiffree);
  formateur->EcrireBytes(TableauOctetsEnHexaUtf8(HacherSHA256Flux(clair)));
  // Hashing left the stream at its end; without the rewind no block would be written.
  clair.Seek(0, soBeginning);
  std::vector<uint8_t> bloc(static_cast<size_t>(FTailleBlocChiffrement));
  // With 5 MiB blocks, a 12 MiB file gives runs of 5, 5 and 2, and the short one ends the loop; a
  // 10 MiB file gives two full runs, then an empty one that stops before writing. An empty file
  // gets a header and an end mark but no block.
  for (;;) {
    // A run is whole unless the file ends: read until it is full.
    int64_t rempli = 0;
    for (int64_t lus; rempli < FTailleBlocChiffrement &&
                      (lus = clair.Read(bloc.data() + rempli, FTailleBlocChiffrement - rempli)) > 0;) {
      rempli += lus;
    }
    if (rempli == 0) break;
    formateur->EcrireString(u"BLOC");
    formateur->EcrireBytes(FChiffreur->ChiffrerTampon(bloc.data(), static_cast<int32_t>(rempli)));
    if (rempli < FTailleBlocChiffrement) break;
  }
  formateur->EcrireCardinal(kBaliseFinArchiveChiffree);
}

void TChiffrementArchive::Chiffrer(StringView AFichierArchiveEnClair, StringView ACarteIdentite,
                                   StringView AFichierArchiveChiffree,
                                   TypeStrategieCertificatChiffrement AStrategieCertificatChiffrement) {
  const String temporaire =
      FForcerFichierTemporaireMemeRepArchiveEnClair
          ? TPath::Combine({TPath::DossierDe(AFichierArchiveEnClair), CreerGUID().EnTexte()})
          : FFournisseurFichierTemporaire->NouveauNomFichier(TPath::ExtensionDe(AFichierArchiveChiffree));
  try {
    {
      // This scope closes the temporary file before it is reopened below with writers denied.
      TFileStream flux(temporaire, fmCreate);
      ChiffrerDansStream(AFichierArchiveEnClair, ACarteIdentite, flux, AStrategieCertificatChiffrement);
    }
    // The destination is replaced whole: written beside it, flushed, renamed.
    try {
      TFileStream source(temporaire, fmOpenRead | fmShareDenyWrite);
      TFluxRemplacementFichier destination{String(AFichierArchiveChiffree)};
      destination.CopyFrom(source, 0);
      destination.Valider();
    } catch (const std::exception& e) {
      // Only copy failures get this message; errors of the encryption itself pass unchanged.
      throw Exception(Format(ChiffrementArchive_RS_CopieImpossible, temporaire, AFichierArchiveChiffree,
                             MessageException(e)));
    }
  } catch (...) {
    // A failed deletion is swallowed so that the rethrow below still carries the first error.
    try {
      platform::SupprimerFichier(StringVersUtf8(temporaire));
    } catch (...) {
      // Already gone, or never made.
    }
    throw;
  }
  try {
    platform::SupprimerFichier(StringVersUtf8(temporaire));
  } catch (...) {
    // The archive is in place; a temporary file left behind goes with the
    // process's temporary folder.
  }
}

}  // namespace ql
