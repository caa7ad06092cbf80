/*
 * Reads, writes and extracts classic zip archives over one stream. Opening loads the directory
 * into FFiles or starts an empty one, and FEndFileData marks where entry data ends: new entries
 * are written there, and closing writes the directory after them. Reading an entry checks its
 * local header, charges its declared size against the extraction limits, then copies or inflates
 * it and compares size and CRC. Extraction to disk reads the files into a staging folder before
 * moving them into place. Sizes, offsets or counts that need ZIP64 are refused.
 */
#include "framework/archives/Zip.h"

#include <algorithm>
#include <limits>

#include "framework/archives/OctetsZip.h"
#include "framework/base/Encodage.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/systeme/QLDirectory.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"
#include "framework/valeurs/Horodatage.h"
#include "framework/valeurs/Mathematique.h"
#include "platform/compression/CompressionZlib.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// Marks a field whose value lives in a ZIP64 record, so real sizes and offsets have to stay
// strictly below it.
constexpr uint32_t kZipMax32 = std::numeric_limits<uint32_t>::max();
constexpr size_t kZipMaxEntrees = 0xFFFF;  // the end record's count, without ZIP64
// Version 2.0: deflate, folders; 1.0 for stored entries.
constexpr uint16_t kZipVersionDeflate = 20;
constexpr uint16_t kZipVersionStocke = 10;
constexpr uint16_t kZipDrapeauChiffre = 0x0001;

// Marked noreturn so that callers can raise in the middle of a check without a return value after
// it.
[[noreturn]] void LeverZip(const TResourceString& ATexte) { throw EZipException(ChargerChaineRessource(ATexte)); }

// Code page 437, the format's encoding of names without flag bit 11.
const TEncoding& EncodageZip437() {
  // Built on the first call and shared afterwards; the returned reference stays valid until the
  // program ends.
  static const std::unique_ptr<TEncoding> encodage = TEncoding::GetEncoding(437);
  return *encodage;
}

// The fields the local header shares with the directory entry.
void AjouterChampsEntreeZip(std::string& ASortie, const TZipHeader& AEnTete) {
  // These seven fields take 22 bytes, in the order both headers require. AjouterDepuisFlux relies
  // on that order when it goes back to overwrite the CRC and the sizes.
  AjouterZip16(ASortie, AEnTete.RequiredVersion);
  AjouterZip16(ASortie, AEnTete.Flag);
  AjouterZip16(ASortie, AEnTete.CompressionMethod);
  AjouterZip32(ASortie, AEnTete.ModifiedDateTime);
  AjouterZip32(ASortie, AEnTete.CRC32);
  AjouterZip32(ASortie, AEnTete.CompressedSize);
  AjouterZip32(ASortie, AEnTete.UncompressedSize);
}

// A path without its trailing "/" (the root keeps it).
String SansSeparateurFinalZip(String AChemin) {
  while (AChemin.size() > 1 && AChemin.back() == u'/') AChemin.pop_back();
  return AChemin;
}

// The folders an extraction made, removed again (the deepest first, and only
// while empty) unless it succeeded.
class TDossiersCreesZip {
 public:
  TDossiersCreesZip() = default;
  TDossiersCreesZip(const TDossiersCreesZip&) = delete;
  TDossiersCreesZip& operator=(const TDossiersCreesZip&) = delete;
  ~TDossiersCreesZip() {
    // FCrees lists parents before their children, so walking it backwards empties a parent of its
    // own subfolders before trying to remove it.
    if (FGarder) return;
    for (auto dossier = FCrees.rbegin(); dossier != FCrees.rend(); ++dossier) {
      try {
        platform::SupprimerDossierVide(StringVersUtf8(*dossier));
      } catch (const std::exception&) {
        // Not empty (something else was put there meanwhile) or gone: kept.
      }
    }
  }

  // Makes the folder and its missing parents, noting those it made.
  void Creer(const String& ADossier) {
    // Climbs from the wanted folder to the first one that exists. For "out/a/b" where only "out"
    // exists, this collects "out/a/b" then "out/a".
    std::vector<String> manquants;
    for (String dossier = SansSeparateurFinalZip(ADossier); !dossier.empty() && !TDirectory::Exists(dossier);
         dossier = SansSeparateurFinalZip(TPath::DossierDe(dossier))) {
      manquants.push_back(dossier);
      // A relative path of one part has no parent to look at, so the climb ends here.
      if (TPath::DossierDe(dossier).empty()) break;
    }
    const std::string natif = StringVersUtf8(ADossier);
    AppelerPlateforme([&] { platform::CreerDossierEtParents(natif); });
    // Reversed to put parents first, "out/a" then "out/a/b", which is the order the destructor
    // counts on. Folders that existed before the call are not in the list and so are never
    // removed.
    FCrees.insert(FCrees.end(), manquants.rbegin(), manquants.rend());
  }

  void Garder() { FGarder = true; }

 private:
  std::vector<String> FCrees;
  bool FGarder = false;
};

// The staging folder of an extraction and what was written in it, removed
// with its content unless every file was moved out of it.
class TEtapeExtractionZip {
 public:
  explicit TEtapeExtractionZip(String ADossier) : FDossier(std::move(ADossier)) {}
  TEtapeExtractionZip(const TEtapeExtractionZip&) = delete;
  TEtapeExtractionZip& operator=(const TEtapeExtractionZip&) = delete;
  ~TEtapeExtractionZip() {
    // Runs after a successful extraction too: by then the files have been moved out and only the
    // empty staging folder is left. The result is ignored, since a destructor has nobody to report
    // it to.
    if (!FDossier.empty()) (void)TDirectory::Delete(FDossier, true);
  }
  const String& Dossier() const { return FDossier; }

 private:
  String FDossier;
};

}  // namespace

// One object for the whole process, created on first use. The reference is writable, so a change
// made through it is seen by every later caller.
TLimitesExtractionZip& LimitesExtractionZip() {
  static TLimitesExtractionZip limites;
  return limites;
}

