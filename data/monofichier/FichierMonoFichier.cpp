#include "data/monofichier/FichierMonoFichier.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>
#include <string_view>
#include <unordered_map>

#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/base/GUID.h"
#include "framework/serialisation/EncodeurDecodeurSfv.h"
#include "framework/traces/EventLogger.h"
#include "framework/valeurs/Mathematique.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

constexpr TGUID kSignatureRecupMft = QL_GUID("{36F75D73-7054-4FF4-9BCB-6508A214E961}");
constexpr int32_t kVersionMft = 1;
constexpr int32_t kNbBlocsMaxMft = static_cast<int32_t>(kTailleMaxFichierMft / kTailleBlocMft);
// One group's fixed part: Ident, Revision, Genre, NbBlocs.
constexpr int64_t kTailleFixeGroupeMft = 13;
constexpr int64_t kTailleBlocGroupeMft = kTailleBlocMft + 8;  // block, checksum, position

Exception ExceptionMft(const TResourceString& ARessource) { return Exception(ChargerChaineRessource(ARessource)); }

void EcrireEntier32Mft(uint8_t* ADestination, uint32_t AValeur) {
  for (int i = 0; i < 4; ++i) ADestination[i] = static_cast<uint8_t>(AValeur >> (8 * i));
}

uint32_t LireEntier32Mft(const uint8_t* ASource) {
  uint32_t valeur = 0;
  for (int i = 0; i < 4; ++i) valeur |= static_cast<uint32_t>(ASource[i]) << (8 * i);
  return valeur;
}

// The header stream's bytes of entry p, laid over the header blocks.
void EcrireInfoBlocMft(std::vector<uint8_t>& AFlux, size_t APosition, const TypeInfoBlocMft& AInfo) {
  uint8_t* p = AFlux.data() + kTailleEnteteFixeMft + kTailleInfoBlocMft * APosition;
  EcrireEntier32Mft(p, static_cast<uint32_t>(AInfo.Ident));
  EcrireEntier32Mft(p + 4, static_cast<uint32_t>(AInfo.PosBlocSuivant));
  EcrireEntier32Mft(p + 8, static_cast<uint32_t>(AInfo.PosBlocPrecedent));
  EcrireEntier32Mft(p + 12, static_cast<uint32_t>(AInfo.Revision));
  EcrireEntier32Mft(p + 16, AInfo.Empreinte);
}

TypeInfoBlocMft LireInfoBlocMft(const std::vector<uint8_t>& AFlux, size_t APosition) {
  const uint8_t* p = AFlux.data() + kTailleEnteteFixeMft + kTailleInfoBlocMft * APosition;
  return TypeInfoBlocMft{static_cast<int32_t>(LireEntier32Mft(p)), static_cast<int32_t>(LireEntier32Mft(p + 4)),
                         static_cast<int32_t>(LireEntier32Mft(p + 8)), static_cast<int32_t>(LireEntier32Mft(p + 12)),
                         LireEntier32Mft(p + 16)};
}

TypeBlocMft BlocDuFluxMft(const std::vector<uint8_t>& AFlux, int32_t ANoBloc) {
  TypeBlocMft bloc;
  std::memcpy(bloc.data(), AFlux.data() + static_cast<size_t>(ANoBloc) * kTailleBlocMft, kTailleBlocMft);
  return bloc;
}

std::vector<uint8_t> LireFichierEntierMft(const std::string& ANom) {
  platform::TFichier fichier(ANom, platform::TAccesFichier::Lecture, platform::TCreationFichier::OuvrirExistant,
                             platform::TPartageFichier::Aucun);
  std::vector<uint8_t> octets(static_cast<size_t>(fichier.Taille()));
  octets.resize(static_cast<size_t>(fichier.Lire(octets.data(), static_cast<int64_t>(octets.size()))));
  return octets;
}

// The folder of a path ("." for a bare name) and the name alone.
std::string DossierFichierMft(const std::string& AChemin) {
  const size_t separateur = AChemin.rfind('/');
  return separateur == std::string::npos ? "." : separateur == 0 ? "/" : AChemin.substr(0, separateur);
}

std::string NomSeulMft(const std::string& AChemin) {
  const size_t separateur = AChemin.rfind('/');
  return separateur == std::string::npos ? AChemin : AChemin.substr(separateur + 1);
}

// An archive of the recovery file named ANomRecup (its name alone), as
// NomArchiveRecupMft writes it: its revision and whether it is a ".cnp".
struct TypeArchiveRecupMft {
  int32_t Revision = 0;
  bool Cnp = false;
};

std::optional<TypeArchiveRecupMft> ArchiveRecupMft(const std::string& ANom, const std::string& ANomRecup) {
  constexpr size_t kChiffresMax = 9;  // below 2^31
  if (ANom.size() <= ANomRecup.size() + 1 || !ANom.starts_with(ANomRecup) || ANom[ANomRecup.size()] != '_')
    return std::nullopt;
  std::string_view reste(ANom);
  reste.remove_prefix(ANomRecup.size() + 1);
  TypeArchiveRecupMft archive;
  archive.Cnp = reste.ends_with(".cnp");
  if (archive.Cnp) reste.remove_suffix(4);
  // As written: no sign, no leading zero.
  if (reste.empty() || reste.size() > kChiffresMax || (reste[0] == '0' && reste.size() > 1)) return std::nullopt;
  for (const char c : reste) {
    if (c < '0' || c > '9') return std::nullopt;
    archive.Revision = archive.Revision * 10 + (c - '0');
  }
  return archive;
}

bool FichierExisteMft(const std::string& ANom) { return platform::IdentiteFichier(ANom).has_value(); }

// The revision a recovery file's header gives; 0 for a file too short to
// say, or one that cannot be read.
int32_t RevisionFichierRecupMft(const std::string& ANom) {
  try {
    platform::TFichier fichier(ANom, platform::TAccesFichier::Lecture, platform::TCreationFichier::OuvrirExistant,
                               platform::TPartageFichier::Aucun);
    uint8_t entete[kTailleEnteteRecupMft] = {};
    if (fichier.Lire(entete, kTailleEnteteRecupMft) != kTailleEnteteRecupMft) return 0;
    return std::max(0, static_cast<int32_t>(LireEntier32Mft(entete + 20)));
  } catch (const platform::ErreurPlateforme&) {
    return 0;
  }
}

// Now as a file time: 100 ns intervals since 1601-01-01 UTC.
uint64_t FileTimeMaintenantMft() {
  constexpr uint64_t kDecalage1601 = 116444736000000000ULL;
  const auto depuis1970 = std::chrono::system_clock::now().time_since_epoch();
  return kDecalage1601 + static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(depuis1970).count()) * 10;
}

