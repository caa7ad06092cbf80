/*
 * Turns values into untagged little-endian bytes on a stream and back. EcrireValeur and LireValeur
 * walk a value by its type information, handle enumerations, sets and dynamic arrays themselves
 * and leave other kinds to the base class. Bytes end up in EcrireOctets and LireOctets, which copy
 * straight into or out of a memory stream's block and otherwise call the stream. FMemoire and the
 * encoding together decide whether texts also go in place, so a change to either must be followed
 * by SuivreTextesEnPlace. Counts read from the data are checked against the bytes left before
 * anything is allocated.
 */
#include "framework/serialisation/BinaryFormatter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "framework/base/Chaine.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

// The values are written from their memory: the wire form is little-endian.
static_assert(std::endian::native == std::endian::little, "the binary form is the little-endian memory layout");

namespace {

// Out of line: inlined into a typed read of a smaller kind, which never
// reaches it, the GUID's store would look to the compiler like a write past
// that smaller value.
[[gnu::noinline]] void AffecterGuidLuBinaire(void* ADestination, const std::array<uint8_t, 16>& AOctets) {
  *static_cast<TGUID*>(ADestination) = TGUID::DepuisOctets(AOctets);
}

constexpr int64_t kTailleTamponCopie = 1048576;  // 1 MiB
// The most a thread's buffer of UTF-8 bytes keeps between texts.
constexpr size_t kTailleTamponTexteGarde = 65536;

bool ParNom(TOptionsFormateur AOptions) { return (AOptions & ofParNom) != 0; }
bool Tolerant(TOptionsFormateur AOptions) { return (AOptions & ofLectureTolerante) != 0; }

// The bytes of a set from Min div 8 to Max div 8, and the masks of the bits
// outside Min..Max in the first and last of them.
struct TOctetsEnsemble {
  // Can be less than the set's storage size, so LireValeur clears the bytes beyond it.
  int64_t Taille;
  uint8_t MasqueBas;
  uint8_t MasqueHaut;
};

// For Min 3 and Max 17, the bytes run from 0 to 2, so Taille is 3; MasqueBas is 0x07 (bits 0 to 2)
// and MasqueHaut is 0xFC (bits 18 to 23 of the set). When Min and Max share a byte, Taille is 1
// and both masks apply to that byte. The bounds must not be negative, as they serve as shift
// counts.
TOctetsEnsemble OctetsEnsemble(const TTypeInfo* AInfo) {
  const TTypeInfo* element = AInfo->ElementType;
  const int64_t min = element->MinValue;
  const int64_t max = element->MaxValue;
  return TOctetsEnsemble{(max - (min - min % 8)) / 8 + 1, static_cast<uint8_t>((1u << (min % 8)) - 1),
                         static_cast<uint8_t>(~((2u << (max % 8)) - 1))};
}

// The fewest bytes one value of the type takes in the binary form, so that
// a count read from the data can be checked against the bytes left.
int64_t TailleMinimale(const TTypeInfo* AInfo, TOptionsFormateur AOptions) {
  switch (AInfo->Kind) {
    case TTypeKind::tkInteger: return TailleOrdType(AInfo->OrdType);
    case TTypeKind::tkEnumeration: return 4;  // an ordinal, or a name's byte count
    case TTypeKind::tkFloat: return AInfo->FloatType == TFloatType::ftSingle ? 4 : 8;
    case TTypeKind::tkSet: return ParNom(AOptions) ? 4 : OctetsEnsemble(AInfo).Taille;
    case TTypeKind::tkInt64: return 8;
    case TTypeKind::tkUString:
    case TTypeKind::tkDynArray:
    case TTypeKind::tkClassRef: return 4;
    // A minimum set too high would refuse valid data, while one too low only makes the check
    // looser, so the remaining kinds count as one byte.
    default: return 1;
  }
}

// The bytes of a fixed-size value: those of its memory type.
constexpr int64_t TailleScalaire(TGenreScalaire AGenre) {
  switch (AGenre) {
    case TGenreScalaire::gsBooleen:
    case TGenreScalaire::gsShortInt:
    case TGenreScalaire::gsByte: return 1;
    case TGenreScalaire::gsSmallInt:
    case TGenreScalaire::gsWord:
    case TGenreScalaire::gsChar: return 2;
    case TGenreScalaire::gsLongInt:
    case TGenreScalaire::gsLongWord:
    case TGenreScalaire::gsSingle: return 4;
    case TGenreScalaire::gsInt64:
    case TGenreScalaire::gsUInt64:
    case TGenreScalaire::gsDouble:
    case TGenreScalaire::gsDateTime:
    case TGenreScalaire::gsDateTimeUtc: return 8;
    case TGenreScalaire::gsGUID: return 16;
  }
  // Reached only by a value that is none of the kinds above; without a default case, compilers can
  // warn when a new kind is left out of the switch.
  return 0;
}

// The same as a table indexed by the kind, read without a range check on
// the hot path.
constexpr auto kTaillesScalaires = [] {
  // The table ends at gsGUID, so that kind must keep the highest value: EcrireScalaire and
  // LireScalaire index without a check, and a kind beyond it would read past the end.
  std::array<int64_t, static_cast<size_t>(TGenreScalaire::gsGUID) + 1> tailles{};
  for (size_t genre = 0; genre < tailles.size(); ++genre)
    tailles[genre] = TailleScalaire(static_cast<TGenreScalaire>(genre));
  return tailles;
}();

}  // namespace

