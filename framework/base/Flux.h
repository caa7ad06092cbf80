// Streams of bytes: the base the formatters, text files and archives read
// and write through, with the in-memory and file streams.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"

namespace ql {

namespace platform {
class TFichier;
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

// A stream over a growable block of memory.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;

  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  int64_t GetSize() override { return FTaille; }
  void SetSize(int64_t ANewSize) override;
  void AjusterCapacite(int64_t ATailleMin) override;

  // The bytes, valid until the next change of size.
  const uint8_t* Memory() const { return FDonnees.data(); }
  uint8_t* Memory() { return FDonnees.data(); }
  int64_t Capacite() const { return static_cast<int64_t>(FDonnees.size()); }
  // A copy of the stream's content.
  std::vector<uint8_t> Bytes() const;
  // The stream's content, moved out without a copy: the stream is left
  // empty.
  std::vector<uint8_t> ExtraireBytes();
  void Clear();

 protected:
  void SetCapacite(int64_t ACapacite);

  std::vector<uint8_t> FDonnees;  // its size is the capacity
  int64_t FTaille = 0;
  int64_t FPosition = 0;
};

// A memory stream that starts with given bytes.
class TBytesStream : public TMemoryStream {
 public:
  explicit TBytesStream(std::vector<uint8_t> AOctets = {});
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

 private:
  TFileStream(const String& AFileName, std::unique_ptr<platform::TFichier> AFichier);

  String FNomFichier;
  std::unique_ptr<platform::TFichier> FFichier;
};

}  // namespace ql