// Appends 38 bytes: 2 for MadeByVersion, 22 shared with the local header, 6 for the three lengths
// and 8 for the last fields. The signature and the local header's offset are left to the caller,
// because a transfer block has no offset to carry. LireChampsRepertoireZip must follow the same
// layout.
void AjouterChampsRepertoireZip(std::string& ASortie, const TZipHeader& AEnTete) {
  AjouterZip16(ASortie, AEnTete.MadeByVersion);
  AjouterChampsEntreeZip(ASortie, AEnTete);
  AjouterZip16(ASortie, static_cast<uint16_t>(AEnTete.FileName.size()));
  AjouterZip16(ASortie, static_cast<uint16_t>(AEnTete.ExtraField.size()));
  AjouterZip16(ASortie, static_cast<uint16_t>(AEnTete.FileComment.size()));
  AjouterZip16(ASortie, AEnTete.DiskNumberStart);
  AjouterZip16(ASortie, AEnTete.InternalAttributes);
  AjouterZip32(ASortie, AEnTete.ExternalAttributes);
}

// AChamps points just past the signature and must have 38 readable bytes, since nothing is checked
// here. Only the lengths of the name, extra field and comment are returned: the caller has to
// check them against the bytes it holds before copying the texts.
void LireChampsRepertoireZip(const uint8_t* AChamps, TZipHeader& AEnTete, size_t& ALongueurNom,
                             size_t& ALongueurExtra, size_t& ALongueurCommentaire) {
  AEnTete.MadeByVersion = LireZip16(AChamps);
  AEnTete.RequiredVersion = LireZip16(AChamps + 2);
  AEnTete.Flag = LireZip16(AChamps + 4);
  AEnTete.CompressionMethod = LireZip16(AChamps + 6);
  AEnTete.ModifiedDateTime = LireZip32(AChamps + 8);
  AEnTete.CRC32 = LireZip32(AChamps + 12);
  AEnTete.CompressedSize = LireZip32(AChamps + 16);
  AEnTete.UncompressedSize = LireZip32(AChamps + 20);
  ALongueurNom = LireZip16(AChamps + 24);
  ALongueurExtra = LireZip16(AChamps + 26);
  ALongueurCommentaire = LireZip16(AChamps + 28);
  AEnTete.DiskNumberStart = LireZip16(AChamps + 30);
  AEnTete.InternalAttributes = LireZip16(AChamps + 32);
  AEnTete.ExternalAttributes = LireZip32(AChamps + 34);
}

// Packs the date in the high 16 bits and the time in the low 16. For 2024-03-15 14:30:20, the date
// is (44 << 9) | (3 << 5) | 15 = 0x586F and the time is (14 << 11) | (30 << 5) | 10 = 0x73CA,
// giving 0x586F73CA. Seconds are stored halved, so an odd second loses one.
uint32_t DateTimeEnDateHeureDos(TDateTime ADateTime) {
  // The date-time's fields, read as if it were UTC so that no zone applies.
  TypeSystemTime champs;
  try {
    champs = HorodatageUtcMsEnSystemTime(DateTimeEnHorodatageUtcMs(ADateTime, true));
  } catch (const Exception&) {
    // A date-time that cannot be converted becomes the format's first day. The third value is the
    // day of the week, which the packing does not use.
    champs = TypeSystemTime{1980, 1, 0, 1};
  }
  if (champs.wYear < 1980) champs = TypeSystemTime{1980, 1, 0, 1};
  // The year has seven bits, 0 to 127 counted from 1980. A later year would spill out of its
  // field, so it is held at the last moment the format can express.
  if (champs.wYear > 2107) champs = TypeSystemTime{2107, 12, 0, 31, 23, 59, 58};
  const uint32_t date = static_cast<uint32_t>(((champs.wYear - 1980) << 9) | (champs.wMonth << 5) | champs.wDay);
  const uint32_t heure = static_cast<uint32_t>((champs.wHour << 11) | (champs.wMinute << 5) | (champs.wSecond / 2));
  return (date << 16) | heure;
}

TDateTime DateHeureDosEnDateTime(uint32_t ADateHeure) {
  const uint32_t date = ADateHeure >> 16;
  const uint32_t heure = ADateHeure & 0xFFFF;
  TypeSystemTime champs;
  champs.wYear = static_cast<uint16_t>(1980 + (date >> 9));
  // The bit fields can hold values no calendar has, so each is brought into range: month 0 becomes
  // 1, month 15 becomes 12, and a seconds field of 31, meaning 62, becomes 59. An all-zero value
  // therefore reads as 1980-01-01 00:00:00.
  champs.wMonth = static_cast<uint16_t>(std::clamp<uint32_t>((date >> 5) & 0x0F, 1, 12));
  champs.wDay = static_cast<uint16_t>(std::max<uint32_t>(date & 0x1F, 1));
  champs.wHour = static_cast<uint16_t>(std::min<uint32_t>(heure >> 11, 23));
  champs.wMinute = static_cast<uint16_t>(std::min<uint32_t>((heure >> 5) & 0x3F, 59));
  champs.wSecond = static_cast<uint16_t>(std::min<uint32_t>((heure & 0x1F) * 2, 59));
  try {
    return HorodatageUtcMsEnDateTime(SystemTimeEnHorodatageUtcMs(champs), true);
  } catch (const Exception&) {
    // A day beyond its month (31 February): the month's first day.
    champs.wDay = 1;
    // Cannot fail for the day any more: every month has a first day, and the other fields were
    // already brought into range.
    return HorodatageUtcMsEnDateTime(SystemTimeEnHorodatageUtcMs(champs), true);
  }
}

// Returns the name with "/" separators, or raises if it could lead outside the folder it is joined
// to. An empty name passes and comes back empty.
String CheminRelatifSur(StringView ANom) {
  String chemin(ANom);
  // Done before the checks, so that "..\x" is split into parts and refused just like "../x".
  std::replace(chemin.begin(), chemin.end(), u'\\', u'/');
  const bool absolu = !chemin.empty() && chemin[0] == u'/';
  const bool lecteur = chemin.find(u':') != String::npos;  // "C:", and no stream names either
  // A NUL would cut the path short once it is handed over as a C string, so it is refused along
  // with "..".
  bool remonte = chemin.find(u'\0') != String::npos;
  size_t debut = 0;
  // Compares whole parts between separators: "a/../b" is refused while "a..b/c" is accepted. When
  // no "/" is left, fin is the end of the name, so the last part is tested too before debut moves
  // past the end.
  while (!remonte && debut <= chemin.size()) {
    const size_t fin = std::min(chemin.find(u'/', debut), chemin.size());
    remonte = StringView(chemin).substr(debut, fin - debut) == u"..";
    debut = fin + 1;
  }
  if (absolu || lecteur || remonte) throw EZipException(Format(Zip_RS_NomHorsDossier, String(ANom)));
  return chemin;
}