TBinaryFormatter::TBinaryFormatter(const TEncoding* AEncodage, TStream* AFlux, bool ALibererFlux,
                                   bool ALibererALaDerniereReference)
    : TImplemente(AEncodage, AFlux, ALibererFlux, ALibererALaDerniereReference), FMemoire(GetFlux()->EnMemoire()) {
  if (FMemoire != nullptr) FScalairesEnPlace = FMemoire;
  // Comes after FMemoire is set, because MemoireTextes reads it to choose the stream for texts.
  SuivreTextesEnPlace();
}

void TBinaryFormatter::ChangerFluxBinaire(TStream& AFlux) {
  ChangerFlux(AFlux, TEncoding::UTF8());
  FMemoire = AFlux.EnMemoire();
  // Without a memory stream the in-place target has to be reset explicitly, or scalars would still
  // go to the former stream's block.
  FScalairesEnPlace = FMemoire != nullptr ? FMemoire : SansScalairesEnPlace();
  SuivreTextesEnPlace();
}

void TBinaryFormatter::SetEncodage(const TEncoding* AEncodage) {
  // The base stores the encoding first; SuivreTextesEnPlace then reads it back to decide whether
  // texts may still go in place.
  TCustomFormateur::SetEncodage(AEncodage);
  SuivreTextesEnPlace();
}

// ---- Raw bytes ----

void TBinaryFormatter::EcrireOctets(const void* AOctets, int64_t ATaille) {
  // An empty array may give a null address, which must not reach memcpy, even for zero bytes.
  if (ATaille <= 0) return;
  if (FMemoire != nullptr) {
    std::memcpy(FMemoire->EcrireEnPlace(ATaille), AOctets, static_cast<size_t>(ATaille));
    return;
  }
  if (GetFlux()->Write(AOctets, ATaille) != ATaille) LeverErreurEcriture();
}

void TBinaryFormatter::LireOctets(void* AOctets, int64_t ATaille) {
  if (ATaille <= 0) return;
  if (FMemoire != nullptr) {
    // A null place is taken as too few bytes left and raises the same error as a short read from
    // another stream.
    const uint8_t* octets = FMemoire->LireEnPlace(ATaille);
    if (octets == nullptr) LeverErreurLecture();
    std::memcpy(AOctets, octets, static_cast<size_t>(ATaille));
    return;
  }
  if (GetFlux()->Read(AOctets, ATaille) != ATaille) LeverErreurLecture();
}

const TEncoding& TBinaryFormatter::Encodage() {
  const TEncoding* encodage = GetEncodage();
  // With no encoding set, texts are UTF-8; MemoireTextes follows the same rule, so both paths give
  // the same bytes.
  return encodage != nullptr ? *encodage : *TEncoding::UTF8();
}

