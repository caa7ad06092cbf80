// A version: a list of unsigned 32-bit numbers, major first ("3.2.0.17"),
// with its text, byte, formatter and XML forms and its order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/serialisation/DeclarationsSerialisation.h"

namespace ql::platform {
class TNoeudXml;  // platform/xml/XmlDocument.h
}

namespace ql {

struct IComparateurNonType;  // framework/serialisation/AttributsRTTI.h

QL_RESOURCESTRING(Type_Version_RS_NumerosInvalides, u"Numéros de version invalides.")

struct TypeVersion {
  std::vector<uint32_t> Numeros;

  // A version made of these numbers.
  static TypeVersion Create(std::initializer_list<uint32_t> ANumeros);
  static TypeVersion Create(std::vector<uint32_t> ANumeros);
  // The first ANombre numbers of AVersion; with AAgrandireSiNecessaire a
  // shorter version is padded with zeros up to ANombre numbers.
  static TypeVersion Create(const TypeVersion& AVersion, int32_t ANombre, bool AAgrandireSiNecessaire);

  // The numbers from APremier (0-based) on, joined by ASeparateur; empty
  // when APremier is past the last number.
  String EnChaine(StringView ASeparateur = u".", int32_t APremier = 0) const;
  // Every maximal run of decimal digits is a number, anything else separates
  // them ("version 2025 8 9", "1..2"); a text without digits is the empty
  // version. False, with the empty version, when a run has more than 9
  // digits. Never raises.
  static bool TryDepuisChaine(StringView AChaine, TypeVersion& AVersion);

  // The byte form: empty for the empty version; narrow (one byte a number)
  // when the first number is below 255 and the others at most 255; else
  // wide: the byte 255, then each number on 4 bytes, most significant first.
  std::vector<uint8_t> EnOctets() const;
  // Reads the byte form; a wide form whose length after the marker is not a
  // multiple of 4 raises EConvertError (Type_Version_RS_NumerosInvalides).
  static TypeVersion DepuisOctets(const std::vector<uint8_t>& AOctets);

  // The formatter form: the count as an integer, then each number as an
  // unsigned 32-bit integer. Reading checks the count against what remains.
  void Serialiser(IFormatter& AFormateur) const;
  void Deserialiser(IFormatter& AFormateur);

  // Replaces ANoeud's child element "TypeVersion" by a new one holding an
  // element "Numero" per number, and answers it.
  platform::TNoeudXml SerialiserDansXml(const platform::TNoeudXml& ANoeud) const;
  // Reads the numbers of ANoeud's child "TypeVersion" (the empty version
  // without one); a "Numero" that is not a decimal integer raises
  // EConvertError.
  void DeserialiserDepuisXml(const platform::TNoeudXml& ANoeud);

  bool EstVide() const { return Numeros.empty(); }
  // The number at AIndice, 0 past the last one.
  uint32_t GetNumeroOuZero(int32_t AIndice) const;
  uint32_t VersionMajeure() const { return GetNumeroOuZero(0); }
  // Removes the trailing zero numbers (0.0 becomes the empty version).
  void EnleverZerosALaFin();
  // Exactly four numbers, the fourth above 127.
  bool EstVersionSpeciale() const;
  // The release: the first number, and the second shifted right by 8 bits.
  // An empty version gives 0.0; a version of one number gives that number
  // and 0.
  TypeVersion VersionPrincipale() const;

  // -1, 0 or 1: number by number, then the shorter first (1.2 < 1.2.0 < 1.3;
  // the empty version is below all others).
  static int32_t Comparer(const TypeVersion& AGauche, const TypeVersion& ADroite);

  friend bool operator==(const TypeVersion&, const TypeVersion&) = default;
  friend auto operator<=>(const TypeVersion& A, const TypeVersion& B) { return A.Numeros <=> B.Numeros; }
};
// Remote calls carry it as its numbers.
QL_ARTICLE(TypeVersion, Numeros)

// Versions for the generic containers: a comparer over TypeVersion values.
class TComparerVersion {
 public:
  TComparerVersion() = delete;
  static int32_t ComparerVersion(const TypeVersion& AGauche, const TypeVersion& ADroite) {
    return TypeVersion::Comparer(AGauche, ADroite);
  }
  // An untyped comparer whose addresses point to TypeVersion values.
  static IPtr<IComparateurNonType> GetComparateur();
};

}  // namespace ql
