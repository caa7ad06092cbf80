// The bytes of the transactional single-file store: the main file of
// 4096-byte blocks with its header of block entries, and the recovery file
// that carries a committed revision until it is applied to the main file.
//
// A commit is durable once its complete recovery file is on disk; applying it
// writes every block it carries at a fixed position, so applying it again
// after a crash gives the same main file. A recovery file is checked whole,
// and against the main file, before anything is written or allocated; one
// that does not hold is set aside under a name the purge never takes and
// journalled, and the main file opens as it stands.
//
// What reaches the disk, and in which order:
// - a commit renames the waiting recovery file, if any, to its ".cnp"
//   archive (which keeps it until the new one is whole), gives the recovery
//   file's name to an archive the disk no longer needs (the older ".cnp",
//   carried by the waiting commit, or the last applied one, held by the main
//   file), writes the new content over it in one call and flushes its data:
//   the commit is done then. The renamings are not flushed: should a power
//   loss undo them, the opening finds the newest content by the revision it
//   carries, whatever its name. Only a new file (nothing to recycle) has its
//   name flushed with the folder, being its only link;
// - applying a commit flushes the main file's data before the recovery file
//   is renamed to its archive: that renaming may be lost in a power loss,
//   never the commit (a recovery file applied again changes nothing). The
//   older archives go then, so that the folder holds the main file, the
//   recovery file, one ".cnp" and one applied archive at most; the opening
//   deletes those a crash left behind.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"

