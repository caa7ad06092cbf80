/*
 * Moves bytes through one stream interface to a growable memory block, to borrowed bytes or to a
 * platform file. The base class builds exact transfers, copying and a default size query on the
 * virtual Read, Write and Seek. A memory stream holds its size and position as pointers: inline
 * header methods serve the common case, and writes that lack room, borrow their bytes or start
 * outside the content come here, where SetCapacite provides a block and Etablir recomputes the
 * pointers. File streams forward to a platform file, owned or lent, and turn platform errors into
 * stream exceptions.
 */
#include "framework/base/Flux.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// The first block of a memory stream holds the first write, and no less than
// this: small messages take one small block.
constexpr int64_t kBlocMemoireMin = 64;

}  // namespace

// Finds the size by seeking to the end, then returns to the saved position; a stream that cannot
// seek cheaply should override it, as the memory and file streams do.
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
  // Zero means the whole source, so ACount is replaced by the real size before the buffer is
  // sized; an empty source then skips the loop and 0 is returned.
  if (ACount == 0) {
    ASource.SetPosition(0);
    ACount = ASource.GetSize();
  }
  // The buffer is capped at 1 MiB: copying 2,500,000 bytes takes pieces of 1,048,576, 1,048,576
  // and 402,848. If the source runs short, ReadBuffer raises, and the pieces already written stay
  // in this stream.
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

TMemoryStream::~TMemoryStream() { LibererBloc(); }

// Leaves FDonnees, FCurseur and FFin as they were, pointing into the freed block, so callers that
// go on using the stream must set FDonnees and call Etablir straight after.
void TMemoryStream::LibererBloc() {
  // A reader pointed at message after message has no block: no call to free.
  if (FBloc == nullptr) return;
  std::free(FBloc);
  FBloc = nullptr;
  FCapacite = 0;
}

int64_t TMemoryStream::Read(void* ABuffer, int64_t ACount) {
  if (ACount <= 0) return 0;
  const int64_t lus = std::min(ACount, Restants());
  if (lus <= 0) return 0;
  std::memcpy(ABuffer, FCurseur, static_cast<size_t>(lus));
  FCurseur += lus;
  return lus;
}

int64_t TMemoryStream::Write(const void* ABuffer, int64_t ACount) {
  // A negative position, which Seek accepts, writes nothing and returns 0; WriteBuffer turns that
  // into EWriteError.
  if (ACount <= 0 || Position() < 0) return 0;
  std::memcpy(EcrireEnPlace(ACount), ABuffer, static_cast<size_t>(ACount));
  return ACount;
}

// Reached when the inline check finds no room: the block is full, the bytes are borrowed, or the
// position is outside the content, in which case the capacity may already suffice.
uint8_t* TMemoryStream::EcrireEnPlaceApresCroissance(int64_t ACount) {
  const int64_t position = Position();
  // The negative test comes first and the limit is written as a subtraction, so that neither the
  // check nor the sum below can overflow.
  if (position < 0 || ACount > std::numeric_limits<int64_t>::max() - position)
    throw EWriteError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurEcritureFlux));
  const int64_t fin = position + ACount;
  // With 64 bytes of capacity, writing 10 at position 60 needs 70 and gets 96, half as much again.
  // A first write of 100 bytes gets exactly 100, and one of 5 gets 64.
  if (fin > FCapacite || FBloc == nullptr) {
    // Geometric growth keeps a long run of small writes linear.
    SetCapacite(std::max({fin, FCapacite + FCapacite / 2, kBlocMemoireMin}));
  }
  // A write beyond the end leaves zeros in the gap, not older bytes.
  const int64_t taille = GetSize();
  // With a size of 10 and a position of 20, bytes 10 to 19 are cleared; a write of 5 then leaves
  // both size and position at 25.
  if (position > taille) std::memset(FBloc + taille, 0, static_cast<size_t>(position - taille));
  Etablir(std::max(taille, fin), fin);
  return FBloc + position;
}

