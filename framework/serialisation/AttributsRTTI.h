// What generic code needs to handle a value it knows only by its type
// information: an untyped comparer, ready-made comparison and serialization
// routines, and the attributes by which a type's declaration names its own
// comparer, serializer and text form.
//
// C++ keeps no attributes on types, so a type's declaration gives them to the
// run-time type context when its information is first built:
//
//   const TTypeInfo* QlTypeInfo(const TypeDomaine*) {
//     static const TTypeInfo info = CreerTypeInfoEnregistrement("TypeDomaine");
//     static const TTypeInfo* const declare = TContexteRtti::DeclarerAttributs(
//         &info, DefaultComparer(&TComparerDomaine::GetComparateur),
//         DefaultStringRepr(TStringReprDomaine::Classe()));
//     return declare;
//   }
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Classe.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/DeclarationsSerialisation.h"

namespace ql {

// ---- Type information C++ does not tell apart ----

// TDateTime is a double here; its own information keeps date-times apart from
// plain doubles (float kind, 8 bytes, named "TDateTime").
const TTypeInfo* TypeInfoDateTime();
// The 1-byte character of the class library (character kind, named
// "AnsiChar"); C++ has no type of its own for it.
const TTypeInfo* TypeInfoAnsiChar();
// The information of a record type: record kind and its name.
TTypeInfo CreerTypeInfoEnregistrement(const char* ANom);

// ---- Untyped comparison ----

// Compares two values given by their addresses: -1, 0 or 1 as the first is
// less than, equal to or greater than the second.
struct IComparateurNonType : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1EB112D2-0307-4DA0-83A4-08D86B787C8E}");

  virtual int32_t Comparer(const void* AGauche, const void* ADroite) = 0;
};

// A comparison routine over two addresses, as the comparers wrap them.
using TFonctionComparaison = int32_t (*)(const void* AGauche, const void* ADroite);

// A comparer made of a comparison routine. Freed at its last reference.
class TComparateurNonTypeFoncComparaison : public TImplemente<TObjetInterfacable, IComparateurNonType> {
  QL_CLASSE(TComparateurNonTypeFoncComparaison, TObjetInterfacable)

 public:
  explicit TComparateurNonTypeFoncComparaison(TFonctionComparaison AFonction);

  int32_t Comparer(const void* AGauche, const void* ADroite) override { return FFonction(AGauche, ADroite); }
  TFonctionComparaison Fonction() const { return FFonction; }

 private:
  TFonctionComparaison FFonction;
};

// Compares two values of FSize bytes byte by byte from the first, each byte
// unsigned: the first different byte decides. Freed at its last reference.
class TComparateurEnsemble : public TImplemente<TObjetInterfacable, IComparateurNonType> {
  QL_CLASSE(TComparateurEnsemble, TObjetInterfacable)

 public:
  explicit TComparateurEnsemble(int32_t ASize);

  int32_t Comparer(const void* AGauche, const void* ADroite) override;
  int32_t Size() const { return FSize; }

 private:
  int32_t FSize;
};