TMemoryStream* TBinaryFormatter::MemoireTextes() {
  if (FMemoire == nullptr) return nullptr;
  const TEncoding* encodage = GetEncodage();
  if (encodage == nullptr || encodage == TEncoding::UTF8()) return FMemoire;
  // Another encoding object with UTF-8's code page counts as UTF-8 too, so comparing the pointers
  // alone would not be enough.
  return encodage->CodePage() == TEncoding::UTF8()->CodePage() ? FMemoire : nullptr;
}

void TBinaryFormatter::VerifierNombreLisible(int64_t ANombre, int64_t ATailleMinElement) {
  const int64_t taille = std::max<int64_t>(ATailleMinElement, 1);
  // Dividing the bytes left avoids the overflow that multiplying a count from the data could
  // cause. With 10 bytes left and elements of at least 4, a count of 2 passes and 3 raises the
  // read error. The floor of 1 above prevents a division by zero.
  if (ANombre < 0 || ANombre > OctetsRestants() / taille) LeverErreurLecture();
}

// ---- Primitives ----

// Other streams than memory ones, and the generic walk: one table read, then
// the stream.
void TBinaryFormatter::EcrireScalaire(TGenreScalaire AGenre, const void* AValeur, TOptionsFormateur,
                                      const TTypeInfo*) {
  // A GUID's memory is not its wire form, so it goes through EnOctets; the other kinds are copied
  // as they lie in memory.
  if (AGenre == TGenreScalaire::gsGUID) [[unlikely]] {
    const auto octets = static_cast<const TGUID*>(AValeur)->EnOctets();
    EcrireOctets(octets.data(), static_cast<int64_t>(octets.size()));
    return;
  }
  EcrireOctets(AValeur, kTaillesScalaires[static_cast<size_t>(AGenre)]);
}

void TBinaryFormatter::LireScalaire(TGenreScalaire AGenre, void* ADestination, TOptionsFormateur,
                                    const TTypeInfo*) {
  if (AGenre == TGenreScalaire::gsGUID) [[unlikely]] {
    // Read into a local array first, so a failed read leaves the destination as it was.
    std::array<uint8_t, 16> octets{};
    LireOctets(octets.data(), static_cast<int64_t>(octets.size()));
    AffecterGuidLuBinaire(ADestination, octets);
    return;
  }
  // The destination must have room for the full size of the kind: 8 bytes for a gsInt64, for
  // example.
  LireOctets(ADestination, kTaillesScalaires[static_cast<size_t>(AGenre)]);
}

void TBinaryFormatter::EcrireTableauOctets(const std::vector<uint8_t>& AValeur, TOptionsFormateur,
                                           const TTypeInfo*) {
  // The count is written as a signed 4-byte number, so a larger size must be stopped before the
  // cast below. The bytes 0A 0B are written as 02 00 00 00 0A 0B.
  if (AValeur.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) [[unlikely]]
    VerifierNombreEcrit(AValeur.size());
  const auto nombre = static_cast<int32_t>(AValeur.size());
  if (FMemoire == nullptr) {
    EcrireBrut(nombre);
    EcrireOctets(AValeur.data(), nombre);
    return;
  }
  // The count and the bytes in one place of the memory stream: a record's
  // enciphered texts are written so, many per command.
  uint8_t* place = FMemoire->EcrireEnPlace(static_cast<int64_t>(sizeof nombre) + nombre);
  std::memcpy(place, &nombre, sizeof nombre);
  // An empty array is its zero count alone, and its possibly null address is not passed to memcpy.
  if (nombre > 0) std::memcpy(place + sizeof nombre, AValeur.data(), AValeur.size());
}

std::vector<uint8_t> TBinaryFormatter::LireTableauOctets(TOptionsFormateur, const TTypeInfo*) {
  const int32_t taille = LireBrut<int32_t>();
  // Checked before the vector is made, so a false count cannot cause a huge allocation, nor a
  // negative one turn into a huge size_t.
  VerifierNombreLisible(taille, 1);
  std::vector<uint8_t> octets(static_cast<size_t>(taille));
  LireOctets(octets.data(), taille);
  return octets;
}

