// The formatter contract and the serialization formats.
//
// An object writes its own members, one formatter operation after another,
// and reads them back in the same order. A format stands for a purpose of
// serialization (everything, tracing, remote calls...); the object takes part
// in a format by implementing the format's interface, and a format the object
// does not know falls back to a more general one.
//
// Formats are used as class references (TypeClasseFormatSerialisation), one
// shared stateless object per format: TFSTout::Classe()...
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/I_ContexteSerialisation.h"
#include "framework/valeurs/Type_DateTime.h"
#include "platform/base/EnLigne.h"

namespace ql {

// Options of the formatter operations: a small set of flags.
using TOptionsFormateur = uint32_t;
// Enumerations and sets by name (the binary formatter's choice; the base
// always writes names).
inline constexpr TOptionsFormateur ofParNom = 1;
// Names or ordinals unknown to the type are tolerated on reading.
inline constexpr TOptionsFormateur ofLectureTolerante = 2;

class TCustomFormatSerialisation;
using TypeClasseFormatSerialisation = const TCustomFormatSerialisation*;

// What a formatter hands out to typed code: writes and reads a value from
// its address by its type information.
class TMethodesParametreesFormateur : public TObject {
  QL_CLASSE(TMethodesParametreesFormateur, TObject)

 public:
  virtual void Ecrire(const void* AValeur, TOptionsFormateur AOptions, const TTypeInfo* AInfo) = 0;
  virtual void Lire(void* ADestination, TOptionsFormateur AOptions, const TTypeInfo* AInfo) = 0;
};

// The kinds of fixed-size values, each with the one memory type its typed
// operations hand to the formatter's core.
enum class TGenreScalaire : uint8_t {
  gsBooleen,      // uint8_t: written 0 or 1, read as true unless 0
  gsShortInt,     // int8_t
  gsSmallInt,     // int16_t
  gsLongInt,      // int32_t (also Integer)
  gsInt64,        // int64_t
  gsByte,         // uint8_t
  gsWord,         // uint16_t
  gsLongWord,     // uint32_t (also Cardinal)
  gsUInt64,       // uint64_t
  gsSingle,       // float
  gsDouble,       // double
  gsDateTime,     // TDateTime, a local time
  gsDateTimeUtc,  // TDateTime, a UTC time
  gsChar,         // char16_t
  gsGUID,         // TGUID
};

// The interface of every formatter.
//
// Typed values go through a non-virtual front (EcrireLongInt, LireString...)
// whose options and type information callers may leave out; each operation
// is one call of the small virtual core below, which is all a formatter
// implements for them. Virtual operations take no default arguments.
struct IFormatter : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C69B3581-A8CD-40B4-A22A-2E1B4DFB30B3}");

  virtual TStream* GetFlux() = 0;
  virtual TMethodesParametreesFormateur* GetMethodesParametrees() = 0;
  virtual const TEncoding* GetEncodage() = 0;
  virtual void SetEncodage(const TEncoding* AEncodage) = 0;
  virtual IPtr<IContexteSerialisation> GetContexteSerialisation() = 0;
  virtual void SetContexteSerialisation(const IPtr<IContexteSerialisation>& AContexte) = 0;

  // ---- Typed values ----

  void EcrireBooleen(bool AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    const uint8_t valeur = AValeur ? 1 : 0;
    EcrireScalaireDe(TGenreScalaire::gsBooleen, valeur, AOptions, AInfo);
  }
  bool LireBooleen(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<uint8_t>(TGenreScalaire::gsBooleen, AOptions, AInfo) != 0;
  }
  void EcrireShortInt(int8_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(TGenreScalaire::gsShortInt, AValeur, AOptions, AInfo);
  }
  int8_t LireShortInt(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<int8_t>(TGenreScalaire::gsShortInt, AOptions, AInfo);
  }
  void EcrireSmallInt(int16_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(TGenreScalaire::gsSmallInt, AValeur, AOptions, AInfo);
  }
  int16_t LireSmallInt(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<int16_t>(TGenreScalaire::gsSmallInt, AOptions, AInfo);
  }
  void EcrireLongInt(int32_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(TGenreScalaire::gsLongInt, AValeur, AOptions, AInfo);
  }
  int32_t LireLongInt(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<int32_t>(TGenreScalaire::gsLongInt, AOptions, AInfo);
  }
  void EcrireInt64(int64_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(TGenreScalaire::gsInt64, AValeur, AOptions, AInfo);
  }
  int64_t LireInt64(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<int64_t>(TGenreScalaire::gsInt64, AOptions, AInfo);
  }
  // Integer is LongInt.
  void EcrireInteger(int32_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(TGenreScalaire::gsLongInt, AValeur, AOptions, AInfo);
  }
  int32_t LireInteger(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<int32_t>(TGenreScalaire::gsLongInt, AOptions, AInfo);
  }
  void EcrireByte(uint8_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(TGenreScalaire::gsByte, AValeur, AOptions, AInfo);
  }
  uint8_t LireByte(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<uint8_t>(TGenreScalaire::gsByte, AOptions, AInfo);
  }
  void EcrireWord(uint16_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(TGenreScalaire::gsWord, AValeur, AOptions, AInfo);
  }
  uint16_t LireWord(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<uint16_t>(TGenreScalaire::gsWord, AOptions, AInfo);
  }
  void EcrireLongWord(uint32_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(TGenreScalaire::gsLongWord, AValeur, AOptions, AInfo);
  }
  uint32_t LireLongWord(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<uint32_t>(TGenreScalaire::gsLongWord, AOptions, AInfo);
  }
  void EcrireUInt64(uint64_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(TGenreScalaire::gsUInt64, AValeur, AOptions, AInfo);
  }
  uint64_t LireUInt64(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<uint64_t>(TGenreScalaire::gsUInt64, AOptions, AInfo);
  }
  // Cardinal is LongWord.
  void EcrireCardinal(uint32_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(TGenreScalaire::gsLongWord, AValeur, AOptions, AInfo);
  }
  uint32_t LireCardinal(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<uint32_t>(TGenreScalaire::gsLongWord, AOptions, AInfo);
  }
  void EcrireSingle(float AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(TGenreScalaire::gsSingle, AValeur, AOptions, AInfo);
  }
  float LireSingle(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<float>(TGenreScalaire::gsSingle, AOptions, AInfo);
  }
  void EcrireDouble(double AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(TGenreScalaire::gsDouble, AValeur, AOptions, AInfo);
  }
  double LireDouble(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<double>(TGenreScalaire::gsDouble, AOptions, AInfo);
  }
  // AUtc: the value is (or is to be answered as) a UTC time.
  void EcrireDateTime(TDateTime AValeur, bool AUtc, TOptionsFormateur AOptions = 0,
                      const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(GenreDateTime(AUtc), AValeur, AOptions, AInfo);
  }
  TDateTime LireDateTime(bool AUtc, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<TDateTime>(GenreDateTime(AUtc), AOptions, AInfo);
  }
  void EcrireChar(char16_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaireDe(TGenreScalaire::gsChar, AValeur, AOptions, AInfo);
  }
  char16_t LireChar(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireScalaireDe<char16_t>(TGenreScalaire::gsChar, AOptions, AInfo);
  }
  void EcrireGUID(const TGUID& AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    EcrireScalaire(TGenreScalaire::gsGUID, &AValeur, AOptions, AInfo);
  }
  TGUID LireGUID(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    TGUID valeur{};  // the core's order, never in place
    LireScalaire(TGenreScalaire::gsGUID, &valeur, AOptions, AInfo);
    return valeur;
  }
  // Inline: a check and a call in place of the virtual one.
  [[QL_EN_LIGNE_OPTIMISE]] void EcrireString(StringView AValeur, TOptionsFormateur AOptions = 0,
                                             const TTypeInfo* AInfo = nullptr) {
    if (FTextesUtf8EnPlace != nullptr && EcrireTexteUtf8EnPlace(*FTextesUtf8EnPlace, AValeur)) [[likely]] return;
    EcrireChaine(AValeur, AOptions, AInfo);
  }
  String LireString(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireChaine(AOptions, AInfo);
  }
  // The same into ADestination, whose storage a formatter may reuse.
  void LireStringDans(String& ADestination, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    if (FTextesUtf8EnPlace != nullptr && LireTexteUtf8EnPlace(*FTextesUtf8EnPlace, ADestination)) [[likely]] return;
    LireChaineDans(ADestination, AOptions, AInfo);
  }
  void EcrireBytes(const std::vector<uint8_t>& AValeur, TOptionsFormateur AOptions = 0,
                   const TTypeInfo* AInfo = nullptr) {
    EcrireTableauOctets(AValeur, AOptions, AInfo);
  }
  std::vector<uint8_t> LireBytes(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) {
    return LireTableauOctets(AOptions, AInfo);
  }

  // A class reference by its metadata name; nil as "NIL".
  virtual void EcrireMetaInfoClasse(TClasse AClasse) = 0;
  virtual TClasse LireMetaInfoClasse() = 0;

  virtual void EcrireTableauIntegers(const std::vector<int32_t>& AValeur) = 0;
  virtual std::vector<int32_t> LireTableauIntegers() = 0;
  virtual void EcrireTableauCardinals(const std::vector<uint32_t>& AValeur) = 0;
  virtual std::vector<uint32_t> LireTableauCardinals() = 0;

  // Exactly ATaille bytes at AAdresse.
  virtual void EcrireBuffer(const void* AAdresse, int64_t ATaille) = 0;
  virtual void LireBuffer(void* AAdresse, int64_t ATaille) = 0;
  // The same, in place in the stream's block when the fixed-size values go
  // there (their bytes are then the raw bytes), without a virtual call.
  void EcrireOctetsBruts(const void* AAdresse, int64_t ATaille) {
    if (ATaille > 0 && FScalairesEnPlace->EcrireOctetsEnPlace(AAdresse, ATaille)) [[likely]] return;
    EcrireBuffer(AAdresse, ATaille);
  }
  void LireOctetsBruts(void* AAdresse, int64_t ATaille) {
    if (ATaille > 0 && FScalairesEnPlace->LireOctetsEnPlace(AAdresse, ATaille)) [[likely]] return;
    LireBuffer(AAdresse, ATaille);
  }
  // ATaille bytes read in place in the memory stream of a formatter whose
  // fixed-size values are their bytes there; nullptr, nothing read, for
  // another formatter or when fewer bytes are left. Only for a caller that
  // knows the formatter's buffers are their bytes as well (the binary
  // formatter's own classes).
  const uint8_t* LireEnPlace(int64_t ATaille) { return FScalairesEnPlace->LireEnPlace(ATaille); }

  virtual void EcrireDebutSection(StringView ANom) = 0;
  virtual void LireDebutSection(StringView ANom) = 0;
  virtual void EcrireFinSection() = 0;
  virtual void LireFinSection() = 0;

  // An object framed by its class's metadata name, its content written by
  // the format; nil as "NIL".
  virtual void EcrireObjet(const IPtr<IInterface>& AObjet, TypeClasseFormatSerialisation AFormat) = 0;
  // Reads an object. With AClasseAttendue, a payload naming a class that
  // does not derive from it is refused before anything is created; with
  // AInterfaceAttendue (not the empty GUID), an instance that lacks that
  // interface is refused before its content is read.
  IPtr<IInterface> LireObjet(TypeClasseFormatSerialisation AFormat, TClasse AClasseAttendue = nullptr,
                             const TGUID& AInterfaceAttendue = TGUID{}) {
    return LireObjetAttendu(AFormat, AClasseAttendue, AInterfaceAttendue);
  }
  virtual void EcrireObjetClasse(TObject* AObjet, TypeClasseFormatSerialisation AFormat) = 0;
  // The instance, owned by the caller (nil for "NIL").
  TObject* LireObjetClasse(TypeClasseFormatSerialisation AFormat, TClasse AClasseAttendue = nullptr,
                           const TGUID& AInterfaceAttendue = TGUID{}) {
    return LireObjetClasseAttendu(AFormat, AClasseAttendue, AInterfaceAttendue);
  }

  // Makes room in an in-memory stream for ATaille more bytes in one step.
  virtual void ReserverCapacite(int64_t ATaille) = 0;

  // Reads a count of elements written with EcrireInteger by a peer, each
  // element taking at least ATailleMinElement bytes in the formatter's form.
  // A count that is negative or beyond what the formatter still has to read
  // raises EReadError before anything is allocated.
  virtual int32_t LireNombreElements(int64_t ATailleMinElement) = 0;

 protected:
  // ---- The core behind the typed values ----

  // A fixed-size value: AValeur (ADestination) holds the memory type of
  // AGenre. Reading fills it or raises.
  virtual void EcrireScalaire(TGenreScalaire AGenre, const void* AValeur, TOptionsFormateur AOptions,
                              const TTypeInfo* AInfo) = 0;
  virtual void LireScalaire(TGenreScalaire AGenre, void* ADestination, TOptionsFormateur AOptions,
                            const TTypeInfo* AInfo) = 0;
  virtual void EcrireChaine(StringView AValeur, TOptionsFormateur AOptions, const TTypeInfo* AInfo) = 0;
  virtual String LireChaine(TOptionsFormateur AOptions, const TTypeInfo* AInfo) = 0;
  // LireChaine into ADestination; a formatter that decodes its texts itself
  // reuses ADestination's storage.
  virtual void LireChaineDans(String& ADestination, TOptionsFormateur AOptions, const TTypeInfo* AInfo) {
    ADestination = LireChaine(AOptions, AInfo);
  }
  virtual void EcrireTableauOctets(const std::vector<uint8_t>& AValeur, TOptionsFormateur AOptions,
                                   const TTypeInfo* AInfo) = 0;
  virtual std::vector<uint8_t> LireTableauOctets(TOptionsFormateur AOptions, const TTypeInfo* AInfo) = 0;
  virtual IPtr<IInterface> LireObjetAttendu(TypeClasseFormatSerialisation AFormat, TClasse AClasseAttendue,
                                            const TGUID& AInterfaceAttendue) = 0;
  virtual TObject* LireObjetClasseAttendu(TypeClasseFormatSerialisation AFormat, TClasse AClasseAttendue,
                                         const TGUID& AInterfaceAttendue) = 0;

 private:
  static constexpr TGenreScalaire GenreDateTime(bool AUtc) {
    return AUtc ? TGenreScalaire::gsDateTimeUtc : TGenreScalaire::gsDateTime;
  }
  // Fixed-size values go in place into FScalairesEnPlace while its block has
  // the room or the bytes, else through the core, which grows the block or
  // raises on a short read. One inline check: a formatter without in-place
  // scalars points at an empty stream, where neither ever fits.
  template <class T>
  void EcrireScalaireDe(TGenreScalaire AGenre, const T& AValeur, TOptionsFormateur AOptions,
                        const TTypeInfo* AInfo) {
    if (FScalairesEnPlace->EcrireValeurEnPlace(AValeur)) [[likely]] return;
    EcrireScalaireParLeNoyau(AGenre, AValeur, AOptions, AInfo);
  }
  // Takes the value by copy, so that the inline path keeps it in a register.
  template <class T>
  void EcrireScalaireParLeNoyau(TGenreScalaire AGenre, T AValeur, TOptionsFormateur AOptions,
                                const TTypeInfo* AInfo) {
    EcrireScalaire(AGenre, &AValeur, AOptions, AInfo);
  }
  template <class T>
  T LireScalaireDe(TGenreScalaire AGenre, TOptionsFormateur AOptions, const TTypeInfo* AInfo) {
    T valeur;
    if (FScalairesEnPlace->LireValeurEnPlace(valeur)) [[likely]] return valeur;
    return LireScalaireParLeNoyau<T>(AGenre, AOptions, AInfo);
  }
  // Only this path keeps the value in memory, for the core to fill.
  template <class T>
  T LireScalaireParLeNoyau(TGenreScalaire AGenre, TOptionsFormateur AOptions, const TTypeInfo* AInfo) {
    T valeur{};
    LireScalaire(AGenre, &valeur, AOptions, AInfo);
    return valeur;
  }

 protected:
  // The empty stream of formatters whose fixed-size values all go through
  // the core. Never written: nothing fits in it.
  static TMemoryStream* SansScalairesEnPlace();
  // A text of AFlux (its byte count in 4 bytes, then its UTF-8 bytes) read
  // in place into ADestination; false, the position unchanged, when the
  // count is cut short, negative or beyond the bytes left.
  // Inline: a record's texts are read one after another through it.
  static bool LireTexteUtf8EnPlace(TMemoryStream& AFlux, String& ADestination) {
    int32_t taille = 0;
    if (!AFlux.LireValeurEnPlace(taille)) return false;
    // The bytes after the text, up to the end of the block, may be read too.
    const int64_t lisibles = AFlux.Restants();
    if (taille < 0 || taille > lisibles) [[unlikely]] {
      AFlux.Seek(-static_cast<int64_t>(sizeof taille), soCurrent);
      return false;
    }
    const uint8_t* octets = AFlux.LireEnPlace(taille);
    Utf8VersString(std::string_view(reinterpret_cast<const char*>(octets), static_cast<size_t>(taille)),
                   static_cast<size_t>(lisibles), ADestination);
    return true;
  }
  // A text written in place at the end of AFlux (its byte count in 4
  // bytes, then its UTF-8 bytes); false, nothing written, when AFlux is not
  // at its end or the text may take more than a count can say.
  static bool EcrireTexteUtf8EnPlace(TMemoryStream& AFlux, StringView ATexte);
  // Set by a formatter whose fixed-size values (all but GUIDs) are their
  // memory bytes, over a memory stream: the typed front then writes and
  // reads them in the stream's block, without a virtual call.
  TMemoryStream* FScalairesEnPlace = SansScalairesEnPlace();
  // Set by a formatter whose texts are their byte count and their UTF-8
  // bytes, over a memory stream: EcrireString and LireStringDans then write
  // and read them in the stream's block, without a virtual call. nullptr
  // else.
  TMemoryStream* FTextesUtf8EnPlace = nullptr;
};

