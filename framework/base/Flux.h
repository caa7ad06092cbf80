// Streams of bytes: the base the formatters, text files and archives read
// and write through, with the in-memory and file streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"

namespace ql {

namespace platform {
class TFichier;
class TRemplacementFichier;
struct TIdentiteFichier;
}

QL_DECLARER_EXCEPTION(EStreamError, Exception)
QL_DECLARER_EXCEPTION(EReadError, EStreamError)
QL_DECLARER_EXCEPTION(EWriteError, EStreamError)
QL_DECLARER_EXCEPTION(EFileStreamError, EStreamError)
QL_DECLARER_EXCEPTION(EFCreateError, EFileStreamError)
QL_DECLARER_EXCEPTION(EFOpenError, EFileStreamError)

QL_RESOURCESTRING(Flux_RS_CreationFichierImpossible, u"Impossible de créer le fichier \"%s\". %s")
QL_RESOURCESTRING(Flux_RS_OuvertureFichierImpossible, u"Impossible d'ouvrir le fichier \"%s\". %s")

enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Reads up to ACount bytes at the position; fewer only at the end.
  virtual int64_t Read(void* ABuffer, int64_t ACount) = 0;
  // Writes ACount bytes at the position, extending the stream as needed.
  virtual int64_t Write(const void* ABuffer, int64_t ACount) = 0;
  // Moves the position; answers the new one.
  virtual int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) = 0;
  virtual int64_t GetSize();
  virtual void SetSize(int64_t ANewSize) = 0;

  // Makes room for at least ATailleMin bytes in one step ahead of writes
  // (in-memory streams); a plain stream does nothing.
  virtual void AjusterCapacite(int64_t ATailleMin);

  // The stream as a memory stream, whose bytes may be read and written in
  // place; nullptr for any other stream.
  virtual class TMemoryStream* EnMemoire() { return nullptr; }

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t APosition) { Seek(APosition, soBeginning); }

  // Reads or writes exactly ACount bytes, else raises EReadError
  // "Erreur de lecture du flux" / EWriteError "Erreur d'écriture dans le flux".
  void ReadBuffer(void* ABuffer, int64_t ACount);
  void WriteBuffer(const void* ABuffer, int64_t ACount);

  // Copies ACount bytes from ASource's position; ACount 0 copies the whole
  // source from its start. Answers the count copied.
  int64_t CopyFrom(TStream& ASource, int64_t ACount);

 protected:
  TStream() = default;
};

// Puts a stream's position back when the scope ends, raising or not.
class TRetourPositionFlux {
 public:
  explicit TRetourPositionFlux(TStream& AFlux) : FFlux(AFlux), FPosition(AFlux.GetPosition()) {}
  ~TRetourPositionFlux() { FFlux.SetPosition(FPosition); }
  TRetourPositionFlux(const TRetourPositionFlux&) = delete;
  TRetourPositionFlux& operator=(const TRetourPositionFlux&) = delete;

 private:
  TStream& FFlux;
  int64_t FPosition;
};

