// The network file: a binary formatter (UTF-8) bound to a file, through which
// the NetBase database files are read and written, opened with the sharing
// its open mode asks for.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/serialisation/BinaryFormatter.h"

namespace ql {

namespace platform {
class TFichier;
}
class TFluxRemplacementFichier;

QL_RESOURCESTRING(FichierReseau_RS_CreationFichierImpossible, u"Impossible de créer le fichier %s")

// How a network file is opened, and what other openers may do meanwhile.
// The sharing is advisory, between the programs of the system:
// GOF_LectureEcritureExclusive takes the file alone (an exclusive lock: any
// other open fails while it is held); every other mode shares it (a shared
// lock), reading only for GOF_Aucun, GOF_LectureSeule and
// GOF_LectureSeuleExclusive.
QL_ENUMERATION(TypeModeOuvertureFichier, GOF_Aucun, GOF_LectureSeule, GOF_LectureEcriture,
               GOF_LectureEcritureExclusive, GOF_LectureSeuleExclusive)

class TFichierReseau : public TBinaryFormatter {
  QL_CLASSE(TFichierReseau, TBinaryFormatter)

 public:
  // With the retry option, an open refused because another program holds the
  // file is tried again after this pause, for at most this long.
  static constexpr int kPauseReessaiMs = 100;
  static constexpr int kDureeMaxReessaiMs = 10 * 60 * 1000;
  // CreateCopie copies through a buffer of this size.
  static constexpr int64_t kTailleTamponCopie = 1048576;

  // A network file over AFlux (owned when ALibererFlux).
  static IPtr<TFichierReseau> CreateSurFlux(TStream* AFlux, bool ALibererFlux);

  // Opens the file APath with AMode's sharing:
  // - missing: EFCreateError "Impossible de créer le fichier <full path>"
  //   without ACreer; with it, the folder and an empty file are created;
  // - existing, with ARecreer: the new content is written to a temporary file
  //   beside it while the file stays whole under its name (and locked as
  //   AMode asks), until ValiderRecreation puts the new content in its place
  //   (flushed, renamed over it); freed without it, the file is left as it was;
  // - a refused open raises EFOpenError, or with AReessayer, when another
  //   program holds the file, waits and tries again (kPauseReessaiMs,
  //   kDureeMaxReessaiMs).
  static IPtr<TFichierReseau> CreateFichier(const String& APath, TypeModeOuvertureFichier AMode, bool ACreer,
                                            bool ARecreer, bool AReessayer);
  // CreateFichier, then the whole stream of ASource (when it has bytes)
  // copied into the new file.
  static IPtr<TFichierReseau> CreateCopie(TFichierReseau& ASource, const String& APath,
                                          TypeModeOuvertureFichier AMode, bool ACreer, bool ARecreer,
                                          bool AReessayer);

  // Made by the Create functions only.
  TFichierReseau(TStream* AFlux, bool ALibererFlux, std::unique_ptr<platform::TFichier> AVerrou,
                 TFluxRemplacementFichier* ARemplacement);
  ~TFichierReseau() override;

  // The stream is a file stream whose open file the system still answers for.
  bool DescripteurValide();
  // Opened with ARecreer on an existing file: the content written is
  // complete; it replaces the file's. Does nothing otherwise.
  void ValiderRecreation();

 private:
  std::unique_ptr<platform::TFichier> FVerrou;  // the old file, locked while its new content is written
  TFluxRemplacementFichier* FRemplacement;      // the stream, when it replaces the file's content
};

}  // namespace ql