bool EgauxSansCasseMft(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// Block 0 of a header stream: the signature, version 1, ANbBlocs blocks,
// and entry 0 a header entry of revision ARevision whose checksum is
// AEmpreinte.
bool Bloc0EnteteMft(const TypeBlocMft& ABloc, int32_t ANbBlocs, int32_t ARevision, uint32_t AEmpreinte) {
  const uint8_t* p = ABloc.data();
  return std::memcmp(p, kSignatureFichierMft.EnOctets().data(), 16) == 0 &&
         static_cast<int32_t>(LireEntier32Mft(p + 16)) == kVersionMft &&
         static_cast<int32_t>(LireEntier32Mft(p + 20)) == ANbBlocs && LireEntier32Mft(p + kTailleEnteteFixeMft) == 0 &&
         static_cast<int32_t>(LireEntier32Mft(p + kTailleEnteteFixeMft + 12)) == ARevision &&
         LireEntier32Mft(p + kPositionEmpreinteBloc0Mft) == AEmpreinte;
}

// The groups of a recovery file as a commit writes them (see
// DecoderFichierRecupMft); their counts, positions and checksums are already
// checked against the file's bytes and its block count.
bool GroupesRecupCoherentsMft(const TypeFichierRecupMft& AFichier) {
  if (AFichier.Revision < 1 || AFichier.Groupes.empty()) return false;
  const int32_t nbEntete = NbBlocsEnteteMft(AFichier.NbBlocs);
  const TypeGroupeBlocsMft& entete = AFichier.Groupes.front();
  // Block 0 always changes (it holds the revision): it carries the block
  // count, under its checksum, that the file's own count must repeat.
  if (entete.Genre != ggbEntete || entete.Ident != 0 || entete.Revision != AFichier.Revision ||
      entete.Blocs.empty() || entete.Positions.front() != 0 || entete.Positions.back() >= nbEntete ||
      !std::is_sorted(entete.Positions.begin(), entete.Positions.end()) ||
      !Bloc0EnteteMft(entete.Blocs.front(), AFichier.NbBlocs, AFichier.Revision, entete.Empreintes.front()))
    return false;
  size_t nbPositions = entete.Positions.size();
  int32_t identPrecedent = 0;
  for (size_t g = 1; g < AFichier.Groupes.size(); ++g) {
    const TypeGroupeBlocsMft& groupe = AFichier.Groupes[g];
    if (groupe.Genre == ggbEntete || groupe.Ident <= identPrecedent || groupe.Revision < 0 ||
        groupe.Revision > AFichier.Revision || (groupe.Genre == ggbGenant && groupe.Blocs.empty()))
      return false;
    for (int32_t position : groupe.Positions)
      if (position < nbEntete) return false;
    identPrecedent = groupe.Ident;
    nbPositions += groupe.Positions.size();
  }
  // Each position is written once; the list is bounded by the file's bytes.
  std::vector<int32_t> positions;
  positions.reserve(nbPositions);
  for (const auto& groupe : AFichier.Groupes) positions.insert(positions.end(), groupe.Positions.begin(), groupe.Positions.end());
  std::sort(positions.begin(), positions.end());
  return std::adjacent_find(positions.begin(), positions.end()) == positions.end();
}

}  // namespace

uint32_t CalculerEmpreinte(const TypeBlocMft& ABloc, int32_t APosition) {
  if (APosition != 0) return TMethodesMathematique::Crc32(ABloc.data(), ABloc.size(), 0xFFFFFFFF);
  TypeBlocMft copie = ABloc;
  std::memset(copie.data() + kPositionEmpreinteBloc0Mft, 0, 4);
  return TMethodesMathematique::Crc32(copie.data(), copie.size(), 0xFFFFFFFF);
}

int32_t NbBlocsEnteteMft(int32_t ANbBlocs) {
  const int64_t octets = kTailleEnteteFixeMft + int64_t{kTailleInfoBlocMft} * ANbBlocs;
  return static_cast<int32_t>((octets + kTailleBlocMft - 1) / kTailleBlocMft);
}

TypeGroupeBlocsMft ConstruireGroupeEnteteMft(std::vector<TypeInfoBlocMft>& AInfoBlocs,
                                             const std::vector<bool>& AEntetesChangees, int32_t ARevision) {
  const int32_t nbBlocs = static_cast<int32_t>(AInfoBlocs.size());
  const int32_t nbEntete = NbBlocsEnteteMft(nbBlocs);
  std::vector<uint8_t> flux(static_cast<size_t>(nbEntete) * kTailleBlocMft);
  std::memcpy(flux.data(), kSignatureFichierMft.EnOctets().data(), 16);
  EcrireEntier32Mft(flux.data() + 16, kVersionMft);
  EcrireEntier32Mft(flux.data() + 20, static_cast<uint32_t>(nbBlocs));
  for (size_t p = 0; p < AInfoBlocs.size(); ++p) EcrireInfoBlocMft(flux, p, AInfoBlocs[p]);
  // The later header blocks first: their checksums lie in earlier blocks
  // (in block 0 for the first 203), whose own checksums then take them in.
  // Block 0's leaves out only entry 0's checksum.
  TypeGroupeBlocsMft groupe{0, ARevision, ggbEntete, {}, {}, {}};
  for (int32_t j = nbEntete - 1; j >= 0; --j) {
    if (!AEntetesChangees[static_cast<size_t>(j)]) continue;
    AInfoBlocs[static_cast<size_t>(j)].Empreinte = CalculerEmpreinte(BlocDuFluxMft(flux, j), j);
    EcrireInfoBlocMft(flux, static_cast<size_t>(j), AInfoBlocs[static_cast<size_t>(j)]);
  }
  for (int32_t j = 0; j < nbEntete; ++j) {
    if (!AEntetesChangees[static_cast<size_t>(j)]) continue;
    groupe.Blocs.push_back(BlocDuFluxMft(flux, j));
    groupe.Empreintes.push_back(AInfoBlocs[static_cast<size_t>(j)].Empreinte);
    groupe.Positions.push_back(j);
  }
  return groupe;
}

std::vector<TypeBlocMft> ConstruireEnteteMft(std::vector<TypeInfoBlocMft>& AInfoBlocs) {
  const std::vector<bool> toutes(static_cast<size_t>(NbBlocsEnteteMft(static_cast<int32_t>(AInfoBlocs.size()))), true);
  return ConstruireGroupeEnteteMft(AInfoBlocs, toutes, 0).Blocs;
}

// Blocks lie end to end in a vector of them: a content is encoded into
// them and decoded from them where they stand, without a copy of its own.
static_assert(sizeof(TypeBlocMft) == kTailleBlocMft);

std::vector<TypeBlocMft> DecouperContenuMft(int64_t AOctets, const std::function<void(uint8_t*)>& AEcrire) {
  TEncodeurDecodeurSfv encodeur;
  const int64_t taille = encodeur.GetTailleEncodageTaille(AOctets) + AOctets;
  // The end of the last block stays zero.
  std::vector<TypeBlocMft> blocs(static_cast<size_t>((taille + kTailleBlocMft - 1) / kTailleBlocMft));
  uint8_t* ptr = reinterpret_cast<uint8_t*>(blocs.data());
  int64_t reste = static_cast<int64_t>(blocs.size()) * kTailleBlocMft;
  encodeur.EcrireTaille(AOctets, ptr, reste);
  if (AOctets > 0) AEcrire(ptr);
  return blocs;
}