TZipFile::TZipFile() = default;

// At this point virtual calls reach this class's own versions of RepertoireAEcrire and
// RepertoireVide. A derived class that overrides them has to close in its own destructor; this
// Close then finds the archive closed and returns.
TZipFile::~TZipFile() {
  try {
    Close();
  } catch (const std::exception&) {
    // A destructor does not raise; Close called by the owner reports it.
  }
}

void TZipFile::Open(const String& AZipFileName, TZipMode AOpenMode) {
  if (FMode != zmClosed) LeverZip(Zip_RS_DejaOuvert);
  const uint16_t mode = AOpenMode == zmRead        ? fmOpenRead | fmShareDenyWrite
                        : AOpenMode == zmReadWrite ? fmOpenReadWrite | fmShareExclusive
                                                   : fmCreate;
  auto flux = std::make_unique<TFileStream>(AZipFileName, mode);
  Open(*flux, AOpenMode);
  // Handed over only once the archive is open. If Open raises, the local pointer still owns the
  // file stream and closes it.
  FFluxPossede = std::move(flux);
}

// The stream is borrowed and must stay alive until Close. A failure while loading the directory
// puts the object back to closed, so another Open can follow.
void TZipFile::Open(TStream& AZipFileStream, TZipMode AOpenMode) {
  if (FMode != zmClosed) LeverZip(Zip_RS_DejaOuvert);
  FFiles.clear();
  FCommentaire.clear();
  RepertoireVide();
  FStream = &AZipFileStream;
  FMode = AOpenMode;
  // The extraction allowance covers one opening of the archive, summed over all its reads.
  FSortieReservee = 0;
  try {
    if (AOpenMode == zmWrite) {
      // Whatever lies before the current position is kept, and the entry offsets count from the
      // start of the stream, not from here.
      FEndFileData = FStream->GetPosition();
    } else {
      LireRepertoire();
    }
  } catch (...) {
    FStream = nullptr;
    FMode = zmClosed;
    FFiles.clear();
    RepertoireVide();
    throw;
  }
}

void TZipFile::Close() {
  if (FMode == zmClosed) return;
  // The archive is closed even when writing its directory fails.
  struct TFermeture {
    TZipFile& Zip;
    ~TFermeture() {
      Zip.FStream = nullptr;
      Zip.FFluxPossede.reset();
      Zip.FMode = zmClosed;
      Zip.FFiles.clear();
      Zip.RepertoireVide();
    }
  } fermeture{*this};
  // The directory is written before fermeture's destructor drops the stream and the entries. If
  // writing raises, the destructor still runs and the exception goes on to the caller.
  if ((FMode == zmWrite || FMode == zmReadWrite) && RepertoireAEcrire()) EcrireRepertoire();
}

// Requires an open archive, because FStream is null otherwise.
TStream& TZipFile::Flux() { return *FStream; }

// The single bounds check for entry positions. The reference points into FFiles, so adding an
// entry or closing the archive can invalidate it.
TZipHeader& TZipFile::EnTete(int AIndex) {
  if (AIndex < 0 || AIndex >= FileCount()) throw EZipException(Format(Zip_RS_IndexHorsLimites, AIndex));
  return FFiles[static_cast<size_t>(AIndex)];
}

const TZipHeader& TZipFile::FileInfo(int AIndex) const { return const_cast<TZipFile*>(this)->EnTete(AIndex); }

// Bit 11 of the flags tells which encoding the stored bytes use, so each entry is decoded
// according to its own flag, whatever UTF8Support says now.
String TZipFile::FileName(int AIndex) const {
  const TZipHeader& entete = FileInfo(AIndex);
  if ((entete.Flag & kZipDrapeauUtf8) != 0) return Utf8VersString(entete.FileName);
  return EncodageZip437().GetString(std::vector<uint8_t>(entete.FileName.begin(), entete.FileName.end()));
}

// Compares decoded names exactly, case and separators included, and returns the first match when a
// name occurs twice. Each call decodes names until one matches.
int TZipFile::IndexOf(StringView AFileName) const {
  for (int i = 0; i < FileCount(); ++i)
    if (FileName(i) == AFileName) return i;
  return -1;
}

void TZipFile::VerifierEcriture() const {
  if (FMode != zmWrite && FMode != zmReadWrite) LeverZip(Zip_RS_OuvertEnEcriture);
}

// An archive opened with zmWrite is refused here, so entries just added to it cannot be read back
// until it is opened again.
void TZipFile::VerifierLecture() const {
  if (FMode != zmRead && FMode != zmReadWrite) LeverZip(Zip_RS_OuvertEnLecture);
}

// A short read counts as an error, so callers can use the whole buffer afterwards. A count of zero
// or less reads nothing.
void TZipFile::LireExactement(void* ATampon, int64_t ACompte) {
  if (ACompte > 0 && FStream->Read(ATampon, ACompte) != ACompte) LeverZip(Zip_RS_ErreurLecture);
}

void TZipFile::EcrireExactement(const void* ATampon, int64_t ACompte) {
  if (ACompte > 0 && FStream->Write(ATampon, ACompte) != ACompte) LeverZip(Zip_RS_ErreurEcriture);
}

// Works from the current position of both streams. The buffer is no larger than the data or
// kZipTailleTampon, and at least one byte, so a zero count simply copies nothing.
void TZipFile::CopierOctets(TStream& ASource, TStream& ADestination, int64_t ACompte) {
  std::vector<uint8_t> tampon(static_cast<size_t>(std::clamp<int64_t>(ACompte, 1, kZipTailleTampon)));
  while (ACompte > 0) {
    const int64_t tranche = std::min<int64_t>(ACompte, static_cast<int64_t>(tampon.size()));
    if (ASource.Read(tampon.data(), tranche) != tranche) LeverZip(Zip_RS_ErreurLecture);
    if (ADestination.Write(tampon.data(), tranche) != tranche) LeverZip(Zip_RS_ErreurEcriture);
    ACompte -= tranche;
  }
}