// The ready-made comparison routines. Each reads exactly the bytes of its
// type at both addresses.
class TBaseComparer : public TClasseNonInstanciable {
 public:
  // One unsigned byte.
  static int32_t ComparerAnsiChar(const void* AGauche, const void* ADroite);
  static int32_t ComparerBoolean(const void* AGauche, const void* ADroite);
  static int32_t ComparerByte(const void* AGauche, const void* ADroite);
  // One unsigned 16-bit value.
  static int32_t ComparerWord(const void* AGauche, const void* ADroite);
  static int32_t ComparerChar(const void* AGauche, const void* ADroite);
  static int32_t ComparerCardinal(const void* AGauche, const void* ADroite);
  static int32_t ComparerInteger(const void* AGauche, const void* ADroite);
  static int32_t ComparerInt64(const void* AGauche, const void* ADroite);
  // Two doubles: -1 when the second is greater, 1 when it is smaller, 0
  // otherwise (also when either is not a number).
  static int32_t ComparerDate(const void* AGauche, const void* ADroite);
  // Two doubles in the total order (ComparerDoubleOrdreTotal).
  static int32_t ComparerDouble(const void* AGauche, const void* ADroite);
  // Two floats in the same total order.
  static int32_t ComparerSingle(const void* AGauche, const void* ADroite);
  // Two strings without regard to case, in the user's locale (through the
  // process's string-comparison hook, so ICU collation applies).
  static int32_t ComparerTexte(const void* AGauche, const void* ADroite);
  // Two object references by address, unsigned.
  static int32_t ComparerTObject(const void* AGauche, const void* ADroite);
  // 16 bytes, byte by byte.
  static int32_t ComparerTGUID(const void* AGauche, const void* ADroite);
  // Two byte arrays (std::vector<uint8_t>): the shorter is less, same
  // lengths byte by byte; two empty arrays are equal.
  static int32_t ComparerBlob(const void* AGauche, const void* ADroite);
  // Sets of 2, 4, 5, 6, 7, 8 and 9 bytes, byte by byte.
  static int32_t ComparerEnsembleDeuxOctets(const void* AGauche, const void* ADroite);
  static int32_t ComparerEnsembleQuatreOctets(const void* AGauche, const void* ADroite);
  static int32_t ComparerEnsembleCinqOctets(const void* AGauche, const void* ADroite);
  static int32_t ComparerEnsembleSixOctets(const void* AGauche, const void* ADroite);
  static int32_t ComparerEnsembleSeptOctets(const void* AGauche, const void* ADroite);
  static int32_t ComparerEnsembleHuitOctets(const void* AGauche, const void* ADroite);
  static int32_t ComparerEnsembleNeufOctets(const void* AGauche, const void* ADroite);
};

// ---- Serialization routines ----

// Writes (AMode = mSerialise) or reads (AMode = mDeserialise) the value at
// AContenu with the formatter.
using TSerialiseur_ = void (*)(bool AMode, void* AContenu, IFormatter& AFormateur);
inline constexpr bool mSerialise = false;
inline constexpr bool mDeserialise = true;

// The ready-made serialization routines. Each writes and reads exactly the
// bytes of its type at AContenu.
class TBaseSerialiseur : public TClasseNonInstanciable {
 public:
  static void SerialiserBool(bool AMode, void* AContenu, IFormatter& AFormateur);
  static void SerialiserChar(bool AMode, void* AContenu, IFormatter& AFormateur);
  static void SerialiserInteger(bool AMode, void* AContenu, IFormatter& AFormateur);
  static void SerialiserWord(bool AMode, void* AContenu, IFormatter& AFormateur);
  static void SerialiserCardinal(bool AMode, void* AContenu, IFormatter& AFormateur);
  static void SerialiserDouble(bool AMode, void* AContenu, IFormatter& AFormateur);
  // The UTC flag is false both ways.
  static void SerialiserTDateTime(bool AMode, void* AContenu, IFormatter& AFormateur);
  static void SerialiserString(bool AMode, void* AContenu, IFormatter& AFormateur);
  // Routines of exactly the sizes the table above leaves out: 1-byte
  // integers and characters, 2-byte signed integers, 4-byte floats.
  static void SerialiserByte(bool AMode, void* AContenu, IFormatter& AFormateur);
  static void SerialiserShortInt(bool AMode, void* AContenu, IFormatter& AFormateur);
  static void SerialiserSmallInt(bool AMode, void* AContenu, IFormatter& AFormateur);
  static void SerialiserSingle(bool AMode, void* AContenu, IFormatter& AFormateur);
};

// ---- Declarations named by attributes ----

// Base of the comparer declarations: a descendant hides GetComparateur.
class TComparerDecl : public TBaseComparer {
 public:
  // The comparer the declaration stands for; none in the base.
  static IPtr<IComparateurNonType> GetComparateur() { return nullptr; }
};

// Base of the serializer declarations: a descendant hides GetSerialiseur.
class TSerializerDecl : public TBaseSerialiseur {
 public:
  static TSerialiseur_ GetSerialiseur() { return nullptr; }
};