// A stream over a growable block of memory. The block starts at the size of
// the first write and grows by half again each time it is full, without
// clearing the bytes it gains: only a gap left by writing past the end is
// zero-filled. Reading, writing and seeking are final, so that formatters
// may read and write in place in the block (EcrireEnPlace, LireEnPlace).
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  int64_t Read(void* ABuffer, int64_t ACount) final;
  int64_t Write(const void* ABuffer, int64_t ACount) final;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) final;
  int64_t GetSize() final { return FFin - FDonnees; }
  void SetSize(int64_t ANewSize) final {
    // Emptied within its content, as a reused buffer is after each message:
    // what Etablir(0, 0) sets, the block and its capacity kept.
    if (ANewSize == 0 && !FHorsContenu) [[likely]] {
      FFin = FCurseur = FDonnees;
      FLimiteEcriture = FBloc != nullptr ? FBloc + FCapacite : FDonnees;
      return;
    }
    Redimensionner(ANewSize);
  }
  void AjusterCapacite(int64_t ATailleMin) final;
  TMemoryStream* EnMemoire() final { return this; }

  // The bytes, valid until the next write or change of size.
  const uint8_t* Memory() const { return FDonnees; }
  int64_t Capacite() const { return FCapacite; }
  // A copy of the stream's content.
  std::vector<uint8_t> Bytes() const;
  // The stream's content; the stream is left empty (its block kept for the
  // next writes).
  std::vector<uint8_t> ExtraireBytes();
  void Clear();

  // Room for ACount (> 0) bytes at the position, to be filled by the caller:
  // the stream is extended over them and the position moved past them.
  uint8_t* EcrireEnPlace(int64_t ACount) {
    if (PeutEcrireSansCroissance(ACount)) [[likely]] return AvancerEcriture(ACount);
    return EcrireEnPlaceApresCroissance(ACount);
  }
  // Gives back the last ACount bytes of a place EcrireEnPlace has just given
  // at the end of the content (written from the end, or past it): the
  // content and the position end before them.
  void RetirerFin(int64_t ACount) {
    FCurseur -= ACount;
    FFin = FCurseur;
  }
  // Writes a fixed-size value in place, as EcrireEnPlace(sizeof(T)) and a
  // copy, when the block already has the room and the position is within the
  // content; else false, the stream unchanged.
  template <class T>
  bool EcrireValeurEnPlace(const T& AValeur) {
    if (!PeutEcrireSansCroissance(sizeof(T))) [[unlikely]] return false;
    std::memcpy(AvancerEcriture(sizeof(T)), &AValeur, sizeof(T));
    return true;
  }
  // Writes ACount (> 0) bytes in place, as EcrireEnPlace(ACount) and a
  // copy, when the block already has the room and the position is within
  // the content; else false, the stream unchanged.
  bool EcrireOctetsEnPlace(const void* AOctets, int64_t ACount) {
    if (!PeutEcrireSansCroissance(ACount)) [[unlikely]] return false;
    std::memcpy(AvancerEcriture(ACount), AOctets, static_cast<size_t>(ACount));
    return true;
  }
  // The ACount (> 0) bytes at the position, the position moved past them;
  // nullptr, the position unchanged, when fewer are left.
  const uint8_t* LireEnPlace(int64_t ACount) {
    if (ACount > FFin - FCurseur) [[unlikely]] return nullptr;
    const uint8_t* octets = FCurseur;
    FCurseur += ACount;
    return octets;
  }
  // Reads a fixed-size value in place, as LireEnPlace(sizeof(T)) and a copy;
  // false, the position unchanged and AValeur untouched, when fewer bytes are
  // left.
  template <class T>
  bool LireValeurEnPlace(T& AValeur) {
    if (static_cast<ptrdiff_t>(sizeof(T)) > FFin - FCurseur) [[unlikely]] return false;
    std::memcpy(&AValeur, FCurseur, sizeof(T));
    FCurseur += sizeof(T);
    return true;
  }
  // Reads ACount (> 0) bytes in place into AOctets; false, the position
  // unchanged, when fewer are left.
  bool LireOctetsEnPlace(void* AOctets, int64_t ACount) {
    if (ACount > FFin - FCurseur) [[unlikely]] return false;
    std::memcpy(AOctets, FCurseur, static_cast<size_t>(ACount));
    FCurseur += ACount;
    return true;
  }
  // Bytes between the position and the end (0 past the end).
  int64_t Restants() const { return FFin - FCurseur; }
  // Whether the position is at the end, as GetPosition() == GetSize() but
  // without the virtual Seek: a position outside the content is never the
  // end.
  bool ToutLu() const { return !FHorsContenu && FCurseur == FFin; }

 protected:
  // Reads ACount bytes it does not own (they outlive the stream, or the
  // first write): no copy until a write, which first copies them into a
  // block of the stream's own.
  // Inline for a stream without a block of its own (a reader pointed at
  // message after message): what giving up no block and Etablir(ACount, 0)
  // would set.
  void EmprunterOctets(const uint8_t* AOctets, int64_t ACount) {
    if (FBloc == nullptr && ACount >= 0) [[likely]] {
      FDonnees = AOctets;
      FCurseur = AOctets;
      FFin = AOctets + ACount;
      FLimiteEcriture = AOctets;
      FHorsContenu = false;
      return;
    }
    EmprunterOctetsApresBloc(AOctets, ACount);
  }
  // Gives the block at least ACapacite bytes (and the borrowed bytes a
  // block of their own), keeping the content.
  void SetCapacite(int64_t ACapacite);

 private:
  int64_t Position() const { return FHorsContenu ? FPositionHorsContenu : FCurseur - FDonnees; }
  bool PeutEcrireSansCroissance(int64_t ACount) const { return ACount <= FLimiteEcriture - FCurseur; }
  // Moves the cursor past ACount bytes that PeutEcrireSansCroissance
  // allowed, extending the content over them; answers where they go (in the
  // stream's own block: see Etablir).
  uint8_t* AvancerEcriture(int64_t ACount) {
    auto* place = const_cast<uint8_t*>(FCurseur);
    FCurseur += ACount;
    if (FCurseur > FFin) FFin = FCurseur;
    return place;
  }
  // Sets the size and the position over FDonnees, and the bounds the inline
  // reads and writes check.
  void Etablir(int64_t ATaille, int64_t APosition);
  uint8_t* EcrireEnPlaceApresCroissance(int64_t ACount);
  void LibererBloc();
  // SetSize of any other size, or from outside the content.
  void Redimensionner(int64_t ANewSize);
  void EmprunterOctetsApresBloc(const uint8_t* AOctets, int64_t ACount);

  uint8_t* FBloc = nullptr;           // owned, from malloc; nullptr while empty or borrowing
  const uint8_t* FDonnees = nullptr;  // the bytes read: FBloc, or the borrowed bytes
  int64_t FCapacite = 0;              // writable bytes of FBloc
  // The content is [FDonnees, FFin). A position within it (its end included)
  // is FCurseur; any other (negative, or past the end) is
  // FPositionHorsContenu, FCurseur then at FFin so that no byte is left to
  // read in place. Inline writes go up to FLimiteEcriture: the block's end,
  // or FDonnees (no room at all) while the bytes are borrowed or the
  // position is outside the content.
  const uint8_t* FCurseur = nullptr;
  const uint8_t* FFin = nullptr;
  const uint8_t* FLimiteEcriture = nullptr;
  int64_t FPositionHorsContenu = 0;
  bool FHorsContenu = false;
};