std::vector<TypeBlocMft> DecouperContenuMft(std::span<const uint8_t> AContenu) {
  return DecouperContenuMft(static_cast<int64_t>(AContenu.size()),
                            [AContenu](uint8_t* AOctets) { std::memcpy(AOctets, AContenu.data(), AContenu.size()); });
}

std::vector<uint8_t> AssemblerContenuMft(const std::vector<TypeBlocMft>& ABlocs) {
  if (ABlocs.empty()) return {};
  TEncodeurDecodeurSfv encodeur;
  const uint8_t* ptr = reinterpret_cast<const uint8_t*>(ABlocs.data());
  int64_t reste = static_cast<int64_t>(ABlocs.size()) * kTailleBlocMft;
  return encodeur.LireBytes(ptr, reste);
}

std::vector<uint8_t> ExtrairePartieContenuMft(size_t ANbBlocs, const TLectureBlocsMft& ALire, int64_t ADebut,
                                              int64_t AOctets, int64_t& ATaille) {
  ATaille = 0;
  std::vector<uint8_t> partie;
  if (ANbBlocs == 0) return partie;
  TypeBlocMft premier;
  ALire(0, 1, &premier);
  // The size as AssemblerContenuMft reads and checks it.
  TEncodeurDecodeurSfv encodeur;
  const uint8_t* ptr = premier.data();
  int64_t reste = static_cast<int64_t>(ANbBlocs) * kTailleBlocMft;
  const int64_t taille = encodeur.LireTaille(ptr, reste);
  if (taille > reste) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
  ATaille = taille;
  const int64_t debut = std::clamp<int64_t>(ADebut, 0, taille);
  const int64_t octets = std::clamp<int64_t>(AOctets, 0, taille - debut);
  if (octets == 0) return partie;
  // Where the part lies in the chain's bytes, past the size's encoding.
  const int64_t place = (ptr - premier.data()) + debut;
  const auto blocDebut = static_cast<size_t>(place / kTailleBlocMft);
  const auto blocFin = static_cast<size_t>((place + octets - 1) / kTailleBlocMft);
  // The part's bytes are read where they go, with no buffer of blocks
  // between: its first block's tail copied, the blocks after it read
  // straight into the part, then the last one's end cut off.
  const size_t nbBlocs = blocFin - blocDebut + 1;
  const auto decalage = static_cast<size_t>(place % kTailleBlocMft);
  partie.resize(nbBlocs * kTailleBlocMft - decalage);
  TypeBlocMft tete;
  if (blocDebut == 0)
    tete = premier;
  else
    ALire(blocDebut, 1, &tete);
  std::memcpy(partie.data(), tete.data() + decalage, kTailleBlocMft - decalage);
  if (nbBlocs > 1)
    ALire(blocDebut + 1, nbBlocs - 1, reinterpret_cast<TypeBlocMft*>(partie.data() + (kTailleBlocMft - decalage)));
  partie.resize(static_cast<size_t>(octets));
  return partie;
}

namespace {

// A group's blocks from this many on go as they lie, not copied first.
constexpr size_t kBlocsEmisEnPlaceMft = 16;

int64_t TailleFichierRecupMft(const TEncodeurDecodeurSfv& AEncodeur, const TypeFichierRecupMft& AFichier) {
  int64_t taille =
      kTailleEnteteRecupMft + AEncodeur.GetTailleEncodageTaille(static_cast<int64_t>(AFichier.Groupes.size()));
  for (const auto& groupe : AFichier.Groupes)
    taille += kTailleFixeGroupeMft + kTailleBlocGroupeMft * static_cast<int64_t>(groupe.Blocs.size());
  return taille;
}

// The bytes of a recovery file, in order, handed to AEmettre in pieces: the
// small fields (with the blocks of small groups) encoded into a buffer, the
// blocks of a large group where they lie, end to end in their vector, so
// that writing them needs no copy of them.
template <class F>
void EmettreFichierRecupMft(const TypeFichierRecupMft& AFichier, F&& AEmettre) {
  TEncodeurDecodeurSfv encodeur;
  std::vector<uint8_t> tampon;
  // AOctets more bytes in the buffer, written by AEcrire.
  const auto encoder = [&tampon](int64_t AOctets, auto&& AEcrire) {
    const size_t debut = tampon.size();
    tampon.resize(debut + static_cast<size_t>(AOctets));
    uint8_t* ptr = tampon.data() + debut;
    int64_t reste = AOctets;
    AEcrire(ptr, reste);
  };
  const auto nbGroupes = static_cast<int64_t>(AFichier.Groupes.size());
  encoder(kTailleEnteteRecupMft + encodeur.GetTailleEncodageTaille(nbGroupes), [&](uint8_t*& ptr, int64_t& reste) {
    encodeur.EcrireGuid(kSignatureRecupMft, ptr, reste);
    encodeur.EcrireInteger(kVersionMft, ptr, reste);
    encodeur.EcrireInteger(AFichier.Revision, ptr, reste);
    encodeur.EcrireInteger(AFichier.NbBlocs, ptr, reste);
    encodeur.EcrireTaille(nbGroupes, ptr, reste);
  });
  for (const auto& groupe : AFichier.Groupes) {
    const auto nbBlocs = static_cast<int64_t>(groupe.Blocs.size());
    encoder(kTailleFixeGroupeMft, [&](uint8_t*& ptr, int64_t& reste) {
      encodeur.EcrireInteger(groupe.Ident, ptr, reste);
      encodeur.EcrireInteger(groupe.Revision, ptr, reste);
      encodeur.EcrireByte(static_cast<uint8_t>(groupe.Genre), ptr, reste);
      encodeur.EcrireInteger(static_cast<int32_t>(nbBlocs), ptr, reste);
    });
    const std::span<const uint8_t> blocs(reinterpret_cast<const uint8_t*>(groupe.Blocs.data()),
                                         static_cast<size_t>(nbBlocs) * kTailleBlocMft);
    if (groupe.Blocs.size() >= kBlocsEmisEnPlaceMft) {
      AEmettre(std::span<const uint8_t>(tampon));
      tampon.clear();
      AEmettre(blocs);
    } else {
      tampon.insert(tampon.end(), blocs.begin(), blocs.end());
    }
    encoder(nbBlocs * 8, [&](uint8_t*& ptr, int64_t& reste) {
      for (uint32_t empreinte : groupe.Empreintes) encodeur.EcrireInteger(static_cast<int32_t>(empreinte), ptr, reste);
      for (int32_t position : groupe.Positions) encodeur.EcrireInteger(position, ptr, reste);
    });
  }
  AEmettre(std::span<const uint8_t>(tampon));
}

}  // namespace

