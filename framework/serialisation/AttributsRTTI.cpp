/*
 * Compares, writes and reads values known only by their address, and keeps the attributes declared
 * for each type. The comparison routines share one signature, so that a comparer object can hold
 * any of them as a plain function pointer; most read their values through a common template and
 * answer -1, 0 or 1. The serialization routines take a direction flag and pass the value between
 * memory and a formatter. Attributes sit in one process-wide table keyed by the address of the
 * type information, filled by declarations and read under the same mutex. A type's information
 * must therefore keep a single, lasting address.
 */
#include "framework/serialisation/AttributsRTTI.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "framework/base/AccesNonAligne.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/OrdreDouble.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

namespace {

template <class T>
int32_t OrdreDe(T A, T B) {
  // Two tests are used instead of a subtraction, which could overflow: for -2147483648 and 1 the
  // first test holds and gives -1. Values that are not ordered with each other fail both tests and
  // give 0.
  return A < B ? -1 : (B < A ? 1 : 0);
}

// T decides how many bytes are read and whether they are signed: the byte 0xFF is 255 as uint8_t,
// so it sorts after 1.
template <class T>
int32_t ComparerValeurs(const void* AGauche, const void* ADroite) {
  return OrdreDe(LireNonAligne<T>(AGauche), LireNonAligne<T>(ADroite));
}

// The order is that of the bytes in memory, not of the number they may form: 00 01 sorts before 01
// 00, although as little-endian integers they are 256 and 1.
int32_t ComparerOctetParOctet(const void* AGauche, const void* ADroite, size_t ATaille) {
  int32_t resultat = 0;
  ComparerMemoire(AGauche, ADroite, ATaille, resultat);
  return resultat;
}

// The size is a template argument because a TFonctionComparaison has no parameter to receive it.
template <size_t N>
int32_t ComparerEnsemble(const void* AGauche, const void* ADroite) {
  return ComparerOctetParOctet(AGauche, ADroite, N);
}

// Writes the value of type T at AContenu or reads it back there, through the
// formatter's pair of operations for T.
template <class T>
void EchangerValeur(bool AMode, void* AContenu, T (IFormatter::*ALire)(TOptionsFormateur, const TTypeInfo*),
                    void (IFormatter::*AEcrire)(T, TOptionsFormateur, const TTypeInfo*), IFormatter& AFormateur) {
  if (AMode == mDeserialise) {
    // The value is read into a local first, so an exception from the formatter leaves the bytes at
    // AContenu as they were. The copy by memcpy puts no alignment demand on AContenu.
    const T valeur = (AFormateur.*ALire)(0, nullptr);
    std::memcpy(AContenu, &valeur, sizeof(T));
  } else {
    (AFormateur.*AEcrire)(LireNonAligne<T>(AContenu), 0, nullptr);
  }
}

}  // namespace

// ---- Type information ----

TTypeInfo CreerTypeInfoEnregistrement(const char* ANom) {
  // Only the kind and the name are set. CalculerComparateur has no case for records, so such a
  // type gets a comparer from there only through a DefaultComparer attribute.
  TTypeInfo info;
  info.Kind = TTypeKind::tkRecord;
  info.Name = ANom;
  return info;
}

const TTypeInfo* TypeInfoDateTime() {
  // The static gives one address for the whole process. Comparers and attributes are registered
  // under that address, so a copy of this information would not find them.
  static const TTypeInfo info = [] {
    TTypeInfo i;
    i.Kind = TTypeKind::tkFloat;
    i.Name = "TDateTime";
    i.FloatType = TFloatType::ftDouble;
    return i;
  }();
  return &info;
}

const TTypeInfo* TypeInfoAnsiChar() {
  static const TTypeInfo info = [] {
    TTypeInfo i;
    i.Kind = TTypeKind::tkChar;
    i.Name = "AnsiChar";
    // The unsigned range 0 to 255 agrees with ComparerAnsiChar, which reads a uint8_t.
    i.OrdType = TOrdType::otUByte;
    i.MinValue = 0;
    i.MaxValue = 255;
    return i;
  }();
  return &info;
}

