/*
 * Stores a property tree as nested binary entries on a stream the caller owns, and rebuilds the
 * tree from them. The two directions mirror each other: an image routine handles the header and
 * the count, then one step per property handles its value and calls the image routine again for a
 * sub-tree. The steps share the stream's current position, so one that takes or leaves a byte too
 * many makes whatever follows unreadable. Nesting depth travels down as an argument, and the count
 * of skipped entries travels up as the return value.
 */
#include "framework/proprietes/SauvegardeurTLV.h"

#include <bit>
#include <cstring>
#include <memory>

#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

// Integers and doubles are written from their memory: the format is
// little-endian.
static_assert(std::endian::native == std::endian::little, "the TLV form is the little-endian memory layout");

namespace {

using TypeValeurProp = TProprietes::TypeValeurProp;
using TValeurProp = TProprietes::TValeurProp;

// A list of characters rather than a string literal, so sizeof gives 6 and no terminating zero
// reaches the stream.
constexpr char kEnteteTLV[] = {'T', 'L', 'V', 't', 'l', 'v'};
constexpr int32_t kTailleEntete = sizeof kEnteteTLV;
// The smallest entry: name length, a one-byte name, tag, value length.
constexpr int64_t kTailleMinEntree = 4 + 1 + 1 + 4;

// The length a kind's value must have, -1 for the variable ones.
int32_t TailleFixe(uint8_t ATag) {
  // The writer takes its lengths from here and the reader compares against them: changing a size
  // makes LireEntree pass over entries stored with the old one.
  switch (ATag) {
    case TProprietes::tvInteger:
    case TProprietes::tvCardinal: return 4;
    case TProprietes::tvInt64:
    case TProprietes::tvDouble:
    case TProprietes::tvTDateTime: return 8;
    case TProprietes::tvBoolean: return 1;
    case TProprietes::tvSet: return static_cast<int32_t>(sizeof(TProprietes::TypeByteSet));
    default: return -1;
  }
}

[[noreturn]] void LeverErreur(const TResourceString& ATexte) {
  throw EExceptionSauvegardeurTLV(ChargerChaineRessource(ATexte));
}

template <class... A>
[[noreturn]] void LeverErreur(TPatternVerifie<std::decay_t<A>...> ATexte, A&&... AArguments) {
  throw EExceptionSauvegardeurTLV(Format(ATexte, std::forward<A>(AArguments)...));
}

template <class T>
T ValeurTLV(const std::string& AOctets) {
  T valeur;
  // memcpy puts no alignment demand on the string's buffer. AOctets must hold at least sizeof(T)
  // bytes, which LireEntree ensures by comparing the length with TailleFixe first.
  std::memcpy(&valeur, AOctets.data(), sizeof valeur);
  return valeur;
}

}  // namespace

TSauvegardeurTLV::TSauvegardeurTLV(TStream& AStream) : FStream(&AStream) {}

void TSauvegardeurTLV::EcrireTLV(const TProprietes* AProps, TStream& AStream) {
  TSauvegardeurTLV sauvegardeur(AStream);
  sauvegardeur.Ecrire(AProps);
}

int32_t TSauvegardeurTLV::LireTLV(TProprietes& AProps, TStream& AStream) {
  TSauvegardeurTLV sauvegardeur(AStream);
  return sauvegardeur.Lire(AProps);
}

void TSauvegardeurTLV::Rewind() { FStream->SetPosition(0); }

// ---- Raw values ----

void TSauvegardeurTLV::VerifierRestant(int32_t ALongueur) {
  // ALongueur must not be negative, since a negative value would pass this comparison; LireEntree
  // refuses such lengths before it gets here.
  const int64_t restant = FStream->GetSize() - FStream->GetPosition();
  if (ALongueur > restant) LeverErreur(SauvegardeurTLV_RS_TailleAuDelaDeLaFin_DD, ALongueur, restant);
}

int32_t TSauvegardeurTLV::LireEntier32() {
  int32_t valeur = 0;
  FStream->ReadBuffer(&valeur, sizeof valeur);
  return valeur;
}

uint8_t TSauvegardeurTLV::LireOctet() {
  uint8_t valeur = 0;
  FStream->ReadBuffer(&valeur, sizeof valeur);
  return valeur;
}

std::string TSauvegardeurTLV::LireOctets(int32_t ALongueur) {
  // Must come before the string is built: a length of 2,000,000,000 with 50 bytes left raises here
  // and allocates nothing.
  VerifierRestant(ALongueur);
  std::string octets(static_cast<size_t>(ALongueur), '\0');
  FStream->ReadBuffer(octets.data(), ALongueur);
  return octets;
}