// Base of the text-form declarations. Stateless: each declaration is one
// shared object used as a class reference (TClassStringReprDecl), as the
// serialization formats are.
class TStringReprDecl {
 public:
  virtual ~TStringReprDecl() = default;
  TStringReprDecl(const TStringReprDecl&) = delete;
  TStringReprDecl& operator=(const TStringReprDecl&) = delete;

  // The text of the value at AValeur; empty in the base.
  virtual String ToStringRepr(const void* AValeur) const;
  // Reads the text into the value at AValeur; false, the value unchanged,
  // when the text is not understood. The base understands nothing.
  virtual bool FromStrinRepr(StringView ATexte, void* AValeur) const;

 protected:
  TStringReprDecl() = default;
};
using TClassStringReprDecl = const TStringReprDecl*;

// ---- Attributes ----

class TCustomAttribute : public TObject {
  QL_CLASSE(TCustomAttribute, TObject)
};

// Names the comparer of a type: the declaration's comparer, asked for once
// when the attribute is made.
class DefaultComparer : public TCustomAttribute {
  QL_CLASSE(DefaultComparer, TCustomAttribute)

 public:
  // A comparer declaration, by its class operation (&TComparerX::GetComparateur).
  using TDeclComparateur = IPtr<IComparateurNonType> (*)();
  explicit DefaultComparer(TDeclComparateur ADeclComparateur) : FComparateur(ADeclComparateur()) {}

  const IPtr<IComparateurNonType>& Comparateur() const { return FComparateur; }

 private:
  IPtr<IComparateurNonType> FComparateur;
};

// Names the serialization routine of a type.
class DefaultSerializer : public TCustomAttribute {
  QL_CLASSE(DefaultSerializer, TCustomAttribute)

 public:
  using TDeclSerializer = TSerialiseur_ (*)();
  explicit DefaultSerializer(TDeclSerializer ADeclSerializer) : FSerialiseur(ADeclSerializer()) {}

  TSerialiseur_ Serialiseur() const { return FSerialiseur; }

 private:
  TSerialiseur_ FSerialiseur;
};

// Names the text-form declaration of a type.
class DefaultStringRepr : public TCustomAttribute {
  QL_CLASSE(DefaultStringRepr, TCustomAttribute)

 public:
  explicit DefaultStringRepr(TClassStringReprDecl ADeclStringRepr) : FStringRepr(ADeclStringRepr) {}

  TClassStringReprDecl StringRepr() const { return FStringRepr; }

 private:
  TClassStringReprDecl FStringRepr;
};

// ---- The run-time type context ----

// The attributes of the types, as their declarations give them. Attributes
// live as long as the process, so the pointers handed out stay valid.
class TContexteRtti : public TClasseNonInstanciable {
 public:
  // Appends the attributes to those of AInfo, in order; answers AInfo, so
  // that a type's information function declares them as it builds it.
  template <class... TAttributs>
  static const TTypeInfo* DeclarerAttributs(const TTypeInfo* AInfo, TAttributs&&... AAttributs) {
    std::vector<std::unique_ptr<TCustomAttribute>> attributs;
    (attributs.push_back(std::make_unique<std::decay_t<TAttributs>>(std::forward<TAttributs>(AAttributs))), ...);
    Ajouter(AInfo, std::move(attributs));
    return AInfo;
  }

  // The attributes of AInfo in declaration order (none for nil).
  static std::vector<const TCustomAttribute*> GetAttributes(const TTypeInfo* AInfo);

  // The first attribute of class TAttribut carried by AInfo, nil when none.
  template <class TAttribut>
  static const TAttribut* PremierAttribut(const TTypeInfo* AInfo) {
    for (const TCustomAttribute* attribut : GetAttributes(AInfo))
      if (const auto* trouve = dynamic_cast<const TAttribut*>(attribut)) return trouve;
    return nullptr;
  }

 private:
  static void Ajouter(const TTypeInfo* AInfo, std::vector<std::unique_ptr<TCustomAttribute>> AAttributs);
};

}  // namespace ql