// ---- Comparers ----

TComparateurNonTypeFoncComparaison::TComparateurNonTypeFoncComparaison(TFonctionComparaison AFonction)
    : TImplemente(true), FFonction(AFonction) {}

TComparateurEnsemble::TComparateurEnsemble(int32_t ASize) : TImplemente(true), FSize(ASize) {}

int32_t TComparateurEnsemble::Comparer(const void* AGauche, const void* ADroite) {
  // A size of zero or less answers equal without reading memory. Without the test, -1 converted to
  // size_t would become the largest possible length.
  return FSize > 0 ? ComparerOctetParOctet(AGauche, ADroite, static_cast<size_t>(FSize)) : 0;
}

int32_t TBaseComparer::ComparerAnsiChar(const void* A, const void* B) { return ComparerValeurs<uint8_t>(A, B); }
// The raw bytes are compared, so 1 and 2 differ here although SerialiserBool writes both as true.
int32_t TBaseComparer::ComparerBoolean(const void* A, const void* B) { return ComparerValeurs<uint8_t>(A, B); }
int32_t TBaseComparer::ComparerByte(const void* A, const void* B) { return ComparerValeurs<uint8_t>(A, B); }
int32_t TBaseComparer::ComparerWord(const void* A, const void* B) { return ComparerValeurs<uint16_t>(A, B); }
// This is the order of UTF-16 code units: Z (90) comes before a (97), with none of the locale
// rules of ComparerTexte.
int32_t TBaseComparer::ComparerChar(const void* A, const void* B) { return ComparerValeurs<uint16_t>(A, B); }
int32_t TBaseComparer::ComparerCardinal(const void* A, const void* B) { return ComparerValeurs<uint32_t>(A, B); }
int32_t TBaseComparer::ComparerInteger(const void* A, const void* B) { return ComparerValeurs<int32_t>(A, B); }
int32_t TBaseComparer::ComparerInt64(const void* A, const void* B) { return ComparerValeurs<int64_t>(A, B); }

int32_t TBaseComparer::ComparerDate(const void* A, const void* B) {
  // Comparisons with a not-a-number are all false, which gives 0.
  return ComparerValeurs<double>(A, B);
}

int32_t TBaseComparer::ComparerDouble(const void* A, const void* B) {
  return ComparerDoubleOrdreTotal(LireNonAligne<double>(A), LireNonAligne<double>(B));
}

int32_t TBaseComparer::ComparerSingle(const void* A, const void* B) {
  // Widening keeps the sign, the class and the order of every float.
  return ComparerDoubleOrdreTotal(LireNonAligne<float>(A), LireNonAligne<float>(B));
}

int32_t TBaseComparer::ComparerTexte(const void* A, const void* B) {
  // Both addresses must hold live String objects, as they are used in place. The call below is
  // qualified because the plain name would find this member function instead of the one in the
  // namespace.
  int32_t resultat = 0;
  ::ql::ComparerTexte(*static_cast<const String*>(A), *static_cast<const String*>(B), resultat);
  return resultat;
}

int32_t TBaseComparer::ComparerTObject(const void* A, const void* B) {
  // A and B are the addresses of the references, not of the objects. The pointers are converted to
  // integers because C++ does not specify the result of < between pointers to unrelated objects.
  return OrdreDe(reinterpret_cast<uintptr_t>(LireNonAligne<const TObject*>(A)),
                  reinterpret_cast<uintptr_t>(LireNonAligne<const TObject*>(B)));
}

int32_t TBaseComparer::ComparerTGUID(const void* A, const void* B) { return ComparerEnsemble<sizeof(TGUID)>(A, B); }

