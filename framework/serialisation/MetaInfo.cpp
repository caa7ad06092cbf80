/*
 * Keeps the process's metadata entries and hands them out by identifier, class or name. Calls
 * enter through the static TSingletonMetaInfo functions, which create the list on demand under the
 * recursive section, then go to TListeMetaInfo, whose own mutex guards its maps. Entries take the
 * recursive section again when they are queried or extended. A thread that needs both locks must
 * therefore take the section first and FVerrou second.
 */
#include "framework/serialisation/MetaInfo.h"

#include "platform/texte/MappageTexte.h"

namespace ql {

// Storing and looking up both build their key here, so "Boolean" and "BOOLEAN" meet. Folding
// differently on one side would make entries unreachable by name.
String CleNomMetaInfo(StringView ANom) { return platform::MajusculesInvariantes(ANom); }

// ---- TMetaInfo ----

TMetaInfo::TMetaInfo(const TGUID& AGuid, int32_t AMarque, String ANom)
    : TImplemente(true), FGuid(AGuid), FMarque(AMarque), FNom(std::move(ANom)) {}

IPtr<IMetaInfoClasse> TMetaInfo::GetMetaInfoClasse() {
  return TSingletonMetaInfo::GetMetaInfoClasse(ClassType());
}

bool TMetaInfo::AttacherExtension(const TGUID& AGuid, IAvecConteneur* AExtension) {
  // The section is recursive, so TObjetSerialisable::DeclarerMetaInfoClasse can attach while
  // already holding it.
  TSectionMetaInfo section;
  return TImplemente::AttacherExtension(AGuid, AExtension);
}

bool TMetaInfo::ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse) {
  // The same section as in AttacherExtension, so a query cannot run while another thread is
  // attaching.
  TSectionMetaInfo section;
  return TImplemente::ObtenirInterface(AIID, AReponse);
}

// ---- TMetaInfoClasse ----

TMetaInfoClasse::TMetaInfoClasse(TClasse AClasse, IPtr<IMetaInfoClasse> AParente)
    : TImplemente(TGUID{}, 0, CleNomMetaInfo(AClasse->ClassName())), FClasse(AClasse), FParente(std::move(AParente)) {}

// ---- TListeMetaInfo ----

void TListeMetaInfo::AjouterSousNom(StringView ANom, const IPtr<IMetaInfo>& AMetaInfo) {
  // A new name starts with an empty vector. Nothing filters duplicates, so the names given for one
  // entry must differ by more than case: the same key twice makes two elements, and
  // GetMetaInfoParNom then answers nil.
  FAssocStringInterface[CleNomMetaInfo(ANom)].push_back(AMetaInfo);
}

IPtr<IMetaInfo> TListeMetaInfo::GetMetaInfo(const TGUID& AGuid, StringView ANom,
                                            const std::vector<String>& AAutresNoms) {
  std::lock_guard verrou(FVerrou);
  if (auto it = FAssocGuidInterface.find(AGuid); it != FAssocGuidInterface.end()) return it->second;
  // Entries declared by identifier get mark 1; class entries get mark 0 and an empty GUID, and
  // never enter FAssocGuidInterface.
  IPtr<IMetaInfo> entree(Nouveau<TMetaInfo>(AGuid, 1, String(ANom)));
  FAssocGuidInterface.emplace(AGuid, entree);
  AjouterSousNom(ANom, entree);
  for (const String& autre : AAutresNoms) AjouterSousNom(autre, entree);
  return entree;
}

IPtr<IMetaInfoClasse> TListeMetaInfo::GetMetaInfoClasse(TClasse AClasse) {
  std::lock_guard verrou(FVerrou);
  return MetaInfoClasse(AClasse);
}

// Recurses here rather than through GetMetaInfoClasse, because FVerrou is not recursive and is
// already held. For C deriving from B deriving from A, the entries are made in the order A, B, C.
IPtr<IMetaInfoClasse> TListeMetaInfo::MetaInfoClasse(TClasse AClasse) {
  // Ends the recursion above the root class, whose entry gets a nil parent.
  if (AClasse == nullptr) return nullptr;
  if (auto it = FParClasse.find(AClasse); it != FParClasse.end()) return it->second;
  // The parent first, so that the whole ancestry gets its entries.
  IPtr<IMetaInfoClasse> parente = MetaInfoClasse(AClasse->Parent);
  IPtr<IMetaInfoClasse> entree(Nouveau<TMetaInfoClasse>(AClasse, std::move(parente)));
  // Classes share the name table with interfaces and value kinds, so a class named like one of
  // them makes that name ambiguous.
  FAssocStringInterface[CleNomMetaInfo(AClasse->ClassName())].push_back(IPtr<IMetaInfo>(entree));
  FParClasse.emplace(AClasse, entree);
  return entree;
}