// Sets or clears the UTF-8 flag to match the bytes it returns, so it has to run before the header
// is written; otherwise FileName would decode the name with the wrong encoding.
std::string TZipFile::EncoderNom(const String& ANom, TZipHeader& AEnTete) const {
  if (UTF8Support) {
    AEnTete.Flag |= kZipDrapeauUtf8;
    return StringVersUtf8(ANom);
  }
  AEnTete.Flag &= static_cast<uint16_t>(~kZipDrapeauUtf8);
  const std::vector<uint8_t> octets = EncodageZip437().GetBytes(ANom);
  return std::string(octets.begin(), octets.end());
}

// Both lengths are stored on 16 bits. A longer name would have its length cut, and the data would
// then be looked for in the wrong place, so it is refused before anything is written.
void TZipFile::EcrireEnTeteLocale(const TZipHeader& AEnTete, uint32_t ASignature) {
  if (AEnTete.FileName.size() > 0xFFFF || AEnTete.ExtraField.size() > 0xFFFF) LeverZip(Zip_RS_ErreurEcriture);
  std::string octets;
  octets.reserve(static_cast<size_t>(kZipTailleEnTeteLocale) + AEnTete.FileName.size() + AEnTete.ExtraField.size());
  AjouterZip32(octets, ASignature);
  AjouterChampsEntreeZip(octets, AEnTete);
  AjouterZip16(octets, static_cast<uint16_t>(AEnTete.FileName.size()));
  AjouterZip16(octets, static_cast<uint16_t>(AEnTete.ExtraField.size()));
  octets += AEnTete.FileName;
  octets += AEnTete.ExtraField;
  EcrireExactement(octets.data(), static_cast<int64_t>(octets.size()));
}

// Returns where the entry's data starts. The lengths come from the local header, since its extra
// field may differ in size from the directory's. With a header at 100, a name of 8 bytes and no
// extra field, the data starts at 100 + 30 + 8 = 138.
int64_t TZipFile::DebutDonnees(int AIndex) {
  const TZipHeader& entete = EnTete(AIndex);
  uint8_t locale[kZipTailleEnTeteLocale];
  FStream->SetPosition(entete.LocalHeaderOffset);
  LireExactement(locale, sizeof locale);
  const String nom = FileName(AIndex);
  if (LireZip32(locale) != kZipSignatureEnTeteLocale) throw EZipException(Format(Zip_RS_EntreeEndommagee, nom));
  const int64_t debut = static_cast<int64_t>(entete.LocalHeaderOffset) + kZipTailleEnTeteLocale +
                        LireZip16(locale + 26) + LireZip16(locale + 28);
  // The data lies before the directory.
  if (debut + entete.CompressedSize > FEndFileData) throw EZipException(Format(Zip_RS_EntreeEndommagee, nom));
  return debut;
}

// Called before an entry is written: the count must still fit in 16 bits after it, and its offset
// must stay below the ZIP64 mark. This is what makes the later cast of FEndFileData to 32 bits
// lossless.
void TZipFile::VerifierPlaceEntree() const {
  if (FFiles.size() >= kZipMaxEntrees || FEndFileData >= static_cast<int64_t>(kZipMax32)) LeverZip(Zip_RS_Zip64);
}

// The entry is in FFiles before the hook runs, so an override can look it up by position.
// AChangement is false for entries loaded from an existing directory.
void TZipFile::AjouterEntreeRepertoire(TZipHeader AEnTete, bool AChangement) {
  FFiles.push_back(std::move(AEnTete));
  EntreeRepertoireAjoutee(FileCount() - 1, AChangement);
}

// The entry must already be in FFiles, since its name and header are taken from there.
void TZipFile::SignalerProgression(int AIndex, int64_t APosition) {
  if (OnProgress) OnProgress(*this, FileName(AIndex), FFiles[static_cast<size_t>(AIndex)], APosition);
}

