// A base of Xi tables: the client-server tables of one base (the user base,
// the sent-mail base) built in a fixed order, with transactions over all of
// them at once, their tables by class, their initial articles and the
// notifications of every change.
//
//   class TBaseModeles : public TBaseXi {
//     QL_CLASSE(TBaseModeles, TBaseXi)
//    public:
//     using TBaseXi::TBaseXi;
//    protected:
//     void CreerTables() override { AjouterTable(Creer<TXiGroupe>()); AjouterTable(Creer<TXiModele>()); }
//   };
//   std::unique_ptr<TBaseModeles> base = CreerBaseXi<TBaseModeles>(0);
//
// A base is created through CreerBaseXi, which runs the construction
// sequence once the object is whole (a constructor cannot call the derived
// class's overrides). One thread uses a base at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/bases/DictionnaireParametres.h"
#include "data/bases/FSPersistanceParametresBase.h"
#include "data/bases/FSRollbackTransaction.h"
#include "data/bases/I_PersistanceParametresBase.h"
#include "data/bases/I_BaseTrans.h"
#include "data/bases/I_GestionnaireArticlesInitiaux.h"
#include "data/bases/ObjetTransactionnel.h"
#include "data/bases/PublisherBaseXi.h"
#include "data/tables/XiCS.h"
#include "framework/base/ChaineRessource.h"
#include "framework/chiffrement/AvecFournisseurChiffreurs.h"
#include "framework/chiffrement/I_ChiffreurBase.h"
#include "framework/chiffrement/I_FournisseurChiffreurs.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/containers/DictionnaireObjetParClasse.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(BaseXi_RS_SansGestionTransactions, u"La base %s n'a pas de gestion des transactions")

struct IInterlocuteur;
class TGestionnaireInvocateursMultiplesCS;
class TBaseXi;

// The base of the query objects over the tables of a base; the concrete
// queries belong to the subsystems of their bases.
class TRequetesXi : public TObjetInterfacable, public TAvecFournisseurChiffreurs {
  QL_CLASSE(TRequetesXi, TObjetInterfacable)

 public:
  TRequetesXi() : TObjetInterfacable(true) {}
  virtual void SetDictionnaireExtensions(TDictionnaireExtensions* ADictionnaire) { FDictionnaireExtensions = ADictionnaire; }
  // The transactional objects the query adds to the base's; none here.
  virtual std::vector<TObjetTransactionnel*> GetObjetsTransactionnels() { return {}; }

  void SetAssocGenres(const TAssocParGenreValeurEtTable* AAssoc) { FAssocGenres = AAssoc; }
  TDictionnaireExtensions* GetDictionnaireExtensions() const { return FDictionnaireExtensions; }
  const TAssocParGenreValeurEtTable* GetAssocGenres() const { return FAssocGenres; }

 private:
  TDictionnaireExtensions* FDictionnaireExtensions = nullptr;
  const TAssocParGenreValeurEtTable* FAssocGenres = nullptr;
};

// A parameter object of a base: its persistence and rollback formats do what
// its own writing and reading do. No concrete one exists yet.
class TParametresBase
    : public TImplemente<TObjetInterfacable, IFSRollbackTransaction, IFSPersistanceParametresBase, IFSElements> {
  QL_CLASSE(TParametresBase, TObjetInterfacable)

 public:
  TParametresBase() : TImplemente(true) {}

  // Set and cleared by the persistence of the set.
  void SetPersistance(IPtr<IPersistanceParametresBase> APersistance) { FPersistance = std::move(APersistance); }
  const IPtr<IPersistanceParametresBase>& GetPersistance() const { return FPersistance; }
  void SetBaseTransactionnelle(IPtr<IBaseTrans> ABaseTrans) { FBaseTrans = std::move(ABaseTrans); }
  const IPtr<IBaseTrans>& GetBaseTransactionnelle() const { return FBaseTrans; }
  // Applies a replayed modification command: its value and its parameters
  // by name. Nothing here.
  virtual void AppliquerModification(int32_t, const TDictionnaireParametres&) {}

  void DeserialiserPersistanceParametresBase(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    Deserialiser(AFormateur, AFormat);
  }
  void SerialiserRollbackTransaction(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    Serialiser(AFormateur, AFormat);
  }
  void DeserialiserRollbackTransaction(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    Deserialiser(AFormateur, AFormat);
  }
 private:
  IPtr<IPersistanceParametresBase> FPersistance;
  IPtr<IBaseTrans> FBaseTrans;
};