namespace ql {

class TEventLogger;

namespace platform {
class TFichier;
enum class TCreationFichier : uint8_t;
}

QL_RESOURCESTRING(FichierMonoFichier_RS_SignatureIncorrecte, u"Signature incorrecte.")
QL_RESOURCESTRING(FichierMonoFichier_RS_VersionNonGeree, u"Version non gérée.")
QL_RESOURCESTRING(FichierMonoFichier_RS_FichierAltere, u"Le fichier est altéré.")
QL_RESOURCESTRING(FichierMonoFichier_RS_FichierRecupAltere, u"Le fichier de récupération est altéré.")
QL_RESOURCESTRING(FichierMonoFichier_RS_DepassementCapacite, u"Dépassement de la capacité du fichier.")
QL_RESOURCESTRING(FichierMonoFichier_RS_OperationInterditeMode,
                  u"Opération interdite dans ce mode, les modifications validées sont persistées à part.")
// Why a recovery file is refused, besides the encoder's "Erreur d'encodage."
// and the signature and version.
QL_RESOURCESTRING(FichierMonoFichier_RS_EmpreinteBlocRecup, u"Un de ses blocs ne correspond pas à son empreinte.")
QL_RESOURCESTRING(FichierMonoFichier_RS_RecupIncoherent, u"Ses groupes de blocs ne concordent pas entre eux.")
QL_RESOURCESTRING(FichierMonoFichier_RS_RecupDiscordant, u"Il ne concorde pas avec le fichier principal.")
QL_RESOURCESTRING(FichierMonoFichier_RS_RecupAnterieur,
                  u"Sa révision (%d) précède celle du fichier principal (%d).")
// The journal's entry for a recovery file set aside: "Le fichier de
// récupération est altéré.", the reason, the name it was given, the main file.
QL_RESOURCESTRING(FichierMonoFichier_RS_RecupMisDeCote,
                  u"%s %s Il est mis de côté sous le nom \"%s\" ; le fichier \"%s\" s'ouvre sans lui.")

// The main file's signature, also that of the shared record of its sharing information.
inline constexpr TGUID kSignatureFichierMft = QL_GUID("{62DE2617-0926-484E-875E-E7891994A17D}");
inline constexpr int32_t kTailleBlocMft = 4096;
inline constexpr int32_t kBlocsParSectionMft = 128;
inline constexpr int32_t kTailleEnteteFixeMft = 24;
inline constexpr int32_t kTailleInfoBlocMft = 20;
inline constexpr int32_t kTailleEnteteRecupMft = 28;
inline constexpr int64_t kTailleMaxFichierMft = 219902324736;  // 53687091 blocks
// Where entry 0's checksum lies in block 0, left out of block 0's checksum.
inline constexpr int32_t kPositionEmpreinteBloc0Mft = 40;

using TypeBlocMft = std::array<uint8_t, kTailleBlocMft>;

struct TypeInfoBlocMft {
  int32_t Ident = 0;             // 0 for header blocks
  int32_t PosBlocSuivant = 0;    // 0 for the last block of a chain
  int32_t PosBlocPrecedent = 0;  // 0 for the first
  int32_t Revision = 0;
  uint32_t Empreinte = 0;
  bool operator==(const TypeInfoBlocMft&) const = default;
};

QL_ENUMERATION(TypeGenreGroupeBlocsMft, ggbAjout, ggbEntete, ggbGenant)

// Blocks of one content (or of the header) with their checksums and their
// positions in the main file.
struct TypeGroupeBlocsMft {
  int32_t Ident = 0;
  int32_t Revision = 0;
  TypeGenreGroupeBlocsMft Genre = ggbAjout;
  std::vector<TypeBlocMft> Blocs;  // chain order; none: the content is deleted
  std::vector<uint32_t> Empreintes;
  std::vector<int32_t> Positions;
  bool operator==(const TypeGroupeBlocsMft&) const = default;
};

struct TypeFichierRecupMft {
  int32_t Revision = 0;  // of the main file once applied
  int32_t NbBlocs = 0;   // of the main file once applied
  std::vector<TypeGroupeBlocsMft> Groupes;
};

// zlib's CRC-32 started at 0xFFFFFFFF over the block; for position 0 over a
// copy whose bytes 40 to 43 are zero.
uint32_t CalculerEmpreinte(const TypeBlocMft& ABloc, int32_t APosition);
// ceil((24 + 20 × ANbBlocs) / 4096).
int32_t NbBlocsEnteteMft(int32_t ANbBlocs);
// The header group of a commit: the header stream of a main file whose
// entries are AInfoBlocs (one per position), laid over its header blocks,
// and of those blocks the ones AEntetesChangees marks (one flag per header
// block at least), in increasing position. Only their checksums are computed,
// from the last block to the first, and stored in their entries (AInfoBlocs
// updated): a header block that is not rewritten keeps the checksum its
// entry holds, that of its bytes on disk.
TypeGroupeBlocsMft ConstruireGroupeEnteteMft(std::vector<TypeInfoBlocMft>& AInfoBlocs,
                                             const std::vector<bool>& AEntetesChangees, int32_t ARevision);
// Every header block of a main file whose entries are AInfoBlocs, each
// header entry's checksum filled in (AInfoBlocs updated).
std::vector<TypeBlocMft> ConstruireEnteteMft(std::vector<TypeInfoBlocMft>& AInfoBlocs);
// The stored form of a content: its size in 7-bit groups, then its bytes, in
// zero-padded blocks.
std::vector<TypeBlocMft> DecouperContenuMft(std::span<const uint8_t> AContenu);
// The same for a content of AOctets bytes that AEcrire writes, whole, into
// the blocks at the address it is given.
std::vector<TypeBlocMft> DecouperContenuMft(int64_t AOctets, const std::function<void(uint8_t*)>& AEcrire);
// The content stored in a chain's blocks, in chain order; none: empty.
std::vector<uint8_t> AssemblerContenuMft(const std::vector<TypeBlocMft>& ABlocs);
// Blocks [APremier, APremier + ANombre) of a content's chain, copied to ABlocs.
using TLectureBlocsMft = std::function<void(size_t APremier, size_t ANombre, TypeBlocMft* ABlocs)>;
// The bytes of the content stored in a chain of ANbBlocs blocks from ADebut
// on, AOctets of them at most (fewer at its end, none past it), with its
// whole size in ATaille: only the blocks holding them are read, through
// ALire, beside the first (it holds the size).
std::vector<uint8_t> ExtrairePartieContenuMft(size_t ANbBlocs, const TLectureBlocsMft& ALire, int64_t ADebut,
                                              int64_t AOctets, int64_t& ATaille);

std::vector<uint8_t> EncoderFichierRecupMft(const TypeFichierRecupMft& AFichier);
// Reads a recovery file, checking it whole against its own bytes: every
// count against the bytes left before anything is allocated, every block
// against its checksum, and the groups against each other as a commit
// writes them: the header group first (identifier 0, the file's revision,
// position 0 among its increasing positions, all within the header of the
// file's block count), its block 0 a header block of that block count and
// revision; then contents of identifiers from 1 up in increasing order,
// none in the header, with revisions not above the file's; no position
// written twice. Raises "Signature incorrecte.", "Version non gérée.",
// "Erreur d'encodage." for a file cut short, bytes left over or a count
// larger than what remains, FichierMonoFichier_RS_EmpreinteBlocRecup for a
// block whose checksum differs and FichierMonoFichier_RS_RecupIncoherent
// for groups that do not hold together.
TypeFichierRecupMft DecoderFichierRecupMft(std::span<const uint8_t> AOctets);

// "<recovery>_<revision>", and ".cnp" added for a superseded one.
std::string NomArchiveRecupMft(const std::string& ANomRecup, int32_t ARevision, bool ACnp);

// The main file and its recovery file ("<main>.rec"), as the persistence
// thread of the store holds them. Not locked: its owner holds one lock over
// all of it (TMonoFichierTransactionnel's FSectionCritique).
class TFichierMonoFichier {
 public:
  explicit TFichierMonoFichier(std::string ANomFichier);
  ~TFichierMonoFichier();
  TFichierMonoFichier(const TFichierMonoFichier&) = delete;
  TFichierMonoFichier& operator=(const TFichierMonoFichier&) = delete;