void TZipFile::LireRepertoire() {
  const int64_t taille = FStream->GetSize();
  // Even an empty archive holds the 22 bytes of an end record.
  if (taille < kZipTailleFinRepertoire) LeverZip(Zip_RS_FinRepertoireIntrouvable);
  // The end record sits in the last 22 bytes plus at most a 64 KiB comment.
  const int64_t queue = std::min<int64_t>(taille, kZipTailleFinRepertoire + 0xFFFF);
  std::vector<uint8_t> fin(static_cast<size_t>(queue));
  FStream->SetPosition(taille - queue);
  LireExactement(fin.data(), queue);
  // Starts at the last place a record fits and steps back a byte at a time, so the signature
  // nearest the end of the file wins. Without an archive comment the first try matches; with one
  // of 10 bytes it takes ten steps.
  int64_t position = queue - kZipTailleFinRepertoire;
  while (position >= 0 && LireZip32(fin.data() + position) != kZipSignatureFinRepertoire) --position;
  if (position < 0) LeverZip(Zip_RS_FinRepertoireIntrouvable);
  const uint8_t* enregistrement = fin.data() + position;
  const int64_t positionFin = taille - queue + position;
  const uint16_t entreesVolume = LireZip16(enregistrement + 8);
  const uint16_t entrees = LireZip16(enregistrement + 10);
  const uint32_t tailleRepertoire = LireZip32(enregistrement + 12);
  const uint32_t debutRepertoire = LireZip32(enregistrement + 16);
  const uint16_t longueurCommentaire = LireZip16(enregistrement + 20);
  // A field at ZIP64's mark defers to a ZIP64 end record, which is not
  // supported: the archive is refused when a real locator leads to one.
  // Without the mark, or without a real locator, the archive is read as
  // classic, whatever lies before the end record (the last entry's extra
  // field or comment may well end with the locator's signature); the checks
  // below refuse values that do not hold.
  const bool marqueZip64 = entreesVolume == 0xFFFF || entrees == 0xFFFF || tailleRepertoire == kZipMax32 ||
                           debutRepertoire == kZipMax32;
  // positionFin must leave room for a whole locator before the end record, or the read would start
  // at a negative position.
  if (marqueZip64 && positionFin >= kZipTailleLocalisateurZip64 &&
      LocalisateurZip64Reel(positionFin - kZipTailleLocalisateurZip64))
    LeverZip(Zip_RS_Zip64);
  if (LireZip16(enregistrement + 4) != 0 || LireZip16(enregistrement + 6) != 0 || entreesVolume != entrees)
    LeverZip(Zip_RS_MultiVolume);
  // Every count and offset is checked against the bytes there are before
  // anything is allocated for it.
  const int64_t resteApresFin = queue - position - kZipTailleFinRepertoire;
  // A directory entry takes at least 46 bytes, so 100 entries need a directory of at least 4600. A
  // count that does not fit is refused before reserve uses it. The sum is done on 64 bits, where
  // two 32-bit values cannot overflow.
  if (static_cast<int64_t>(debutRepertoire) + tailleRepertoire > positionFin ||
      static_cast<int64_t>(entrees) * kZipTailleEntreeRepertoire > tailleRepertoire ||
      longueurCommentaire > resteApresFin)
    LeverZip(Zip_RS_RepertoireEndommage);
  // enregistrement points into fin, so the comment has to be copied before fin is emptied on the
  // next line.
  FCommentaire.assign(reinterpret_cast<const char*>(enregistrement) + kZipTailleFinRepertoire, longueurCommentaire);
  fin = {};

  std::vector<uint8_t> repertoire(tailleRepertoire);
  FStream->SetPosition(debutRepertoire);
  LireExactement(repertoire.data(), tailleRepertoire);
  // Entries added later are written over the old directory from this position, and
  // EcrireRepertoire puts the full one back after them.
  FEndFileData = debutRepertoire;
  FFiles.reserve(entrees);
  const uint8_t* courant = repertoire.data();
  const uint8_t* const limite = repertoire.data() + repertoire.size();
  for (uint16_t i = 0; i < entrees; ++i) {
    // The fixed part is checked before it is read, and the three texts once their lengths are
    // known, so courant never passes limite.
    if (limite - courant < kZipTailleEntreeRepertoire || LireZip32(courant) != kZipSignatureRepertoire)
      LeverZip(Zip_RS_RepertoireEndommage);
    TZipHeader entete;
    size_t longueurNom = 0;
    size_t longueurExtra = 0;
    size_t longueurComment = 0;
    LireChampsRepertoireZip(courant + 4, entete, longueurNom, longueurExtra, longueurComment);
    entete.LocalHeaderOffset = LireZip32(courant + 4 + kZipTailleChampsRepertoire);
    courant += kZipTailleEntreeRepertoire;
    if (static_cast<size_t>(limite - courant) < longueurNom + longueurExtra + longueurComment)
      LeverZip(Zip_RS_RepertoireEndommage);
    if (entete.CompressedSize == kZipMax32 || entete.UncompressedSize == kZipMax32 ||
        entete.LocalHeaderOffset == kZipMax32)
      LeverZip(Zip_RS_Zip64);
    // The local header has to end before the directory starts. Whether the data does too is
    // checked by DebutDonnees when the entry is read.
    if (static_cast<int64_t>(entete.LocalHeaderOffset) + kZipTailleEnTeteLocale > debutRepertoire)
      LeverZip(Zip_RS_RepertoireEndommage);
    const char* texte = reinterpret_cast<const char*>(courant);
    entete.FileName.assign(texte, longueurNom);
    entete.ExtraField.assign(texte + longueurNom, longueurExtra);
    entete.FileComment.assign(texte + longueurNom + longueurExtra, longueurComment);
    courant += longueurNom + longueurExtra + longueurComment;
    // Passed as false, because loading an entry is not a change that calls for writing the
    // directory back.
    AjouterEntreeRepertoire(std::move(entete), false);
  }
}

// Returns true only when the 20 bytes at APosition are a locator that leads to a matching ZIP64
// end record. The caller makes sure APosition is not negative.
bool TZipFile::LocalisateurZip64Reel(int64_t APosition) {
  uint8_t localisateur[kZipTailleLocalisateurZip64];
  FStream->SetPosition(APosition);
  LireExactement(localisateur, sizeof localisateur);
  if (LireZip32(localisateur) != kZipSignatureLocalisateurZip64) return false;
  // One disk, and the record it points to within the file, before it.
  const uint64_t debut = LireZip64(localisateur + 8);
  if (LireZip32(localisateur + 4) != 0 || LireZip32(localisateur + 16) > 1 || APosition < kZipTailleFinRepertoireZip64 ||
      debut > static_cast<uint64_t>(APosition - kZipTailleFinRepertoireZip64))
    return false;
  // The record's size field leaves out its own first 12 bytes, the signature and the size itself.
  // With the record at 1000 and the locator at 1056, it must hold 1056 - 1000 - 12 = 44.
  uint8_t enregistrement[kZipTailleFinRepertoireZip64];
  FStream->SetPosition(static_cast<int64_t>(debut));
  LireExactement(enregistrement, sizeof enregistrement);
  // The record's signature, its size reaching up to the locator, which
  // follows it, and its own disk numbers.
  return LireZip32(enregistrement) == kZipSignatureFinRepertoireZip64 &&
         LireZip64(enregistrement + 4) == static_cast<uint64_t>(APosition) - debut - 12 &&
         LireZip32(enregistrement + 16) == 0 && LireZip32(enregistrement + 20) == 0;
}