// The memory side of one transaction of a base: one level of the base's,
// which a table joins when the transaction first reaches it, and one on each
// transactional object.
class TypeTransactionBaseXi {
 public:
  void Demarrer(TBaseXi& ABase);
  void Valider();
  void Annuler();
  // Forgets everything without committing or rolling back.
  void Reinitialiser();

 private:
  // Closes the base's innermost level on the tables that joined it.
  void FermerNiveau(bool AValider);

  TListeObjetsTransactionnels* FObjetsTransactionnels = nullptr;
  // The base's levels while this one is open.
  TNiveauxBaseXi* FNiveaux = nullptr;
};

// While the storage engine reads a base: the table classes that received
// initial articles, in which a replayed creation is a conflict. Registered
// in the base's objects by class for the read.
class TGestionArticlesInitiauxEtCommandes {
 public:
  explicit TGestionArticlesInitiauxEtCommandes(TBaseXi* ABase) : FBase(ABase) {}
  virtual ~TGestionArticlesInitiauxEtCommandes() = default;

  // False when that class received initial articles during this read.
  bool CreationAutorisee(const std::type_info& AClasseTable) const { return !FClasses.contains(AClasseTable); }
  void AjouterClasse(const std::type_info& AClasseTable) { FClasses.insert(AClasseTable); }
  const std::set<std::type_index>& GetClasses() const { return FClasses; }
  TBaseXi* GetBase() const { return FBase; }

 private:
  TBaseXi* FBase;
  std::set<std::type_index> FClasses;
};

class TBaseXi : public TObject, public TAvecFournisseurChiffreurs {
  QL_CLASSE(TBaseXi, TObject)

 public:
  // Creates the base's parts and its cipher provider (TChiffreurBaseNetBase); the
  // construction sequence runs in CreerBaseXi.
  explicit TBaseXi(int32_t AGenreBase);
  ~TBaseXi() override;
  TBaseXi(const TBaseXi&) = delete;
  TBaseXi& operator=(const TBaseXi&) = delete;

  // ---- Tables and queries
  // Appends ATable (the base owns it), records it under its class (a later
  // table of the same class replaces the entry), gives it the extension
  // dictionary and the cipher provider.
  void AjouterTable(IPtr<TXiClientServeur_> ATable);
  // Appends the query object, gives it the extension dictionary and the
  // cipher provider, and adds its transactional objects to the base's.
  void DeclarerRequetes(IPtr<TRequetesXi> ARequetes);
  void AjouterObjetsTransactionnels(const std::vector<TObjetTransactionnel*>& AObjets);
  int32_t GetNbTables() const { return static_cast<int32_t>(FTables.size()); }
  // Raises EListError for an index outside the list.
  TXiClientServeur_* GetTableParIndex(int32_t AIndex) const;
  // The table of that class added last; none when there is none.
  TXiClientServeur_* GetTable(const std::type_info& AClasse) const;
  template <class T>
  T* GetTable() const {
    return static_cast<T*>(GetTable(typeid(T)));
  }
  int32_t GetNbRequetes() const { return static_cast<int32_t>(FRequetes.size()); }
  TRequetesXi* GetRequetes(int32_t AIndex) const { return FRequetes.at(static_cast<size_t>(AIndex)).Get(); }

