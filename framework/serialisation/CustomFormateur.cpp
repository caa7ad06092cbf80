/*
 * Walks a value by its type information, calling the primitives of the concrete formatter, and
 * carries a whole object as a section holding a metadata name and then the content. EcrireObjet
 * writes the name and hands over to the format class; on reading, InstancierDepuisFlux turns the
 * name into an instance and RemplirInstance fills it. Each read must repeat the order of the
 * matching write, since nothing else marks where a value starts. Counts read are checked before
 * they are used, and an instance that cannot be completed is freed before the error leaves.
 */
#include "framework/serialisation/CustomFormateur.h"

#include <cstring>
#include <limits>

#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/objets/TranstypageMemorise.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

constexpr StringView kSectionObjet = u"Objet";
constexpr StringView kSectionNomMetaInfo = u"NomMetaInfo";
constexpr StringView kNomNil = u"NIL";

// Frees an instance that reading could not complete. An interfaced object
// is asked to go at its last release while AReference still holds it, so
// that dropping that reference frees it whichever way it was created.
void LibererInstance(TObject* AInstance, IPtr<IInterface>& AReference) {
  if (auto* objet = dynamic_cast<TObjetInterfacable*>(AInstance)) {
    if (!AReference) AReference = IPtr<IInterface>(static_cast<IInterface*>(objet));
    objet->Liberer();
    AReference = nullptr;
  } else {
    // The reference goes first: released after the delete, it would call into a destroyed object.
    AReference = nullptr;
    delete AInstance;
  }
}

[[noreturn]] void LeverErreurLectureFlux() {
  throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
}

// Depth of the object reads in progress on this thread: the stack they use
// is this thread's, whichever formatter reads.
thread_local int32_t ProfondeurObjetsLus = 0;

// One level of object read; refuses a level beyond kProfondeurMaxObjetsLus
// with the stream-read error before anything is read or created.
class TNiveauObjetLu {
 public:
  TNiveauObjetLu() {
    // Tested before the increment because a constructor that throws runs no destructor: with 100
    // levels open the next one is refused and the counter stays at 100.
    if (ProfondeurObjetsLus >= kProfondeurMaxObjetsLus) LeverErreurLectureFlux();
    ++ProfondeurObjetsLus;
  }
  ~TNiveauObjetLu() { --ProfondeurObjetsLus; }
  TNiveauObjetLu(const TNiveauObjetLu&) = delete;
  TNiveauObjetLu& operator=(const TNiveauObjetLu&) = delete;
};

// The bit range of a set's storage given by its element type.
struct TBornesEnsemble {
  int64_t Min;
  int64_t Max;
  int64_t OctetMin;  // Min div 8
  int64_t Taille;    // bytes from Min div 8 to Max div 8
};

// Storage begins at the byte holding Min, not at ordinal 0. For elements 10 to 20, OctetMin is 10
// / 8 = 1 and Taille is 20 / 8 - 1 + 1 = 2 bytes.
TBornesEnsemble BornesEnsemble(const TTypeInfo* AInfo) {
  const TTypeInfo* element = AInfo->ElementType;
  TBornesEnsemble b{element->MinValue, element->MaxValue, element->MinValue / 8, 0};
  b.Taille = element->MaxValue / 8 - b.OctetMin + 1;
  return b;
}

bool ContientElement(const uint8_t* AOctets, const TBornesEnsemble& ABornes, int64_t AElement) {
  // With elements 10 to 20, element 13 is bit 5 of byte 13 / 8 - 1 = 0. AElement must lie within
  // the bounds, as the index is not checked here.
  return (AOctets[AElement / 8 - ABornes.OctetMin] >> (AElement % 8)) & 1u;
}

}  // namespace

// ---- TMethodesParametreesCustomFormateur ----

void TMethodesParametreesCustomFormateur::Ecrire(const void* AValeur, TOptionsFormateur AOptions,
                                                 const TTypeInfo* AInfo) {
  // Goes through the virtual method, so a formatter that overrides the generic walk is reached
  // from typed code too.
  FFormateur->EcrireValeur(AValeur, AOptions, AInfo);
}