// ---- Serialization formats ----

// Base of the formats. Stateless: each format is one shared object, used as
// a class reference.
class TCustomFormatSerialisation {
 public:
  virtual ~TCustomFormatSerialisation() = default;
  TCustomFormatSerialisation(const TCustomFormatSerialisation&) = delete;
  TCustomFormatSerialisation& operator=(const TCustomFormatSerialisation&) = delete;

  // Writes (reads) the object's data with this format: through this
  // format's interface when the object has it, else through the fallback
  // chain. The method reached always receives this format.
  virtual void Serialiser(const IPtr<IInterface>& AObjet, IFormatter& AFormateur) const;
  virtual void Deserialiser(const IPtr<IInterface>& AObjet, IFormatter& AFormateur) const;

  // The format's name, as messages show it ("TFSTout").
  virtual const char* Nom() const = 0;

 protected:
  TCustomFormatSerialisation() = default;

  // The more general format, nil for the most general.
  virtual TypeClasseFormatSerialisation Repli() const = 0;
  // Calls this format's own interface on the object with AFormat; false
  // when the object does not implement it.
  virtual bool SerialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                                TypeClasseFormatSerialisation AFormat) const = 0;
  virtual bool DeserialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                                  TypeClasseFormatSerialisation AFormat) const = 0;
};

