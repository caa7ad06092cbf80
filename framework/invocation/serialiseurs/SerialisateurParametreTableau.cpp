/*
 * Serializes the elements of an array by handing each one to an element serializer, through one
 * sub-container for the element and one for its position. The element serializer has to be set
 * first, since sizes, copies and clearing come from it. Writing and reading move the whole run as
 * one block when the elements are unpadded raw bytes and the formatter is binary, and go one by
 * one otherwise; a non-empty run leaves the last index in the position sub-container either way.
 * Initialising, releasing and destroying have their own shortcut, a single memset, which depends
 * on the raw serializer alone.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreTableau.h"

#include "framework/base/TextesBibliotheque.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/objets/TranstypageMemorise.h"
#include "framework/serialisation/BinaryFormatter.h"

#include <cstring>
#include <typeinfo>

namespace ql {

namespace {

// Same order as Elements() and Indices() in FSousParametres: each sub-container must be released
// by the parameter that created it.
constexpr int32_t kSousConteneurElements = 0;
constexpr int32_t kSousConteneurIndices = 1;

}  // namespace

TSerialisateurParametreRaw* TSerialisateurParametreTableau::ElementsOctets() const {
  ISerialisateurParametre* serialisateur = Elements()->Serialisateur.Get();
  // The exact type is compared, since a derived class could own or count something and the byte
  // shortcuts would bypass its overrides.
  if (serialisateur == nullptr || typeid(*serialisateur) != typeid(TSerialisateurParametreRaw)) return nullptr;
  return TranstyperMemorise<TSerialisateurParametreRaw>(serialisateur);
}

TSerialisateurParametreRaw* TSerialisateurParametreTableau::ElementsOctetsContigus(IFormatter& AFormateur) const {
  // Every binary formatter writes and reads raw bytes through the base's
  // buffers (no class of it has its own), so n bytes at once are the n
  // bytes one by one.
  if (TranstyperMemorise<TBinaryFormatter>(&AFormateur) == nullptr) return nullptr;
  TSerialisateurParametreRaw* octets = ElementsOctets();
  // If 5 bytes of an 8-byte element travel, one copy of n * 8 bytes would also carry the 3 others
  // and shift everything after them, so such elements go one by one.
  if (octets == nullptr || octets->TailleUtile() != octets->Taille()) return nullptr;
  return octets;
}

TSerialisateurParametreTableau::TSerialisateurParametreTableau(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {
  // Both entries must exist before Elements() and Indices() are used, as these fetch entries 0 and
  // 1.
  FSousParametres.CreerInfoParametres(2);
  Elements()->Nom = u"Elements";
  Elements()->PlusieursParametres = true;
  Indices()->Nom = u"Elements.@Indice";
  Indices()->PlusieursParametres = true;
  // The loops copy an int32_t through this serializer, so its size has to stay 4 bytes. Elements
  // has no serializer yet at this point.
  Indices()->SetSerialisateur(Creer<TSerialisateurParametreRaw>(4, 4));
}

void TSerialisateurParametreTableau::DefinirSerialisateurElements(const IPtr<ISerialisateurParametre>& ASerialisateur) {
  Elements()->DefinirSerialisateur(ASerialisateur);
}

int32_t TSerialisateurParametreTableau::TailleElement() const { return Elements()->Taille(); }

void TSerialisateurParametreTableau::CreerSousConteneurs(TConteneurParametre& AConteneur) {
  AConteneur.SetNombreSousConteneurs(2);
  AConteneur.SetSousConteneurs(kSousConteneurElements, Elements()->CreerConteneur());
  AConteneur.SetSousConteneurs(kSousConteneurIndices, Indices()->CreerConteneur());
}

void TSerialisateurParametreTableau::LibererSousConteneurs(TConteneurParametre& AConteneur) {
  // The count goes back to 0 at the end, so a second call, or one before any creation, does
  // nothing.
  if (AConteneur.NombreSousConteneurs() != 2) return;
  Indices()->LibererConteneur(AConteneur.GetSousConteneurs(kSousConteneurIndices), false);
  Elements()->LibererConteneur(AConteneur.GetSousConteneurs(kSousConteneurElements), false);
  AConteneur.SetNombreSousConteneurs(0);
}

void TSerialisateurParametreTableau::EcrireElements(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                    TypeClasseFormatSerialisation AFormat, bool AContenuSeul,
                                                    const uint8_t* AAdresse, int64_t ANombre) {
  TConteneurParametre* element = AConteneur->GetSousConteneurs(kSousConteneurElements);
  TConteneurParametre* indice = AConteneur->GetSousConteneurs(kSousConteneurIndices);
  const int32_t taille = TailleElement();
  // Multiplied in 64 bits: 200,000,000 elements of 16 bytes make 3,200,000,000, more than an
  // int32_t holds.
  AFormateur.ReserverCapacite(static_cast<int64_t>(taille) * ANombre);
  // An empty array must not enter here: the last position would be -1, whereas the loop leaves the
  // position sub-container untouched.
  if (ANombre > 0 && ElementsOctetsContigus(AFormateur) != nullptr) {
    // Plain bytes without padding, in a formatter whose fixed-size values
    // are their bytes: the elements travel as they lie, in one copy. The
    // sub-containers end as the loop leaves them.
    const int32_t derniere = static_cast<int32_t>(ANombre - 1);
    Indices()->CopierValeur(&derniere, indice->GetAdresseValeur(), false);
    AFormateur.EcrireOctetsBruts(AAdresse, static_cast<int64_t>(taille) * ANombre);
    Elements()->LibererValeur(element->GetAdresseValeur(), false);
    return;
  }
  for (int64_t i = 0; i < ANombre; ++i) {
    const int32_t position = static_cast<int32_t>(i);
    Indices()->CopierValeur(&position, indice->GetAdresseValeur(), false);
    Elements()->CopierValeur(AAdresse, element->GetAdresseValeur(), false);
    Elements()->Ecrire(element, AFormateur, AFormat, AContenuSeul);
    AAdresse += taille;
  }
  // The element sub-container holds a copy of the last element only while
  // it is written: it never owns anything.
  Elements()->LibererValeur(element->GetAdresseValeur(), false);
}

void TSerialisateurParametreTableau::LireElements(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                  TypeClasseFormatSerialisation AFormat, bool AContenuSeul,
                                                  uint8_t* AAdresse, int64_t ANombre) {
  TConteneurParametre* element = AConteneur->GetSousConteneurs(kSousConteneurElements);
  TConteneurParametre* indice = AConteneur->GetSousConteneurs(kSousConteneurIndices);
  const int32_t taille = TailleElement();
  // AContenuSeul has no effect on this path, because the block overwrites all the former bytes.
  if (TSerialisateurParametreRaw* octets = ANombre > 0 ? ElementsOctetsContigus(AFormateur) : nullptr) {
    // The reverse of EcrireElements's single copy, then each element's bound.
    const int32_t derniere = static_cast<int32_t>(ANombre - 1);
    Indices()->CopierValeur(&derniere, indice->GetAdresseValeur(), false);
    LireOctetsContigus(*octets, AFormateur, AAdresse, ANombre);
    Elements()->LibererValeur(element->GetAdresseValeur(), false);
    return;
  }
  for (int64_t i = 0; i < ANombre; ++i) {
    const int32_t position = static_cast<int32_t>(i);
    Indices()->CopierValeur(&position, indice->GetAdresseValeur(), false);
    // When only the content is read, the element already in the array is loaded first, so that
    // Lire works on the existing value.
    if (AContenuSeul) Elements()->CopierValeur(AAdresse, element->GetAdresseValeur(), false);
    Elements()->Lire(element, AFormateur, AFormat, AContenuSeul);
    // The array takes its copy before the sub-container lets go. For an element that is itself a
    // freshly read dynamic array, the copy raises its block's count from 1 to 2 and the release
    // brings it back to 1, held by the array alone.
    Elements()->CopierValeur(element->GetAdresseValeur(), AAdresse, false);
    Elements()->LibererValeur(element->GetAdresseValeur(), false);
    AAdresse += taille;
  }
}

void TSerialisateurParametreTableau::LireOctetsContigus(const TSerialisateurParametreRaw& AOctets,
                                                        IFormatter& AFormateur, uint8_t* AAdresse, int64_t ANombre) {
  const int32_t taille = TailleElement();
  AFormateur.LireOctetsBruts(AAdresse, static_cast<int64_t>(taille) * ANombre);
  // Bounds apply to one element at a time, so they need a pass once the block is in place: with
  // 4-byte elements, the third is bounded at AAdresse + 8.
  if (AOctets.EstBorne())
    for (int64_t i = 0; i < ANombre; ++i) AOctets.BornerValeurLue(AAdresse + i * taille);
}

// Plain bytes start, and end, as zeros: one clearing of the whole range.
void TSerialisateurParametreTableau::InitialiserElements(uint8_t* AAdresse, int64_t ANombre) {
  const int32_t taille = TailleElement();
  // The count is tested first because an empty array may have a nil address, which memset does not
  // accept even for zero bytes, and a negative count would become huge as a size_t.
  if (ANombre > 0 && ElementsOctets() != nullptr) {
    std::memset(AAdresse, 0, static_cast<size_t>(taille) * static_cast<size_t>(ANombre));
    return;
  }
  for (int64_t i = 0; i < ANombre; ++i, AAdresse += taille) Elements()->Serialisateur->InitialiserValeur(AAdresse);
}

// ALiberer matters only in the loop: raw bytes own nothing, so zeroing them is their whole
// release.
void TSerialisateurParametreTableau::LibererElements(uint8_t* AAdresse, int64_t ANombre, bool ALiberer) {
  const int32_t taille = TailleElement();
  if (ANombre > 0 && ElementsOctets() != nullptr) {
    std::memset(AAdresse, 0, static_cast<size_t>(taille) * static_cast<size_t>(ANombre));
    return;
  }
  for (int64_t i = 0; i < ANombre; ++i, AAdresse += taille) Elements()->LibererValeur(AAdresse, ALiberer);
}

// Ends the elements but leaves their storage to the caller, as when a dynamic array's last
// reference goes and its block is freed just after.
void TSerialisateurParametreTableau::DetruireElements(uint8_t* AAdresse, int64_t ANombre, bool ALiberer) {
  const int32_t taille = TailleElement();
  if (ANombre > 0 && ElementsOctets() != nullptr) {
    std::memset(AAdresse, 0, static_cast<size_t>(taille) * static_cast<size_t>(ANombre));
    return;
  }
  for (int64_t i = 0; i < ANombre; ++i, AAdresse += taille) Elements()->DetruireValeur(AAdresse, ALiberer);
}

void TSerialisateurParametreTableau::VerifierNombreLu(IFormatter& AFormateur, int64_t ANombre) const {
  TStream* flux = AFormateur.GetFlux();
  // Without a stream the limit is 0 and only an empty array passes. With a 100-byte stream, 101
  // elements are refused whatever their size, while 100 elements of 16 bytes pass if 1,600 bytes
  // fit in kTailleMaxValeurLue.
  const int64_t octets = flux != nullptr ? flux->GetSize() : 0;
  // ANombre fits in 32 bits and the element size too: the product cannot
  // overflow 64 bits.
  if (ANombre < 0 || ANombre > octets || static_cast<int64_t>(TailleElement()) * ANombre > kTailleMaxValeurLue)
    throw Exception(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
}

// Only the element's description travels: the constructor rebuilds the position's identically on
// the reading side.
void TSerialisateurParametreTableau::SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  Elements()->Serialiser(AFormateur, AFormat);
}

void TSerialisateurParametreTableau::DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  Elements()->Deserialiser(AFormateur, AFormat);
}

// The format received is replaced by the sub-parameter one; DeserialiserGeneriqueV1 must name the
// same class to read this back.
void TSerialisateurParametreTableau::SerialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  Elements()->Serialiser(AFormateur, TFSSerialisationGeneriqueV1SousParametre::Classe());
}

void TSerialisateurParametreTableau::DeserialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  Elements()->Deserialiser(AFormateur, TFSSerialisationGeneriqueV1SousParametre::Classe());
}

void TSerialisateurParametreTableau::SerialiserPourTrace(IFormatter& AFormateur,
                                                         TypeClasseFormatSerialisation AFormat) {
  // A trace shows the position's description too, unlike SerialiserTout, each under its own
  // section name.
  EcrireSection(AFormateur, u"SousParametreElements", [&] { Elements()->Serialiser(AFormateur, AFormat); });
  EcrireSection(AFormateur, u"SousParametreIndices", [&] { Indices()->Serialiser(AFormateur, AFormat); });
}

}  // namespace ql