void TMethodesParametreesCustomFormateur::Lire(void* ADestination, TOptionsFormateur AOptions,
                                               const TTypeInfo* AInfo) {
  FFormateur->LireValeur(ADestination, AOptions, AInfo);
}

// ---- TCustomFormateur ----

TCustomFormateur::TCustomFormateur(const TEncoding* AEncodage, TStream* AFlux, bool ALibererFlux,
                                   bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference),
      FLibererFlux(AFlux == nullptr || ALibererFlux),
      FFlux(AFlux != nullptr ? AFlux : new TBytesStream()),
      FEncodage(AEncodage) {}

TCustomFormateur::~TCustomFormateur() {
  // The flag is also set when the constructor made its own stream, and ChangerFlux clears it once
  // a borrowed stream takes over.
  if (FLibererFlux) delete FFlux;
}

int64_t TCustomFormateur::OctetsRestants() { return FFlux->GetSize() - FFlux->GetPosition(); }

void TCustomFormateur::VerifierNombreLisible(int64_t ANombre, int64_t /*ATailleMinElement*/) {
  // Compares the count with the bytes left, whatever the element size: with 12 bytes left, 12
  // passes and 13 is refused.
  if (ANombre < 0 || ANombre > OctetsRestants()) LeverErreurLecture();
}

int32_t TCustomFormateur::LireNombreElements(int64_t ATailleMinElement) {
  const int32_t nombre = LireInteger();
  VerifierNombreLisible(nombre, ATailleMinElement);
  return nombre;
}

void TCustomFormateur::VerifierNombreEcrit(uint64_t ANombre) {
  // Counts travel as int32_t, so 2147483647 passes and 2147483648 is refused before the callers'
  // narrowing cast could turn it negative.
  if (ANombre > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    throw Exception(Format(CustomFormateur_RS_ElementsTropGrands_D, 2));
}

void TCustomFormateur::LeverTypeNonPrisEnCharge(TPatternVerifie<String, String> ATexte, const TTypeInfo* AInfo) {
  // A null AInfo is reported as tkUnknown, so both walks can raise this error when they were given
  // no type at all.
  throw Exception(Format(ATexte, ClassType()->ClassName(), NomTypeKind(AInfo ? AInfo->Kind : TTypeKind::tkUnknown)));
}

void TCustomFormateur::LeverErreurLecture() { LeverErreurLectureFlux(); }

void TCustomFormateur::LeverErreurEcriture() {
  throw EWriteError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurEcritureFlux));
}