// SerialiserObjetAvecFormat / DeserialiserObjetAvecFormat: the format's
// operation on the object's IInterface; nothing for an object without one.
void SerialiserObjetAvecFormat(TypeClasseFormatSerialisation AFormat, TObject* AObjet, IFormatter& AFormateur);
void DeserialiserObjetAvecFormat(TypeClasseFormatSerialisation AFormat, TObject* AObjet, IFormatter& AFormateur);

// Everything the object has to say.
struct IFSTout : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{F6766612-2D48-4121-A057-46E58AF0585A}");
  virtual void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

// A readable form for traces: written only.
struct IFSPourTrace : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{D4A6F564-CD4E-408B-98B6-96CCB6025934}");
  virtual void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

// The generic serialization of remote calls, version 1.
struct IFSSerialisationGeneriqueV1 : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A6E66493-A0F3-40A1-B608-D3DE6A9E895D}");
  virtual void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

// The same, for the sub-parameters of a call.
struct IFSSerialisationGeneriqueV1SousParametre : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{F18F7CF8-43DF-40B9-A7EB-CBDA817A9AE6}");
  virtual void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

// The elements of a collection.
struct IFSElements : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{AAFF827C-3801-422D-9B48-C8EE525F3E50}");
  virtual void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
};

class TFSTout : public TCustomFormatSerialisation {
 public:
  static TypeClasseFormatSerialisation Classe();
  const char* Nom() const override { return "TFSTout"; }