void TZipFile::ReserverSortie(uint64_t ATaille, const String& ANom) {
  const uint64_t total = Limites.TotalMax;
  // Written as a subtraction because adding first could wrap around on 64 bits. Once this passes,
  // FSortieReservee + ATaille is at most total.
  if (ATaille > total || FSortieReservee > total - ATaille)
    throw EZipException(Format(Zip_RS_TotalExtraitDepasse, total, ANom));
  const uint64_t taille = static_cast<uint64_t>(std::max<int64_t>(FStream->GetSize(), 0));
  // The archive's size times the ratio, saturated.
  const uint64_t parRapport = Limites.RapportMax != 0 && taille > std::numeric_limits<uint64_t>::max() / Limites.RapportMax
                                  ? std::numeric_limits<uint64_t>::max()
                                  : taille * Limites.RapportMax;
  // The larger bound applies, so a small archive may still deliver FranchiseRapport bytes. For an
  // archive of 1000 bytes and a ratio of 100, parRapport is 100000. With a ratio of 0, only
  // FranchiseRapport counts.
  const uint64_t permis = std::max(Limites.FranchiseRapport, parRapport);
  if (FSortieReservee + ATaille > permis)
    throw EZipException(Format(Zip_RS_RapportExtraitDepasse, Limites.RapportMax, ANom));
  // Nothing gives the amount back: an entry read twice counts twice, and so does one whose reading
  // fails afterwards.
  FSortieReservee += ATaille;
}

// Builds the directory and its end record in memory, so the ZIP64 check can raise before the
// stream is touched.
void TZipFile::EcrireRepertoire() {
  std::string octets;
  for (const TZipHeader& entete : FFiles) {
    AjouterZip32(octets, kZipSignatureRepertoire);
    AjouterChampsRepertoireZip(octets, entete);
    AjouterZip32(octets, entete.LocalHeaderOffset);
    octets += entete.FileName;
    octets += entete.ExtraField;
    octets += entete.FileComment;
  }
  if (FEndFileData + static_cast<int64_t>(octets.size()) >= static_cast<int64_t>(kZipMax32))
    LeverZip(Zip_RS_Zip64);
  // Taken before the end record is appended, because the size stored there covers only the
  // directory entries.
  const auto tailleRepertoire = static_cast<uint32_t>(octets.size());
  AjouterZip32(octets, kZipSignatureFinRepertoire);
  AjouterZip16(octets, 0);
  AjouterZip16(octets, 0);
  AjouterZip16(octets, static_cast<uint16_t>(FFiles.size()));
  AjouterZip16(octets, static_cast<uint16_t>(FFiles.size()));
  AjouterZip32(octets, tailleRepertoire);
  AjouterZip32(octets, static_cast<uint32_t>(FEndFileData));
  AjouterZip16(octets, static_cast<uint16_t>(FCommentaire.size()));
  octets += FCommentaire;
  FStream->SetPosition(FEndFileData);
  EcrireExactement(octets.data(), static_cast<int64_t>(octets.size()));
  // A directory shorter than the one it replaces leaves no stale bytes.
  const int64_t fin = FEndFileData + static_cast<int64_t>(octets.size());
  if (FStream->GetSize() > fin) FStream->SetSize(fin);
}

void TZipFile::Add(const std::vector<uint8_t>& AData, const String& AArchiveFileName, TZipCompression ACompression) {
  TFluxLectureOctets flux(AData);
  Add(flux, AArchiveFileName, ACompression);
}

void TZipFile::Add(TStream& AData, const String& AArchiveFileName, TZipCompression ACompression) {
  AjouterDepuisFlux(AData, AArchiveFileName, ACompression,
                    DateTimeEnDateHeureDos(HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false)));
}

void TZipFile::AddFile(const String& AFileName, const String& AArchiveFileName, TZipCompression ACompression) {
  TFileStream flux(AFileName, fmOpenRead | fmShareDenyNone);
  AjouterDepuisFlux(flux, AArchiveFileName, ACompression, DateTimeEnDateHeureDos(TFile::LastWriteTime(AFileName)));
}