// Generic walk: enumerations and sets by name, the rest by its primitive.
void TCustomFormateur::EcrireValeur(const void* AValeur, TOptionsFormateur AOptions, const TTypeInfo* AInfo) {
  if (AInfo == nullptr) LeverTypeNonPrisEnCharge(CustomFormateur_RS_EcritureTypeNonPrisEnCharge_SS, AInfo);
  switch (AInfo->Kind) {
    case TTypeKind::tkInteger:
      // AValeur is read with exactly the width and sign that OrdType states, so the type
      // information must describe the caller's variable.
      switch (AInfo->OrdType) {
        case TOrdType::otSByte: EcrireShortInt(*static_cast<const int8_t*>(AValeur), AOptions, AInfo); return;
        case TOrdType::otUByte: EcrireByte(*static_cast<const uint8_t*>(AValeur), AOptions, AInfo); return;
        case TOrdType::otSWord: EcrireSmallInt(*static_cast<const int16_t*>(AValeur), AOptions, AInfo); return;
        case TOrdType::otUWord: EcrireWord(*static_cast<const uint16_t*>(AValeur), AOptions, AInfo); return;
        case TOrdType::otSLong: EcrireLongInt(*static_cast<const int32_t*>(AValeur), AOptions, AInfo); return;
        case TOrdType::otULong: EcrireLongWord(*static_cast<const uint32_t*>(AValeur), AOptions, AInfo); return;
      }
      return;
    case TTypeKind::tkEnumeration: {
      const int64_t ordinal = LireOrdinal(AValeur, AInfo->OrdType);
      // An ordinal outside the type's range is refused before NomValeur is asked for its name and
      // before anything is written.
      if (ordinal < AInfo->MinValue || ordinal > AInfo->MaxValue)
        throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurEcritureFlux));
      EcrireString(AInfo->NomValeur(ordinal), AOptions, AInfo);
      return;
    }
    case TTypeKind::tkFloat:
      if (AInfo->FloatType == TFloatType::ftSingle)
        EcrireSingle(*static_cast<const float*>(AValeur), AOptions, AInfo);
      else if (AInfo->FloatType == TFloatType::ftDouble)
        EcrireDouble(*static_cast<const double*>(AValeur), AOptions, AInfo);
      return;
    case TTypeKind::tkSet: {
      const TBornesEnsemble bornes = BornesEnsemble(AInfo);
      const auto* octets = static_cast<const uint8_t*>(AValeur);
      // These masks cover the bits of the first and last bytes that belong to no element. For
      // elements 10 to 20, masqueBas is (1 << 2) - 1 = 0x03 (ordinals 8 and 9) and masqueHaut is
      // the complement of (2 << 4) - 1 = 0x1F, that is 0xE0 (ordinals 21 to 23). A stray bit there
      // would be lost silently by the loops below, so it is an error instead.
      const uint8_t masqueBas = static_cast<uint8_t>((1u << (bornes.Min % 8)) - 1);
      const uint8_t masqueHaut = static_cast<uint8_t>(~((2u << (bornes.Max % 8)) - 1));
      if ((octets[0] & masqueBas) != 0 || (octets[bornes.Taille - 1] & masqueHaut) != 0)
        throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurEcritureFlux));
      // Two passes over the elements, because the count must precede the names: LireValeur needs
      // it to know how many strings follow. The set of 10 and 13 is written as 2 and then two
      // names.
      int32_t nombre = 0;
      for (int64_t e = bornes.Min; e <= bornes.Max; ++e) nombre += ContientElement(octets, bornes, e);
      EcrireInteger(nombre, AOptions, AInfo);
      for (int64_t e = bornes.Min; e <= bornes.Max; ++e)
        if (ContientElement(octets, bornes, e)) EcrireString(AInfo->ElementType->NomValeur(e), AOptions, AInfo);
      return;
    }
    case TTypeKind::tkClassRef:
      EcrireMetaInfoClasse(*static_cast<const TClasse*>(AValeur));
      return;
    case TTypeKind::tkInt64:
      // MinValue tells the two 64-bit types apart: zero means unsigned. LireValeur makes the same
      // test, and the two must agree.
      if (AInfo->MinValue != 0)
        EcrireInt64(*static_cast<const int64_t*>(AValeur), AOptions, AInfo);
      else
        EcrireUInt64(*static_cast<const uint64_t*>(AValeur), AOptions, AInfo);
      return;
    case TTypeKind::tkUString:
      EcrireString(*static_cast<const String*>(AValeur), AOptions, AInfo);
      return;
    default:
      LeverTypeNonPrisEnCharge(CustomFormateur_RS_EcritureTypeNonPrisEnCharge_SS, AInfo);
  }
}

