/*
 * Opens files as binary formatters, with optional creation, replacement and waiting. CreateFichier
 * first settles whether the file exists, then tries to open it in a loop, either directly or
 * through a replacement stream while a second handle holds the old file. The formatter owns its
 * stream, and the platform handles belong to that stream or to FVerrou, so freeing the formatter
 * lets go of them. CreateCopie builds on CreateFichier, so after recreating an existing file its
 * caller must still call ValiderRecreation for the copy to take effect.
 */
#include "data/FichierReseau.h"

#include <chrono>
#include <thread>
#include <utility>

#include "framework/base/Encodage.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"
#include "platform/ErreurPlateforme.h"
#include "platform/Fichier.h"
#include "platform/OperationsDossiers.h"

namespace ql {

namespace {

// A file stream over a file opened here, which it owns.
class TFluxFichierReseau : public TFileStream {
 public:
  // The base is initialised before FFichier, so it takes its reference while AFichier still holds
  // the file; the move then changes the owner but not the file's address.
  TFluxFichierReseau(const String& ANom, std::unique_ptr<platform::TFichier> AFichier)
      : TFileStream(ANom, *AFichier), FFichier(std::move(AFichier)) {}

 private:
  std::unique_ptr<platform::TFichier> FFichier;
};

platform::TPartageFichier PartageModeOuverture(TypeModeOuvertureFichier AMode) {
  return AMode == GOF_LectureEcritureExclusive ? platform::TPartageFichier::Exclusif
                                               : platform::TPartageFichier::RefuserEcriture;
}

// A mode not named in this test opens for reading only, so a new writing mode has to be added
// here.
platform::TAccesFichier AccesModeOuverture(TypeModeOuvertureFichier AMode) {
  return AMode == GOF_LectureEcriture || AMode == GOF_LectureEcritureExclusive ? platform::TAccesFichier::LectureEcriture
                                                                               : platform::TAccesFichier::Lecture;
}

[[noreturn]] void LeverCreationFichierReseau(const String& ACheminComplet) {
  throw EFCreateError(Format(FichierReseau_RS_CreationFichierImpossible, ACheminComplet));
}

}  // namespace

// ARemplacement, when given, is the same object as AFlux under its own type. The base owns it
// through ALibererFlux, so FRemplacement is only borrowed and must not be freed.
TFichierReseau::TFichierReseau(TStream* AFlux, bool ALibererFlux, std::unique_ptr<platform::TFichier> AVerrou,
                               TFluxRemplacementFichier* ARemplacement)
    : TBinaryFormatter(TEncoding::UTF8(), AFlux, ALibererFlux), FVerrou(std::move(AVerrou)), FRemplacement(ARemplacement) {}

TFichierReseau::~TFichierReseau() = default;

IPtr<TFichierReseau> TFichierReseau::CreateSurFlux(TStream* AFlux, bool ALibererFlux) {
  return Creer<TFichierReseau>(AFlux, ALibererFlux, nullptr, nullptr);
}

IPtr<TFichierReseau> TFichierReseau::CreateFichier(const String& APath, TypeModeOuvertureFichier AMode, bool ACreer,
                                                   bool ARecreer, bool AReessayer) {
  const String complet = TFile::ExpandName(APath);
  const std::string natif = StringVersUtf8(complet);
  const bool existait = platform::IdentiteFichier(natif).has_value();
  if (!existait) {
    if (!ACreer) LeverCreationFichierReseau(complet);
    try {
      const String dossier = TPath::DossierDe(complet);
      if (!dossier.empty()) platform::CreerDossierEtParents(StringVersUtf8(dossier));
      // The temporary closes at the end of the statement, leaving an empty file for the loop to
      // open with OuvrirExistant. A failure here is raised at once, even with AReessayer, because
      // the loop has not started.
      platform::TFichier(natif, platform::TAccesFichier::Ecriture, platform::TCreationFichier::OuvrirOuCreer,
                         platform::TPartageFichier::Aucun);
    } catch (const platform::ErreurPlateforme&) {
      LeverCreationFichierReseau(complet);
    }
  }
  // existait dates from before the creation above, so a missing file asked for with both ACreer
  // and ARecreer is opened directly: there is no old content to keep.
  const bool remplacer = existait && ARecreer;
  const auto debut = std::chrono::steady_clock::now();
  for (;;) {
    try {
      if (remplacer) {
        // The old file stays whole and locked until the new content is put
        // in its place.
        auto verrou = std::make_unique<platform::TFichier>(natif, platform::TAccesFichier::Lecture,
                                                           platform::TCreationFichier::OuvrirExistant,
                                                           PartageModeOuverture(AMode));
        auto flux = std::make_unique<TFluxRemplacementFichier>(complet);
        TFluxRemplacementFichier* remplacement = flux.get();
        // The unique_ptr gives up the stream only once the formatter exists, so a failed creation
        // does not leak it.
        IPtr<TFichierReseau> fichier = Creer<TFichierReseau>(flux.get(), true, std::move(verrou), remplacement);
        (void)flux.release();
        return fichier;
      }
      auto flux = std::make_unique<TFluxFichierReseau>(
          complet, std::make_unique<platform::TFichier>(natif, AccesModeOuverture(AMode),
                                                        platform::TCreationFichier::OuvrirExistant,
                                                        PartageModeOuverture(AMode)));
      IPtr<TFichierReseau> fichier = Creer<TFichierReseau>(flux.get(), true, nullptr, nullptr);
      (void)flux.release();
      return fichier;
    } catch (const platform::ErreurPlateforme& e) {
      // Unwinding has already freed the handles of the failed attempt, so nothing is held during
      // the pause. Only a sharing violation is retried, and the time counts from the first
      // attempt: a refusal at 599,950 ms still sleeps 100 ms and tries again, while one at 600,050
      // ms raises EFOpenError.
      const auto attente = std::chrono::steady_clock::now() - debut;
      if (!AReessayer || e.Code() != platform::ERROR_SHARING_VIOLATION ||
          attente >= std::chrono::milliseconds(kDureeMaxReessaiMs))
        throw EFOpenError(Format(Flux_RS_OuvertureFichierImpossible, complet, MessageSystemeErreur(e.Code())));
      std::this_thread::sleep_for(std::chrono::milliseconds(kPauseReessaiMs));
    }
  }
}

IPtr<TFichierReseau> TFichierReseau::CreateCopie(TFichierReseau& ASource, const String& APath,
                                                 TypeModeOuvertureFichier AMode, bool ACreer, bool ARecreer,
                                                 bool AReessayer) {
  IPtr<TFichierReseau> copie = CreateFichier(APath, AMode, ACreer, ARecreer, AReessayer);
  TStream* source = ASource.GetFlux();
  // An absent or empty source still gives a valid formatter over the opened file, with nothing
  // written to it.
  if (source == nullptr || source->GetSize() <= 0) return copie;
  TStream& cible = *copie->GetFlux();
  std::vector<uint8_t> tampon(static_cast<size_t>(kTailleTamponCopie));
  // The whole source is copied wherever it stood; its earlier position is not restored afterwards.
  source->SetPosition(0);
  for (;;) {
    // A read may return less than the buffer, so only lus bytes are written. With full reads,
    // 2,500,000 bytes go as 1,048,576 twice, then 402,848, and the next read of 0 ends the loop.
    const int64_t lus = source->Read(tampon.data(), kTailleTamponCopie);
    if (lus <= 0) break;
    cible.Write(tampon.data(), lus);
  }
  return copie;
}

bool TFichierReseau::DescripteurValide() {
  // The cast also gives null when there is no stream, so that case answers false like a stream of
  // another kind.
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
  // Valider comes first: if it throws, the lock and the pointer are both kept. Once it succeeds,
  // the cleared pointer makes a second call do nothing, and the old file's lock is released last.
  FRemplacement->Valider();
  FRemplacement = nullptr;
  FVerrou.reset();
}

}  // namespace ql
