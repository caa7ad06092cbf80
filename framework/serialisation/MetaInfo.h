// The process-wide registry of metadata entries: one entry per declared
// interface or value kind (found by identifier or by name) and one per class
// (found by class or by name). Objects are written with the name of their
// class's entry and rebuilt from it through the instantiator attached to the
// entry.
//
// Each unit declares its entries in its initialisation:
//
//   QL_DECLARER_META_INFO(IID_Booleen, u"BOOLEAN");
//   QL_DECLARER_META_INFO_INTERFACE(IFSTout);
//   QL_DECLARER_META_INFO_CLASSE(TParametreInteger);
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/GUID.h"
#include "framework/base/HachageGUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/ClasseFinalisable.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/objets/ObjetInterfacableExtensible.h"
#include "framework/serialisation/I_MetaInfo.h"

namespace ql {

QL_RESOURCESTRING(MetaInfo_RS_MetaInfoIncomplete_S,
                  u"Les méta-informations de nom \"%s\" sont incomplètes ou manquantes.")

// The key under which names are stored and looked up: the name upper-cased
// in the invariant locale.
String CleNomMetaInfo(StringView ANom);

class TMetaInfo : public TImplemente<TObjetInterfacableExtensible, ICacheGuid, IAvecMetaInfoClasse, IMetaInfo> {
  QL_CLASSE(TMetaInfo, TObjetInterfacable)

 public:
  // Freed at its last reference (the registry holds one).
  TMetaInfo(const TGUID& AGuid, int32_t AMarque, String ANom);

  String GetNom() override { return FNom; }

  TGUID GetGuid() override { return FGuid; }
  void SetGuid(const TGUID& AGuid) override { FGuid = AGuid; }
  int32_t GetMarque() override { return FMarque; }
  void SetMarque(int32_t AMarque) override { FMarque = AMarque; }

  // The entry of this object's own class.
  IPtr<IMetaInfoClasse> GetMetaInfoClasse() override;

  // Under the registry's critical section: any thread may attach to an entry
  // (declaring a class's instantiators) while others query it.
  bool AttacherExtension(const TGUID& AGuid, IAvecConteneur* AExtension) override;

 protected:
  bool ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse) override;

 private:
  TGUID FGuid;
  int32_t FMarque;
  String FNom;
};

class TMetaInfoClasse : public TImplemente<TMetaInfo, IMetaInfoClasse> {
  QL_CLASSE(TMetaInfoClasse, TMetaInfo)

 public:
  TMetaInfoClasse(TClasse AClasse, IPtr<IMetaInfoClasse> AParente);

  TClasse GetClasse() override { return FClasse; }
  IPtr<IMetaInfoClasse> GetMetaInfoClasseParente() override { return FParente; }

 private:
  TClasse FClasse;
  IPtr<IMetaInfoClasse> FParente;
};

// The registry itself. Each operation holds the registry's lock around its
// own tables only, so any thread may declare and look up at any time.
class TListeMetaInfo : public TObject {
  QL_CLASSE(TListeMetaInfo, TObject)

 public:
  // The entry of AGuid; created on the first call only, under ANom and each
  // of AAutresNoms (later calls change nothing, whatever names they give).
  IPtr<IMetaInfo> GetMetaInfo(const TGUID& AGuid, StringView ANom, const std::vector<String>& AAutresNoms = {});
  // The entry of AClasse, created with those of its ancestors when missing;
  // nil for no class.
  IPtr<IMetaInfoClasse> GetMetaInfoClasse(TClasse AClasse);
  // The one entry of that name (case ignored); nil when none or several.
  IPtr<IMetaInfo> GetMetaInfoParNom(StringView ANom) const;

 private:
  // Under FVerrou.
  IPtr<IMetaInfoClasse> MetaInfoClasse(TClasse AClasse);
  void AjouterSousNom(StringView ANom, const IPtr<IMetaInfo>& AMetaInfo);

  mutable std::mutex FVerrou;