// Takes the same branches as EcrireValeur, and has to, since each primitive read must meet what
// the matching write produced. ADestination must point to a live variable of the described type;
// in the string case that is an existing String.
void TCustomFormateur::LireValeur(void* ADestination, TOptionsFormateur AOptions, const TTypeInfo* AInfo) {
  if (AInfo == nullptr) LeverTypeNonPrisEnCharge(CustomFormateur_RS_LectureTypeNonPrisEnCharge_SS, AInfo);
  switch (AInfo->Kind) {
    case TTypeKind::tkInteger:
      switch (AInfo->OrdType) {
        case TOrdType::otSByte: *static_cast<int8_t*>(ADestination) = LireShortInt(AOptions, AInfo); return;
        case TOrdType::otUByte: *static_cast<uint8_t*>(ADestination) = LireByte(AOptions, AInfo); return;
        case TOrdType::otSWord: *static_cast<int16_t*>(ADestination) = LireSmallInt(AOptions, AInfo); return;
        case TOrdType::otUWord: *static_cast<uint16_t*>(ADestination) = LireWord(AOptions, AInfo); return;
        case TOrdType::otSLong: *static_cast<int32_t*>(ADestination) = LireLongInt(AOptions, AInfo); return;
        case TOrdType::otULong: *static_cast<uint32_t*>(ADestination) = LireLongWord(AOptions, AInfo); return;
      }
      return;
    case TTypeKind::tkEnumeration: {
      int64_t ordinal = 0;
      // The name has been read whole by the time it proves unknown, so under ofLectureTolerante
      // the walk continues from the right place, with the type's lowest value used instead.
      if (!AInfo->OrdinalDeNom(LireString(AOptions, AInfo), ordinal)) {
        if ((AOptions & ofLectureTolerante) == 0)
          throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
        ordinal = AInfo->MinValue;
      }
      EcrireOrdinal(ADestination, AInfo->OrdType, ordinal);
      return;
    }
    case TTypeKind::tkFloat:
      if (AInfo->FloatType == TFloatType::ftSingle)
        *static_cast<float*>(ADestination) = LireSingle(AOptions, AInfo);
      else if (AInfo->FloatType == TFloatType::ftDouble)
        *static_cast<double*>(ADestination) = LireDouble(AOptions, AInfo);
      return;
    case TTypeKind::tkSet: {
      const TBornesEnsemble bornes = BornesEnsemble(AInfo);
      auto* octets = static_cast<uint8_t*>(ADestination);
      const int32_t nombre = LireInteger(AOptions, AInfo);
      // A name is counted as at least one byte, so a negative count, or one beyond the data left,
      // is refused while the destination still has its old value.
      VerifierNombreLisible(nombre, 1);
      // The loop only turns bits on, so the old contents must be wiped first. A positive
      // TailleStockage is preferred because the variable may be larger than the Taille bytes that
      // hold elements.
      std::memset(octets, 0, static_cast<size_t>(AInfo->TailleStockage > 0 ? AInfo->TailleStockage : bornes.Taille));
      for (int32_t i = 0; i < nombre; ++i) {
        int64_t element = 0;
        // The bounds test protects the byte index below. A name met twice sets the same bit again;
        // under ofLectureTolerante an unknown name is dropped but still counted by the loop, which
        // keeps it in step with the stream.
        if (AInfo->ElementType->OrdinalDeNom(LireString(AOptions, AInfo), element) && element >= bornes.Min &&
            element <= bornes.Max) {
          octets[element / 8 - bornes.OctetMin] |= static_cast<uint8_t>(1u << (element % 8));
        } else if ((AOptions & ofLectureTolerante) == 0) {
          throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
        }
      }
      return;
    }
    case TTypeKind::tkClassRef:
      *static_cast<TClasse*>(ADestination) = LireMetaInfoClasse();
      return;
    case TTypeKind::tkInt64:
      if (AInfo->MinValue != 0)
        *static_cast<int64_t*>(ADestination) = LireInt64(AOptions, AInfo);
      else
        *static_cast<uint64_t*>(ADestination) = LireUInt64(AOptions, AInfo);
      return;
    case TTypeKind::tkUString:
      LireStringDans(*static_cast<String*>(ADestination), AOptions, AInfo);
      return;
    default:
      LeverTypeNonPrisEnCharge(CustomFormateur_RS_LectureTypeNonPrisEnCharge_SS, AInfo);
  }
}

// ---- Metadata names ----

void TCustomFormateur::EcrireMetaInfo(const IPtr<IMetaInfo>& AMetaInfo) {
  EcrireDebutSection(kSectionNomMetaInfo);
  EcrireString(AMetaInfo ? AMetaInfo->GetNom() : String(kNomNil));
  EcrireFinSection();
}

IPtr<IMetaInfo> TCustomFormateur::LireMetaInfo() { return MetaInfoDeNom(LireNomMetaInfo()); }