void TBinaryFormatter::EcrireChaine(StringView AValeur, TOptionsFormateur AOptions, const TTypeInfo* AInfo) {
  TMemoryStream* memoire = MemoireTextes();
  if (memoire == nullptr) {
    // A text has the same form as a byte array, so another encoding or stream only needs the
    // encoded bytes passed on; LireChaineDans mirrors this.
    EcrireTableauOctets(Encodage().GetBytes(AValeur), AOptions, AInfo);
    return;
  }
  // At the end of the stream, encoded in place.
  if (EcrireTexteUtf8EnPlace(*memoire, AValeur)) return;
  // Elsewhere, the text's UTF-8 bytes in a buffer this thread reuses, then
  // the count and the bytes in one place of the stream.
  thread_local std::string utf8;
  // Keeps the capacity left by this thread's former text, so short texts seldom allocate.
  utf8.clear();
  AjouterUtf8(utf8, AValeur);
  // Checks the UTF-8 byte count, not the text's length, as that count must fit the 4 bytes; it has
  // to come before the cast.
  VerifierNombreEcrit(utf8.size());
  const int32_t taille = static_cast<int32_t>(utf8.size());
  uint8_t* place = memoire->EcrireEnPlace(static_cast<int64_t>(sizeof taille) + taille);
  std::memcpy(place, &taille, sizeof taille);
  std::memcpy(place + sizeof taille, utf8.data(), utf8.size());
  // A long text does not keep its buffer for the thread's life.
  if (utf8.capacity() > kTailleTamponTexteGarde) std::string().swap(utf8);
}

String TBinaryFormatter::LireChaine(TOptionsFormateur AOptions, const TTypeInfo* AInfo) {
  String resultat;
  // Goes through the virtual LireChaineDans, so a subclass overriding that one changes this
  // reading as well.
  LireChaineDans(resultat, AOptions, AInfo);
  return resultat;
}

void TBinaryFormatter::LireChaineDans(String& ADestination, TOptionsFormateur AOptions, const TTypeInfo* AInfo) {
  TMemoryStream* memoire = MemoireTextes();
  if (memoire == nullptr) {
    ADestination = Encodage().GetString(LireTableauOctets(AOptions, AInfo));
    return;
  }
  // In place in the memory stream, whose reads check what remains: a length
  // beyond it is refused before anything is decoded.
  if (!LireTexteUtf8EnPlace(*memoire, ADestination)) LeverErreurLecture();
}

void TBinaryFormatter::EcrireBuffer(const void* AAdresse, int64_t ATaille) { EcrireOctets(AAdresse, ATaille); }

void TBinaryFormatter::LireBuffer(void* AAdresse, int64_t ATaille) { LireOctets(AAdresse, ATaille); }

// ---- Nested streams and expected values ----

void TBinaryFormatter::EcrireFlux(TStream& ASource) {
  const int64_t taille = ASource.GetSize();
  // The length here is an unsigned 4-byte number, so a nested stream may reach 4294967295 bytes,
  // twice the limit of a byte array.
  if (taille > static_cast<int64_t>(std::numeric_limits<uint32_t>::max()))
    throw Exception(Format(CustomFormateur_RS_ElementsTropGrands_D, 4));
  EcrireBrut(static_cast<uint32_t>(taille));
  // The whole source is copied whatever its position was, and it is left at its end.
  ASource.SetPosition(0);
  std::vector<uint8_t> tampon(static_cast<size_t>(std::min(taille, kTailleTamponCopie)));
  for (int64_t reste = taille; reste > 0;) {
    // A source of 2.5 MiB goes in pieces of 1, 1 and 0.5 MiB, so memory use stays at one buffer.
    // The length is already written by then: an error midway leaves an incomplete value in the
    // stream.
    const int64_t morceau = std::min(reste, kTailleTamponCopie);
    if (ASource.Read(tampon.data(), morceau) != morceau) LeverErreurEcriture();
    EcrireOctets(tampon.data(), morceau);
    reste -= morceau;
  }
}

void TBinaryFormatter::LireFlux(TStream& ACible) {
  const uint32_t taille = LireBrut<uint32_t>();
  VerifierNombreLisible(taille, 1);
  std::vector<uint8_t> tampon(static_cast<size_t>(std::min<int64_t>(taille, kTailleTamponCopie)));
  for (int64_t reste = taille; reste > 0;) {
    const int64_t morceau = std::min(reste, kTailleTamponCopie);
    LireOctets(tampon.data(), morceau);
    // Writes from the target's current position: the target is neither emptied nor rewound, before
    // or after.
    ACible.WriteBuffer(tampon.data(), morceau);
    reste -= morceau;
  }
}