 protected:
  TFSTout() = default;
  TypeClasseFormatSerialisation Repli() const override { return nullptr; }
  bool SerialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                        TypeClasseFormatSerialisation AFormat) const override;
  bool DeserialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                          TypeClasseFormatSerialisation AFormat) const override;
};

class TFSPourTrace : public TFSTout {
 public:
  static TypeClasseFormatSerialisation Classe();
  const char* Nom() const override { return "TFSPourTrace"; }
  // Reading a trace form reads nothing at all.
  void Deserialiser(const IPtr<IInterface>&, IFormatter&) const override {}

 protected:
  TFSPourTrace() = default;
  TypeClasseFormatSerialisation Repli() const override { return TFSTout::Classe(); }
  bool SerialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                        TypeClasseFormatSerialisation AFormat) const override;
  bool DeserialiserPropre(const IPtr<IInterface>&, IFormatter&, TypeClasseFormatSerialisation) const override {
    return false;
  }
};

class TFSSerialisationGeneriqueV1 : public TFSTout {
 public:
  static TypeClasseFormatSerialisation Classe();
  const char* Nom() const override { return "TFSSerialisationGeneriqueV1"; }

 protected:
  TFSSerialisationGeneriqueV1() = default;
  TypeClasseFormatSerialisation Repli() const override { return TFSTout::Classe(); }
  bool SerialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                        TypeClasseFormatSerialisation AFormat) const override;
  bool DeserialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                          TypeClasseFormatSerialisation AFormat) const override;
};

