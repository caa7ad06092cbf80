#include "framework/serialisation/MetaInfo.h"

#include "platform/MappageTexte.h"

namespace ql {

String CleNomMetaInfo(StringView ANom) { return platform::MajusculesInvariantes(ANom); }

// ---- TMetaInfo ----

TMetaInfo::TMetaInfo(const TGUID& AGuid, int32_t AMarque, String ANom)
    : TImplemente(true), FGuid(AGuid), FMarque(AMarque), FNom(std::move(ANom)) {}

IPtr<IMetaInfoClasse> TMetaInfo::GetMetaInfoClasse() {
  return TSingletonMetaInfo::GetMetaInfoClasse(ClassType());
}

// ---- TMetaInfoClasse ----

TMetaInfoClasse::TMetaInfoClasse(TClasse AClasse, IPtr<IMetaInfoClasse> AParente)
    : TImplemente(TGUID{}, 0, CleNomMetaInfo(AClasse->ClassName())), FClasse(AClasse), FParente(std::move(AParente)) {}

// ---- TListeMetaInfo ----

void TListeMetaInfo::AjouterSousNom(StringView ANom, const IPtr<IMetaInfo>& AMetaInfo) {
  FAssocStringInterface[CleNomMetaInfo(ANom)].push_back(AMetaInfo);
}

IPtr<IMetaInfo> TListeMetaInfo::GetMetaInfo(const TGUID& AGuid, StringView ANom,
                                            const std::vector<String>& AAutresNoms) {
  if (auto it = FAssocGuidInterface.find(AGuid); it != FAssocGuidInterface.end()) return it->second;
  IPtr<IMetaInfo> entree(Nouveau<TMetaInfo>(AGuid, 1, String(ANom)));
  FAssocGuidInterface.emplace(AGuid, entree);
  AjouterSousNom(ANom, entree);
  for (const String& autre : AAutresNoms) AjouterSousNom(autre, entree);
  return entree;
}

IPtr<IMetaInfoClasse> TListeMetaInfo::GetMetaInfoClasse(TClasse AClasse) {
  if (AClasse == nullptr) return nullptr;
  const String nom = CleNomMetaInfo(AClasse->ClassName());
  if (auto it = FAssocStringInterface.find(nom); it != FAssocStringInterface.end()) {
    for (const IPtr<IMetaInfo>& entree : it->second) {
      IPtr<IMetaInfoClasse> classe;
      if (Supports<IMetaInfoClasse>(entree, classe) && classe->GetClasse() == AClasse) return classe;
    }
  }
  // The parent first, so that the whole ancestry gets its entries.
  IPtr<IMetaInfoClasse> parente = GetMetaInfoClasse(AClasse->Parent);
  IPtr<IMetaInfoClasse> entree(Nouveau<TMetaInfoClasse>(AClasse, std::move(parente)));
  FAssocStringInterface[nom].push_back(IPtr<IMetaInfo>(entree));
  return entree;
}

IPtr<IMetaInfo> TListeMetaInfo::GetMetaInfoParNom(StringView ANom) const {
  auto it = FAssocStringInterface.find(CleNomMetaInfo(ANom));
  if (it == FAssocStringInterface.end() || it->second.size() != 1) return nullptr;
  return it->second.front();
}

// ---- TSingletonMetaInfo ----

TListeMetaInfo& TSingletonMetaInfo::Liste() {
  if (!FListe) {
    FSection = std::make_unique<std::recursive_mutex>();
    FListe = std::make_unique<TListeMetaInfo>();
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

// Entering before any declaration creates the registry, so that the section
// exists; the system always declares first.
void TSingletonMetaInfo::EntrerSectionCritique() {
  Liste();
  FSection->lock();
}

void TSingletonMetaInfo::SortirSectionCritique() {
  if (FSection) FSection->unlock();
}

void TSingletonMetaInfo::Finaliser() {
  FSection.reset();
  FListe.reset();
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
  int puissance = 1;
  while (puissance < ATaille) puissance *= 2;
  return puissance;
}

int TailleEnsemble(const TTypeInfo* AInfo, bool AArrondir) {
  const TTypeInfo* element = AInfo->Kind == TTypeKind::tkSet ? AInfo->ElementType : AInfo;
  const int taille = static_cast<int>(element->MaxValue / 8 - element->MinValue / 8 + 1);
  return AArrondir ? ArrondirTailleEnsemble(taille) : taille;
}

}  // namespace ql