int32_t TBaseComparer::ComparerBlob(const void* A, const void* B) {
  const auto& gauche = *static_cast<const std::vector<uint8_t>*>(A);
  const auto& droite = *static_cast<const std::vector<uint8_t>*>(B);
  // Length decides before content: the one-byte array FF is less than the two-byte array 00 00.
  if (gauche.size() != droite.size()) return gauche.size() < droite.size() ? -1 : 1;
  // An empty vector may give a null data pointer, so two empty arrays are settled before any bytes
  // are compared.
  return gauche.empty() ? 0 : ComparerOctetParOctet(gauche.data(), droite.data(), gauche.size());
}

// There is no routine for three bytes; ComparateurEnsemble in BaseComparer.cpp covers that size
// with a TComparateurEnsemble object.
int32_t TBaseComparer::ComparerEnsembleDeuxOctets(const void* A, const void* B) { return ComparerEnsemble<2>(A, B); }
int32_t TBaseComparer::ComparerEnsembleQuatreOctets(const void* A, const void* B) { return ComparerEnsemble<4>(A, B); }
int32_t TBaseComparer::ComparerEnsembleCinqOctets(const void* A, const void* B) { return ComparerEnsemble<5>(A, B); }
int32_t TBaseComparer::ComparerEnsembleSixOctets(const void* A, const void* B) { return ComparerEnsemble<6>(A, B); }
int32_t TBaseComparer::ComparerEnsembleSeptOctets(const void* A, const void* B) { return ComparerEnsemble<7>(A, B); }
int32_t TBaseComparer::ComparerEnsembleHuitOctets(const void* A, const void* B) { return ComparerEnsemble<8>(A, B); }
int32_t TBaseComparer::ComparerEnsembleNeufOctets(const void* A, const void* B) { return ComparerEnsemble<9>(A, B); }

// ---- Serializers ----

void TBaseSerialiseur::SerialiserBool(bool AMode, void* AContenu, IFormatter& AFormateur) {
  // The byte is read as a number: any non-zero byte stands for true.
  if (AMode == mDeserialise) {
    // Reading stores exactly 1 or 0, so a byte of 2 written as true comes back as 1.
    const uint8_t valeur = AFormateur.LireBooleen() ? 1 : 0;
    std::memcpy(AContenu, &valeur, 1);
  } else {
    AFormateur.EcrireBooleen(LireNonAligne<uint8_t>(AContenu) != 0);
  }
}

void TBaseSerialiseur::SerialiserChar(bool AMode, void* AContenu, IFormatter& AFormateur) {
  EchangerValeur<char16_t>(AMode, AContenu, &IFormatter::LireChar, &IFormatter::EcrireChar, AFormateur);
}

void TBaseSerialiseur::SerialiserInteger(bool AMode, void* AContenu, IFormatter& AFormateur) {
  EchangerValeur<int32_t>(AMode, AContenu, &IFormatter::LireInteger, &IFormatter::EcrireInteger, AFormateur);
}

void TBaseSerialiseur::SerialiserWord(bool AMode, void* AContenu, IFormatter& AFormateur) {
  EchangerValeur<uint16_t>(AMode, AContenu, &IFormatter::LireWord, &IFormatter::EcrireWord, AFormateur);
}

void TBaseSerialiseur::SerialiserCardinal(bool AMode, void* AContenu, IFormatter& AFormateur) {
  EchangerValeur<uint32_t>(AMode, AContenu, &IFormatter::LireCardinal, &IFormatter::EcrireCardinal, AFormateur);
}

void TBaseSerialiseur::SerialiserDouble(bool AMode, void* AContenu, IFormatter& AFormateur) {
  EchangerValeur<double>(AMode, AContenu, &IFormatter::LireDouble, &IFormatter::EcrireDouble, AFormateur);
}

void TBaseSerialiseur::SerialiserTDateTime(bool AMode, void* AContenu, IFormatter& AFormateur) {
  if (AMode == mDeserialise) {
    // EchangerValeur does not fit here: the date-time operations take a flag where the others take
    // options and type information.
    const TDateTime valeur = AFormateur.LireDateTime(false);
    std::memcpy(AContenu, &valeur, sizeof valeur);
  } else {
    AFormateur.EcrireDateTime(LireNonAligne<TDateTime>(AContenu), false);
  }
}