// Writes the local header before the CRC and sizes are known, streams the data, then goes back to
// fill them in, so the archive's stream must be able to seek. FEndFileData moves only when all the
// data is written: after a failure, the next entry starts at the same place.
void TZipFile::AjouterDepuisFlux(TStream& AData, const String& AArchiveFileName, TZipCompression ACompression,
                                 uint32_t ADateHeure) {
  VerifierEcriture();
  VerifierPlaceEntree();
  if (ACompression != zcStored && ACompression != zcDeflate)
    throw EZipException(Format(Zip_RS_MethodeInconnue, static_cast<int>(ACompression)));
  TZipHeader entete;
  entete.MadeByVersion = kZipVersionDeflate;
  entete.RequiredVersion = ACompression == zcDeflate ? kZipVersionDeflate : kZipVersionStocke;
  entete.CompressionMethod = ACompression;
  entete.ModifiedDateTime = ADateHeure;
  entete.FileName = EncoderNom(AArchiveFileName, entete);
  entete.LocalHeaderOffset = static_cast<uint32_t>(FEndFileData);
  FStream->SetPosition(FEndFileData);
  EcrireEnTeteLocale(entete, kZipSignatureEnTeteLocale);
  const int64_t debutDonnees = FStream->GetPosition();

  // The entry goes into the directory for the progress reports; it counts
  // only once its data is written.
  FFiles.push_back(entete);
  const int index = FileCount() - 1;
  // Takes the entry out of FFiles again if anything below raises, so the directory never lists an
  // entry whose data is incomplete.
  struct TRetrait {
    std::vector<TZipHeader>& Entrees;
    bool Garder = false;
    ~TRetrait() {
      if (!Garder) Entrees.pop_back();
    }
  } retrait{FFiles};

  // Only sizes the buffer, so that small data gets a small one. The loop below reads until Read
  // returns nothing, whatever size the stream announced.
  const int64_t aLire = std::max<int64_t>(AData.GetSize() - AData.GetPosition(), 0);
  std::vector<uint8_t> entree(static_cast<size_t>(std::clamp<int64_t>(aLire, 1, kZipTailleTampon)));
  std::vector<uint8_t> sortie(ACompression == zcDeflate ? static_cast<size_t>(kZipTailleTampon) : 0);
  std::unique_ptr<platform::TDeflationBrute> deflation;
  if (ACompression == zcDeflate) deflation = std::make_unique<platform::TDeflationBrute>();
  uint32_t crc = 0;
  int64_t lus = 0;
  int64_t ecrits = 0;
  auto ecrireSortie = [&](const uint8_t* AOctets, size_t ATaille) {
    ecrits += static_cast<int64_t>(ATaille);
    // 0xFFFFFFFF itself is ZIP64's mark.
    if (ecrits >= static_cast<int64_t>(kZipMax32)) LeverZip(Zip_RS_Zip64);
    EcrireExactement(AOctets, static_cast<int64_t>(ATaille));
  };
  SignalerProgression(index, 0);
  for (;;) {
    const int64_t n = AData.Read(entree.data(), static_cast<int64_t>(entree.size()));
    // Reading nothing marks the end. Deflate needs that extra pass to flush what it still holds,
    // so even empty data produces a compressed stream, while an empty stored entry writes no byte
    // at all.
    const bool finir = n <= 0;
    if (!finir) {
      lus += n;
      if (lus >= static_cast<int64_t>(kZipMax32)) LeverZip(Zip_RS_Zip64);
      crc = TMethodesMathematique::Crc32(entree.data(), static_cast<uint64_t>(n), crc);
    }
    if (!deflation) {
      if (finir) break;
      ecrireSortie(entree.data(), static_cast<size_t>(n));
    } else {
      deflation->Fournir(entree.data(), finir ? 0 : static_cast<size_t>(n));
      bool termine = false;
      size_t produits = 0;
      // During the data, continues while input is left or the output buffer came back full, as
      // more may be waiting. On the last pass only termine ends it.
      do {
        produits = deflation->Produire(sortie.data(), sortie.size(), finir, termine);
        ecrireSortie(sortie.data(), produits);
      } while (finir ? !termine : (deflation->EntreeRestante() > 0 || produits == sortie.size()));
      if (finir) break;
    }
    SignalerProgression(index, lus);
  }
  entete.CRC32 = crc;
  entete.CompressedSize = static_cast<uint32_t>(ecrits);
  entete.UncompressedSize = static_cast<uint32_t>(lus);
  FEndFileData = debutDonnees + ecrits;
  // The sizes and CRC go back into the local header.
  std::string champs;
  AjouterZip32(champs, entete.CRC32);
  AjouterZip32(champs, entete.CompressedSize);
  AjouterZip32(champs, entete.UncompressedSize);
  // The CRC sits 14 bytes into the local header: 4 for the signature, 2 each for version, flags
  // and method, and 4 for the date. The two sizes follow it at 18 and 22.
  FStream->SetPosition(static_cast<int64_t>(entete.LocalHeaderOffset) + 14);
  EcrireExactement(champs.data(), static_cast<int64_t>(champs.size()));
  FFiles.back() = entete;
  retrait.Garder = true;
  // Calls the hook directly, because AjouterEntreeRepertoire would add the entry a second time.
  EntreeRepertoireAjoutee(index, true);
}

// Writes the entry's content to ADestination as it is decoded. The final size and CRC check comes
// after the last byte, so when this raises the destination may already hold part or all of the
// data.
void TZipFile::Read(int AIndex, TStream& ADestination) {
  VerifierLecture();
  const TZipHeader entete = EnTete(AIndex);
  const String nom = FileName(AIndex);
  if ((entete.Flag & kZipDrapeauChiffre) != 0) throw EZipException(Format(Zip_RS_EntreeChiffree, nom));
  if (entete.CompressionMethod != zcStored && entete.CompressionMethod != zcDeflate)
    throw EZipException(Format(Zip_RS_MethodeInconnue, static_cast<int>(entete.CompressionMethod)));
  // Stored data is copied as it is, so both sizes must agree.
  if (entete.CompressionMethod == zcStored && entete.CompressedSize != entete.UncompressedSize)
    throw EZipException(Format(Zip_RS_EntreeEndommagee, nom));
  const int64_t debutDonnees = DebutDonnees(AIndex);
  // The declared size is what the entry may deliver: counted before a byte
  // comes out.
  ReserverSortie(entete.UncompressedSize, nom);
  FStream->SetPosition(debutDonnees);

  // Buffers no larger than the sizes the entry announces.
  std::vector<uint8_t> entree(static_cast<size_t>(std::clamp<int64_t>(entete.CompressedSize, 1, kZipTailleTampon)));
  std::vector<uint8_t> sortie(entete.CompressionMethod == zcDeflate
                                  ? static_cast<size_t>(std::clamp<int64_t>(entete.UncompressedSize, 1, kZipTailleTampon))
                                  : 0);
  std::unique_ptr<platform::TInflationBrute> inflation;
  // Given the declared size as its limit, so a stream that produces more is stopped with
  // LimiteDepassee instead of running past what ReserverSortie allowed.
  if (entete.CompressionMethod == zcDeflate) inflation = std::make_unique<platform::TInflationBrute>(entete.UncompressedSize);
  int64_t resteCompresse = entete.CompressedSize;
  int64_t produits = 0;
  uint32_t crc = 0;
  bool termine = false;
  auto livrer = [&](const uint8_t* AOctets, size_t ATaille) {
    if (ATaille == 0) return;
    crc = TMethodesMathematique::Crc32(AOctets, ATaille, crc);
    produits += static_cast<int64_t>(ATaille);
    if (ADestination.Write(AOctets, static_cast<int64_t>(ATaille)) != static_cast<int64_t>(ATaille))
      LeverZip(Zip_RS_ErreurEcriture);
    SignalerProgression(AIndex, produits);
  };
  SignalerProgression(AIndex, 0);
  while (!termine) {
    size_t disponibles = 0;
    if (resteCompresse > 0) {
      disponibles = static_cast<size_t>(std::min<int64_t>(resteCompresse, static_cast<int64_t>(entree.size())));
      LireExactement(entree.data(), static_cast<int64_t>(disponibles));
      resteCompresse -= static_cast<int64_t>(disponibles);
    }
    // A stored entry ends when its compressed bytes are spent. An empty one passes here once,
    // delivers nothing and stops.
    if (!inflation) {
      livrer(entree.data(), disponibles);
      termine = resteCompresse == 0;
      continue;
    }
    inflation->Fournir(entree.data(), disponibles);
    for (;;) {
      size_t n = 0;
      const platform::TEtatInflation etat = inflation->Produire(sortie.data(), sortie.size(), n);
      livrer(sortie.data(), n);
      if (etat == platform::TEtatInflation::Fin) {
        termine = true;
        break;
      }
      if (etat == platform::TEtatInflation::LimiteDepassee)
        throw EZipException(Format(Zip_RS_TailleDeclareeDepassee, nom));
      if (etat != platform::TEtatInflation::Encore) throw EZipException(Format(Zip_RS_EntreeEndommagee, nom));
      // Nothing produced and nothing left to consume means the inflater needs the next block of
      // compressed bytes.
      if (n == 0 && inflation->EntreeRestante() == 0) break;
    }
    // A stream that has not ended when its compressed bytes are spent.
    if (!termine && resteCompresse == 0) throw EZipException(Format(Zip_RS_EntreeEndommagee, nom));
  }
  // Catches a stream that ended early but properly, and content that does not match the
  // directory's CRC.
  if (produits != static_cast<int64_t>(entete.UncompressedSize) || crc != entete.CRC32)
    throw EZipException(Format(Zip_RS_EntreeEndommagee, nom));
}