// A memory stream that starts with given bytes.
class TBytesStream : public TMemoryStream {
 public:
  explicit TBytesStream(const std::vector<uint8_t>& AOctets = {});
};

// A memory stream that reads bytes in place without owning them: they must
// stay as they are while the stream reads them. A write first copies them.
class TFluxLectureOctets : public TMemoryStream {
 public:
  // Empty until Relire points it at bytes.
  TFluxLectureOctets() = default;
  TFluxLectureOctets(const uint8_t* AOctets, int64_t ACount) { EmprunterOctets(AOctets, ACount); }
  // Reads AOctets from their start in place of what it read before (a
  // reader reused from message to message).
  void Relire(const uint8_t* AOctets, int64_t ACount) { EmprunterOctets(AOctets, ACount); }
  explicit TFluxLectureOctets(const std::vector<uint8_t>& AOctets)
      : TFluxLectureOctets(AOctets.data(), static_cast<int64_t>(AOctets.size())) {}
  explicit TFluxLectureOctets(std::vector<uint8_t>&&) = delete;  // would outlive its bytes
};

// Open modes of file streams, as the class library numbers them.
enum : uint16_t {
  fmCreate = 0xFF00,
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
};

// A stream over a file. fmCreate creates the file (or empties it) for
// reading and writing; the share modes are advisory locks between the
// programs of the system (deny-read is taken as exclusive). A failure to
// open raises EFOpenError or EFCreateError with the name and the system's
// text.
class TFileStream : public TStream {
 public:
  TFileStream(const String& AFileName, uint16_t AMode);
  ~TFileStream() override;

  // Opens a file for writing at its end, creating it when missing, in one
  // open: a file another writer has just made is never emptied. APartage is
  // an fmShare mode. A missing file that cannot be made raises
  // EFCreateError; an existing one that cannot be opened, EFOpenError.
  static std::unique_ptr<TFileStream> OuvrirEnAjout(const String& AFileName, uint16_t APartage);

  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  int64_t GetSize() override;
  void SetSize(int64_t ANewSize) override;

  const String& FileName() const { return FNomFichier; }
  // The identity of the open file, to tell whether its name still leads to
  // it (platform::IdentiteFichier of the name).
  platform::TIdentiteFichier Identite() const;

 protected:
  // A stream over a file its caller keeps open while the stream lives.
  TFileStream(const String& AFileName, platform::TFichier& AFichier);

 private:
  TFileStream(const String& AFileName, std::unique_ptr<platform::TFichier> AFichier);

  String FNomFichier;
  std::unique_ptr<platform::TFichier> FFichierPossede;
  platform::TFichier* FFichier = nullptr;  // FFichierPossede's, or the caller's
};

// A new content for a file, written through the stream to a temporary file
// beside it and put in its place by Valider (flushed, then renamed over it:
// platform::TRemplacementFichier). Freed without Valider, the file stays as
// it was. A temporary file that cannot be made raises EFCreateError.
class TFluxRemplacementFichier : public TFileStream {
 public:
  explicit TFluxRemplacementFichier(const String& AFileName);
  ~TFluxRemplacementFichier() override;

  // Puts the content in place; the stream is not used afterwards.
  void Valider();

 private:
  TFluxRemplacementFichier(const String& AFileName, std::unique_ptr<platform::TRemplacementFichier> ARemplacement);

  std::unique_ptr<platform::TRemplacementFichier> FRemplacement;
};

}  // namespace ql
