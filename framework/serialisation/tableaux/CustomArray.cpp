/*
 * Implements what array classes share: emptying, copying, cloning, writing and reading through a
 * formatter, and the metadata links between an array class and its element type. Storage stays in
 * the concrete class, reached through virtual calls such as SetNombreElements and
 * SerialiserElement, while the properties live in the base. Declaring a class attaches its
 * instantiators to its metadata entry, and Cloner later finds one there to build an array of the
 * same class. Serialiser and Deserialiser must keep the same field order, since the non-trace form
 * carries no field names.
 */
#include "framework/serialisation/tableaux/CustomArray.h"

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/CustomFormateur.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

// Sections of the trace form.
constexpr StringView kSectionClasse = u"Classe";
constexpr StringView kSectionNombreElements = u"NombreElements";
constexpr StringView kSectionTaille = u"Taille";
constexpr StringView kSectionIncrementTaille = u"IncrementTaille";
constexpr StringView kSectionLibererElements = u"LibererElements";
constexpr StringView kSectionTrie = u"Trie";
constexpr StringView kSectionModeComparaison = u"ModeComparaison";
constexpr StringView kSectionToujoursTrie = u"ToujoursTrie";
constexpr StringView kSectionDoublonsAutorises = u"DoublonsAutorises";
constexpr StringView kSectionParamComparaison = u"ParamComparaison";
constexpr StringView kSectionElements = u"Elements";
// The trailing space separates the prefix from the index appended to it.
constexpr StringView kPrefixeSectionElement = u"Element ";

}  // namespace

// ---- Metadata extensions ----

TAvecMetaInfoTypeElements::TAvecMetaInfoTypeElements(IPtr<IMetaInfo> AMetaInfoTypeElements,
                                                     const IMetaInfoClasse* AEntreeDetentrice)
    : TImplemente(true),
      FMetaInfoTypeElements(std::move(AMetaInfoTypeElements)),
      FEntreeDetentrice(AEntreeDetentrice) {}

TAvecMetaInfoTypeElements::~TAvecMetaInfoTypeElements() {
  // Only the element type's entry is touched here: the class entry holding
  // this extension is being destroyed.
  IPtr<IAvecClasseArray> lien;
  if (!Supports<IAvecClasseArray>(FMetaInfoTypeElements, lien)) return;
  // The cast reaches Designe, which the interface lacks. GetMetaInfoClasseArray would not do here,
  // because it builds a counted reference to an entry already being destroyed.
  auto* classeArray = dynamic_cast<TAvecClasseArray*>(lien.Get());
  // The element type may point to another array class that was declared first; that link has to
  // survive this destruction.
  if (classeArray != nullptr && classeArray->Designe(FEntreeDetentrice)) classeArray->SetMetaInfoClasseArray(nullptr);
}

TAvecClasseArray::TAvecClasseArray(IMetaInfoClasse* AMetaInfoClasse)
    : TImplemente(true), FMetaInfoClasse(AMetaInfoClasse) {}

TInstanciateurArray::TInstanciateurArray(TClasse AClasse, TFabriqueArray AFabrique)
    : TImplemente(AClasse), FFabrique(AFabrique) {}

TObject* TInstanciateurArray::Instancier() { return FFabrique(0, TCustomArray::CIncrementTailleParDefaut); }

TCustomArray* TInstanciateurArray::InstancierArray(int32_t ATaille, int32_t AIncrementTaille) {
  return FFabrique(ATaille, AIncrementTaille);
}

// ---- TCustomArray ----

TCustomArray::TCustomArray(int32_t AIncrementTaille) : TImplemente(false), FIncrementTaille(AIncrementTaille) {}

// Elements are released before the count drops, because LibererElement does nothing for a position
// outside the count.
void TCustomArray::Vider() {
  for (int32_t i = 0, nombre = GetNombreElements(); i < nombre; ++i) LibererElement(i);
  SetNombreElements(0);
}