IPtr<IMetaInfo> TListeMetaInfo::GetMetaInfoParNom(StringView ANom) const {
  const String cle = CleNomMetaInfo(ANom);
  std::lock_guard verrou(FVerrou);
  auto it = FAssocStringInterface.find(cle);
  // Entries sharing a name are not chosen between: two under one key give nil, just like none.
  if (it == FAssocStringInterface.end() || it->second.size() != 1) return nullptr;
  return it->second.front();
}

// ---- TSingletonMetaInfo ----

std::recursive_mutex& TSingletonMetaInfo::Section() {
  // Never destroyed: entries may still be queried while the process exits.
  static std::recursive_mutex& section = *new std::recursive_mutex;
  return section;
}

TListeMetaInfo& TSingletonMetaInfo::Liste() {
  // Covers both the test and the creation, so two threads arriving first cannot each build a list.
  std::lock_guard verrou(Section());
  if (!FListe) {
    FListe = std::make_unique<TListeMetaInfo>();
    // Done for each list created, so one made after Finaliser is registered in its turn.
    Recenser<TSingletonMetaInfo>(cfFinalisationPrecoce);
  }
  return *FListe;
}

IPtr<IMetaInfo> TSingletonMetaInfo::GetMetaInfo(const TGUID& AGuid, StringView ANom,
                                                const std::vector<String>& AAutresNoms) {
  return Liste().GetMetaInfo(AGuid, ANom, AAutresNoms);
}

IPtr<IMetaInfoClasse> TSingletonMetaInfo::GetMetaInfoClasse(TClasse AClasse) {
  return Liste().GetMetaInfoClasse(AClasse);
}

IPtr<IMetaInfo> TSingletonMetaInfo::GetMetaInfoParNom(StringView ANom) { return Liste().GetMetaInfoParNom(ANom); }

// Each call needs one SortirSectionCritique from the same thread; TSectionMetaInfo pairs them even
// when an exception passes.
void TSingletonMetaInfo::EntrerSectionCritique() { Section().lock(); }

void TSingletonMetaInfo::SortirSectionCritique() { Section().unlock(); }

void TSingletonMetaInfo::Finaliser() {
  // Declared before the inner block so that it outlives the lock and is destroyed only when the
  // function returns.
  std::unique_ptr<TListeMetaInfo> liste;
  {
    std::lock_guard verrou(Section());
    // Leaves FListe null, so a lookup made while the old list is being freed builds a new one
    // instead of reaching the dying one.
    liste = std::move(FListe);
  }
  // Freed outside the section: entries going free their instantiators and
  // extensions, whose code may look the registry up again.
}

// ---- TCustomInstanciateur ----

TCustomInstanciateur::TCustomInstanciateur(TClasse AClasse) : TImplemente(true), FClasse(AClasse) {}

IPtr<IInterface> TCustomInstanciateur::InstancierInterface() {
  TObject* objet = Instancier();
  if (objet == nullptr) return nullptr;
  return IPtr<IInterface>(dynamic_cast<IInterface*>(objet));
}

// ---- TQLFactoryGUID and set sizes ----

String TQLFactoryGUID::CreateGUID() { return CreerGUID().EnTexte(); }

int ArrondirTailleEnsemble(int ATaille) {
  if (ATaille > 7) return ATaille;
  // Doubles from 1: 3 gives 4, 5 gives 8, and 0 stays at 1. Sizes from 8 up have already returned
  // unchanged.
  int puissance = 1;
  while (puissance < ATaille) puissance *= 2;
  return puissance;
}

int TailleEnsemble(const TTypeInfo* AInfo, bool AArrondir) {
  // Anything but a set is taken as the element type itself.
  const TTypeInfo* element = AInfo->Kind == TTypeKind::tkSet ? AInfo->ElementType : AInfo;
  // Each bound is divided separately because elements keep their place within a byte: 6..9 has
  // four elements but crosses a byte boundary, so 9/8 - 6/8 + 1 gives 2. For 0..20 the result is
  // 3, or 4 once rounded.
  const int taille = static_cast<int>(element->MaxValue / 8 - element->MinValue / 8 + 1);
  return AArrondir ? ArrondirTailleEnsemble(taille) : taille;
}

}  // namespace ql
