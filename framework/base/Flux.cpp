#include "framework/base/Flux.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "platform/ErreurPlateforme.h"
#include "platform/Fichier.h"
#include "platform/OperationsDossiers.h"

namespace ql {

namespace {

// Memory streams grow by whole blocks of this size, as the class library's do.
constexpr int64_t kBlocMemoire = 8192;

int64_t ArrondirAuBloc(int64_t ATaille) { return (ATaille + (kBlocMemoire - 1)) & ~(kBlocMemoire - 1); }

}  // namespace

int64_t TStream::GetSize() {
  const int64_t position = Seek(0, soCurrent);
  const int64_t taille = Seek(0, soEnd);
  Seek(position, soBeginning);
  return taille;
}

void TStream::AjusterCapacite(int64_t) {}

void TStream::ReadBuffer(void* ABuffer, int64_t ACount) {
  if (ACount != 0 && Read(ABuffer, ACount) != ACount) {
    throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  }
}

void TStream::WriteBuffer(const void* ABuffer, int64_t ACount) {
  if (ACount != 0 && Write(ABuffer, ACount) != ACount) {
    throw EWriteError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurEcritureFlux));
  }
}

int64_t TStream::CopyFrom(TStream& ASource, int64_t ACount) {
  if (ACount == 0) {
    ASource.SetPosition(0);
    ACount = ASource.GetSize();
  }
  std::vector<uint8_t> tampon(static_cast<size_t>(std::min<int64_t>(ACount, 1 << 20)));
  int64_t reste = ACount;
  while (reste > 0) {
    const int64_t morceau = std::min<int64_t>(reste, static_cast<int64_t>(tampon.size()));
    ASource.ReadBuffer(tampon.data(), morceau);
    WriteBuffer(tampon.data(), morceau);
    reste -= morceau;
  }
  return ACount;
}

// TMemoryStream

int64_t TMemoryStream::Read(void* ABuffer, int64_t ACount) {
  if (ACount <= 0 || FPosition >= FTaille) return 0;
  const int64_t lus = std::min(ACount, FTaille - FPosition);
  std::memcpy(ABuffer, FDonnees.data() + FPosition, static_cast<size_t>(lus));
  FPosition += lus;
  return lus;
}

int64_t TMemoryStream::Write(const void* ABuffer, int64_t ACount) {
  if (ACount <= 0 || FPosition < 0) return 0;
  const int64_t fin = FPosition + ACount;
  if (fin > FTaille) {
    if (fin > Capacite()) {
      // Geometric growth keeps a long run of small writes linear.
      SetCapacite(std::max(fin, Capacite() + Capacite() / 2));
    }
    // A write beyond the end leaves zeros in the gap, not older bytes.
    if (FPosition > FTaille) std::fill(FDonnees.begin() + FTaille, FDonnees.begin() + FPosition, 0);
    FTaille = fin;
  }
  std::memcpy(FDonnees.data() + FPosition, ABuffer, static_cast<size_t>(ACount));
  FPosition = fin;
  return ACount;
}

int64_t TMemoryStream::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  switch (AOrigin) {
    case soBeginning: FPosition = AOffset; break;
    case soCurrent: FPosition += AOffset; break;
    case soEnd: FPosition = FTaille + AOffset; break;
  }
  return FPosition;
}

void TMemoryStream::SetSize(int64_t ANewSize) {
  if (ANewSize < 0) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  const int64_t ancienne = FTaille;
  SetCapacite(ANewSize);
  FTaille = ANewSize;
  if (ancienne < ANewSize) std::fill(FDonnees.begin() + ancienne, FDonnees.begin() + ANewSize, 0);
  if (FPosition > ANewSize) FPosition = ANewSize;
}

void TMemoryStream::AjusterCapacite(int64_t ATailleMin) {
  if (ATailleMin > Capacite()) SetCapacite(ATailleMin);
}

std::vector<uint8_t> TMemoryStream::Bytes() const {
  return std::vector<uint8_t>(FDonnees.begin(), FDonnees.begin() + FTaille);
}

std::vector<uint8_t> TMemoryStream::ExtraireBytes() {
  // The block keeps its capacity: shrinking it would copy the bytes.
  FDonnees.resize(static_cast<size_t>(FTaille));
  FTaille = 0;
  FPosition = 0;
  return std::exchange(FDonnees, {});
}

void TMemoryStream::Clear() {
  FDonnees.clear();
  FDonnees.shrink_to_fit();
  FTaille = 0;
  FPosition = 0;
}

void TMemoryStream::SetCapacite(int64_t ACapacite) {
  const int64_t arrondie = ACapacite > 0 ? ArrondirAuBloc(ACapacite) : 0;
  if (arrondie != Capacite()) FDonnees.resize(static_cast<size_t>(arrondie));
}

TBytesStream::TBytesStream(std::vector<uint8_t> AOctets) {
  FTaille = static_cast<int64_t>(AOctets.size());
  FDonnees = std::move(AOctets);
}

// TFileStream