  // Opens the main file, creating a one-block file when it is empty. A
  // recovery file found there is applied first, so that a crash in the middle
  // of applying one never leaves a store that refuses to open; then the header
  // is loaded and checked. The recovery file is applied only once checked
  // whole and against the main file (LireFichierRecup): one that does not
  // hold is set aside, the main file untouched.
  void OuvrirEtChargerFichier();
  // A client's opening of the file another process owns: read-only, through
  // the path that process published; the header is loaded by ChargerEntete.
  void OuvrirLectureSeule(const std::string& AChemin);
  void Fermer();
  bool EstOuvert() const { return FFichier != nullptr; }
  // Loads and checks the header of a main file of ANbBlocs blocks.
  void ChargerEntete(int32_t ANbBlocs);
  // Drops the loaded header: no entry, revision 0.
  void OublierEntete();

  const std::string& NomFichier() const { return FNomFichier; }
  const std::string& NomFichierRecup() const { return FNomFichierRecup; }
  int32_t Revision() const { return FRevision; }
  int32_t GetNbBlocs() const;
  const std::vector<TypeInfoBlocMft>& InfoBlocs() const { return FInfoBlocs; }
  // Identifier -> position of its chain's first block, in the main file.
  const std::unordered_map<int32_t, int32_t>& IndexParIdent() const { return FIndexParIdent; }
  // The waiting commit's revision (the main file's when none waits) and groups.
  int32_t RevisionEnAttente() const { return FRevisionEnAttente; }
  const std::vector<TypeGroupeBlocsMft>& GroupesBlocsEnAttente() const { return FGroupesBlocsEnAttente; }
  // The content stored for AIdent; empty when it has none.
  std::vector<uint8_t> LireContenu(int32_t AIdent);
  // Part of it, as ExtrairePartieContenuMft cuts it: only its blocks that
  // hold that part are read.
  std::vector<uint8_t> LirePartieContenu(int32_t AIdent, int64_t ADebut, int64_t AOctets, int64_t& ATaille);
  void LireBloc(int32_t APosition, TypeBlocMft& ABloc);
  // Run when reading or writing a block of the open main file fails, before
  // the failure propagates.
  void SetSurErreurAcces(std::function<void()> ASurErreurAcces) { FSurErreurAcces = std::move(ASurErreurAcces); }

  // false: nothing is flushed to the disk (TOptionsMonoFichierMft's
  // SynchroniserDisque, for benchmarks).
  void SetSynchronisation(bool ASynchroniser) { FSynchroniser = ASynchroniser; }

  // Writes the recovery file of a commit (the waiting one kept as its ".cnp"
  // archive first), which then waits to be applied. A failure deletes the
  // new file, gives the waiting one its name back and propagates.
  void EcrireFichierRecup(int32_t ARevision, int32_t ANbBlocs, std::vector<TypeGroupeBlocsMft> AGroupes);
  // Reads the recovery file and checks it against the open main file before
  // anything is written or allocated beyond the two files' lengths: its
  // revision not below the main file's, and the header it leads to, made of
  // its header blocks and the main file's others, one that loads with every
  // block it writes described as written. True: it waits to be applied.
  // False: it was set aside under a name of its own beside the main file
  // (NomRecupMisDeCote) and the event written to the journal. Failures to
  // read either file propagate.
  bool LireFichierRecup(const std::string& ANom);
  // Where a refused recovery file is reported; nil: a journal named after
  // the running program.
  void SetJournalEvenements(std::shared_ptr<TEventLogger> AJournal) { FJournalEvenements = std::move(AJournal); }
  bool GroupesEnAttente() const { return !FGroupesBlocsEnAttente.empty(); }
  // Applies the waiting commit to the main file, then archives the recovery
  // file under the new revision and deletes the archives it supersedes.
  void EcrireGroupesEnAttente();
  std::string RenommerFichierRecup(int32_t ARevision, bool ACnp);
  // Opens the main file again after it was closed: false when it cannot be
  // opened. A size that is neither the waiting commit's nor the loaded one's
  // raises "Le fichier est altéré." and leaves the file closed. The waiting
  // commit is applied next (EcrireGroupesEnAttente).
  bool RouvrirFichier();

  // The number of blocks whose checksum differs from their entry's.
  int32_t VerifierEmpreintes();
  // Deletes the archives of the recovery file older than AAgeMax minutes.
  void PurgerFichiersRecup(int32_t AAgeMax);
  // A byte-for-byte copy of the main file, replacing any file of that name;
  // with AAvecCommitEnAttente, of the main file as the waiting commit leaves it.
  void Sauvegarder(const std::string& ANomFichierSauvegarde, bool AAvecCommitEnAttente = false);