std::vector<uint8_t> EncoderFichierRecupMft(const TypeFichierRecupMft& AFichier) {
  std::vector<uint8_t> octets;
  octets.reserve(static_cast<size_t>(TailleFichierRecupMft(TEncodeurDecodeurSfv(), AFichier)));
  EmettreFichierRecupMft(AFichier,
                         [&octets](std::span<const uint8_t> APiece) { octets.insert(octets.end(), APiece.begin(), APiece.end()); });
  return octets;
}

TypeFichierRecupMft DecoderFichierRecupMft(std::span<const uint8_t> AOctets) {
  TEncodeurDecodeurSfv encodeur;
  const uint8_t* ptr = AOctets.data();
  int64_t reste = static_cast<int64_t>(AOctets.size());
  if (encodeur.LireGuid(ptr, reste) != kSignatureRecupMft) throw ExceptionMft(FichierMonoFichier_RS_SignatureIncorrecte);
  if (encodeur.LireInteger(ptr, reste) != kVersionMft) throw ExceptionMft(FichierMonoFichier_RS_VersionNonGeree);
  TypeFichierRecupMft fichier;
  fichier.Revision = encodeur.LireInteger(ptr, reste);
  fichier.NbBlocs = encodeur.LireInteger(ptr, reste);
  if (fichier.NbBlocs < 1 || fichier.NbBlocs > kNbBlocsMaxMft) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
  // Every count is checked against the bytes left before anything is reserved.
  const int64_t nbGroupes = encodeur.LireTaille(ptr, reste);
  if (nbGroupes > reste / kTailleFixeGroupeMft) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
  fichier.Groupes.reserve(static_cast<size_t>(nbGroupes));
  for (int64_t g = 0; g < nbGroupes; ++g) {
    TypeGroupeBlocsMft groupe;
    groupe.Ident = encodeur.LireInteger(ptr, reste);
    groupe.Revision = encodeur.LireInteger(ptr, reste);
    const uint8_t genre = encodeur.LireByte(ptr, reste);
    if (genre > ggbGenant) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
    groupe.Genre = static_cast<TypeGenreGroupeBlocsMft>(genre);
    const int32_t nbBlocs = encodeur.LireInteger(ptr, reste);
    if (nbBlocs < 0 || nbBlocs > reste / kTailleBlocGroupeMft) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
    groupe.Blocs.resize(static_cast<size_t>(nbBlocs));
    for (auto& bloc : groupe.Blocs) encodeur.LireValeurNonTypee(bloc.data(), kTailleBlocMft, ptr, reste);
    for (int32_t i = 0; i < nbBlocs; ++i) groupe.Empreintes.push_back(static_cast<uint32_t>(encodeur.LireInteger(ptr, reste)));
    for (int32_t i = 0; i < nbBlocs; ++i) {
      const int32_t position = encodeur.LireInteger(ptr, reste);
      if (position < 0 || position >= fichier.NbBlocs) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
      groupe.Positions.push_back(position);
    }
    for (size_t i = 0; i < groupe.Blocs.size(); ++i)
      if (CalculerEmpreinte(groupe.Blocs[i], groupe.Positions[i]) != groupe.Empreintes[i])
        throw ExceptionMft(FichierMonoFichier_RS_EmpreinteBlocRecup);
    fichier.Groupes.push_back(std::move(groupe));
  }
  if (reste != 0) throw TEncodeurDecodeurSfv::CreerExceptionErreurEncodage();
  if (!GroupesRecupCoherentsMft(fichier)) throw ExceptionMft(FichierMonoFichier_RS_RecupIncoherent);
  return fichier;
}

std::string NomArchiveRecupMft(const std::string& ANomRecup, int32_t ARevision, bool ACnp) {
  return ANomRecup + "_" + std::to_string(ARevision) + (ACnp ? ".cnp" : "");
}

// --- the files ---

TFichierMonoFichier::TFichierMonoFichier(std::string ANomFichier)
    : FNomFichier(std::move(ANomFichier)), FNomFichierRecup(FNomFichier + ".rec") {}

TFichierMonoFichier::~TFichierMonoFichier() = default;

void TFichierMonoFichier::Fermer() { FFichier.reset(); }

int32_t TFichierMonoFichier::GetNbBlocs() const {
  return GroupesEnAttente() ? FNbBlocsEnAttente : static_cast<int32_t>(FInfoBlocs.size());
}

template <typename TAcces>
void TFichierMonoFichier::AccederFichier(TAcces AAcces) {
  if (!FFichier) throw Exception(MessageErreurPlateforme(platform::ErreurPlateforme("MapViewOfFile", platform::ERROR_INVALID_HANDLE)).value());
  try {
    AppelerPlateforme(AAcces);
  } catch (...) {
    if (FSurErreurAcces) FSurErreurAcces();
    throw;
  }
}

void TFichierMonoFichier::LireBloc(int32_t APosition, TypeBlocMft& ABloc) {
  AccederFichier([&] {
    if (FFichier->LireA(int64_t{APosition} * kTailleBlocMft, ABloc.data(), kTailleBlocMft) != kTailleBlocMft)
      throw ExceptionMft(FichierMonoFichier_RS_DepassementCapacite);
  });
}

void TFichierMonoFichier::EcrireBloc(int32_t APosition, const TypeBlocMft& ABloc) {
  AccederFichier([&] { FFichier->EcrireA(int64_t{APosition} * kTailleBlocMft, ABloc.data(), kTailleBlocMft); });
}

void TFichierMonoFichier::CreerFichier() {
  std::vector<TypeInfoBlocMft> infos(1);
  const std::vector<TypeBlocMft> entete = ConstruireEnteteMft(infos);
  EcrireBloc(0, entete[0]);
  if (FSynchroniser) AppelerPlateforme([&] { FFichier->SynchroniserDonnees(); });
}

int64_t TFichierMonoFichier::OuvrirFichierPrincipal(platform::TCreationFichier ACreation) {
  return AppelerPlateforme([&] {
    FFichier = std::make_unique<platform::TFichier>(FNomFichier, platform::TAccesFichier::LectureEcriture, ACreation,
                                                    platform::TPartageFichier::Exclusif);
    return FFichier->Taille();
  });
}

void TFichierMonoFichier::OuvrirEtChargerFichier() {
  int64_t taille = OuvrirFichierPrincipal(platform::TCreationFichier::OuvrirOuCreer);
  if (taille > kTailleMaxFichierMft) throw ExceptionMft(FichierMonoFichier_RS_DepassementCapacite);
  if (taille == 0) {
    CreerFichier();
    taille = kTailleBlocMft;
  }
  // A commit interrupted while it was applied left a recovery file: once
  // checked whole and against the main file, it is applied before the header
  // is trusted. One that does not hold is set aside, the main file untouched.
  // Names are found in the folder again, descriptors opened again.
  FFichierRecup.reset();
  FArchiveCnp = {};
  FArchiveAppliquee = {};
  if (ChoisirFichierRecup()) {
    EcrireGroupesEnAttente();
    taille = AppelerPlateforme([&] { return FFichier->Taille(); });
  }
  if (taille % kTailleBlocMft != 0) throw ExceptionMft(FichierMonoFichier_RS_FichierAltere);
  ChargerEntete(static_cast<int32_t>(taille / kTailleBlocMft));
  FRevisionEnAttente = FRevision;
  SupprimerArchivesDepassees(FRevision);
}