void TSauvegardeurTLV::Sauter(int32_t ALongueur) {
  VerifierRestant(ALongueur);
  FStream->Seek(ALongueur, soCurrent);
}

void TSauvegardeurTLV::EcrireEntier32(int32_t AValeur) { FStream->WriteBuffer(&AValeur, sizeof AValeur); }

void TSauvegardeurTLV::EcrireOctets(const void* AOctets, int32_t ALongueur) {
  if (ALongueur > 0) FStream->WriteBuffer(AOctets, ALongueur);
}

// ---- Writing ----

void TSauvegardeurTLV::Ecrire(const TProprietes* AProps) {
  if (AProps != nullptr) EcrireImage(*AProps, 0);
}

void TSauvegardeurTLV::EcrireImage(const TProprietes& AProps, int32_t AProfondeur) {
  // Levels 0 to 64 pass and level 65 raises. The outer levels have already written their part by
  // then, so the stream keeps an incomplete image.
  if (AProfondeur > kProfondeurMaxTLV) LeverErreur(SauvegardeurTLV_RS_ImbricationTropProfonde_D, kProfondeurMaxTLV);
  FStream->WriteBuffer(kEnteteTLV, kTailleEntete);
  // Counts this level alone: a sub-tree is one entry here, and its own image carries its own
  // count.
  EcrireEntier32(AProps.NbProprietes());
  String nom;
  TypeValeurProp valeur;
  for (int32_t i = 0; i < AProps.NbProprietes(); ++i) {
    AProps.GetPropNumero(i, nom, valeur);
    const std::string nomUtf8 = StringVersUtf8(nom);
    // LireEntree refuses a name length below 1, so an empty name raises now instead of giving an
    // image that cannot be read back.
    if (nomUtf8.empty()) LeverErreur(SauvegardeurTLV_RS_NomVideEcriture);
    EcrireEntier32(static_cast<int32_t>(nomUtf8.size()));
    EcrireOctets(nomUtf8.data(), static_cast<int32_t>(nomUtf8.size()));
    // The kind's number itself is stored, so renumbering the kinds would change the meaning of
    // existing images.
    const uint8_t tag = valeur.TypeProp;
    FStream->WriteBuffer(&tag, 1);
    EcrireValeur(valeur, AProfondeur);
  }
}

void TSauvegardeurTLV::EcrireValeur(const TypeValeurProp& AValeur, int32_t AProfondeur) {
  switch (AValeur.TypeProp) {
    case TProprietes::tvInteger:
    case TProprietes::tvCardinal:
    case TProprietes::tvInt64:
    case TProprietes::tvDouble:
    case TProprietes::tvTDateTime:
    case TProprietes::tvSet: {
      // The union holds each of these at its start, in its stored form.
      const int32_t taille = TailleFixe(AValeur.TypeProp);
      EcrireEntier32(taille);
      // VSet's address serves as the start of the union for all six kinds; taille limits the copy
      // to the active member, 4 bytes for an integer or 8 for a double.
      EcrireOctets(&AValeur.VSet, taille);
      break;
    }
    case TProprietes::tvBoolean: {
      const uint8_t octet = AValeur.VBoolean ? 1 : 0;
      EcrireEntier32(1);
      EcrireOctets(&octet, 1);
      break;
    }
    case TProprietes::tvString:
      EcrireEntier32(static_cast<int32_t>(AValeur.VString.size()));
      EcrireOctets(AValeur.VString.data(), static_cast<int32_t>(AValeur.VString.size()));
      break;
    case TProprietes::tvBlob:
      EcrireEntier32(AValeur.VTaille);
      EcrireOctets(AValeur.VBuffer, AValeur.VTaille);
      break;
    // With no length in front, a sub-tree can be got past only by reading its whole image.
    case TProprietes::tvProprietes: EcrireImage(*AValeur.VProprietes, AProfondeur + 1); break;
    default: LeverErreur(SauvegardeurTLV_RS_TagInconnuEcriture_D, static_cast<int>(AValeur.TypeProp));
  }
}

// ---- Reading ----

int32_t TSauvegardeurTLV::Lire(TProprietes& AProps) { return LireImage(AProps, 0); }