  // Upper-case name → entries sharing it, in declaration order.
  std::unordered_map<String, std::vector<IPtr<IMetaInfo>>> FAssocStringInterface;
  std::unordered_map<TGUID, IPtr<IMetaInfo>> FAssocGuidInterface;
  // The class entries again, by class: found without querying entries,
  // which takes the critical section (never under FVerrou).
  std::unordered_map<TClasse, IPtr<IMetaInfoClasse>> FParClasse;
};

// The one registry of the process, created on first use and freed at the
// early finalisation, and its critical section, which lives as long as the
// process so that no thread ever reaches a freed lock. The registry locks
// its own operations; the section is for code that needs a lookup and what
// it does with the answer (an instantiation) to happen as one step.
class TSingletonMetaInfo : public TClasseFinalisable {
 public:
  static IPtr<IMetaInfo> GetMetaInfo(const TGUID& AGuid, StringView ANom, const std::vector<String>& AAutresNoms = {});
  static IPtr<IMetaInfoClasse> GetMetaInfoClasse(TClasse AClasse);
  static IPtr<IMetaInfo> GetMetaInfoParNom(StringView ANom);

  // Bracket a lookup and the instantiation that follows, for code that may
  // run on several threads. The section is re-entrant; the registry is
  // created and freed under it.
  static void EntrerSectionCritique();
  static void SortirSectionCritique();

  // Frees the registry; a later use creates a new one.
  static void Finaliser();

 private:
  static std::recursive_mutex& Section();
  static TListeMetaInfo& Liste();

  // Under Section().
  static inline std::unique_ptr<TListeMetaInfo> FListe;
};

// Holds the registry's critical section for a scope.
class TSectionMetaInfo {
 public:
  TSectionMetaInfo() { TSingletonMetaInfo::EntrerSectionCritique(); }
  ~TSectionMetaInfo() { TSingletonMetaInfo::SortirSectionCritique(); }
  TSectionMetaInfo(const TSectionMetaInfo&) = delete;
  TSectionMetaInfo& operator=(const TSectionMetaInfo&) = delete;
};

// Base of the instantiators: creates objects of one class. Freed at its last
// reference (once attached to an entry, with the entry).
class TCustomInstanciateur : public TImplemente<TObjetInterfacable, IInstanciateur> {
  QL_CLASSE(TCustomInstanciateur, TObjetInterfacable)

 public:
  explicit TCustomInstanciateur(TClasse AClasse);

  TClasse Classe() const { return FClasse; }

  TObject* Instancier() override = 0;
  IPtr<IInterface> InstancierInterface() override;

 private:
  TClasse FClasse;
};

class TQLFactoryGUID : public TClasseNonInstanciable {
 public:
  // A new random identifier, as braced upper-case text.
  static String CreateGUID();
};

// Bytes of a set type (or of the enumeration of its elements):
// (max div 8) - (min div 8) + 1, rounded as ArrondirTailleEnsemble when
// asked.
int TailleEnsemble(const TTypeInfo* AInfo, bool AArrondir);
// A size of at most 7 up to the next power of two (1 for 0 and 1); larger
// sizes are kept.
int ArrondirTailleEnsemble(int ATaille);

}  // namespace ql

// Declares a value kind or an interface: its identifier, its name and
// optionally other names ({u"X", u"Y"}).
#define QL_DECLARER_META_INFO(AGuid, ANom, ...) \
  ::ql::TSingletonMetaInfo::GetMetaInfo(AGuid, ANom __VA_OPT__(, ) __VA_ARGS__)
// Declares an interface under its own name.
#define QL_DECLARER_META_INFO_INTERFACE(AInterface) \
  ::ql::TSingletonMetaInfo::GetMetaInfo(AInterface::IID, u"" #AInterface)
// Declares a class: its entry (and its ancestors'), and the instantiator of
// its family, which the class's DeclarerMetaInfoClasse<T>() attaches. A class
// that does not declare itself with QL_CLASSE does not compile.
#define QL_DECLARER_META_INFO_CLASSE(AClasse) \
  (void)::ql::ClasseInfoDeclaree<AClasse>(), (void)AClasse::DeclarerMetaInfoClasse<AClasse>()