namespace {

platform::TPartageFichier Partage(uint16_t AMode) {
  switch (AMode & 0x00F0) {
    case fmShareExclusive:
    case fmShareDenyRead: return platform::TPartageFichier::Exclusif;
    case fmShareDenyWrite: return platform::TPartageFichier::RefuserEcriture;
    default: return platform::TPartageFichier::Aucun;
  }
}

platform::TAccesFichier Acces(uint16_t AMode) {
  switch (AMode & 0x0003) {
    case fmOpenWrite: return platform::TAccesFichier::Ecriture;
    case fmOpenReadWrite: return platform::TAccesFichier::LectureEcriture;
    default: return platform::TAccesFichier::Lecture;
  }
}

[[noreturn]] void LeverErreurFlux(const platform::ErreurPlateforme& AErreur, const TResourceString& ATexte) {
  throw EStreamError(ChargerChaineRessource(ATexte) + u" (" + MessageSystemeErreur(AErreur.Code()) + u")");
}

// A file that could not be made (ACreation) or opened, with its name and the
// system's text.
[[noreturn]] void LeverErreurOuverture(const String& AFileName, const platform::ErreurPlateforme& AErreur,
                                       bool ACreation) {
  const String cause = MessageSystemeErreur(AErreur.Code());
  if (ACreation) {
    throw EFCreateError(Format(Flux_RS_CreationFichierImpossible, AFileName, cause));
  }
  throw EFOpenError(Format(Flux_RS_OuvertureFichierImpossible, AFileName, cause));
}

}  // namespace

TFileStream::TFileStream(const String& AFileName, uint16_t AMode) : FNomFichier(AFileName) {
  const bool creer = (AMode & 0xFF00) == fmCreate;
  try {
    FFichier = std::make_unique<platform::TFichier>(
        StringVersUtf8(AFileName), creer ? platform::TAccesFichier::LectureEcriture : Acces(AMode),
        creer ? platform::TCreationFichier::CreerOuVider : platform::TCreationFichier::OuvrirExistant,
        Partage(AMode));
  } catch (const platform::ErreurPlateforme& e) {
    LeverErreurOuverture(AFileName, e, creer);
  }
}

TFileStream::TFileStream(const String& AFileName, std::unique_ptr<platform::TFichier> AFichier)
    : FNomFichier(AFileName), FFichier(std::move(AFichier)) {}

std::unique_ptr<TFileStream> TFileStream::OuvrirEnAjout(const String& AFileName, uint16_t APartage) {
  const std::string chemin = StringVersUtf8(AFileName);
  std::unique_ptr<platform::TFichier> fichier;
  try {
    fichier = std::make_unique<platform::TFichier>(chemin, platform::TAccesFichier::Ecriture,
                                                   platform::TCreationFichier::OuvrirOuCreer, Partage(APartage));
  } catch (const platform::ErreurPlateforme& e) {
    // Worded after what failed: making the missing file, or opening it.
    LeverErreurOuverture(AFileName, e, !platform::IdentiteFichier(chemin).has_value());
  }
  std::unique_ptr<TFileStream> flux(new TFileStream(AFileName, std::move(fichier)));
  flux->Seek(0, soEnd);
  return flux;
}

TFileStream::~TFileStream() = default;

int64_t TFileStream::Read(void* ABuffer, int64_t ACount) {
  if (ACount <= 0) return 0;
  try {
    return FFichier->Lire(ABuffer, ACount);
  } catch (const platform::ErreurPlateforme& e) {
    LeverErreurFlux(e, TextesBibliotheque_RS_ErreurLectureFlux);
  }
}

int64_t TFileStream::Write(const void* ABuffer, int64_t ACount) {
  if (ACount <= 0) return 0;
  try {
    return FFichier->Ecrire(ABuffer, ACount);
  } catch (const platform::ErreurPlateforme& e) {
    LeverErreurFlux(e, TextesBibliotheque_RS_ErreurEcritureFlux);
  }
}

int64_t TFileStream::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  const auto origine = AOrigin == soBeginning  ? platform::TOrigineDeplacement::Debut
                       : AOrigin == soCurrent ? platform::TOrigineDeplacement::Courant
                                              : platform::TOrigineDeplacement::Fin;
  try {
    return FFichier->Deplacer(AOffset, origine);
  } catch (const platform::ErreurPlateforme& e) {
    LeverErreurFlux(e, TextesBibliotheque_RS_ErreurLectureFlux);
  }
}

int64_t TFileStream::GetSize() {
  try {
    return FFichier->Taille();
  } catch (const platform::ErreurPlateforme& e) {
    LeverErreurFlux(e, TextesBibliotheque_RS_ErreurLectureFlux);
  }
}

platform::TIdentiteFichier TFileStream::Identite() const {
  try {
    return FFichier->Identite();
  } catch (const platform::ErreurPlateforme& e) {
    LeverErreurFlux(e, TextesBibliotheque_RS_ErreurLectureFlux);
  }
}

void TFileStream::SetSize(int64_t ANewSize) {
  try {
    FFichier->Tronquer(ANewSize);
    if (FFichier->Deplacer(0, platform::TOrigineDeplacement::Courant) > ANewSize) {
      FFichier->Deplacer(ANewSize, platform::TOrigineDeplacement::Debut);
    }
  } catch (const platform::ErreurPlateforme& e) {
    LeverErreurFlux(e, TextesBibliotheque_RS_ErreurEcritureFlux);
  }
}

}  // namespace ql