// Consumes the value only when it matches; otherwise the position goes back, so the caller can try
// another reading at the same place. It reads the stream directly rather than through LireOctets,
// so a short read answers false instead of raising. The stream must therefore allow its position
// to be set.
bool TBinaryFormatter::LireOctetsAttendus(const std::vector<uint8_t>& AOctets) {
  TStream& flux = *GetFlux();
  const int64_t position = flux.GetPosition();
  int32_t taille = 0;
  bool egal = flux.Read(&taille, sizeof taille) == sizeof taille && taille >= 0 &&
              static_cast<size_t>(taille) == AOctets.size() && taille <= OctetsRestants();
  // Memory is taken only once the count equals the expected size; an empty expected value matches
  // on its zero count alone.
  if (egal && taille > 0) {
    std::vector<uint8_t> lus(AOctets.size());
    egal = flux.Read(lus.data(), taille) == taille && lus == AOctets;
  }
  if (!egal) flux.SetPosition(position);
  return egal;
}

// Compares encoded bytes, so the expected text must be encoded as EcrireChaine would have encoded
// it.
bool TBinaryFormatter::LireStringAttendue(StringView ATexte) { return LireOctetsAttendus(Encodage().GetBytes(ATexte)); }

bool TBinaryFormatter::LireIntegerAttendu(int32_t AValeur) {
  TStream& flux = *GetFlux();
  const int64_t position = flux.GetPosition();
  int32_t valeur = 0;
  // A stream with fewer than 4 bytes left counts as a mismatch, and the position is restored
  // below.
  const bool egal = flux.Read(&valeur, sizeof valeur) == sizeof valeur && valeur == AValeur;
  if (!egal) flux.SetPosition(position);
  return egal;
}

// ---- Generic walk ----

void TBinaryFormatter::VerifierTypeElements(const TTypeInfo* AInfo) {
  // Callers check this before writing or reading the count, so a refused array leaves the stream
  // untouched.
  if (AInfo->ElementType == nullptr)
    throw Exception(Format(BinaryFormatter_RS_TableauSansTypeInfo_S, Latin1VersString(AInfo->Name)));
}

// Absent type information goes to the base, as do enumerations and sets asked for by name. Dynamic
// arrays are handled here with either option, and the options pass down to their elements.
void TBinaryFormatter::EcrireValeur(const void* AValeur, TOptionsFormateur AOptions, const TTypeInfo* AInfo) {
  if (AInfo != nullptr && AInfo->Kind == TTypeKind::tkEnumeration && !ParNom(AOptions)) {
    const int64_t ordinal = LireOrdinal(AValeur, AInfo->OrdType);
    // Checked before writing, since a strict reader would refuse the value. The ordinal takes 4
    // bytes whatever its storage: 2 becomes 02 00 00 00.
    if (ordinal < AInfo->MinValue || ordinal > AInfo->MaxValue)
      throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurEcritureFlux));
    EcrireInteger(static_cast<int32_t>(ordinal), AOptions, AInfo);
  } else if (AInfo != nullptr && AInfo->Kind == TTypeKind::tkSet && !ParNom(AOptions)) {
    const TOctetsEnsemble ensemble = OctetsEnsemble(AInfo);
    const auto* octets = static_cast<const uint8_t*>(AValeur);
    // Bits outside Min..Max mean a corrupt set. No count precedes the bytes, because the reader
    // works out the same size from the type.
    if ((octets[0] & ensemble.MasqueBas) != 0 || (octets[ensemble.Taille - 1] & ensemble.MasqueHaut) != 0)
      throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurEcritureFlux));
    EcrireBuffer(octets, ensemble.Taille);
  } else if (AInfo != nullptr && AInfo->Kind == TTypeKind::tkDynArray) {
    VerifierTypeElements(AInfo);
    auto* tableau = const_cast<void*>(AValeur);  // elements are only read
    const int64_t nombre = AInfo->NombreElements(tableau);
    VerifierNombreEcrit(static_cast<uint64_t>(nombre));
    EcrireInteger(static_cast<int32_t>(nombre), AOptions, AInfo);
    // A nested array calls this method again and writes its own count: {{7}, {8, 9}} gives 2, then
    // 1, 7, then 2, 8, 9.
    for (int64_t i = 0; i < nombre; ++i) EcrireValeur(AInfo->Element(tableau, i), AOptions, AInfo->ElementType);
  } else {
    TCustomFormateur::EcrireValeur(AValeur, AOptions, AInfo);
  }
}

