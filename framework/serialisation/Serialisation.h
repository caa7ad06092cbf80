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

// The interface of every formatter. Direct callers may leave the options
// and type information out.
struct IFormatter : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C69B3581-A8CD-40B4-A22A-2E1B4DFB30B3}");

  virtual TStream* GetFlux() = 0;
  virtual TMethodesParametreesFormateur* GetMethodesParametrees() = 0;
  virtual const TEncoding* GetEncodage() = 0;
  virtual void SetEncodage(const TEncoding* AEncodage) = 0;
  virtual IPtr<IContexteSerialisation> GetContexteSerialisation() = 0;
  virtual void SetContexteSerialisation(const IPtr<IContexteSerialisation>& AContexte) = 0;

  virtual void EcrireBooleen(bool AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual bool LireBooleen(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireShortInt(int8_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual int8_t LireShortInt(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireSmallInt(int16_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual int16_t LireSmallInt(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireLongInt(int32_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual int32_t LireLongInt(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireInt64(int64_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual int64_t LireInt64(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireInteger(int32_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual int32_t LireInteger(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireByte(uint8_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual uint8_t LireByte(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireWord(uint16_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual uint16_t LireWord(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireLongWord(uint32_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual uint32_t LireLongWord(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireUInt64(uint64_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual uint64_t LireUInt64(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireCardinal(uint32_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual uint32_t LireCardinal(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireSingle(float AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual float LireSingle(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireDouble(double AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual double LireDouble(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  // AUtc: the value is (or is to be answered as) a UTC time.
  virtual void EcrireDateTime(TDateTime AValeur, bool AUtc, TOptionsFormateur AOptions = 0,
                              const TTypeInfo* AInfo = nullptr) = 0;
  virtual TDateTime LireDateTime(bool AUtc, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireChar(char16_t AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual char16_t LireChar(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireString(StringView AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual String LireString(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;

  // A class reference by its metadata name; nil as "NIL".
  virtual void EcrireMetaInfoClasse(TClasse AClasse) = 0;
  virtual TClasse LireMetaInfoClasse() = 0;

  virtual void EcrireGUID(const TGUID& AValeur, TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual TGUID LireGUID(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;
  virtual void EcrireBytes(const std::vector<uint8_t>& AValeur, TOptionsFormateur AOptions = 0,
                           const TTypeInfo* AInfo = nullptr) = 0;
  virtual std::vector<uint8_t> LireBytes(TOptionsFormateur AOptions = 0, const TTypeInfo* AInfo = nullptr) = 0;

  virtual void EcrireTableauIntegers(const std::vector<int32_t>& AValeur) = 0;
  virtual std::vector<int32_t> LireTableauIntegers() = 0;
  virtual void EcrireTableauCardinals(const std::vector<uint32_t>& AValeur) = 0;
  virtual std::vector<uint32_t> LireTableauCardinals() = 0;

  // Exactly ATaille bytes at AAdresse.
  virtual void EcrireBuffer(const void* AAdresse, int64_t ATaille) = 0;
  virtual void LireBuffer(void* AAdresse, int64_t ATaille) = 0;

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
  virtual IPtr<IInterface> LireObjet(TypeClasseFormatSerialisation AFormat, TClasse AClasseAttendue = nullptr,
                                     const TGUID& AInterfaceAttendue = TGUID{}) = 0;
  virtual void EcrireObjetClasse(TObject* AObjet, TypeClasseFormatSerialisation AFormat) = 0;
  // The instance, owned by the caller (nil for "NIL").
  virtual TObject* LireObjetClasse(TypeClasseFormatSerialisation AFormat, TClasse AClasseAttendue = nullptr,
                                   const TGUID& AInterfaceAttendue = TGUID{}) = 0;

  // Makes room in an in-memory stream for ATaille more bytes in one step.
  virtual void ReserverCapacite(int64_t ATaille) = 0;

  // Reads a count of elements written with EcrireInteger by a peer, each
  // element taking at least ATailleMinElement bytes in the formatter's form.
  // A count that is negative or beyond what the formatter still has to read
  // raises EReadError before anything is allocated.
  virtual int32_t LireNombreElements(int64_t ATailleMinElement) = 0;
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