  // ---- Objects by class
  template <class TClasse, class TObjet>
  void EnregistrerObjet(TObjet* AObjet, bool ATenirObjet) {
    FObjetsParClasse.EnregistrerObjet<TClasse>(AObjet, ATenirObjet);
  }
  template <class TClasse>
  void DeEnregistrerObjet(bool ALibererSiProprietaire) {
    FObjetsParClasse.DeEnregistrerObjet<TClasse>(ALibererSiProprietaire);
  }
  const TDictionnaireObjetParClasse& GetObjetsParClasse() const { return FObjetsParClasse; }
  TGestionArticlesInitiauxEtCommandes* GetGestionArticlesInitiauxEtCommandes() const;

  // ---- Services and ciphers
  // Raises EProxyNonRecense_GraveNePasIgnorer "Service non recensé %s" when
  // the services provider does not offer it.
  IPtr<IInterface> GetServiceObligatoire(const TGUID& AGuid) const;
  // False without a services provider or without such a service.
  bool TryGetService(const TGUID& AGuid, IPtr<IInterface>& AService) const;
  const IPtr<IInterlocuteur>& GetFournisseurServices() const { return FFournisseurServices; }
  // The base's cipher: its cipher provider as IChiffreurBase; none when the
  // provider is not one.
  IPtr<IChiffreurBase> GetChiffreurBase() const;
  TGestionnaireInvocateursMultiplesCS* GetGestionnaireInvocateursMultiples() const { return FGestionnaireInvocateurs; }

  // ---- Transactions
  // False without a transaction provider; else whether it holds
  // notifications back now.
  bool NotificationsRetenues() const;
  // A transaction opened by the transaction provider; raises Exception when
  // the base has none.
  IPtr<ITransactionBase> DemarrerTransaction(bool ASimulation);
  // Empties every table in table order, then every transactional object.
  void Vider();
  TListeObjetsTransactionnels& GetObjetsTransactionnels() { return FObjetsTransactionnels; }
  const IPtr<IBaseTrans>& GetBaseTrans() const { return FBaseTrans; }
  // A read-only base: the remote calls on it open simulated transactions,
  // always rolled back.
  bool GetLectureSeule() const { return FLectureSeule; }
  void SetLectureSeule(bool ALectureSeule) { FLectureSeule = ALectureSeule; }
  // A base whose tables are a remote copy opens no ordinary transaction of
  // its own; none here.
  virtual bool EstBaseDistante() const { return false; }

