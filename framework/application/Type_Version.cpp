/*
 * Builds versions from number lists and converts them to and from text, bytes, a formatter stream
 * and XML. Each form works on the same list, and its length matters: 1.2 and 1.2.0 are different
 * versions unless the trailing zeros are removed first. Text parsing reports failure by its
 * result, while malformed bytes or XML numbers raise EConvertError. The byte form chooses between
 * a narrow and a wide layout by the values, and its first byte tells the reader which one was
 * used.
 */
#include "framework/application/Type_Version.h"

#include <algorithm>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/AttributsRTTI.h"
#include "framework/serialisation/Serialisation.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

namespace {

// Nine digits always fit 32 bits; the text form refuses longer runs.
constexpr size_t kChiffresMaxNumeroVersion = 9;
// Opens the wide byte form; for that reason a narrow form must never begin with this value.
constexpr uint8_t kMarqueurVersionLarge = 255;

bool EstChiffreVersion(char16_t ACaractere) { return ACaractere >= u'0' && ACaractere <= u'9'; }

// A "Numero" text: decimal digits within 32 bits, else EConvertError.
uint32_t LireNumeroVersionXml(const std::string& ATexte) {
  // Ten digits can reach 9999999999, beyond 32 bits, so the sum is kept on 64 bits and compared
  // with UINT32_MAX at the end.
  uint64_t numero = 0;
  bool valide = !ATexte.empty() && ATexte.size() <= 10;
  for (const char c : ATexte) {
    // Leaves the loop after a bad character, so the value computed from that character is never
    // used.
    if (!valide) break;
    valide = c >= '0' && c <= '9';
    numero = numero * 10 + static_cast<uint64_t>(c - '0');
  }
  if (!valide || numero > UINT32_MAX)
    throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, Utf8VersString(ATexte)));
  return static_cast<uint32_t>(numero);
}

// Adapts Comparer to untyped addresses; both must point to live TypeVersion values, as nothing
// here can check them.
int32_t ComparerVersionsNonTypees(const void* AGauche, const void* ADroite) {
  return TypeVersion::Comparer(*static_cast<const TypeVersion*>(AGauche), *static_cast<const TypeVersion*>(ADroite));
}

}  // namespace

TypeVersion TypeVersion::Create(std::initializer_list<uint32_t> ANumeros) { return TypeVersion{std::vector<uint32_t>(ANumeros)}; }

TypeVersion TypeVersion::Create(std::vector<uint32_t> ANumeros) { return TypeVersion{std::move(ANumeros)}; }

TypeVersion TypeVersion::Create(const TypeVersion& AVersion, int32_t ANombre, bool AAgrandireSiNecessaire) {
  const size_t nombre = static_cast<size_t>(std::max(ANombre, 0));
  TypeVersion resultat;
  // The smaller of the two counts keeps the end of the range inside AVersion's list, and a
  // negative ANombre copies nothing.
  resultat.Numeros.assign(AVersion.Numeros.begin(),
                          AVersion.Numeros.begin() + static_cast<std::ptrdiff_t>(std::min(nombre, AVersion.Numeros.size())));
  // The list has at most ANombre numbers here, so this can only lengthen it: 3.2 asked for 4
  // numbers becomes 3.2.0.0.
  if (AAgrandireSiNecessaire) resultat.Numeros.resize(nombre, 0);
  return resultat;
}

String TypeVersion::EnChaine(StringView ASeparateur, int32_t APremier) const {
  String texte;
  const size_t premier = static_cast<size_t>(std::max(APremier, 0));
  for (size_t i = premier; i < Numeros.size(); ++i) {
    if (i > premier) texte += ASeparateur;
    texte += Format(u"%d", Numeros[i]);
  }
  return texte;
}

bool TypeVersion::TryDepuisChaine(StringView AChaine, TypeVersion& AVersion) {
  // Emptied first, so that a refusal further down leaves the empty version and not part of the
  // numbers.
  AVersion = TypeVersion();
  std::vector<uint32_t> numeros;
  size_t i = 0;
  while (i < AChaine.size()) {
    if (!EstChiffreVersion(AChaine[i])) {
      ++i;
      continue;
    }
    const size_t debut = i;
    uint32_t numero = 0;
    for (; i < AChaine.size() && EstChiffreVersion(AChaine[i]); ++i) {
      // Reached with nine digits already read and another one waiting. Leading zeros count as
      // digits, so "0000000001" is refused.
      if (i - debut == kChiffresMaxNumeroVersion) return false;
      numero = numero * 10 + static_cast<uint32_t>(AChaine[i] - u'0');
    }
    numeros.push_back(numero);
  }
  AVersion.Numeros = std::move(numeros);
  return true;
}

