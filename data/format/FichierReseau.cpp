/*
 * Opens files under a companion lock and lets a binary formatter read, append to, cut or wholly
 * replace them. CreateFichier gathers the lock, the stream and the raw data file in a TOuverture,
 * which the constructor takes over. The formatter base keeps a plain pointer to the stream, so
 * that pointer, FFluxFichier and FFichierDonnees must change together, as RouvrirDonnees does.
 * When an existing file is being recreated, FFichierDonnees stays null until ValiderRecreation.
 * The lock belongs to the object, not to the stream, so it survives each reopening.
 */
#include "data/format/FichierReseau.h"

#include <chrono>
#include <utility>

#include "framework/base/Encodage.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/boucle/Attente.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"
#include "data/format/NetFormatter.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// A file stream over a file opened here, which it owns.
class TFluxFichierReseau : public TFileStream {
 public:
  // The base is built first, while AFichier still holds the file; the move then changes the owner
  // but not the file's address, so the reference given to the base stays good.
  TFluxFichierReseau(const String& ANom, std::unique_ptr<platform::TFichier> AFichier)
      : TFileStream(ANom, *AFichier), FFichier(std::move(AFichier)) {}

 private:
  std::unique_ptr<platform::TFichier> FFichier;
};

platform::TPartageFichier PartageModeOuverture(TypeModeOuvertureFichier AMode) {
  return AMode == GOF_LectureEcritureExclusive ? platform::TPartageFichier::Exclusif
                                               : platform::TPartageFichier::RefuserEcriture;
}

platform::TAccesFichier AccesModeOuverture(TypeModeOuvertureFichier AMode) {
  return AMode == GOF_LectureEcriture || AMode == GOF_LectureEcritureExclusive ? platform::TAccesFichier::LectureEcriture
                                                                               : platform::TAccesFichier::Lecture;
}

[[noreturn]] void LeverCreationFichierReseau(const String& ACheminComplet) {
  throw EFCreateError(Format(FichierReseau_RS_CreationFichierImpossible, ACheminComplet));
}

// The companion lock file of the data file ANatif, locked as AMode asks.
std::unique_ptr<platform::TFichier> VerrouillerFichierReseau(const std::string& ANatif, TypeModeOuvertureFichier AMode) {
  return std::make_unique<platform::TFichier>(ANatif + StringVersUtf8(TFichierReseau::kSuffixeVerrou),
                                              platform::TAccesFichier::Lecture,
                                              platform::TCreationFichier::OuvrirOuCreer, PartageModeOuverture(AMode));
}

// The data file itself, without a lock of its own (the lock file holds it).
std::unique_ptr<platform::TFichier> OuvrirDonneesFichierReseau(const std::string& ANatif,
                                                               TypeModeOuvertureFichier AMode) {
  return std::make_unique<platform::TFichier>(ANatif, AccesModeOuverture(AMode),
                                              platform::TCreationFichier::OuvrirExistant,
                                              platform::TPartageFichier::Aucun);
}

}  // namespace

TFichierReseau::TFichierReseau(TStream* AFlux, bool ALibererFlux)
    : TBinaryFormatter(TEncoding::UTF8(), AFlux, ALibererFlux), FRemplacement(nullptr) {}

// The base receives the raw stream pointer before the move, with false so that it does not free a
// stream FFluxFichier owns.
TFichierReseau::TFichierReseau(TOuverture AOuverture)
    : TBinaryFormatter(TEncoding::UTF8(), AOuverture.FluxFichier.get(), false),
      FFluxFichier(std::move(AOuverture.FluxFichier)),
      FFichierDonnees(AOuverture.FichierDonnees),
      FVerrou(std::move(AOuverture.Verrou)),
      FRemplacement(AOuverture.Remplacement),
      FChemin(std::move(AOuverture.Chemin)),
      FMode(AOuverture.Mode) {}

// Defined here because the header only forward-declares platform::TFichier, and unique_ptr needs
// the complete type to delete it.
TFichierReseau::~TFichierReseau() = default;

IPtr<TFichierReseau> TFichierReseau::CreateSurFlux(TStream* AFlux, bool ALibererFlux) {
  return Creer<TFichierReseau>(AFlux, ALibererFlux);
}