// Stops at the name without looking it up, so a derived formatter can resolve it separately with
// MetaInfoDeNom.
String TCustomFormateur::LireNomMetaInfo() {
  LireDebutSection(kSectionNomMetaInfo);
  String nom = LireString();
  LireFinSection();
  return nom;
}

IPtr<IMetaInfo> TCustomFormateur::MetaInfoDeNom(const String& ANom) {
  // Null is returned for this name alone. For other names a null from the registry becomes an
  // exception, so callers can take null to mean that "NIL" was read.
  if (ANom == kNomNil) return nullptr;
  IPtr<IMetaInfo> entree = TSingletonMetaInfo::GetMetaInfoParNom(ANom);
  if (!entree) throw Exception(Format(MetaInfo_RS_MetaInfoIncomplete_S, ANom));
  return entree;
}

void TCustomFormateur::EcrireMetaInfoClasse(TClasse AClasse) {
  // Held until the name is written, so finding the entry and using it fall in one critical
  // section.
  TSectionMetaInfo section;
  EcrireMetaInfo(IPtr<IMetaInfo>(TSingletonMetaInfo::GetMetaInfoClasse(AClasse)));
}

TClasse TCustomFormateur::LireMetaInfoClasse() {
  TSectionMetaInfo section;
  IPtr<IMetaInfo> entree = LireMetaInfo();
  // "NIL" reads back as a null class, not as an error; an entry that exists but describes no class
  // is refused below.
  if (!entree) return nullptr;
  IPtr<IMetaInfoClasse> classe;
  if (!Supports<IMetaInfoClasse>(entree, classe))
    throw Exception(Format(CustomFormateur_RS_PasUneClasse_S, entree->GetNom()));
  return classe->GetClasse();
}

// ---- Arrays and capacity ----

void TCustomFormateur::EcrireTableauIntegers(const std::vector<int32_t>& AValeur) {
  VerifierNombreEcrit(AValeur.size());
  EcrireInteger(static_cast<int32_t>(AValeur.size()));
  for (int32_t v : AValeur) EcrireInteger(v);
}

std::vector<int32_t> TCustomFormateur::LireTableauIntegers() {
  // The count is checked before the vector is sized: under the base check, a count of a billion
  // with ten bytes left raises the read error instead of allocating.
  const int32_t nombre = LireNombreElements(sizeof(int32_t));
  std::vector<int32_t> resultat(static_cast<size_t>(nombre));
  for (int32_t& v : resultat) v = LireInteger();
  return resultat;
}

void TCustomFormateur::EcrireTableauCardinals(const std::vector<uint32_t>& AValeur) {
  VerifierNombreEcrit(AValeur.size());
  // The length goes through the signed primitive, as in the signed array; only the elements use
  // the unsigned one.
  EcrireInteger(static_cast<int32_t>(AValeur.size()));
  for (uint32_t v : AValeur) EcrireCardinal(v);
}

std::vector<uint32_t> TCustomFormateur::LireTableauCardinals() {
  const int32_t nombre = LireNombreElements(sizeof(uint32_t));
  std::vector<uint32_t> resultat(static_cast<size_t>(nombre));
  for (uint32_t& v : resultat) v = LireCardinal();
  return resultat;
}

// ATaille is counted from the current position: at position 100, a request for 50 bytes asks the
// stream for a capacity of 150.
void TCustomFormateur::ReserverCapacite(int64_t ATaille) { FFlux->AjusterCapacite(FFlux->GetPosition() + ATaille); }

// ---- Objects ----