  // ---- Initial articles
  // Records (or replaces) the manager of a table class and gives it the
  // current context.
  void DeclarerGestionnaireArticlesInitiaux(const std::type_info& AClasseTable,
                                            IPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  void SetContexteArticlesInitiaux(IPtr<IContexteArticlesInitiaux> AContexte);
  // Has the manager of the class make sure the table's initial articles
  // exist (each table in table order when AClasseTable is none); the
  // managers' exceptions are dropped.
  void CreerArticlesInitiaux(const std::type_info* AClasseTable, bool AMode);
  // Deletes the unreferenced articles of the tables GetClassesAPurger lists;
  // a refused deletion is skipped.
  virtual void PurgerArticlesNonReferences();

  // ---- State
  virtual void SetOuverte(bool AOuverte) { FOuverte = AOuverte; }
  bool GetOuverte() const { return FOuverte; }
  virtual void ApresVidage() {}
  virtual void ApresLectureBase() {}
  // Lets every table, in table order, run its post-load reference step
  // (ApresLecture).
  void ApresLectureTables();
  virtual void ApresCreationBase() {}
  int32_t GetGenreBase() const { return FGenreBase; }
  const String& GetNom() const { return FNom; }
  TPublisherBaseXi& GetPublisher() { return *FPublisher; }
  TAssocParGenreValeurEtTable& GetAssocGenres() { return FAssocGenres; }
  TDictionnaireExtensions& GetDictionnaireExtensions() { return *FDictionnaireExtensions; }

 protected:
  virtual void Initialiser() {}
  virtual void CreerTables() = 0;
  virtual void DeclarerGenres() {}
  virtual void CreerRequetes() {}
  virtual void CreerRequetesVisu() {}
  // The table classes whose unreferenced articles are purged; none here.
  virtual std::vector<const std::type_info*> GetClassesAPurger() const { return {}; }
  // The cipher provider of the base, its tables and its queries.
  void SetFournisseurChiffreurs(IPtr<IFournisseurChiffreurs> AFournisseur);

 private:
  friend class TSetupBaseXi;
  friend class TypeTransactionBaseXi;
  template <class T, class... TArguments>
  friend std::unique_ptr<T> CreerBaseXi(TArguments&&... AArguments);

  // The construction sequence, then the linking of tables and queries.
  void Construire();
  // Records ATable as the table of its class, replacing an earlier one.
  void RecenserTableParClasse(TXiClientServeur_& ATable);
  void CreerArticlesInitiauxDeClasse(const std::type_info& AClasseTable, bool AMode);

  IPtr<IInterlocuteur> FFournisseurServices;
  std::unique_ptr<TDictionnaireExtensions> FDictionnaireExtensions;
  TDictionnaireObjetParClasse FObjetsParClasse{true};
  std::map<std::type_index, IPtr<IGestionnaireArticlesInitiaux>> FGestionnairesArticlesInitiaux;
  std::unordered_map<std::type_index, TXiClientServeur_*> FTablesParClasse;
  // The same entries by the address of their class's type_info: a lookup
  // compares addresses before hashing the class's name (the map stays the
  // answer for a type_info of the same class at another address).
  std::vector<std::pair<const std::type_info*, TXiClientServeur_*>> FTablesParAdresseClasse;
  bool FLectureSeule = false;
  bool FOuverte = false;
  IPtr<IContexteArticlesInitiaux> FContexteArticlesInitiaux;
  int32_t FGenreBase;
  String FNom;
  IPtr<IBaseTrans> FBaseTrans;
  TListeObjetsTransactionnels FObjetsTransactionnels;
  std::vector<IPtr<TXiClientServeur_>> FTables;
  std::shared_ptr<TNiveauxBaseXi> FNiveaux = std::make_shared<TNiveauxBaseXi>();
  std::vector<IPtr<TRequetesXi>> FRequetes;
  TAssocParGenreValeurEtTable FAssocGenres;
  std::unique_ptr<TPublisherBaseXi> FPublisher;
  TGestionnaireInvocateursMultiplesCS* FGestionnaireInvocateurs = nullptr;
  bool FConstruite = false;
};

// Creates a base of class T and runs its construction sequence: Initialiser,
// CreerTables, DeclarerGenres, CreerRequetes, CreerRequetesVisu, then every
// table gets the kind association, every table declares its references (so
// a table may reference one created after it), and every query gets the
// kind association.
template <class T, class... TArguments>
std::unique_ptr<T> CreerBaseXi(TArguments&&... AArguments) {
  static_assert(std::is_base_of_v<TBaseXi, T>, "a base of Xi tables derives from TBaseXi");
  auto base = std::make_unique<T>(std::forward<TArguments>(AArguments)...);
  static_cast<TBaseXi&>(*base).Construire();
  return base;
}

// How the storage engine sets a base up.
class TSetupBaseXi {
 public:
  static void SetBaseTrans(TBaseXi& ABase, IPtr<IBaseTrans> ABaseTrans) { ABase.FBaseTrans = std::move(ABaseTrans); }
  static void SetNom(TBaseXi& ABase, String ANom) { ABase.FNom = std::move(ANom); }
  static void SetFournisseurServices(TBaseXi& ABase, IPtr<IInterlocuteur> AFournisseur,
                                     TGestionnaireInvocateursMultiplesCS* AGestionnaire);
};

}  // namespace ql