IPtr<TFichierReseau> TFichierReseau::CreateFichier(const String& APath, TypeModeOuvertureFichier AMode, bool ACreer,
                                                   bool ARecreer, bool AReessayer) {
  const String complet = TFile::ExpandName(APath);
  const std::string natif = StringVersUtf8(complet);
  // Tested once, before any creation: a file created just below counts as new, so ARecreer has no
  // effect on it and it is opened directly.
  const bool existait = platform::IdentiteFichier(natif).has_value();
  if (!existait) {
    if (!ACreer) LeverCreationFichierReseau(complet);
    try {
      const String dossier = TPath::DossierDe(complet);
      if (!dossier.empty()) platform::CreerDossierEtParents(StringVersUtf8(dossier));
      // The temporary closes at the end of the statement; it only makes the file exist, since the
      // loop below opens data files with OuvrirExistant.
      platform::TFichier(natif, platform::TAccesFichier::Ecriture, platform::TCreationFichier::OuvrirOuCreer,
                         platform::TPartageFichier::Aucun);
    } catch (const platform::ErreurPlateforme&) {
      LeverCreationFichierReseau(complet);
    }
  }
  const bool remplacer = existait && ARecreer;
  // A steady clock keeps the retry limit right even if the system time is changed during the wait.
  const auto debut = std::chrono::steady_clock::now();
  for (;;) {
    try {
      // A file without write bit is read-only for every user, root
      // included, as a read-only attribute is: never opened for writing.
      if (AccesModeOuverture(AMode) == platform::TAccesFichier::LectureEcriture && platform::EstEnLectureSeule(natif))
        throw platform::ErreurPlateforme("CreateFile", platform::ERROR_ACCESS_DENIED);
      // Local to the try block, so a failed attempt releases its lock and stream before the pause
      // instead of holding them against other programs.
      TOuverture ouverture;
      ouverture.Chemin = complet;
      ouverture.Mode = AMode;
      // Taken before the data file or its replacement is opened, so that neither is touched while
      // another program holds a conflicting lock.
      ouverture.Verrou = VerrouillerFichierReseau(natif, AMode);
      if (remplacer) {
        // The old file stays whole, and locked, until the new content is put
        // in its place.
        auto flux = std::make_unique<TFluxRemplacementFichier>(complet);
        // Kept as a raw pointer before the move, because FluxFichier is typed TStream and
        // ValiderRecreation needs the derived type.
        ouverture.Remplacement = flux.get();
        ouverture.FluxFichier = std::move(flux);
      } else {
        std::unique_ptr<platform::TFichier> donnees = OuvrirDonneesFichierReseau(natif, AMode);
        ouverture.FichierDonnees = donnees.get();
        ouverture.FluxFichier = std::make_unique<TFluxFichierReseau>(complet, std::move(donnees));
      }
      return Creer<TFichierReseau>(std::move(ouverture));
    } catch (const platform::ErreurPlateforme& e) {
      const auto attente = std::chrono::steady_clock::now() - debut;
      // Only a sharing violation is retried; the access denial raised above fails at once. The
      // limit is checked after a failure: one at 599,950 ms still gets a 100 ms pause and another
      // try, one at 600,000 ms raises.
      if (!AReessayer || e.Code() != platform::ERROR_SHARING_VIOLATION ||
          attente >= std::chrono::milliseconds(kDureeMaxReessaiMs))
        throw EFOpenError(Format(Flux_RS_OuvertureFichierImpossible, complet, MessageSystemeErreur(e.Code())));
      // A nested wait: on the main thread the main loop serves its work
      // meanwhile (timers, posted work, connections); elsewhere it sleeps.
      AttendreDelai(Creer<TAttenteBloquante>(), kPauseReessaiMs);
    }
  }
}

IPtr<TFichierReseau> TFichierReseau::CreateCopie(TFichierReseau& ASource, const String& APath,
                                                 TypeModeOuvertureFichier AMode, bool ACreer, bool ARecreer,
                                                 bool AReessayer) {
  // With ARecreer on an existing file, the copy goes to the replacement stream and is not
  // validated here: the caller must call ValiderRecreation on the result to put it in place.
  IPtr<TFichierReseau> copie = CreateFichier(APath, AMode, ACreer, ARecreer, AReessayer);
  TStream* source = ASource.GetFlux();
  if (source == nullptr || source->GetSize() <= 0) return copie;
  TStream& cible = *copie->GetFlux();
  std::vector<uint8_t> tampon(static_cast<size_t>(kTailleTamponCopie));
  // The copy starts from the beginning wherever the source stood, and its earlier position is not
  // restored.
  source->SetPosition(0);
  for (;;) {
    // A read may return less than asked, so only zero or less ends the loop. With full reads,
    // 2,500,000 bytes come as 1,048,576, 1,048,576 and 402,848, then 0.
    const int64_t lus = source->Read(tampon.data(), kTailleTamponCopie);
    if (lus <= 0) break;
    cible.Write(tampon.data(), lus);
  }
  return copie;
}