std::vector<TFichierMonoFichier::TypeCandidatRecup> TFichierMonoFichier::CandidatsRecup() {
  const std::string dossier = DossierFichierMft(FNomFichierRecup);
  const std::string nomRecup = NomSeulMft(FNomFichierRecup);
  std::vector<TypeCandidatRecup> candidats;
  for (const auto& entree : AppelerPlateforme([&] { return platform::ListerDossier(dossier); })) {
    if (entree.EstDossier) continue;
    const auto archive = ArchiveRecupMft(entree.Nom, nomRecup);
    if (entree.Nom != nomRecup && !archive) continue;
    std::string nom = archive ? NomArchiveRecupMft(FNomFichierRecup, archive->Revision, archive->Cnp) : FNomFichierRecup;
    const int32_t revision = RevisionFichierRecupMft(nom);
    candidats.push_back({std::move(nom), revision, !archive});
  }
  return candidats;
}

bool TFichierMonoFichier::ChoisirFichierRecup() {
  // Each refused candidate is set aside: a few rounds are enough for what a
  // crash leaves (the new file torn, the one it supersedes whole); more
  // would be a folder filled on purpose.
  constexpr int kEssaisMax = 4;
  const std::optional<int32_t> revisionPrincipal = RevisionBloc0();
  for (int essai = 0; essai < kEssaisMax; ++essai) {
    // The recovery file itself is read whatever its revision, as always (an
    // older one than the main file is refused and set aside); an archive
    // only when it is newer than the main file and than the recovery file,
    // and the main file's block 0 holds: a header damaged otherwise is not
    // repaired from an old archive, the main file refuses to open.
    const std::vector<TypeCandidatRecup> candidats = CandidatsRecup();
    const TypeCandidatRecup* choisi = nullptr;
    const TypeCandidatRecup* courant = nullptr;
    for (const TypeCandidatRecup& candidat : candidats) {
      if (candidat.Courant) courant = &candidat;
      if (!candidat.Courant && (!revisionPrincipal || candidat.Revision <= *revisionPrincipal)) continue;
      if (!choisi || candidat.Revision > choisi->Revision || (candidat.Revision == choisi->Revision && candidat.Courant))
        choisi = &candidat;
    }
    if (!choisi) return false;
    if (choisi != courant) {
      AppelerPlateforme([&] {
        // The recovery file, older, keeps a name of its own: should the
        // newer one be refused, it is the next candidate.
        if (courant) {
          std::string aCote = NomArchiveRecupMft(FNomFichierRecup, courant->Revision, true);
          if (aCote == choisi->Nom) aCote = NomArchiveRecupMft(FNomFichierRecup, courant->Revision, false);
          platform::RenommerFichier(FNomFichierRecup, aCote);
        }
        platform::RenommerFichier(choisi->Nom, FNomFichierRecup);
      });
    }
    if (LireFichierRecup(FNomFichierRecup)) return true;
  }
  return false;
}

std::optional<int32_t> TFichierMonoFichier::RevisionBloc0() {
  if (AppelerPlateforme([&] { return FFichier->Taille(); }) < kTailleBlocMft) return std::nullopt;
  TypeBlocMft bloc0;
  LireBloc(0, bloc0);
  const int32_t revision = static_cast<int32_t>(LireEntier32Mft(bloc0.data() + kTailleEnteteFixeMft + 12));
  if (!Bloc0EnteteMft(bloc0, static_cast<int32_t>(LireEntier32Mft(bloc0.data() + 20)), revision,
                      CalculerEmpreinte(bloc0, 0)))
    return std::nullopt;
  return revision;
}

void TFichierMonoFichier::SupprimerArchivesDepassees(int32_t ARevision) {
  std::vector<TypeCandidatRecup> candidats;
  try {
    candidats = CandidatsRecup();
  } catch (const Exception&) {
    return;  // what stays is the purge's
  }
  // By the revision each one carries, whatever its name says: a name given
  // by a renaming that a power loss undid may be an older one.
  const std::string appliquee = NomArchiveRecupMft(FNomFichierRecup, ARevision, false);
  for (TypeCandidatRecup& candidat : candidats) {
    if (candidat.Courant || candidat.Revision > ARevision) continue;
    TypeFichierRecupOuvert archive{std::move(candidat.Nom), nullptr};
    if (archive.Nom == appliquee)
      FArchiveAppliquee = std::move(archive);  // the next commit recycles it
    else
      SupprimerArchive(archive);
  }
}

void TFichierMonoFichier::SupprimerArchive(TypeFichierRecupOuvert& AArchive) {
  AArchive.Fichier.reset();
  if (AArchive.Vide()) return;
  try {
    AppelerPlateforme([&] { platform::SupprimerFichier(AArchive.Nom); });
  } catch (const Exception&) {
    // Gone already, or the purge's by age.
  }
  AArchive.Nom.clear();
}

void TFichierMonoFichier::SynchroniserDossier() {
  AppelerPlateforme([&] {
    if (!FDossier)
      FDossier = std::make_unique<platform::TFichier>(DossierFichierMft(FNomFichier), platform::TAccesFichier::Lecture,
                                                      platform::TCreationFichier::OuvrirExistant,
                                                      platform::TPartageFichier::Aucun);
    FDossier->Synchroniser();
  });
}