void TBaseSerialiseur::SerialiserString(bool AMode, void* AContenu, IFormatter& AFormateur) {
  // A String owns storage and cannot be copied as bytes, so it is used in place. Even for reading,
  // AContenu must already hold a constructed String.
  auto& valeur = *static_cast<String*>(AContenu);
  if (AMode == mDeserialise)
    AFormateur.LireStringDans(valeur);
  else
    AFormateur.EcrireString(valeur);
}

void TBaseSerialiseur::SerialiserByte(bool AMode, void* AContenu, IFormatter& AFormateur) {
  EchangerValeur<uint8_t>(AMode, AContenu, &IFormatter::LireByte, &IFormatter::EcrireByte, AFormateur);
}

void TBaseSerialiseur::SerialiserShortInt(bool AMode, void* AContenu, IFormatter& AFormateur) {
  EchangerValeur<int8_t>(AMode, AContenu, &IFormatter::LireShortInt, &IFormatter::EcrireShortInt, AFormateur);
}

void TBaseSerialiseur::SerialiserSmallInt(bool AMode, void* AContenu, IFormatter& AFormateur) {
  EchangerValeur<int16_t>(AMode, AContenu, &IFormatter::LireSmallInt, &IFormatter::EcrireSmallInt, AFormateur);
}

void TBaseSerialiseur::SerialiserSingle(bool AMode, void* AContenu, IFormatter& AFormateur) {
  EchangerValeur<float>(AMode, AContenu, &IFormatter::LireSingle, &IFormatter::EcrireSingle, AFormateur);
}

// ---- Text forms ----

String TStringReprDecl::ToStringRepr(const void*) const { return {}; }

bool TStringReprDecl::FromStrinRepr(StringView, void*) const { return false; }

// ---- The run-time type context ----

namespace {

// Section guards ParType. Each attribute is held by unique_ptr, so its address stays the same when
// a list grows or the map rehashes, and pointers already handed out remain valid.
struct TAttributsTypes {
  std::mutex Section;
  std::unordered_map<const TTypeInfo*, std::vector<std::unique_ptr<TCustomAttribute>>> ParType;
};

// Built on first use, so that declarations made during static
// initialisation find it whatever the order of the units.
TAttributsTypes& AttributsTypes() {
  static TAttributsTypes attributs;
  return attributs;
}

}  // namespace

void TContexteRtti::Ajouter(const TTypeInfo* AInfo, std::vector<std::unique_ptr<TCustomAttribute>> AAttributs) {
  // Attributes given with a null type are destroyed on return, since the vector was passed by
  // value.
  if (AInfo == nullptr) return;
  TAttributsTypes& attributs = AttributsTypes();
  std::lock_guard verrou(attributs.Section);
  // The entry is created on the first declaration and extended by later ones. PremierAttribut
  // takes the first match, so of two attributes of the same class the earlier one wins.
  auto& liste = attributs.ParType[AInfo];
  for (auto& attribut : AAttributs) liste.push_back(std::move(attribut));
}

// The answer is a separate list of pointers, so the caller walks it after the mutex is released;
// attributes added later do not appear in it. The attributes still belong to the table and must
// not be deleted.
std::vector<const TCustomAttribute*> TContexteRtti::GetAttributes(const TTypeInfo* AInfo) {
  std::vector<const TCustomAttribute*> resultat;
  if (AInfo == nullptr) return resultat;
  TAttributsTypes& attributs = AttributsTypes();
  std::lock_guard verrou(attributs.Section);
  // A search with find, unlike operator[], adds no empty entry for a type without attributes.
  if (auto it = attributs.ParType.find(AInfo); it != attributs.ParType.end())
    for (const auto& attribut : it->second) resultat.push_back(attribut.get());
  return resultat;
}

}  // namespace ql