class TFSSerialisationGeneriqueV1SousParametre : public TFSSerialisationGeneriqueV1 {
 public:
  static TypeClasseFormatSerialisation Classe();
  const char* Nom() const override { return "TFSSerialisationGeneriqueV1SousParametre"; }

 protected:
  TFSSerialisationGeneriqueV1SousParametre() = default;
  TypeClasseFormatSerialisation Repli() const override { return TFSSerialisationGeneriqueV1::Classe(); }
  bool SerialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                        TypeClasseFormatSerialisation AFormat) const override;
  bool DeserialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                          TypeClasseFormatSerialisation AFormat) const override;
};

class TFSElements : public TFSTout {
 public:
  static TypeClasseFormatSerialisation Classe();
  const char* Nom() const override { return "TFSElements"; }

 protected:
  TFSElements() = default;
  TypeClasseFormatSerialisation Repli() const override { return TFSTout::Classe(); }
  bool SerialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                        TypeClasseFormatSerialisation AFormat) const override;
  bool DeserialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                          TypeClasseFormatSerialisation AFormat) const override;
};

// True when AFormat is the trace form (or derives from it).
bool EstFormatTrace(TypeClasseFormatSerialisation AFormat);

// Writes, inside a section named ANom, what AEcrireContenu writes.
template <class FEcrire>
void EcrireSection(IFormatter& AFormateur, StringView ANom, FEcrire&& AEcrireContenu) {
  AFormateur.EcrireDebutSection(ANom);
  AEcrireContenu();
  AFormateur.EcrireFinSection();
}

// Reads a count of elements written with EcrireInteger by a peer, each
// element taking at least one byte: the formatter refuses, with EReadError, a
// count that is negative or beyond what it still has to read.
int32_t LireNombreElements(IFormatter& AFormateur);

}  // namespace ql
