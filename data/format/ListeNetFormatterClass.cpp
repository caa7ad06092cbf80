/*
 * Picks the formatter class that can read a stream and uses it to check a header. The three entry
 * points narrow down to one: a file check opens the path and goes on to the stream check, which
 * asks GetClasseLecteurFormatter for a class, has that class build a temporary formatter and takes
 * its verdict. The stream checks put the position back where it was, so a caller can probe in the
 * middle of its own work.
 */
#include "data/format/ListeNetFormatterClass.h"

#include "data/format/GestionSecretChiffrementSymetrique.h"
#include "data/format/NetFormatter.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/systeme/QLPath.h"

namespace ql {

const TClasseNetFormatter* TListeNetFormatterClass::GetClasseLecteurFichier(IFichierNetBase& AFichier) {
  IFormatter* ouvert = AFichier.GetFichierReseauOuvert();
  return ouvert != nullptr ? GetClasseLecteurFormatter(*ouvert, AFichier.GetExtension()) : nullptr;
}

const TClasseNetFormatter* TListeNetFormatterClass::GetClasseLecteurFormatter(IFormatter& AFormateur,
                                                                               StringView AExtension) {
  TStream& flux = *AFormateur.GetFlux();
  uint16_t premierMot = 0;
  // A stream of 0 or 1 byte is not read: the classes are then asked with a first word of 0.
  if (flux.GetSize() >= static_cast<int64_t>(sizeof premierMot)) {
    const int64_t position = flux.GetPosition();
    try {
      flux.SetPosition(0);
      if (flux.Read(&premierMot, sizeof premierMot) != sizeof premierMot) premierMot = 0;
    } catch (...) {
      flux.SetPosition(position);
      throw;
    }
    flux.SetPosition(position);
  }
  // The first class that accepts wins, so the order in which Remplir adds the readers decides
  // between two that accept the same word.
  for (const TClasseNetFormatter* classe : FClassesLecteurs)
    if (classe->AccepteFichier(premierMot, AExtension, AFormateur)) return classe;
  return nullptr;
}

int32_t TListeNetFormatterClass::VerifierEnteteFormatter(uint8_t AGenreEntete, IFormatter& AFormateur,
                                                         StringView AExtension,
                                                         TypeResultatVerificationEntete& AResultat) {
  AResultat = TypeResultatVerificationEntete();
  TStream& flux = *AFormateur.GetFlux();
  // -1 means the position could not be obtained; the restoring step below is then skipped.
  int64_t position = -1;
  int32_t code = kEnteteNetBaseInvalide;
  try {
    position = flux.GetPosition();
    AResultat.Classe = GetClasseLecteurFormatter(AFormateur, AExtension);
    if (AResultat.Classe == nullptr) return kEnteteNetBaseInvalide;
    AResultat.CodeProduit = AResultat.Classe->CodeProduit();
    const std::unique_ptr<TNetFormatter> formateur = AResultat.Classe->CreerSurFormatter(AFormateur, FSource);
    code = formateur->VerifierEntete(AGenreEntete, AResultat.VersionDonnees, AResultat.GestionSecret);
  } catch (...) {
    code = kEnteteNetBaseInvalide;
  }
  try {
    if (position >= 0) flux.SetPosition(position);
  } catch (...) {
    code = kEnteteNetBaseInvalide;
  }
  // A header that was read but whose version has no first part, or 0 there, still counts as
  // invalid.
  if (code == kEnteteNetBaseValide && AResultat.VersionDonnees.GetNumeroOuZero(0) == 0) code = kEnteteNetBaseInvalide;
  return code;
}

int32_t TListeNetFormatterClass::VerifierEnteteFichier(uint8_t AGenreEntete, StringView ANomFichier,
                                                       TypeResultatVerificationEntete& AResultat) {
  AResultat = TypeResultatVerificationEntete();
  try {
    if (!TPath::Exists(ANomFichier)) return kEnteteNetBaseAbsent;
  } catch (...) {
    return kEnteteNetBaseNonOuvert;
  }
  try {
    // A shared lock: a file another process holds exclusively is not opened.
    auto flux = std::make_unique<TFileStream>(String(ANomFichier), fmOpenRead | fmShareDenyWrite);
    const IPtr<IFormatter> formateur = ql::Creer<TBinaryFormatter>(TEncoding::UTF8(), flux.get(), true);
    // Released only once the formatter exists: if its creation raises, the unique_ptr still closes
    // the file.
    flux.release();  // the formatter owns it
    return VerifierEnteteFormatter(AGenreEntete, *formateur, TPath::ExtensionDe(ANomFichier), AResultat);
  } catch (...) {
    return kEnteteNetBaseNonOuvert;
  }
}

}  // namespace ql
