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
QL_RESOURCESTRING(FichierReseau_RS_PasDeFichierDisque, u"Le fichier réseau n'est pas un fichier ouvert sur le disque")

// How a network file is opened, and what other openers may do meanwhile.
// The sharing is advisory, between the programs of the system:
// GOF_LectureEcritureExclusive takes the file alone (an exclusive lock: any
// other open fails while it is held); every other mode shares it (a shared
// lock), reading only for GOF_Aucun, GOF_LectureSeule and
// GOF_LectureSeuleExclusive.
//
// The sharing lock is taken on a companion lock file beside the data file
// (its name plus kSuffixeVerrou), never on the data file itself: a lock on
// the data file would stay on the old file when new content is renamed over
// it, and another program could then open the new one in between. The lock
// file is left in place (removing it would race with a program locking it).
QL_ENUMERATION(TypeModeOuvertureFichier, GOF_Aucun, GOF_LectureSeule, GOF_LectureEcriture,
               GOF_LectureEcritureExclusive, GOF_LectureSeuleExclusive)

class TFichierReseau : public TBinaryFormatter {
  QL_CLASSE(TFichierReseau, TBinaryFormatter)

 public:
  // With the retry option, an open refused because another program holds the
  // file is tried again after this pause, for at most this long.
  static constexpr int kPauseReessaiMs = 100;
  static constexpr int kDureeMaxReessaiMs = 10 * 60 * 1000;
  // Copies go through a buffer of this size.
  static constexpr int64_t kTailleTamponCopie = 1048576;
  // The companion lock file of a data file: its name plus this.
  static constexpr char16_t kSuffixeVerrou[] = u".verrou";

  // A network file over AFlux (owned when ALibererFlux).
  static IPtr<TFichierReseau> CreateSurFlux(TStream* AFlux, bool ALibererFlux);

  // Opens the file APath with AMode's sharing:
  // - missing: EFCreateError "Impossible de créer le fichier <full path>"
  //   without ACreer; with it, the folder and an empty file are created;
  // - existing, with ARecreer: the new content is written to a temporary file
  //   beside it while the file stays whole under its name (and locked as
  //   AMode asks), until ValiderRecreation puts the new content in its place
  //   (flushed, renamed over it); freed without it, the file is left as it was;
  // - a file without its owner's write bit (links followed) is read-only for
  //   every user, root included: an open for writing is refused as access
  //   denied;
  // - a refused open raises EFOpenError, or with AReessayer, when another
  //   program holds the file, waits and tries again (kPauseReessaiMs,
  //   kDureeMaxReessaiMs). On the main thread the pauses are nested waits
  //   that run the main loop (framework/boucle/Attente.h): the caller must
  //   expect what may happen meanwhile.
  static IPtr<TFichierReseau> CreateFichier(const String& APath, TypeModeOuvertureFichier AMode, bool ACreer,
                                            bool ARecreer, bool AReessayer);
  // CreateFichier, then the whole stream of ASource (when it has bytes)
  // copied into the new file.
  static IPtr<TFichierReseau> CreateCopie(TFichierReseau& ASource, const String& APath,
                                          TypeModeOuvertureFichier AMode, bool ACreer, bool ARecreer,
                                          bool AReessayer);

  // Made by the Create functions only: over AFlux (owned when ALibererFlux),
  // or over the file stream AFluxFichier of the file AChemin opened in AMode,
  // with its sharing lock AVerrou.
  struct TOuverture {
    std::unique_ptr<TStream> FluxFichier;
    platform::TFichier* FichierDonnees = nullptr;  // the data file under FluxFichier
    std::unique_ptr<platform::TFichier> Verrou;
    TFluxRemplacementFichier* Remplacement = nullptr;
    String Chemin;
    TypeModeOuvertureFichier Mode = GOF_Aucun;
  };
  TFichierReseau(TStream* AFlux, bool ALibererFlux);
  explicit TFichierReseau(TOuverture AOuverture);
  ~TFichierReseau() override;

  // The stream is a file stream whose open file the system still answers for.
  bool DescripteurValide();
  // Opened with ARecreer on an existing file: the content written is
  // complete; it replaces the file's, and the stream goes on over the file
  // in place (positioned at its end), the lock still held. Does nothing
  // otherwise.
  void ValiderRecreation();

  // ---- A file opened on disk (not a replacement): raise otherwise.
  // Replaces the whole content of the file with ASource's, from its start:
  // written to a temporary file beside it, flushed, renamed over the file,
  // the folder flushed; then the stream reopens on the new file in the same
  // mode, positioned at its end. The sharing lock stays held throughout. A
  // failure leaves the previous file as it was, still open.
  void RemplacerContenu(TStream& ASource);
  // Writes ATaille bytes at the end of the file. When the write fails part-way
  // the file is cut back to its size before, and the error passes.
  void AjouterEnFin(const void* AOctets, int64_t ATaille);
  // Cuts the file to ATaille bytes (a torn tail) and moves to its end.
  void Couper(int64_t ATaille);
  // Flushes the file's data to the disk (fdatasync).
  void SynchroniserDonnees();
  const String& Chemin() const { return FChemin; }
  TypeModeOuvertureFichier Mode() const { return FMode; }

 private:
  platform::TFichier& FichierDonnees();
  // Opens the data file anew under its name, in the same mode.
  void RouvrirDonnees();

  std::unique_ptr<TStream> FFluxFichier;
  platform::TFichier* FFichierDonnees = nullptr;
  std::unique_ptr<platform::TFichier> FVerrou;  // the companion lock file, locked as the mode asks
  TFluxRemplacementFichier* FRemplacement;      // the stream, until it has replaced the file's content
  String FChemin;
  TypeModeOuvertureFichier FMode = GOF_Aucun;
};

}  // namespace ql