std::vector<uint8_t> TypeVersion::EnOctets() const {
  if (Numeros.empty()) return {};
  // The first number has a stricter limit because a narrow first byte of 255 would be read as the
  // marker. So 3.255 takes two bytes, while 255.1 takes nine: the marker and two numbers of four
  // bytes.
  const bool large = Numeros[0] >= kMarqueurVersionLarge ||
                     std::any_of(Numeros.begin() + 1, Numeros.end(), [](uint32_t n) { return n > 255; });
  std::vector<uint8_t> octets;
  if (!large) {
    for (const uint32_t numero : Numeros) octets.push_back(static_cast<uint8_t>(numero));
    return octets;
  }
  octets.reserve(1 + 4 * Numeros.size());
  octets.push_back(kMarqueurVersionLarge);
  for (const uint32_t numero : Numeros) {
    // Shifts by 24, 16, 8 and 0 bits: 2025 is written as 0, 0, 7, 233.
    for (int decalage = 24; decalage >= 0; decalage -= 8) octets.push_back(static_cast<uint8_t>(numero >> decalage));
  }
  return octets;
}

TypeVersion TypeVersion::DepuisOctets(const std::vector<uint8_t>& AOctets) {
  TypeVersion version;
  if (AOctets.empty()) return version;
  if (AOctets[0] != kMarqueurVersionLarge) {
    version.Numeros.assign(AOctets.begin(), AOctets.end());
    return version;
  }
  // The marker alone passes this check and reads as the empty version, although EnOctets writes no
  // byte for that one.
  if ((AOctets.size() - 1) % 4 != 0) throw EConvertError(ChargerChaineRessource(Type_Version_RS_NumerosInvalides));
  for (size_t i = 1; i < AOctets.size(); i += 4) {
    // Each byte is widened to unsigned 32 bits before its shift, so a high byte of 128 or more
    // does not go through a signed int.
    version.Numeros.push_back(uint32_t{AOctets[i]} << 24 | uint32_t{AOctets[i + 1]} << 16 |
                              uint32_t{AOctets[i + 2]} << 8 | uint32_t{AOctets[i + 3]});
  }
  return version;
}

void TypeVersion::Serialiser(IFormatter& AFormateur) const {
  // The count goes first because Deserialiser needs it to know how many numbers to read.
  AFormateur.EcrireInteger(static_cast<int32_t>(Numeros.size()));
  for (const uint32_t numero : Numeros) AFormateur.EcrireCardinal(numero);
}

void TypeVersion::Deserialiser(IFormatter& AFormateur) {
  const int32_t nombre = LireNombreElements(AFormateur);
  std::vector<uint32_t> numeros(static_cast<size_t>(nombre));
  for (uint32_t& numero : numeros) numero = AFormateur.LireCardinal();
  // Replaced only once every number has been read; an exception on the way leaves the previous
  // version in place.
  Numeros = std::move(numeros);
}

platform::TNoeudXml TypeVersion::SerialiserDansXml(const platform::TNoeudXml& ANoeud) const {
  platform::TNoeudXml noeud = ANoeud;
  // Without this removal a second save would leave the old element in front, and reading takes the
  // first "TypeVersion".
  if (const platform::TNoeudXml ancien = noeud.PremierElement("TypeVersion")) noeud.SupprimerEnfant(ancien);
  platform::TDocumentXml& document = noeud.Document();
  platform::TNoeudXml element = noeud.AjouterEnfant(document.CreerElement("TypeVersion"));
  for (const uint32_t numero : Numeros) {
    element.AjouterEnfant(document.CreerElement("Numero")).SetTexte(std::to_string(numero));
  }
  return element;
}

void TypeVersion::DeserialiserDepuisXml(const platform::TNoeudXml& ANoeud) {
  // Unlike Deserialiser, the old numbers go at once, so a malformed "Numero" leaves the empty
  // version.
  Numeros.clear();
  const platform::TNoeudXml element = ANoeud.PremierElement("TypeVersion");
  if (!element) return;
  std::vector<uint32_t> numeros;
  for (const platform::TNoeudXml& texte : element.SelectionnerNoeuds("Numero/text()")) {
    numeros.push_back(LireNumeroVersionXml(texte.Valeur()));
  }
  Numeros = std::move(numeros);
}

uint32_t TypeVersion::GetNumeroOuZero(int32_t AIndice) const {
  // The sign is tested before the conversion to size_t, which would turn a negative index into a
  // huge one.
  return AIndice >= 0 && static_cast<size_t>(AIndice) < Numeros.size() ? Numeros[static_cast<size_t>(AIndice)] : 0;
}

// Inner zeros stay: 3.0.1.0.0 becomes 3.0.1.
void TypeVersion::EnleverZerosALaFin() {
  while (!Numeros.empty() && Numeros.back() == 0) Numeros.pop_back();
}

bool TypeVersion::EstVersionSpeciale() const { return Numeros.size() == 4 && Numeros[3] > 127; }

// A second number of 515 gives 2, as 515 is 2 times 256 plus 3; its low 8 bits are dropped.
TypeVersion TypeVersion::VersionPrincipale() const { return Create({GetNumeroOuZero(0), GetNumeroOuZero(1) >> 8}); }

int32_t TypeVersion::Comparer(const TypeVersion& AGauche, const TypeVersion& ADroite) {
  const auto ordre = AGauche <=> ADroite;
  return ordre < 0 ? -1 : ordre > 0 ? 1 : 0;
}

IPtr<IComparateurNonType> TComparerVersion::GetComparateur() {
  return Creer<TComparateurNonTypeFoncComparaison>(&ComparerVersionsNonTypees);
}

}  // namespace ql