// Compares the declared size with the in-memory limit before any buffer is allocated. Read holds
// the entry to that size, so the memory stream cannot grow beyond it.
std::vector<uint8_t> TZipFile::Read(int AIndex) {
  VerifierLecture();
  const uint32_t taille = EnTete(AIndex).UncompressedSize;
  if (taille > Limites.LectureEnMemoireMax)
    throw EZipException(Format(Zip_RS_EntreeTropGrandePourMemoire, taille, Limites.LectureEnMemoireMax, FileName(AIndex)));
  TMemoryStream flux;
  Read(AIndex, flux);
  return flux.ExtraireBytes();
}

void TZipFile::ExtraireVersFichier(int AIndex, const String& ACheminFichier) {
  VerifierLecture();
  TFluxRemplacementFichier fichier(ACheminFichier);
  Read(AIndex, fichier);
  // Reached only if Read accepted the size and the CRC; a bad entry raises before this.
  fichier.Valider();
}

// Checks the full stored name even when only its last part is kept. Without subfolders "a/b/c.txt"
// becomes "c.txt", while a folder entry keeps its final "/" so that ExtraireEntrees can recognise
// and skip it.
String TZipFile::CheminExtraction(int AIndex, const String& APath, bool ACreateSubdirs) {
  String relatif = CheminRelatifSur(FileName(AIndex));
  if (!ACreateSubdirs && !relatif.empty() && relatif.back() != u'/') relatif = TPath::NomDe(relatif);
  return TPath::Make(APath, relatif);
}

void TZipFile::Extract(int AIndex, const String& APath, bool ACreateSubdirs) {
  ExtraireEntrees({AIndex}, APath, ACreateSubdirs);
}

// Works out every target path first, so a refused name or a bad position raises before anything is
// created on disk.
void TZipFile::ExtraireEntrees(const std::vector<int>& AIndices, const String& APath, bool ACreateSubdirs) {
  VerifierLecture();
  std::vector<TCibleExtraction> cibles;
  cibles.reserve(AIndices.size());
  for (const int index : AIndices) {
    String chemin = CheminExtraction(index, APath, ACreateSubdirs);
    // Without the stored folders, a folder entry gives nothing.
    if (chemin.empty() || chemin.back() == u'/') {
      if (!ACreateSubdirs) continue;
      // Keeps a path that names the current folder, and its final "/" tells ExtraireVers that it
      // is a folder.
      if (chemin.empty()) chemin = u"./";
    }
    cibles.push_back({index, std::move(chemin)});
  }
  ExtraireVers(APath, cibles);
}

void TZipFile::ExtraireVers(const String& APath, const std::vector<TCibleExtraction>& ACibles) {
  VerifierLecture();
  // Checks all positions up front, so a bad one raises before any folder is made.
  for (const TCibleExtraction& cible : ACibles) (void)EnTete(cible.Index);
  const auto estDossier = [](const String& AChemin) { return AChemin.empty() || AChemin.back() == u'/'; };
  const bool avecFichiers = std::any_of(ACibles.begin(), ACibles.end(),
                                        [&](const TCibleExtraction& ACible) { return !estDossier(ACible.Chemin); });
  TDossiersCreesZip dossiers;
  if (!avecFichiers) {
    for (const TCibleExtraction& cible : ACibles) dossiers.Creer(cible.Chemin);
    dossiers.Garder();
    return;
  }
  // Every file is read into the staging folder first: a refusal leaves
  // nothing in the destination.
  const String destination = APath.empty() ? String(u".") : APath;
  dossiers.Creer(destination);
  // Declared after dossiers and so destroyed before it: the staging folder is gone by the time
  // dossiers tries to remove the folders around it, which must be empty.
  const TEtapeExtractionZip etape(TFile::GetNomFichierTemporaire(destination, u".extraction", u""));
  dossiers.Creer(etape.Dossier());
  // Staged files are named after their place in ACibles, "0", "1" and so on, so two targets with
  // the same path do not overwrite each other here.
  const auto cheminEtape = [&](size_t APlace) { return TPath::Make(etape.Dossier(), Format(u"%d", APlace)); };
  for (size_t i = 0; i < ACibles.size(); ++i)
    if (!estDossier(ACibles[i].Chemin)) ExtraireVersFichier(ACibles[i].Index, cheminEtape(i));
  // Every entry was read and checked: each file goes to its place, in the
  // archive's order (a later entry of the same name wins).
  for (size_t i = 0; i < ACibles.size(); ++i) {
    const String& chemin = ACibles[i].Chemin;
    if (estDossier(chemin)) {
      dossiers.Creer(chemin);
      continue;
    }
    const String dossier = TPath::DossierDe(chemin);
    if (!dossier.empty()) dossiers.Creer(dossier);
    const std::string source = StringVersUtf8(cheminEtape(i));
    const std::string cible = StringVersUtf8(chemin);
    AppelerPlateforme([&] { platform::RenommerFichier(source, cible); });
  }
  // Reached only when every move succeeded; any earlier exception lets dossiers remove the empty
  // folders it made.
  dossiers.Garder();
}

}  // namespace ql