int32_t TSauvegardeurTLV::LireImage(TProprietes& AProps, int32_t AProfondeur) {
  // Emptied before any check, so a refused header leaves an empty tree and not the previous
  // content.
  AProps.Vider();
  if (AProfondeur > kProfondeurMaxTLV) LeverErreur(SauvegardeurTLV_RS_ImbricationTropProfonde_D, kProfondeurMaxTLV);
  char entete[kTailleEntete];
  FStream->ReadBuffer(entete, kTailleEntete);
  if (std::memcmp(entete, kEnteteTLV, kTailleEntete) != 0) {
    const String attendu = Latin1VersString(std::string_view(kEnteteTLV, kTailleEntete));
    LeverErreur(SauvegardeurTLV_RS_HeaderNonRespecte_SS, attendu, OctetsEnHexa(entete, kTailleEntete, true));
  }
  // A count the remaining bytes cannot hold is refused before the loop.
  const int32_t nombre = LireEntier32();
  const int64_t restant = FStream->GetSize() - FStream->GetPosition();
  // With 25 bytes left, 25 / 10 allows 2 entries and a count of 3 raises. A sub-tree entry takes
  // at least 16 bytes, so the bound holds for it too.
  if (nombre < 0 || nombre > restant / kTailleMinEntree) LeverErreur(SauvegardeurTLV_RS_NombreProprietes_D, nombre);
  int32_t ignorees = 0;
  for (int32_t i = 0; i < nombre; ++i) ignorees += LireEntree(AProps, AProfondeur);
  return ignorees;
}

int32_t TSauvegardeurTLV::LireEntree(TProprietes& AProps, int32_t AProfondeur) {
  const int32_t tailleNom = LireEntier32();
  if (tailleNom <= 0) LeverErreur(SauvegardeurTLV_RS_NomVide);
  const String nom = Utf8VersString(LireOctets(tailleNom));
  // A name is one level: a separator would make it a path.
  if (nom.find(u'.') != String::npos) LeverErreur(SauvegardeurTLV_RS_SeparateurDansNom_S, nom);
  const uint8_t tag = LireOctet();

  if (tag == TProprietes::tvProprietes) {
    auto sousArbre = std::make_unique<TProprietes>();
    // Filled before it is attached: if the nested read raises, sousArbre frees the partial
    // sub-tree and AProps never receives it.
    const int32_t ignorees = LireImage(*sousArbre, AProfondeur + 1);
    auto detenteur = std::make_unique<TValeurProp>(TypeValeurProp(sousArbre.get()));
    sousArbre.release();  // the holder owns it now
    AProps.SetValeur(nom, std::move(detenteur), false);
    return ignorees;
  }

  const int32_t taille = LireEntier32();
  if (taille < 0) LeverErreur(SauvegardeurTLV_RS_TailleNegative);
  // Relies on tvTDateTime being the highest known number; a kind added after it must move this
  // bound.
  if (tag > TProprietes::tvTDateTime) {
    // Written by a later version: passed over and counted.
    Sauter(taille);
    return 1;
  }
  const int32_t tailleFixe = TailleFixe(tag);
  // An Integer entry of length 8 moves the position on by 8 and sets no property. String and Blob
  // have a tailleFixe of -1 and take any length.
  if (tailleFixe >= 0 && taille != tailleFixe) {
    // A known kind with an unexpected length is passed over, not counted.
    Sauter(taille);
    return 0;
  }

  const std::string octets = LireOctets(taille);
  std::unique_ptr<TValeurProp> valeur;
  switch (tag) {
    case TProprietes::tvInteger: valeur = std::make_unique<TValeurProp>(ValeurTLV<int32_t>(octets)); break;
    case TProprietes::tvCardinal: valeur = std::make_unique<TValeurProp>(ValeurTLV<uint32_t>(octets)); break;
    case TProprietes::tvInt64: valeur = std::make_unique<TValeurProp>(ValeurTLV<int64_t>(octets)); break;
    case TProprietes::tvDouble: valeur = std::make_unique<TValeurProp>(ValeurTLV<double>(octets)); break;
    case TProprietes::tvTDateTime:
      valeur = std::make_unique<TValeurProp>(TypeValeurProp::DepuisDateTime(ValeurTLV<double>(octets)));
      break;
    // The length check above guarantees exactly one byte here; any nonzero value reads as true.
    case TProprietes::tvBoolean: valeur = std::make_unique<TValeurProp>(octets[0] != 0); break;
    case TProprietes::tvSet: valeur = TValeurProp::CreateSet(taille, octets.data()); break;
    case TProprietes::tvString: valeur = std::make_unique<TValeurProp>(Utf8VersString(octets)); break;
    default: valeur = TValeurProp::CreateBlob(octets.data(), taille); break;  // tvBlob
  }
  AProps.SetValeur(nom, std::move(valeur), false);
  return 0;
}

}  // namespace ql