void TCustomFormateur::EcrireObjet(const IPtr<IInterface>& AObjet, TypeClasseFormatSerialisation AFormat) {
  // Opened outside the try: if the opening itself fails, the handler must not close a section that
  // was never begun.
  EcrireDebutSection(kSectionObjet);
  try {
    if (!AObjet) {
      // A null object is a section holding only "NIL"; AFormat is not called for it.
      EcrireMetaInfo(nullptr);
    } else {
      IPtr<IAvecMetaInfoClasse> avecMetaInfo;
      if (!Supports<IAvecMetaInfoClasse>(AObjet, avecMetaInfo))
        throw Exception(ChargerChaineRessource(CustomFormateur_RS_InterfaceSansMetaInfoClasse));
      {
        // The inner block ends this critical section before Serialiser runs, so the content and
        // the objects nested in it are not written under it.
        TSectionMetaInfo section;
        EcrireMetaInfo(IPtr<IMetaInfo>(avecMetaInfo->GetMetaInfoClasse()));
      }
      AFormat->Serialiser(AObjet, *this);
    }
  } catch (...) {
    // Closed on failure too, so that sections stay balanced for a caller that catches the error.
    // The normal close sits after the try; inside it, a failure to close would lead to a second
    // attempt here.
    EcrireFinSection();
    throw;
  }
  EcrireFinSection();
}

TObject* TCustomFormateur::InstancierDepuisFlux(TClasse AClasseAttendue) {
  // Covers the lookup, the checks and the creation, and ends with this method, so the content is
  // read outside it.
  TSectionMetaInfo section;
  IPtr<IMetaInfo> entree = LireMetaInfo();
  if (!entree) return nullptr;
  // The entry met last, checked against the same class, is not checked
  // again: its class and its interfaces do not change.
  if (entree != FEntreeInstanciee || AClasseAttendue != FClasseVerifiee) {
    if (AClasseAttendue != nullptr) {
      IPtr<IMetaInfoClasse> classe;
      if (!Supports<IMetaInfoClasse>(entree, classe) || !classe->GetClasse()->InheritsFrom(AClasseAttendue))
        throw EInvalidCast(Format(CustomFormateur_RS_ClasseInattendue_SS, entree->GetNom(), AClasseAttendue->ClassName()));
    }
    IPtr<IInstanciateur> instanciateur;
    if (!Supports<IInstanciateur>(entree, instanciateur))
      throw Exception(Format(CustomFormateur_RS_PasDInstanciateur_S, entree->GetNom()));
    // Stored only once the checks have passed, so a refused entry does not replace the remembered
    // one. Holding the reference also keeps the entry's address from being reused, which the
    // pointer comparison above relies on.
    FEntreeInstanciee = std::move(entree);
    FClasseVerifiee = AClasseAttendue;
    FInstanciateur = std::move(instanciateur);
  }
  TObject* instance = FInstanciateur->Instancier();
  // Null must be an error at this point, because the callers read a null result as "NIL".
  if (instance == nullptr) throw Exception(ChargerChaineRessource(CustomFormateur_RS_ObjetsInterfacablesSeulement));
  return instance;
}

IPtr<IInterface> TCustomFormateur::RemplirInstance(TObject* AInstance, IInterface* AInterface,
                                                   TypeClasseFormatSerialisation AFormat,
                                                   const TGUID& AInterfaceAttendue) {
  IPtr<IInterface> interface;
  try {
    // Thrown inside the try so that the handler frees the instance; interface is still null then,
    // which LibererInstance accepts.
    if (AInterface == nullptr) throw Exception(ChargerChaineRessource(CustomFormateur_RS_ObjetsInterfacablesSeulement));
    interface = IPtr<IInterface>(AInterface);
    // A null GUID asks for no particular interface. Otherwise the query is only a test, made
    // before any content is read: attendue is dropped, and the IInterface reference is what gets
    // filled and returned.
    if (!AInterfaceAttendue.EstNul()) {
      IPtr<IInterface> attendue;
      if (interface->QueryInterface(AInterfaceAttendue, attendue) != S_OK)
        throw Exception(Format(CustomFormateur_RS_InterfaceInattendue_SS, AInstance->ClassType()->ClassName(),
                               AInterfaceAttendue.EnTexte()));
    }
    AFormat->Deserialiser(interface, *this);
  } catch (...) {
    // Whether the interface was missing or Deserialiser failed halfway, the instance is gone when
    // the error leaves, so callers must not free it again.
    LibererInstance(AInstance, interface);
    throw;
  }
  return interface;
}