 private:
  // A file of the recovery file's written here, kept open for the next
  // write: renamings leave its descriptor as it is. Fichier nil: opened when
  // needed, by its name.
  struct TypeFichierRecupOuvert {
    std::string Nom;
    std::unique_ptr<platform::TFichier> Fichier;
    bool Vide() const { return Nom.empty(); }
  };
  // Opens the main file for this process alone; answers its size.
  int64_t OuvrirFichierPrincipal(platform::TCreationFichier ACreation);
  // Why the recovery file AFichier cannot be applied to the open main file;
  // nothing when it can.
  std::optional<String> MotifRefusRecup(const TypeFichierRecupMft& AFichier);
  void MettreRecupDeCote(const std::string& ANom, StringView AMotif);
  // The revision block 0 of the open main file gives when it holds on its own.
  std::optional<int32_t> RevisionBloc0();
  // The recovery file and its archives, with the revision each one's
  // header gives (0 when it cannot tell).
  struct TypeCandidatRecup {
    std::string Nom;
    int32_t Revision = 0;
    bool Courant = false;  // the recovery file itself
  };
  std::vector<TypeCandidatRecup> CandidatsRecup();
  // Finds the last commit written and reads it (LireFichierRecup): true when
  // it waits to be applied. A crash or a power loss may have left it under
  // an archive name (a commit cut short after archiving the waiting one, or
  // renamings lost while the contents were on disk): the newest of the
  // recovery file and of the archives newer than the main file takes the
  // recovery file's name; refused, it is set aside and the next one tried.
  bool ChoisirFichierRecup();
  // Deletes the archives whose revision the main file of revision ARevision
  // holds, but that of its own revision (kept, to be recycled).
  void SupprimerArchivesDepassees(int32_t ARevision);
  // The recovery file to write a commit in: a new one, or the existing one
  // (ACree set to false) when it is there already.
  std::unique_ptr<platform::TFichier> CreerFichierRecup(bool& ACree);
  // Best effort: an archive that stays is the purge's.
  void SupprimerArchive(TypeFichierRecupOuvert& AArchive);
  void SynchroniserDossier();
  void CreerFichier();
  void EcrireBloc(int32_t APosition, const TypeBlocMft& ABloc);
  // The positions of AIdent's chain, in order; none when it has no content.
  std::vector<int32_t> PositionsChaine(int32_t AIdent) const;
  // Blocks [APremier, APremier + ANombre) of the chain at APositions into
  // ABlocs, each run of consecutive positions in one read.
  void LireBlocsChaine(const std::vector<int32_t>& APositions, size_t APremier, size_t ANombre, TypeBlocMft* ABlocs);
  // Runs an access to the open file, telling FSurErreurAcces of a failure.
  template <typename TAcces>
  void AccederFichier(TAcces AAcces);

  std::string FNomFichier;
  std::string FNomFichierRecup;
  std::unique_ptr<platform::TFichier> FFichier;
  // The main file as last loaded.
  std::vector<TypeInfoBlocMft> FInfoBlocs;
  int32_t FRevision = 0;
  // Identifier -> position of its chain's first block. A map rather than an
  // array indexed by identifier: identifiers read from the file are not
  // bounded by its size, the number of chains is.
  std::unordered_map<int32_t, int32_t> FIndexParIdent;
  // The waiting commit (the main file's revision when none waits).
  int32_t FRevisionEnAttente = 0;
  int32_t FNbBlocsEnAttente = 0;
  std::vector<TypeGroupeBlocsMft> FGroupesBlocsEnAttente;
  std::function<void()> FSurErreurAcces;
  std::shared_ptr<TEventLogger> FJournalEvenements;
  bool FSynchroniser = true;
  // The folder of both files, kept open for its flushes.
  std::unique_ptr<platform::TFichier> FDossier;
  // The recovery file's descriptor, once written or recycled here.
  std::unique_ptr<platform::TFichier> FFichierRecup;
  // The ".cnp" archive of the waiting commit's predecessor, and the archive
  // of the last commit applied: the next commit recycles one of them, the
  // next ones delete them.
  TypeFichierRecupOuvert FArchiveCnp;
  TypeFichierRecupOuvert FArchiveAppliquee;
};

// The first free name a refused recovery file of the main file ANomFichier
// is set aside under: "<main>.altere.rec", then "<main>.altere_2.rec"... Not
// an archive name of the recovery file: the purge of archives leaves it.
std::string NomRecupMisDeCote(const std::string& ANomFichier);

}  // namespace ql