// Copies the base part only; an override calls for the elements to be copied after it, since Vider
// has removed the old ones.
void TCustomArray::Assigner(const TCustomArray& ASource) {
  if (&ASource == this) return;  // emptying first would lose the elements to copy
  Vider();
  FIncrementTaille = ASource.FIncrementTaille;
  FLibererElements = ASource.FLibererElements;
  // The flag is taken over while the array is still empty, so it holds only if the elements are
  // then copied in the source's order.
  FTrie = ASource.FTrie;
  FModeComparaison = ASource.FModeComparaison;
  // Both arrays now refer to the same parameter object; it is not duplicated.
  FParamComparaison = ASource.FParamComparaison;
  FToujoursTrie = ASource.FToujoursTrie;
  FDoublonsAutorises = ASource.FDoublonsAutorises;
}

TCustomArray* TCustomArray::Cloner() {
  IPtr<IInstanciateurArray> instanciateur;
  {
    // The section covers only the metadata lookup and ends before any element is copied; the
    // instantiator stays usable through its counted reference.
    TSectionMetaInfo section;
    if (!Supports<IInstanciateurArray>(GetMetaInfoClasse(), instanciateur))
      throw Exception(Format(CustomFormateur_RS_PasDInstanciateur_S, ClassName()));
  }
  // The owner frees the new array if Assigner raises; release then hands it to the caller.
  // Assigner is virtual, so the concrete class copies its elements too.
  TObjetPossede<TCustomArray> clone(instanciateur->InstancierArray(0, CIncrementTailleParDefaut));
  clone->Assigner(*this);
  return clone.release();
}

// With 3 elements, positions 0 to 2 pass, while -1 and 3 raise; an empty array refuses every
// position.
void TCustomArray::VerifierPosition(int32_t APosition) const {
  if (APosition < 0 || APosition >= GetNombreElements())
    throw EListError(Format(TextesBibliotheque_RS_IndexListeHorsLimites, APosition));
}

void TCustomArray::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  if (EstFormatTrace(AFormat)) {
    SerialiserPourTrace(AFormateur, AFormat);
    return;
  }
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  const int32_t nombre = GetNombreElements();
  AFormateur.EcrireInteger(GetTaille());
  AFormateur.EcrireInteger(FIncrementTaille);
  AFormateur.EcrireBooleen(FLibererElements);
  AFormateur.EcrireBooleen(FTrie);
  // The unsigned mode travels as a signed integer of the same width, and Deserialiser casts it
  // back: 4294967295 is written as -1 and read as 4294967295.
  AFormateur.EcrireInteger(static_cast<int32_t>(FModeComparaison));
  AFormateur.EcrireObjet(FParamComparaison, AFormat);
  AFormateur.EcrireBooleen(FToujoursTrie);
  AFormateur.EcrireBooleen(FDoublonsAutorises);
  AFormateur.EcrireInteger(nombre);
  for (int32_t i = 0; i < nombre; ++i) SerialiserElement(i, AFormateur, AFormat);
}

void TCustomArray::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  Vider();
  // This must follow Vider: SetTaille ignores a size not greater than the count, which is now 0. A
  // size of 0 or less in the data therefore leaves the current storage size.
  SetTaille(AFormateur.LireInteger());
  FIncrementTaille = AFormateur.LireInteger();
  FLibererElements = AFormateur.LireBooleen();
  FTrie = AFormateur.LireBooleen();
  FModeComparaison = static_cast<uint32_t>(AFormateur.LireInteger());
  FParamComparaison = AFormateur.LireObjet(AFormat);
  FToujoursTrie = AFormateur.LireBooleen();
  FDoublonsAutorises = AFormateur.LireBooleen();
  const int32_t nombre = AFormateur.LireInteger();
  // By this point the old elements are gone and the properties replaced, so a refused count leaves
  // an empty array with the new properties.
  if (nombre < 0) throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  // A count above the storage size (never written so) makes the storage
  // grow; each element gets its slot only when it is about to be read.
  for (int32_t i = 0; i < nombre; ++i) {
    // The slot must exist before DeserialiserElement fills it. For a count of 3 the array grows to
    // 1, 2, then 3, so a failure on the last element leaves the earlier ones in place.
    SetNombreElements(i + 1);
    DeserialiserElement(i, AFormateur, AFormat);
  }
}