// No range is checked: with 10 bytes of content, an offset of 5 from soEnd gives position 15, and
// the size stays 10 until something is written there.
int64_t TMemoryStream::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  int64_t position = Position();
  // Asking for the position (GetPosition) changes nothing.
  if (AOrigin == soCurrent && AOffset == 0) return position;
  switch (AOrigin) {
    case soBeginning: position = AOffset; break;
    case soCurrent: position += AOffset; break;
    case soEnd: position = GetSize() + AOffset; break;
  }
  Etablir(GetSize(), position);
  return position;
}

void TMemoryStream::Redimensionner(int64_t ANewSize) {
  if (ANewSize < 0) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  // Borrowed bytes get a block of their own even when shrinking, unless the new size is 0, which
  // needs no storage.
  if (ANewSize > FCapacite || (FBloc == nullptr && ANewSize > 0)) SetCapacite(ANewSize);
  const int64_t taille = GetSize();
  if (taille < ANewSize) std::memset(FBloc + taille, 0, static_cast<size_t>(ANewSize - taille));
  // A position beyond the new end is pulled back to it; one inside the content stays.
  Etablir(ANewSize, std::min(Position(), ANewSize));
}

// Changes the capacity only, not the size or position. Borrowed bytes count as capacity 0, so any
// positive request copies them into an owned block.
void TMemoryStream::AjusterCapacite(int64_t ATailleMin) {
  if (ATailleMin > FCapacite) SetCapacite(ATailleMin);
}

std::vector<uint8_t> TMemoryStream::Bytes() const { return std::vector<uint8_t>(FDonnees, FFin); }

std::vector<uint8_t> TMemoryStream::ExtraireBytes() {
  std::vector<uint8_t> octets = Bytes();
  Etablir(0, 0);
  return octets;
}

void TMemoryStream::Clear() {
  LibererBloc();
  // Cleared before Etablir, which derives every other pointer from FDonnees and would otherwise
  // rebuild them on the freed block.
  FDonnees = nullptr;
  Etablir(0, 0);
}

void TMemoryStream::EmprunterOctetsApresBloc(const uint8_t* AOctets, int64_t ACount) {
  LibererBloc();
  FDonnees = AOctets;
  Etablir(ACount, 0);
}

void TMemoryStream::SetCapacite(int64_t ACapacite) {
  // Size and position are taken as numbers first, because the pointers they come from no longer
  // hold once the block moves; Etablir puts them back over the new address.
  const int64_t taille = GetSize();
  const int64_t position = Position();
  if (FBloc == nullptr && taille > 0) {
    // Borrowed bytes: the stream takes a copy of its own before changing them.
    auto* bloc = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(std::max(ACapacite, taille))));
    if (bloc == nullptr) throw std::bad_alloc();
    std::memcpy(bloc, FDonnees, static_cast<size_t>(taille));
    FBloc = bloc;
    FCapacite = std::max(ACapacite, taille);
  } else {
    // realloc moves a large block by remapping its pages, not by copying them.
    auto* bloc = static_cast<uint8_t*>(std::realloc(FBloc, static_cast<size_t>(std::max<int64_t>(ACapacite, 1))));
    if (bloc == nullptr) throw std::bad_alloc();
    FBloc = bloc;
    FCapacite = ACapacite;
  }
  FDonnees = FBloc;
  Etablir(taille, position);
}

// Must follow any change of FDonnees, FBloc or FCapacite. For an owned block of 64 with 10 bytes
// of content, position 10 is inside and leaves 54 bytes of inline room; position 12 is outside, so
// the cursor sits at the end and the write limit at the start, which makes inline reads and writes
// both refuse.
void TMemoryStream::Etablir(int64_t ATaille, int64_t APosition) {
  FFin = FDonnees + ATaille;
  FHorsContenu = APosition < 0 || APosition > ATaille;
  if (FHorsContenu) {
    FPositionHorsContenu = APosition;
    FCurseur = FFin;
    FLimiteEcriture = FDonnees;
  } else {
    FCurseur = FDonnees + APosition;
    FLimiteEcriture = FBloc != nullptr ? FBloc + FCapacite : FDonnees;
  }
}