void TBinaryFormatter::LireValeur(void* ADestination, TOptionsFormateur AOptions, const TTypeInfo* AInfo) {
  if (AInfo != nullptr && AInfo->Kind == TTypeKind::tkEnumeration && !ParNom(AOptions)) {
    int64_t ordinal = LireInteger(AOptions, AInfo);
    if (ordinal < AInfo->MinValue || ordinal > AInfo->MaxValue) {
      if (!Tolerant(AOptions)) throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
      // A tolerant read replaces an unknown ordinal with the lowest one: for a range of 0 to 3, a
      // 7 becomes 0. A strict read raises before the destination is touched.
      ordinal = AInfo->MinValue;
    }
    EcrireOrdinal(ADestination, AInfo->OrdType, ordinal);
  } else if (AInfo != nullptr && AInfo->Kind == TTypeKind::tkSet && !ParNom(AOptions)) {
    const TOctetsEnsemble ensemble = OctetsEnsemble(AInfo);
    auto* octets = static_cast<uint8_t*>(ADestination);
    // Reads straight into the destination, so when the strict check below raises, the destination
    // already holds the refused bytes.
    LireBuffer(octets, ensemble.Taille);
    if (AInfo->TailleStockage > ensemble.Taille)
      std::memset(octets + ensemble.Taille, 0, static_cast<size_t>(AInfo->TailleStockage - ensemble.Taille));
    // With Taille 1 these two name the same byte, and the two masks are then cleared from it in
    // turn. For Min 3, a first byte of 0x0F becomes 0x08 in a tolerant read.
    uint8_t& premier = octets[0];
    uint8_t& dernier = octets[ensemble.Taille - 1];
    if ((premier & ensemble.MasqueBas) != 0 || (dernier & ensemble.MasqueHaut) != 0) {
      if (!Tolerant(AOptions)) throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
      premier &= static_cast<uint8_t>(~ensemble.MasqueBas);
      dernier &= static_cast<uint8_t>(~ensemble.MasqueHaut);
    }
  } else if (AInfo != nullptr && AInfo->Kind == TTypeKind::tkDynArray) {
    VerifierTypeElements(AInfo);
    const int32_t nombre = LireInteger(AOptions, AInfo);
    // Has to come before the resize. For an array of strings, at least 4 bytes each, 100 bytes
    // left allow 25 elements at most.
    VerifierNombreLisible(nombre, TailleMinimale(AInfo->ElementType, AOptions));
    AInfo->Redimensionner(ADestination, nombre);
    // If an element raises, the array keeps its new size with only the earlier elements read.
    for (int32_t i = 0; i < nombre; ++i) LireValeur(AInfo->Element(ADestination, i), AOptions, AInfo->ElementType);
  } else {
    TCustomFormateur::LireValeur(ADestination, AOptions, AInfo);
  }
}

IPtr<IBinaryFormatter> CreerFormateurBinaire(TStream& AFlux, const IPtr<IContexteSerialisation>& AContexte) {
  // The last argument keeps the stream out of the formatter's ownership, so the caller must keep
  // the stream alive while the formatter is used.
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &AFlux, false);
  formateur->SetContexteSerialisation(AContexte);
  return formateur;
}

TFormateurBinaireLocal::TFormateurBinaireLocal(TStream& AFlux, const IPtr<IContexteSerialisation>& AContexte)
    : TBinaryFormatter(TEncoding::UTF8(), &AFlux, false, false) {
  // Passes a plain pointer where CreerFormateurBinaire passes the counted reference.
  EmprunterContexte(AContexte.Get());
}

}  // namespace ql