// Asks the system for the file's identity and takes an exception as a no; a stream that is not a
// TFileStream also answers false.
bool TFichierReseau::DescripteurValide() {
  auto* fichier = dynamic_cast<TFileStream*>(GetFlux());
  if (fichier == nullptr) return false;
  try {
    (void)fichier->Identite();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TFichierReseau::ValiderRecreation() {
  if (FRemplacement == nullptr) return;
  FRemplacement->Valider();
  // Cleared before RouvrirDonnees frees the stream it points to; a second call then returns at
  // once.
  FRemplacement = nullptr;
  // The stream goes on over the file now in place, the lock still held.
  RouvrirDonnees();
}

void TFichierReseau::RouvrirDonnees() {
  // Opened before any member changes, so a failure here leaves the current stream in use.
  std::unique_ptr<platform::TFichier> nouveau =
      AppelerPlateforme([&] { return OuvrirDonneesFichierReseau(StringVersUtf8(FChemin), FMode); });
  FFichierDonnees = nouveau.get();
  auto flux = std::make_unique<TFluxFichierReseau>(FChemin, std::move(nouveau));
  // The formatter moves to the new stream first, because the assignment below destroys the old
  // one.
  ChangerFluxBinaire(*flux);
  FFluxFichier = std::move(flux);
  FFluxFichier->Seek(0, TSeekOrigin::soEnd);
}

platform::TFichier& TFichierReseau::FichierDonnees() {
  // Null over a caller's stream, and also while a replacement awaits ValiderRecreation.
  if (FFichierDonnees == nullptr) throw Exception(ChargerChaineRessource(FichierReseau_RS_PasDeFichierDisque));
  return *FFichierDonnees;
}

// The first call is there for its exception: without an open data file, nothing is written.
void TFichierReseau::RemplacerContenu(TStream& ASource) {
  (void)FichierDonnees();
  AppelerPlateforme([&] {
    platform::TRemplacementFichier remplacement(StringVersUtf8(FChemin));
    std::vector<uint8_t> tampon(static_cast<size_t>(kTailleTamponCopie));
    ASource.SetPosition(0);
    for (;;) {
      const int64_t lus = ASource.Read(tampon.data(), kTailleTamponCopie);
      if (lus <= 0) break;
      remplacement.Fichier().Ecrire(tampon.data(), lus);
    }
    // Until this call the new bytes are only in the temporary file, so an error while reading or
    // writing leaves the named file untouched.
    remplacement.Valider();
  });
  // The current stream is still open on the file that was replaced; without reopening, later
  // writes would miss the new one.
  RouvrirDonnees();
}

void TFichierReseau::AjouterEnFin(const void* AOctets, int64_t ATaille) {
  TStream& flux = *GetFlux();
  // Seeking to the end also gives the size to go back to. If 40 of 64 bytes reach a 1,000-byte
  // file, the short count raises and the file is cut back to 1,000.
  const int64_t avant = flux.Seek(0, TSeekOrigin::soEnd);
  try {
    if (flux.Write(AOctets, ATaille) != ATaille) throw EWriteError(ChargerChaineRessource(NetFormatter_RS_TailleEcriteNonValide));
  } catch (...) {
    // A torn append would leave bytes after which no later command reads.
    flux.SetSize(avant);
    flux.Seek(0, TSeekOrigin::soEnd);
    throw;
  }
}

void TFichierReseau::Couper(int64_t ATaille) {
  TStream& flux = *GetFlux();
  flux.SetSize(ATaille);
  // The position could otherwise remain beyond the new end, and the next write would not follow
  // the last kept byte.
  flux.Seek(0, TSeekOrigin::soEnd);
}

void TFichierReseau::SynchroniserDonnees() {
  // Unlike FichierDonnees(), this returns quietly when there is no data file.
  if (FFichierDonnees == nullptr) return;
  AppelerPlateforme([&] { FFichierDonnees->SynchroniserDonnees(); });
}

}  // namespace ql