IPtr<IInterface> TCustomFormateur::LireObjetAttendu(TypeClasseFormatSerialisation AFormat, TClasse AClasseAttendue,
                                                    const TGUID& AInterfaceAttendue) {
  // Lives to the end of the method, so reads nested in the content count on top of this level, and
  // leaving by return or by exception takes it off again.
  const TNiveauObjetLu niveau;
  LireDebutSection(kSectionObjet);
  TObject* instance = InstancierDepuisFlux(AClasseAttendue);
  IPtr<IInterface> resultat;
  if (instance != nullptr) {
    // Only counted objects can be handed out by interface: anything else
    // would have no owner to free it.
    auto* objet = TranstyperMemorise<TObjetInterfacable>(instance);
    if (objet == nullptr) {
      IPtr<IInterface> aucune;
      // No reference has been taken yet, so an empty one is passed; LibererInstance then deletes
      // the object directly.
      LibererInstance(instance, aucune);
      throw Exception(ChargerChaineRessource(CustomFormateur_RS_ObjetsInterfacablesSeulement));
    }
    // Known to be interfaced: no cast searches the instance's classes again.
    resultat = RemplirInstance(instance, static_cast<IInterface*>(objet), AFormat, AInterfaceAttendue);
    // Only the interface is handed out: the instance goes with its last
    // reference, whichever way its class creates it.
    objet->Liberer();
  }
  // If this throws, resultat releases its reference as the method unwinds and the instance is
  // freed with it, so no handler is needed here.
  LireFinSection();
  return resultat;
}

void TCustomFormateur::EcrireObjetClasse(TObject* AObjet, TypeClasseFormatSerialisation AFormat) {
  // Null still takes a full section, which LireObjetClasseAttendu reads back as null.
  if (AObjet == nullptr) {
    EcrireObjet(nullptr, AFormat);
    return;
  }
  // A TObject need not be an IInterface, so the interface is searched for at run time and its
  // absence is reported with the class name before anything is written.
  auto* interface = dynamic_cast<IInterface*>(AObjet);
  if (interface == nullptr)
    throw Exception(
        Format(CustomFormateur_RS_ClasseSansIInterface_S, AObjet->ClassType()->ClassName()));
  EcrireObjet(IPtr<IInterface>(interface), AFormat);
}

TObject* TCustomFormateur::LireObjetClasseAttendu(TypeClasseFormatSerialisation AFormat, TClasse AClasseAttendue,
                                                  const TGUID& AInterfaceAttendue) {
  const TNiveauObjetLu niveau;
  LireDebutSection(kSectionObjet);
  TObject* instance = InstancierDepuisFlux(AClasseAttendue);
  if (instance != nullptr) {
    // An object that goes with its last reference would be gone before the
    // caller got it: such classes are read with LireObjet.
    auto* objet = dynamic_cast<TObjetInterfacable*>(instance);
    if (objet != nullptr && objet->LibereALaDerniereReference()) {
      // Copied before the instance is freed, since the message below still needs the name.
      const String nomClasse = instance->ClassType()->ClassName();
      IPtr<IInterface> aucune;
      LibererInstance(instance, aucune);
      throw Exception(Format(CustomFormateur_RS_LireParInterface_S, nomClasse));
    }
    // The returned reference is dropped at once; a TObjetInterfacable survives that because the
    // test above has ruled out those that go with their last reference. For other objects the cast
    // may give null, which RemplirInstance turns into an error after freeing the instance.
    RemplirInstance(instance, objet != nullptr ? static_cast<IInterface*>(objet) : dynamic_cast<IInterface*>(instance),
                    AFormat, AInterfaceAttendue);
  }
  try {
    // The instance is a bare pointer with no owner yet, so a failure at the section's end must
    // free it. RemplirInstance stays outside this try because it frees the instance itself when it
    // fails; catching its error here would free it twice.
    LireFinSection();
  } catch (...) {
    IPtr<IInterface> aucune;
    if (instance != nullptr) LibererInstance(instance, aucune);
    throw;
  }
  return instance;
}

}  // namespace ql