TBytesStream::TBytesStream(const std::vector<uint8_t>& AOctets) {
  if (!AOctets.empty()) Write(AOctets.data(), static_cast<int64_t>(AOctets.size()));
  // Rewinds, because the write left the position at the end and a reader would find nothing.
  Seek(0, soBeginning);
}

// TFileStream

namespace {

platform::TPartageFichier Partage(uint16_t AMode) {
  // Only the sharing digit counts, so it combines with any open mode: 0x0022 is read-write access
  // that refuses other writers, and fmCreate | fmShareExclusive (0xFF10) is still exclusive.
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

// Raises EStreamError itself, whichever text is passed, with the system's reason in brackets.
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
  // The whole high byte must be FF, which leaves the low byte free for a share mode. When
  // creating, the access bits are ignored and the file is opened for both reading and writing.
  const bool creer = (AMode & 0xFF00) == fmCreate;
  try {
    FFichierPossede = std::make_unique<platform::TFichier>(
        StringVersUtf8(AFileName), creer ? platform::TAccesFichier::LectureEcriture : Acces(AMode),
        creer ? platform::TCreationFichier::CreerOuVider : platform::TCreationFichier::OuvrirExistant,
        Partage(AMode));
  } catch (const platform::ErreurPlateforme& e) {
    LeverErreurOuverture(AFileName, e, creer);
  }
  FFichier = FFichierPossede.get();
}

TFileStream::TFileStream(const String& AFileName, std::unique_ptr<platform::TFichier> AFichier)
    : FNomFichier(AFileName), FFichierPossede(std::move(AFichier)), FFichier(FFichierPossede.get()) {}

TFileStream::TFileStream(const String& AFileName, platform::TFichier& AFichier)
    : FNomFichier(AFileName), FFichier(&AFichier) {}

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
  // Uses new because the constructor is private, out of reach of make_unique.
  std::unique_ptr<TFileStream> flux(new TFileStream(AFileName, std::move(fichier)));
  flux->Seek(0, soEnd);
  return flux;
}

// Defined here, where platform::TFichier is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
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
    // Truncating may leave the position past the new end: at position 100, a new size of 40 moves
    // it to 40, while position 10 stays.
    if (FFichier->Deplacer(0, platform::TOrigineDeplacement::Courant) > ANewSize) {
      FFichier->Deplacer(ANewSize, platform::TOrigineDeplacement::Debut);
    }
  } catch (const platform::ErreurPlateforme& e) {
    LeverErreurFlux(e, TextesBibliotheque_RS_ErreurEcritureFlux);
  }
}

namespace {

std::unique_ptr<platform::TRemplacementFichier> CreerRemplacementFichier(const String& AFileName) {
  try {
    return std::make_unique<platform::TRemplacementFichier>(StringVersUtf8(AFileName));
  } catch (const platform::ErreurPlateforme& e) {
    LeverErreurOuverture(AFileName, e, true);
  }
}

}  // namespace

TFluxRemplacementFichier::TFluxRemplacementFichier(const String& AFileName)
    : TFluxRemplacementFichier(AFileName, CreerRemplacementFichier(AFileName)) {}

TFluxRemplacementFichier::TFluxRemplacementFichier(const String& AFileName,
                                                   std::unique_ptr<platform::TRemplacementFichier> ARemplacement)
    : TFileStream(AFileName, ARemplacement->Fichier()), FRemplacement(std::move(ARemplacement)) {}

TFluxRemplacementFichier::~TFluxRemplacementFichier() = default;

void TFluxRemplacementFichier::Valider() {
  try {
    FRemplacement->Valider();
  } catch (const platform::ErreurPlateforme& e) {
    LeverErreurFlux(e, TextesBibliotheque_RS_ErreurEcritureFlux);
  }
}

}  // namespace ql