void TFichierMonoFichier::ChargerEntete(int32_t ANbBlocs) {
  const int32_t nbEntete = NbBlocsEnteteMft(ANbBlocs);
  if (nbEntete > ANbBlocs) throw ExceptionMft(FichierMonoFichier_RS_FichierAltere);
  std::vector<uint8_t> flux(static_cast<size_t>(nbEntete) * kTailleBlocMft);
  std::vector<TypeBlocMft> blocs(static_cast<size_t>(nbEntete));
  for (int32_t j = 0; j < nbEntete; ++j) {
    LireBloc(j, blocs[static_cast<size_t>(j)]);
    std::memcpy(flux.data() + static_cast<size_t>(j) * kTailleBlocMft, blocs[static_cast<size_t>(j)].data(), kTailleBlocMft);
  }
  if (std::memcmp(flux.data(), kSignatureFichierMft.EnOctets().data(), 16) != 0)
    throw ExceptionMft(FichierMonoFichier_RS_SignatureIncorrecte);
  if (static_cast<int32_t>(LireEntier32Mft(flux.data() + 16)) != kVersionMft)
    throw ExceptionMft(FichierMonoFichier_RS_VersionNonGeree);
  if (static_cast<int32_t>(LireEntier32Mft(flux.data() + 20)) != ANbBlocs ||
      CalculerEmpreinte(blocs[0], 0) != LireInfoBlocMft(flux, 0).Empreinte)
    throw ExceptionMft(FichierMonoFichier_RS_FichierAltere);
  std::vector<TypeInfoBlocMft> infos(static_cast<size_t>(ANbBlocs));
  for (size_t p = 0; p < infos.size(); ++p) infos[p] = LireInfoBlocMft(flux, p);
  for (int32_t j = 1; j < nbEntete; ++j)
    if (CalculerEmpreinte(blocs[static_cast<size_t>(j)], j) != infos[static_cast<size_t>(j)].Empreinte)
      throw ExceptionMft(FichierMonoFichier_RS_FichierAltere);
  FInfoBlocs = std::move(infos);
  FRevision = FInfoBlocs[0].Revision;
  FIndexParIdent.clear();
  for (size_t p = 1; p < FInfoBlocs.size(); ++p)
    if (FInfoBlocs[p].Ident > 0 && FInfoBlocs[p].PosBlocPrecedent == 0)
      FIndexParIdent[FInfoBlocs[p].Ident] = static_cast<int32_t>(p);
}

void TFichierMonoFichier::OublierEntete() {
  FInfoBlocs.clear();
  FRevision = 0;
  FIndexParIdent.clear();
}

std::vector<int32_t> TFichierMonoFichier::PositionsChaine(int32_t AIdent) const {
  std::vector<int32_t> positions;
  const auto premier = FIndexParIdent.find(AIdent);
  if (AIdent <= 0 || premier == FIndexParIdent.end()) return positions;
  // A chain has at most one block per position, so a longer walk is a loop.
  for (int32_t position = premier->second; position != 0;
       position = FInfoBlocs[static_cast<size_t>(position)].PosBlocSuivant) {
    if (positions.size() >= FInfoBlocs.size() || position < 0 || static_cast<size_t>(position) >= FInfoBlocs.size())
      throw ExceptionMft(FichierMonoFichier_RS_FichierAltere);
    positions.push_back(position);
  }
  return positions;
}

void TFichierMonoFichier::LireBlocsChaine(const std::vector<int32_t>& APositions, size_t APremier, size_t ANombre,
                                          TypeBlocMft* ABlocs) {
  const size_t dernier = APremier + ANombre;
  for (size_t debut = APremier, fin = APremier; debut < dernier; debut = fin) {
    for (fin = debut + 1; fin < dernier && APositions[fin] == APositions[fin - 1] + 1;) ++fin;
    const int64_t octets = static_cast<int64_t>(fin - debut) * kTailleBlocMft;
    AccederFichier([&] {
      if (FFichier->LireA(int64_t{APositions[debut]} * kTailleBlocMft, ABlocs[debut - APremier].data(), octets) !=
          octets)
        throw ExceptionMft(FichierMonoFichier_RS_DepassementCapacite);
    });
  }
}

std::vector<uint8_t> TFichierMonoFichier::LireContenu(int32_t AIdent) {
  const std::vector<int32_t> positions = PositionsChaine(AIdent);
  std::vector<TypeBlocMft> blocs(positions.size());
  LireBlocsChaine(positions, 0, positions.size(), blocs.data());
  return AssemblerContenuMft(blocs);
}

std::vector<uint8_t> TFichierMonoFichier::LirePartieContenu(int32_t AIdent, int64_t ADebut, int64_t AOctets,
                                                            int64_t& ATaille) {
  const std::vector<int32_t> positions = PositionsChaine(AIdent);
  return ExtrairePartieContenuMft(
      positions.size(),
      [&](size_t APremier, size_t ANombre, TypeBlocMft* ABlocs) { LireBlocsChaine(positions, APremier, ANombre, ABlocs); },
      ADebut, AOctets, ATaille);
}

bool TFichierMonoFichier::LireFichierRecup(const std::string& ANom) {
  std::optional<String> motif;
  TypeFichierRecupMft fichier;
  {
    const std::vector<uint8_t> octets = AppelerPlateforme([&] { return LireFichierEntierMft(ANom); });
    try {
      fichier = DecoderFichierRecupMft(octets);
    } catch (const Exception& AErreur) {
      motif = AErreur.Message();
    }
  }
  if (!motif) motif = MotifRefusRecup(fichier);
  if (motif) {
    MettreRecupDeCote(ANom, *motif);
    return false;
  }
  FRevisionEnAttente = fichier.Revision;
  FNbBlocsEnAttente = fichier.NbBlocs;
  FGroupesBlocsEnAttente = std::move(fichier.Groupes);
  return true;
}

// AFichier holds together on its own (DecoderFichierRecupMft); here, with
// the main file as it is: applying it must give a main file whose header
// loads (ChargerEntete), every block it writes described in that header as
// written, and no new position left unwritten.
std::optional<String> TFichierMonoFichier::MotifRefusRecup(const TypeFichierRecupMft& AFichier) {
  const int64_t nbBlocsFichier = AppelerPlateforme([&] { return FFichier->Taille(); }) / kTailleBlocMft;
  // A main file whose block 0 holds on its own tells its revision: a
  // recovery file below it is an old one. At that revision, it is the one
  // applied before its archiving was cut short: applied again, it changes
  // nothing.
  if (const std::optional<int32_t> revision = RevisionBloc0(); revision && *revision > AFichier.Revision)
    return Format(FichierMonoFichier_RS_RecupAnterieur, AFichier.Revision, *revision);
  const String discordant = ChargerChaineRessource(FichierMonoFichier_RS_RecupDiscordant);
  // The header blocks the commit leaves are the main file's: each must be
  // there before the header is laid out in memory, which keeps its size
  // within the two files'.
  const TypeGroupeBlocsMft& groupeEntete = AFichier.Groupes.front();
  const int32_t nbEntete = NbBlocsEnteteMft(AFichier.NbBlocs);
  if (nbBlocsFichier < nbEntete) {
    size_t suivant = 0;
    for (int32_t q = 0; q < nbEntete; ++q) {
      if (suivant < groupeEntete.Positions.size() && groupeEntete.Positions[suivant] == q)
        ++suivant;
      else if (q >= nbBlocsFichier)
        return discordant;
    }
  }
  std::vector<uint8_t> flux(static_cast<size_t>(nbEntete) * kTailleBlocMft);
  {
    size_t suivant = 0;
    TypeBlocMft bloc;
    for (int32_t q = 0; q < nbEntete; ++q) {
      const bool ecrit = suivant < groupeEntete.Positions.size() && groupeEntete.Positions[suivant] == q;
      if (!ecrit) LireBloc(q, bloc);
      std::memcpy(flux.data() + static_cast<size_t>(q) * kTailleBlocMft,
                  (ecrit ? groupeEntete.Blocs[suivant++] : bloc).data(), kTailleBlocMft);
    }
  }
  // The header as loading checks it: block 0 (its signature, version, block
  // count and revision are the decoder's) and every header block against
  // its entry.
  for (int32_t j = 0; j < nbEntete; ++j) {
    const TypeInfoBlocMft entree = LireInfoBlocMft(flux, static_cast<size_t>(j));
    if (entree.Ident != 0 || CalculerEmpreinte(BlocDuFluxMft(flux, j), j) != entree.Empreinte) return discordant;
  }
  // Every block the commit writes, described as written; the positions past
  // the main file's end are new ones, all written.
  const int64_t debutNouvelles = std::max<int64_t>(nbEntete, nbBlocsFichier);
  int64_t nouvellesEcrites = 0;
  for (size_t g = 1; g < AFichier.Groupes.size(); ++g) {
    const TypeGroupeBlocsMft& groupe = AFichier.Groupes[g];
    const size_t nb = groupe.Positions.size();
    for (size_t i = 0; i < nb; ++i) {
      const TypeInfoBlocMft attendue{groupe.Ident, i + 1 < nb ? groupe.Positions[i + 1] : 0,
                                     i > 0 ? groupe.Positions[i - 1] : 0, groupe.Revision, groupe.Empreintes[i]};
      if (LireInfoBlocMft(flux, static_cast<size_t>(groupe.Positions[i])) != attendue) return discordant;
      nouvellesEcrites += groupe.Positions[i] >= debutNouvelles;
    }
  }
  if (nouvellesEcrites != std::max<int64_t>(0, AFichier.NbBlocs - debutNouvelles)) return discordant;
  return std::nullopt;
}