// The order differs from the plain form: the class name and count come first, and the comparison
// parameter follows the flags.
void TCustomArray::SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  const int32_t nombre = GetNombreElements();
  EcrireSection(AFormateur, kSectionClasse, [&] { AFormateur.EcrireString(ClassName()); });
  EcrireSection(AFormateur, kSectionNombreElements, [&] { AFormateur.EcrireInteger(nombre); });
  EcrireSection(AFormateur, kSectionTaille, [&] { AFormateur.EcrireInteger(GetTaille()); });
  EcrireSection(AFormateur, kSectionIncrementTaille, [&] { AFormateur.EcrireInteger(FIncrementTaille); });
  EcrireSection(AFormateur, kSectionLibererElements, [&] { AFormateur.EcrireBooleen(FLibererElements); });
  EcrireSection(AFormateur, kSectionTrie, [&] { AFormateur.EcrireBooleen(FTrie); });
  EcrireSection(AFormateur, kSectionModeComparaison,
                [&] { AFormateur.EcrireInteger(static_cast<int32_t>(FModeComparaison)); });
  EcrireSection(AFormateur, kSectionToujoursTrie, [&] { AFormateur.EcrireBooleen(FToujoursTrie); });
  EcrireSection(AFormateur, kSectionDoublonsAutorises, [&] { AFormateur.EcrireBooleen(FDoublonsAutorises); });
  EcrireSection(AFormateur, kSectionParamComparaison, [&] { AFormateur.EcrireObjet(FParamComparaison, AFormat); });
  EcrireSection(AFormateur, kSectionElements, [&] {
    for (int32_t i = 0; i < nombre; ++i)
      EcrireSection(AFormateur, String(kPrefixeSectionElement) + Format(u"%d", i),
                    [&] { SerialiserElement(i, AFormateur, AFormat); });
  });
}

// Each interface gets its own instantiator object, both sharing one factory.
// DeclarerMetaInfoClasse calls this only while the entry lacks IInstanciateurArray, so repeated
// declarations attach nothing more.
void TCustomArray::DeclarerExtensionsMetaInfo(const IPtr<IMetaInfoClasse>& AMetaInfo, TClasse AClasse,
                                              TFabriqueArray AFabrique) {
  // The temporary references move onto the entry once attached; an
  // attachment refused frees its instantiator with them.
  AMetaInfo->AttacherExtension(IInstanciateur::IID, Creer<TInstanciateurArray>(AClasse, AFabrique).Get());
  AMetaInfo->AttacherExtension(IInstanciateurArray::IID, Creer<TInstanciateurArray>(AClasse, AFabrique).Get());
}

void TCustomArray::LierMetaInfoTypeElements(const IPtr<IMetaInfoClasse>& AEntree,
                                            TFonctionMetaInfoTypeElements AMetaInfoTypeElements) {
  TSectionMetaInfo section;
  // GetMetaInfoClasse comes through here on every call, so an entry already linked returns before
  // the element type's entry is even requested.
  if (!AEntree || Supports<IAvecMetaInfoTypeElements>(AEntree)) return;
  IPtr<IMetaInfo> typeElements = AMetaInfoTypeElements();
  if (!typeElements) return;
  // The class entry is passed as a plain pointer: a counted one, held by an extension inside that
  // same entry, would keep the entry alive forever.
  AEntree->AttacherExtension(IAvecMetaInfoTypeElements::IID,
                             Creer<TAvecMetaInfoTypeElements>(typeElements, AEntree.Get()).Get());
  if (!Supports<IAvecClasseArray>(typeElements))
    typeElements->AttacherExtension(IAvecClasseArray::IID, Creer<TAvecClasseArray>(AEntree.Get()).Get());
}

namespace {

// Constructing the constant declared with this type registers the three extension interfaces
// during static initialisation, without any explicit call.
struct TInitialisationCustomArray {
  TInitialisationCustomArray() {
    QL_DECLARER_META_INFO_INTERFACE(IInstanciateurArray);
    QL_DECLARER_META_INFO_INTERFACE(IAvecMetaInfoTypeElements);
    QL_DECLARER_META_INFO_INTERFACE(IAvecClasseArray);
  }
} const InitialisationCustomArray;

}  // namespace

}  // namespace ql