void TFichierMonoFichier::MettreRecupDeCote(const std::string& ANom, StringView AMotif) {
  const std::string nom = NomRecupMisDeCote(FNomFichier);
  AppelerPlateforme([&] { platform::RenommerFichier(ANom, nom); });
  if (!FJournalEvenements) {
    String programme;
    try {
      programme = Utf8VersString(platform::CheminExecutable());
    } catch (const std::exception&) {
      // The journal's source is then nameless.
    }
    FJournalEvenements = std::make_shared<TEventLogger>(programme, String());
  }
  FJournalEvenements->EcrireMessageErreur(Format(FichierMonoFichier_RS_RecupMisDeCote,
                                                 ChargerChaineRessource(FichierMonoFichier_RS_FichierRecupAltere),
                                                 String(AMotif), Utf8VersString(nom), Utf8VersString(FNomFichier)));
}

std::string NomRecupMisDeCote(const std::string& ANomFichier) {
  std::string nom = ANomFichier + ".altere.rec";
  for (int n = 2; FichierExisteMft(nom); ++n) nom = ANomFichier + ".altere_" + std::to_string(n) + ".rec";
  return nom;
}

void TFichierMonoFichier::EcrireFichierRecup(int32_t ARevision, int32_t ANbBlocs,
                                             std::vector<TypeGroupeBlocsMft> AGroupes) {
  TypeFichierRecupMft fichier{ARevision, ANbBlocs, std::move(AGroupes)};
  // The waiting commit, whose groups the new recovery file carries too, stays
  // on disk under its ".cnp" name until the new file is whole there.
  TypeFichierRecupOuvert cnp;
  if (GroupesEnAttente()) {
    cnp.Nom = NomArchiveRecupMft(FNomFichierRecup, FRevisionEnAttente, true);
    AppelerPlateforme([&] { platform::RenommerFichier(FNomFichierRecup, cnp.Nom); });
    cnp.Fichier = std::move(FFichierRecup);
  }
  FFichierRecup.reset();
  // The new file recycles an archive whose content is superseded on disk (a
  // ".cnp" by the waiting commit, an applied one by the main file): no new
  // name then, whose flush the folder would need.
  TypeFichierRecupOuvert& recyclee = !FArchiveCnp.Vide() ? FArchiveCnp : FArchiveAppliquee;
  bool cree = recyclee.Vide();
  std::unique_ptr<platform::TFichier> recup;
  try {
    AppelerPlateforme([&] {
      if (!cree) {
        try {
          platform::RenommerFichier(recyclee.Nom, FNomFichierRecup);
          recup = std::move(recyclee.Fichier);
        } catch (const platform::ErreurPlateforme&) {
          cree = true;  // gone meanwhile (a purge): a new file, then
        }
        recyclee = {};
      }
      if (!recup)
        recup = cree ? CreerFichierRecup(cree)
                     : std::make_unique<platform::TFichier>(FNomFichierRecup, platform::TAccesFichier::Ecriture,
                                                            platform::TCreationFichier::OuvrirExistant,
                                                            platform::TPartageFichier::Aucun);
      // Written in pieces, the blocks of the contents straight from their
      // groups: the same bytes as EncoderFichierRecupMft's. A large one
      // past the page cache: the file is read back only by an opening after
      // a crash.
      platform::TEcritureDirecte ecriture(*recup, 0, TailleFichierRecupMft(TEncodeurDecodeurSfv(), fichier));
      EmettreFichierRecupMft(fichier, [&](std::span<const uint8_t> APiece) {
        ecriture.Ecrire(APiece.data(), static_cast<int64_t>(APiece.size()));
      });
      const int64_t position = ecriture.Terminer();
      if (recup->Taille() > position) recup->Tronquer(position);
      if (!FSynchroniser) return;
      // The commit is done once its bytes and size are on disk. The
      // renamings need no flush: lost in a power loss, they leave the new
      // content under an archive name, where the opening finds it by its
      // revision. A new file's name, its only link, is flushed with its folder.
      recup->SynchroniserDonnees();
      if (cree) SynchroniserDossier();
    });
  } catch (const std::exception&) {
    // The failed commit leaves nothing; the waiting one takes its name back
    // (or, should that fail too, the next opening finds it by its revision).
    recup.reset();
    try {
      AppelerPlateforme([&] { platform::SupprimerFichier(FNomFichierRecup); });
    } catch (const Exception&) {
      // Not created, or renamed over just below.
    }
    try {
      if (!cnp.Vide()) {
        AppelerPlateforme([&] { platform::RenommerFichier(cnp.Nom, FNomFichierRecup); });
        FFichierRecup = std::move(cnp.Fichier);
      }
    } catch (const Exception&) {
      // Found at the next opening.
    }
    throw;
  }
  FFichierRecup = std::move(recup);
  if (!cnp.Vide()) {
    // At most one ".cnp" is kept, recycled by the next commit.
    SupprimerArchive(FArchiveCnp);
    FArchiveCnp = std::move(cnp);
  }
  FRevisionEnAttente = fichier.Revision;
  FNbBlocsEnAttente = fichier.NbBlocs;
  FGroupesBlocsEnAttente = std::move(fichier.Groupes);
}

std::unique_ptr<platform::TFichier> TFichierMonoFichier::CreerFichierRecup(bool& ACree) {
  using platform::TCreationFichier;
  try {
    return std::make_unique<platform::TFichier>(FNomFichierRecup, platform::TAccesFichier::Ecriture,
                                                TCreationFichier::CreerExclusif, platform::TPartageFichier::Aucun);
  } catch (const platform::ErreurPlateforme& AErreur) {
    // A recovery file already applied, whose archiving failed: its name is
    // on disk already.
    if (AErreur.Code() != platform::ERROR_ALREADY_EXISTS) throw;
  }
  ACree = false;
  return std::make_unique<platform::TFichier>(FNomFichierRecup, platform::TAccesFichier::Ecriture,
                                              TCreationFichier::OuvrirExistant, platform::TPartageFichier::Aucun);
}

void TFichierMonoFichier::EcrireGroupesEnAttente() {
  if (FGroupesBlocsEnAttente.empty()) return;
  AppelerPlateforme([&] {
    if (FFichier->Taille() != int64_t{FNbBlocsEnAttente} * kTailleBlocMft) FFichier->Tronquer(int64_t{FNbBlocsEnAttente} * kTailleBlocMft);
  });
  // Each run of consecutive positions in one write (the blocks lie end to
  // end in their group).
  for (const auto& groupe : FGroupesBlocsEnAttente) {
    for (size_t debut = 0, fin = 0; debut < groupe.Blocs.size(); debut = fin) {
      for (fin = debut + 1; fin < groupe.Blocs.size() && groupe.Positions[fin] == groupe.Positions[fin - 1] + 1;) ++fin;
      AccederFichier([&] {
        FFichier->EcrireA(int64_t{groupe.Positions[debut]} * kTailleBlocMft, groupe.Blocs[debut].data(),
                          static_cast<int64_t>(fin - debut) * kTailleBlocMft);
      });
    }
  }
  // The main file's bytes and size on disk before the recovery file loses its
  // name. The renaming itself needs no flush: lost, it leaves a recovery file
  // that the next opening applies again, changing nothing.
  if (FSynchroniser) AppelerPlateforme([&] { FFichier->SynchroniserDonnees(); });
  FGroupesBlocsEnAttente.clear();
  // The header on disk now is the commit's: the state is read back from it.
  ChargerEntete(FNbBlocsEnAttente);
  if (!FichierExisteMft(FNomFichierRecup)) return;
  TypeFichierRecupOuvert archive{RenommerFichierRecup(FRevision, false), std::move(FFichierRecup)};
  // The main file holds on disk what the older archives carried; the new one
  // stays, to be recycled by the next commit.
  SupprimerArchive(FArchiveCnp);
  if (FArchiveAppliquee.Nom == archive.Nom)
    FArchiveAppliquee.Nom.clear();  // renamed over: nothing to delete
  SupprimerArchive(FArchiveAppliquee);
  FArchiveAppliquee = std::move(archive);
}

bool TFichierMonoFichier::RouvrirFichier() {
  int64_t taille = 0;
  try {
    taille = OuvrirFichierPrincipal(platform::TCreationFichier::OuvrirExistant);
  } catch (const Exception&) {
    Fermer();
    return false;
  }
  if (taille != int64_t{FNbBlocsEnAttente} * kTailleBlocMft &&
      taille != static_cast<int64_t>(FInfoBlocs.size()) * kTailleBlocMft) {
    Fermer();
    throw ExceptionMft(FichierMonoFichier_RS_FichierAltere);
  }
  return true;
}

void TFichierMonoFichier::OuvrirLectureSeule(const std::string& AChemin) {
  AppelerPlateforme([&] {
    FFichier = std::make_unique<platform::TFichier>(AChemin, platform::TAccesFichier::Lecture,
                                                    platform::TCreationFichier::OuvrirExistant,
                                                    platform::TPartageFichier::Aucun);
  });
}

std::string TFichierMonoFichier::RenommerFichierRecup(int32_t ARevision, bool ACnp) {
  std::string nom = NomArchiveRecupMft(FNomFichierRecup, ARevision, ACnp);
  AppelerPlateforme([&] { platform::RenommerFichier(FNomFichierRecup, nom); });
  return nom;
}

int32_t TFichierMonoFichier::VerifierEmpreintes() {
  int32_t differences = 0;
  TypeBlocMft bloc;
  for (size_t p = 0; p < FInfoBlocs.size(); ++p) {
    LireBloc(static_cast<int32_t>(p), bloc);
    if (CalculerEmpreinte(bloc, static_cast<int32_t>(p)) != FInfoBlocs[p].Empreinte) ++differences;
  }
  return differences;
}

void TFichierMonoFichier::PurgerFichiersRecup(int32_t AAgeMax) {
  const std::string dossier = DossierFichierMft(FNomFichierRecup);
  const std::string nomRecup = NomSeulMft(FNomFichierRecup);
  const uint64_t limite = FileTimeMaintenantMft() - static_cast<uint64_t>(AAgeMax) * 60 * 10000000ULL;
  AppelerPlateforme([&] {
    for (const auto& entree : platform::ListerDossier(dossier)) {
      if (entree.EstDossier || entree.Nom.size() <= nomRecup.size()) continue;
      if (!EgauxSansCasseMft(entree.Nom.substr(0, nomRecup.size()), nomRecup)) continue;
      if (entree.DerniereEcriture < limite) platform::SupprimerFichier(dossier + "/" + entree.Nom);
    }
  });
}

void TFichierMonoFichier::Sauvegarder(const std::string& ANomFichierSauvegarde, bool AAvecCommitEnAttente) {
  const bool avecCommit = AAvecCommitEnAttente && GroupesEnAttente();
  const size_t nombre = avecCommit ? static_cast<size_t>(FNbBlocsEnAttente) : FInfoBlocs.size();
  // The waiting commit's blocks by position, a later group's over an earlier one's.
  std::unordered_map<int32_t, const TypeBlocMft*> enAttente;
  if (avecCommit)
    for (const auto& groupe : FGroupesBlocsEnAttente)
      for (size_t i = 0; i < groupe.Blocs.size(); ++i) enAttente[groupe.Positions[i]] = &groupe.Blocs[i];
  AppelerPlateforme([&] {
    platform::TRemplacementFichier copie(ANomFichierSauvegarde);
    TypeBlocMft bloc;
    for (size_t p = 0; p < nombre; ++p) {
      if (const auto i = enAttente.find(static_cast<int32_t>(p)); i != enAttente.end()) {
        copie.Fichier().Ecrire(i->second->data(), kTailleBlocMft);
        continue;
      }
      if (p < FInfoBlocs.size()) {
        LireBloc(static_cast<int32_t>(p), bloc);
      } else {
        bloc.fill(0);  // past the main file's end, as its extension leaves it
      }
      copie.Fichier().Ecrire(bloc.data(), kTailleBlocMft);
    }
    copie.Valider();
  });
}

}  // namespace ql
